#pragma once
// The channel swap "RGB Kanäle": one of 19 patterns exchanges or duplicates
// the red, green and blue channels of the current layer, live. The dialog
// holds its own undo step "RGBChange" from the first pattern on; each click
// starts again from it, "RGB -> RGB" drops it, OK keeps it as the command's
// step and anything else puts the picture back.
#include "forms/EffectDialog.h"

class TRGBChange_Form : public EffectDialog {
  Q_OBJECT
public:
  explicit TRGBChange_Form(QWidget* owner = nullptr);
  void ColorChange_RadioGroupClick();
  // After the modal run: OK keeps the dialog's step, anything else rolls it back.
  void Finish(bool ok);
  bool HoldsSnapshot() const { return snapshot_.IsOpen(); }
  // The pattern of an item ("RGB -> BGR" gives "BGR").
  static QString PatternOf(const QString& item);

  vcl::TRadioGroup* ColorChange_RadioGroup = nullptr;

protected:
  void FormClosing() override;

private:
  TIEEditScope snapshot_;
};
