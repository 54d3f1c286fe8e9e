// The resize and canvas-size dialog with its crop-to-format group.
#include "layers/Size_Unit.h"

#include <QApplication>
#include <QBuffer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QVBoxLayout>

#include "imagepack/IEResample.h"
#include "imagepack/io/TImageEnIO.h"
#include "vcl/Numbers.h"

// The destructor sets this back to null if it still points at the form being destroyed.
TResize_Form* Resize_Form = nullptr;
// While true, sizes are taken from batchPicture_ once it is loaded, and FormActivate disables the
// crop group, which sends Selektion down its batch branch.
bool resize_batch = false;

namespace resize {

// Cuts the fraction off, so 800 at 1 / 1.5 gives 533. The product is formed in long double: where
// that is wider than double, 600 at 1 / 1.5 gives 399, because the stored factor lies just below
// two thirds. A tiny side can come out as 0, which setFields raises to 1.
int ScaledSide(int side, double factor) { return int(vcl::Trunc((long double)side * (long double)factor)); }

// Works out the crop rectangle from plain numbers, without touching the form. The selection stays
// empty for an empty picture, a missing printer page, cfNone or no choice at all (-1). The
// absolute sides are copied first, so the caller can write them back whichever way the function
// ends.
TCropResult CropSelection(const TCropInput& in) {
  TCropResult r;
  r.wiAbs = in.wiAbs;
  r.hiAbs = in.hiAbs;
  if (in.W <= 0 || in.H <= 0) return r;
  // Width x height units of items 0 to 5, portrait.
  int wUnits = 0, hUnits = 0;
  // The page is brought to tenths and rounded, so 210 x 297 becomes 21 x 30 units. An unset page
  // of -1 x -1 rounds to 0 units and ends in the early return below.
  switch (in.item) {
    case cfPrinter:
      wUnits = int(vcl::Round((long double)in.printer.width() / 10));
      hUnits = int(vcl::Round((long double)in.printer.height() / 10));
      break;
    case cf18x13: wUnits = 13, hUnits = 18; break;
    case cf17x11: wUnits = 11, hUnits = 17; break;
    case cf15x10: wUnits = 10, hUnits = 15; break;
    case cf13x9: wUnits = 9, hUnits = 13; break;
    case cfFree: wUnits = in.wi, hUnits = in.hi; break;
    default: break;
  }
  if (in.item <= cfFree) {
    if (wUnits <= 0 || hUnits <= 0) return r;  // no printer: no page format
    if (in.landscape) std::swap(wUnits, hUnits);
    // The smaller of the two factors makes the format fit both ways, and 0.98 leaves a small
    // margin. For 15 x 10 landscape on 1600 x 1200, factorh is 120 and factorw 106.67, so the
    // selection is 1568 x 1045 at the top left corner.
    r.factorh = double(in.H) / hUnits;
    r.factorw = double(in.W) / wUnits;
    const long double f = r.factorh >= r.factorw ? r.factorw : r.factorh;
    const int selW = int(vcl::Round(wUnits * f * 0.98L)), selH = int(vcl::Round(hUnits * f * 0.98L));
    r.selection = QRect(0, 0, selW, selH);
  } else if (in.item == cfAbsolute) {
    // Lowered to the picture in the portrait sense, whatever the landscape flag.
    if (in.H < r.hiAbs) r.hiAbs = in.H;
    if (in.W < r.wiAbs) r.wiAbs = in.W;
    // Landscape swaps the sides only in the rectangle: 300 x 500 selects 500 wide and 300 high,
    // while wiAbs and hiAbs keep their places for the edit fields.
    r.selection = in.landscape ? QRect(0, 0, r.hiAbs, r.wiAbs) : QRect(0, 0, r.wiAbs, r.hiAbs);
  } else if (in.item == cfFraction) {
    // This format alone is centred: 0.5 of an 800 x 600 picture gives 400 x 300 at (200, 150).
    const int selW = int(vcl::Round((long double)in.fraction * in.W)), selH = int(vcl::Round((long double)in.fraction * in.H));
    r.selection = QRect((in.W - selW) / 2, (in.H - selH) / 2, selW, selH);
  }
  return r;
}

}  // namespace resize

namespace {

// Format_ComboBoxChange splits the texts of items 1 to 8 at " x " to get the size, so they must
// keep exactly that form. Items 0 and 9 are handled by their index.
const QStringList kPresets = {"div Faktor",   "320 x 240",   "640 x 480",   "800 x 600",   "1024 x 768",
                              "1280 x 960",   "1600 x 1200", "2048 x 1536", "2560 x 1600", "akt. Groesse"};
// The position in this list is cast straight to TResampleFilter, so the order must follow that
// enum. A change in length also touches the 0 to 17 range of the Quali setting.
const QStringList kFilters = {"None",     "Triangle",   "Hermite-Q", "Bell-Quality", "Spline-Q",  "Lanczos3-Q",
                              "Mitchell-Q", "Nearest-Q", "Linear",    "FastLinear",   "Bilinear-Q", "Bicubic-Q",
                              "ProjectBW", "ProjectWB", "WICNearest", "WICLinear",  "WICCubic",  "WICFant"};
// The group's item index goes into CropSelection as the format number, so the order must match the
// resize::cf constants.
const QStringList kCropItems = {"Druckerseite   -", "18x13", "17x11", "15x10", "13x9",
                                "BxH var.                        x                ",
                                "B x H    b                        h   ", "H u B         x   Faktor",
                                "kein festes Format"};

// "general" number format with digits significant digits, decimal comma as the dialog shows it.
QString general(double v, int digits) { return QString::number(v, 'g', digits).replace(QLatin1Char('.'), QLatin1Char(',')); }

// The integer division drops the rest before formatting: 2047 bytes show as 1.00, and the -1 of a
// failed encoding as 0.00.
QString kb(qint64 bytes) { return QString::number(double(bytes / 1024), 'f', 2); }

}  // namespace

