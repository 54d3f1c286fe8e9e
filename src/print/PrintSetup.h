#pragma once
// The printer of the main window's poster and simple print and of its
// printer setup, the printer's offsets, and the button row of the small
// print windows.
#include <QDialog>
#include <functional>

class QBoxLayout;
class QPrinter;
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

// The "Drucken" and "Abbrechen" row of a print window, added to column:
// "Drucken" runs print and closes the window with OK when the printer took
// the pages, else says so; "Abbrechen" closes it.
vcl::TAdvGlowButton* AddPrintButtons(QDialog* window, QBoxLayout* column, std::function<bool()> print);
