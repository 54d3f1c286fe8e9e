/*
 * Reduces the colours or tone levels of a picture through three dialogs, each of which hands the
 * bitmap to an imagepack routine in its ComputeOn. The colour count and posterize dialogs read
 * their controls directly there. The dithering dialog works as a chain instead: choosing a pixel
 * format refills the palette list, choosing a palette refills the dither list, and the last step
 * stores three indexes and starts the preview. Its ComputeOn also keeps the converted picture,
 * which ResultPicture hands out later.
 */
#include "adjust/ColourReduction.h"

#include <QBoxLayout>
#include <QListWidget>

#include "imagepack/IEColorOps.h"
#include "vcl/ControlMakers.h"

int CustomPreviewCountdown = 0;
// All zero until the posterize dialog has computed once. Afterwards it also holds the unchanged
// 0..255 table of a channel that is not checked.
std::array<std::array<uint8_t, 256>, 3> TwStufenTables{};

// The order of the lines in this and the next two tables is part of the logic: a list row is cast
// straight to the enum value, so sorting or inserting a line would select a different conversion.
const std::array<const char*, 3> kDitherFormatNames = {"1bpp (Black/White)", "8bpp (Gray Scale)", "8bpp (Palette)"};
const std::array<const char*, kIEPaletteTypes> kPaletteTypeNames = {
    "Median Cut",         "Fixed BW",           "Fixed Halftone 8",   "Fixed Halftone 27",
    "Fixed Halftone 64",  "Fixed Halftone 125", "Fixed Web Palette",  "Fixed Halftone 252",
    "Fixed Halftone 256", "Fixed Gray 4",       "Fixed Gray 16",      "Fixed Gray 256"};
const std::array<const char*, kIEDitherTypes> kDitherTypeNames = {
    "Solid",          "Ordered 4x4",    "Ordered 8x8", "Ordered 16x16", "Spiral 4x4",
    "Spiral 8x8",     "DualSpiral 4x4", "DualSpiral 8x8", "Error Diffusion"};

// ---- colour count ----

TCustom_Form::TCustom_Form(QWidget* owner) : EffectDialog(owner, QStringLiteral("Custom_Form"), QStringLiteral("CustomForm")) {
  UsePreviewRule(QStringLiteral("CustomColors"));
  UseCountdown(CustomPreviewCountdown);
  setWindowTitle(QStringLiteral("Custom Color"));
  resize(700, 520);
  ImageEnView1 = AddPreviewView(QStringLiteral("ImageEnView1"));
  Color_TrackBar = AddSlider(QStringLiteral("Color_TrackBar"), 2, 256, 25, -1, nullptr);
  Color_TrackBar->SetCaption(QStringLiteral("Farben: %d"));
  Color_TrackBar->SetHint(QStringLiteral("Farbanzahl = 2..256"));
  // OK always converts with the slider's last position.
  connect(Color_TrackBar, &QAbstractSlider::valueChanged, this, [this](int v) { Colors = v; });
  // The connection above sees only later changes. Without this line an untouched slider would
  // leave Colors without the starting value.
  Colors = Color_TrackBar->Position();
  Init();
}

// Reads the slider itself; Colors carries the same number, kept in step by the connection in the
// constructor.
void TCustom_Form::ComputeOn(TIEBitmap& picture) { IEConvertToOrdered(picture, Color_TrackBar->Position()); }

// ---- posterize ----

TTwStufen_Form::TTwStufen_Form(QWidget* owner)
    : EffectDialog(owner, QStringLiteral("TwStufen_Form"), QStringLiteral("TwStufenForm")) {
  UsePreviewRule(QStringLiteral("Posterize"));
  setWindowTitle(QStringLiteral("Tonwerttrennung"));
  resize(700, 520);
  AddPreviewView(QStringLiteral("ImageEnVect1"));
  TWSt_TrackBar = AddSlider(QStringLiteral("TWSt_TrackBar"), 2, 255, 8, 0, nullptr);
  TWSt_TrackBar->SetCaption(QStringLiteral("Pos: %d"));
  TWSt_TrackBar->SetHint(QStringLiteral("Anzahl der Tontrennungen"));
  // The "2" is a placeholder that ComputeOn overwrites with the slider's level count.
  StaticText1 = vcl::NewLabel(Body(), "StaticText1", "2");
  Body()->layout()->addWidget(StaticText1);
  Body()->layout()->addWidget(vcl::NewLabel(Body(), "StaticText2", "Farbwerte"));
  // The toggled signal is connected after the box has been made, so its initial state starts no
  // preview.
  auto box = [this](const char* name, const char* caption, const char* hint) {
    vcl::TCheckBox* c = vcl::NewCheck(Body(), name, caption, 0, true);
    c->setToolTip(QString::fromUtf8(hint));
    Body()->layout()->addWidget(c);
    connect(c, &QCheckBox::toggled, this, [this] { PreviewNow(); });
    return c;
  };
  Red_CheckBox = box("Red_CheckBox", "Rot", "red");
  Green_CheckBox = box("Green_CheckBox", "Gruen", "green");
  Blue_CheckBox = box("Blue_CheckBox", "Blau", "blue");
  // Connected after the three boxes exist, because ComputeOn dereferences them without a null
  // test.
  connect(TWSt_TrackBar, &QAbstractSlider::valueChanged, this, [this] { PreviewNow(); });
  Init();
}

