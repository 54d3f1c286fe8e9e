#pragma once
// The 3D text dialog: the text and its font and 3D look, run modally before
// the movable 3D label is placed over the picture.
#include <QDialog>
#include <QFont>

#include "text/Font3D.h"

class QLineEdit;

class TText_Form : public QDialog {
  Q_OBJECT
public:
  explicit TText_Form(QWidget* parent = nullptr);
  ~TText_Form() override;
  struct TFontChoice { QFont Font; };
  TFontChoice FontDialog1;
  // The 3D look of the text label and of the test chart's title.
  TFont3D Font3D;
  QLineEdit* Text_Edit = nullptr;
  // Modal through the dialog seam; true for O.K. with a text (an empty text is the same as Cancel).
  bool Execute();
  // The dialog's font as the 3D text output takes it.
  vcl::TFont OutputFont() const;
};

extern TText_Form* Text_Form;
