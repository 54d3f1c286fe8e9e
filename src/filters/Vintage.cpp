/*
 * Drives VintageLook from two sliders. The preview goes through ComputeOn, and Setvintage calls
 * the same method on the flattened document, so both use the same slider values. PressedLook
 * differs in the blur strength alone.
 */
#include "filters/Vintage.h"

#include "filters/FilterDialogs.h"
#include "imagepack/TImageEnProc.h"

int VintageCountdown = 0;

TVintage_Form::TVintage_Form(QWidget* owner)
    : EffectDialog(owner, QStringLiteral("Vintage_Form"), QStringLiteral("Vintage")) {
  setWindowTitle(QStringLiteral("Vintage_Form"));
  filters::SetUpCopyDialog(*this, QStringLiteral("Vintage"), VintageCountdown, effect::TCopySize::Lanczos640, 80, 400);
  Blur_AdvTrackBar = AddSlider(QStringLiteral("Blur_AdvTrackBar"), 1, 50, 15, 5, "Blur");
  Blur_AdvTrackBar->SetHint(QStringLiteral("Effektstärke"));
  // The opacity shows at once.
  LayerDeckung_AdvTrackBar = AddSlider(QStringLiteral("LayerDeckung_AdvTrackBar"), 0, 255, 150, 1, "Deckung");
  LayerDeckung_AdvTrackBar->SetHint(QStringLiteral("Deckkraft"));
  Init();
}

void TVintage_Form::ComputeOn(TIEBitmap& picture) {
  filters::VintageLook(picture, Blur_AdvTrackBar->Position(), LayerDeckung_AdvTrackBar->Position());
}

void TVintage_Form::PressedLook(TIEBitmap& picture) {
  // A strength of 0 lies below the slider's minimum of 1, so the user can't set it.
  filters::VintageLook(picture, 0, LayerDeckung_AdvTrackBar->Position());
}

void TVintage_Form::Setvintage(TImageEnProc& document) {
  TIELayerList* layers = document.Layers();
  // Leaves before AutoUndo or the layers are touched when there is nothing to merge; CurrentLayer
  // is then asked for after the merge, so it refers to the flattened stack.
  if (!layers || layers->LayersCount() == 0) return;
  document.AutoUndo = false;
  layers->LayersMergeAll();
  TIELayer& l = layers->CurrentLayer();
  if (l.IsImageLayer()) ComputeOn(l.Bitmap());
}
