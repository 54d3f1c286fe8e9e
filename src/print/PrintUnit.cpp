// The print window: its controls and [Print], the printer metrics, the
// preview sheet, page navigation and the print run.
#include "print/PrintUnit.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QVBoxLayout>
#include <algorithm>

#include "imagepack/IEBorderFade.h"
#include "imagepack/IEGeometry.h"
#include "imagepack/IEResample.h"
#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/TImageEnView.h"
#include "platform/Paths.h"
#include "print/PrintSetup.h"
#include "vcl/DockLayout.h"
#include "vcl/IniFiles.h"
#include "vcl/Numbers.h"

TPrint_form* Print_form = nullptr;

namespace printwin {

// Fits the longer side of the sheet to the panel less 10 pixels at either end and centres the
// other side. A sheet of 210 x 297 mm in a 400 x 400 panel gets h = 380 and w = 380 * 210 / 297 =
// 268.69, so it lies at left 65 and top 10 with 268 x 380 pixels, about 1.279 pixels a millimetre.
// The shorter side is not checked against the panel, which suits a square panel such as Panel2.
TSheetGeometry SheetGeometry(double sheetWidthMM, double sheetHeightMM, QSize panel, int panelLeft) {
  TSheetGeometry g;
  // Testing for "not greater than zero" turns away NaN as well as the zeros that GetPrinterParam
  // stores when there is no printer. Without it a sheet height of zero would be divided by.
  if (!(sheetWidthMM > 0) || !(sheetHeightMM > 0)) return g;
  const long double a = (long double)sheetWidthMM / sheetHeightMM;
  long double w, h;
  if (a > 1) {
    w = panel.width() - 20;
    h = w / a;
    g.left = panelLeft + 10;
    g.top = int(vcl::Trunc(panel.height() / 2.0L - h / 2));
  } else {
    h = panel.height() - 20;
    w = h * a;
    g.left = int(vcl::Trunc(panel.width() / 2.0L - w / 2)) + panelLeft;
    g.top = 10;
  }
  // The scales come from the untruncated w and h, so positions computed from millimetres do not
  // carry the part of a pixel that width and height lose below.
  g.scaleX = double(w / sheetWidthMM);
  g.scaleY = double(h / sheetHeightMM);
  // The sheet times its scale is w and h again; a hair keeps 380 from truncating to 379.
  g.width = int(vcl::Trunc(sheetWidthMM * (long double)g.scaleX + 1e-6L));
  g.height = int(vcl::Trunc(sheetHeightMM * (long double)g.scaleY + 1e-6L));
  return g;
}

// The captions stand in the order of TPhotoSize, because buildPhotoPage turns the position of a
// caption into the size its button selects.
QStringList PhotoSizeCaptions() {
  return {"7x10",    "Zweckform  9x13", "9x13",      "4 x max",         "10x15",    "14x18",
          "2 x max", "Variabel",        "Übersicht", "Übersicht klein", "Pass Foto"};
}

int PhotoSizeButton(int index) {
  // PhotoSizeIndex 0..6 are the first seven buttons; 8 and 10 the overview, 9 the passport photos.
  if (index >= 0 && index <= 6) return index;
  if (index == 8 || index == 10) return 8;
  if (index == 9) return 10;
  // Index 7, a negative one or one above 10 belongs to no button. The setting then leaves every
  // size unchecked, and ChosenSize falls back to ps4max.
  return -1;
}

}  // namespace printwin

namespace {

vcl::TAdvGlowButton* Button(QWidget* p, const char* name, const char* caption, int tag = 0) {
  auto* b = vcl::Named(new vcl::TAdvGlowButton(p, QString::fromUtf8(caption)), name);
  // Tag 0 means that the caller gave none, so the control keeps the tag it was made with.
  if (tag) b->SetTag(tag);
  return b;
}
vcl::TCheckBox* Check(QWidget* p, const char* name, const char* caption, bool on, int tag = 0) {
  auto* c = vcl::Named(new vcl::TCheckBox(p, QString::fromUtf8(caption)), name);
  c->SetChecked(on);
  if (tag) c->SetTag(tag);
  return c;
}
vcl::TAdvFloatSpinEdit* Margin(QWidget* p, const char* name, const char* caption) {
  auto* e = vcl::Named(new vcl::TAdvFloatSpinEdit(p, 0, 1000, 0, 1), name);
  e->SetCaption(QString::fromUtf8(caption));
  return e;
}

}  // namespace

// The controls have to exist before buildSettings, which binds the settings to their pointers, and
// before GetPrinterParam, which writes into the labels, the margin fields and the buttons.
TPrint_form::TPrint_form(QWidget* parent) : TDialogForm(parent, QStringLiteral("Print_form"), QStringLiteral("Print")) {
  setWindowTitle(QStringLiteral("Druck Vorschau"));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  HelpTopic = QStringLiteral("drucken.htm");
  CancelResult = vcl::mrOk;  // closing the window is its normal end
  buildControls();
  buildSettings();
  Init();
  GetPrinterParam();
  setFixedSize(sizeHint().expandedTo(QSize(760, 560)));
}

TPrint_form::~TPrint_form() {
  // The global pointer is cleared if it refers to this very form, so destroying one print window
  // does not lose track of another.
  if (Print_form == this) Print_form = nullptr;
}

void TPrint_form::buildControls() {
  // The three builders make the widgets that the layouts below arrange, so they come first.
  // wireControls comes last, so the starting values set while building do not run the handlers it
  // connects.
  buildToolBar();
  buildPages();
  buildPreviewSheet();

  auto* side = new QVBoxLayout;
  side->addWidget(AdvPageControl, 1);
  side->addWidget(PortraitButton_AdvOfficeRadioButton);
  side->addWidget(LandscapeButton_AdvOfficeRadioButton);
  side->addWidget(Label10);
  side->addWidget(PageSizeLabel);
  side->addWidget(PrintSizeLabel);
  auto* body = new QHBoxLayout;
  body->addWidget(Panel2);
  body->addLayout(side, 1);
  auto* col = new QVBoxLayout(this);
  col->addWidget(AdvToolBar1);
  col->addLayout(body, 1);
  col->addWidget(Status_Label);
  wireControls();
}

// The tool bar: print, printer set-up, stop, help, copies and the sheet navigation.
void TPrint_form::buildToolBar() {
  Print_AdvGlowButton = Button(this, "Print_AdvGlowButton", "Drucken", 366);
  Printersetup_AdvGlowButton = Button(this, "Printersetup_AdvGlowButton", "Drucker einrichten", 367);
  Stop_AdvGlowButton = Button(this, "Stop_AdvGlowButton", "Stop", 428);
  MakeHelpButton();
  anz_bilder = vcl::Named(new vcl::TAdvSpinEdit(this, 1, 99, 1), "anz_bilder");
  anz_bilder->SetCaption(QStringLiteral("Anz. Kopien"));
  anz_bilder->SetTag(368);
  Back_AdvGlowButton = Button(this, "Back_AdvGlowButton", "<");
  Blatt_nr = vcl::Named(new vcl::TEdit(this, QStringLiteral("1")), "Blatt_nr");
  Blatt_nr->SetTag(420);
  Blatt_nr->setMaximumWidth(50);
  Next_AdvGlowButton = Button(this, "Next_AdvGlowButton", ">");
  allPages_AdvToolBarButton = Check(this, "allPages_AdvToolBarButton", "alle Seiten drucken", false);
  // There is no list of pictures yet, so the sheet navigation starts disabled. The preview
  // builders, the navigation handlers and FormActivate switch it on when there is something to
  // turn to.
  for (QWidget* w : std::initializer_list<QWidget*>{Back_AdvGlowButton, Next_AdvGlowButton, allPages_AdvToolBarButton})
    w->setEnabled(false);
  AdvToolBar1 = new QWidget(this);
  AdvToolBar1->setObjectName(QStringLiteral("AdvToolBar1"));
  auto* bar = new QHBoxLayout(AdvToolBar1);
  bar->setContentsMargins(0, 0, 0, 0);
  for (QWidget* w : std::initializer_list<QWidget*>{Print_AdvGlowButton, Printersetup_AdvGlowButton, Stop_AdvGlowButton,
                                                    Help_AdvGlowButton, anz_bilder, Back_AdvGlowButton, Blatt_nr,
                                                    Next_AdvGlowButton, allPages_AdvToolBarButton})
    bar->addWidget(w);
  bar->addStretch(1);
}

// The two tabs, with the orientation and the sheet labels beside them.
void TPrint_form::buildPages() {
  AdvPageControl = vcl::Named(new vcl::TPageControl(this), "AdvPageControl");
  QWidget* normal = AdvPageControl->AddPage(QStringLiteral("Normal Print"));
  normal->setObjectName(QStringLiteral("AdvTabSheet1"));
  QWidget* photo = AdvPageControl->AddPage(QStringLiteral("Photo Print"));
  photo->setObjectName(QStringLiteral("AdvTabSheet2"));
  // This hidden box is the flag for the photo mode. The tab handler sets it, and the redraw, the
  // printing and the navigation ask it instead of the tab.
  Foto_AdvOfficeCheckBox = Check(this, "Foto_AdvOfficeCheckBox", "Foto", false, 444);
  Foto_AdvOfficeCheckBox->hide();
  PortraitButton_AdvOfficeRadioButton =
      vcl::Named(new vcl::TRadioButton(this, QStringLiteral("Hochformat")), "PortraitButton_AdvOfficeRadioButton");
  PortraitButton_AdvOfficeRadioButton->SetTag(442);
  PortraitButton_AdvOfficeRadioButton->SetChecked(true);
  LandscapeButton_AdvOfficeRadioButton =
      vcl::Named(new vcl::TRadioButton(this, QStringLiteral("Querformat")), "LandscapeButton_AdvOfficeRadioButton");
  LandscapeButton_AdvOfficeRadioButton->SetTag(443);
  Druckername = vcl::Named(new vcl::TLabel(normal), "Druckername");
  FotoDruckername = vcl::Named(new vcl::TLabel(photo), "FotoDruckername");
  Label10 = vcl::Named(new vcl::TLabel(this), "Label10");
  PageSizeLabel = vcl::Named(new vcl::TLabel(this), "PageSizeLabel");
  PageSizeLabel->SetTag(825);
  PrintSizeLabel = vcl::Named(new vcl::TLabel(this), "PrintSizeLabel");
  PrintSizeLabel->SetTag(826);
  PrintSizeLabel->hide();
  Status_Label = vcl::Named(new vcl::TLabel(this), "Status_Label");
  buildNormalPage(normal);
  buildPhotoPage(photo);
}