// Creates the controls first, then connects them, then registers the settings, since both later
// steps need the finished controls. Values that depend on a picture are left to FormActivate.
TResize_Form::TResize_Form(QWidget* owner) : TDialogForm(owner, QStringLiteral("Resize_Form"), QStringLiteral("Resize")) {
  setWindowTitle(QStringLiteral("Größe ändern"));
  HelpTopic = QStringLiteral("grösse.htm");
  auto* outer = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  Faktor_RadioGroup = new vcl::TRadioGroup(this, QString());
  Faktor_RadioGroup->setObjectName(QStringLiteral("Faktor_RadioGroup"));
  Faktor_RadioGroup->SetItems({"verkleinern", "vergrößern", "Vorgabe"});
  Faktor_RadioGroup->SetItemIndex(0);
  top->addWidget(Faktor_RadioGroup);
  auto* fields = new QGridLayout;
  DivMulFak_AdvSpinEdit = new vcl::TAdvFloatSpinEdit(this, 0.01, 1000, 1, 2);
  DivMulFak_AdvSpinEdit->setObjectName(QStringLiteral("DivMulFak_AdvSpinEdit"));
  DivMulFak_AdvSpinEdit->setSingleStep(0.5);
  Format_AdvComboBox = new vcl::TComboBox(this);
  Format_AdvComboBox->setObjectName(QStringLiteral("Format_AdvComboBox"));
  Format_AdvComboBox->SetItems(kPresets);
  Width_AdvSpinEdit = new vcl::TAdvSpinEdit(this, 1, 999999, 800);
  Width_AdvSpinEdit->setObjectName(QStringLiteral("Width_AdvSpinEdit"));
  Height_AdvSpinEdit = new vcl::TAdvSpinEdit(this, 1, 999999, 600);
  Height_AdvSpinEdit->setObjectName(QStringLiteral("Height_AdvSpinEdit"));
  // With tracking on, valueChanged comes at each keystroke, so the other side can follow while the
  // user is still typing.
  for (auto* s : {Width_AdvSpinEdit, Height_AdvSpinEdit}) s->setKeyboardTracking(true);
  fields->addWidget(new vcl::TLabel(this, QStringLiteral("Faktor")), 0, 0);
  fields->addWidget(DivMulFak_AdvSpinEdit, 0, 1);
  fields->addWidget(new vcl::TLabel(this, QStringLiteral("neues Format oder   -->")), 1, 0);
  fields->addWidget(Format_AdvComboBox, 1, 1);
  fields->addWidget(new vcl::TLabel(this, QStringLiteral("Breite")), 2, 0);
  fields->addWidget(Width_AdvSpinEdit, 2, 1);
  fields->addWidget(new vcl::TLabel(this, QStringLiteral("Höhe")), 3, 0);
  fields->addWidget(Height_AdvSpinEdit, 3, 1);
  top->addLayout(fields);
  outer->addLayout(top);
  AspectRatioAdvOfficeCheckBox = new vcl::TAdvOfficeCheckBox(this, QStringLiteral("Seitenverhältnis = 1,0 beibehalten."));
  AspectRatioAdvOfficeCheckBox->setObjectName(QStringLiteral("AspectRatioAdvOfficeCheckBox"));
  AspectRatioAdvOfficeCheckBox->setToolTip(QStringLiteral("größe * faktor/size * factor"));
  AspectRatioAdvOfficeCheckBox->SetChecked(true);
  outer->addWidget(AspectRatioAdvOfficeCheckBox);
  Quali_AdvComboBox = new vcl::TComboBox(this);
  Quali_AdvComboBox->setObjectName(QStringLiteral("Quali_AdvComboBox"));
  Quali_AdvComboBox->SetItems(kFilters);
  Quali_AdvComboBox->setCurrentIndex(rfLanczos3);
  Quali_AdvComboBox->setToolTip(QStringLiteral("Qualität beim Größe ändern.\nLanczos3 = gut fürs verkleinern,\nBicubic fürs vergrößern. "));
  HiQuali_CheckBox = new vcl::TCheckBox(this, QStringLiteral("bessere  Qualität"));
  HiQuali_CheckBox->setObjectName(QStringLiteral("HiQuali_CheckBox"));
  HiQuali_CheckBox->setToolTip(QStringLiteral("bessere Qualität, bei verkleinern mit Lanczos3 und\nvergrößern mit Bicubic in meheren Schritten !"));
  auto* quali = new QHBoxLayout;
  quali->addWidget(new vcl::TLabel(this, QStringLiteral("Qualität ")));
  quali->addWidget(Quali_AdvComboBox, 1);
  quali->addWidget(HiQuali_CheckBox);
  outer->addLayout(quali);

  auto* canvas = new QGroupBox(QStringLiteral(" Zeichenfläche "), this);
  auto* cv = new QHBoxLayout(canvas);
  Canvas_AdvOfficeCheckBox = new vcl::TAdvOfficeCheckBox(canvas, QStringLiteral("nur Zeichenfläche vergrößern"));
  Canvas_AdvOfficeCheckBox->setObjectName(QStringLiteral("Canvas_AdvOfficeCheckBox"));
  BildPosition_RadioGroup = new vcl::TRadioGroup(canvas, QStringLiteral("Bildposition "));
  BildPosition_RadioGroup->setObjectName(QStringLiteral("BildPosition_RadioGroup"));
  // Nine items without text form a 3 x 3 grid of picture positions; index 4 is the centre.
  // CanvasClick enables the group.
  BildPosition_RadioGroup->SetItems(QStringList(9, QString()));
  BildPosition_RadioGroup->SetColumns(3);
  BildPosition_RadioGroup->SetItemIndex(4);
  BildPosition_RadioGroup->setEnabled(false);
  SizeBack_AdvColorSelector = new vcl::TColorSelector(canvas, 0xFFFFFF);
  SizeBack_AdvColorSelector->setObjectName(QStringLiteral("SizeBack_AdvColorSelector"));
  SizeBack_AdvColorSelector->setToolTip(QStringLiteral("Hintergrundfarbe ändern"));
  SizeBack_AdvColorSelector->setEnabled(false);
  SizeTransparent_AdvOfficeCheckBox = new vcl::TAdvOfficeCheckBox(canvas, QStringLiteral("Transparent"));
  SizeTransparent_AdvOfficeCheckBox->setObjectName(QStringLiteral("SizeTransparent_AdvOfficeCheckBox"));
  SizeTransparent_AdvOfficeCheckBox->setToolTip(QStringLiteral("erweiterte Zeichenfläche transparent, new canvas area transparent"));
  auto* cvl = new QVBoxLayout;
  cvl->addWidget(Canvas_AdvOfficeCheckBox);
  cvl->addWidget(new vcl::TLabel(canvas, QStringLiteral("Hintergrundfarbe:")));
  cvl->addWidget(SizeBack_AdvColorSelector);
  cvl->addWidget(SizeTransparent_AdvOfficeCheckBox);
  cv->addLayout(cvl);
  cv->addWidget(BildPosition_RadioGroup);
  outer->addWidget(canvas);
  // Stays hidden and carries the Bk_Style setting, whose range of 0 to 13 matches these fourteen
  // entries.
  Style_ComboBox = new vcl::TComboBox(this);
  Style_ComboBox->SetItems({"Solid", "Clear", "Horizontal", "Vertical", "FDiagonal", "BDiagonal", "Cross", "DiagCross",
                            "Gradient", "Texture", "Glass", "Metal", "Chrome", "PhotoLike"});
  Style_ComboBox->hide();

  // The crop-to-format group.
  Format = new vcl::TRadioGroup(this, QStringLiteral("Auf Formate B x H zuschneiden "));
  Format->setObjectName(QStringLiteral("Format"));
  Format->SetItems(kCropItems);
  // With -1 no crop format is chosen, and Selektion then leaves the document's selection alone.
  Format->SetItemIndex(-1);
  Quer_AdvOfficeCheckBox = new vcl::TAdvOfficeCheckBox(this, QStringLiteral("Querformat"));
  Quer_AdvOfficeCheckBox->setObjectName(QStringLiteral("Quer_AdvOfficeCheckBox"));
  Quer_AdvOfficeCheckBox->setToolTip(QStringLiteral("Format quer anwenden"));
  Wi_AdvSpinEdit = new vcl::TAdvSpinEdit(this, 1, 999, 9);
  Hi_AdvSpinEdit = new vcl::TAdvSpinEdit(this, 1, 999, 16);
  WiAbs_AdvSpinEdit = new vcl::TAdvSpinEdit(this, 1, 99999, 300);
  HiAbs_AdvSpinEdit = new vcl::TAdvSpinEdit(this, 1, 99999, 500);
  Faktor_AdvSpinEdit = new vcl::TAdvFloatSpinEdit(this, 0.01, 1.0, 0.5, 2);
  Faktor_AdvSpinEdit->setSingleStep(0.01);
  Wi_AdvSpinEdit->setObjectName(QStringLiteral("Wi_AdvSpinEdit"));
  Hi_AdvSpinEdit->setObjectName(QStringLiteral("Hi_AdvSpinEdit"));
  WiAbs_AdvSpinEdit->setObjectName(QStringLiteral("WiAbs_AdvSpinEdit"));
  HiAbs_AdvSpinEdit->setObjectName(QStringLiteral("HiAbs_AdvSpinEdit"));
  Faktor_AdvSpinEdit->setObjectName(QStringLiteral("Faktor_AdvSpinEdit"));
  auto* crop = new QHBoxLayout;
  crop->addWidget(Format, 1);
  auto* cropFields = new QVBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{Quer_AdvOfficeCheckBox, Wi_AdvSpinEdit, Hi_AdvSpinEdit, WiAbs_AdvSpinEdit,
                                                    HiAbs_AdvSpinEdit, Faktor_AdvSpinEdit})
    cropFields->addWidget(w);
  crop->addLayout(cropFields);
  outer->addLayout(crop);

  jpegsize = new vcl::TLabel(this, QStringLiteral("JPG Dateigröße ="));
  BMP_Size = new vcl::TLabel(this, QStringLiteral("BMP Dateigröße ="));
  PNG_size = new vcl::TLabel(this, QStringLiteral("PNG Dateigröße ="));
  for (QWidget* w : std::initializer_list<QWidget*>{jpegsize, BMP_Size, PNG_size}) outer->addWidget(w);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(MakeOkButton());
  buttons->addWidget(MakeCancelButton());
  outer->addLayout(buttons);

  // RestartEstimates sets Countdown to 3, so the estimates run on the third tick after the last
  // change. Encoding at every keystroke would stall the typing. The timer is stopped before the
  // run, so one change leads to one run.
  Size_Timer = new vcl::TTimer(this, 100, false);
  Size_Timer->OnTimer = [this] {
    if (--Countdown > 0) return;
    Size_Timer->SetEnabled(false);
    RunEstimates();
  };

  // Wiring.
  connect(Faktor_RadioGroup, &vcl::TRadioGroup::Changed, this, [this] { Faktor_RadioGroupClick(); });
  // The activated signal comes only from a choice by the user, so the setCurrentIndex calls in the
  // handlers do not lead back here.
  connect(Format_AdvComboBox, &QComboBox::activated, this, [this] { Format_ComboBoxChange(); });
  // The focus test lets only input in this field itself through, and guard_ holds back values the
  // form writes while the field has the focus. The width and height fields below follow the same
  // rule.
  connect(DivMulFak_AdvSpinEdit, &QDoubleSpinBox::valueChanged, this, [this] {
    if (!guard_ && DivMulFak_AdvSpinEdit->hasFocus()) DivMulEditChange();
  });
  connect(Width_AdvSpinEdit, &QSpinBox::valueChanged, this, [this] {
    if (!guard_ && Width_AdvSpinEdit->hasFocus()) WidthChange();
  });
  connect(Height_AdvSpinEdit, &QSpinBox::valueChanged, this, [this] {
    if (!guard_ && Height_AdvSpinEdit->hasFocus()) HeightChange();
  });
  connect(AspectRatioAdvOfficeCheckBox, &QCheckBox::clicked, this, [this] { AspectRatioClick(); });
  // Remembers the filter picked by hand, which comes back when the better quality box is unticked.
  connect(Quali_AdvComboBox, &QComboBox::activated, this, [this] { tempitemindex = Quali_AdvComboBox->currentIndex(); });
  connect(HiQuali_CheckBox, &QCheckBox::clicked, this, [this] { HiQuali_CheckBoxClick(true); });
  connect(Canvas_AdvOfficeCheckBox, &QCheckBox::clicked, this, [this] { CanvasClick(); });
  connect(SizeTransparent_AdvOfficeCheckBox, &QCheckBox::clicked, this, [this] {
    SizeBack_AdvColorSelector->setEnabled(Canvas_AdvOfficeCheckBox->Checked() && !SizeTransparent_AdvOfficeCheckBox->Checked());
  });
  connect(Format, &vcl::TRadioGroup::Changed, this, [this] {
    Quer_AdvOfficeCheckBox->setEnabled(true);
    Selektion();
  });
  connect(Quer_AdvOfficeCheckBox, &QCheckBox::clicked, this, [this] {
    landscape = Quer_AdvOfficeCheckBox->Checked();
    Selektion();
  });
  for (vcl::TAdvSpinEdit* s : {Wi_AdvSpinEdit, Hi_AdvSpinEdit})
    connect(s, &QSpinBox::valueChanged, this, [this] {
      // Changing a side chooses the format it belongs to. Writes made under guard_ must not do so.
      if (guard_) return;
      Format->SetItemIndex(resize::cfFree);
      Selektion();
    });
  for (vcl::TAdvSpinEdit* s : {WiAbs_AdvSpinEdit, HiAbs_AdvSpinEdit})
    connect(s, &QSpinBox::valueChanged, this, [this] {
      // The absolute format is measured against the picture, so without one the fields change
      // nothing. The guard also matters because Selektion writes the lowered values back into
      // these same fields.
      if (guard_ || !Target.Picture || !Target.Picture()) return;
      Format->SetItemIndex(resize::cfAbsolute);
      Selektion();
    });
  connect(Faktor_AdvSpinEdit, &QDoubleSpinBox::valueChanged, this, [this] {
    if (guard_) return;
    Format->SetItemIndex(resize::cfFraction);
    Selektion();
  });

  // The index ranges must agree with the lists filled above. The resize factor and the crop format
  // are not in this table; the factor lives on in divmul from one showing to the next.
  Settings().Add({
      {"Form_Top", forms::TKeyType::Int, 70, {}, forms::FormTop(this)},
      {"Form_Left", forms::TKeyType::Int, 300, {}, forms::FormLeft(this)},
      {"HiAbs", forms::TKeyType::Int, 500, forms::Clamped(1, 99999), forms::Bind(HiAbs_AdvSpinEdit)},
      {"WiAbs", forms::TKeyType::Int, 300, forms::Clamped(1, 99999), forms::Bind(WiAbs_AdvSpinEdit)},
      {"Quali", forms::TKeyType::Int, 5, forms::WithinOrDefault(0, 17), forms::Bind(Quali_AdvComboBox)},
      {"Bk_Style", forms::TKeyType::Int, 7, forms::WithinOrDefault(0, 13), forms::Bind(Style_ComboBox)},
      {"Backcolor", forms::TKeyType::Color, 0xFFFFFF, {}, forms::Bind(SizeBack_AdvColorSelector)},
      {"AspectRatio", forms::TKeyType::Bool, true, {}, forms::Bind(AspectRatioAdvOfficeCheckBox)},
      {"PicturePos", forms::TKeyType::Int, 4, forms::WithinOrDefault(0, 8), forms::Bind(BildPosition_RadioGroup)},
      {"Transparent", forms::TKeyType::Bool, false, {}, forms::Bind(SizeTransparent_AdvOfficeCheckBox)},
  });
  {
    // Whatever Init writes to these two fields must not reach the handler that switches the crop
    // group to cfAbsolute.
    const QSignalBlocker b1(HiAbs_AdvSpinEdit), b2(WiAbs_AdvSpinEdit);
    Init();
  }
  // Read after Init, so that unticking the better quality box goes back to the filter standing in
  // the list at this point.
  tempitemindex = Quali_AdvComboBox->currentIndex();
}

