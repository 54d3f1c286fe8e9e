/*
 * Shifts hue, saturation and lightness separately for a set of colour ranges, with an optional
 * change to grey at the end. A slider move runs rebuild, which condenses the positions of all
 * three tabs into Correction; ComputeOn applies that to whatever picture it is given. Correction
 * therefore has to be current before a preview runs, and FormActivate rebuilds it before arming
 * one. For slot use, a hidden view keeps the layer's source picture between activations.
 */
#include "adjust/SelColorKorr_Unit.h"

#include <QGridLayout>
#include <QLayout>

#include "imagepack/IEColorOps.h"
#include "imagepack/view/TImageEnView.h"

int SelColorKorrPreviewCountdown = 0;

namespace {

// The slider stems in range order, and each kind's name prefix.
constexpr const char* kStems[hue::kRangeCount] = {"Rot",   "Orange", "Gelb",   "GrnGelb", "Green",   "BlauGrn",
                                                  "Cyan",  "GrnBlau", "Blau",  "Violett", "Magenta", "BlauRot"};

vcl::TAdvGlowButton* glow(QWidget* parent, const char* name, const char* caption, const char* hint) {
  auto* b = new vcl::TAdvGlowButton(parent, QString::fromUtf8(caption));
  b->setObjectName(QString::fromLatin1(name));
  b->SetHint(QString::fromUtf8(hint));
  return b;
}

}  // namespace

TSelColorKorr_Form::TSelColorKorr_Form(QWidget* owner)
    : EffectDialog(owner, QStringLiteral("SelColorKorr_Form"), QStringLiteral("HSLColor")) {
  UsePreviewRule(QStringLiteral("HueRange"));
  UseCountdown(SelColorKorrPreviewCountdown);
  ReducedWidth = 800;
  setWindowTitle(QStringLiteral("Selektive Farbkorrektur"));
  // Only the place is stored; the sliders always start at 0.
  AddPlaceRows("Top", "Left");
  SetPlaceDefaults(50, 10);
  ImageEnView1 = AddPreviewView(QStringLiteral("ImageEnView1"));
  ImageEnView1->SetAutoFit(true);
  AdvPageControl = new vcl::TPageControl(Body());
  AdvPageControl->setObjectName(QStringLiteral("AdvPageControl"));
  Body()->layout()->addWidget(AdvPageControl);
  // One row per tab: its title and object name, the prefix for slider names, the printf-like
  // caption ending, the hint and the member array that receives the sliders. The row order fixes
  // the numbers 0 hue, 1 saturation and 2 lightness, which the change handlers and ResetPage also
  // use.
  struct Kind {
    const char* page;
    const char* pageName;
    const char* prefix;
    const char* format;
    const char* hint;
    std::array<vcl::TAdvTrackBar*, hue::kRangeCount>* bars;
  } kinds[] = {{"Farbton", "Hue_TabSheet", "Hue", " %d", "Farbton ", &Hue},
               {"Sättigung", "Sat_TabSheet", "Sat", " %d%%", "Sättigung ", &Sat},
               {"Helligkeit", "Lum_TabSheet", "Lum", " %d%%", "Sättigung ", &Lum}};
  for (int k = 0; k < 3; ++k) {
    vcl::TTabSheet* page = AdvPageControl->AddPage(QString::fromUtf8(kinds[k].page));
    page->setObjectName(QString::fromLatin1(kinds[k].pageName));
    auto* grid = new QGridLayout(page);
    for (int r = 0; r < hue::kRangeCount; ++r) {
      // Prefix, stem and suffix are joined, so the first hue slider is called
      // "HueRot_AdvTrackBar".
      const QString name =
          QString::fromLatin1(kinds[k].prefix) + QString::fromLatin1(kStems[r]) + QStringLiteral("_AdvTrackBar");
      vcl::TAdvTrackBar* bar = AddSlider(name, -100, 100, 0, -1, nullptr);
      bar->SetCaption(QString::fromUtf8(hue::kRanges[size_t(r)].name) + QString::fromLatin1(kinds[k].format));
      bar->SetHint(QString::fromUtf8(kinds[k].hint) + QString::fromUtf8(hue::kRanges[size_t(r)].name));
      auto* label = new vcl::TLabel(page, QString::fromUtf8(hue::kRanges[size_t(r)].name));
      label->setObjectName(name + QStringLiteral("Label"));
      grid->addWidget(label, r, 0);
      // Adding the slider to the grid also makes the tab page its parent, whatever parent
      // AddSlider gave it.
      grid->addWidget(bar, r, 1);
      (*kinds[k].bars)[size_t(r)] = bar;
      // The slider's label shows its position in its own format.
      connect(bar, &QSlider::valueChanged, this, [bar, label] {
        // The number goes in first, then the doubled percent sign becomes a single one: an ending
        // of " %d%%" at position -25 reads " -25%". Until the first move the label shows the bare
        // range name.
        label->setText(bar->Caption().replace(QLatin1String("%d"), QString::number(bar->Position()))
                           .replace(QLatin1String("%%"), QLatin1String("%")));
      });
      const int kind = k;
      // rebuild reads all three arrays, and this connection is made while later ones are still
      // being filled, so no slider may change its value before the loops are done.
      connect(bar, &QSlider::valueChanged, this, [this, kind] {
        if (kind == 0) HueRot_AdvTrackBarChange();
        else if (kind == 1) SatRot_AdvTrackBarChange();
        else LumRot_AdvTrackBarChange();
      });
    }
  }
  ResetAllHue_AdvGlowButton = glow(Body(), "ResetAllHue_AdvGlowButton", "Reset-F", "Rücksetzen aller Farbtöne");
  ResetAllSat_AdvGlowButton = glow(Body(), "ResetAllSat_AdvGlowButton", "Reset-S", "Rücksetzen aller Sättigungen");
  ResetAllLum_AdvGlowButton = glow(Body(), "ResetAllLum_AdvGlowButton", "Reset-H", "Rücksetzen alle Helligkeiten");
  ResetAll_AdvGlowButton = glow(Body(), "ResetAll_AdvGlowButton", "Reset all", "Rücksetzen aller Änderungen");
  auto* resets = new QHBoxLayout;
  int page = 0;
  // The order matters: the running number is captured by value for each button, and 0 to 2 mean
  // the tabs while 3 means all of them.
  for (vcl::TAdvGlowButton* b :
       {ResetAllHue_AdvGlowButton, ResetAllSat_AdvGlowButton, ResetAllLum_AdvGlowButton, ResetAll_AdvGlowButton}) {
    resets->addWidget(b);
    connect(b, &QToolButton::clicked, this, [this, page] { ResetPage(page); });
    ++page;
  }
  static_cast<QBoxLayout*>(Body()->layout())->addLayout(resets);
  Gray_CheckBox = new vcl::TCheckBox(Body(), QStringLiteral("Graustufen"));
  Gray_CheckBox->setObjectName(QStringLiteral("Gray_CheckBox"));
  Gray_CheckBox->SetHint(QStringLiteral("Bild in Graustufen umsetzen"));
  Body()->layout()->addWidget(Gray_CheckBox);
  connect(Gray_CheckBox, &QCheckBox::clicked, this, [this] { Gray_CheckBoxClick(); });
  auto* hint = new vcl::TLabel(Body(), QStringLiteral("Klick rechte Maustaste = Rücksetzen Regler ."));
  hint->setObjectName(QStringLiteral("StaticText1"));
  Body()->layout()->addWidget(hint);
  // Never shown; it serves as storage for the source picture that FormActivate saves and puts
  // back.
  LyrImage = new TImageEnView(this);
  LyrImage->setObjectName(QStringLiteral("LyrImage"));
  LyrImage->hide();
  Cancel_AdvGlowButton->SetTag(537);
  Init();
}

