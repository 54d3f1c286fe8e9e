// Thumbnail sheets: 2 x 2 pictures a page inside half-inch margins and
// spacing, each fitted into its cell, read back from the drawn pixels and
// from the printed PDF (poppler renders its pages).
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <poppler/qt6/poppler-qt6.h>

#include "MervaloTest.h"
#include "imagepack/io/TImageEnIO.h"
#include "print/ThumbnailSheets.h"

namespace {

class ThumbnailSheets : public mvtest::MervaloTest {
protected:
  // Picture i: 40 x 30 of its own colour.
  QStringList Pictures(int n) {
    QStringList files;
    for (int i = 0; i < n; ++i) {
      TIEBitmap pic(40, 30);
      pic.Fill(Colour(i));
      files << TempPath(QString("t%1.png").arg(i));
      TImageEnIO io(&pic);
      EXPECT_TRUE(io.SaveToFile(files.back()));
    }
    return files;
  }
  static TRGB Colour(int i) { return TRGB{uint8_t(40 * i), uint8_t(200 - 40 * i), 250}; }
  static QRgb Rgb(int i) { return qRgb(Colour(i).r, Colour(i).g, Colour(i).b); }
};

TEST_F(ThumbnailSheets, FourPicturesAPageInTheirCellsWithMarginsAndSpacingLeftWhite) {
  const QStringList files = Pictures(5);
  const thumbsheets::TSheetSettings s;  // 2 x 2, 12.7 mm margins and spacing
  EXPECT_EQ(thumbsheets::SheetCount(5, s), 2);
  EXPECT_EQ(thumbsheets::SheetCount(4, s), 1);
  EXPECT_EQ(thumbsheets::SheetCount(0, s), 1);
  // A4 at 2 pixels a mm: cells of (210 - 3 x 12.7) / 2 = 85.95 mm wide,
  // (297 - 3 x 12.7) / 2 = 129.45 mm high; a 4:3 picture fills the width.
  QImage sheet(420, 594, QImage::Format_RGB32);
  sheet.fill(Qt::white);
  {
    QPainter p(&sheet);
    thumbsheets::DrawSheet(p, files, 0, QSizeF(210, 297), QPointF(0, 0), 2, s);
  }
  const double cw = 85.95, ch = 129.45;
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const double left = 12.7 + (k % 2) * (cw + 12.7), top = 12.7 + (k / 2) * (ch + 12.7);
    const QPoint centre(int((left + cw / 2) * 2), int((top + ch / 2) * 2));
    EXPECT_EQ(sheet.pixel(centre), Rgb(k));
    // The picture is as wide as its cell and keeps its aspect: above it, white.
    EXPECT_EQ(sheet.pixel(int((left + 3) * 2), centre.y()), Rgb(k));
    EXPECT_EQ(sheet.pixel(centre.x(), int((top + ch / 2 - cw * 0.75 / 2 - 3) * 2)), qRgb(255, 255, 255));
  }
  for (QPoint white : {QPoint(10, 10), QPoint(int((12.7 + cw + 6) * 2), 300), QPoint(410, 584)})
    EXPECT_EQ(sheet.pixel(white), qRgb(255, 255, 255)) << white.x() << "," << white.y();

  // The second sheet holds the fifth picture in the first cell.
  sheet.fill(Qt::white);
  {
    QPainter p(&sheet);
    thumbsheets::DrawSheet(p, files, 1, QSizeF(210, 297), QPointF(0, 0), 2, s);
  }
  EXPECT_EQ(sheet.pixel(int((12.7 + cw / 2) * 2), int((12.7 + ch / 2) * 2)), Rgb(4));
  EXPECT_EQ(sheet.pixel(int((12.7 + cw * 1.5 + 12.7) * 2), int((12.7 + ch / 2) * 2)), qRgb(255, 255, 255));
}

TEST_F(ThumbnailSheets, PrintingGivesOnePageASheetAndSkipsUnreadableFiles) {
  QStringList files = Pictures(5);
  files.insert(1, TempPath("missing.png"));
  const QString pdf = TempPath("sheets.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  printer.setResolution(150);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
  ASSERT_TRUE(thumbsheets::PrintSheets(printer, files, {}));
  std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(pdf);
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->numPages(), 2);
  // At 72 dpi the page is the sheet in points: the printer's margins do not move the cells.
  std::unique_ptr<Poppler::Page> page(doc->page(0));
  const QImage shown = page->renderToImage(72, 72);
  const double mm = 72 / 25.4, cw = 85.95, ch = 129.45;
  auto near = [](QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) < 12 && std::abs(qGreen(a) - qGreen(b)) < 12 && std::abs(qBlue(a) - qBlue(b)) < 12;
  };
  EXPECT_TRUE(near(shown.pixel(int((12.7 + cw / 2) * mm), int((12.7 + ch / 2) * mm)), Rgb(0)));
  EXPECT_TRUE(near(shown.pixel(int((12.7 * 2 + cw * 1.5) * mm), int((12.7 + ch / 2) * mm)), qRgb(255, 255, 255)))
      << "the missing file's cell stays empty";
  EXPECT_TRUE(near(shown.pixel(int((12.7 + cw / 2) * mm), int((12.7 * 2 + ch * 1.5) * mm)), Rgb(1)));
}

}  // namespace
