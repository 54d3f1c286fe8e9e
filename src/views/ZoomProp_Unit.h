#pragma once
// The zoom-quality dialog: the resampling filter of the document's display
// and whether it waits until zooming and scrolling rest (delayed filtering).
// Created once at start; the main window's zoom-filter command shows it
// modally near the mouse and takes its values after OK.
#include "forms/DialogForm.h"
#include "vcl/Controls.h"

class TZoomProp_Form : public TDialogForm {
  Q_OBJECT
public:
  explicit TZoomProp_Form(QWidget* parent = nullptr);
  // Index = the resampling filter: 0 "None" .. 9 "FastLinear", 10 bilinear, 11 bicubic.
  vcl::TComboBox* ZoomFilter_AdvComboBox;
  vcl::TCheckBox* ZoomDelay_AdvOfficeCheckBox;

protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
};

extern TZoomProp_Form* ZoomProp_Form;
