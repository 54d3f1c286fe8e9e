#pragma once
// The desktop recorder. Its recording timer is run at once on a left click
// anywhere in the editor, so that the click is drawn into the recording.
#include <QWidget>

#include "vcl/Timers.h"

class TImageEnMView;

class TDesktop_AVI_Form : public QWidget {
  Q_OBJECT
public:
  explicit TDesktop_AVI_Form(QWidget* parent = nullptr);
  TImageEnMView* ImageEnMView1 = nullptr;  // the frame list; comes with the picture views
  vcl::TTimer* Record_Timer;
};

extern TDesktop_AVI_Form* Desktop_AVI_Form;
