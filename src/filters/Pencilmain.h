#pragma once
// "Pencil Pro": every value of the picture library's pencil sketch in an
// edit field (texts that are not numbers fall back to the start values),
// grey, a limit on the strokes per tone, anti-aliased lines, a zoom slider,
// and "Execute", which draws the sketch on the dialog's picture from its
// latest undo copy (so a second Execute draws on the first result). "Undo"
// restores the latest copy and ends with OK; the command takes the dialog's
// picture after OK. Only the window's place is kept ("PencilForm").
#include <vector>

#include "forms/DialogForm.h"
#include "imagepack/IEArtistic.h"
#include "imagepack/view/TImageEnView.h"
#include "vcl/Controls.h"

class TPencil_Form : public TDialogForm {
  Q_OBJECT
public:
  explicit TPencil_Form(QWidget* owner = nullptr);
  // The picture the dialog starts from (the command's copy of the layer).
  void SetPicture(const TIEBitmap& picture);
  const TIEBitmap& Picture() const { return ImageEnView1->LayerList()[0].Bitmap(); }
  void FormActivate() override;
  TIEPencilSketchParams Values() const;
  void Execute_ButtonClick();
  void Undo_ButtonClick();
  // An arrow of a real field: dir +1 or -1 times the field's step.
  void StepField(vcl::TEdit* field, double step, int dir);
  void Zoom_AdvTrackBarChange();

  vcl::TEdit *edtLevelSteps, *edtMaxTextures, *edtEdgeBlurAmount, *edtEdgeAmount, *edtLineThickness,
      *edtDarkeningFactor, *edtLineAlpha, *edtLineDensity, *edtLightness;
  vcl::TCheckBox *chkGrayScale, *chkLimitTextures, *chkAntialiasedLines;
  vcl::TAdvTrackBar* Zoom_AdvTrackBar = nullptr;
  vcl::TProgressBar* ProgressBar1 = nullptr;
  vcl::TButton *Execute_Button, *Fit_Button;
  vcl::TAdvGlowButton* Undo_AdvGlowButton = nullptr;
  TImageEnView* ImageEnView1 = nullptr;

protected:
  void FormClosing() override;

private:
  void saveCopy();
  std::vector<TIEBitmap> undo_;  // at most 10 copies, newest last
};
