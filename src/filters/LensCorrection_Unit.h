#pragma once
// The lens-correction dialogs. "Verzeichnung/Distortion": one bar from
// pincushion to barrel distortion, previewed on a 500-pixel copy; the
// command stretches the whole layer after OK. "Vignette Objektivkorrektur":
// grey rings drawn into the action layer, blended over the picture in
// overlay, hard light or soft light, previewed live.
#include "filters/FilterControls.h"
#include "filters/LensCorrection.h"
#include "forms/EffectDialog.h"

extern int DistortionPreviewCountdown;
extern int VignettePreviewCountdown;

class TDistortion_Form : public EffectDialog {
  Q_OBJECT
public:
  explicit TDistortion_Form(QWidget* owner = nullptr);
  // The coefficients as the hidden edits hold them.
  filters::TLensCoefficients Coefficients() const;
  void ComputeOn(TIEBitmap& picture) override;

  vcl::TAdvTrackBar* Faktor_AdvTrackBar = nullptr;
  vcl::TLabel* Label1 = nullptr;
  vcl::TLabel* Track_Label = nullptr;
  vcl::TEdit* AdvLUEdit1 = nullptr;
  vcl::TEdit* AdvLUEdit2 = nullptr;
  vcl::TMemo* Memo1 = nullptr;
  TImageEnView* ImageEnView1 = nullptr;

private:
  void factorChanged();
};

class TVignette_Form : public EffectDialog {
  Q_OBJECT
public:
  explicit TVignette_Form(QWidget* owner = nullptr);
  void FormActivate() override;
  // The rings into the work layer (after the snapshot was restored).
  void Preview() override;
  // overlay, hard light or soft light: the group's item + 14.
  int Operation() const;
  // The layer's blend and the next new layer's from the group; no new drawing.
  void Strong_RadioGroupClick();

  vcl::TAdvTrackBar* Staerke_AdvTrackBar = nullptr;
  vcl::TAdvTrackBar* Breite_AdvTrackBar = nullptr;
  vcl::TCheckBox* Dark_CheckBox = nullptr;
  vcl::TRadioGroup* Strong_RadioGroup = nullptr;

protected:
  void FormClosing() override;
};
