#pragma once
// The split-toning dialog "Teilton Filter": a hue and a saturation for the
// shadows and for the highlights, a balance that moves both ramps along the
// brightness scale, a density that weakens one side, three ways of laying
// the colours on, a link of the two colours and a grey picture underneath.
// It previews on a copy at most 600 pixels wide; after OK the opener has it
// build the toning once more on the full-size picture (FormActivate of the
// published fields).
#include "adjust/SplitToning.h"
#include "forms/EffectDialog.h"
#include "forms/FilterDialogFields.h"

class TTeilTonFilter_Form : public EffectDialog, public dispatch::TSplitToningFields {
  Q_OBJECT
public:
  explicit TTeilTonFilter_Form(QWidget* owner = nullptr);
  void FormActivate() override;
  void ComputeOn(TIEBitmap& picture) override { splittone::Build(picture, Params()); }
  void Reset_AdvGlowButtonClick() override { ResetAll_AdvGlowButtonClick(); }
  void done(int r) override;
  splittone::TSplitToning Params() const;

  void HueTiefen_AdvTrackBarChange(vcl::TAdvTrackBar* sender);
  void Abgleich_AdvTrackBarChange();
  void Dichte_AdvTrackBarChange();
  void TL_AdvOfficeCheckBoxClick();
  void ResetAll_AdvGlowButtonClick();

  vcl::TAdvTrackBar *HueTiefen_AdvTrackBar = nullptr, *SatTiefen_AdvTrackBar = nullptr,
                    *HueLichter_AdvTrackBar = nullptr, *SatLichter_AdvTrackBar = nullptr,
                    *Abgleich_AdvTrackBar = nullptr, *Dichte_AdvTrackBar = nullptr;
  vcl::TLabel *Abgleich_Label = nullptr, *Dichte_Label = nullptr;
  vcl::TRadioGroup* Effekt_AdvOfficeRadioGroup = nullptr;
  vcl::TCheckBox *TL_AdvOfficeCheckBox = nullptr, *Gray_AdvOfficeCheckBox = nullptr;
  vcl::TAdvGlowButton* ResetAll_AdvGlowButton = nullptr;

private:
  bool linking_ = false;
};

extern int TeilTonPreviewCountdown;