TResize_Form::~TResize_Form() {
  if (Resize_Form == this) Resize_Form = nullptr;
}

// ---- helpers ------------------------------------------------------------------------------

QSize TResize_Form::reference() const {
  // The size that factors, ratios and list choices start from: the batch picture, else the
  // document's picture, else 640 x 480. The last case gives callers that divide by the height a
  // usable number when there is no picture.
  if (resize_batch && !batchPicture_.IsEmpty()) return {batchPicture_.Width(), batchPicture_.Height()};
  const TIEBitmap* p = Target.Picture ? Target.Picture() : nullptr;
  return p && !p->IsEmpty() ? QSize(p->Width(), p->Height()) : QSize(640, 480);
}

// Writes both sides without running the change handlers. The former guard value is put back
// instead of false, so a call made inside a guarded stretch does not open the guard early. Sides
// below 1 become 1.
void TResize_Form::setFields(int w, int h) {
  const bool g = guard_;
  guard_ = true;
  Width_AdvSpinEdit->SetValue(std::max(1, w));
  Height_AdvSpinEdit->SetValue(std::max(1, h));
  guard_ = g;
}

void TResize_Form::setFactorField(double v) {
  const bool g = guard_;
  guard_ = true;
  DivMulFak_AdvSpinEdit->setValue(v);
  guard_ = g;
}

