/*
 * Extends the plain unsharp-mask dialog by blending the sharpened copy over the unsharpened
 * picture. The base constructor leaves the set-up open, so the mode controls and their settings
 * rows are added first and FinishSetUp comes last. ComputeOn sharpens a copy with Values, then
 * blends it by ModeOperation and ModeOpacity. In RGB luminance the copy replaces the picture
 * instead, and the mode group is disabled.
 */
#include "filters/USM_Unit_plus.h"

#include <QGridLayout>

#include "filters/LayerBlend.h"
#include "vcl/Numbers.h"

int USMPlusPreviewCountdown = 0;

TUSMPlus_Form::TUSMPlus_Form(QWidget* owner) : TUSM_Form(owner, true) {
  setWindowTitle(QStringLiteral("Schärfen USM+"));
  vcl::SetTag(this, 4210);
  UseCountdown(USMPlusPreviewCountdown);
  Operation_RadioGroup = new vcl::TRadioGroup(Body(), QStringLiteral(" Modus "));
  Operation_RadioGroup->setObjectName(QStringLiteral("Operation_RadioGroup"));
  Operation_RadioGroup->SetItems(
      {QStringLiteral("Gleichmässig"), QStringLiteral("Mittenbetont"), QStringLiteral("Tiefen und Mitten")});
  Operation_RadioGroup->SetItemIndex(1);
  GesSharpen_AdvTrackBar = vcl::NewTrack(Body(), "GesSharpen_AdvTrackBar", 5, 100, 100, 4211);
  GesSharpen_AdvTrackBar->SetHint(QStringLiteral("Gesamtschärfe des Modus verringern"));
  AddControlRow(Operation_RadioGroup);
  AddControlRow(TrackLabels().Add(Body(), GesSharpen_AdvTrackBar, "Modustärke: %d%%"));
  AddControlRow(GesSharpen_AdvTrackBar);
  // The mode and its strength change only how the layer lies over the picture: shown at once.
  connect(Operation_RadioGroup, &vcl::TRadioGroup::Changed, this, [this] { ArmPreview(1); });
  connect(GesSharpen_AdvTrackBar, &QSlider::valueChanged, this, [this] { ArmPreview(1); });
  // Replaces the base callback, so RGB1Click must be called here; it sets SharpColorSpace, which
  // the next line reads.
  OnSpaceChosen = [this](int i) {
    RGB1Click(i);
    Operation_RadioGroup->setEnabled(SharpColorSpace != 3);
  };
  using forms::TKeyType;
  Settings().Add({
      {"Modus", TKeyType::Int, 1, forms::Clamped(0, 2), forms::Bind(Operation_RadioGroup)},
      {"GesSharpen", TKeyType::Int, 100, forms::Clamped(5, 100), forms::Bind(GesSharpen_AdvTrackBar)},
  });
  FinishSetUp();
}

void TUSMPlus_Form::FormActivate() {
  TUSM_Form::FormActivate();
  // The base activation may change SharpColorSpace, so the test follows it.
  Operation_RadioGroup->setEnabled(SharpColorSpace != 3);
}

filters::TUSMValues TUSMPlus_Form::Values() const {
  filters::TUSMValues v = TUSM_Form::Values();
  v.Plus = true;
  return v;
}

TIERenderOperation TUSMPlus_Form::ModeOperation() const {
  static constexpr TIERenderOperation kModes[3] = {ielAverage, ielSoftLight, ielOverlay};
  return kModes[std::clamp(Operation_RadioGroup->ItemIndex(), 0, 2)];
}

int TUSMPlus_Form::ModeOpacity() const {
  // Position 100 gives 225, and 5 gives 11.25, cut to 11.
  return int(vcl::Trunc(static_cast<long double>(GesSharpen_AdvTrackBar->Position()) * 2.25L));
}

void TUSMPlus_Form::ComputeOn(TIEBitmap& picture) {
  if (!filters::Shell().UnsharpMask) return;
  // The preview shows what OK leaves: the USM+ rule, also with motion blur.
  TIEBitmap sharp = picture;
  filters::Shell().UnsharpMask(sharp, Values());
  if (SharpColorSpace == 3) {
    picture = sharp;  // the luminosity of the sharpened copy
    return;
  }
  // Only the blend needs this conversion; the luminance branch has already returned with the copy.
  if (picture.PixelFormat() != ie24RGB) picture.ConvertTo(ie24RGB);
  filters::BlendOver(picture, sharp, ModeOperation(), ModeOpacity());
}
