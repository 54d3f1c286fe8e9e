#pragma once
// The fill-colour window.
#include <QWidget>

class TFill_Form : public QWidget {
  Q_OBJECT
public:
  explicit TFill_Form(QWidget* parent = nullptr);
};

extern TFill_Form* Fill_Form;
