#pragma once
// The black and white point window (modeless): stretches the current layer
// linearly between a black and a white point, set on a range slider or by
// clicks into the picture (with Shift: the white point), live on the action
// layer, with the histograms before and after. OK keeps the stretch; closing
// otherwise gives the layer back.
#include "forms/EffectDialog.h"
#include "imagepack/TImageEnProc.h"

class THistogramBox;
namespace vcl {
class TAdvRangeSlider;
}

class TBlack_Form : public EffectDialog {
  Q_OBJECT
public:
  explicit TBlack_Form(QWidget* owner = nullptr);
  void FormActivate() override;
  void Preview() override;
  void Reset_AdvGlowButtonClick() override;
  void OK_AdvGlowButtonClick() override;
  // A click into the picture: the mean colour of the block there; white with Shift.
  void Pick(int r, int g, int b, bool white);

  vcl::TAdvRangeSlider* BlackWhite_Trackbar = nullptr;
  THistogramBox* HistogramBox = nullptr;   // after the stretch
  THistogramBox* HistogramBox1 = nullptr;  // the layer as it was
  vcl::TLabel* Label3 = nullptr;
  vcl::TAdvGlowButton* AdvGlowButton1 = nullptr;  // Reset

protected:
  void FormClosing() override;

private:
  TIELayerList before_;
  TImageEnProc beforeProc_;
  bool kept_ = false;
};