// Called when a new size is set, since a size and a crop format exclude each other here. It resets
// the group and reports that to the target; the selection rectangle itself is not touched.
void TResize_Form::noCropSelection() {
  const bool g = guard_;
  guard_ = true;
  Format->SetItemIndex(resize::cfNone);
  guard_ = g;
  if (Target.SetResizeSelektion) Target.SetResizeSelektion(false);
}

// Item 0 stands for the factor, so its text follows the mode: 1 multiplies, 2 is variable,
// otherwise the factor divides.
void TResize_Form::setItem0Caption() {
  const int mode = Faktor_RadioGroup->ItemIndex();
  Format_AdvComboBox->setItemText(0, mode == 1 ? QStringLiteral("mult Faktor")
                                               : mode == 2 ? QStringLiteral("   Variabel") : QStringLiteral("div Faktor"));
}

double TResize_Form::Factor() const { return DivMulFak_AdvSpinEdit->value(); }
bool TResize_Form::Enlarging() const { return Faktor_RadioGroup->ItemIndex() == 1; }
TResampleFilter TResize_Form::Filter() const {
  // The clamp also covers an index of -1, which a combo box without a choice returns; it becomes
  // filter 0.
  return TResampleFilter(std::clamp(Quali_AdvComboBox->currentIndex(), 0, int(rfFilterCount) - 1));
}

