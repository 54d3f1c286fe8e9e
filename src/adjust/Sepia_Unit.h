#pragma once
// The Sepia dialog: turns the current layer grey and warms it with a colour
// temperature, previewed live on the action layer; the strength is the
// layer's opacity and the variant its blend operation.
#include "forms/EffectDialog.h"
#include "imagepack/TIERenderOperation.h"

class TSepia_Form : public EffectDialog {
  Q_OBJECT
  // The blend operation chosen; the opener keeps it after OK.
  Q_PROPERTY(int op MEMBER op)
public:
  explicit TSepia_Form(QWidget* owner = nullptr);

  void Preview() override;
  void Reset_AdvGlowButtonClick() override;
  void Strong_AdvTrackBarChange();
  void AdvOfficeRadioGroupClick(int index);

  vcl::TAdvTrackBar* Farbtemp_AdvTrackBar = nullptr;
  vcl::TAdvTrackBar* Strong_AdvTrackBar = nullptr;
  vcl::TLabel* Strong_Label = nullptr;
  vcl::TAdvOfficeRadioGroup* AdvOfficeRadioGroup = nullptr;
  vcl::TAdvGlowButton* FarbTempOK_AdvGlowButton = nullptr;
  vcl::TLabel* Label1 = nullptr;
  int op = ielNormal;

  // The blend operations of the six variants.
  static constexpr TIERenderOperation kVariants[6] = {ielNormal, ielColor, ielAverage,
                                                      ielOverlay, ielHardLight, ielSoftDodge};
  static constexpr int kNeutralTemperature = -3500;
};

// The countdown of the dialog's preview (outlives the dialog).
extern int SepiaPreviewCountdown;
