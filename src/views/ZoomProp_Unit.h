#pragma once
// Zoom properties: the resampling filter of zoomed views and the delayed filtering.
#include <QWidget>

#include "vcl/Controls.h"

class TZoomProp_Form : public QWidget {
  Q_OBJECT
public:
  explicit TZoomProp_Form(QWidget* parent = nullptr);
  vcl::TComboBox* ZoomFilter_AdvComboBox;
  vcl::TCheckBox* ZoomDelay_AdvOfficeCheckBox;
};

extern TZoomProp_Form* ZoomProp_Form;
