#pragma once
// The contour parameters "Kontur": radius, threshold and the colour flag of
// the contour command, without a preview. OK gives the command the values
// (ContourRadius, ContourThreshold, ContourByColour); any other end sets the
// radius to 0, which the command takes as "do nothing".
#include "filters/FilterShell.h"
#include "forms/DialogForm.h"

class TKontur_Form : public TDialogForm {
  Q_OBJECT
public:
  explicit TKontur_Form(QWidget* owner = nullptr);
  void done(int r) override;

  vcl::TAdvFloatSpinEdit* KonturRadius_AdvSpinEdit = nullptr;
  vcl::TAdvTrackBar* KonturRadius_AdvTrackBar = nullptr;
  vcl::TAdvSpinEdit* KonturThreshold_AdvSpinEdit = nullptr;
  vcl::TAdvTrackBar* KonturThreshold_AdvTrackBar = nullptr;
  vcl::TCheckBox* Fine_CheckBox = nullptr;

private:
  bool coupling_ = false;
};
