#pragma once
// "Glatter machen": smoothing where the picture is already nearly smooth. A
// Gaussian-blurred copy is mixed into the picture (strength S of 255) only in
// the chosen channels and where a channel differs from the blurred one by
// less than the threshold, so that edges keep their sharpness. In CMY(K) and
// (L)ab only K or L is smoothed. The dialog previews the part of the layer
// its view shows; the command smooths the whole layer after OK.
#include <QMenu>

#include "filters/FilterControls.h"
#include "filters/FilterShell.h"
#include "forms/EffectDialog.h"

extern uint8_t USMSoftColorSpace;  // 0 RGB, 1 CMY(K), 2 (L)ab: the menu index
extern int USMSoftPreviewCountdown;

class TUSM_Soft_Form : public EffectDialog {
  Q_OBJECT
public:
  explicit TUSM_Soft_Form(QWidget* owner = nullptr);

  // Set by the opener: the channel the palette edits ('A' all).
  QChar EditChannel = QLatin1Char('A');
  void FormActivate() override;
  void ComputeOn(TIEBitmap& picture) override;
  filters::TSoftValues Values() const;
  // The channel letters: "B", "R", "G" for the ticked boxes in that order; "K"; "L".
  QString FR_Ch;

  void RGB1Click(int index, bool recompute = true);
  void Red_CheckBoxClick(vcl::TCheckBox* clicked);

  vcl::TAdvFloatSpinEdit* USMsoftRadius_AdvSpinEdit = nullptr;
  vcl::TAdvTrackBar* USMsoftRadius_AdvTrackBar = nullptr;
  vcl::TAdvSpinEdit* USMsoftThreshold_AdvSpinEdit = nullptr;
  vcl::TAdvTrackBar* USMsoftThreshold_AdvTrackBar = nullptr;
  vcl::TAdvTrackBar* USMsoftstrong_AdvTrackBar = nullptr;
  vcl::TAdvSpinEdit* USmsoftStrong_AdvSpinEdit = nullptr;
  vcl::TAdvGlowButton* FR_AdvGlowButton = nullptr;
  QMenu* AdvPopupMenu1 = nullptr;
  vcl::TMenuItem *RGB1 = nullptr, *CMYK1 = nullptr, *Lab1 = nullptr;
  vcl::TAdvGroupBox* RGB_AdvGroupBox = nullptr;
  vcl::TCheckBox *Red_CheckBox = nullptr, *Green_CheckBox = nullptr, *Blue_CheckBox = nullptr;
  vcl::TCheckBox* Vorschau_CheckBox = nullptr;
  TImageEnView* USMsoft_ImageEnView = nullptr;

private:
  void buildChannels();
  vcl::TMenuItem* spaceItem(int index) const;
  bool coupling_ = false;
};
