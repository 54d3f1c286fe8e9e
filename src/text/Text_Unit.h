#pragma once
// The text-entry window. Documents read the point size of its font choice
// to scale their 3D text label.
#include <QFont>
#include <QWidget>

#include "text/Font3D.h"

class TText_Form : public QWidget {
  Q_OBJECT
public:
  explicit TText_Form(QWidget* parent = nullptr);
  struct TFontChoice { QFont Font; };
  TFontChoice FontDialog1;
  // The 3D look of the text label and of the test chart's title.
  TFont3D Font3D;
};

extern TText_Form* Text_Form;
