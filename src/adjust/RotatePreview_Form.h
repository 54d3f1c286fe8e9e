#pragma once
// The rotation preview dialog "Drehen": a free angle between -180 and 180
// degrees, the antialiasing (none, good, high), and what the uncovered
// corners show: a colour or nothing (transparent). The preview turns a
// reduced copy of the current layer; the command turns the layer itself with
// the same values after OK (Angle(), Antialiased(), TransparentCorners(),
// Background()).
#include "forms/EffectDialog.h"

class TRotatePreview_Form : public EffectDialog {
  Q_OBJECT
public:
  // transparentDefault: the corners' first choice when nothing is stored.
  explicit TRotatePreview_Form(QWidget* owner = nullptr, bool transparentDefault = true);
  void ComputeOn(TIEBitmap& picture) override;

  double Angle() const;
  bool Antialiased() const;
  bool TransparentCorners() const;
  TRGB Background() const;

  vcl::TAdvTrackBar* Angle_AdvTrackBar = nullptr;  // steps of 0.2 degrees
  vcl::TLabel* Angle_Label = nullptr;
  vcl::TRadioGroup* Antialias_RadioGroup = nullptr;
  vcl::TCheckBox* Transparent_CheckBox = nullptr;
  vcl::TColorSelector* Background_ColorSelector = nullptr;

private:
  void showAngle();
};
