#pragma once
// "Konturen finden": the Shen-Castan edges of a whole copy of the layer,
// recomputed from the untouched copy 250 ms after the last change of the
// smoothing, the window size or the line form (the thinning factor: list
// index + 1). The dispatcher copies the view into the action layer after OK
// (undo step "Contur").
#include "forms/EffectDialog.h"
#include "imagepack/IEEdges.h"

extern int ConturPreviewCountdown;

class TContur_Form : public EffectDialog {
  Q_OBJECT
public:
  explicit TContur_Form(QWidget* owner = nullptr);

  // The detector's values as the controls hold them (ratio 0.99, hysteresis on).
  TIEShenCastanParams Params() const;
  void ComputeOn(TIEBitmap& picture) override;

  vcl::TAdvFloatSpinEdit* Edge_AdvSpinEdit = nullptr;
  vcl::TAdvSpinEdit* Window_AdvSpinEdit = nullptr;
  vcl::TComboBox* Thin_AdvComboBox = nullptr;
  TImageEnView* ImageEnView1 = nullptr;
};