// Here factor means width divided by height, not the resize factor. With the box ticked it is the
// ratio of the reference picture, otherwise that of the two fields: 800 x 600 gives 1.333, shown
// with a decimal comma.
void TResize_Form::newfactor() {
  if (!AspectRatioAdvOfficeCheckBox->Checked()) {
    factor = double(Width_AdvSpinEdit->Value()) / std::max(1, Height_AdvSpinEdit->Value());
  } else {
    const QSize r = reference();
    factor = double(r.width()) / r.height();
  }
  AspectRatioAdvOfficeCheckBox->setText(QStringLiteral("Seitenverhältnis = ") + general(factor, 4) + QStringLiteral(" beibehalten."));
  RestartEstimates();
}

void TResize_Form::RestartEstimates() {
  // Each call starts the count again, so a run of quick changes ends in a single estimate.
  Countdown = 3;
  Size_Timer->SetEnabled(true);
}

// What the picture at the new size takes as JPEG, BMP and PNG; encoded in memory.
void TResize_Form::RunEstimates() {
  const int w = Width_AdvSpinEdit->Value(), h = Height_AdvSpinEdit->Value();
  ++EstimatesRun;
  // Two sides of up to 999999 overflow an int, so the product is formed in long long.
  const long long pixels = (long long)w * h;
  const int jq = Target.JpegQuality ? Target.JpegQuality() : 85;
  const int pq = Target.PngCompression ? Target.PngCompression() : 3;
  // Counts three bytes a pixel without header or row padding: 800 x 600 gives 1,440,000 bytes, or
  // 1406.25 KB. It needs no picture, so it is set before the check below.
  BMP_Size->setText(QStringLiteral("BMP Dateigröße = %1 KB,  keine Kompression").arg(QString::number(double(pixels) * 3 / 1024, 'f', 2)));
  const TIEBitmap* ref = resize_batch && !batchPicture_.IsEmpty() ? &batchPicture_ : (Target.Picture ? Target.Picture() : nullptr);
  // Beyond this the encoders would take longer than a dialog may make the user wait.
  if (!ref || ref->IsEmpty() || pixels > 64LL * 1000 * 1000) {
    jpegsize->setText(QStringLiteral("JPG Dateigröße = ?"));
    PNG_size->setText(QStringLiteral("PNG Dateigröße = ?"));
    return;
  }
  // Set only after the early return, so that it is matched by the one restore at the end.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The estimate resamples with rfNone and not with the chosen filter, so the sizes shown are
  // approximate. The reference picture is left unchanged.
  const QImage img = IEResample(*ref, w, h, rfNone).ToQImage();
  auto encoded = [&](const char* format, int quality) {
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    QImageWriter writer(&buf, format);
    // JPEG gets its quality as it is, while PNG gets its level turned round: level 3 becomes 100 -
    // 33 = 67, and level 9 becomes 0.
    writer.setQuality(quality);
    return writer.write(img) ? buf.size() : qint64(-1);
  };
  const qint64 jpg = encoded("jpeg", jq);
  // Qt's PNG quality runs the other way from a compression level 0..9.
  const qint64 png = encoded("png", std::clamp(100 - pq * 100 / 9, 0, 100));
  jpegsize->setText(QStringLiteral("JPG Dateigröße = %1 KB,  bei Kompression = %2%").arg(kb(jpg)).arg(jq));
  PNG_size->setText(QStringLiteral("PNG Dateigröße = %1 KB,  bei Kompression = %2").arg(kb(png)).arg(pq));
  QApplication::restoreOverrideCursor();
}

