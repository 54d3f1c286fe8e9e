#pragma once
// The photo filter "FotoFilter": the action layer becomes one solid colour
// (one of thirteen camera filters or a colour of the user's choice) laid over
// the picture at the density's opacity, with the colour operation, or
// normally ("Färben"), or with overlay ("leuchtende Farben"). It works on the
// action layer directly: no snapshot, no countdown.
#include "forms/EffectDialog.h"

class TFotoFilter_Form : public EffectDialog {
  Q_OBJECT
public:
  explicit TFotoFilter_Form(QWidget* owner = nullptr);
  void FormActivate() override;
  // The common worker: fromPreset when a filter of the list was chosen.
  void Filter_AdvComboBoxChange(bool fromPreset);
  void Color_RadioGroupRadioButtonClick();
  void ColorSelectorSelectColor();
  void Faerben_AdvOfficeCheckBoxClick();
  void leuchtendeFarben_AdvOfficeCheckBoxClick();

  vcl::TComboBox* Filter_AdvComboBox = nullptr;
  vcl::TRadioGroup* Color_RadioGroup = nullptr;
  vcl::TColorSelector* ColorSelector = nullptr;
  vcl::TAdvTrackBar* Dichte_AdvTrackBar = nullptr;
  vcl::TCheckBox *Faerben_AdvOfficeCheckBox = nullptr, *leuchtendeFarben_AdvOfficeCheckBox = nullptr;
};

// The radio index of the last radio click (stored as "Filter").
extern int FotoFilterRadioIndex;
