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
#include <QPrinterInfo>
#include <QVBoxLayout>
#include <algorithm>

#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/TImageEnView.h"
#include "platform/Paths.h"
#include "vcl/DockLayout.h"
#include "vcl/IniFiles.h"
#include "vcl/Numbers.h"

TPrint_form* Print_form = nullptr;

namespace printwin {

namespace {
TPrinterFactory& Factory() {
  static TPrinterFactory f;
  return f;
}
}  // namespace

void SetPrinterFactory(TPrinterFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<QPrinter> MakePrinter() {
  if (Factory()) return Factory()();
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return nullptr;
  return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

TSheetGeometry SheetGeometry(double sheetWidthMM, double sheetHeightMM, QSize panel, int panelLeft) {
  TSheetGeometry g;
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
  g.scaleX = double(w / sheetWidthMM);
  g.scaleY = double(h / sheetHeightMM);
  // The sheet times its scale is w and h again; a hair keeps 380 from truncating to 379.
  g.width = int(vcl::Trunc(sheetWidthMM * (long double)g.scaleX + 1e-6L));
  g.height = int(vcl::Trunc(sheetHeightMM * (long double)g.scaleY + 1e-6L));
  return g;
}

QStringList PhotoSizeCaptions() {
  return {"7x10",    "Zweckform  9x13", "9x13",      "4 x max",         "10x15",    "14x18",
          "2 x max", "Variabel",        "Übersicht", "Übersicht klein", "Pass Foto"};
}

int PhotoSizeButton(int index) {
  // PhotoSizeIndex 0..6 are the first seven buttons; 8 and 10 the overview, 9 the passport photos.
  if (index >= 0 && index <= 6) return index;
  if (index == 8 || index == 10) return 8;
  if (index == 9) return 10;
  return -1;
}

}  // namespace printwin

namespace {

vcl::TAdvGlowButton* Button(QWidget* p, const char* name, const char* caption, int tag = 0) {
  auto* b = vcl::Named(new vcl::TAdvGlowButton(p, QString::fromUtf8(caption)), name);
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

TPrint_form::TPrint_form(QWidget* parent) : TDialogForm(parent, QStringLiteral("Print_form"), QStringLiteral("Print")) {
  setWindowTitle(QStringLiteral("Druck Vorschau"));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  HelpTopic = QStringLiteral("drucken.htm");
  CancelResult = vcl::mrOk;  // closing the window is its normal end
  buildControls();
  buildSettings();
  Init();
  printer_ = printwin::MakePrinter();
  GetPrinterParam();
  setFixedSize(sizeHint().expandedTo(QSize(760, 560)));
}

TPrint_form::~TPrint_form() {
  if (Print_form == this) Print_form = nullptr;
}

void TPrint_form::buildControls() {
  // ---- the tool bar ----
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

  // ---- the tabs ----
  AdvPageControl = vcl::Named(new vcl::TPageControl(this), "AdvPageControl");
  QWidget* normal = AdvPageControl->AddPage(QStringLiteral("Normal Print"));
  normal->setObjectName(QStringLiteral("AdvTabSheet1"));
  QWidget* photo = AdvPageControl->AddPage(QStringLiteral("Photo Print"));
  photo->setObjectName(QStringLiteral("AdvTabSheet2"));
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

  Fit_AdvOfficeCheckBox = Check(normal, "Fit_AdvOfficeCheckBox", "einpassen", true);
  CenterTop_AdvOfficeCheckBox = Check(normal, "CenterTop_AdvOfficeCheckBox", "zentriert oben", true);
  Center_AdvOfficeCheckBox = Check(normal, "Center_AdvOfficeCheckBox", "zentriert mitte", false);
  LRand_AdvSpinEdit = Margin(normal, "LRand_AdvSpinEdit", "Rand links (mm)");
  ORand_AdvSpinEdit = Margin(normal, "ORand_AdvSpinEdit", "Rand oben (mm)");
  RRand_AdvSpinEdit = Margin(normal, "RRand_AdvSpinEdit", "Rand rechts (mm)");
  SoftColor_AdvColorSelector = vcl::Named(new vcl::TColorSelector(normal, vcl::clWhite), "SoftColor_AdvColorSelector");
  SoftSize1_AdvSpinEdit = vcl::Named(new vcl::TAdvSpinEdit(normal, 0, 500, 0), "SoftSize1_AdvSpinEdit");
  SoftSize1_AdvSpinEdit->SetCaption(QStringLiteral("weicher Rand"));
  auto* n = new QVBoxLayout(normal);
  for (QWidget* w : std::initializer_list<QWidget*>{Druckername, Fit_AdvOfficeCheckBox, CenterTop_AdvOfficeCheckBox,
                                                    Center_AdvOfficeCheckBox, LRand_AdvSpinEdit, ORand_AdvSpinEdit,
                                                    RRand_AdvSpinEdit, SoftColor_AdvColorSelector, SoftSize1_AdvSpinEdit})
    n->addWidget(w);
  n->addStretch(1);

  FotoSoftColor_AdvColorSelector =
      vcl::Named(new vcl::TColorSelector(photo, vcl::clWhite), "FotoSoftColor_AdvColorSelector");
  SoftSize_AdvSpinEdit = vcl::Named(new vcl::TAdvSpinEdit(photo, 0, 500, 0), "SoftSize_AdvSpinEdit");
  auto* ph = new QVBoxLayout(photo);
  ph->addWidget(FotoDruckername);
  for (const QString& caption : printwin::PhotoSizeCaptions()) {
    auto* b = new vcl::TRadioButton(photo, caption);
    b->setObjectName(QStringLiteral("Size_") + QString::number(Size_Buttons.size()));
    b->setAutoExclusive(false);  // a stored index may leave every size unchecked
    Size_Buttons.push_back(b);
    ph->addWidget(b);
  }
  ph->addWidget(FotoSoftColor_AdvColorSelector);
  ph->addWidget(SoftSize_AdvSpinEdit);
  ph->addStretch(1);
  // The photo sheets are drawn by the photo print, which comes with its own part.
  AdvPageControl->setTabEnabled(1, false);

  // ---- the preview sheet ----
  Panel2 = new QWidget(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setFixedSize(400, 400);
  ImageEnView1 = vcl::Named(new TImageEnView(Panel2), "ImageEnView1");
  ImageEnView1->SetZoomFilter(rfLanczos3);
  ImageEnView1->SetAutoFit(true);
  ImageEnView3 = vcl::Named(new TImageEnView(this), "ImageEnView3");
  ImageEnView3->hide();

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

  // ---- what the controls do ----
  connect(Print_AdvGlowButton, &QToolButton::clicked, this, [this] { PrintButtonClick(); });
  connect(Printersetup_AdvGlowButton, &QToolButton::clicked, this, [this] { PrintersetupButtonClick(); });
  connect(Stop_AdvGlowButton, &QToolButton::clicked, this, [this] { Stop_AdvGlowButtonClick(); });
  connect(Next_AdvGlowButton, &QToolButton::clicked, this, [this] { NextClick(); });
  connect(Back_AdvGlowButton, &QToolButton::clicked, this, [this] { BackClick(); });
  connect(Blatt_nr, &QLineEdit::editingFinished, this, [this] { Blatt_nrChange(); });
  connect(PortraitButton_AdvOfficeRadioButton, &QRadioButton::clicked, this, [this] { OrientationClick(false); });
  connect(LandscapeButton_AdvOfficeRadioButton, &QRadioButton::clicked, this, [this] { OrientationClick(true); });
  connect(AdvPageControl, &QTabWidget::currentChanged, this, [this](int page) {
    Foto_AdvOfficeCheckBox->SetChecked(page == 1);
    PicsPerSheet = 4;
    Foto_AdvOfficeCheckBoxClick();
  });
  // The two soft-border colours are one.
  connect(SoftColor_AdvColorSelector, &vcl::TColorSelector::ColorSelected, this, [this](vcl::TColor c) {
    FotoSoftColor_AdvColorSelector->SetSelectedColor(c);
    Foto_AdvOfficeCheckBoxClick();
  });
  connect(FotoSoftColor_AdvColorSelector, &vcl::TColorSelector::ColorSelected, this, [this](vcl::TColor c) {
    SoftColor_AdvColorSelector->SetSelectedColor(c);
    Foto_AdvOfficeCheckBoxClick();
  });
  for (vcl::TCheckBox* c : {Fit_AdvOfficeCheckBox, CenterTop_AdvOfficeCheckBox, Center_AdvOfficeCheckBox})
    connect(c, &QCheckBox::toggled, this, [this] { drawPreview(); });
  for (vcl::TAdvFloatSpinEdit* e : {LRand_AdvSpinEdit, ORand_AdvSpinEdit, RRand_AdvSpinEdit})
    connect(e, &QDoubleSpinBox::valueChanged, this, [this] { drawPreview(); });
  connect(anz_bilder, &QSpinBox::valueChanged, this, [this](int v) {
    if (v < 1) anz_bilder->SetValue(1);
  });
}

void TPrint_form::buildSettings() {
  using forms::TKeyType;
  Settings().Add({
      {"Form_Top", TKeyType::Int, 100, {}, forms::FormTop(this)},
      {"Form_Left", TKeyType::Int, 400, {}, forms::FormLeft(this)},
      {"Fit", TKeyType::Bool, true, {}, forms::Bind(Fit_AdvOfficeCheckBox)},
      {"CenterTop", TKeyType::Bool, true, {}, forms::Bind(CenterTop_AdvOfficeCheckBox)},
      {"Center", TKeyType::Bool, false, {}, forms::Bind(Center_AdvOfficeCheckBox)},
      {"hoch_Print", TKeyType::Bool, true, {}, forms::Bind(PortraitButton_AdvOfficeRadioButton)},
      {"quer_Print", TKeyType::Bool, false, {}, forms::Bind(LandscapeButton_AdvOfficeRadioButton)},
      {"LRand", TKeyType::Float, 0.0, {}, forms::Bind(LRand_AdvSpinEdit)},
      {"ORand", TKeyType::Float, 0.0, {}, forms::Bind(ORand_AdvSpinEdit)},
      {"SoftColor", TKeyType::Color, int(vcl::clWhite), {},
       {[this] { return QVariant(int(SoftColor_AdvColorSelector->SelectedColor())); },
        [this](const QVariant& v) {
          SoftColor_AdvColorSelector->SetSelectedColor(vcl::TColor(v.toLongLong()));
          FotoSoftColor_AdvColorSelector->SetSelectedColor(vcl::TColor(v.toLongLong()));
        }}},
      {"SoftSize1", TKeyType::Int, 0, forms::Clamped(0, 500), forms::Bind(SoftSize1_AdvSpinEdit)},
      {"SoftSize", TKeyType::Int, 0, forms::Clamped(0, 500), forms::Bind(SoftSize_AdvSpinEdit)},
      {"RB_Cecked", TKeyType::Int, 1, {},
       {[this] { return QVariant(PhotoSizeIndex); },
        [this](const QVariant& v) {
          PhotoSizeIndex = v.toInt();
          const int on = printwin::PhotoSizeButton(PhotoSizeIndex);
          for (int i = 0; i < int(Size_Buttons.size()); ++i) Size_Buttons[size_t(i)]->SetChecked(i == on);
        }}},
  });
}

// ---- the metrics --------------------------------------------------------------------------

void TPrint_form::ResetPrinter() {
  printer_ = printwin::MakePrinter();
  GetPrinterParam();
}

void TPrint_form::GetPrinterParam() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (!printer_) {
    DPI = DPIy = 0;
    PpMMx = PpMMy = MMproPixelX = MMproPixelY = 0;
    blattbreite = blatthoehe = druckbreite = druckhoehe = minLRand = minORand = 0;
    PhysicalSize = QSize();
    Druckername->SetCaption(QStringLiteral("kein Drucker"));
    FotoDruckername->SetCaption(QStringLiteral("kein Drucker"));
    updatePrintButton();
    QApplication::restoreOverrideCursor();
    return;
  }
  const QPageLayout layout = printer_->pageLayout();
  {
    const QSignalBlocker quiet(PortraitButton_AdvOfficeRadioButton);
    const QSignalBlocker quiet2(LandscapeButton_AdvOfficeRadioButton);
    (layout.orientation() == QPageLayout::Portrait ? PortraitButton_AdvOfficeRadioButton
                                                   : LandscapeButton_AdvOfficeRadioButton)
        ->SetChecked(true);
  }
  QString name = printer_->printerName();
  if (name.isEmpty() && printer_->outputFormat() == QPrinter::PdfFormat)
    name = QStringLiteral("PDF: ") + QFileInfo(printer_->outputFileName()).fileName();
  Druckername->SetCaption(name.left(32));
  FotoDruckername->SetCaption(name.left(32));
  const int res = printer_->resolution();
  DPI = DPIy = res;
  MMproPixelX = MMproPixelY = float(25.4L / res);
  PpMMx = PpMMy = float(res / 25.4L);
  // The offsets of this very page: read after its orientation is applied.
  const QRect full = layout.fullRectPixels(res), paint = layout.paintRectPixels(res);
  PhysicalSize = full.size();
  minLRand = float(paint.left() * (long double)MMproPixelX);
  minORand = float(paint.top() * (long double)MMproPixelY);
  LRand_AdvSpinEdit->setMinimum(minLRand);
  ORand_AdvSpinEdit->setMinimum(minORand);
  RRand_AdvSpinEdit->setMinimum(minORand);
  blattbreite = float(full.width() * (long double)MMproPixelX);
  blatthoehe = float(full.height() * (long double)MMproPixelY);
  const QRectF mm = layout.paintRect(QPageLayout::Millimeter);
  druckbreite = float(mm.width());
  druckhoehe = float(mm.height());
  updatePrintButton();
  QApplication::restoreOverrideCursor();
}

void TPrint_form::updatePrintButton() {
  Print_AdvGlowButton->setEnabled(printer_ != nullptr && !printing_ && !Foto_AdvOfficeCheckBox->Checked());
  Printersetup_AdvGlowButton->setEnabled(printer_ != nullptr && !printing_);
  if (!printer_) setStatus(QStringLiteral("Kein Drucker eingerichtet: Drucken ist nicht möglich"));
}

void TPrint_form::setStatus(const QString& text) { Status_Label->SetCaption(text); }

void TPrint_form::blattanpassen() {
  Label10->SetCaption(QStringLiteral("DPI : %1 x %2").arg(DPI).arg(DPIy));
  if (Target.SheetPixels && !PhysicalSize.isEmpty()) Target.SheetPixels(PhysicalSize.width(), PhysicalSize.height());
  if (druckhoehe > 10) ORand_AdvSpinEdit->setMaximum(std::max<double>(ORand_AdvSpinEdit->minimum(), druckhoehe - 10));
  if (druckbreite > 10) LRand_AdvSpinEdit->setMaximum(std::max<double>(LRand_AdvSpinEdit->minimum(), druckbreite - 10));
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
  top.bars.append({AdvToolBar1->objectName(), !AdvToolBar1->isHidden()});
  QString error;
  if (!vcl::SaveDockSections(DockLayoutFile(), {{QStringLiteral("Pr_Top"), top}}, &error))
    qWarning("writing the print window's tool-bar layout failed: %s", qPrintable(error));
}

void TPrint_form::LoadDockLayout() {
  const vcl::TIniFile ini(DockLayoutFile());
  for (const auto& [name, shown] : vcl::ReadDockSection(ini, QStringLiteral("Pr_Top")).bars)
    if (name == AdvToolBar1->objectName()) AdvToolBar1->setVisible(shown);
}

void TPrint_form::set_AnzeigeStart() {
  const int chosen = printwin::PhotoSizeButton(PhotoSizeIndex);
  PicsPerSheet = chosen == 0 ? 8 : (chosen >= 1 && chosen <= 3) ? 4 : 2;
  PicIndex = std::max(0, (Blatt_nr->text().toInt() - 1) * PicsPerSheet);
}

// ---- orientation and the printer set-up ---------------------------------------------------

void TPrint_form::applyOrientation() {
  const bool landscape = LandscapeButton_AdvOfficeRadioButton->Checked();
  if (printer_)
    printer_->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  if (Target.Orientation) Target.Orientation(!landscape, landscape);
  if (landscape) Foto_AdvOfficeCheckBox->SetChecked(false);
  else Foto_AdvOfficeCheckBox->setEnabled(PageList().size() > 1);
}

void TPrint_form::OrientationClick(bool landscape) {
  (landscape ? LandscapeButton_AdvOfficeRadioButton : PortraitButton_AdvOfficeRadioButton)->SetChecked(true);
  applyOrientation();
  GetPrinterParam();
  blattanpassen();
  drawPreview();
}

void TPrint_form::PrintersetupButtonClick() {
  if (!printer_) return;
  setWindowFlag(Qt::WindowStaysOnTopHint, false);
  QPrintDialog dialog(printer_.get(), this);
  const bool ok = vcl::ShowModal(&dialog) == vcl::mrOk;
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  if (ok) OrientationClick(printer_->pageLayout().orientation() == QPageLayout::Landscape);
  show();
}

// ---- the pages ------------------------------------------------------------------------------

QStringList TPrint_form::PageList() const {
  if (!Target.BrowserVisible || !Target.BrowserVisible() || !Target.Selection) return {};
  return Target.Selection();
}

bool TPrint_form::loadPageNormal() {
  const QStringList pages = PageList();
  if (!pages.isEmpty()) {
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

namespace {
// The picture's place inside a box, fitted with its aspect ratio.
QRectF FitInto(QSizeF picture, QRectF box) {
  if (picture.isEmpty() || box.isEmpty()) return {};
  const double s = std::min(box.width() / picture.width(), box.height() / picture.height());
  return QRectF(box.left(), box.top(), picture.width() * s, picture.height() * s);
}
}  // namespace

void TPrint_form::drawPreview() {
  if (PreviewScaleX <= 0 || PreviewScaleY <= 0) return;
  const int w = ImageEnView1->width(), h = ImageEnView1->height();
  QImage sheet(std::max(1, w), std::max(1, h), QImage::Format_RGB32);
  sheet.fill(Qt::white);
  QPainter p(&sheet);
  // The printable area, and the picture below the margins.
  p.setPen(QPen(Qt::gray, 1, Qt::DotLine));
  p.drawRect(QRectF(minLRand * PreviewScaleX, minORand * PreviewScaleY, druckbreite * PreviewScaleX,
                    druckhoehe * PreviewScaleY));
  const TIEBitmap& picture = ImageEnView3->LayerList()[0].Bitmap();
  if (!picture.IsEmpty()) {
    const QRectF box(LRand_AdvSpinEdit->value() * PreviewScaleX, ORand_AdvSpinEdit->value() * PreviewScaleY,
                     (blattbreite - LRand_AdvSpinEdit->value() - RRand_AdvSpinEdit->value()) * PreviewScaleX,
                     (blatthoehe - ORand_AdvSpinEdit->value() - minORand) * PreviewScaleY);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(FitInto(QSizeF(picture.Width(), picture.Height()), box), picture.ToQImage());
  }
  p.end();
  ImageEnView1->LayerList().Reset(TIEBitmap::FromQImage(sheet));
  ImageEnView1->Update();
}

void TPrint_form::Foto_AdvOfficeCheckBoxClick() {
  StopRequest = false;
  if (Foto_AdvOfficeCheckBox->Checked()) {
    updatePrintButton();
    return;  // the photo sheets come with the photo print
  }
  loadPageNormal();
  drawPreview();
  updatePrintButton();
}

void TPrint_form::printnow(QPainter& painter) {
  const TIEBitmap& picture = ImageEnView3->LayerList()[0].Bitmap();
  if (picture.IsEmpty() || !printer_) return;
  // Printer coordinates start at the printable origin, minLRand and minORand from the edges.
  const QRectF box((LRand_AdvSpinEdit->value() - minLRand) * PpMMx, (ORand_AdvSpinEdit->value() - minORand) * PpMMy,
                   (blattbreite - LRand_AdvSpinEdit->value() - RRand_AdvSpinEdit->value()) * PpMMx,
                   (blatthoehe - ORand_AdvSpinEdit->value() - minORand) * PpMMy);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(FitInto(QSizeF(picture.Width(), picture.Height()), box), picture.ToQImage());
}

void TPrint_form::NextClick() {
  const QStringList pages = PageList();
  Blatt_nr->setText(QString::number(Blatt_nr->text().toInt() + 1));
  Back_AdvGlowButton->setEnabled(true);
  if (NormalIndex < int(pages.size()) - 1) ++NormalIndex;
  Foto_AdvOfficeCheckBoxClick();
  Next_AdvGlowButton->setEnabled(NormalIndex < int(pages.size()) - 1 && PicIndex <= int(pages.size()) - 1);
  allPages_AdvToolBarButton->setEnabled(Next_AdvGlowButton->isEnabled());
  ZoomPos = 1001;
}

void TPrint_form::BackClick() {
  const QStringList pages = PageList();
  Blatt_nr->setText(QString::number(std::max(1, Blatt_nr->text().toInt() - 1)));
  if (NormalIndex > 0 || PicIndex > 0) {
    if (NormalIndex > 0) --NormalIndex;
    Foto_AdvOfficeCheckBoxClick();
  }
  Next_AdvGlowButton->setEnabled(NormalIndex < int(pages.size()) - 1);
  allPages_AdvToolBarButton->setEnabled(Next_AdvGlowButton->isEnabled());
  Back_AdvGlowButton->setEnabled(NormalIndex >= 1);
  ZoomPos = 1001;
}

void TPrint_form::Blatt_nrChange() {
  const int count = int(PageList().size());
  int n = Blatt_nr->text().toInt();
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
  aborted_ = true;
  if (printer_) printer_->abort();
  return true;
}

void TPrint_form::Stop_AdvGlowButtonClick() {
  StopRequest = true;
  raise();
  if (printing_) askAbort();
}

void TPrint_form::PrintButtonClick() {
  if (!printer_ || printing_ || Foto_AdvOfficeCheckBox->Checked()) return;
  StopRequest = false;
  aborted_ = false;
  raise();
  blattanpassen();
  printer_->setCopyCount(std::max(1, anz_bilder->Value()));
  const QStringList pages = PageList();
  const bool all = allPages_AdvToolBarButton->isEnabled() && allPages_AdvToolBarButton->Checked() && !pages.isEmpty();
  printing_ = true;
  updatePrintButton();
  setStatus(QStringLiteral("Drucke ..."));
  QPainter painter;
  if (!painter.begin(printer_.get())) {
    printing_ = false;
    updatePrintButton();
    setStatus(QStringLiteral("Der Drucker \"%1\" nimmt keinen Auftrag an").arg(Druckername->Caption()));
    return;
  }
  int printed = 0;
  QString failed;
  for (int i = NormalIndex;; ++i) {
    if (all) {
      NormalIndex = i;
      if (!loadPageNormal()) {
        failed = Status_Label->Caption();
        break;
      }
      drawPreview();
    }
    if (printed > 0 && !printer_->newPage()) break;
    printnow(painter);
    ++printed;
    QCoreApplication::processEvents();  // Stop and Esc are seen between pages
    if (aborted_ || !all || i + 1 >= int(pages.size())) break;
  }
  painter.end();
  printing_ = false;
  // A PDF file cannot be called back like a printer's queue: it is removed.
  const bool discarded = aborted_ && (printer_->printerState() == QPrinter::Aborted ||
                                      (printer_->outputFormat() == QPrinter::PdfFormat &&
                                       (!QFile::exists(printer_->outputFileName()) || QFile::remove(printer_->outputFileName()))));
  updatePrintButton();
  if (aborted_)
    setStatus(discarded ? QStringLiteral("Druckauftrag abgebrochen, nichts gedruckt")
                        : QStringLiteral("Der Druckauftrag ließ sich nicht mehr abbrechen"));
  else if (!failed.isEmpty())
    setStatus(failed + QStringLiteral(" - Druck nach %1 Seite(n) beendet").arg(printed));
  else
    setStatus(QStringLiteral("%1 Seite(n) an \"%2\" gegeben").arg(printed).arg(Druckername->Caption()));
  if (!aborted_ && failed.isEmpty() && !all && Next_AdvGlowButton->isEnabled()) NextClick();
}

// ---- showing and closing ----------------------------------------------------------------------

void TPrint_form::FormActivate() {
  if (activated_) return;
  activated_ = true;
  RW_Ini(true);
  LoadDockLayout();
  applyOrientation();
  GetPrinterParam();
  Blatt_nr->setText(QStringLiteral("1"));
  blattanpassen();
  set_AnzeigeStart();
  PicIndex = NormalIndex = SheetStart = 0;
  Back_AdvGlowButton->setEnabled(false);
  Foto_AdvOfficeCheckBox->setEnabled(true);
  Foto_AdvOfficeCheckBoxClick();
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
  ImageEnView1->LayerList().Reset(TIEBitmap());
  ImageEnView3->LayerList().Reset(TIEBitmap());
}

void TPrint_form::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    if (printing_) {
      askAbort();
      return;
    }
    const bool close = StopRequest;
    StopRequest = true;
    if (close) done(vcl::mrCancel);
    return;
  }
  TDialogForm::keyPressEvent(e);
}
