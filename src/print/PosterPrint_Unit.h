#pragma once
// Poster printing: one picture over several sheets, columns x rows, each
// part fitted on a page of its own.
#include <QDialog>

class TImageEnView;
class QSpinBox;
namespace vcl { class TAdvGlowButton; }

// Set by the browser's poster button: print the browser's selected pictures.
extern bool PosterFromBrowser;

class TPosterPrint_Form : public QDialog {
  Q_OBJECT
public:
  explicit TPosterPrint_Form(QWidget* parent = nullptr);
  TImageEnView* ImageEnView2 = nullptr;  // the picture to print (not shown)
  QSpinBox *Columns_SpinEdit = nullptr, *Rows_SpinEdit = nullptr;
  vcl::TAdvGlowButton* Print_AdvGlowButton = nullptr;
  // Prints the parts; closes with OK when the printer took them.
  void Print_AdvGlowButtonClick();
};

extern TPosterPrint_Form* PosterPrint_Form;