// ---- handlers -----------------------------------------------------------------------------

void TResize_Form::Format_ComboBoxChange() {
  // Carries out the choice in the size list. Other handlers also call it to apply the current item
  // again after the picture or the ratio setting has changed.
  noCropSelection();
  const int i = Format_AdvComboBox->currentIndex();
  Width_AdvSpinEdit->setEnabled(true);
  Height_AdvSpinEdit->setEnabled(true);
  const QSize r = reference();
  // Item 0 goes back to the picture's own size; in batch use the fields keep what they hold.
  if (i == 0 && !resize_batch) {
    factor = double(r.width()) / r.height();
    setFields(r.width(), r.height());
  }
  if (i >= 1 && i <= 8) {
    // "1024 x 768" splits into 1024 and 768. A part that is no number gives 0, which setFields
    // raises to 1.
    const QStringList wh = Format_AdvComboBox->itemText(i).split(QStringLiteral(" x "));
    setFields(wh.value(0).toInt(), wh.value(1).toInt());
  } else if (i == 9) {
    factor = double(r.width()) / r.height();
    setFields(r.width(), r.height());
  }
  if (i > 0) {
    // DivMulEditChange returns to this item when the factor is set back to 1.
    lastformat = i;
    setFactorField(1);
    // Must run before the height is worked out, because items 1 to 8 have not set factor yet. With
    // the ratio kept, the width of the preset counts and the height follows: 640 x 480 for a 3000
    // x 2000 picture has factor 1.5 and becomes 640 x 427.
    newfactor();
    if (AspectRatioAdvOfficeCheckBox->Checked())
      setFields(Width_AdvSpinEdit->Value(), int(vcl::Trunc((long double)Width_AdvSpinEdit->Value() / factor + 0.5L)));
  }
  // Brings the ratio and its caption in line with the final fields; for item 0 this is the only
  // call.
  newfactor();
}

void TResize_Form::Faktor_RadioGroupClick() {
  // Switching the mode starts from a fixed factor: 1.5 for reducing and enlarging, 1 for the
  // variable mode.
  setFactorField(1);
  noCropSelection();
  const QSize r = reference();
  const int mode = Faktor_RadioGroup->ItemIndex();
  double v = 1.0;
  if (mode == 1) {
    v = 1.5;
    Canvas_AdvOfficeCheckBox->setEnabled(true);
    divfactor = 1.5;
  } else if (mode == 0) {
    // The field shows the divisor, while divfactor holds the number the sides are multiplied by,
    // here 1 / 1.5. The canvas box is unticked because a canvas can only grow.
    v = 1.5;
    Canvas_AdvOfficeCheckBox->SetChecked(false);
    divfactor = 1 / 1.5;
    AspectRatioAdvOfficeCheckBox->setText(QStringLiteral("Seitenverhältnis = ") + general(factor, 5) + QStringLiteral(" beibehalten."));
  } else {
    Canvas_AdvOfficeCheckBox->setEnabled(true);
    divfactor = 1;
  }
  setFactorField(v);
  setItem0Caption();
  // Computed from the reference picture and not from the fields, so repeated clicks do not add up.
  // Enlarging turns 800 x 600 into 1200 x 900.
  setFields(resize::ScaledSide(r.width(), divfactor), resize::ScaledSide(r.height(), divfactor));
  SizeBack_AdvColorSelector->setEnabled(Canvas_AdvOfficeCheckBox->Checked() && !SizeTransparent_AdvOfficeCheckBox->Checked());
  Format_AdvComboBox->setCurrentIndex(0);
  // The new size may call for the other filter. Passing false keeps the remembered manual choice
  // from being overwritten by an automatic one.
  if (HiQuali_CheckBox->Checked()) HiQuali_CheckBoxClick(false);
  RestartEstimates();
}

