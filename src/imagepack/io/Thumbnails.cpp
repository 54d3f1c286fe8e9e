// Thumbnails of picture files (see Thumbnails.h).
#include "imagepack/io/Thumbnails.h"

#include <QFileInfo>
#include <QSize>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

#include "imagepack/IEResample.h"
#include "imagepack/io/Codecs.h"
#include "imagepack/io/TImageEnIO.h"
#include "vcl/AtomicFile.h"

using namespace ieio;

namespace {

// A JPEG's EXIF block lies in the first 64 KiB segment after a few others.
constexpr qint64 kExifHeadBytes = 192 * 1024;
// A thumbnail reads the whole of a JPEG; larger files are not thumbnailed.
constexpr qint64 kMaxThumbnailFileBytes = 1LL << 30;
// Vector and page formats render at a small resolution: only a cell is needed.
constexpr int kThumbnailPdfDpi = 36;

// Reads the TIFF structure inside an EXIF segment, bounds-checked at every step.
class TiffReader {
public:
  TiffReader(const uint8_t* p, size_t n) : p_(p), n_(n) {
    if (n_ >= 8 && p_[0] == 'I' && p_[1] == 'I') le_ = true;
    else if (n_ >= 8 && p_[0] == 'M' && p_[1] == 'M') le_ = false;
    else return;
    ok_ = u16(2) == 42;
  }
  bool ok() const { return ok_; }
  uint32_t firstIfd() const { return u32(4); }
  uint16_t u16(size_t at) const {
    if (at + 2 > n_) return 0;
    return le_ ? Le16(p_ + at) : Be16(p_ + at);
  }
  uint32_t u32(size_t at) const {
    if (at + 4 > n_) return 0;
    return le_ ? Le32(p_ + at) : Be32(p_ + at);
  }
  // Calls f(tag, type, count, valueOffset) for each entry of the IFD at off;
  // returns the offset of the next IFD (0: none or damaged).
  template <class F>
  uint32_t walk(uint32_t off, F&& f) const {
    if (off < 8 || size_t(off) + 2 > n_) return 0;
    const int count = u16(off);
    if (count > 1000 || size_t(off) + 2 + size_t(count) * 12 + 4 > n_) return 0;
    for (int i = 0; i < count; ++i) {
      const size_t e = size_t(off) + 2 + size_t(i) * 12;
      f(u16(e), u16(e + 2), u32(e + 4), e + 8);
    }
    return u32(size_t(off) + 2 + size_t(count) * 12);
  }
  // An entry's whole number (SHORT or LONG).
  uint32_t number(uint16_t type, size_t valueAt) const { return type == 3 ? u16(valueAt) : u32(valueAt); }
  // An ASCII entry's text (stored inline up to 4 bytes, else at an offset).
  QString text(uint32_t count, size_t valueAt) const {
    if (count == 0 || count > 256) return QString();
    const size_t at = count <= 4 ? valueAt : size_t(u32(valueAt));
    if (at + count > n_) return QString();
    const char* s = reinterpret_cast<const char*>(p_ + at);
    return QString::fromLatin1(s, int(strnlen(s, count))).trimmed();
  }

private:
  const uint8_t* p_;
  size_t n_;
  bool le_ = true, ok_ = false;
};

void readExifSegment(const uint8_t* p, size_t n, size_t segmentStart, TIEExifHead& h) {
  TiffReader t(p, n);
  if (!t.ok()) return;
  h.hasExif = true;
  uint32_t exifIfd = 0;
  const uint32_t ifd1 = t.walk(t.firstIfd(), [&](uint16_t tag, uint16_t type, uint32_t count, size_t v) {
    if (tag == 0x0112) h.orientation = int(t.number(type, v));
    else if (tag == 0x0132) h.dateTime = t.text(count, v);
    else if (tag == 0x8769) exifIfd = t.number(type, v);
  });
  if (exifIfd)
    t.walk(exifIfd, [&](uint16_t tag, uint16_t, uint32_t count, size_t v) {
      if (tag == 0x9003) h.dateTimeOriginal = t.text(count, v);
    });
  if (h.orientation < 0 || h.orientation > 8) h.orientation = 0;
  if (!ifd1) return;
  uint32_t off = 0, len = 0;
  t.walk(ifd1, [&](uint16_t tag, uint16_t type, uint32_t, size_t v) {
    if (tag == 0x0201) off = t.number(type, v);
    else if (tag == 0x0202) len = t.number(type, v);
  });
  if (off && len && size_t(off) + len <= n) {
    h.thumbOffset = qint64(segmentStart + off);
    h.thumbLength = len;
  }
}

TIEBitmap fitted(const TIEBitmap& pic, int cw, int ch) {
  const QSize s = IEFittedSize(pic.Width(), pic.Height(), cw, ch);
  if (s.width() == pic.Width() && s.height() == pic.Height()) return pic;
  // An area-aware filter: the reduced JPEG is still up to twice the cell.
  return IEResample(pic, s.width(), s.height(), rfTriangle);
}

bool fromJpeg(const QString& path, int cw, int ch, TIEThumbnail& out) {
  QByteArray data;
  QString why;
  if (!vcl::ReadRegularFile(path, kMaxThumbnailFileBytes, &data, &why)) {
    out.error = why;
    return false;
  }
  out.exif = IEReadExifHead(data.left(int(kExifHeadBytes)));
  TIOParams p;
  TIEBitmap pic;
  ReadJob head{path, data, pic, p, true, QString()};
  if (!ReadJPEG(head)) {
    out.error = head.err;
    return false;
  }
  out.width = p.Width;
  out.height = p.Height;
  out.bitsPerPixel = p.BitsPerSample * p.SamplesPerPixel;
  const QSize want = IEFittedSize(p.Width, p.Height, cw, ch);
  if (out.exif.thumbLength > 0) {
    const QByteArray thumbBytes = data.mid(int(out.exif.thumbOffset), int(out.exif.thumbLength));
    TIOParams tp;
    TIEBitmap tb;
    ReadJob tj{QString(), thumbBytes, tb, tp, false, QString()};
    // Embedded thumbnails often carry black bands for another aspect: only
    // one of the picture's own proportions that covers the cell is taken.
    if (ReadJPEG(tj) && tp.ReadWarning.isEmpty() && tb.Width() >= want.width() && tb.Height() >= want.height() &&
        std::abs(double(tb.Width()) / tb.Height() - double(p.Width) / p.Height) < 0.02) {
      out.picture = fitted(tb, cw, ch);
      out.fromExif = true;
    }
  }
  if (out.picture.IsEmpty()) {
    ReadJob job{path, data, pic, p, false, QString()};
    job.coverWidth = cw;
    job.coverHeight = ch;
    if (!ReadJPEG(job)) {
      out.error = job.err;
      return false;
    }
    // A file that ends early shows as damaged: its grey rest is no picture.
    if (!p.ReadWarning.isEmpty()) {
      out.error = p.ReadWarning;
      return false;
    }
    out.picture = fitted(pic, cw, ch);
  }
  if (out.exif.orientation >= 2) IEAdjustOrientation(out.picture, out.exif.orientation);
  return true;
}

bool fromAnyFormat(const QString& path, int cw, int ch, TIEThumbnail& out) {
  TImageEnIO io;
  io.Params().PDF_Dpi = kThumbnailPdfDpi;
  io.Params().EnableAdjustOrientation = true;
  if (!io.LoadFromFile(path)) {
    out.error = io.LastError();
    return false;
  }
  const TIOParams& p = io.Params();
  out.type = p.FileType;
  out.width = p.Width > 0 ? p.Width : io.IEBitmap()->Width();
  out.height = p.Height > 0 ? p.Height : io.IEBitmap()->Height();
  out.bitsPerPixel = p.BitsPerSample * p.SamplesPerPixel;
  out.picture = fitted(*io.IEBitmap(), cw, ch);
  return true;
}

}  // namespace

