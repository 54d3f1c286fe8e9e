#pragma once
// "Painting easy": the symmetric-nearest-neighbour filter of the picture
// library with one strength slider (1..25), previewed on a whole copy of the
// layer; the command applies the same strength to the action layer after OK.
#include "forms/EffectDialog.h"

class TNearestColor_Form : public EffectDialog {
  Q_OBJECT
public:
  explicit TNearestColor_Form(QWidget* owner = nullptr);
  void ComputeOn(TIEBitmap& picture) override;
  vcl::TAdvTrackBar* Staerke_AdvTrackBar = nullptr;
};
