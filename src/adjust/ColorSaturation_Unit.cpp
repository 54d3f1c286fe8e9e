/*
 * Builds two dialogs with one slider per hue range and passes the slider positions to the
 * saturation routines in hue. Both constructors get their sliders from rangeSliders, which stores
 * them in hue range order, and each ComputeOn reads them back through positions, so index r means
 * the same range from the widget down to the pixel routine. No copy of the settings is kept in
 * between: a computation uses the positions the sliders have at that moment. The value 100 is the
 * start and the reset position in both dialogs.
 */
#include "adjust/ColorSaturation_Unit.h"

#include <QLayout>

#include "imagepack/view/TImageEnView.h"

int ColorSaturationPreviewCountdown = 0, Color2GrayPreviewCountdown = 0;

namespace {

// The order must follow hue::kRanges, because one index r picks the stem here and the range name
// there. The stems end up in object names, and the two dialogs spell several of them differently,
// so a name from one cannot be derived from the other.
constexpr const char* kSatStems[hue::kRangeCount] = {"Rot",  "Orange",  "Gelb", "GrnGelb", "Green",   "BlauGrn",
                                                     "Cyan", "GrnBlau", "Blau", "Violett", "Magenta", "BlauRot"};
constexpr const char* kGrayStems[hue::kRangeCount] = {"Red",  "Orange",    "Yellow", "GrnGelb", "Green",   "BlueGreen",
                                                      "Cyan", "GreenBlue", "Blue",   "Violett", "Magenta", "BlueRed"};
// These are not printf formats: rangeSliders replaces "%d" and "%%" as plain text, so a label may
// use just these two marks. They are read as UTF-8 because of the umlauts.
constexpr const char* kGrayLabels[hue::kRangeCount] = {
    "Rotanteil %d%%",     "Oranganteil %d%%",  "Gelbanteil %d%%",   "Grüngelbanteil %d%%",
    "Grünanteil %d%%",    "Blaugrünanteil %d%%", "Cyananteil %d%%", "Grünblauanteil %d%%",
    "Blauanteil %d%%",    "Violettanteil %d%%", "Magentaanteil %d%%", "Blaurotanteil %d%%"};

// Twelve range sliders under their labels; the labels follow the positions.
std::array<vcl::TAdvTrackBar*, hue::kRangeCount> rangeSliders(EffectDialog& d, QWidget* body, const char* const* stems,
                                                              const char* prefix, const char* suffix,
                                                              const char* const* formats, int min, int max) {
  std::array<vcl::TAdvTrackBar*, hue::kRangeCount> bars{};
  for (int r = 0; r < hue::kRangeCount; ++r) {
    // For the first range this gives "SatRot_AdvTrackBar" in one dialog and "Red2Gray_AdvTrackBar"
    // in the other; the label takes the same name with "Label" appended.
    const QString name = QString::fromLatin1(prefix) + QString::fromLatin1(stems[r]) + QString::fromLatin1(suffix);
    auto* label = new vcl::TLabel(body);
    label->setObjectName(name + QStringLiteral("Label"));
    body->layout()->addWidget(label);
    // Not stored: the sliders always start at 100.
    vcl::TAdvTrackBar* bar = d.AddSlider(name, min, max, 100, -1, nullptr);
    bar->SetCaption(formats ? QString::fromUtf8(formats[r])
                            : QString::fromUtf8(hue::kRanges[size_t(r)].name) + QStringLiteral(" %d%%"));
    bar->SetHint(QStringLiteral("Sättigung ") + QString::fromUtf8(hue::kRanges[size_t(r)].name));
    // The caption is the template and is read again on each change: "Rotanteil %d%%" at position
    // 40 becomes "Rotanteil 40%". The slider's own caption keeps its marks, otherwise the next
    // change would find nothing to replace.
    auto show = [bar, label] {
      label->setText(bar->Caption().replace(QLatin1String("%d"), QString::number(bar->Position()))
                         .replace(QLatin1String("%%"), QLatin1String("%")));
    };
    // The signal reports later changes only, so the first text is written by hand.
    show();
    QObject::connect(bar, &QSlider::valueChanged, label, show);
    bars[size_t(r)] = bar;
  }
  return bars;
}

std::array<int, hue::kRangeCount> positions(const std::array<vcl::TAdvTrackBar*, hue::kRangeCount>& bars) {
  std::array<int, hue::kRangeCount> p{};
  for (size_t r = 0; r < p.size(); ++r) p[r] = bars[r]->Position();
  return p;
}

// Name and caption are read as Latin-1, unlike the text in resetHint, which is UTF-8. A caption
// with an umlaut would come out garbled here.
vcl::TAdvGlowButton* resetButton(QWidget* body, const char* name, const char* caption) {
  auto* b = new vcl::TAdvGlowButton(body, QString::fromLatin1(caption));
  b->setObjectName(QString::fromLatin1(name));
  b->SetHint(QStringLiteral("Rücksetzen aller Farbtöne"));
  body->layout()->addWidget(b);
  return b;
}

void resetHint(QWidget* body, const char* name, const char* text) {
  auto* l = new vcl::TLabel(body, QString::fromUtf8(text));
  l->setObjectName(QString::fromLatin1(name));
  body->layout()->addWidget(l);
}

}  // namespace

