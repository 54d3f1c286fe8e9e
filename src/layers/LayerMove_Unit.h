#pragma once
// The layer-move dialog "Layer verschieben": the current layer's x and y
// position as spin edits that move the layer at once, and a button that puts
// it at 0, 0. Closing (by "Anwenden" or Esc) keeps the position reached; no
// undo step is recorded. Made once at program start and kept; its place is
// kept under "LayerMove" in the geometry file.
#include <functional>

#include "forms/DialogForm.h"
#include "vcl/Controls.h"

class TImageEnView;

class TLayerMove_Form : public TDialogForm {
  Q_OBJECT
public:
  explicit TLayerMove_Form(QWidget* owner = nullptr);
  ~TLayerMove_Form() override;

  vcl::TAdvSpinEdit *Left_AdvSpinEdit, *Top_AdvSpinEdit;
  vcl::TAdvGlowButton* PosX0Y0Layer_AdvGlowButton;
  vcl::TLabel* Label1;
  // The canvas whose current layer moves (the current document's).
  std::function<TImageEnView*()> Canvas;
  // The document's picture changed.
  std::function<void()> Moved;

  // Every showing: the edits show the current layer's position.
  void FormActivate() override;
  void PosX0Y0Layer_AdvGlowButtonClick();

protected:
  void FormClosing() override;

private:
  void moveTo(int x, int y);
  bool filling_ = false;
};
extern TLayerMove_Form* LayerMove_Form;
