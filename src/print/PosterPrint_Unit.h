#pragma once
// Poster printing.
#include <QWidget>

class TImageEnView;

// Set by the browser's poster button: print the browser's selected pictures.
extern bool PosterFromBrowser;

class TPosterPrint_Form : public QWidget {
  Q_OBJECT
public:
  explicit TPosterPrint_Form(QWidget* parent = nullptr);
  TImageEnView* ImageEnView2 = nullptr;  // the picture to print; comes with the picture views
};

extern TPosterPrint_Form* PosterPrint_Form;
