/*
 * Lays the pictures of a file list out in a grid of cells and paints them sheet by sheet.
 * PreviewSheets opens a dialog whose paint requests run PrintSheets on the printer the dialog
 * hands over; PrintSheets derives scale and origin from that printer and calls DrawSheet once a
 * sheet. SheetCount and DrawSheet must agree on the cells a sheet holds, or files would be dropped
 * or blank pages added.
 */
#include "print/ThumbnailSheets.h"

#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>

#include "imagepack/io/TImageEnIO.h"
#include "print/PrintLayout.h"
#include "vcl/Dialogs.h"

namespace thumbsheets {

int SheetCount(int files, const TSheetSettings& s) {
  const int per = std::max(1, s.columns) * std::max(1, s.rows);
  // Rounds up: 9 files on 2 x 2 cells give (9 + 3) / 4 = 3 sheets. No files give 0, raised to 1,
  // so one blank sheet still comes out.
  return std::max(1, (files + per - 1) / per);
}

void DrawSheet(QPainter& painter, const QStringList& files, int sheet, QSizeF sheetMM, QPointF originMM, double pxPerMm,
               const TSheetSettings& s) {
  using namespace printlayout::poster;
  const TMargins margins{s.marginMM, s.marginMM, s.marginMM, s.marginMM};
  const int per = std::max(1, s.columns) * std::max(1, s.rows);
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  for (int k = 0; k < per; ++k) {
    const int index = sheet * per + k;
    if (index < 0 || index >= files.size()) break;
    TIEBitmap picture;
    TImageEnIO io(&picture);
    // The cell is skipped but still counted, so the pictures after an unreadable file keep their
    // places.
    if (!io.LoadFromFile(files[index]) || picture.IsEmpty()) continue;
    const QRectF cell = ThumbnailCell(sheetMM, margins, s.columns, s.rows, s.spacingMM, k);
    const QRectF at = ThumbnailPicture(QSizeF(picture.Width(), picture.Height()), cell, 0);
    if (at.isEmpty()) continue;
    // Scaled once to the pixels it covers: a large picture is not sent whole.
    const QRectF px((at.left() - originMM.x()) * pxPerMm, (at.top() - originMM.y()) * pxPerMm, at.width() * pxPerMm,
                    at.height() * pxPerMm);
    const QImage scaled = picture.ToQImage().scaled(std::max(1, qRound(px.width())), std::max(1, qRound(px.height())),
                                                     Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter.drawImage(px, scaled);
  }
  painter.restore();
}

bool PrintSheets(QPrinter& printer, const QStringList& files, const TSheetSettings& s) {
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const QRectF paper = printer.paperRect(QPrinter::Millimeter);
  const QRectF page = printer.pageRect(QPrinter::Millimeter);
  const double pxPerMm = printer.pageRect(QPrinter::DevicePixel).width() / std::max(1.0, page.width());
  // With fullPage the painter starts at the paper's corner; otherwise it starts at the printable
  // corner, whose offset DrawSheet has to subtract.
  const QPointF origin = printer.fullPage() ? QPointF(0, 0) : page.topLeft() - paper.topLeft();
  const int sheets = SheetCount(int(files.size()), s);
  for (int i = 0; i < sheets; ++i) {
    // The painter begins on the first page, so a new one is asked for only between sheets.
    if (i > 0 && !printer.newPage()) return false;
    DrawSheet(painter, files, i, paper.size(), origin, pxPerMm, s);
  }
  return painter.end();
}

void PreviewSheets(QWidget* owner, QPrinter& printer, const QStringList& files, const TSheetSettings& s) {
  const QString jobName = printer.docName();
  printer.setDocName(QStringLiteral("Thumbnails"));
  QPrintPreviewDialog dialog(&printer, owner);
  dialog.setObjectName(QStringLiteral("Thumbnails_PrintPreviewDialog"));
  dialog.setWindowTitle(QStringLiteral("Thumbnails"));
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   [&files, &s](QPrinter* target) { PrintSheets(*target, files, s); });
  vcl::ShowModal(&dialog);
  printer.setDocName(jobName);
}

}  // namespace thumbsheets
