#pragma once
// The fill-colour window.
#include <QWidget>

#include "vcl/Controls.h"

class TFill_Form : public QWidget {
  Q_OBJECT
public:
  explicit TFill_Form(QWidget* parent = nullptr);
  // The fill's colour difference; the brush slider writes it while the fill tool is chosen.
  vcl::TAdvSpinEdit* RedEdit1;
};

extern TFill_Form* Fill_Form;
