// Our PDF writer read back by poppler: every compression decodes to the
// picture (lossless ones exactly, JPEG closely, fax to the black-and-white
// copy), the properties read back as typed, the paper sizes and margins.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <poppler/qt6/poppler-qt6.h>
#include <random>
#include <vector>

#include "imagepack/io/PdfDocument.h"

namespace {

using namespace ieio;

// Blocks of 6 x 6 pixels, each of one random colour: a renderer that scales
// by a hair still shows every block's centre as it is.
TIEBitmap Picture(int w, int h) {
  TIEBitmap b(w, h, ie24RGB);
  std::mt19937 rng(5);
  std::vector<TRGB> blocks(size_t((w / 6 + 1) * (h / 6 + 1)));
  for (TRGB& c : blocks) c = TRGB{uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, blocks[size_t((y / 6) * (w / 6 + 1) + x / 6)]);
  return b;
}
// The centres of the whole blocks.
std::vector<QPoint> Centres(int w, int h) {
  std::vector<QPoint> c;
  for (int y = 3; y + 3 <= h; y += 6)
    for (int x = 3; x + 3 <= w; x += 6) c.push_back(QPoint(x, y));
  return c;
}

// The page drawn at the picture's resolution (72 dpi: one point a pixel).
QImage Render(const QString& file, int page = 0) {
  std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(file);
  if (!doc || page >= doc->numPages()) return {};
  return doc->page(page)->renderToImage(72, 72).convertToFormat(QImage::Format_RGB888);
}

double Psnr(const QImage& a, const TIEBitmap& b) {
  double se = 0;
  long n = 0;
  for (const QPoint c : Centres(b.Width(), b.Height())) {
    const QRgb p = a.pixel(c);
    const TRGB q = b.Pixel(c.x(), c.y());
    for (auto [u, v] : {std::pair{qRed(p), int(q.r)}, {qGreen(p), int(q.g)}, {qBlue(p), int(q.b)}}) {
      se += double(u - v) * (u - v);
      ++n;
    }
  }
  return se == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / (se / n));
}

TEST(PdfDocument, EveryCompressionDecodesToThePicture) {
  QTemporaryDir dir;
  const TIEBitmap pic = Picture(160, 90);
  const struct {
    int compression;
    const char* filter;
    double minPsnr;  // 99: exact
  } rows[] = {{pdfNone, "", 99},        {pdfRunLength, "RunLengthDecode", 99}, {pdfLzw, "LZWDecode", 99},
              {pdfFlate, "FlateDecode", 99}, {pdfJpeg, "DCTDecode", 25}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.compression);
    TPdfSettings s;
    s.compression = r.compression;
    s.dpi = 72;
    const QString file = dir.filePath(QString("c%1.pdf").arg(r.compression));
    QString err;
    ASSERT_TRUE(WritePdfFile(file, {pic}, s, err)) << err.toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    if (*r.filter) EXPECT_TRUE(bytes.contains(QByteArray("/Filter /") + r.filter));
    const QImage img = Render(file);
    ASSERT_EQ(img.size(), QSize(160, 90));
    EXPECT_GE(Psnr(img, pic), r.minPsnr);
  }
}

TEST(PdfDocument, FaxPagesAreTheBlackAndWhiteCopy) {
  QTemporaryDir dir;
  const TIEBitmap pic = Picture(123, 47);  // a width that is no multiple of 8
  for (int c : {pdfG4Fax, pdfG3Fax}) {
    TPdfSettings s;
    s.compression = c;
    s.dpi = 72;
    const QString file = dir.filePath(QString("f%1.pdf").arg(c));
    QString err;
    ASSERT_TRUE(WritePdfFile(file, {pic}, s, err)) << err.toStdString();
    const QImage img = Render(file);
    ASSERT_EQ(img.size(), QSize(123, 47));
    const QByteArray bw = PdfBlackAndWhite(pic);
    int wrong = 0;
    for (const QPoint p : Centres(123, 47)) {
      const bool black = uint8_t(bw[p.y() * 16 + p.x() / 8]) & (0x80 >> (p.x() % 8));
      wrong += black != (qGray(img.pixel(p)) < 128);
    }
    EXPECT_EQ(wrong, 0) << c;
  }
}

TEST(PdfDocument, PropertiesPaperAndMargin) {
  QTemporaryDir dir;
  TPdfSettings s;
  s.paper = PdfPaperIndex("us letter");
  s.margin = 28;
  s.compression = pdfJpeg;
  s.title = "PDF Dokument";
  s.author = "a(b)\\c ä";
  s.subject = "S";
  s.keywords = "k1, k2";
  s.creator = "Mervalo";
  s.producer = "P\nQ";
  const QString file = dir.filePath("doc.pdf");
  QString err;
  ASSERT_TRUE(WritePdfFile(file, {Picture(200, 100), Picture(50, 100)}, s, err)) << err.toStdString();
  std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(file);
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->numPages(), 2);
  EXPECT_EQ(doc->info("Title"), "PDF Dokument");
  EXPECT_EQ(doc->info("Author"), "a(b)\\c ä");
  EXPECT_EQ(doc->info("Keywords"), "k1, k2");
  EXPECT_EQ(doc->info("Producer"), "P\nQ");
  EXPECT_EQ(doc->page(0)->pageSizeF(), QSizeF(612, 792));
  // The wide picture fills the width inside the margin.
  const QImage page = doc->page(0)->renderToImage(72, 72);
  EXPECT_NE(page.pixel(28 + 2, 396), qRgb(255, 255, 255));
  EXPECT_EQ(page.pixel(14, 396), qRgb(255, 255, 255));
  EXPECT_EQ(PdfPaperIndex("gibt es nicht"), 4);
  EXPECT_EQ(PdfPaperIndex("Automatisch"), kPdfPaperAuto);
  EXPECT_TRUE(PdfPaperPoints(99).isEmpty());
}

TEST(PdfFilters, RunLengthAndLzwOfEdgeCases) {
  // Decoded through poppler in the table above; here the shapes poppler never sees.
  EXPECT_EQ(PdfRunLengthEncode(QByteArray()), QByteArray(1, char(128)));
  EXPECT_EQ(PdfRunLengthEncode(QByteArray(3, 'a')), QByteArray("\xFE" "a\x80", 3));
  EXPECT_EQ(PdfRunLengthEncode("ab"), QByteArray("\x01" "ab\x80", 4));
  EXPECT_EQ(PdfTextString("a(b)"), QByteArray("(\xFE\xFF\0a\0\\(\0b\0\\))", 14));
}

}  // namespace
