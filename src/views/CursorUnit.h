#pragma once
// The cursor-choice window of the cursor-stamp tool.
#include <QWidget>

class TCursor_Form : public QWidget {
  Q_OBJECT
public:
  explicit TCursor_Form(QWidget* parent = nullptr);
};

extern TCursor_Form* Cursor_Form;