void TTwStufen_Form::ComputeOn(TIEBitmap& picture) {
  const int n = TWSt_TrackBar->Position();
  StaticText1->SetCaption(QString::number(n));
  const std::array<uint8_t, 256> band = IEPosterizeTable(n);
  TIEChannelTables t;
  // Starts from the identity table, for example 200 stays 200, so a channel whose box is not
  // checked passes through unchanged. Checked channels all share the one band table and are
  // therefore split at the same values.
  for (int v = 0; v < 256; ++v) t.R[size_t(v)] = t.G[size_t(v)] = t.B[size_t(v)] = uint8_t(v);
  if (Red_CheckBox->Checked()) t.R = band;
  if (Green_CheckBox->Checked()) t.G = band;
  if (Blue_CheckBox->Checked()) t.B = band;
  TwStufenTables = {t.R, t.G, t.B};
  // Three separate channel tables need three channels per pixel, so other formats are converted
  // first. This happens even when no box is checked.
  if (picture.PixelFormat() != ie24RGB) picture.ConvertTo(ie24RGB);
  IEApplyChannelTables(picture, t);
}

// ---- dithering ----

TDitherForm::TDitherForm(QWidget* owner) : EffectDialog(owner, QStringLiteral("DitherForm"), QStringLiteral("Dither")) {
  UsePreviewRule(QStringLiteral("Dither"));
  SetPlaceDefaults(100, 200);
  setWindowTitle(QStringLiteral("Bild Dithering"));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  resize(900, 560);
  auto list = [this](const char* label, const char* name) {
    Body()->layout()->addWidget(vcl::NewLabel(Body(), "", label));
    auto* l = new QListWidget(Body());
    l->setObjectName(QString::fromLatin1(name));
    Body()->layout()->addWidget(l);
    return l;
  };
  ListBoxPixelFormat = list("Pixel Format", "ListBoxPixelFormat");
  for (const char* n : kDitherFormatNames) ListBoxPixelFormat->addItem(QString::fromLatin1(n));
  ListBoxPaletteType = list("Palette Type", "ListBoxPaletteType");
  ListBoxDitherType = list("Dither Type", "ListBoxDitherType");
  Body()->layout()->addWidget(vcl::NewLabel(Body(), "", "Palette size:"));
  LabelPaletteSize = vcl::NewLabel(Body(), "LabelPaletteSize", "00000");
  Body()->layout()->addWidget(LabelPaletteSize);
  Body()->layout()->addWidget(vcl::NewLabel(Body(), "Label5", "Select Pixel Format, Palette Type and Dither Type"));
  AddPreviewView(QStringLiteral("ImageEnView1"))->SetBackground(0x808080);
  // itemClicked comes from the mouse, not from setCurrentRow. The click methods can therefore
  // select rows in the other lists without setting off these handlers, and must call the next
  // method themselves.
  connect(ListBoxPixelFormat, &QListWidget::itemClicked, this, [this] { ListBoxPixelFormatClick(); });
  connect(ListBoxPaletteType, &QListWidget::itemClicked, this, [this] { ListBoxPaletteTypeClick(); });
  connect(ListBoxDitherType, &QListWidget::itemClicked, this, [this] { ListBoxDitherTypeClick(); });
  Init();
}

void TDitherForm::FormActivate() {
  EffectDialog::FormActivate();
  // Until the first conversion has run, the result is the unconverted source, so ResultPicture
  // already has something to return.
  result_ = PreviewSource();
  ListBoxPixelFormat->setCurrentRow(int(TIEDitherFormat::Palette));
  // setCurrentRow emits no itemClicked, so the chain that fills the other two lists and previews
  // is started by hand.
  ListBoxPixelFormatClick();
}

