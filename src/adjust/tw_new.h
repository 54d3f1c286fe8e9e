#pragma once
// The levels window (modeless).
#include <QWidget>

class TImageEnView;

class TTW_Form : public QWidget {
  Q_OBJECT
public:
  explicit TTW_Form(QWidget* parent = nullptr);
  TImageEnView* View_ImageEnView = nullptr;  // result view; comes with the picture views
};

extern TTW_Form* TW_Form;
