#pragma once
// The selective colour correction: hue, saturation and brightness of each of
// the twelve hue ranges, previewed on a copy reduced to 800 pixels and
// computed at full size on OK. Also the settings window of the palette's
// "SelColorKorr" adjustment layers, which keeps the layer's source picture
// so that editing the layer again starts from it.
#include <array>

#include "adjust/HueRanges.h"
#include "forms/EffectDialog.h"
#include "layers/LyrSettingSlots.h"

class TSelColorKorr_Form : public EffectDialog, public TLyrSettingWindow {
  Q_OBJECT
public:
  explicit TSelColorKorr_Form(QWidget* owner = nullptr);
  void FormActivate() override;
  void ComputeOn(TIEBitmap& picture) override;
  QDialog* Dialog() override { return this; }
  // The three kinds of slider: hue shifts, saturation and brightness factors.
  void HueRot_AdvTrackBarChange();
  void SatRot_AdvTrackBarChange();
  void LumRot_AdvTrackBarChange();
  void Gray_CheckBoxClick();
  // The sliders of one page (0 hue, 1 saturation, 2 brightness) back to 0; 3 all of them.
  void ResetPage(int page);

  std::array<vcl::TAdvTrackBar*, hue::kRangeCount> Hue{}, Sat{}, Lum{};
  vcl::TPageControl* AdvPageControl = nullptr;
  vcl::TAdvGlowButton *ResetAllHue_AdvGlowButton = nullptr, *ResetAllSat_AdvGlowButton = nullptr,
                      *ResetAllLum_AdvGlowButton = nullptr, *ResetAll_AdvGlowButton = nullptr;
  vcl::TCheckBox* Gray_CheckBox = nullptr;
  TImageEnView* ImageEnView1 = nullptr;
  TImageEnView* LyrImage = nullptr;  // hidden: the adjustment layer's source picture
  hue::TRangeCorrection Correction;   // the range values the sliders make

private:
  void rebuild();
  bool slotUse() const { return objectName() != QLatin1String("SelColorKorr_Form"); }
};

extern int SelColorKorrPreviewCountdown;
