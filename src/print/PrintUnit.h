#pragma once
// The print preview. Printer metrics stay 0 while no printer is known.
#include <QWidget>

#include "layers/NewPicture_Unit.h"

class TImageEnView;

// The printer metrics (DPI, PpMMx, PpMMy) are the ones the new-picture dialog reads and completes.
class TPrint_form : public QWidget, public TPrinterMetrics {
  Q_OBJECT
public:
  explicit TPrint_form(QWidget* parent = nullptr);
  void blattanpassen();
  // Its top dock panel in the tool-bar layout file, [Pr_Top] (through
  // vcl::SaveDockSections once the preview has tool bars of its own).
  void SaveDockLayout();
  TImageEnView* ImageEnView3 = nullptr;  // the picture to print; comes with the picture views
};

extern TPrint_form* Print_form;