void TResize_Form::DivMulEditChange() {
  noCropSelection();
  const double v = DivMulFak_AdvSpinEdit->value();
  const QSize r = reference();
  // A factor of 1 means that no factor applies, and the last chosen list size comes back instead.
  // With 4 in the field, an 800 wide picture becomes 200 when reducing and 3200 when enlarging.
  if (v != 1.0 && v > 0) {
    divfactor = Enlarging() ? v : 1 / v;
    Format_AdvComboBox->setItemText(0, Enlarging() ? QStringLiteral("mult Faktor") : QStringLiteral("div Faktor"));
    if (!Enlarging())
      AspectRatioAdvOfficeCheckBox->setText(QStringLiteral("Seitenverhältnis = ") + general(factor, 5) + QStringLiteral(" beibehalten."));
    setFields(resize::ScaledSide(r.width(), divfactor), resize::ScaledSide(r.height(), divfactor));
    Format_AdvComboBox->setCurrentIndex(0);
  } else {
    Format_AdvComboBox->setCurrentIndex(lastformat);
    Format_ComboBoxChange();
    Width_AdvSpinEdit->setEnabled(true);
    Height_AdvSpinEdit->setEnabled(true);
    divfactor = 1;
  }
  RestartEstimates();
}

void TResize_Form::WidthChange() {
  const QSize r = reference();
  // The canvas only grows: a width below the picture's is put back.
  if (!resize_batch && Canvas_AdvOfficeCheckBox->Checked() && Width_AdvSpinEdit->Value() < r.width()) {
    const bool g = guard_;
    guard_ = true;
    Width_AdvSpinEdit->SetValue(r.width());
    guard_ = g;
  }
  // Runs after the correction, so the height is derived from the width that finally stands in the
  // field.
  sizeTyped(true);
}

// A typed side: the factor field goes back to 1, no crop selection, and with the ratio kept the other side follows.
void TResize_Form::sizeTyped(bool width) {
  setFactorField(1);
  noCropSelection();
  // Must come before the other side is computed, as it refreshes factor from the reference
  // picture. With 1600 x 1200 the factor is 1.333, so a typed width of 1000 gives a height of 750,
  // and a typed height of 900 gives a width of 1200.
  newfactor();
  if (AspectRatioAdvOfficeCheckBox->Checked()) {
    // Keeps the division below from meeting a zero.
    const double f = factor == 0 ? 1 : factor;
    if (width) setFields(Width_AdvSpinEdit->Value(), int(vcl::Round((long double)Width_AdvSpinEdit->Value() / f)));
    else setFields(int(vcl::Round((long double)Height_AdvSpinEdit->Value() * f)), Height_AdvSpinEdit->Value());
  }
  RestartEstimates();
}

void TResize_Form::HeightChange() { sizeTyped(false); }

void TResize_Form::AspectRatioClick() {
  if (AspectRatioAdvOfficeCheckBox->Checked()) factor = 1.0;
  // Applies the list item again, which recomputes factor for the new state of the box. With item 0
  // the fields thereby return to the picture's size, except in batch use.
  Format_ComboBoxChange();
}

// Ticked, it picks the filter by direction: bicubic if either side grows, else Lanczos3. Batch use
// leaves the filter alone. Only a click on the box itself stores the current filter for later,
// which is what byBox tells.
void TResize_Form::HiQuali_CheckBoxClick(bool byBox) {
  if (HiQuali_CheckBox->Checked()) {
    if (byBox) tempitemindex = Quali_AdvComboBox->currentIndex();
    if (!resize_batch) {
      const QSize r = reference();
      const bool larger = Width_AdvSpinEdit->Value() > r.width() || Height_AdvSpinEdit->Value() > r.height();
      Quali_AdvComboBox->setCurrentIndex(larger ? rfBicubic : rfLanczos3);
    }
  } else {
    Quali_AdvComboBox->setCurrentIndex(tempitemindex);
  }
}

void TResize_Form::CanvasClick() {
  const bool on = Canvas_AdvOfficeCheckBox->Checked();
  BildPosition_RadioGroup->setEnabled(on);
  // Extending the canvas needs the enlarging mode. The handler is called directly so that its
  // captions and enabled states follow the new mode.
  if (on && Faktor_RadioGroup->ItemIndex() != 1) {
    Faktor_RadioGroup->SetItemIndex(1);
    Faktor_RadioGroupClick();
  }
  SizeBack_AdvColorSelector->setEnabled(on && !SizeTransparent_AdvOfficeCheckBox->Checked());
  DivMulFak_AdvSpinEdit->setFocus();
  // Comes after the mode switch, which has just put 1.5 and larger sides into the fields. The
  // canvas is to start at the picture's own size, from where the user enters the growth.
  setFactorField(1);
  setFields(reference().width(), reference().height());
}

