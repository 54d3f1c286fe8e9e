#pragma once
// The HSL colour correction: a saturation and a lightness offset for each of
// the twelve hue ranges and for an own range chosen on the colour circle (a
// centre and two edges, or a click into the preview), all applied together
// on a copy reduced to 800 pixels, and at full size on OK.
#include <array>

#include "adjust/HueRanges.h"
#include "forms/EffectDialog.h"
#include "vcl/RangeSlider.h"

class TColorHSL_Form : public EffectDialog {
  Q_OBJECT
public:
  explicit TColorHSL_Form(QWidget* owner = nullptr);
  void FormActivate() override;
  void ComputeOn(TIEBitmap& picture) override;
  void Reset_AdvGlowButtonClick() override { ResetAll_AdvGlowButtonClick(); }

  void Sat_AdvTrackBarChange();
  void Lum_AdvTrackBarChange();
  void Color_AdvComboBoxChange();
  void Hue_AdvTrackBarChange();
  void HSLBereich_AdvRangeSliderChange();
  void HSLBereich_AdvRangeSliderMouseDown(Qt::MouseButton button);
  void ResetAll_AdvGlowButtonClick();
  // A click into the preview at view point p picks the own range's hue.
  void ImageEnView1MouseDown(QPoint p);

  vcl::TComboBox* Color_AdvComboBox = nullptr;
  vcl::TAdvTrackBar *Sat_AdvTrackBar = nullptr, *Lum_AdvTrackBar = nullptr, *Hue_AdvTrackBar = nullptr;
  vcl::TAdvRangeSlider* HSLBereich_AdvRangeSlider = nullptr;
  TImageEnView* ImageEnView1 = nullptr;
  TImageEnView* HSL_ImageEnView = nullptr;  // the hue strip, the own hue in its middle
  vcl::TAdvGlowButton* ResetAll_AdvGlowButton = nullptr;
  hue::THSLCorrection Correction;
  // The slider positions behind the offsets, per combo item (12: the own range).
  std::array<int, hue::kRangeCount + 1> SatPos{}, LumPos{};

private:
  void toOwnRange();
  void drawHueStrip();
  bool loading_ = false;  // the sliders are being set from the stored values
};

extern int ColorHSLPreviewCountdown;
