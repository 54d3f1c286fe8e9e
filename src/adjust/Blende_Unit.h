#pragma once
// The exposure dialog: shifts or stretches the tones of the current layer by
// tenths of an exposure step (-1.0 .. +3.0 EV) through one table, live on the
// action layer.
#include "adjust/ToneTables.h"
#include "forms/EffectDialog.h"

// The exposure table of slider position p (tenths of a step): a = Trunc(p /
// 10 x 64) tone levels. Dynamic: values stretched by 255 / (255 - |a|), after
// lowering them by |a| when a < 0 (the black point rises); otherwise a plain
// shift by a. Held to 0..255.
TToneCurve ExposureCurve(int position, bool dynamic);

class TBlende_Form : public EffectDialog {
  Q_OBJECT
public:
  explicit TBlende_Form(QWidget* owner = nullptr);
  void Preview() override;  // the table over the restored layer
  void Reset_AdvGlowButtonClick() override;

  vcl::TAdvTrackBar* Blende_AdvTrackBar = nullptr;
  vcl::TAdvEdit* Blende_AdvEdit = nullptr;
  vcl::TCheckBox* DynBlende_CheckBox = nullptr;
  vcl::TAdvGlowButton* BlendeOK_AdvGlowButton = nullptr;
  vcl::TAdvGlowButton* AdvGlowButton1 = nullptr;  // "Belichtung ?": not offered
};
