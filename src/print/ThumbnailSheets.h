#pragma once
// Sheets of thumbnails of a file list: columns x rows pictures a page,
// each fitted into its cell (flat: no shadow, no frame, no caption), laid
// out by the poster dialog's thumbnail cells. Drawn onto any painter in
// sheet millimetres, printed one sheet a page, and shown in the print
// preview dialog, whose print job is named "Thumbnails".
#include <QPointF>
#include <QSizeF>
#include <QStringList>

class QPainter;
class QPrinter;
class QWidget;

namespace thumbsheets {

struct TSheetSettings {
  int columns = 2, rows = 2;
  double marginMM = 12.7;   // all four sides (half an inch)
  double spacingMM = 12.7;  // between the cells
};

// The sheets n files fill (at least one).
int SheetCount(int files, const TSheetSettings& s);
// Draws sheet `sheet` of the files; the painter's origin lies at `originMM`
// of the sheet (a printer's printable corner), pxPerMm its scale. A file
// that cannot be read leaves its cell empty.
void DrawSheet(QPainter& painter, const QStringList& files, int sheet, QSizeF sheetMM, QPointF originMM, double pxPerMm,
               const TSheetSettings& s);
// Every sheet on a page of its own onto the printer; false when it could not be started.
bool PrintSheets(QPrinter& printer, const QStringList& files, const TSheetSettings& s);
// The print preview dialog of the sheets, modal through the dialog seam;
// printing from it prints on printer. The printer's document name is
// "Thumbnails" meanwhile.
void PreviewSheets(QWidget* owner, QPrinter& printer, const QStringList& files, const TSheetSettings& s = {});

}  // namespace thumbsheets
