#pragma once
// "Schärfen USM+": the unsharp-mask dialog with the USM+ rule (the strength
// applied first, no cap on the change, a third and a half of it at the two
// levels next to a threshold of 6 or more), and the sharpened copy kept as a
// layer over the picture in one of three modes at a mode strength, so that
// it can still be faded. Its own settings section [USM+]; no repeat.
#include "filters/USM_Unit.h"
#include "imagepack/TIERenderOperation.h"

extern int USMPlusPreviewCountdown;

class TUSMPlus_Form : public TUSM_Form {
  Q_OBJECT
public:
  explicit TUSMPlus_Form(QWidget* owner = nullptr);
  void FormActivate() override;
  // The sharpened part laid over the part in the mode at the mode strength.
  void ComputeOn(TIEBitmap& picture) override;
  filters::TUSMValues Values() const;
  // The sharpened layer's blend operation and opacity: Trunc(position x 2.25).
  TIERenderOperation ModeOperation() const;
  int ModeOpacity() const;

  vcl::TRadioGroup* Operation_RadioGroup = nullptr;
  vcl::TAdvTrackBar* GesSharpen_AdvTrackBar = nullptr;
};