// "Normal Print": fit, zoom, centring, the margins and the soft border.
void TPrint_form::buildNormalPage(QWidget* normal) {
  Fit_AdvOfficeCheckBox = Check(normal, "Fit_AdvOfficeCheckBox", "einpassen", true, 445);
  Zoom_AdvTrackBar = vcl::Named(new vcl::TAdvTrackBar(normal, 0, 1001, 1000), "Zoom_AdvTrackBar");
  Zoom_AdvTrackBar->SetTag(446);
  CenterTop_AdvOfficeCheckBox = Check(normal, "CenterTop_AdvOfficeCheckBox", "zentriert oben", true, 457);
  Center_AdvOfficeCheckBox = Check(normal, "Center_AdvOfficeCheckBox", "zentriert mitte", false, 441);
  LRandbreite_AdvSpinEdit = Margin(normal, "LRandbreite_AdvSpinEdit", "Rand links");
  ORandbreite_AdvSpinEdit = Margin(normal, "ORandbreite_AdvSpinEdit", "Rand oben");
  Rrandbreite_AdvSpinEdit = Margin(normal, "Rrandbreite_AdvSpinEdit", "Ra rechts");
  Urandbreite_AdvSpinEdit = Margin(normal, "Urandbreite_AdvSpinEdit", "Ra unten");
  // The right and bottom margins are results that ZoomClick writes, so the user cannot edit them.
  // Their minimum lies below zero so that a picture reaching past the sheet can show a negative
  // margin instead of being clamped to 0.
  for (vcl::TAdvFloatSpinEdit* e : {Rrandbreite_AdvSpinEdit, Urandbreite_AdvSpinEdit}) {
    e->setMinimum(-10000);
    e->setEnabled(false);
  }
  Softbordercolor_AdvColorSelector1 =
      vcl::Named(new vcl::TColorSelector(normal, vcl::clWhite), "Softbordercolor_AdvColorSelector1");
  SoftBorder_AdvSpinEdit1 = vcl::Named(new vcl::TAdvSpinEdit(normal, 0, 1000, 0), "SoftBorder_AdvSpinEdit1");
  SoftBorder_AdvSpinEdit1->SetCaption(QStringLiteral("weicher Rand"));
  SoftBorder_AdvSpinEdit1->SetTag(424);
  ImageSizeLabel = vcl::Named(new vcl::TLabel(normal), "ImageSizeLabel");
  ImageSizeLabel->SetTag(827);
  PPI_Label = vcl::Named(new vcl::TLabel(normal), "PPI_Label");
  CutLabel = vcl::Named(new vcl::TLabel(normal), "CutLabel");
  CutLabel->setStyleSheet(QStringLiteral("color: red"));
  auto* n = new QVBoxLayout(normal);
  for (QWidget* w : std::initializer_list<QWidget*>{
           Druckername, Fit_AdvOfficeCheckBox, Zoom_AdvTrackBar, CenterTop_AdvOfficeCheckBox, Center_AdvOfficeCheckBox,
           LRandbreite_AdvSpinEdit, ORandbreite_AdvSpinEdit, Rrandbreite_AdvSpinEdit, Urandbreite_AdvSpinEdit,
           Softbordercolor_AdvColorSelector1, SoftBorder_AdvSpinEdit1, ImageSizeLabel, PPI_Label, CutLabel})
    n->addWidget(w);
  n->addStretch(1);
}

// "Photo Print": the photo sizes, the variable size, the soft border and the date.
void TPrint_form::buildPhotoPage(QWidget* photo) {
  auto* ph = new QGridLayout(photo);
  ph->addWidget(FotoDruckername, 0, 0, 1, 2);
  static const char* const kSizeNames[] = {
      "Size7x10_AdvOfficeRadioButton", "Zf_Size9x13_AdvOfficeRadioButton", "Size9x13_AdvOfficeRadioButton",
      "Size4max_AdvOfficeRadioButton", "Size10x15_AdvOfficeRadioButton",   "Size14x18_AdvOfficeRadioButton",
      "Size2max_AdvOfficeRadioButton", "Variabel_AdvOfficeRadioButton",    "TNButton_AdvOfficeRadioButton",
      "TNminiButton_AdvOfficeRadioButton", "PassButton_AdvOfficeRadioButton"};
  const QStringList captions = printwin::PhotoSizeCaptions();
  // The loop index is the TPhotoSize value of the button: ChosenSize casts it back and SizeClick
  // receives it. The captions, kSizeNames and the enum therefore have to keep the same order and
  // length.
  for (int i = 0; i < int(captions.size()); ++i) {
    auto* b = vcl::Named(new vcl::TRadioButton(photo, captions[i]), kSizeNames[i]);
    // Qt no longer unchecks the neighbours for these buttons and would even let a click switch off
    // the chosen one. SizeClick sets the state of every button itself to make up for both.
    b->setAutoExclusive(false);  // a stored index may leave every size unchecked
    Size_Buttons.push_back(b);
    // Row 0 holds the printer name, so the buttons fill two columns from row 1 on. Button 10 lands
    // in row 1 + 10 / 2 = 6, column 0.
    ph->addWidget(b, 1 + i / 2, i % 2);
    connect(b, &QRadioButton::clicked, this, [this, i] { SizeClick(i); });
  }
  Size_Buttons[printlayout::psOverview]->SetHint(QStringLiteral("Übersicht 40x50"));
  Size_Buttons[printlayout::psOverviewSmall]->SetHint(QStringLiteral("Übersicht 20x25"));
  Size_Buttons[printlayout::psPass]->SetHint(QStringLiteral("drucke Passfotos 4,5 x 3,5"));
  Width_AdvSpinEdit = vcl::Named(new vcl::TAdvSpinEdit(photo, 4, 50, 12), "Width_AdvSpinEdit");
  Width_AdvSpinEdit->SetCaption(QStringLiteral("Breite"));
  Height_AdvSpinEdit = vcl::Named(new vcl::TAdvSpinEdit(photo, 4, 50, 18), "Height_AdvSpinEdit");
  Height_AdvSpinEdit->SetCaption(QStringLiteral("Hoehe"));
  left_AdvOfficeCheckBox = Check(photo, "left_AdvOfficeCheckBox", "links", false, 426);
  right_AdvOfficeCheckBox = Check(photo, "right_AdvOfficeCheckBox", "rechts", false, 425);
  SoftBorder_AdvSpinEdit = vcl::Named(new vcl::TAdvSpinEdit(photo, 0, 1000, 0), "SoftBorder_AdvSpinEdit");
  SoftBorder_AdvSpinEdit->SetCaption(QStringLiteral("weicher Rand"));
  SoftBorder_AdvSpinEdit->SetTag(424);
  Softbordercolor_AdvColorSelector =
      vcl::Named(new vcl::TColorSelector(photo, vcl::clWhite), "Softbordercolor_AdvColorSelector");
  Date_AdvOfficeCheckBox = Check(photo, "Date_AdvOfficeCheckBox", "Datum&&Zeit", false, 431);
  datecolor_AdvColorSelector = vcl::Named(new vcl::TColorSelector(photo, vcl::clRed), "datecolor_AdvColorSelector");
  datecolor_AdvColorSelector->SetTag(432);
  Label5 = vcl::Named(new vcl::TLabel(photo), "Label5");
  // The first free row below the buttons: with 11 captions it is 2 + 11 / 2 = 7, right under the
  // last button in row 6.
  int row = 2 + int(captions.size()) / 2;
  for (QWidget* w : std::initializer_list<QWidget*>{Width_AdvSpinEdit, Height_AdvSpinEdit, left_AdvOfficeCheckBox,
                                                    right_AdvOfficeCheckBox, SoftBorder_AdvSpinEdit,
                                                    Softbordercolor_AdvColorSelector, Date_AdvOfficeCheckBox,
                                                    datecolor_AdvColorSelector, Label5})
    ph->addWidget(w, row++, 0, 1, 2);
  ph->setRowStretch(row, 1);
}

