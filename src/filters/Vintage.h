#pragma once
// "Vintage pur": strength of the blur (1..50) and the opacity of the
// multiplied copy (0..255), previewed on a copy 640 pixels wide; after OK the
// command records its step, flattens the document and applies the look with
// the same values (Setvintage).
#include "filters/PaintingEffects.h"
#include "forms/EffectDialog.h"

class TImageEnProc;

class TVintage_Form : public EffectDialog {
  Q_OBJECT
public:
  explicit TVintage_Form(QWidget* owner = nullptr);
  void ComputeOn(TIEBitmap& picture) override;
  // Held in the view: the look without the blur.
  void PressedLook(TIEBitmap& picture) override;
  // The look on the document: every layer flattened into one, then vintage.
  void Setvintage(TImageEnProc& document);

  vcl::TAdvTrackBar* Blur_AdvTrackBar = nullptr;
  vcl::TAdvTrackBar* LayerDeckung_AdvTrackBar = nullptr;
};
