#pragma once
// The coarse-painting dialog "Grobe Malerei": brush radius, style (plain or
// with outlines), "Effekt verstärken", a soft transition for the preview,
// and a progress shape. It previews on a whole copy of the layer when asked
// ("Vorschau"); the command paints the action layer with the same values
// after OK (the soft transition is a preview aid only).
#include "filters/PaintingEffects.h"
#include "forms/EffectDialog.h"

class TPicturePaint_Form : public EffectDialog {
  Q_OBJECT
public:
  explicit TPicturePaint_Form(QWidget* owner = nullptr);
  void ComputeOn(TIEBitmap& picture) override;
  // Coarse painting of picture with the dialog's values, the shape showing progress.
  void Paint(TIEBitmap& picture);
  // The progress shape: 0 shows it 1 px wide, 1..98 a part, 99 full, above hides it.
  void ShowProgress(int percent);

  vcl::TAdvTrackBar* Brush_AdvTrackBar = nullptr;
  vcl::TRadioGroup* Style_RadioGroup = nullptr;
  vcl::TCheckBox* Modus_CheckBox = nullptr;
  vcl::TCheckBox* Blur_CheckBox = nullptr;
  vcl::TAdvTrackBar* Blur_AdvTrackBar = nullptr;
  vcl::TAdvGlowButton* Preview_GlowButton = nullptr;
  QFrame* pnlCtrls = nullptr;
  QFrame* shpPrg = nullptr;
};