void TPrint_form::buildPreviewSheet() {
  Panel2 = new QWidget(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setFixedSize(400, 400);
  ImageEnView1 = vcl::Named(new TImageEnView(Panel2), "ImageEnView1");
  ImageEnView1->SetZoomFilter(rfLanczos3);
  ImageEnView1->SetAutoFit(true);
  // This view is never laid out; it holds the working picture. loadPageNormal fills its layer 0,
  // and ZoomClick, drawPreview, photoPicture and printnow read the picture from there.
  ImageEnView3 = vcl::Named(new TImageEnView(this), "ImageEnView3");
  ImageEnView3->hide();
}

// What the controls do.
void TPrint_form::wireControls() {
  connect(Print_AdvGlowButton, &QToolButton::clicked, this, [this] { PrintButtonClick(); });
  connect(Printersetup_AdvGlowButton, &QToolButton::clicked, this, [this] { PrintersetupButtonClick(); });
  connect(Stop_AdvGlowButton, &QToolButton::clicked, this, [this] { Stop_AdvGlowButtonClick(); });
  connect(Next_AdvGlowButton, &QToolButton::clicked, this, [this] { NextClick(); });
  connect(Back_AdvGlowButton, &QToolButton::clicked, this, [this] { BackClick(); });
  connect(Blatt_nr, &QLineEdit::editingFinished, this, [this] { Blatt_nrChange(); });
  connect(PortraitButton_AdvOfficeRadioButton, &QRadioButton::clicked, this, [this] { OrientationClick(false); });
  connect(LandscapeButton_AdvOfficeRadioButton, &QRadioButton::clicked, this, [this] { OrientationClick(true); });
  // Page 1 is the photo tab. Setting the hidden box does not redraw anything here, so its click
  // handler is called by hand to rebuild the preview for the new mode.
  connect(AdvPageControl, &QTabWidget::currentChanged, this, [this](int page) {
    Foto_AdvOfficeCheckBox->SetChecked(page == 1);
    PicsPerSheet = 4;
    Foto_AdvOfficeCheckBoxClick();
  });
  // The two soft-border colours are one.
  connect(Softbordercolor_AdvColorSelector1, &vcl::TColorSelector::ColorSelected, this, [this](vcl::TColor c) {
    Softbordercolor_AdvColorSelector->SetSelectedColor(c);
    Foto_AdvOfficeCheckBoxClick();
  });
  connect(Softbordercolor_AdvColorSelector, &vcl::TColorSelector::ColorSelected, this, [this](vcl::TColor c) {
    // softBorder reads its colour from Softbordercolor_AdvColorSelector1 in both modes, so a
    // colour chosen on the photo tab has no effect until it is copied there. The copy therefore
    // comes before the redraw.
    Softbordercolor_AdvColorSelector1->SetSelectedColor(c);
    Foto_AdvOfficeCheckBoxClick();
  });
  // "einpassen": on, the margins go to the printable edge and the zoom starts again at 1000.
  connect(Fit_AdvOfficeCheckBox, &QCheckBox::clicked, this, [this](bool on) {
    if (on) {
      LRandbreite_AdvSpinEdit->setValue(minLRand);
      ORandbreite_AdvSpinEdit->setValue(minORand);
      ZoomPos = 1000;
      // Setting the maximum and the position would run the valueChanged handler of the bar. It is
      // kept quiet so that the ZoomClick at the end lays the picture out with the bar already back
      // at 1000.
      const QSignalBlocker quiet(Zoom_AdvTrackBar);
      Zoom_AdvTrackBar->setMaximum(1001);
      Zoom_AdvTrackBar->SetPosition(1000);
    }
    ZoomClick();
  });
  // Fitting is switched off as soon as the slider is grabbed. Otherwise the first move would be
  // laid out with fit still on, and the fit loop could pull the bar away from the user's position.
  connect(Zoom_AdvTrackBar, &QSlider::sliderPressed, this, [this] { Fit_AdvOfficeCheckBox->SetChecked(false); });
  connect(Zoom_AdvTrackBar, &QSlider::valueChanged, this, [this] {
    // While ZoomPos is above 1000, a change of the bar puts it back to 1000 and lays nothing out;
    // the next change reaches ZoomClick. FormActivate ends with 1001 in it.
    if (ZoomPos > 1000)
      ZoomPos = 1000;
    else
      ZoomClick();
  });
  connect(CenterTop_AdvOfficeCheckBox, &QCheckBox::clicked, this,
          [this](bool on) { centreBoxToggled(CenterTop_AdvOfficeCheckBox, Center_AdvOfficeCheckBox, on); });
  connect(Center_AdvOfficeCheckBox, &QCheckBox::clicked, this,
          [this](bool on) { centreBoxToggled(Center_AdvOfficeCheckBox, CenterTop_AdvOfficeCheckBox, on); });
  for (vcl::TAdvFloatSpinEdit* e : {LRandbreite_AdvSpinEdit, ORandbreite_AdvSpinEdit})
    connect(e, &QDoubleSpinBox::valueChanged, this, [this] {
      // With "zentriert mitte" both fields are results of the layout, and the photo sheets do not
      // use them, so a change in either case needs no new layout.
      if (!Center_AdvOfficeCheckBox->Checked() && !Foto_AdvOfficeCheckBox->Checked()) ZoomClick();
    });
  for (vcl::TAdvSpinEdit* e : {SoftBorder_AdvSpinEdit1, SoftBorder_AdvSpinEdit, Width_AdvSpinEdit, Height_AdvSpinEdit})
    connect(e, &QSpinBox::valueChanged, this, [this, e] {
      if (e == Width_AdvSpinEdit || e == Height_AdvSpinEdit) {
        // Editing the width or the height selects the size Variabel, whatever was chosen before,
        // and SizeClick starts again at sheet 1.
        SizeClick(printlayout::psVariabel);
        return;
      }
      // Drawing a photo sheet leaves PicIndex behind its last picture. It is worked out again from
      // the sheet number before the redraw, which would otherwise go on with the following
      // pictures.
      set_AnzeigeStart();
      Foto_AdvOfficeCheckBoxClick();
    });
  for (vcl::TCheckBox* c : {left_AdvOfficeCheckBox, right_AdvOfficeCheckBox, Date_AdvOfficeCheckBox})
    connect(c, &QCheckBox::clicked, this, [this] { Foto_AdvOfficeCheckBoxClick(); });
  connect(datecolor_AdvColorSelector, &vcl::TColorSelector::ColorSelected, this, [this] {
    set_AnzeigeStart();
    Foto_AdvOfficeCheckBoxClick();
  });
  connect(anz_bilder, &QSpinBox::valueChanged, this, [this](int v) {
    if (v < 1) anz_bilder->SetValue(1);
  });
}

void TPrint_form::buildSettings() {
  using forms::TKeyType;
  // Each entry ties an ini key and its default to a control. The Bind calls take the control
  // pointers as they are now, so the controls must be built already and must live as long as the
  // settings.
  Settings().Add({
      {"Form_Top", TKeyType::Int, 100, {}, forms::FormTop(this)},
      {"Form_Left", TKeyType::Int, 400, {}, forms::FormLeft(this)},
      {"Fit", TKeyType::Bool, true, {}, forms::Bind(Fit_AdvOfficeCheckBox)},
      {"CenterTop", TKeyType::Bool, true, {}, forms::Bind(CenterTop_AdvOfficeCheckBox)},
      {"Center", TKeyType::Bool, false, {}, forms::Bind(Center_AdvOfficeCheckBox)},
      {"hoch_Print", TKeyType::Bool, true, {}, forms::Bind(PortraitButton_AdvOfficeRadioButton)},
      {"quer_Print", TKeyType::Bool, false, {}, forms::Bind(LandscapeButton_AdvOfficeRadioButton)},
      {"LRand", TKeyType::Float, 0.0, {}, forms::Bind(LRandbreite_AdvSpinEdit)},
      {"ORand", TKeyType::Float, 0.0, {}, forms::Bind(ORandbreite_AdvSpinEdit)},
      {"SoftColor", TKeyType::Color, int(vcl::clWhite), {},
       {[this] { return QVariant(int(Softbordercolor_AdvColorSelector1->SelectedColor())); },
        [this](const QVariant& v) {
          // Both selectors stand for one colour, so both are set on reading, while the getter
          // above needs just one of them.
          Softbordercolor_AdvColorSelector1->SetSelectedColor(vcl::TColor(v.toLongLong()));
          Softbordercolor_AdvColorSelector->SetSelectedColor(vcl::TColor(v.toLongLong()));
        }}},
      {"SoftSize1", TKeyType::Int, 0, forms::Clamped(0, 1000), forms::Bind(SoftBorder_AdvSpinEdit1)},
      {"SoftSize", TKeyType::Int, 0, forms::Clamped(0, 1000), forms::Bind(SoftBorder_AdvSpinEdit)},
      {"RB_Cecked", TKeyType::Int, 1, {},
       {[this] { return QVariant(PhotoSizeIndex); },
        [this](const QVariant& v) {
          // What is stored is PhotoSizeIndex and not the button number, hence the mapping: 9
          // checks button 10, the passport photos, and 7 checks none.
          PhotoSizeIndex = v.toInt();
          const int on = printwin::PhotoSizeButton(PhotoSizeIndex);
          for (int i = 0; i < int(Size_Buttons.size()); ++i) Size_Buttons[size_t(i)]->SetChecked(i == on);
        }}},
  });
}

// ---- the metrics --------------------------------------------------------------------------

QPrinter* TPrint_form::Printer() const { return CurrentPrinter(); }

void TPrint_form::ResetPrinter() { GetPrinterParam(); }

// Reads resolution, offsets and sizes from the page layout the printer has at this moment. An
// orientation therefore has to be applied before the call, and blattanpassen has to follow it so
// that the preview scales match the new sheet.
void TPrint_form::GetPrinterParam() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (!Printer()) {
    // Zeros mark the missing printer for the rest of the window: SheetGeometry returns early for a
    // sheet of size 0, and blattanpassen skips the margin limits when the printable area is not
    // above 10 mm.
    DPI = DPIy = 0;
    PpMMx = PpMMy = MMproPixelX = MMproPixelY = 0;
    blattbreite = blatthoehe = druckbreite = druckhoehe = minLRand = minORand = 0;
    PhysicalSize = QSize();
    Druckername->SetCaption(QStringLiteral("kein Drucker"));
    FotoDruckername->SetCaption(QStringLiteral("kein Drucker"));
    updatePrintButton();
    // Qt keeps override cursors on a stack, so each way out of this function has to take back the
    // wait cursor pushed at the top.
    QApplication::restoreOverrideCursor();
    return;
  }
  const QPageLayout layout = Printer()->pageLayout();
  {
    // The buttons follow the page the printer really has. If it did not take the orientation asked
    // for, the display returns to the one in force, and the blocked signals keep this from
    // counting as a user's choice.
    const QSignalBlocker quiet(PortraitButton_AdvOfficeRadioButton);
    const QSignalBlocker quiet2(LandscapeButton_AdvOfficeRadioButton);
    (layout.orientation() == QPageLayout::Portrait ? PortraitButton_AdvOfficeRadioButton
                                                   : LandscapeButton_AdvOfficeRadioButton)
        ->SetChecked(true);
  }
  QString name = Printer()->printerName();
  // A PDF printer may have no printer name, so the name of its output file is shown instead of an
  // empty label.
  if (name.isEmpty() && Printer()->outputFormat() == QPrinter::PdfFormat)
    name = QStringLiteral("PDF: ") + QFileInfo(Printer()->outputFileName()).fileName();
  Druckername->SetCaption(name.left(32));
  FotoDruckername->SetCaption(name.left(32));
  const int res = Printer()->resolution();
  DPI = DPIy = res;
  // Both axes share the one resolution Qt reports. At 300 dpi a pixel is 25.4 / 300 = 0.0847 mm
  // wide, and a millimetre has 11.81 pixels.
  MMproPixelX = MMproPixelY = float(25.4L / res);
  PpMMx = PpMMy = float(res / 25.4L);
  // The offsets of this very page: read after its orientation is applied.
  const QRect full = layout.fullRectPixels(res), paint = layout.paintRectPixels(res);
  PhysicalSize = full.size();
  minLRand = float(paint.left() * (long double)MMproPixelX);
  minORand = float(paint.top() * (long double)MMproPixelY);
  // A margin inside the unprintable edge makes no sense, so the fields start at the offsets just
  // read. Qt lifts a smaller value to the new minimum and reports the change, which can run
  // ZoomClick before the sheet size below is read; OrientationClick and FormActivate bring sheet
  // and preview up to date afterwards.
  LRandbreite_AdvSpinEdit->setMinimum(minLRand);
  ORandbreite_AdvSpinEdit->setMinimum(minORand);
  // The sheet size is converted back from whole pixels and so is slightly off: 2480 pixels at 300
  // dpi give 209.97 mm. The labels round it to 210 again.
  blattbreite = float(full.width() * (long double)MMproPixelX);
  blatthoehe = float(full.height() * (long double)MMproPixelY);
  const QRectF mm = layout.paintRect(QPageLayout::Millimeter);
  druckbreite = float(mm.width());
  druckhoehe = float(mm.height());
  updatePrintButton();
  QApplication::restoreOverrideCursor();
}

