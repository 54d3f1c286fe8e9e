#pragma once
// The black-and-white conversion's parameters: a threshold (fixed 1..255 or
// the automatic one) or ordered dithering. It converts nothing itself: the
// colour-depth command converts after OK with what it holds.
#include "forms/EffectDialog.h"

class TfConvBW : public EffectDialog {
  Q_OBJECT
public:
  explicit TfConvBW(QWidget* owner = nullptr);
  // -1: the automatic threshold; 0: ordered dithering; else the fixed threshold.
  int Threshold() const;

  vcl::TRadioGroup* RadioGroup1 = nullptr;  // "Threshold", "Ordered"
  vcl::TGroupBox* GroupBox1 = nullptr;
  vcl::TAdvSpinEdit* Value_Edit = nullptr;
  vcl::TLabel* Label1 = nullptr;
  vcl::TAdvOfficeCheckBox* Auto_AdvOfficeCheckBox = nullptr;

private:
  void enable();
};