// The selection of the crop group's format on the current document.
void TResize_Form::Selektion() {
  // Pending events are handled before any state is read, so other handlers may run inside this
  // call.
  QApplication::processEvents();
  // The group is disabled only for batch use, so its state selects the branch.
  if (Format->isEnabled()) {
    const TIEBitmap* pic = Target.Picture ? Target.Picture() : nullptr;
    if (pic && !pic->IsEmpty() && !resize_batch) {
      Quer_AdvOfficeCheckBox->setEnabled(true);
      resize::TCropInput in;
      in.item = Format->ItemIndex();
      in.W = pic->Width();
      in.H = pic->Height();
      in.landscape = landscape;
      in.wi = Wi_AdvSpinEdit->Value();
      in.hi = Hi_AdvSpinEdit->Value();
      in.wiAbs = WiAbs_AdvSpinEdit->Value();
      in.hiAbs = HiAbs_AdvSpinEdit->Value();
      in.fraction = Faktor_AdvSpinEdit->value();
      in.printer = QSize(druckbreite, druckhoehe);
      const resize::TCropResult r = resize::CropSelection(in);
      factorh = r.factorh;
      factorw = r.factorw;
      // CropSelection may have lowered the sides to the picture, and the fields show what is
      // really used. Without the guard this write would call Selektion again.
      if (in.item == resize::cfAbsolute) {
        const bool g = guard_;
        guard_ = true;
        WiAbs_AdvSpinEdit->SetValue(r.wiAbs);
        HiAbs_AdvSpinEdit->SetValue(r.hiAbs);
        guard_ = g;
      }
      // An empty result passes by here, so a printer format without a page leaves the document's
      // selection as it was.
      if (in.item >= resize::cfPrinter && in.item <= resize::cfFraction && !r.selection.isEmpty()) {
        if (Target.SetSelection) Target.SetSelection(r.selection);
        if (Target.SetStatus2)
          Target.SetStatus2(QStringLiteral("h:%1 b:%2").arg(r.selection.height()).arg(r.selection.width()));
        if (Target.SetResizeSelektion) Target.SetResizeSelektion(true);
      } else if (in.item == resize::cfNone) {
        // Choosing no fixed format hands over an empty rectangle, in contrast to having no choice
        // at all, which hands over nothing.
        if (Target.SetSelection) Target.SetSelection(QRect());
      }
    }
  } else {
    // The browser's batch use: the first file of its list is the reference.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Quer_AdvOfficeCheckBox->setEnabled(false);
    // Emptied first, so that without a file, or after a failed load, reference falls back to the
    // target's picture or to 640 x 480.
    batchPicture_ = TIEBitmap();
    if (Target.FirstSelectedFile) {
      TImageEnIO io(&batchPicture_);
      if (!io.LoadFromFile(Target.FirstSelectedFile())) batchPicture_ = TIEBitmap();
    }
    AspectRatioAdvOfficeCheckBox->setText(QStringLiteral("Seitenverhältnis = 1,0 beibehalten."));
    QApplication::restoreOverrideCursor();
    const bool g = guard_;
    guard_ = true;
    Format->SetItemIndex(resize::cfNone);
    guard_ = g;
    const QSize r = reference();
    // Taken after the load, so the fields show the size of the file just read.
    setFields(r.width(), r.height());
  }
  RestartEstimates();
}

// The first showing sets the whole form up and returns early; later ones only fit the fields to
// the picture that is current by then. Both end by putting the last accepted factor back.
void TResize_Form::FormActivate() {
  const QSize r = reference();
  if (startform) {
    startform = false;
    Format_AdvComboBox->setCurrentIndex(9);
    // Setting the index does not send the activated signal, so the handler is called by hand.
    Format_ComboBoxChange();
    // Must come before the call of Selektion, which reads this state to decide whether to load the
    // batch file.
    Format->setEnabled(!resize_batch);
    if (resize_batch) {
      Selektion();
      AspectRatioAdvOfficeCheckBox->SetChecked(true);
      vcl::MessageDlg(QStringLiteral("Achtung bei Seitenverhältnis beibehalten, wird bei geänderter Breite die Höhe oder "
                                     "bei geänderter Höhe die Breite angepasst !\rAnsonsten werden Höhe und Breite "
                                     "geändert, was aber zur Verschiebung der Proportionen führen kann !"),
                      vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    } else {
      setFields(r.width(), r.height());
    }
    // Without a callback this is an empty size, and the printer item is then disabled below.
    const QSize page = Target.PrinterPage ? Target.PrinterPage() : QSize();
    druckbreite = page.width();
    druckhoehe = page.height();
    // Without a printer there is no page to take the format of.
    if (auto* b = Format->Button(resize::cfPrinter)) b->setEnabled(!page.isEmpty());
    setFactorField(divmul);
    // The field was written under guard_, so its handler has not run. A factor of 1 needs no call,
    // as the fields already hold the plain size.
    if (divmul != 1.0) DivMulEditChange();
    Selektion();
    SizeBack_AdvColorSelector->setEnabled(Canvas_AdvOfficeCheckBox->Checked() && !SizeTransparent_AdvOfficeCheckBox->Checked());
    tempitemindex = Quali_AdvComboBox->currentIndex();
    Width_AdvSpinEdit->setFocus();
    raise();
    return;
  }
  // In the variable mode the entered width stays and only the height is fitted to the current
  // picture's ratio; the other modes apply the list item again.
  if (Faktor_RadioGroup->ItemIndex() == 2) {
    factor = double(r.width()) / r.height();
    if (AspectRatioAdvOfficeCheckBox->Checked())
      setFields(Width_AdvSpinEdit->Value(), int(vcl::Trunc((long double)Width_AdvSpinEdit->Value() / factor + 0.5L)));
  } else {
    Format_ComboBoxChange();
  }
  setFactorField(divmul);
  if (divmul != 1.0) DivMulEditChange();
}

void TResize_Form::OK_AdvGlowButtonClick() {
  // Stored only on OK, so leaving the dialog another way keeps the earlier factor for the next
  // showing.
  divmul = DivMulFak_AdvSpinEdit->value();
  TDialogForm::OK_AdvGlowButtonClick();
}
