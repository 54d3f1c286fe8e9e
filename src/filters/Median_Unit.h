#pragma once
// The median dialog "MedianFilter": window size, threshold, and contrast and
// brightness of the edge extraction. The command sets the operation (the
// hidden group: 0 smoothing, 1 edge extraction, passed on as operation 2)
// before it shows the dialog; the dialog previews the part of the layer its
// view shows, and the command runs the same median on the whole layer after
// OK. The window keeps only its place ("MedianForm").
#include "filters/FilterControls.h"
#include "forms/EffectDialog.h"
#include "imagepack/IEBlur.h"

extern int MedianPreviewCountdown;

class TMedian_Form : public EffectDialog {
  Q_OBJECT
public:
  explicit TMedian_Form(QWidget* owner = nullptr);

  void FormActivate() override;
  void ComputeOn(TIEBitmap& picture) override;
  // The median's parameters as the controls hold them.
  TIEMedianParams Values() const;

  vcl::TAdvTrackBar* Window_AdvTrackBar = nullptr;
  vcl::TAdvTrackBar* Threshold_AdvTrackBar = nullptr;
  vcl::TAdvTrackBar* Contrast_AdvTrackBar = nullptr;
  vcl::TAdvTrackBar* Hell_AdvTrackBar = nullptr;
  vcl::TRadioGroup* Effect_RadioGroup = nullptr;
  vcl::TCheckBox* Grid_AdvOfficeCheckBox = nullptr;
  TImageEnView* Edge_ImageEnView = nullptr;

protected:
  void FormClosing() override;

private:
  filters::TTrackLabels trackLabels_;
};
