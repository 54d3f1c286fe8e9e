#pragma once
// The channel mixer "Kanal_Mixer": one output channel (or all three as grey)
// mixed from the three source channels with weights of -200 % to 200 %, seven
// presets for black-and-white conversions. The result shows in the dialog's
// own view; with "Vorschau" the action layer takes it live, and OK writes it
// there in any case.
#include "adjust/ChannelMixer.h"
#include "forms/EffectDialog.h"

class TKanal_Mixer_Form : public EffectDialog {
  Q_OBJECT
public:
  explicit TKanal_Mixer_Form(QWidget* owner = nullptr);
  void FormActivate() override;
  void OK_AdvGlowButtonClick() override;

  // The mixing pass into the view (and with "Vorschau" into the document).
  void Red_TrackBarMouseUp();
  void KanalOut_AdvComboBoxChange();
  void Gray_AdvOfficeCheckBoxClick();
  void Vorgabe_AdvComboBoxChange();
  void Preview_AdvOfficeCheckBoxClick();
  channelmix::TWeights Weights() const;

  vcl::TComboBox *KanalOut_AdvComboBox = nullptr, *Vorgabe_AdvComboBox = nullptr;
  vcl::TAdvTrackBar *Red_TrackBar = nullptr, *Green_TrackBar = nullptr, *Blue_TrackBar = nullptr;
  vcl::TEdit *Red_Edit = nullptr, *Green_Edit = nullptr, *Blue_Edit = nullptr, *Gesamt_Edit = nullptr;
  vcl::TCheckBox *Gray_AdvOfficeCheckBox = nullptr, *Preview_AdvOfficeCheckBox = nullptr;
  TImageEnView* Kanal_ImageEnView = nullptr;
  TIEBitmap Source_ImageEnView;  // the current layer as the dialog found it

protected:
  void FormClosing() override;

private:
  void showWeights();
  void resetView();
  void ownWeight();
};
