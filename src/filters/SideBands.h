#pragma once
// The dialogs of the colour border along transparency ("Farbkante an
// Transparenz") and of the blurred side bands ("Handy Effekt"). Both show
// the whole result on their own copy of the layer and recompute after each
// change; their commands put the dialog's picture into the current layer
// after OK.
#include "filters/FilterControls.h"
#include "filters/TransparencyBorder.h"
#include "forms/EffectDialog.h"

extern int TransparentBorderCountdown;
extern int HandyEffectCountdown;

class TTransparentBorder_Form : public EffectDialog {
  Q_OBJECT
public:
  explicit TTransparentBorder_Form(QWidget* owner = nullptr);
  filters::TTransparencyBorder Values() const;
  // The border on the copy; an opaque picture gives the message.
  void ComputeOn(TIEBitmap& picture) override;

  vcl::TAdvSpinEdit* Borderwidth_AdvSpinEdit = nullptr;
  vcl::TColorSelector* Border_ColorSelector = nullptr;
  vcl::TAdvSpinEdit* SoftTr_AdvSpinEdit = nullptr;
  vcl::TCheckBox* Tr_CheckBox = nullptr;
  vcl::TAdvGlowButton* Stop_AdvGlowButton = nullptr;
  TImageEnView* ImageEnView1 = nullptr;
  bool StopRequested = false;

private:
  void changed(int ticks);
};

// The side bands of a picture: widened left and right (or heightened) by
// percent of its side, the bands a blurred, faded, enlarged copy behind the
// sharp picture.
struct THandyValues {
  bool sides = true;  // left/right; else top/bottom
  int percent = 25, blur = 5, transparency = 75, feather = 0;
  uint32_t back = 0xFFFFFF;
};
TIEBitmap HandyEffectPicture(const TIEBitmap& picture, const THandyValues& v);

class THandyEffect_Form : public EffectDialog {
  Q_OBJECT
public:
  explicit THandyEffect_Form(QWidget* owner = nullptr);
  THandyValues Values() const;
  void ComputeOn(TIEBitmap& picture) override;

  vcl::TRadioGroup* Out_RadioGroup = nullptr;
  vcl::TAdvSpinEdit* Breite_AdvSpinEdit = nullptr;
  vcl::TAdvSpinEdit* BlurRa_SpinEdit = nullptr;
  vcl::TAdvTrackBar* Transparenz_AdvTrackBar = nullptr;
  vcl::TAdvSpinEdit* FeatherAlpha_AdvSpinEdit = nullptr;
  vcl::TColorSelector* BackColor_AdvColorSelector = nullptr;
  TImageEnView* ImageEnView1 = nullptr;

private:
  filters::TTrackLabels trackLabels_;
};