// Printing and the printer set-up both need a printer and no job under way. The status line is
// written here as well, so the missing printer is named again after every redraw.
void TPrint_form::updatePrintButton() {
  Print_AdvGlowButton->setEnabled(Printer() != nullptr && !printing_);
  Printersetup_AdvGlowButton->setEnabled(Printer() != nullptr && !printing_);
  if (!Printer()) setStatus(QStringLiteral("Kein Drucker eingerichtet: Drucken ist nicht möglich"));
}

void TPrint_form::setStatus(const QString& text) { Status_Label->SetCaption(text); }

// Brings everything that depends on the sheet up to date with the metrics: the limits of the
// margin fields, the place of the preview view and the preview scales. ZoomClick and Page use
// those scales, so this runs after GetPrinterParam and before any drawing.
void TPrint_form::blattanpassen() {
  Label10->SetCaption(QStringLiteral("DPI : %1 x %2").arg(DPI).arg(DPIy));
  if (Target.SheetPixels && !PhysicalSize.isEmpty()) Target.SheetPixels(PhysicalSize.width(), PhysicalSize.height());
  // The margins may grow until 10 mm of the printable area remain, so a printable height of 287 mm
  // allows at most 277. The std::max keeps the maximum from falling below the printable edge set
  // as the minimum.
  if (druckhoehe > 10) ORandbreite_AdvSpinEdit->setMaximum(std::max<double>(ORandbreite_AdvSpinEdit->minimum(), druckhoehe - 10));
  if (druckbreite > 10) LRandbreite_AdvSpinEdit->setMaximum(std::max<double>(LRandbreite_AdvSpinEdit->minimum(), druckbreite - 10));
  const printwin::TSheetGeometry g = printwin::SheetGeometry(blattbreite, blatthoehe, Panel2->size(), 0);
  PreviewScaleX = g.scaleX;
  PreviewScaleY = g.scaleY;
  if (g.width > 0 && g.height > 0) {
    ImageEnView1->setGeometry(g.left, g.top, g.width, g.height);
    ImageEnView1->show();
  } else {
    ImageEnView1->hide();
  }
  const bool german = true;
  PageSizeLabel->SetCaption(QStringLiteral("%1 : %2 x %3mm")
                                .arg(german ? QStringLiteral("Seitengröße") : QStringLiteral("Pagesize"))
                                .arg(vcl::Round(blattbreite))
                                .arg(vcl::Round(blatthoehe)));
  PrintSizeLabel->SetCaption(QStringLiteral("%1 : %2 x %3mm")
                                 .arg(german ? QStringLiteral("Druckgröße") : QStringLiteral("Printsize"))
                                 .arg(vcl::Round(druckbreite))
                                 .arg(vcl::Round(druckhoehe)));
}

QString TPrint_form::DockLayoutFile() { return platform::ProgramFolder() + QStringLiteral("MVToolBar.ini"); }

void TPrint_form::SaveDockLayout() {
  vcl::TDockSection top;
  // isHidden tells whether the bar itself was hidden. isVisible would also say no whenever the
  // window around it is not showing, and the bar would then be saved as switched off.
  top.bars.append({AdvToolBar1->objectName(), !AdvToolBar1->isHidden()});
  QString error;
  if (!vcl::SaveDockSections(DockLayoutFile(), {{QStringLiteral("Pr_Top"), top}}, &error))
    qWarning("writing the print window's tool-bar layout failed: %s", qPrintable(error));
}

void TPrint_form::LoadDockLayout() {
  const vcl::TIniFile ini(DockLayoutFile());
  // A section may name other bars, so an entry is applied only if it carries this tool bar's
  // object name. Without an entry the bar stays as it is.
  for (const auto& [name, shown] : vcl::ReadDockSection(ini, QStringLiteral("Pr_Top")).bars)
    if (name == AdvToolBar1->objectName()) AdvToolBar1->setVisible(shown);
}

// Works out the first picture of the sheet named in Blatt_nr. With index 2 a sheet has 4 pictures,
// so sheet 3 starts at (3 - 1) * 4 = 8. Text that is no number counts as 0, and the std::max turns
// the negative start into 0.
void TPrint_form::set_AnzeigeStart() {
  const int chosen = printwin::PhotoSizeButton(PhotoSizeIndex);
  PicsPerSheet = chosen == 0 ? 8 : (chosen >= 1 && chosen <= 3) ? 4 : 2;
  PicIndex = std::max(0, (Blatt_nr->text().toInt() - 1) * PicsPerSheet);
}

// ---- orientation and the printer set-up ---------------------------------------------------

void TPrint_form::applyOrientation() {
  const bool landscape = LandscapeButton_AdvOfficeRadioButton->Checked();
  // The page is turned on the printer itself, which changes its offsets and printable size.
  // Callers therefore read GetPrinterParam again after this function.
  if (Printer())
    Printer()->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  if (Target.Orientation) Target.Orientation(!landscape, landscape);
  // The photo sheets are portrait sheets: their preview builders switch to portrait first.
  // Choosing landscape thus has to leave the photo mode, and going back to portrait offers it
  // again when the list has more than one picture.
  if (landscape) Foto_AdvOfficeCheckBox->SetChecked(false);
  else Foto_AdvOfficeCheckBox->setEnabled(PageList().size() > 1);
}

// The order matters: turn the page, read its metrics, fit the sheet into the panel, then lay out
// the picture with the new scales. Laying out earlier would place the picture on the old sheet.
void TPrint_form::OrientationClick(bool landscape) {
  (landscape ? LandscapeButton_AdvOfficeRadioButton : PortraitButton_AdvOfficeRadioButton)->SetChecked(true);
  applyOrientation();
  GetPrinterParam();
  blattanpassen();
  // In photo mode the preview builders call this function themselves and then draw their own
  // sheet, so the normal layout is left out.
  if (!Foto_AdvOfficeCheckBox->Checked()) ZoomClick();  // the "einpassen" handler
}

void TPrint_form::PrintersetupButtonClick() {
  if (!Printer()) return;
  // The print dialog would otherwise open behind this window, which stays on top. Changing a
  // window flag also hides the window in Qt, which is why show() is called at the end on both
  // outcomes.
  setWindowFlag(Qt::WindowStaysOnTopHint, false);
  QPrintDialog dialog(Printer(), this);
  const bool ok = vcl::ShowModal(&dialog) == vcl::mrOk;
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  // The user may have turned the page in the dialog. Going through OrientationClick takes over
  // that orientation and reads the metrics of whatever printer or paper was chosen.
  if (ok) OrientationClick(Printer()->pageLayout().orientation() == QPageLayout::Landscape);
  show();
}

// ---- the pages ------------------------------------------------------------------------------

QStringList TPrint_form::PageList() const {
  // An empty list means that a single picture is printed, taken from outside the browser. A
  // picture handed to the window goes before any selection, and without a visible browser its
  // selection is not asked for.
  if (!WindowPicture.IsEmpty()) return {};
  if (!Target.BrowserVisible || !Target.BrowserVisible() || !Target.Selection) return {};
  return Target.Selection();
}

