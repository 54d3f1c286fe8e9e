#pragma once
// The print preview window, and the printer every print command uses.
// Printer metrics stay 0 while no printer is known.
#include <QDialog>
#include <functional>

#include "layers/NewPicture_Unit.h"

class QPrinter;
class TImageEnView;
namespace vcl { class TAdvGlowButton; }

// The printer of this run: the one the printer setup chose (at first the
// system's default printer, else a PDF file).
QPrinter& CurrentPrinter();

// How far from the paper's edges the printer can print, horizontally and
// vertically, in centimetres rounded to two decimals.
struct TPrinterOffsets {
  double x = 0, y = 0;
};
TPrinterOffsets PrinterOffsets(const QPrinter& printer);

class QBoxLayout;
// The "Drucken" and "Abbrechen" row of a print window, added to column:
// "Drucken" runs print and closes the window with OK when the printer took
// the pages, else says so; "Abbrechen" closes it.
vcl::TAdvGlowButton* AddPrintButtons(QDialog* window, QBoxLayout* column, std::function<bool()> print);

// The printer metrics (DPI, PpMMx, PpMMy) are the ones the new-picture dialog reads and completes.
// The main window hands it the picture to print in ImageEnView3 and shows it
// modally; "Drucken" prints that picture fitted on one page.
class TPrint_form : public QDialog, public TPrinterMetrics {
  Q_OBJECT
public:
  explicit TPrint_form(QWidget* parent = nullptr);
  void blattanpassen();
  // Its top dock panel in the tool-bar layout file, [Pr_Top] (through
  // vcl::SaveDockSections once the preview has tool bars of its own).
  void SaveDockLayout();
  TImageEnView* ImageEnView3 = nullptr;  // the picture to print (not shown)
  vcl::TAdvGlowButton* Print_AdvGlowButton = nullptr;
  // Prints the handed-over picture; closes with OK when the printer took it.
  void Print_AdvGlowButtonClick();
};

extern TPrint_form* Print_form;