QSize IEFittedSize(int w, int h, int cw, int ch) {
  if (w <= 0 || h <= 0 || cw <= 0 || ch <= 0) return QSize(0, 0);
  if (w <= cw && h <= ch) return QSize(w, h);
  // Whole-number arithmetic, so that both sides of a fit agree to the pixel.
  if (qint64(w) * ch >= qint64(h) * cw) return QSize(cw, std::max(1, int(qint64(h) * cw / w)));
  return QSize(std::max(1, int(qint64(w) * ch / h)), ch);
}

TIEExifHead IEReadExifHead(const QByteArray& head) {
  TIEExifHead h;
  const auto* b = reinterpret_cast<const uint8_t*>(head.constData());
  const size_t n = size_t(head.size());
  if (n < 4 || b[0] != 0xFF || b[1] != 0xD8) return h;
  size_t pos = 2;
  for (int segments = 0; segments < 64 && pos + 4 <= n; ++segments) {
    if (b[pos] != 0xFF) return h;
    const uint8_t marker = b[pos + 1];
    if (marker == 0xFF) { ++pos; continue; }  // fill byte
    if (marker == 0xDA || marker == 0xD9) return h;  // the picture data begins: no EXIF before it
    const size_t len = Be16(b + pos + 2);
    if (len < 2) return h;
    const size_t body = pos + 4, end = pos + 2 + len;
    if (marker == 0xE1 && end <= n && len >= 8 && memcmp(b + body, "Exif\0\0", 6) == 0) {
      readExifSegment(b + body + 6, end - body - 6, body + 6, h);
      return h;
    }
    pos = end;
  }
  return h;
}

TIEThumbnail IEMakeThumbnail(const QString& path, int cellWidth, int cellHeight) {
  TIEThumbnail out;
  try {
    out.type = TImageEnIO::FindFileFormat(path);
    if (out.type == ioUnknown) {
      out.error = vcl::IsRegularFile(path) ? QStringLiteral("unknown format") : QStringLiteral("not a regular file");
      return out;
    }
    const bool ok = out.type == ioJPEG ? fromJpeg(path, cellWidth, cellHeight, out)
                                       : fromAnyFormat(path, cellWidth, cellHeight, out);
    if (!ok) out.picture = TIEBitmap();
  } catch (const std::bad_alloc&) {
    out.picture = TIEBitmap();
    out.error = QStringLiteral("not enough memory");
  } catch (const std::exception& e) {
    out.picture = TIEBitmap();
    out.error = QString::fromLocal8Bit(e.what());
  }
  return out;
}
