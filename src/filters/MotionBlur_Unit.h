#pragma once
// The motion-blur dialogs. "Bewegungsunschärfe": a running box average along
// each row, to both sides, to the left or to the right (the editor's
// BoxBlurRows). "Bewegungsunschärfe variabel 0..360°": the picture library's
// motion blur at any angle, the angle also set on a dial. Both preview the
// part of the layer their view shows; the commands repeat the blur on the
// whole layer after OK. Their place is kept through RW_FormPos.
#include "filters/AngleDial.h"
#include "filters/SidePanelDialog.h"

extern int BewUnsharpPreviewCountdown;
extern int MoBlurPreviewCountdown;
extern int ReflexionPreviewCountdown;

class TBewUnsharp_Form : public TSidePanelDialog {
  Q_OBJECT
public:
  explicit TBewUnsharp_Form(QWidget* owner = nullptr);

  // 0 both sides, 1 left ("links"), 2 right ("rechts"); one-sided kinds name their side in the caption.
  void SetKind(int kind);
  int Kind() const { return Effect_RadioGroup->ItemIndex(); }
  // The row average of the kind and width on a picture.
  void ComputeOn(TIEBitmap& picture) override;

  vcl::TAdvTrackBar* Breite_AdvTrackBar = nullptr;
  vcl::TRadioGroup* Effect_RadioGroup = nullptr;
  vcl::TCheckBox* Grid_AdvOfficeCheckBox = nullptr;
  TImageEnView* BewUnsharp_ImageEnView = nullptr;

protected:
  void FormClosing() override;
};

class TMoBlur_Form : public TSidePanelDialog {
  Q_OBJECT
public:
  explicit TMoBlur_Form(QWidget* owner = nullptr);

  int Radius() const { return MoBlurRadius_AdvTrackBar->Position(); }
  int Angle() const { return MoBlurAngle_AdvTrackBar->Position(); }
  // The motion blur of r = the radius (Gaussian weights of r div 3) at the angle.
  void ComputeOn(TIEBitmap& picture) override;

  vcl::TAdvTrackBar* MoBlurRadius_AdvTrackBar = nullptr;
  vcl::TAdvTrackBar* MoBlurAngle_AdvTrackBar = nullptr;
  vcl::TEdit* MoBlurRadius_LUEdit = nullptr;
  vcl::TEdit* MoBlurangle_LUEdit = nullptr;
  filters::TAngleDial* Image1 = nullptr;
  TImageEnView* MoBlur_ImageEnView = nullptr;

protected:
  // The controls of the angle dialog, the dial only when asked for; the place is kept under placeName.
  TMoBlur_Form(QWidget* owner, const QString& name, const QString& rule, bool dial, const QString& placeName);
  void FormClosing() override;

private:
  QString placeName_;
};

// "Reflexion": the angle dialog without the dial. No command opens it; it is
// made for the language tools, so that its texts are walked with the others.
class TReflexion_Form : public TMoBlur_Form {
  Q_OBJECT
public:
  explicit TReflexion_Form(QWidget* owner = nullptr);
};
