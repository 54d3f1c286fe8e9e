#pragma once
// The unsharp-mask dialog "Schärfen USM": radius in tenths of a pixel,
// threshold, separate strengths for the dark and the light side of an edge,
// the colour space (RGB, CMY(K), (L)ab, RGB luminance) with per-channel work
// in RGB, and a motion-blur mask with its angle dial. It previews only the
// part of its copy that its view shows; the command repeats the sharpening
// on the whole layer after OK (TForm1::masksharpen1Click).
#include <QMenu>

#include "filters/AngleDial.h"
#include "filters/FilterControls.h"
#include "filters/FilterShell.h"
#include "forms/EffectDialog.h"

// A spin edit whose arrow steps (buttons, keys, wheel) are told apart from
// typed values: they wait longer before the preview follows.
class TUSMSpinEdit : public vcl::TAdvSpinEdit {
  Q_OBJECT
public:
  using vcl::TAdvSpinEdit::TAdvSpinEdit;
  void stepBy(int steps) override;
signals:
  void Stepped();
};
class TUSMFloatSpinEdit : public vcl::TAdvFloatSpinEdit {
  Q_OBJECT
public:
  using vcl::TAdvFloatSpinEdit::TAdvFloatSpinEdit;
  void stepBy(int steps) override;
signals:
  void Stepped();
};

class TUSM_Form : public EffectDialog, public filters::TChannelChoice {
  Q_OBJECT
public:
  explicit TUSM_Form(QWidget* owner = nullptr);

  // Set by the opener before the activation: the channel being edited ('A'
  // all), and a repeat without showing the dialog.
  QChar EditChannel = QLatin1Char('A');
  bool Repeat = false;

  void FormActivate() override;
  void ComputeOn(TIEBitmap& picture) override;
  // What the controls hold, for the preview and the command's whole-layer pass.
  filters::TUSMValues Values() const;

  // The handlers, named as the controls' events.
  void RGB1Click(int index);  // the four colour-space items
  void Extended_AdvGlowButtonClick();
  void RGB_R_CheckBoxClick();  // every channel box
  void USMRadius_AdvSpinEditChange();
  void USMRadius_AdvTrackBarChange();
  void USMRadius_AdvSpinEditDownClick();  // an arrow step of either spin edit
  void USMThreshold_AdvTrackBarChange();
  void USMThreshold_AdvSpinEditChange();
  void LightEdge_AdvTrackBarChange(bool light);
  void DeLe_AdvOfficeCheckBoxClick();
  void Bewegungsunsch_AdvOfficeCheckBoxClick();
  void MoBlurAngle_AdvTrackBarChange();
  void Hight_AdvOfficeCheckBoxClick();
  void Vorschau_CheckBoxClick();
  void UpdateEverything() { Image1->SetAngle(MoBlurAngle_AdvTrackBar->Position()); }

  TUSMFloatSpinEdit* USMRadius_AdvSpinEdit = nullptr;
  vcl::TAdvTrackBar* USMRadius_AdvTrackBar = nullptr;
  vcl::TAdvOfficeCheckBox* Hight_AdvOfficeCheckBox = nullptr;
  TUSMSpinEdit* USMThreshold_AdvSpinEdit = nullptr;
  vcl::TAdvTrackBar* USMThreshold_AdvTrackBar = nullptr;
  vcl::TAdvTrackBar* LightEdge_AdvTrackBar = nullptr;
  vcl::TAdvTrackBar* DarkEdge_AdvTrackBar = nullptr;
  vcl::TAdvOfficeCheckBox* DeLe_AdvOfficeCheckBox = nullptr;
  vcl::TAdvOfficeCheckBox* Bewegungsunsch_AdvOfficeCheckBox = nullptr;
  vcl::TAdvTrackBar* MoBlurAngle_AdvTrackBar = nullptr;
  filters::TAngleDial* Image1 = nullptr;
  vcl::TMenuItem* RGBLuminanz1 = nullptr;  // the fourth colour space
  TImageEnView* USM_ImageEnView = nullptr;
  vcl::TLabel* Label1 = nullptr;
  vcl::TCheckBox* Vorschau_CheckBox = nullptr;

protected:
  // The USM+ dialog: its names, radius from 0.2, "max. R = 250", no stored
  // motion blur; it adds its own controls and rows, then calls FinishSetUp.
  TUSM_Form(QWidget* owner, bool plus);
  // Settings read, old keys taken over, the labels and the dial shown.
  void FinishSetUp();
  // A control under the others of the left column.
  void AddControlRow(QWidget* w);
  filters::TTrackLabels& TrackLabels() { return trackLabels_; }

private:
  bool coupling_ = false;  // one control of a pair is following the other
  filters::TTrackLabels trackLabels_;
  QGridLayout* left_ = nullptr;
  int row_ = 0;
};

// The countdown of the dialog's preview (outlives the dialog).
extern int USMPreviewCountdown;