bool TPrint_form::loadPageNormal() {
  const QStringList pages = PageList();
  // The sources are tried in a fixed order: the picture handed to the window, then entry
  // NormalIndex of the list, then the current picture of the target. The result lies in layer 0 of
  // ImageEnView3.
  if (!WindowPicture.IsEmpty()) {
    ImageEnView3->LayerList().Reset(WindowPicture);
  } else if (!pages.isEmpty()) {
    // The list is asked for anew each time and may have become shorter since the last page, so the
    // index is pulled back into it before it is used.
    NormalIndex = std::clamp(NormalIndex, 0, int(pages.size()) - 1);
    TIEBitmap picture;
    TImageEnIO io(&picture);
    if (!io.LoadFromFile(pages[NormalIndex])) {
      setStatus(QFileInfo(pages[NormalIndex]).fileName() + QStringLiteral(": ") + io.LastError());
      return false;
    }
    ImageEnView3->LayerList().Reset(picture);
  } else if (Target.CurrentPicture) {
    TIEBitmap picture;
    if (Target.CurrentPicture(picture)) ImageEnView3->LayerList().Reset(picture);
  }
  ImageEnView3->Update();
  return !ImageEnView3->LayerList()[0].Bitmap().IsEmpty();
}

// ---- the normal print ----------------------------------------------------------------------

printlayout::TPage TPrint_form::Page() const {
  // Collects the metrics of GetPrinterParam and the scales of blattanpassen for the layout
  // functions. It is a snapshot, so it has to be taken again after the orientation or the printer
  // changes.
  printlayout::TPage page;
  page.blattbreite = blattbreite;
  page.blatthoehe = blatthoehe;
  page.druckbreite = druckbreite;
  page.druckhoehe = druckhoehe;
  page.minLRand = minLRand;
  page.minORand = minORand;
  page.PpMMx = PpMMx;
  page.PpMMy = PpMMy;
  page.PreviewScaleX = PreviewScaleX;
  page.PreviewScaleY = PreviewScaleY;
  return page;
}

// Fades the border into the picture passed in, so callers hand over a copy or a freshly loaded
// one. A width of 0 leaves the picture untouched, even in its pixel format; otherwise it is
// brought to 24 bits before the fade.
void TPrint_form::softBorder(TIEBitmap& picture, int width) const {
  if (width <= 0 || picture.IsEmpty()) return;
  if (picture.PixelFormat() != ie24RGB) picture.ConvertTo(ie24RGB);
  TBorderFade fade;
  fade.colour = Softbordercolor_AdvColorSelector1->SelectedColor();
  fade.width = width;
  FadeBitmapBorder(picture, fade);
}

// Switches the window to the normal print. It undoes what the photo and overview previews changed
// in the controls, loads the picture with its soft border and ends in ZoomClick, which does the
// layout and the drawing.
void TPrint_form::prepareNormal() {
  FirstPhotoUse = false;
  PicsPerSheet = 1;
  PicIndex = SheetStart = 0;
  anz_bilder->setEnabled(true);
  // SizeClick limits the copies of a photo sheet to 4, so the full range of 99 is given back here.
  anz_bilder->setMaximum(99);
  Label5->hide();
  PageSizeLabel->show();
  for (QWidget* w : std::initializer_list<QWidget*>{Zoom_AdvTrackBar, Fit_AdvOfficeCheckBox, LandscapeButton_AdvOfficeRadioButton,
                                                    Center_AdvOfficeCheckBox})
    w->setEnabled(true);
  if (loadPageNormal()) {
    // The border is drawn into a copy that then replaces the loaded picture. Where loadPageNormal
    // has a source it has just put the plain picture back, so going from a border of 50 to one of
    // 10 does not fade an already faded picture.
    TIEBitmap picture = ImageEnView3->LayerList()[0].Bitmap();
    softBorder(picture, SoftBorder_AdvSpinEdit1->Value());
    ImageEnView3->LayerList().Reset(picture);
  }
  ZoomPos = 1001;
  ZoomClick();
}

// The two centring boxes exclude each other, but both may be off. Switching one on clears the
// other; switching it off puts the margins back to the printable edge, from where the user can
// enter his own.
void TPrint_form::centreBoxToggled(vcl::TCheckBox* box, vcl::TCheckBox* other, bool on) {
  if (on) {
    other->SetChecked(false);
  } else {
    // Each of the two values would start a layout of its own, the first with a half-changed pair
    // of margins. They are set quietly, and the ZoomClick below runs once for both.
    const QSignalBlocker a(LRandbreite_AdvSpinEdit), b(ORandbreite_AdvSpinEdit);
    LRandbreite_AdvSpinEdit->setValue(minLRand);
    ORandbreite_AdvSpinEdit->setValue(minORand);
  }
  (void)box;
  ZoomClick();
}

// The one path from the controls to the normal layout: it gathers zoom, fit, placement and
// margins, lets printlayout::Normal compute, writes the results back into the controls and draws
// the preview. NormalLayout stays behind for printnow, so paper and preview come from the same
// computation.
void TPrint_form::ZoomClick() {
  // Without a sheet there is no scale, and nothing can be placed on the preview.
  if (PreviewScaleX <= 0 || PreviewScaleY <= 0) return;
  ZoomPos = Zoom_AdvTrackBar->Position();
  const TIEBitmap& picture = ImageEnView3->LayerList()[0].Bitmap();
  printlayout::TNormalInput in;
  in.picture = QSize(picture.Width(), picture.Height());
  in.zoomPos = ZoomPos;
  in.fit = Fit_AdvOfficeCheckBox->Checked();
  // "zentriert mitte" wins if a stored setting has both boxes on; with neither on the picture goes
  // where the margin fields say.
  in.placement = Center_AdvOfficeCheckBox->Checked()      ? printlayout::plCenterPage
                 : CenterTop_AdvOfficeCheckBox->Checked() ? printlayout::plCenterTop
                                                          : printlayout::plMargins;
  in.lrand = LRandbreite_AdvSpinEdit->value();
  in.orand = ORandbreite_AdvSpinEdit->value();
  const printlayout::TPage page = Page();
  NormalLayout = printlayout::Normal(in, page);
  {
    // These controls call ZoomClick when their values change. Unblocked, writing the results back
    // would start the layout again from inside itself.
    const QSignalBlocker q1(Zoom_AdvTrackBar), q2(LRandbreite_AdvSpinEdit), q3(ORandbreite_AdvSpinEdit);
    if (NormalLayout.zoomLowered) {
      // The bar gets a finer range around the fitted zoom: a fit at 250 sets the maximum to 2500,
      // and a fit at 80 keeps it at 1001, as 800 would be less. This happens when one of the
      // margins lies on the printable edge.
      if (qFuzzyCompare(float(in.lrand), minLRand) || qFuzzyCompare(float(in.orand), minORand))
        Zoom_AdvTrackBar->setMaximum(std::max(1001, NormalLayout.zoomPos * 10));
      Zoom_AdvTrackBar->SetPosition(NormalLayout.zoomPos);
    }
    ZoomPos = NormalLayout.zoomPos;
    if (in.placement == printlayout::plCenterPage) {
      LRandbreite_AdvSpinEdit->setValue(NormalLayout.leftField);
      ORandbreite_AdvSpinEdit->setValue(NormalLayout.topField);
    }
    Rrandbreite_AdvSpinEdit->setValue(NormalLayout.rightField);
    Urandbreite_AdvSpinEdit->setValue(NormalLayout.bottomField);
  }
  // A field can be edited where the layout takes it as input. Centring at the top still leaves the
  // upper margin to the user, while centring on the page computes both.
  LRandbreite_AdvSpinEdit->setEnabled(in.placement == printlayout::plMargins);
  ORandbreite_AdvSpinEdit->setEnabled(in.placement != printlayout::plCenterPage);
  ImageSizeLabel->SetCaption(QStringLiteral("Bildgröße : %1 x %2mm")
                                 .arg(vcl::Round(NormalLayout.widthMM))
                                 .arg(vcl::Round(NormalLayout.heightMM)));
  // The layout is also computed while the photo tab is open, where the warning would refer to a
  // picture that is not being printed, so it is kept to the first tab.
  CutLabel->SetCaption(NormalLayout.cut && AdvPageControl->ActivePageIndex() == 0 ? QStringLiteral("Bildausdruck beschnitten !!!")
                                                                                  : QString());
  PPI_Label->SetCaption(QStringLiteral("Druckauflösung PPI: %1").arg(NormalLayout.ppi));
  drawPreview();
}

