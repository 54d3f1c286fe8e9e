#pragma once
// "Mosaikeffekt": the cell mosaic previewed on a copy of the layer reduced
// to at most 1200 pixels wide, 300 ms after the last move of a slider (at
// once for a check box or a new edge colour); OK computes it on the whole
// layer with the cell size scaled by layer width / preview width, and the
// dispatcher puts that into the action layer (undo step "MosaikEffekte").
#include <random>

#include "filters/CellMosaic.h"
#include "forms/EffectDialog.h"

extern int CellMosaicPreviewCountdown;

class TMosaikeffekt_Form : public EffectDialog {
  Q_OBJECT
public:
  explicit TMosaikeffekt_Form(QWidget* owner = nullptr);

  // The controls' values at a cell size.
  filters::TCellMosaicParams Params(int size) const;
  void ComputeOn(TIEBitmap& picture) override;
  // OK: the full-size result into the view first.
  void done(int r) override;
  // The cell size used at full size: Trunc(size x layer width / preview width).
  int FullSize() const;

  vcl::TAdvTrackBar* Size_AdvTrackBar = nullptr;
  vcl::TAdvTrackBar* Random_AdvTrackBar = nullptr;
  vcl::TAdvTrackBar* Deckung_AdvTrackBar = nullptr;
  vcl::TCheckBox* Edge_checkbox = nullptr;
  vcl::TCheckBox* Emboss_checkbox = nullptr;
  vcl::TColorSelector* EdgeColor_AdvColorSelector = nullptr;
  TImageEnView* imgView = nullptr;

private:
  std::mt19937 rng_;
};