// Reads every slider again rather than just the one that moved, so Correction cannot drift from
// the controls, even after a series of resets.
void TSelColorKorr_Form::rebuild() {
  std::array<int, hue::kRangeCount> h{}, s{}, l{};
  for (size_t r = 0; r < size_t(hue::kRangeCount); ++r) {
    h[r] = Hue[r]->Position();
    s[r] = Sat[r]->Position();
    l[r] = Lum[r]->Position();
  }
  Correction = hue::CorrectionOf(h, s, l);
}

void TSelColorKorr_Form::HueRot_AdvTrackBarChange() { rebuild(); }
void TSelColorKorr_Form::SatRot_AdvTrackBarChange() { rebuild(); }
void TSelColorKorr_Form::LumRot_AdvTrackBarChange() { rebuild(); }

void TSelColorKorr_Form::ResetPage(int page) {
  // "Reset all" calls itself for the three tabs. The grey check box is left as it is.
  if (page == 3) {
    for (int p = 0; p < 3; ++p) ResetPage(p);
    return;
  }
  // Each slider that really moves sends valueChanged, so Correction follows without a separate
  // rebuild here.
  for (vcl::TAdvTrackBar* b : page == 0 ? Hue : page == 1 ? Sat : Lum) b->SetPosition(0);
}

// The box is no part of Correction; ComputeOn reads it directly, so a new preview is enough.
void TSelColorKorr_Form::Gray_CheckBoxClick() { ArmPreview(); }

// In slot use, the first activation saves the layer's bitmap and later ones put it back. Both
// happen before the base activation, so that it starts from the uncorrected picture and the
// correction is not applied on top of an earlier one.
void TSelColorKorr_Form::FormActivate() {
  const bool first = FirstActivation();
  TIELayer* layer = WorkLayer();
  // Editing an adjustment layer again starts from its source picture.
  if (slotUse() && !first && layer && !LyrImage->IEBitmap().IsEmpty()) layer->SetBitmap(LyrImage->IEBitmap(), true);
  if (slotUse() && first && layer) LyrImage->IEBitmap() = layer->Bitmap();
  EffectDialog::FormActivate();
  // Without a slider move nothing else would have filled Correction yet, so it is computed before
  // the preview is armed.
  rebuild();
  ArmPreview();
}

void TSelColorKorr_Form::ComputeOn(TIEBitmap& picture) {
  // The colour step has to come first: a grey picture has no hue left to select ranges by. In this
  // order the sliders also shape the grey result, for example by darkening one colour range before
  // the conversion.
  hue::SelectiveColour(picture, Correction);
  if (Gray_CheckBox->Checked()) IEConvertToGray(picture);
}
