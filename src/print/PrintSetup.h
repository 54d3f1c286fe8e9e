#pragma once
// The printer of the main window's poster and simple print and of its
// printer setup, the printer's offsets, and the button row of the small
// print windows.
#include <QDialog>
#include <functional>
#include <memory>

class QBoxLayout;
class QPrinter;
namespace vcl { class TAdvGlowButton; }

// The one printer of this run, shared by every print path (the print
// commands, the print window, the poster dialog): whatever a printer setup
// chose on it stays chosen for all of them. Made on first use by the printer
// factory, at first the system's default printer; null when there is none.
QPrinter* CurrentPrinter();

// Where the printer of this run comes from: tests install a factory that
// makes PDF printers (or none); a null factory gives the system's default
// printer again (never a PDF printer in its place). The printer made before
// is dropped, the next CurrentPrinter() makes a new one.
using TPrinterFactory = std::function<std::unique_ptr<QPrinter>()>;
void SetPrinterFactory(TPrinterFactory factory);

// Said instead of printing when the run has no printer: nothing is printed.
void NoPrinterMessage();

// How far from the paper's edges the printer can print, horizontally and
// vertically, in centimetres rounded to two decimals.
struct TPrinterOffsets {
  double x = 0, y = 0;
};
TPrinterOffsets PrinterOffsets(const QPrinter& printer);

// The "Drucken" and "Abbrechen" row of a print window, added to column:
// "Drucken" runs print and closes the window with OK when the printer took
// the pages, else says so; "Abbrechen" closes it.
vcl::TAdvGlowButton* AddPrintButtons(QDialog* window, QBoxLayout* column, std::function<bool()> print);
