#pragma once
// The magnifier window. Its mode puts a layer named "Lupe" into the current
// document; the merge commands close the window and end the mode when they
// remove that layer.
#include <QWidget>

class TLupe_Form : public QWidget {
  Q_OBJECT
public:
  explicit TLupe_Form(QWidget* parent = nullptr);
  bool LupeMode = false;  // the magnifier is on
};

extern TLupe_Form* Lupe_Form;