namespace {
// A TColor keeps red in its lowest byte, the other way round from the usual RGB number: 0x0000FF
// becomes QColor(255, 0, 0).
QColor Colour(vcl::TColor c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
}  // namespace

void TPrint_form::drawPreview() {
  if (Foto_AdvOfficeCheckBox->Checked()) return;  // the photo sheets draw their own
  if (PreviewScaleX <= 0 || PreviewScaleY <= 0) return;
  // A view without any size would give a null image, on which no painter can start, so the sheet
  // is at least 1 x 1.
  const int w = std::max(1, ImageEnView1->width()), h = std::max(1, ImageEnView1->height());
  QImage sheet(w, h, QImage::Format_RGB32);
  sheet.fill(Qt::white);
  QPainter p(&sheet);
  const TIEBitmap& picture = ImageEnView3->LayerList()[0].Bitmap();
  if (!picture.IsEmpty() && !NormalLayout.preview.isEmpty()) {
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(NormalLayout.preview, picture.ToQImage());
  }
  p.setPen(QPen(QColor(192, 192, 192), 1, Qt::DashDotLine));
  // The outline of the printable area is drawn last, over the picture, and also when there is no
  // picture, so the user can see what falls outside it.
  p.drawRect(NormalLayout.printableOutline);
  // The painter has to let go of the image before it is copied into the view.
  p.end();
  ImageEnView1->LayerList().Reset(TIEBitmap::FromQImage(sheet));
  ImageEnView1->Update();
}

// Every change that affects the preview ends up here. It clears an earlier stop, which would
// otherwise end the photo loops at once, and chooses the builder by mode and size.
void TPrint_form::Foto_AdvOfficeCheckBoxClick() {
  StopRequest = false;
  if (Foto_AdvOfficeCheckBox->Checked()) {
    const printlayout::TPhotoSize size = ChosenSize();
    // The overviews and the passport photos stand behind all photo sizes in TPhotoSize, so one
    // comparison separates the two kinds of sheet.
    if (size >= printlayout::psOverview)
      buildOverviewPreview();
    else
      buildPhotoPreview();
  } else {
    prepareNormal();
  }
  updatePrintButton();
}

// ---- the photo sheets -------------------------------------------------------------------------

printlayout::TPhotoSize TPrint_form::ChosenSize() const {
  for (int i = 0; i < int(Size_Buttons.size()); ++i)
    if (Size_Buttons[size_t(i)]->Checked()) return printlayout::TPhotoSize(i);
  // No button may be checked after a stored index without a button; the size with 4 pictures a
  // sheet is used then.
  return printlayout::ps4max;
}

// Makes one size the only checked one and starts again at the first sheet. It also runs when the
// width or height fields change, not just on a click.
void TPrint_form::SizeClick(int button) {
  for (int i = 0; i < int(Size_Buttons.size()); ++i) Size_Buttons[size_t(i)]->SetChecked(i == button);
  using namespace printlayout;
  const TPhotoSize size = TPhotoSize(button);
  Blatt_nr->setText(QStringLiteral("1"));
  PicIndex = 0;
  anz_bilder->setMaximum(4);
  const bool twoASheet = size == ps10x15 || size == ps14x18 || size == ps2max || size == psVariabel;
  // With two pictures a sheet the two boxes are named "unten" and "oben" instead of "links" and
  // "rechts". They remain the same boxes and reach AspectAdapted as left and right.
  left_AdvOfficeCheckBox->SetCaption(twoASheet ? QStringLiteral("unten") : QStringLiteral("links"));
  right_AdvOfficeCheckBox->SetCaption(twoASheet ? QStringLiteral("oben") : QStringLiteral("rechts"));
  Width_AdvSpinEdit->setEnabled(size == psVariabel);
  Height_AdvSpinEdit->setEnabled(size == psVariabel);
  PicsPerSheet = Cell(size, Page(), Width_AdvSpinEdit->Value(), Height_AdvSpinEdit->Value()).perSheet;
  // A variable size too large for the page gives a count of 0. The function then ends before the
  // redraw, so the earlier preview stays and the status line says why.
  if (size == psVariabel && VariabelCount(Page(), Width_AdvSpinEdit->Value(), Height_AdvSpinEdit->Value()) <= 0) {
    setStatus(QStringLiteral("Das Format passt nicht auf das Blatt"));
    return;
  }
  // In normal mode the choice is just noted; the preview of a photo sheet is built once the photo
  // tab is opened.
  if (Foto_AdvOfficeCheckBox->Checked()) Foto_AdvOfficeCheckBoxClick();
}

// Prepares one picture for a photo or overview cell, for the preview and for paper alike: load,
// bring to 24 bits without alpha, squeeze, turn, fade the border. It returns false if there is no
// picture, and a file that cannot be read also leaves its reason in printFailure_.
bool TPrint_form::photoPicture(const QString& file, TIEBitmap& picture, QString* date, bool preview) {
  using namespace printlayout;
  // An empty file name stands for the picture already held in ImageEnView3. It is copied, so the
  // changes below do not reach the original, and it has no date.
  if (!file.isEmpty()) {
    TImageEnIO io(&picture);
    if (!io.LoadFromFile(file)) {
      printFailure_ = QFileInfo(file).fileName() + QStringLiteral(": ") + io.LastError();
      return false;
    }
    if (date) *date = io.Params().EXIF_HasEXIFData ? io.Params().EXIF_DateTimeOriginal : QString();
  } else {
    picture = ImageEnView3->LayerList()[0].Bitmap();
    if (date) date->clear();
    // Having no picture at all is no reading error, so printFailure_ stays empty here and the
    // callers report nothing.
    if (picture.IsEmpty()) return false;
  }
  if (picture.PixelFormat() != ie24RGB) picture.ConvertTo(ie24RGB);
  picture.RemoveAlphaChannel();
  // The preview works on pictures at most 2500 pixels wide.
  if (preview && picture.Width() > 2500)
    picture = IEResample(picture, 2500, std::max(1, int(vcl::Round((long double)picture.Height() * 2500 / picture.Width()))),
                         rfLanczos3);
  const TPhotoSize size = ChosenSize();
  const TPhotoCell cell = Cell(size, Page(), Width_AdvSpinEdit->Value(), Height_AdvSpinEdit->Value());
  const QSize aspect = AdaptAspect(size, cell);
  // An empty aspect means that the size does not adapt its pictures. Otherwise the squeeze comes
  // before the turn, because AspectAdapted treats landscape pictures and a turned one would no
  // longer be landscape.
  if (!aspect.isEmpty()) {
    const QSize adapted = AspectAdapted(QSize(picture.Width(), picture.Height()), aspect.width(), aspect.height(),
                                        left_AdvOfficeCheckBox->Checked(), right_AdvOfficeCheckBox->Checked());
    if (adapted != QSize(picture.Width(), picture.Height()))
      picture = IEResample(picture, adapted.width(), adapted.height(), rfLanczos3);
  }
  if (Turns(size, QSize(picture.Width(), picture.Height()))) picture = IERotate(picture, 90, true, TRGB{255, 255, 255});
  // The border is faded last, so that neither the squeeze nor the resampling changes its width.
  // The width comes from the field on the photo tab, not from that of the normal print.
  softBorder(picture, SoftBorder_AdvSpinEdit->Value());
  return true;
}

void TPrint_form::drawPhotoCell(QPainter& p, const TIEBitmap& picture, const QRect& rect, const QPoint& datePos,
                                const QString& date, int pointSize) {
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(rect, picture.ToQImage());
  // The date appears if the box is on and the file has one. Pictures without EXIF data come with
  // an empty date and are drawn without text.
  if (Date_AdvOfficeCheckBox->Checked() && !date.isEmpty()) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(pointSize);
    p.setFont(font);
    p.setPen(Colour(datecolor_AdvColorSelector->SelectedColor()));
    // Drawing into a rectangle aligned to its top left makes datePos the upper corner of the text;
    // a plain point would be taken as its baseline.
    p.drawText(QRect(datePos, QSize(rect.width(), rect.height())), Qt::AlignLeft | Qt::AlignTop, date);
  }
}

namespace {
// A white preview sheet of the view's size.
QImage BlankSheet(const QWidget* view) {
  QImage sheet(std::max(1, view->width()), std::max(1, view->height()), QImage::Format_RGB32);
  sheet.fill(Qt::white);
  return sheet;
}
}  // namespace

// Draws one photo sheet starting at PicIndex and leaves PicIndex on the first picture of the
// following sheet, from where NextClick goes on. Drawing the same sheet again therefore needs the
// index set back first.
void TPrint_form::buildPhotoPreview() {
  using namespace printlayout;
  const TPhotoSize size = ChosenSize();
  if (size >= psZweckform9x13 && size <= ps2max) PhotoSizeIndex = int(size);
  // Switching to portrait also reads the printer metrics again, so it has to come before Page()
  // and Cell() below, which would otherwise measure the landscape sheet.
  OrientationClick(false);
  // These controls belong to the normal print. prepareNormal switches them back on, apart from the
  // two margin fields, which ZoomClick enables according to the placement.
  for (QWidget* w : std::initializer_list<QWidget*>{LandscapeButton_AdvOfficeRadioButton, Zoom_AdvTrackBar, Fit_AdvOfficeCheckBox,
                                                    Center_AdvOfficeCheckBox, LRandbreite_AdvSpinEdit, ORandbreite_AdvSpinEdit})
    w->setEnabled(false);
  const TPhotoCell cell = Cell(size, Page(), Width_AdvSpinEdit->Value(), Height_AdvSpinEdit->Value());
  Label5->SetCaption(cell.sizeText);
  Label5->show();
  PageSizeLabel->hide();
  PicsPerSheet = cell.perSheet;
  const QStringList list = PageList();
  // A shorter list or an earlier overview can leave an index that fits no picture of this list;
  // the sheet then starts at the first one.
  if (PicIndex < 0 || PicIndex >= std::max<int>(1, list.size()) || SheetStart > 1) PicIndex = 0;
  SheetStart = 0;
  QImage sheet = BlankSheet(ImageEnView1);
  QPainter p(&sheet);
  const TPage page = Page();
  printFailure_.clear();
  // The loop moves PicIndex on, but the Back button depends on where the sheet began.
  const int first = PicIndex;
  for (int k = 0; k < cell.perSheet && !StopRequest; ++k) {
    QString file;
    // Several pictures fill the cells one after another. A single one, or none, leaves file empty,
    // so the picture in ImageEnView3 is repeated in each cell. With 10 pictures and 4 a sheet, the
    // third sheet takes numbers 8 and 9 and stops there.
    if (list.size() > 1) {
      if (PicIndex >= int(list.size())) break;
      file = list[PicIndex];
    }
    // Handling events between the pictures lets the Stop button set StopRequest, which ends the
    // loop before the next cell.
    QCoreApplication::processEvents();
    TIEBitmap picture;
    QString date;
    if (!photoPicture(file, picture, &date, true)) break;
    // The index moves on after the picture was read. One that fails ends the sheet with PicIndex
    // still pointing to it.
    if (list.size() > 1) ++PicIndex;
    const QSizeF fitted = Fitted(QSize(picture.Width(), picture.Height()), cell);
    const TPrintedCell at = PreviewPhotoCell(size, k, fitted, cell, page);
    drawPhotoCell(p, picture, at.rect, at.date, date, 6);
  }
  p.end();
  if (!printFailure_.isEmpty()) setStatus(printFailure_);
  ImageEnView1->LayerList().Reset(TIEBitmap::FromQImage(sheet));
  ImageEnView1->Update();
  // Next while pictures remain after this sheet.
  Next_AdvGlowButton->setEnabled(list.size() > 1 && PicIndex < int(list.size()));
  Back_AdvGlowButton->setEnabled(first > 0);
  // Printing all sheets makes sense only if pictures remain after this one, so the box follows the
  // Next button.
  allPages_AdvToolBarButton->setEnabled(Next_AdvGlowButton->isEnabled());
}