void TDitherForm::fillPalettes() {
  ListBoxPaletteType->clear();
  const int f = ListBoxPixelFormat->currentRow();
  if (f < 0) return;
  // Each palette is tried with solid dithering. A refused one still gets an empty line, so that
  // the row number stays equal to the TIEPaletteType value.
  for (int p = 0; p < kIEPaletteTypes; ++p)
    ListBoxPaletteType->addItem(IEDitherAccepted(TIEDitherFormat(f), TIEPaletteType(p), TIEDitherType::Solid)
                                    ? QString::fromLatin1(kPaletteTypeNames[size_t(p)])
                                    : QString());
}

void TDitherForm::fillDithers() {
  ListBoxDitherType->clear();
  const int f = ListBoxPixelFormat->currentRow(), p = ListBoxPaletteType->currentRow();
  // Without a selected format and palette the list stays empty, and its current row of -1 reaches
  // Apply as "none".
  if (f < 0 || p < 0) return;
  for (int d = 0; d < kIEDitherTypes; ++d)
    ListBoxDitherType->addItem(IEDitherAccepted(TIEDitherFormat(f), TIEPaletteType(p), TIEDitherType(d))
                                   ? QString::fromLatin1(kDitherTypeNames[size_t(d)])
                                   : QString());
}

void TDitherForm::ListBoxPixelFormatClick() {
  fillPalettes();
  // The first palette line the format accepts (1-bit and grey refuse median cut).
  int first = 0;
  while (first + 1 < ListBoxPaletteType->count() && ListBoxPaletteType->item(first)->text().isEmpty()) ++first;
  // If row 0 is empty and row 1 has text, first is 1. The search stops at the last row even if
  // that one is empty too, and with an empty list first stays 0, which selects nothing.
  ListBoxPaletteType->setCurrentRow(first);
  ListBoxPaletteTypeClick();
}

void TDitherForm::ListBoxPaletteTypeClick() {
  fillDithers();
  // Row 0 is the solid type, the same one fillPalettes used for its test, so a palette line that
  // has text also has a usable first dither line.
  ListBoxDitherType->setCurrentRow(0);
  ListBoxDitherTypeClick();
}

void TDitherForm::ListBoxDitherTypeClick() {
  Apply(ListBoxPixelFormat->currentRow(), ListBoxPaletteType->currentRow(), ListBoxDitherType->currentRow());
}

void TDitherForm::Apply(int pixelFormat, int paletteType, int ditherType) {
  // Stored before the preview starts, because ComputeOn reads these three indexes and not the
  // lists.
  dpf = pixelFormat, dpt = paletteType, ddt = ditherType;
  PreviewNow();
}

void TDitherForm::ComputeOn(TIEBitmap& picture) {
  const TIEBitmap unconverted = picture;
  int used = 0;
  // The range tests come before the call, so an index of -1 or one past the end is never cast and
  // passed to IEDitherConvert; it ends in the "Error!" branch.
  const bool ok = dpf >= 0 && dpt >= 0 && ddt >= 0 && dpf < 3 && dpt < kIEPaletteTypes && ddt < kIEDitherTypes &&
                  IEDitherConvert(picture, TIEDitherFormat(dpf), TIEPaletteType(dpt), TIEDitherType(ddt), &used);
  if (!ok) {
    // The conversion works in place and may fail after touching the picture, so the copy made at
    // the top is put back.
    picture = unconverted;
    LabelPaletteSize->SetCaption(QStringLiteral("Error!"));
  } else {
    // The number of colours used is shown for the palette format alone; the other two show "None".
    LabelPaletteSize->SetCaption(dpf == int(TIEDitherFormat::Palette) ? QString::number(used) : QStringLiteral("None"));
  }
  // The preview shows it; the layer takes it 24-bit with the converted colours.
  if (picture.PixelFormat() != ie24RGB) picture.ConvertTo(ie24RGB);
  // Taken after the 24-bit conversion, so it matches the preview. After a refused combination it
  // is the unconverted picture.
  result_ = picture;
}

const TIEBitmap* TDitherForm::ResultPicture(const QString& viewName) const {
  // An empty result is reported as null rather than as a pointer to an empty bitmap. Other view
  // names are left to the base class.
  if (viewName == QLatin1String("ImageEnVect1")) return result_.IsEmpty() ? nullptr : &result_;
  return EffectDialog::ResultPicture(viewName);
}
