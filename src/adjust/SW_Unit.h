#pragma once
// The threshold dialog "Schwellwert": the current layer in black and white,
// converted again each time the threshold slider is released (no countdown),
// or with the automatic threshold of the picture's mean colour
// ("Durchschnitt"). Each conversion starts from the dialog's own snapshot.
#include "forms/EffectDialog.h"

class TSW_Form : public EffectDialog {
  Q_OBJECT
public:
  explicit TSW_Form(QWidget* owner = nullptr);
  void Preview() override;
  void SW_AdvTrackBarMouseUp();
  void Average_CheckBoxClick();

  vcl::TAdvTrackBar* SW_AdvTrackBar = nullptr;
  vcl::TAdvEdit* SW_AdvEdit = nullptr;
  vcl::TCheckBox* Average_CheckBox = nullptr;

protected:
  void FormClosing() override;

private:
  bool rightPress_ = false;  // a right click resets the slider without converting
};

// The threshold of the last conversion.
extern int SWThreshold;
