#pragma once
// The high-pass dialogs. "HochpassSharpen": the high-pass picture of a
// radius (in tenths) and a threshold laid over the picture as overlay, hard
// light or soft light at up to 300 % (one to three stacked layers); the
// runner calls Set_Hochpass_ImageEn inside the step "HochpassSharpen".
// "Hochpass": the grey-centred high-pass picture itself, its radius 0.2 px
// above what the bar shows, optionally in grey values. Both preview the part
// of the layer their view shows.
#include "filters/SidePanelDialog.h"

extern int HochpassSharpenPreviewCountdown;
extern int HochpassPreviewCountdown;

// What the two dialogs share: the radius bar (in tenths) and the threshold
// bar with their read-only value fields, left of the preview.
class THighPassDialog : public TSidePanelDialog {
  Q_OBJECT
public:
  THighPassDialog(QWidget* owner, const QString& name, const QString& section, int radiusMin, int radiusTag,
                  const char* radiusFormat);
  vcl::TAdvTrackBar* Radius_AdvTrackBar = nullptr;
  vcl::TEdit* Radius_AdvEdit = nullptr;
  vcl::TAdvTrackBar* Schwellwert_AdvTrackBar = nullptr;
  vcl::TEdit* Schwellwert_AdvEdit = nullptr;
  TImageEnView* Hochpass_ImageEnView = nullptr;

protected:
  // The two fields from the bars (the radius as position / 10).
  void showValues();
};

class THochpassSharpen_Form : public THighPassDialog {
  Q_OBJECT
public:
  explicit THochpassSharpen_Form(QWidget* owner = nullptr);
  void ComputeOn(TIEBitmap& picture) override;
  // High-pass sharpening of picture with the dialog's values (the whole layer for the command).
  void Set_Hochpass_ImageEn(TIEBitmap& picture);
  void Hight_AdvOfficeCheckBoxClick();
  double Radius() const { return Radius_AdvTrackBar->Position() / 10.0; }

  // Set by the command before the last pass: that pass shows its progress.
  bool AC_Image = false;
  vcl::TAdvTrackBar* Strong_AdvTrackBar = nullptr;
  vcl::TRadioGroup* Typ_RadioGroup = nullptr;
  vcl::TAdvOfficeCheckBox* Hight_AdvOfficeCheckBox = nullptr;
  vcl::TCheckBox* Grid_AdvOfficeCheckBox = nullptr;
};

class THochpass_Form : public THighPassDialog {
  Q_OBJECT
public:
  explicit THochpass_Form(QWidget* owner = nullptr);
  void ComputeOn(TIEBitmap& picture) override;
  // The high-pass picture of picture with the dialog's values (grey with "Grauwerte").
  void HighPassPicture(TIEBitmap& picture);
  // The radius the filter uses: (position + 2) / 10.
  double Radius() const { return (Radius_AdvTrackBar->Position() + 2) / 10.0; }

  vcl::TAdvOfficeCheckBox* Gray_AdvOfficeCheckBox = nullptr;

protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
};