// Shows the first sheet of an overview or the passport sheet. The preview has no paging, so the
// navigation is switched off; further sheets come out when printing.
void TPrint_form::buildOverviewPreview() {
  using namespace printlayout;
  const TPhotoSize size = ChosenSize();
  OrientationClick(false);
  for (QWidget* w : std::initializer_list<QWidget*>{LandscapeButton_AdvOfficeRadioButton, Zoom_AdvTrackBar, anz_bilder,
                                                    Center_AdvOfficeCheckBox, left_AdvOfficeCheckBox, right_AdvOfficeCheckBox,
                                                    Width_AdvSpinEdit, Height_AdvSpinEdit})
    w->setEnabled(false);
  Next_AdvGlowButton->setEnabled(false);
  Back_AdvGlowButton->setEnabled(false);
  allPages_AdvToolBarButton->setEnabled(false);
  const TPhotoCell cell = Cell(size, Page());
  Label5->SetCaption(cell.sizeText);
  Label5->show();
  PageSizeLabel->hide();
  PicIndex = SheetStart = 0;
  const QStringList list = PageList();
  QImage sheet = BlankSheet(ImageEnView1);
  QPainter p(&sheet);
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(7);
  p.setFont(font);
  const TPage page = Page();
  printFailure_.clear();
  const int rows = OverviewRows(size), cols = OverviewColumns(size);
  // The passport sheet repeats the first picture 8 times. The other overviews count the list, but
  // at least 1, so that without a list the picture in ImageEnView3 still appears.
  const int count = size == psPass ? 8 : std::max<int>(1, list.size());
  for (int r = 0; r < rows && PicIndex < count && !StopRequest; ++r)
    for (int k = 0; k < cols && PicIndex < count && !StopRequest; ++k) {
      QCoreApplication::processEvents();
      const QString file = list.isEmpty() ? QString() : list[size == psPass ? 0 : PicIndex];
      TIEBitmap picture;
      QString date;
      if (!photoPicture(file, picture, &date, true)) {
        // The break leaves just the inner loop; setting r to rows ends the outer one too.
        r = rows;
        break;
      }
      ++PicIndex;
      const TPrintedCell at = PreviewOverviewCell(size, r, k, Fitted(QSize(picture.Width(), picture.Height()), cell), cell, page);
      drawPhotoCell(p, picture, at.rect, QPoint(0, 0), date, 6);
      p.setPen(Qt::black);
      // drawPhotoCell may have switched the painter to its own font and colour for the date, so
      // both are set again before the number is drawn.
      p.setFont(font);
      // The cells are numbered by rows from 1: with 4 columns the third cell of the second row
      // gets 4 * 1 + 2 + 1 = 7.
      p.drawText(at.date + QPoint(0, 8), QString::number(SheetStart + cols * r + k + 1));
    }
  p.setPen(Qt::black);
  p.drawText(QPoint(int(cell.sheetMargin), sheet.height() - 15 + 10), QStringLiteral("Blatt:") + Blatt_nr->text());
  p.end();
  if (!printFailure_.isEmpty()) setStatus(printFailure_);
  ImageEnView1->LayerList().Reset(TIEBitmap::FromQImage(sheet));
  ImageEnView1->Update();
}

// Prints with the same cells as the preview, but in printer pixels and with pictures not reduced
// to the preview's width. False means that a page or a picture failed; a file that could not be
// read has left its text in printFailure_.
bool TPrint_form::printPhotoSheets(QPainter& painter) {
  using namespace printlayout;
  const TPhotoSize size = ChosenSize();
  const TPhotoCell cell = Cell(size, Page(), Width_AdvSpinEdit->Value(), Height_AdvSpinEdit->Value());
  const QStringList list = PageList();
  // A checked box counts only while it is enabled, that is, while pictures followed the sheet
  // shown. A check left over from a longer list has no effect.
  const bool all = allPages_AdvToolBarButton->isEnabled() && allPages_AdvToolBarButton->Checked();
  const TPage page = Page();
  bool first = true;
  // The sheets from the one shown: one, or with "alle Seiten drucken" until the list ends.
  PicIndex = list.size() > 1 ? std::max(0, (Blatt_nr->text().toInt() - 1) * cell.perSheet) : 0;
  // With 10 pictures, 4 a sheet and sheet 2 shown, the start is 4. "alle Seiten drucken" then
  // prints pictures 4 to 7 and 8 to 9 on two sheets.
  do {
    // Beginning the painter has already opened the first page, so a new one is asked for from the
    // second sheet on. Doing it earlier would put out a blank page.
    if (!first && !Printer()->newPage()) return false;
    first = false;
    for (int k = 0; k < cell.perSheet && !aborted_; ++k) {
      QString file;
      if (list.size() > 1) {
        if (PicIndex >= int(list.size())) break;
        file = list[PicIndex++];
      }
      TIEBitmap picture;
      QString date;
      if (!photoPicture(file, picture, &date, false)) return false;
      const TPrintedCell at = PrintedPhotoCell(size, k, Fitted(QSize(picture.Width(), picture.Height()), cell), cell, page);
      drawPhotoCell(painter, picture, at.rect, at.date, date, 10);
      // Events are handled after each picture, so a confirmed stop sets aborted_ and the loops end
      // before the next cell.
      QCoreApplication::processEvents();
    }
  } while (all && !aborted_ && list.size() > 1 && PicIndex < int(list.size()));
  return true;
}

// Prints every sheet of an overview from the first picture on, whatever sheet number is shown, and
// fills the cells row by row until the count is reached.
bool TPrint_form::printOverviewSheets(QPainter& painter) {
  using namespace printlayout;
  const TPhotoSize size = ChosenSize();
  const TPhotoCell cell = Cell(size, Page());
  const QStringList list = PageList();
  const TPage page = Page();
  const int rows = OverviewRows(size), cols = OverviewColumns(size);
  const int count = size == psPass ? 8 : std::max<int>(1, list.size());
  PicIndex = SheetStart = 0;
  for (int n = 1; PicIndex < count && !aborted_; ++n) {
    if (n > 1 && !Printer()->newPage()) return false;
    for (int r = 0; r < rows && PicIndex < count && !aborted_; ++r)
      for (int k = 0; k < cols && PicIndex < count && !aborted_; ++k) {
        // Unlike the photo sheets, a list of one picture is read from its file here, so its name
        // can stand under the cell. The passport sheet takes the first entry for each cell.
        const QString file = list.isEmpty() ? QString() : list[size == psPass ? 0 : PicIndex];
        TIEBitmap picture;
        QString date;
        if (!photoPicture(file, picture, &date, false)) return false;
        ++PicIndex;
        const TPrintedCell at = PrintedOverviewCell(size, r, k, Fitted(QSize(picture.Width(), picture.Height()), cell), page);
        drawPhotoCell(painter, picture, at.rect, at.rect.topLeft() + QPoint(3, 3), date, 10);
        painter.setPen(Qt::black);
        painter.drawText(at.date, file.isEmpty() ? QStringLiteral("Bild") : QFileInfo(file).fileName());
        QCoreApplication::processEvents();
      }
    // The sheet number is written once the cells are done, and left out when the job was aborted,
    // as nothing more should go to the printer then.
    if (!aborted_) {
      painter.setPen(Qt::black);
      painter.drawText(PrintedSheetLabel(size, page), QStringLiteral("Blatt: %1").arg(n));
    }
    SheetStart = PicIndex;
    // The passport photos are one sheet whatever the count says, so the loop ends here without
    // asking for another page.
    if (size == psPass) break;
  }
  return true;
}

// Draws onto the page the painter has open. The photo modes go through their own sheets and pages;
// the normal print puts one picture into NormalLayout.printer, so ZoomClick has to have run for
// this picture before.
void TPrint_form::printnow(QPainter& painter) {
  if (!Printer()) return;
  if (Foto_AdvOfficeCheckBox->Checked()) {
    if (ChosenSize() >= printlayout::psOverview)
      printOverviewSheets(painter);
    else
      printPhotoSheets(painter);
    return;
  }
  const TIEBitmap& picture = ImageEnView3->LayerList()[0].Bitmap();
  if (picture.IsEmpty()) return;
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(NormalLayout.printer, picture.ToQImage());
}

void TPrint_form::NextClick() {
  const QStringList pages = PageList();
  Blatt_nr->setText(QString::number(Blatt_nr->text().toInt() + 1));
  Back_AdvGlowButton->setEnabled(true);
  if (Foto_AdvOfficeCheckBox->Checked()) {
    Foto_AdvOfficeCheckBoxClick();  // the sheet goes on from PicIndex
    return;
  }
  // The index stops at the last picture, so pressing on does not leave the list.
  if (NormalIndex < int(pages.size()) - 1) ++NormalIndex;
  ZoomPos = 1001;
  {
    // With fitting on, the bar goes back to 1000, because ZoomClick reads its position and the fit
    // loop works downwards from there. A bar left at the smaller zoom of the last picture would
    // keep the next one small. Without fitting the user's zoom is kept, up to the maximum of 1001.
    const QSignalBlocker quiet(Zoom_AdvTrackBar);
    Zoom_AdvTrackBar->setMaximum(1001);
    if (Fit_AdvOfficeCheckBox->Checked()) Zoom_AdvTrackBar->SetPosition(1000);
  }
  Foto_AdvOfficeCheckBoxClick();
  // Rebuilding the normal preview does not touch the navigation buttons, so they are set here from
  // the new index.
  Next_AdvGlowButton->setEnabled(NormalIndex < int(pages.size()) - 1);
  allPages_AdvToolBarButton->setEnabled(Next_AdvGlowButton->isEnabled());
}

