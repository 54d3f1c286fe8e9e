#pragma once
// "Entrauschen mit Kantenschutz": the values of the de-noising command (the
// edge-protection threshold and the strength, the radius of the blur); the
// command blurs only where the picture is already nearly flat.
#include "forms/EffectDialog.h"

class TDeNoise_Form : public EffectDialog {
  Q_OBJECT
public:
  explicit TDeNoise_Form(QWidget* owner = nullptr);
  // The shared values into the fields.
  void FormActivate() override;

  vcl::TAdvSpinEdit* Schwellwert = nullptr;
  vcl::TAdvFloatSpinEdit* Staerke = nullptr;
};
