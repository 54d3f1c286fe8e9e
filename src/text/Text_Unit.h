#pragma once
// The text-entry window. Documents read the point size of its font choice
// to scale their 3D text label.
#include <QFont>
#include <QWidget>

class TText_Form : public QWidget {
  Q_OBJECT
public:
  explicit TText_Form(QWidget* parent = nullptr);
  struct TFontChoice { QFont Font; };
  TFontChoice FontDialog1;
};

extern TText_Form* Text_Form;
