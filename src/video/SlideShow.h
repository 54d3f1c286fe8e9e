#pragma once
// The slide-show window. Hidden at all other times, its view is the program's
// scratch view: a picture view that commands borrow for work off screen
// (fill it before use, take the result before returning to the user, only on
// the interface thread).
#include <QWidget>

#include "vcl/Timers.h"

class TImageEnView;

class TSnap_Form : public QWidget {
  Q_OBJECT
public:
  explicit TSnap_Form(QWidget* parent = nullptr);
  // The scratch view (never shown).
  TImageEnView* ImageEnView1 = nullptr;
  vcl::TTimer* snap_Timer1;  // slide-show interval
};

extern TSnap_Form* Snap_Form;
