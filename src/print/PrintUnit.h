#pragma once
// The print preview. Printer metrics stay 0 while no printer is known.
#include <QWidget>

class TImageEnView;
namespace vcl { class TIniFile; }

class TPrint_form : public QWidget {
  Q_OBJECT
public:
  explicit TPrint_form(QWidget* parent = nullptr);
  void blattanpassen();
  void SaveDockLayout(vcl::TIniFile& ini);  // its top dock panel, [Pr_Top]
  TImageEnView* ImageEnView3 = nullptr;  // the picture to print; comes with the picture views
  int DPI = 0;
  float PpMMx = 0, PpMMy = 0;
};

extern TPrint_form* Print_form;
