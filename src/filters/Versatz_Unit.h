#pragma once
// "Versetzen": the displacement mask and its values. The mask is loaded
// through the picture readers (grey when "Grauton Maske" is on, blurred
// further with every "weichere Maske"); OK is enabled only with a mask and a
// strength that is not 0. The command displaces the layer or the selection
// after OK (undo step "Versetzen").
#include "filters/Displace.h"
#include "forms/DialogForm.h"
#include "imagepack/view/TImageEnView.h"

class TVersatz_Form : public TDialogForm {
  Q_OBJECT
public:
  explicit TVersatz_Form(QWidget* owner = nullptr);

  // The stored mask when its file still exists, the wide-picture warning once a weekday.
  void FormActivate() override;
  // Loads a mask file; false (with a message naming the file) and nothing changed when it can't be read.
  bool LoadMask(const QString& path);
  // "weichere Maske": the mask blurred with radius 2.
  void BlurMask();
  // OK only with a mask and a strength above 0.
  void UpdateOk();
  const TIEBitmap& Mask() const { return mask_; }
  filters::TDisplaceValues Values(bool selection) const;
  bool TileMask() const { return Versatz_AdvRadioGroup->ItemIndex() == 1; }
  bool FillArea() const { return UndefArea_AdvRadioGroup->ItemIndex() == 0; }
  // The width of the layer the command works on (for the wide-picture warning).
  int LayerWidth = 0;

  vcl::TAdvSpinEdit* HorizVersatz_SpinEdit = nullptr;
  vcl::TAdvSpinEdit* VertikVersatz_SpinEdit = nullptr;
  vcl::TRadioGroup* Versatz_AdvRadioGroup = nullptr;
  vcl::TRadioGroup* UndefArea_AdvRadioGroup = nullptr;
  vcl::TColorSelector* Back_ColorSelector = nullptr;
  vcl::TCheckBox* SoftEdgecheckbox = nullptr;
  vcl::TAdvTrackBar* SoftEdge_AdvTrackBar = nullptr;
  vcl::TCheckBox* Gray_CheckBox = nullptr;
  vcl::TAdvGlowButton* LoadMask_AdvGlowButton = nullptr;
  vcl::TAdvGlowButton* Blur_AdvGlowButton = nullptr;
  TImageEnView* VersatzMask_ImageEnView = nullptr;
  vcl::TLabel* Label1 = nullptr;

  QString MatrixDir, MatrixFile;
  int Day = 0;  // weekday of the last wide-picture warning

private:
  void showMask();
  TIEBitmap mask_;
};
