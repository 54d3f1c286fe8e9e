#pragma once
// The print preview. Printer metrics stay 0 while no printer is known.
#include <QWidget>

#include "layers/NewPicture_Unit.h"

class TImageEnView;
namespace vcl { class TIniFile; }

// The printer metrics (DPI, PpMMx, PpMMy) are the ones the new-picture dialog reads and completes.
class TPrint_form : public QWidget, public TPrinterMetrics {
  Q_OBJECT
public:
  explicit TPrint_form(QWidget* parent = nullptr);
  void blattanpassen();
  void SaveDockLayout(vcl::TIniFile& ini);  // its top dock panel, [Pr_Top]
  TImageEnView* ImageEnView3 = nullptr;  // the picture to print; comes with the picture views
};

extern TPrint_form* Print_form;
