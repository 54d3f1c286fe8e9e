#pragma once
// The relief dialogs: "Relief" (the layer becomes a grey relief, with a soft
// edge if asked) and "ReliefSharpen" (the sharpening relief laid over the
// picture as overlay, hard light or soft light). Both set the light's
// direction, the height and the strength, preview the part of the layer
// their view shows, and publish the routine the command runs on the whole
// layer after OK (Create_Relief, Create_ReliefSharpen).
#include "filters/Relief.h"
#include "filters/SidePanelDialog.h"

extern int ReliefPreviewCountdown;
extern int ReliefSharpenPreviewCountdown;

// What the two dialogs share: their sliders, the read-only value fields and [Relief]-style settings.
class TReliefDialog : public TSidePanelDialog {
  Q_OBJECT
public:
  TReliefDialog(QWidget* owner, bool sharpen);
  filters::TReliefParams Values() const;

  vcl::TAdvTrackBar* ReliefAngle_AdvTrackBar = nullptr;
  vcl::TAdvTrackBar* ReliefHoehe_AdvTrackBar = nullptr;
  vcl::TAdvTrackBar* reliefStaerke_AdvTrackBar = nullptr;
  vcl::TAdvTrackBar* Blur_AdvTrackBar = nullptr;
  vcl::TLabel* Blur_Label = nullptr;
  vcl::TEdit* Reliefhoehe_LUEdit = nullptr;
  vcl::TEdit* Reliefangle_LUEdit = nullptr;
  vcl::TEdit* ReliefStaerke_LUEdit = nullptr;
  vcl::TCheckBox* Grid_AdvOfficeCheckBox = nullptr;
  TImageEnView* Relief_ImageEnView = nullptr;

protected:
  void showValues();
};

class TRelief_Form : public TReliefDialog {
  Q_OBJECT
public:
  explicit TRelief_Form(QWidget* owner = nullptr);
  void ComputeOn(TIEBitmap& picture) override;
  // The relief of a whole picture with the dialog's values, then the soft edge.
  void Create_Relief(TIEBitmap& picture);
};

class TReliefSharpen_Form : public TReliefDialog {
  Q_OBJECT
public:
  explicit TReliefSharpen_Form(QWidget* owner = nullptr);
  void ComputeOn(TIEBitmap& picture) override;
  // picture := its sharpening relief alone (the layer the command blends over the picture).
  void Create_ReliefSharpen(TIEBitmap& picture);
  // The relief layer's blend operation: overlay, hard light or soft light.
  int Operation() const;
  vcl::TRadioGroup* Typ_RadioGroup = nullptr;
};
