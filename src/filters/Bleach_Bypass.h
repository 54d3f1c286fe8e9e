#pragma once
// "Bleach Bypass": how much saturation goes (0..100) and how much the
// midtones lighten (gamma 50 / (75 - position), 1.0 .. 2.0), previewed on a
// copy 640 pixels wide; the command applies the same values to the action
// layer after OK, and nothing when both leave the picture as it is.
#include "filters/PaintingEffects.h"
#include "forms/EffectDialog.h"

class TBleachBypass_Form : public EffectDialog {
  Q_OBJECT
public:
  explicit TBleachBypass_Form(QWidget* owner = nullptr);
  void ComputeOn(TIEBitmap& picture) override;
  // Saturation 0 and gamma 1.0 change nothing.
  bool ChangesSomething() const;

  vcl::TAdvTrackBar* Saettigung_AdvTrackBar = nullptr;
  vcl::TAdvTrackBar* Gamma_AdvTrackBar = nullptr;
  vcl::TLabel* Gamma_Label = nullptr;

private:
  void showGamma();
};
