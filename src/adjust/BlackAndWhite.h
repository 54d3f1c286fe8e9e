#pragma once
// The modal black and white point dialog: stretches the current layer
// linearly between the two points of one range slider, live on the layer.
// OK keeps its own snapshot "B&W Korrektur" as the undo step of the
// correction; any other end gives the layer back and drops the snapshot.
#include "forms/EffectDialog.h"

namespace vcl {
class TAdvRangeSlider;
}

class TBlackAndWhite_Form : public EffectDialog {
  Q_OBJECT
public:
  explicit TBlackAndWhite_Form(QWidget* owner = nullptr);
  void Preview() override;
  void Reset_AdvGlowButtonClick() override;
  void OK_AdvGlowButtonClick() override;

  vcl::TAdvRangeSlider* BlackAndWhite_AdvRangeSlider = nullptr;
  vcl::TAdvGlowButton* BlendeOK_AdvGlowButton = nullptr;

protected:
  void FormClosing() override;

private:
  bool kept_ = false;
};
