#pragma once
// Two dialogs that scale the saturation of each of the twelve hue ranges:
// "Farben anpassen" raises or lowers the integer HSV saturation (1 % to
// 199 %) and leaves, on an action layer, only the changed pixels opaque;
// "Farbstärke selektiv verringern" only lowers the HSL saturation (0 % to
// 100 %) toward grey. Both preview on a reduced copy (800 and 1024 pixels)
// and compute at full size on OK.
#include <array>

#include "adjust/HueRanges.h"
#include "forms/EffectDialog.h"

class TColorSaturation_Form : public EffectDialog {
  Q_OBJECT
public:
  explicit TColorSaturation_Form(QWidget* owner = nullptr);
  void ComputeOn(TIEBitmap& picture) override;
  void Reset_AdvGlowButtonClick() override;
  std::array<vcl::TAdvTrackBar*, hue::kRangeCount> Sat{};
  vcl::TAdvGlowButton* ResetAll_AdvGlowButton = nullptr;
  TImageEnView* ImageEnView1 = nullptr;
};

class TColor2Gray_Form : public EffectDialog {
  Q_OBJECT
public:
  explicit TColor2Gray_Form(QWidget* owner = nullptr);
  void ComputeOn(TIEBitmap& picture) override;
  void Reset_AdvGlowButtonClick() override;
  std::array<vcl::TAdvTrackBar*, hue::kRangeCount> Gray{};
  vcl::TAdvGlowButton* ResetAllColor_AdvGlowButton = nullptr;
  TImageEnView* ImageEnView1 = nullptr;
};

extern int ColorSaturationPreviewCountdown, Color2GrayPreviewCountdown;
