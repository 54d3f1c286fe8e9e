#pragma once
// Date and time of pictures.
#include <QWidget>

class TDateTime_Form : public QWidget {
  Q_OBJECT
public:
  explicit TDateTime_Form(QWidget* parent = nullptr);
};

extern TDateTime_Form* DateTime_Form;
