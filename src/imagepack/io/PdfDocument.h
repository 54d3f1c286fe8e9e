#pragma once
// PDF documents written by ourselves: one picture a page as an image
// XObject, the document's properties in /Info (as UTF-16BE text, so any
// character reads back), a paper size with a margin or the picture's own
// size, and the compressions of the PDF settings: none, RunLength, CCITT
// group 4 and group 3 (on a black-and-white copy, thresholded at half
// luminance), DCT (JPEG) and LZW; Flate for callers that want lossless and
// small. The filters are plain routines so tests can check them alone.
#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

#include "imagepack/TIEBitmap.h"

namespace vcl {
class TFileSink;
}

namespace ieio {

enum TPdfCompression { pdfNone = 0, pdfRunLength, pdfG4Fax, pdfG3Fax, pdfJpeg, pdfLzw, pdfFlate };
constexpr int kPdfPaperAuto = 12;  // the picture's own size

struct TPdfSettings {
  int paper = kPdfPaperAuto;     // index of PdfPaperNames()
  int margin = 0;                // points around the picture on a paper page
  int compression = pdfFlate;    // a TPdfCompression
  int jpegQuality = 85;
  int dpi = 150;                 // picture pixels an inch on a page of the picture's own size
  QString title, author, subject, keywords, creator, producer;
};

// "A0" … "US Tabloid" and the automatic size (12).
QStringList PdfPaperNames(bool german = true);
// The paper in points (1/72 inch); empty for the automatic size or an unknown index.
QSizeF PdfPaperPoints(int index);
// The paper index of a name (case-insensitive); the automatic text gives
// kPdfPaperAuto, an unknown name A4 (4).
int PdfPaperIndex(const QString& name);

// Writes the document into the sink; false with the reason.
bool WritePdfDocument(vcl::TFileSink& out, const std::vector<TIEBitmap>& pages, const TPdfSettings& s, QString& err);
// The same into a file, through a temporary file renamed at the end.
bool WritePdfFile(const QString& path, const std::vector<TIEBitmap>& pages, const TPdfSettings& s, QString& err);

// ---- the filters ----
QByteArray PdfRunLengthEncode(const QByteArray& data);
QByteArray PdfLzwEncode(const QByteArray& data);  // EarlyChange 1, as /LZWDecode expects by default
// 1 bit a pixel, rows padded to bytes, 1 = black; from a 24-bit picture at half luminance.
QByteArray PdfBlackAndWhite(const TIEBitmap& picture);
// CCITT data of such rows (k < 0: group 4, k = 0: group 3 one-dimensional); empty on failure.
QByteArray PdfFaxEncode(const QByteArray& bits, int width, int height, int k);
// A PDF text string: UTF-16BE with its byte-order mark, parentheses and backslashes escaped.
QByteArray PdfTextString(const QString& text);

}  // namespace ieio
