// PDF: pages read through poppler at a chosen resolution; pictures written
// one per page by our own writer (PdfDocument.h), each page as large as its
// picture at the picture's resolution.
#include <poppler/qt6/poppler-qt6.h>

#include <mutex>

#include "imagepack/io/Codecs.h"
#include "imagepack/io/PdfDocument.h"
#include "imagepack/io/PdfWriter.h"

namespace ieio {
namespace {
void quietPoppler() {
  static std::once_flag once;
  // The error function is one setting for the whole process, so it is installed a single time,
  // even when several threads read at once.
  std::call_once(once, [] { Poppler::setDebugErrorFunction([](const QString&, const QVariant&) {}, QVariant()); });
}
}  // namespace

// Page count, title and creator are stored before the page index is checked, so a caller that
// asked for a wrong page still learns how many there are.
bool ReadPDF(ReadJob& job) {
  quietPoppler();
  std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(job.data);
  if (!doc) return job.fail(QStringLiteral("Bad PDF file: it cannot be opened."));
  if (doc->isLocked()) return job.fail(QStringLiteral("The PDF file is protected by a password."));
  TIOParams& p = job.p;
  int n = doc->numPages();
  p.ImageCount = std::max(1, n);
  p.PDF_Title = doc->info(QStringLiteral("Title"));
  p.PDF_Creator = doc->info(QStringLiteral("Creator"));
  if (n <= 0) return job.fail(QStringLiteral("The PDF file has no pages."));
  int idx = p.ImageIndex;
  // The index counts from 0 but the message from 1: index 5 in a three-page file reports no page
  // 6.
  if (idx < 0 || idx >= n) return job.fail(QStringLiteral("The PDF file has no page %1 (it has %2).").arg(idx + 1).arg(n));
  std::unique_ptr<Poppler::Page> page = doc->page(idx);
  if (!page) return job.fail(QStringLiteral("Page %1 of the PDF file cannot be read.").arg(idx + 1));
  int dpi = std::clamp(p.PDF_Dpi, 10, 2400);
  QSizeF pt = page->pageSizeF();
  // Points are 1/72 inch and a partial pixel counts as whole: 595 points at 150 dpi give 1239.6,
  // so 1240. The 64-bit values let CheckSize see the true size, while the int parameters below are
  // clamped.
  long long w = (long long)std::ceil(pt.width() * dpi / 72.0), h = (long long)std::ceil(pt.height() * dpi / 72.0);
  p.Width = p.OriginalWidth = int(std::clamp<long long>(w, 0, 1 << 30));
  p.Height = p.OriginalHeight = int(std::clamp<long long>(h, 0, 1 << 30));
  p.DpiX = p.DpiY = dpi;
  if (!CheckSize(job, w, h)) return false;
  // Stops before the costly drawing, leaving job.bmp untouched.
  if (job.paramsOnly) return true;
  doc->setRenderHint(Poppler::Document::Antialiasing, true);
  doc->setRenderHint(Poppler::Document::TextAntialiasing, true);
  QImage img = page->renderToImage(dpi, dpi);
  if (img.isNull()) return job.fail(QStringLiteral("Page %1 of the PDF file cannot be drawn.").arg(idx + 1));
  TIEBitmap bmp = TIEBitmap::FromQImage(img.convertToFormat(QImage::Format_RGB888));
  job.bmp = std::move(bmp);
  return true;
}

bool WritePDF(vcl::TFileSink& out, const std::vector<TIEBitmap>& pages, const TIOParams& p, QString& err) {
  // Each page as large as its picture at the picture's resolution, lossless.
  TPdfSettings s;
  s.title = p.PDF_Title;
  s.creator = p.PDF_Creator;
  // DpiX serves both directions; an unset 0 becomes 10, so a 300-pixel width would then span 30
  // inches.
  s.dpi = std::clamp(p.DpiX, 10, 9600);
  s.paper = kPdfPaperAuto;
  s.compression = pdfFlate;
  return WritePdfDocument(out, pages, s, err);
}

}  // namespace ieio
