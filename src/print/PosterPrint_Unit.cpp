// The poster and thumbnail-sheet print dialog: controls, [PosterPrint],
// the size fields, the preview and the print jobs.
#include "print/PosterPrint_Unit.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "imagepack/IEGeometry.h"
#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/TImageEnMView.h"
#include "imagepack/view/TImageEnView.h"
#include "print/PrintSetup.h"
#include "print/PrintUnit.h"
#include "vcl/Numbers.h"

// Prints one picture, a poster spread over several sheets, or sheets of thumbnails, and previews
// the same layout. FormActivate fills the strip and setPicture puts a 24-bit picture, turned to
// landscape, into the hidden ImageEnView2. Printparams then measures the printer into Metrics,
// UpdateSizeFields derives the fields from it, and PrintPreview draws; this order matters, since
// each step reads what the one before has set. drawPage serves both preview and print, which
// differ only in scale, origin and margins.
TPosterPrint_Form* PosterPrint_Form = nullptr;
// FormActivate takes the browser's selection only while this is true, and FormClosing clears it,
// so it has to be set again before each showing from the browser.
bool PosterFromBrowser = false;

namespace {
using namespace printlayout::poster;

// Also used for Gamma_AdvSpinEdit, which is a factor up to 3 and not a length.
vcl::TAdvFloatSpinEdit* Mm(QWidget* p, const char* name, const char* caption, double max = 1000) {
  auto* e = vcl::Named(new vcl::TAdvFloatSpinEdit(p, 0, max, 0, 2), name);
  e->SetCaption(QString::fromUtf8(caption));
  return e;
}
vcl::TAdvSpinEdit* Spin(QWidget* p, const char* name, const char* caption, int lo, int hi, int v) {
  auto* e = vcl::Named(new vcl::TAdvSpinEdit(p, lo, hi, v), name);
  e->SetCaption(QString::fromUtf8(caption));
  return e;
}
vcl::TAdvGlowButton* Button(QWidget* p, const char* name, const char* caption) {
  return vcl::Named(new vcl::TAdvGlowButton(p, QString::fromUtf8(caption)), name);
}
// A TColor carries red in its lowest byte, then green, then blue. 0x0000FF becomes pure red, and
// the frame's default 8421504, which is 0x808080, becomes 128, 128, 128.
QColor Colour(vcl::TColor c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
// Strictly higher: a square picture is not turned.
bool Higher(const TIEBitmap& b) { return b.Height() > b.Width(); }
}  // namespace

TPosterPrint_Form::TPosterPrint_Form(QWidget* parent)
    : TDialogForm(parent, QStringLiteral("PosterPrint_Form"), QStringLiteral("PosterPrint")) {
  setWindowTitle(QStringLiteral("Print"));
  HelpTopic = QStringLiteral("drucken.htm");
  buildControls();
  buildSettings();
  Init();
  ResetPrinter();
}

TPosterPrint_Form::~TPosterPrint_Form() {
  // Only its own entry is cleared; if the global pointer already names another window, it stays.
  if (PosterPrint_Form == this) PosterPrint_Form = nullptr;
}

// Asked anew at each use and not stored, so a change of printer is seen. It can be null, which the
// callers that print or measure test for.
QPrinter* TPosterPrint_Form::Printer() const { return CurrentPrinter(); }

void TPosterPrint_Form::ResetPrinter() { Printparams(); }

void TPosterPrint_Form::buildControls() {
  imageenview1 = vcl::Named(new TImageEnView(this), "imageenview1");
  imageenview1->SetAutoFit(true);
  imageenview1->setMinimumSize(360, 420);
  ImageEnView2 = vcl::Named(new TImageEnView(this), "ImageEnView2");
  // Never shown: its layer 0 holds the picture to be printed, while imageenview1 shows the
  // finished sheet drawn by PrintPreview.
  ImageEnView2->hide();
  ImageEnMView1 = vcl::Named(new TImageEnMView(this), "ImageEnMView1");
  ImageEnMView1->setMaximumHeight(140);
  Format_RadioGroup = vcl::Named(new vcl::TRadioGroup(this, QStringLiteral("Format")), "Format_RadioGroup");
  Format_RadioGroup->SetItems({"Hochformat", "Querformat"});
  Format_RadioGroup->SetItemIndex(1);
  Print_AdvGlowButton = Button(this, "Print_AdvGlowButton", "Drucken");
  PrintSetup_AdvGlowButton = Button(this, "PrintSetup_AdvGlowButton", "Druckereinstellungen");
  Back_AdvGlowButton = Button(this, "Back_AdvGlowButton", "<");
  Next_AdvGlowButton = Button(this, "Next_AdvGlowButton", ">");
  Up_AdvGlowButton = Button(this, "Up_AdvGlowButton", "Bild zurück");
  Down_AdvGlowButton = Button(this, "Down_AdvGlowButton", "Bild vor");
  PrintCount_AdvSpinEdit = Spin(this, "PrintCount_AdvSpinEdit", "Anzahl", 1, 250, 1);
  PrintSize_AdvComboBox = vcl::Named(new vcl::TComboBox(this), "PrintSize_AdvComboBox");
  // The index is used directly as the size mode, so the order has to agree with the sm constants.
  // Tests such as m >= smPoster and m < smThumbnails also need the poster and the thumbnails to
  // stay last.
  PrintSize_AdvComboBox->SetItems({"An Seite anpassen", "Auf Seite strecken", "Seite füllen", "Größe festlegen",
                                   "Poster (mehrseitig)", "Vorschaubilder"});
  Position_AdvComboBox = vcl::Named(new vcl::TComboBox(this), "Position_AdvComboBox");
  // The index goes to PlacePicture as it is: row by row from the top left, 4 being the centre.
  Position_AdvComboBox->SetItems({"oben links", "oben_zentriert", "oben rechts", "links zentriert", "zentriert",
                                  "rechts zentriert", "unten links", "unten zentriert", "unten rechts"});
  PageWide_AdvSpinEdit = Spin(this, "PageWide_AdvSpinEdit", "Spalten", 1, 1000, 3);
  PageHeight_AdvSpinEdit = Spin(this, "PageHeight_AdvSpinEdit", "Zeilen", 1, 1000, 2);
  // Second names for the same two fields, not further controls.
  Columns_SpinEdit = PageWide_AdvSpinEdit;
  Rows_SpinEdit = PageHeight_AdvSpinEdit;
  LeftMargin_AdvSpinEdit = Mm(this, "LeftMargin_AdvSpinEdit", "Links");
  TopMargin_AdvSpinEdit = Mm(this, "TopMargin_AdvSpinEdit", "Oben");
  BottomMargin_AdvSpinEdit = Mm(this, "BottomMargin_AdvSpinEdit", "Unten");
  RightMargin_AdvSpinEdit = Mm(this, "RightMargin_AdvSpinEdit", "Rechts");
  Gamma_AdvSpinEdit = Mm(this, "Gamma_AdvSpinEdit", "Helligkeit", 3);
  Gamma_AdvSpinEdit->setValue(1);
  Gamma_AdvSpinEdit->setSingleStep(0.05);
  Gamma_AdvSpinEdit->SetHint(QStringLiteral("Druckaugabe >1 = aufhellen oder <1 = abdunkeln"));
  PrintAll_AdvOfficeCheckBox = vcl::Named(new vcl::TCheckBox(this, QStringLiteral("alles drucken")), "PrintAll_AdvOfficeCheckBox");
  // Counts tenths of a millimetre: position 1000 stands for a width of 100 mm.
  Width_AdvTrackBar = vcl::Named(new vcl::TAdvTrackBar(this, 1, 2000, 1000), "Width_AdvTrackBar");
  Width_AdvEdit = Mm(this, "Width_AdvEdit", "Breite", 100000);
  Height_AdvEdit = Mm(this, "Height_AdvEdit", "x Höhe", 100000);
  Blatt_AdvSpinEdit = Spin(this, "Blatt_AdvSpinEdit", "Blatt", 1, 100, 1);
  Blatt_AdvSpinEdit->SetHint(QStringLiteral("nur für Vorschau ! Druck erfolgt komplett."));
  VorschauStyle_AdvComboBox = vcl::Named(new vcl::TComboBox(this), "VorschauStyle_AdvComboBox");
  VorschauStyle_AdvComboBox->SetItems({"Normal", "weicher Schatten", "Rahmen"});
  FrameColor_AdvOfficeColorSelector =
      vcl::Named(new vcl::TColorSelector(this, 8421504), "FrameColor_AdvOfficeColorSelector");
  Abstand_AdvSpinEdit = Mm(this, "Abstand_AdvSpinEdit", "Bildabstand", 100);
  Abstand_AdvSpinEdit->setValue(5);
  VorschauText_checkbox = vcl::Named(new vcl::TCheckBox(this, QStringLiteral("mit Dateinamen")), "VorschauText_checkbox");
  DPIx_Label = vcl::Named(new vcl::TLabel(this), "DPIx_Label");
  rand_xy_Label = vcl::Named(new vcl::TLabel(this), "rand_xy_Label");
  Blattformat_Label = vcl::Named(new vcl::TLabel(this), "Blattformat_Label");
  Druckformat_Label = vcl::Named(new vcl::TLabel(this), "Druckformat_Label");
  Vorschaubreite_Label = vcl::Named(new vcl::TLabel(this), "Vorschaubreite_Label");

  auto* side = new QGridLayout;
  int row = 0;
  for (QWidget* w : std::initializer_list<QWidget*>{
           Format_RadioGroup, PrintSize_AdvComboBox, Position_AdvComboBox, PageWide_AdvSpinEdit, PageHeight_AdvSpinEdit,
           LeftMargin_AdvSpinEdit, TopMargin_AdvSpinEdit, RightMargin_AdvSpinEdit, BottomMargin_AdvSpinEdit,
           Width_AdvTrackBar, Width_AdvEdit, Height_AdvEdit, Blatt_AdvSpinEdit, Gamma_AdvSpinEdit, PrintCount_AdvSpinEdit,
           PrintAll_AdvOfficeCheckBox, VorschauStyle_AdvComboBox, FrameColor_AdvOfficeColorSelector, Abstand_AdvSpinEdit,
           VorschauText_checkbox, DPIx_Label, rand_xy_Label, Blattformat_Label, Druckformat_Label, Vorschaubreite_Label})
    side->addWidget(w, row++, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{Print_AdvGlowButton, PrintSetup_AdvGlowButton, Up_AdvGlowButton,
                                                    Down_AdvGlowButton, Back_AdvGlowButton, Next_AdvGlowButton})
    buttons->addWidget(w);
  buttons->addWidget(MakeHelpButton());
  buttons->addWidget(MakeCancelButton());
  auto* left = new QVBoxLayout;
  left->addWidget(imageenview1, 1);
  left->addWidget(ImageEnMView1);
  left->addLayout(buttons);
  auto* all = new QHBoxLayout(this);
  all->addLayout(left, 1);
  all->addLayout(side);
  resize(950, 750);

  connect(Print_AdvGlowButton, &QToolButton::clicked, this, [this] { PrintClick(); });
  connect(PrintSetup_AdvGlowButton, &QToolButton::clicked, this, [this] {
    if (!Printer()) return;
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    QPrintDialog dialog(Printer(), this);
    vcl::ShowModal(&dialog);
    // The dialog may have changed paper, resolution or orientation, so the printer is measured
    // again before the fields and the preview use the numbers.
    Printparams();
    LoadParameters();
    PrintPreview();
  });
  connect(PrintSize_AdvComboBox, &QComboBox::currentIndexChanged, this, [this] { SizeModeChanged(); });
  connect(Format_RadioGroup, &vcl::TRadioGroup::Changed, this, [this] { OrientationChanged(); });
  for (vcl::TAdvFloatSpinEdit* e : {LeftMargin_AdvSpinEdit, TopMargin_AdvSpinEdit, BottomMargin_AdvSpinEdit,
                                    RightMargin_AdvSpinEdit, Abstand_AdvSpinEdit, Gamma_AdvSpinEdit})
    connect(e, &QDoubleSpinBox::valueChanged, this, [this] {
      // The size fields depend on the margins and the preview reads the size fields, so they are
      // computed first.
      UpdateSizeFields();
      PrintPreview();
    });
  for (vcl::TAdvSpinEdit* e : {PageWide_AdvSpinEdit, PageHeight_AdvSpinEdit, Blatt_AdvSpinEdit})
    connect(e, &QSpinBox::valueChanged, this, [this] {
      UpdateSizeFields();
      PrintPreview();
    });
  // Position and thumbnail style change no size, so drawing again is enough.
  for (QComboBox* c : {static_cast<QComboBox*>(Position_AdvComboBox), static_cast<QComboBox*>(VorschauStyle_AdvComboBox)})
    connect(c, &QComboBox::currentIndexChanged, this, [this] { PrintPreview(); });
  connect(VorschauText_checkbox, &QCheckBox::toggled, this, [this] { PrintPreview(); });
  connect(FrameColor_AdvOfficeColorSelector, &vcl::TColorSelector::ColorSelected, this, [this] { PrintPreview(); });
  connect(Width_AdvTrackBar, &QSlider::valueChanged, this, [this](int v) {
    // Printparams moves the bar itself. Without this test that would overwrite the width field and
    // switch the size mode to the specified size.
    if (settingBar_) return;
    // Without the blockers each setter below would start its own preview, and the combo box would
    // run SizeModeChanged as well; one preview at the end is enough.
    const QSignalBlocker q1(Width_AdvEdit), q2(Height_AdvEdit), q3(PrintSize_AdvComboBox);
    Width_AdvEdit->setValue(v / 10.0);
    PrintSize_AdvComboBox->SetItemIndex(smSpecified);
    // SizeModeChanged is silenced here, so the mode to fall back to is recorded by hand.
    LastSize = smSpecified;
    // The height follows the picture: position 1500 gives 150 mm, and with an aspect of 1.5 the
    // height becomes 100 mm.
    Height_AdvEdit->setValue(Width_AdvEdit->value() / PicAspect);
    UpdateSizeFields();
    PrintPreview();
  });
  vcl::OnRightPress(Width_AdvTrackBar, [this] {
    Width_AdvTrackBar->SetPosition(Width_AdvTrackBar->maximum() / 2);
    OrientationChanged();
  });
  // A typed width or height is taken as it is: the other field is not adjusted, so the proportions
  // can be changed here.
  for (vcl::TAdvFloatSpinEdit* e : {Width_AdvEdit, Height_AdvEdit})
    connect(e, &QDoubleSpinBox::valueChanged, this, [this] { PrintPreview(); });
  connect(Up_AdvGlowButton, &QToolButton::clicked, this, [this] {
    if (CurImg > 0) LoadStripPicture(CurImg - 1);
  });
  connect(Down_AdvGlowButton, &QToolButton::clicked, this, [this] {
    if (CurImg < ImageEnMView1->ImageCount() - 1) LoadStripPicture(CurImg + 1);
  });
  ImageEnMView1->OnImageDblClick = [this](int i) { LoadStripPicture(i); };
  connect(Next_AdvGlowButton, &QToolButton::clicked, this, [this] {
    // Goes on only when a picture is left for the next sheet. With 3 x 2 cells and 13 pictures, 6
    // < 13 and 12 < 13 lead to pages 1 and 2, and 18 < 13 stops there.
    if (PageWide_AdvSpinEdit->Value() * PageHeight_AdvSpinEdit->Value() * (ThumbPage + 1) < ImageEnMView1->ImageCount())
      ++ThumbPage;
    PrintPreview();
  });
  connect(Back_AdvGlowButton, &QToolButton::clicked, this, [this] {
    if (ThumbPage > 0) --ThumbPage;
    PrintPreview();
  });
}

void TPosterPrint_Form::buildSettings() {
  using forms::TKeyType;
  // The ranges of the list entries follow the number of items in their controls: 0 to 5 for six
  // size modes, 0 to 8 for nine positions, 0 to 2 for three thumbnail styles. A new item needs its
  // range widened too, or its index falls outside when read back.
  Settings().Add({
      {"Form_Top", TKeyType::Int, 100, {}, forms::FormTop(this)},
      {"Form_Left", TKeyType::Int, 100, {}, forms::FormLeft(this)},
      // The size is read, never written.
      {"Form_Height", TKeyType::Int, 750, forms::Clamped(300, 4000), {{}, forms::FormHeight(this).set}},
      {"Form_Width", TKeyType::Int, 950, forms::Clamped(400, 6000), {{}, forms::FormWidth(this).set}},
      {"RandlosInfo", TKeyType::Bool, false, {}, forms::Bind(RandlosInfo)},
      {"Format", TKeyType::Int, 1, forms::WithinOrDefault(0, 1), forms::Bind(Format_RadioGroup)},
      {"PrintSize", TKeyType::Int, 0, forms::WithinOrDefault(0, 5), forms::Bind(PrintSize_AdvComboBox)},
      {"PageWide", TKeyType::Int, 2, forms::Clamped(1, 1000), forms::Bind(PageWide_AdvSpinEdit)},
      {"PageHeight", TKeyType::Int, 2, forms::Clamped(1, 1000), forms::Bind(PageHeight_AdvSpinEdit)},
      {"TopMargin", TKeyType::Float, 0.0, {}, forms::Bind(TopMargin_AdvSpinEdit)},
      {"LeftMargin", TKeyType::Float, 0.0, {}, forms::Bind(LeftMargin_AdvSpinEdit)},
      {"BottomMargin", TKeyType::Float, 0.0, {}, forms::Bind(BottomMargin_AdvSpinEdit)},
      {"RightMargin", TKeyType::Float, 0.0, {}, forms::Bind(RightMargin_AdvSpinEdit)},
      {"Position", TKeyType::Int, 4, forms::WithinOrDefault(0, 8), forms::Bind(Position_AdvComboBox)},
      {"Gamma", TKeyType::Float, 1.0, {}, forms::Bind(Gamma_AdvSpinEdit)},
      {"VorschauText", TKeyType::Bool, false, {}, forms::Bind(VorschauText_checkbox)},
      {"Abstand", TKeyType::Float, 5.0, {}, forms::Bind(Abstand_AdvSpinEdit)},
      {"FrameColor", TKeyType::Color, 8421504, {}, forms::Bind(FrameColor_AdvOfficeColorSelector)},
      {"VorschauStil", TKeyType::Int, 0, forms::WithinOrDefault(0, 2), forms::Bind(VorschauStyle_AdvComboBox)},
  });
}

// ---- metrics and the size fields ----------------------------------------------------------

void TPosterPrint_Form::Printparams() {
  // Without a printer PrinterValues keeps what it held, and the metrics are still computed from
  // it, so the preview does not need a printer.
  if (Printer()) {
    const int res = Printer()->resolution();
    const QPageLayout layout = Printer()->pageLayout();
    // The full rectangle is the sheet, the paint rectangle the part the printer can reach; the
    // distance between their left and top edges is the printer's own border. At 600 dpi, 100
    // pixels of border are about 4.23 mm.
    const QRect full = layout.fullRectPixels(res), paint = layout.paintRectPixels(res);
    const QRectF mm = layout.paintRect(QPageLayout::Millimeter);
    PrinterValues.dpiX = PrinterValues.dpiY = res;
    PrinterValues.offsetXpx = paint.left();
    PrinterValues.offsetYpx = paint.top();
    PrinterValues.sheetWpx = full.width();
    PrinterValues.sheetHpx = full.height();
    PrinterValues.prtWmm = mm.width();
    PrinterValues.prtHmm = mm.height();
  }
  // Fully qualified because this method has the same name and would hide the function.
  Metrics = printlayout::poster::Printparams(PrinterValues);
  {
    // The margins cannot lie inside the printer's own offsets.
    for (auto [e, o] : {std::pair{TopMargin_AdvSpinEdit, Metrics.offYcm}, {BottomMargin_AdvSpinEdit, Metrics.offYcm},
                        {LeftMargin_AdvSpinEdit, Metrics.offXcm}, {RightMargin_AdvSpinEdit, Metrics.offXcm}}) {
      // Raising the minimum also lifts a smaller value. The signal of that change would recompute
      // the fields and draw while the measuring is still under way.
      const QSignalBlocker quiet(e);
      // Metrics holds the offsets in centimetres, the fields show millimetres: 0.42 becomes 4.2.
      e->setMinimum(o * 10.0);
    }
  }
  auto f1 = [](double v) { return QString::number(v, 'f', 1); };
  DPIx_Label->SetCaption(QStringLiteral("Druckerauflösung : %1 x %2dpi").arg(PrinterValues.dpiX).arg(PrinterValues.dpiY));
  rand_xy_Label->SetCaption(QStringLiteral("Ränder xy    : %1/%2mm").arg(Metrics.offXcm * 10).arg(Metrics.offYcm * 10));
  setWindowTitle(Printer() ? QStringLiteral("Drucken auf ") + Printer()->printerName().left(32) : QStringLiteral("Print"));
  Blattformat_Label->SetCaption(QStringLiteral("Blattgröße    : %1 x %2mm").arg(f1(Metrics.sheetWmm), f1(Metrics.sheetHmm)));
  Druckformat_Label->SetCaption(
      QStringLiteral("Druckbereich: %1 x %2mm").arg(f1(PrinterValues.prtWmm), f1(PrinterValues.prtHmm)));
  // Held over both calls, since lowering the maximum can move the bar just as setting the position
  // does.
  settingBar_ = true;
  // The bar starts at 1, so its maximum may not fall below that.
  Width_AdvTrackBar->setMaximum(std::max(1, Metrics.widthBarMax));
  Width_AdvTrackBar->SetPosition(Metrics.widthBarPos);
  settingBar_ = false;
  Print_AdvGlowButton->setEnabled(Printer() != nullptr);
  PrintSetup_AdvGlowButton->setEnabled(Printer() != nullptr);
}

printlayout::poster::TMargins TPosterPrint_Form::margins(bool printing) const {
  const TMargins entered{LeftMargin_AdvSpinEdit->value(), TopMargin_AdvSpinEdit->value(), RightMargin_AdvSpinEdit->value(),
                         BottomMargin_AdvSpinEdit->value()};
  // The preview uses the margins as typed; for paper they are first adapted to the measured
  // printer by PrintedMargins.
  return printing ? PrintedMargins(entered, Metrics) : entered;
}

QSizeF TPosterPrint_Form::specified() const { return QSizeF(Width_AdvEdit->value(), Height_AdvEdit->value()); }

void TPosterPrint_Form::UpdateSizeFields() {
  const int m = PrintSize_AdvComboBox->ItemIndex();
  const bool several = ImageEnMView1->ImageCount() > 1;
  // Columns and rows count for the poster and the thumbnails; width and height count for the modes
  // before them.
  PageWide_AdvSpinEdit->setEnabled(m >= smPoster);
  PageHeight_AdvSpinEdit->setEnabled(m >= smPoster);
  Width_AdvEdit->setEnabled(m < smPoster);
  Height_AdvEdit->setEnabled(m < smPoster);
  Gamma_AdvSpinEdit->setEnabled(m < smThumbnails);
  Width_AdvTrackBar->setEnabled(m < smPoster);
  // PrintClick asks for the enabled state as well as the tick, so a tick left over from another
  // mode or an earlier selection has no effect.
  PrintAll_AdvOfficeCheckBox->setEnabled(m < smThumbnails && several);
  for (QWidget* w : std::initializer_list<QWidget*>{VorschauStyle_AdvComboBox, FrameColor_AdvOfficeColorSelector,
                                                    Abstand_AdvSpinEdit, VorschauText_checkbox, Back_AdvGlowButton,
                                                    Next_AdvGlowButton})
    w->setEnabled(m == smThumbnails);
  Blatt_AdvSpinEdit->setEnabled(m == smPoster);
  ImageEnMView1->setVisible(m == smThumbnails || several);
  Up_AdvGlowButton->setVisible(m < smThumbnails && several);
  Down_AdvGlowButton->setVisible(m < smThumbnails && several);
  if (m == smPoster) {
    // An offset above 0 means that the printer leaves a border, which would show between the
    // poster's sheets. RandlosInfo is bound to the settings, so the hint comes once and not at
    // each change.
    if (Metrics.offXcm > 0 && !RandlosInfo) {
      vcl::MessageDlg(QStringLiteral("Tipp: Bei Posterdruck den Drucker auf Randlos einstellen !"),
                      vcl::TMsgDlgType::mtInformation, vcl::mbOK);
      RandlosInfo = true;
    }
    // The sheet number is limited to the poster's tiles, 6 for 3 x 2. Lowering the maximum can
    // change the value, whose signal would call this method again.
    const QSignalBlocker quiet(Blatt_AdvSpinEdit);
    Blatt_AdvSpinEdit->setMaximum(std::max(1, PageWide_AdvSpinEdit->Value() * PageHeight_AdvSpinEdit->Value()));
  }
  // Another number of columns or rows puts the pictures on other sheets, so paging starts again at
  // the first.
  if (m == smThumbnails) ThumbPage = 0;
  const QSizeF size = SizeFields(m, margins(false), Metrics, PicAspect, PageWide_AdvSpinEdit->Value(),
                                 PageHeight_AdvSpinEdit->Value(), specified());
  // Both fields draw the preview when they change. It is left to the callers, which draw once
  // after this method.
  const QSignalBlocker q1(Width_AdvEdit), q2(Height_AdvEdit);
  Width_AdvEdit->setValue(size.width());
  Height_AdvEdit->setValue(size.height());
  // Red when the size leaves the printable area.
  Width_AdvEdit->setStyleSheet(size.width() > PrinterValues.prtWmm ? QStringLiteral("color: red") : QString());
  Height_AdvEdit->setStyleSheet(size.height() > PrinterValues.prtHmm ? QStringLiteral("color: red") : QString());
}

void TPosterPrint_Form::LoadParameters() {
  // Has to come first: UpdateSizeFields works with the metrics and the printable size measured
  // here.
  Printparams();
  UpdateSizeFields();
}

void TPosterPrint_Form::SizeModeChanged() {
  const int m = PrintSize_AdvComboBox->ItemIndex();
  // A thumbnail sheet needs at least two pictures in the strip. Otherwise the choice goes back to
  // LastSize, the last mode that was accepted.
  if (m == smThumbnails && ImageEnMView1->ImageCount() < 2) {
    vcl::MessageDlg(QStringLiteral("Vorschau nur bei mehreren Bildern möglich, Auswahl über Bildbrowser(Thumbnails) !"),
                    vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    // Setting the index would otherwise call this method again from inside itself.
    const QSignalBlocker quiet(PrintSize_AdvComboBox);
    PrintSize_AdvComboBox->SetItemIndex(LastSize);
  } else {
    LastSize = m;
  }
  {
    // Each mode starts its preview at sheet 1. The signal is held back because fields and preview
    // are brought up to date below anyway.
    const QSignalBlocker quiet(Blatt_AdvSpinEdit);
    Blatt_AdvSpinEdit->SetValue(1);
  }
  UpdateSizeFields();
  PrintPreview();
}

void TPosterPrint_Form::OrientationChanged() {
  // Turning the page swaps the sheet's width and height, so it is done before measuring.
  if (Printer())
    Printer()->setPageOrientation(Format_RadioGroup->ItemIndex() == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
  Printparams();
  LoadParameters();
  PrintPreview();
}

// ---- pictures ---------------------------------------------------------------------------------

void TPosterPrint_Form::setPicture(const TIEBitmap& b) {
  // A copy comes first because the argument may be the very bitmap in ImageEnView2, as in
  // FormActivate, which Reset below replaces.
  TIEBitmap picture = b;
  // gammaCopy walks the rows at three bytes per pixel and relies on this format.
  if (picture.PixelFormat() != ie24RGB) picture.ConvertTo(ie24RGB);
  picture.RemoveAlphaChannel();
  // Printed across: a picture higher than wide is turned a quarter.
  if (Higher(picture)) picture = IERotate(picture, 90, true, TRGB{255, 255, 255});
  // drawPage reads layer 0, so from here on preview and print use this picture.
  ImageEnView2->LayerList().Reset(picture);
  ImageEnView2->Update();
  // Taken after the turn: a picture of 2000 x 3000 is now 3000 x 2000 and gives 1.5. The fixed
  // value stands in for an empty picture, where the division would have no meaning.
  PicAspect = picture.Height() > 0 ? double(picture.Width()) / picture.Height() : 1.33;
}

void TPosterPrint_Form::LoadStripPicture(int index) {
  if (index < 0 || index >= ImageEnMView1->ImageCount()) return;
  // Moved before the file is read, so the buttons for the previous and next picture can step past
  // one that does not load.
  CurImg = index;
  ImageEnMView1->SetSelectedImage(index);
  TIEBitmap b;
  TImageEnIO io(&b);
  if (!io.LoadFromFile(ImageEnMView1->ImageFileName(index))) {
    vcl::MessageDlg(QFileInfo(ImageEnMView1->ImageFileName(index)).fileName() + QStringLiteral(": ") + io.LastError(),
                    vcl::TMsgDlgType::mtError, vcl::mbOK);
    // The picture loaded before stays in ImageEnView2 and goes on being shown and printed.
    return;
  }
  setPicture(b);
  LoadParameters();
  PrintPreview();
}

TIEBitmap TPosterPrint_Form::gammaCopy(const TIEBitmap& b) const {
  const double g = Gamma_AdvSpinEdit->value();
  // A factor of 1 changes nothing and saves the work. The field also allows 0, for which 1 / g
  // below would have no value.
  if (std::abs(g - 1) < 1e-9 || g <= 0) return b;
  // Above 1 brightens, below darkens.
  uint8_t table[256];
  // One table entry per channel value. With g = 2 the value 64 becomes 255 * sqrt(64 / 255) =
  // 127.75, rounded to 128; 0 and 255 stay as they are.
  for (int v = 0; v < 256; ++v) table[v] = uint8_t(std::clamp(std::lround(255 * std::pow(v / 255.0, 1 / g)), 0L, 255L));
  TIEBitmap out = b;
  // Copies share their pixels until detached. Without this the table would be written into the
  // picture in ImageEnView2, and each further preview would brighten it again.
  out.Detach();
  for (int y = 0; y < out.Height(); ++y) {
    uint8_t* row = out.ScanLine(y);
    // Blue, green and red take the same table. The loop ends with the last pixel's third byte and
    // leaves any padding of the row alone.
    for (int x = 0; x < out.Width() * 3; ++x) row[x] = table[row[x]];
  }
  return out;
}

// ---- drawing and printing ---------------------------------------------------------------------

void TPosterPrint_Form::drawPage(QPainter& p, double pxPerMm, QPointF originMm, int tile, int sheet, bool printing) {
  // The layout is computed in millimetres from the sheet's corner; px turns it into device pixels.
  // On paper the painter's zero is the corner of the printable area, so originMm is taken off
  // first: at 600 dpi with an origin of 4.23 mm, x = 10 mm lands near pixel 136. The preview
  // passes an origin of 0, 0.
  const QSizeF page(Metrics.sheetWmm, Metrics.sheetHmm);
  const TMargins g = margins(printing);
  auto px = [&](const QRectF& mm) {
    return QRectF((mm.left() - originMm.x()) * pxPerMm, (mm.top() - originMm.y()) * pxPerMm, mm.width() * pxPerMm,
                  mm.height() * pxPerMm);
  };
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const int m = PrintSize_AdvComboBox->ItemIndex();
  if (m == smThumbnails) {
    const int cols = PageWide_AdvSpinEdit->Value(), rows = PageHeight_AdvSpinEdit->Value(), per = cols * rows;
    const bool captions = VorschauText_checkbox->Checked();
    // File names get a strip of 5 mm at the bottom of each cell, with letters of 70 percent of
    // that, 3.5 mm. Without captions the height is 0, and the max below keeps the font at the 1
    // pixel that Qt requires at least.
    const double caption = captions ? 5 : 0;
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(std::max(1, int(caption * 0.7 * pxPerMm)));
    p.setFont(font);
    for (int k = 0; k < per; ++k) {
      // Sheets count from 0: with 6 cells a sheet, sheet 2 starts at picture 12. The last sheet
      // may end before its cells are full.
      const int index = sheet * per + k;
      if (index >= ImageEnMView1->ImageCount()) break;
      TIEBitmap b;
      TImageEnIO io(&b);
      // A file that cannot be read leaves its cell empty; the pictures after it keep their places.
      if (!io.LoadFromFile(ImageEnMView1->ImageFileName(index))) continue;
      if (Higher(b)) b = IERotate(b, 90, true, TRGB{255, 255, 255});
      const QRectF cell = ThumbnailCell(page, g, cols, rows, Abstand_AdvSpinEdit->value(), k);
      const QRectF pic = px(ThumbnailPicture(QSizeF(b.Width(), b.Height()), cell, caption));
      const int style = VorschauStyle_AdvComboBox->ItemIndex();
      // Drawn before the picture, which covers all but the 1.5 mm standing out to the right and
      // below.
      if (style == 1) p.fillRect(pic.translated(1.5 * pxPerMm, 1.5 * pxPerMm), QColor(0, 0, 0, 90));  // soft shadow
      p.drawImage(pic, b.ToQImage());
      if (style == 2) {
        // The frame is 0.5 mm wide but at least one pixel, so it does not vanish in a small
        // preview.
        p.setPen(QPen(Colour(FrameColor_AdvOfficeColorSelector->SelectedColor()), std::max(1.0, 0.5 * pxPerMm)));
        p.drawRect(pic);
      }
      if (captions) {
        p.setPen(Qt::black);
        const QRectF c = px(QRectF(cell.left(), cell.bottom() - caption, cell.width(), caption));
        p.drawText(c, Qt::AlignCenter, QFileInfo(ImageEnMView1->ImageFileName(index)).fileName());
      }
    }
    return;
  }
  // Computed again for each page drawn, on a copy; the thumbnails above are drawn without it.
  const TIEBitmap picture = gammaCopy(ImageEnView2->LayerList()[0].Bitmap());
  if (picture.IsEmpty()) return;
  const QSizeF size(picture.Width(), picture.Height());
  // Only the poster uses the tile number; the other modes place the whole picture on one page.
  const QRectF at = m == smPoster ? PosterTile(size, page, g, PageWide_AdvSpinEdit->Value(), PageHeight_AdvSpinEdit->Value(), tile)
                                  : PlacePicture(m, size, page, g, Position_AdvComboBox->ItemIndex(), specified());
  // A poster tile shows only what lies on its page's printable area.
  if (m == smPoster)
    p.setClipRect(px(QRectF(g.left, g.top, page.width() - g.left - g.right, page.height() - g.top - g.bottom)));
  p.drawImage(px(at), picture.ToQImage());
  // The same painter goes on to the next page of the job, so the clip must not stay behind.
  p.setClipping(false);
}

void TPosterPrint_Form::PrintPreview() {
  // Before the printer has been measured the sheet has no size, and the scale below would divide
  // by zero.
  if (width() < 100 || height() < 100 || Metrics.sheetWmm <= 0) return;
  const int m = PrintSize_AdvComboBox->ItemIndex();
  // The sheet at the view's size.
  const double s = std::min((imageenview1->width() - 4) / Metrics.sheetWmm, (imageenview1->height() - 4) / Metrics.sheetHmm);
  // The sheet is fitted with 4 pixels to spare: 297 x 210 mm in a view of 598 x 424 gives min(594
  // / 297, 420 / 210) = 2, an image of 594 x 420. A view under 4 pixels would make the scale
  // negative, so 1 is used.
  const double scale = s > 0 ? s : 1;
  QImage sheet(std::max(1, int(Metrics.sheetWmm * scale)), std::max(1, int(Metrics.sheetHmm * scale)), QImage::Format_RGB32);
  sheet.fill(Qt::white);
  QPainter p(&sheet);
  // The field counts sheets from 1, drawPage counts tiles from 0.
  drawPage(p, scale, QPointF(0, 0), Blatt_AdvSpinEdit->Value() - 1, ThumbPage, false);
  p.end();
  if (m == smThumbnails) {
    const int cols = PageWide_AdvSpinEdit->Value(), rows = PageHeight_AdvSpinEdit->Value();
    const double sp = Abstand_AdvSpinEdit->value();
    // The printable size less the gaps, shared among the cells: 277 mm with 3 columns and a gap of
    // 5 mm gives (277 - 10) / 3 = 89.0 mm.
    Vorschaubreite_Label->SetCaption(QStringLiteral("Vorschaugröße: %1 x %2mm")
                                         .arg(QString::number((PrinterValues.prtWmm - sp * (cols - 1)) / cols, 'f', 1),
                                              QString::number((PrinterValues.prtHmm - sp * (rows - 1)) / rows, 'f', 1)));
  }
  imageenview1->LayerList().Reset(TIEBitmap::FromQImage(sheet));
  imageenview1->Update();
}

void TPosterPrint_Form::PrintClick() {
  // Reset before the test for a printer, so that 0 afterwards means that no job was begun.
  JobsPrinted = 0;
  if (!Printer()) return;
  const int m = PrintSize_AdvComboBox->ItemIndex();
  const int res = Printer()->resolution();
  const double pxPerMm = res / 25.4;
  // The corner of the printable area in millimetres, taken off by drawPage because the printer's
  // painter starts counting there.
  const QPointF origin(PrinterValues.offsetXpx * 25.4 / res, PrinterValues.offsetYpx * 25.4 / res);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // One begin and end of the painter make one print job, so the title has to be set before begin.
  // A job whose painter cannot start is not counted; one that breaks off at a later page is.
  auto job = [&](const QString& title, const std::function<bool(QPainter&)>& pages) {
    Printer()->setDocName(title);
    QPainter p;
    if (!p.begin(Printer())) return false;
    const bool ok = pages(p);
    p.end();
    ++JobsPrinted;
    return ok;
  };
  QString failed;
  if (m == smThumbnails) {
    const int per = PageWide_AdvSpinEdit->Value() * PageHeight_AdvSpinEdit->Value();
    // Rounded up: 13 pictures at 6 a sheet give (13 + 5) / 6 = 3 sheets.
    const int sheets = (ImageEnMView1->ImageCount() + per - 1) / std::max(1, per);
    job(QStringLiteral("MV_PrintVorschau"), [&](QPainter& p) {
      for (int s = 0; s < sheets; ++s) {
        // begin already opens the first page, so a new one is asked for only from the second on;
        // otherwise the job would start with an empty sheet.
        if (s > 0 && !Printer()->newPage()) return false;
        drawPage(p, pxPerMm, origin, 0, s, true);
      }
      return true;
    });
  } else {
    const int tiles = m == smPoster ? PageWide_AdvSpinEdit->Value() * PageHeight_AdvSpinEdit->Value() : 1;
    auto printPicture = [&](const QString& title) {
      // Each copy is a job of its own with all its tiles: 2 copies of a 3 x 2 poster make 2 jobs
      // of 6 pages. The thumbnail branch does not use the number of copies.
      for (int c = 0; c < PrintCount_AdvSpinEdit->Value(); ++c)
        job(title, [&](QPainter& p) {
          for (int t = 0; t < tiles; ++t) {
            if (t > 0 && !Printer()->newPage()) return false;
            drawPage(p, pxPerMm, origin, t, 0, true);
          }
          return true;
        });
    };
    if (PrintAll_AdvOfficeCheckBox->isEnabled() && PrintAll_AdvOfficeCheckBox->Checked()) {
      for (int i = 0; i < ImageEnMView1->ImageCount(); ++i) {
        TIEBitmap b;
        TImageEnIO io(&b);
        // The first file that cannot be read ends the run; jobs already sent stay printed. The
        // message waits until the cursor is restored below.
        if (!io.LoadFromFile(ImageEnMView1->ImageFileName(i))) {
          failed = QFileInfo(ImageEnMView1->ImageFileName(i)).fileName() + QStringLiteral(": ") + io.LastError();
          break;
        }
        ImageEnMView1->SetSelectedImage(i);
        // drawPage takes its picture from ImageEnView2, so each one has to be placed there before
        // its jobs are made.
        setPicture(b);
        printPicture(QStringLiteral("MV_PrintAll"));
      }
    } else {
      printPicture(QStringLiteral("MV_PosterPrint"));
    }
  }
  QApplication::restoreOverrideCursor();
  if (!failed.isEmpty()) vcl::MessageDlg(failed, vcl::TMsgDlgType::mtError, vcl::mbOK);
}

// ---- showing and closing ----------------------------------------------------------------------

void TPosterPrint_Form::FormActivate() {
  RW_Ini(true);
  ImageEnMView1->Clear();
  CurImg = 0;
  const QStringList pictures = PosterFromBrowser && BrowserSelection ? BrowserSelection() : QStringList();
  for (const QString& f : pictures) {
    // The strip entry carries the file name; stepping, thumbnails and printing load the picture
    // again through it.
    const int i = ImageEnMView1->AppendImage();
    ImageEnMView1->SetImageFileName(i, f);
  }
  if (!pictures.isEmpty()) {
    TIEBitmap b;
    TImageEnIO io(&b);
    if (io.LoadFromFile(pictures.first())) setPicture(b);
  } else if (!ImageEnView2->LayerList()[0].Bitmap().IsEmpty()) {
    // A picture put into ImageEnView2 before the showing passes through setPicture as well, to get
    // the 24-bit format, the turn and its aspect.
    setPicture(ImageEnView2->LayerList()[0].Bitmap());
  }
  // Thumbnails cannot be the mode to fall back to, or a refused choice would return to itself.
  LastSize = PrintSize_AdvComboBox->ItemIndex() == smThumbnails ? smFit : PrintSize_AdvComboBox->ItemIndex();
  // The settings may bring back the thumbnail mode although no pictures came from the browser.
  // SizeModeChanged then shows its message and goes back to the mode set above.
  if (PrintSize_AdvComboBox->ItemIndex() == smThumbnails && !PosterFromBrowser) SizeModeChanged();
  // Sets the page orientation, measures, fills the fields and draws, and so needs the strip and
  // the picture in place first.
  OrientationChanged();
  if (ImageEnMView1->ImageCount() > 0) ImageEnMView1->SetSelectedImage(0);
}

void TPosterPrint_Form::FormClosing() {
  // Lets go of the picture and keeps the next showing from taking an old one for its own.
  ImageEnView2->LayerList().Reset(TIEBitmap());
  PosterFromBrowser = false;
}
