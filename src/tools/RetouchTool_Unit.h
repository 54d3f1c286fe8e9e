#pragma once
// "Pinsel Effect Tools": a workshop for the retouch brush. The user paints
// retouch effects (smudge, blur, sharpen, smooth, pixelize, brightness,
// saturation and others, IERetouch.h) with the mouse on a copy of a layer in
// the dialog's own view; every stroke is an undo step of the view's
// processing object (at most 20), "Undo" takes the last one back. The right
// mouse button in the view opens the brush's properties. The opener hands
// the picture in (SetPicture) and, after "Übernehmen", takes it back
// (Picture). Settings: [Retouch] of the main settings file, every value but
// the opacity.
#include <QWidget>
#include <memory>
#include <vector>

#include "forms/DialogForm.h"
#include "imagepack/TIEBitmap.h"
#include "imagepack/view/RetouchToolInteraction.h"

class TImageEnProc;
class TImageEnView;

// The brush preview: a grey shape without an outline, a rectangle or an ellipse.
class TShapePreview : public QWidget {
  Q_OBJECT
public:
  explicit TShapePreview(QWidget* parent);
  bool Ellipse() const { return ellipse_; }
  void SetEllipse(bool e);

protected:
  void paintEvent(QPaintEvent*) override;

private:
  bool ellipse_ = true;
};

class TRetouchTool_Form : public TDialogForm {
  Q_OBJECT
public:
  explicit TRetouchTool_Form(QWidget* owner);
  ~TRetouchTool_Form() override;

  // The picture to paint on (a copy, painted as 24-bit).
  void SetPicture(const TIEBitmap& picture);
  // The painted picture, in the pixel format SetPicture was given.
  TIEBitmap Picture() const;

  // Shows the dialog's values on the retouch tool, the enabled controls, the
  // labels, the undo button and the brush preview.
  void ControlChange();
  void FormActivate() override;  // the showing's set-up
  void btnUndoClick();
  void chkAutoFitClick();
  // The brush's properties (size, shape, feathering, opacity) in a small dialog.
  void BrushShowPropertiesDialog();
  // The parameter track bars a mode uses (all others are disabled in it).
  std::vector<vcl::TAdvTrackBar*> ModeControls(int mode) const;
  TImageEnProc& Proc() { return *proc_; }

  TImageEnView* ImageEnView1 = nullptr;
  TIERetouchToolInteraction RetouchTool;
  vcl::TComboBox* cmbRetouchMode = nullptr;
  vcl::TComboBox* cmbBrushShape = nullptr;
  vcl::TAdvTrackBar* trkBrushWidth = nullptr;
  vcl::TAdvTrackBar* trkBrushHeight = nullptr;
  vcl::TCheckBox* chkLink = nullptr;
  vcl::TAdvSpinEdit* edtFeathering = nullptr;
  vcl::TAdvTrackBar* Deckung_AdvTrackBar = nullptr;
  vcl::TAdvTrackBar* trkSmudge = nullptr;
  vcl::TAdvTrackBar* trkSmudgeBlur = nullptr;
  vcl::TAdvTrackBar* trkBlurRadius = nullptr;
  vcl::TAdvTrackBar* trkAutoSharpIntensity = nullptr;
  vcl::TAdvTrackBar* trkAutoSharpRate = nullptr;
  vcl::TAdvTrackBar* trkSmoothRadius = nullptr;
  vcl::TAdvTrackBar* trkPixelizeBlockSize = nullptr;
  vcl::TAdvTrackBar* trkSaturationAmount = nullptr;
  vcl::TAdvTrackBar* trkBrightnessAdjustment = nullptr;
  vcl::TCheckBox* chkAutoFit = nullptr;
  vcl::TAdvGlowButton* btnUndo = nullptr;
  TShapePreview* Shape1 = nullptr;

private:
  void buildBrushPanel(QWidget* panel);
  QWidget* buildParameterPanel();
  void linkChange(vcl::TAdvTrackBar* changed);
  void updateLabels();

  std::unique_ptr<TImageEnProc> proc_;
  TIEPixelFormat format_ = ie24RGB;
  // Each track bar's read-out; its text is the bar's caption with %d the position.
  std::vector<std::pair<vcl::TAdvTrackBar*, vcl::TLabel*>> readouts_;
  bool linking_ = false;
};

// The brush properties of the retouch tool: width, height, shape,
// feathering and opacity, handed back to the dialog's controls on OK.
class TRetouchBrush_Form : public TDialogForm {
  Q_OBJECT
public:
  explicit TRetouchBrush_Form(TRetouchTool_Form* tool);
  // The values go to the tool's controls (each runs its change handler).
  void TakeInto(TRetouchTool_Form* tool) const;

  vcl::TAdvSpinEdit* Width_Edit = nullptr;
  vcl::TAdvSpinEdit* Height_Edit = nullptr;
  vcl::TComboBox* Shape_ComboBox = nullptr;
  vcl::TAdvSpinEdit* Feathering_Edit = nullptr;
  vcl::TAdvSpinEdit* Opacity_Edit = nullptr;
};