TColorSaturation_Form::TColorSaturation_Form(QWidget* owner)
    : EffectDialog(owner, QStringLiteral("ColorEQ_Form"), QStringLiteral("ColorEQ")) {
  UsePreviewRule(QStringLiteral("HueRange"));
  UseCountdown(ColorSaturationPreviewCountdown);
  ReducedWidth = 800;
  SetPlaceDefaults(50, 10);
  setWindowTitle(QStringLiteral("Farben anpassen"));
  ImageEnView1 = AddPreviewView(QStringLiteral("ImageEnView1"));
  ImageEnView1->SetAutoFit(true);
  Sat = rangeSliders(*this, Body(), kSatStems, "Sat", "_AdvTrackBar", nullptr, 1, 199);
  ResetAll_AdvGlowButton = resetButton(Body(), "ResetAll_AdvGlowButton", "Reset all");
  connect(ResetAll_AdvGlowButton, &QToolButton::clicked, this, [this] { Reset_AdvGlowButtonClick(); });
  resetHint(Body(), "StaticText1", "Klick rechte Maustaste = Rücksetzen Regler !");
  Cancel_AdvGlowButton->SetTag(537);
  Init();
}

void TColorSaturation_Form::Reset_AdvGlowButtonClick() {
  for (vcl::TAdvTrackBar* b : Sat) b->SetPosition(100);
}

void TColorSaturation_Form::ComputeOn(TIEBitmap& picture) {
  // Only an action layer is marked: there the unchanged pixels show the same picture below.
  const TIELayer* work = WorkLayer();
  // The addresses are compared, not the contents: the flag is set only when the layer's own bitmap
  // is being computed. A separate preview copy gives false even if the layer is named "TempLayer".
  // The null test has to stand first because the other two conditions dereference work.
  const bool actionLayer = work && &work->Bitmap() == &picture && work->Name == QLatin1String("TempLayer");
  hue::ScaleSaturation(picture, positions(Sat), actionLayer);
}

TColor2Gray_Form::TColor2Gray_Form(QWidget* owner)
    : EffectDialog(owner, QStringLiteral("Color2Gray_form"), QStringLiteral("Color2Gray")) {
  UsePreviewRule(QStringLiteral("HueRange"));
  UseCountdown(Color2GrayPreviewCountdown);
  ReducedWidth = 1024;
  AddPlaceRows("Top", "Left");
  SetPlaceDefaults(50, 10);
  resize(1010, 600);
  setWindowTitle(QStringLiteral("Farbstärke selektiv verringern"));
  ImageEnView1 = AddPreviewView(QStringLiteral("ImageEnView1"));
  ImageEnView1->SetAutoFit(true);
  // The range ends at 100, so this dialog can only keep or lower a saturation; the start position
  // is also the upper end.
  Gray = rangeSliders(*this, Body(), kGrayStems, "", "2Gray_AdvTrackBar", kGrayLabels, 0, 100);
  // Every slider but the red one recomputes on each step of a drag.
  for (size_t r = 1; r < Gray.size(); ++r) connect(Gray[r], &QSlider::valueChanged, this, [this] { PreviewNow(); });
  ResetAllColor_AdvGlowButton = resetButton(Body(), "ResetAllColor_AdvGlowButton", "Reset");
  connect(ResetAllColor_AdvGlowButton, &QToolButton::clicked, this, [this] { Reset_AdvGlowButtonClick(); });
  resetHint(Body(), "StaticText1", "Klick rechte Maustaste = Rücksetzen Regler .");
  resetHint(Body(), "StaticText2", "Klick rechte Maustaste = Rücksetzen Einzelfarbe .");
  Cancel_AdvGlowButton->SetTag(537);
  Init();
}

// Sliders from index 1 up are connected to PreviewNow, so a reset that moves several of them can
// recompute several times.
void TColor2Gray_Form::Reset_AdvGlowButtonClick() {
  for (vcl::TAdvTrackBar* b : Gray) b->SetPosition(100);
}

void TColor2Gray_Form::ComputeOn(TIEBitmap& picture) { hue::LowerSaturation(picture, positions(Gray)); }