void TPrint_form::BackClick() {
  const QStringList pages = PageList();
  Blatt_nr->setText(QString::number(std::max(1, Blatt_nr->text().toInt() - 1)));
  if (Foto_AdvOfficeCheckBox->Checked()) {
    // The sheet shown has moved PicIndex past its pictures, so the start is computed from the
    // lowered sheet number. Going back from sheet 3 to 2 with 4 pictures a sheet gives (2 - 1) * 4
    // = 4.
    set_AnzeigeStart();
    PicIndex = std::max(0, (Blatt_nr->text().toInt() - 1) * PicsPerSheet);
    Foto_AdvOfficeCheckBoxClick();
    return;
  }
  // At the first picture there is nothing to go back to, and the redraw is saved.
  if (NormalIndex > 0) {
    --NormalIndex;
    Foto_AdvOfficeCheckBoxClick();
  }
  Next_AdvGlowButton->setEnabled(NormalIndex < int(pages.size()) - 1);
  allPages_AdvToolBarButton->setEnabled(Next_AdvGlowButton->isEnabled());
  Back_AdvGlowButton->setEnabled(NormalIndex >= 1);
}

void TPrint_form::Blatt_nrChange() {
  const int count = int(PageList().size());
  int n = Blatt_nr->text().toInt();
  // Text that is no number reads as 0 and becomes sheet 1, and a number past the end becomes the
  // last picture. Without a list the count is 0 and sets no upper limit.
  if (n <= 0) n = 1;
  if (count > 0 && n > count) n = count;
  Blatt_nr->setText(QString::number(n));
  NormalIndex = n - 1;
  Foto_AdvOfficeCheckBoxClick();
  Back_AdvGlowButton->setEnabled(NormalIndex >= 1);
  Next_AdvGlowButton->setEnabled(NormalIndex < count - 1);
  allPages_AdvToolBarButton->setEnabled(Next_AdvGlowButton->isEnabled());
}

// ---- the print run ----------------------------------------------------------------------------

bool TPrint_form::askAbort() {
  if (vcl::MessageDlg(QStringLiteral("Druckauftrag jetzt abbrechen ?"), vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo) !=
      vcl::mrYes)
    return false;
  // The flag is what the print loops look at between cells and pages. Aborting the printer alone
  // would not end them, and they would go on preparing pictures for a dead job.
  aborted_ = true;
  if (Printer()) Printer()->abort();
  return true;
}

// StopRequest ends the building of a preview without a question. A print job under way is given up
// only if the user confirms it.
void TPrint_form::Stop_AdvGlowButtonClick() {
  StopRequest = true;
  raise();
  if (printing_) askAbort();
}

// Runs one print job from the first page to the status message. printing_ is set for its whole
// length, and the outcome is judged at the end from aborted_ and printFailure_, which the page
// functions leave behind.
void TPrint_form::PrintButtonClick() {
  // The loops handle events while printing, so a second start could arrive in the middle of a job;
  // printing_ turns it away.
  if (!Printer() || printing_) return;
  StopRequest = false;
  aborted_ = false;
  printFailure_.clear();
  raise();
  blattanpassen();
  // Each sheet is drawn once; the printer makes the copies.
  Printer()->setCopyCount(std::max(1, anz_bilder->Value()));
  const QStringList pages = PageList();
  const bool photo = Foto_AdvOfficeCheckBox->Checked();
  // Passport photos need a chosen file. This is asked before printing_ is set and the painter
  // begins, so leaving here needs no clean-up.
  if (photo && ChosenSize() == printlayout::psPass && pages.isEmpty()) {
    vcl::MessageDlg(QStringLiteral("Für Passfotos zuerst im Bildbrowser ein Bild auswählen !"),
                    vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    return;
  }
  // This covers the normal print, one page for each picture of the list. The photo sheets look at
  // the same box themselves in printPhotoSheets.
  const bool all = !photo && allPages_AdvToolBarButton->isEnabled() && allPages_AdvToolBarButton->Checked() && !pages.isEmpty();
  printing_ = true;
  updatePrintButton();
  setStatus(QStringLiteral("Drucke ..."));
  QPainter painter;
  if (!painter.begin(Printer())) {
    // The printer refused the job, so the state is taken back at once; otherwise the print button
    // would stay disabled.
    printing_ = false;
    updatePrintButton();
    setStatus(QStringLiteral("Der Drucker \"%1\" nimmt keinen Auftrag an").arg(Druckername->Caption()));
    return;
  }
  int printed = 0;
  if (photo) {
    printnow(painter);
    printed = 1;
  } else {
    // The run starts with the picture shown, whose layout is ready, and prepares the ones after
    // it. With 5 pictures, the third shown and all pages wanted, the indexes 2, 3 and 4 give three
    // pages.
    for (int i = NormalIndex;; ++i) {
      if (all && i != NormalIndex) {
        // The next picture of the list, prepared and laid out like the preview.
        NormalIndex = i;
        prepareNormal();
        if (ImageEnView3->LayerList()[0].Bitmap().IsEmpty()) {
          printFailure_ = Status_Label->Caption();
          break;
        }
      }
      // The painter opened the first page itself, so a new one is needed only before the second
      // and later pictures.
      if (printed > 0 && !Printer()->newPage()) break;
      printnow(painter);
      ++printed;
      QCoreApplication::processEvents();  // Stop and Esc are seen between pages
      if (aborted_ || !all || i + 1 >= int(pages.size())) break;
    }
  }
  // A picture that could not be read ends the run: nothing of it is printed half.
  if (!printFailure_.isEmpty() && !aborted_) {
    // Setting aborted_ as well sends a failed picture down the same path as a stop by the user,
    // including the removal of a PDF file.
    aborted_ = true;
    Printer()->abort();
  }
  // Ending the painter finishes the job and its output file. It has to happen before the printer's
  // state is asked for and before the file is removed.
  painter.end();
  printing_ = false;
  // A PDF file cannot be called back like a printer's queue: it is removed.
  const bool discarded = aborted_ && (Printer()->printerState() == QPrinter::Aborted ||
                                      (Printer()->outputFormat() == QPrinter::PdfFormat &&
                                       (!QFile::exists(Printer()->outputFileName()) || QFile::remove(Printer()->outputFileName()))));
  updatePrintButton();
  if (!printFailure_.isEmpty())
    setStatus(printFailure_ + (discarded ? QStringLiteral(" - nichts gedruckt")
                                         : QStringLiteral(" - der Druckauftrag ließ sich nicht mehr abbrechen")));
  else if (aborted_)
    setStatus(discarded ? QStringLiteral("Druckauftrag abgebrochen, nichts gedruckt")
                        : QStringLiteral("Der Druckauftrag ließ sich nicht mehr abbrechen"));
  else
    setStatus(QStringLiteral("%1 Seite(n) an \"%2\" gegeben").arg(printed).arg(Druckername->Caption()));
  // After a single page of the normal print the window moves on to the next picture, so pressing
  // print repeatedly works through the list. After a stop or an error it stays where it is.
  if (!aborted_ && printFailure_.isEmpty() && !all && !photo && Next_AdvGlowButton->isEnabled()) NextClick();
}

// ---- showing and closing ----------------------------------------------------------------------

void TPrint_form::FormActivate() {
  // A window is activated again each time the focus returns. The set-up must run once for each
  // showing, or it would throw away the user's changes; FormClosing opens the way for the next
  // showing.
  if (activated_) return;
  activated_ = true;
  // The stored settings come first, because the orientation buttons they fill decide how the page
  // is turned. The metrics and the sheet geometry then follow for the turned page, and the first
  // preview comes after all of them.
  RW_Ini(true);
  LoadDockLayout();
  applyOrientation();
  GetPrinterParam();
  Blatt_nr->setText(QStringLiteral("1"));
  blattanpassen();
  set_AnzeigeStart();
  PicIndex = NormalIndex = SheetStart = 0;
  Back_AdvGlowButton->setEnabled(false);
  // A picture handed to the window is a single one and goes through the normal print, so the photo
  // mode is switched off and locked. This comes after applyOrientation, which sets the same box by
  // the length of the list.
  Foto_AdvOfficeCheckBox->setEnabled(WindowPicture.IsEmpty());
  if (!WindowPicture.IsEmpty()) Foto_AdvOfficeCheckBox->SetChecked(false);
  Foto_AdvOfficeCheckBoxClick();
  // Set after the first preview, since the photo and overview builders write to the same two
  // controls.
  Next_AdvGlowButton->setEnabled(PageList().size() >= 2);
  allPages_AdvToolBarButton->setEnabled(Next_AdvGlowButton->isEnabled());
  ZoomPos = 1001;
  raise();
}

void TPrint_form::FormClosing() {
  activated_ = false;
  // The main window saves every tool-bar layout, this one's among them.
  if (Target.SaveToolBars) Target.SaveToolBars();
  else SaveDockLayout();
  // The views give up their pictures, so a closed window does not hold large bitmaps.
  // WindowPicture is emptied too and has to be handed over again before the next showing, which
  // otherwise uses the browser's list.
  ImageEnView1->LayerList().Reset(TIEBitmap());
  ImageEnView3->LayerList().Reset(TIEBitmap());
  WindowPicture = TIEBitmap();
}

// Esc first stops and then closes. While printing it asks about the job; otherwise the first press
// sets StopRequest, and a second one finds it set and closes the window. A redraw in between
// clears it, and the count starts again.
void TPrint_form::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    if (printing_) {
      askAbort();
      return;
    }
    const bool close = StopRequest;
    StopRequest = true;
    if (close) done(vcl::mrCancel);
    // The key is not passed on, as QDialog would close the window on the first Esc.
    return;
  }
  TDialogForm::keyPressEvent(e);
}
