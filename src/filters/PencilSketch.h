#pragma once
// "Stiftzeichnung easy": the picture library's pencil sketch with two
// sliders (line thickness in tenths, edge blur) and grey or colour,
// previewed on a copy 640 pixels wide; the command draws the full-size
// layer with exactly the same values after OK.
#include "filters/PaintingEffects.h"
#include "forms/EffectDialog.h"

class TPencilSketch_Form : public EffectDialog {
  Q_OBJECT
public:
  explicit TPencilSketch_Form(QWidget* owner = nullptr);
  void ComputeOn(TIEBitmap& picture) override;
  TIEPencilSketchParams Values() const;

  vcl::TAdvTrackBar* Staerke_AdvTrackBar = nullptr;
  vcl::TLabel* Staerke_Label = nullptr;
  vcl::TAdvTrackBar* Blur_AdvTrackBar = nullptr;
  vcl::TAdvOfficeCheckBox* Gray_AdvOfficeCheckBox = nullptr;
  vcl::TProgressBar* ProgressBar1 = nullptr;

private:
  void showThickness();
};
