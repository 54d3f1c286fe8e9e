/*
 * Keeps a picture as a QImage in one of six pixel formats and converts, resizes, fills and
 * stretches it. A change of format goes through 32-bit pixels in the order blue, green, red,
 * alpha, which ToArgb makes and FromArgb reduces again. image_ and format_ must agree, because the
 * pixel loops choose their byte layout by format_ alone. An empty bitmap still has a format, which
 * the next SetSize uses.
 */
#include "vcl/Bitmap.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vcl {

namespace {

constexpr int kMaxSide = 65535;

QVector<QRgb> GrayTable() {
  QVector<QRgb> t(256);
  for (int i = 0; i < 256; ++i) t[i] = qRgb(i, i, i);
  return t;
}

// The weights add up to 65536, so white stays 255, and 0x8000 rounds to nearest: pure red gives
// 76.
uint8_t Luma(int r, int g, int b) { return uint8_t((r * 19595u + g * 38470u + b * 7471u + 0x8000u) >> 16); }

// Any format as 32-bit blue, green, red, alpha.
QImage ToArgb(const QImage& img, TPixelFormat pf) {
  const int w = img.width(), h = img.height();
  // Alpha is kept only on this path; the conversions below make every pixel opaque.
  if (pf == pf32bit) return img;
  QImage out(w, h, QImage::Format_ARGB32);
  if (out.isNull()) return out;
  if (pf == pf24bit || pf == pf8bit) {
    const QVector<QRgb> table = img.colorTable();
    for (int y = 0; y < h; ++y) {
      const uint8_t* s = img.constScanLine(y);
      uint8_t* d = out.scanLine(y);
      for (int x = 0; x < w; ++x, d += 4) {
        if (pf == pf24bit) {
          d[0] = s[3 * x]; d[1] = s[3 * x + 1]; d[2] = s[3 * x + 2];
        } else if (s[x] < table.size()) {
          const QRgb c = table[s[x]];
          d[0] = uint8_t(qBlue(c)); d[1] = uint8_t(qGreen(c)); d[2] = uint8_t(qRed(c));
        } else {
          // An index without a palette entry is taken as a grey level, so a bitmap whose palette
          // was deleted reads as greyscale.
          d[0] = d[1] = d[2] = s[x];
        }
        d[3] = 255;
      }
    }
    return out;
  }
  QImage src = img;
  if (pf == pf1bit && src.colorTable().size() < 2) src.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  // The step through RGB32 fills alpha with 255.
  return src.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_ARGB32);
}

QImage FromArgb(const QImage& argb, TPixelFormat pf, QImage::Format qf) {
  const int w = argb.width(), h = argb.height();
  if (pf == pf32bit) return argb;
  if (pf == pf24bit || pf == pf8bit) {
    QImage out(w, h, qf);
    if (out.isNull()) return out;
    // The 8-bit result holds luma values under a grey ramp, so colours do not survive a trip
    // through pf8bit.
    if (pf == pf8bit) out.setColorTable(GrayTable());
    for (int y = 0; y < h; ++y) {
      const uint8_t* s = argb.constScanLine(y);
      uint8_t* d = out.scanLine(y);
      for (int x = 0; x < w; ++x, s += 4) {
        if (pf == pf24bit) {
          d[3 * x] = s[0]; d[3 * x + 1] = s[1]; d[3 * x + 2] = s[2];
        } else {
          d[x] = Luma(s[2], s[1], s[0]);
        }
      }
    }
    return out;
  }
  // Alpha is dropped first, and the flags ask for the nearest colour instead of a dither pattern.
  QImage opaque = argb.convertToFormat(QImage::Format_RGB32);
  return opaque.convertToFormat(qf, Qt::ThresholdDither | Qt::AvoidDither);
}

}  // namespace

int TBitmap::BitsPerPixel(TPixelFormat pf) {
  switch (pf) {
    case pf1bit: return 1;
    case pf8bit: return 8;
    case pf15bit: case pf16bit: return 16;
    case pf24bit: return 24;
    case pf32bit: return 32;
  }
  // An unlisted value counts as 24 bits, in step with the fallback of QtFormat.
  return 24;
}

QImage::Format TBitmap::QtFormat(TPixelFormat pf) {
  switch (pf) {
    case pf1bit: return QImage::Format_Mono;
    case pf8bit: return QImage::Format_Indexed8;
    case pf15bit: return QImage::Format_RGB555;
    case pf16bit: return QImage::Format_RGB16;
    case pf24bit: return QImage::Format_BGR888;
    case pf32bit: return QImage::Format_ARGB32;
  }
  return QImage::Format_BGR888;
}

void TBitmap::SetPixelFormat(TPixelFormat pf) {
  if (pf == format_) return;
  if (!Empty()) {
    QImage converted = FromArgb(ToArgb(image_, format_), pf, QtFormat(pf));
    // Thrown before image_ and format_ change, so the bitmap stays as it was.
    if (converted.isNull()) throw std::bad_alloc();
    image_ = converted;
  } else {
    image_ = QImage();
  }
  format_ = pf;
}

void TBitmap::SetSize(int width, int height) {
  if (width == Width() && height == Height() && !Empty()) return;
  // A side outside 1 to 65535 empties the bitmap without an exception; the format remains.
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
    image_ = QImage();
    return;
  }
  // Built beside the old image, which therefore survives a failed allocation.
  QImage next(width, height, QtFormat(format_));
  if (next.isNull()) throw std::bad_alloc();
  // Area gained by growing is zero in all bytes, which in 32-bit means transparent black.
  next.fill(0);
  // A palette in use is carried over; a missing or deleted one becomes the grey ramp.
  if (format_ == pf8bit) next.setColorTable(image_.isNull() || image_.colorTable().isEmpty() ? GrayTable() : image_.colorTable());
  if (format_ == pf1bit) next.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  if (!Empty()) {
    const int rows = std::min(height, Height());
    const int bits = BitsPerPixel(format_);
    // Rounded up to whole bytes: 10 pixels take 2 bytes at 1 bit and 30 at 24 bits. Only the top
    // left part common to both sizes is copied.
    const size_t bytes = (size_t(std::min(width, Width())) * bits + 7) / 8;
    for (int y = 0; y < rows; ++y) std::memcpy(next.scanLine(y), image_.constScanLine(y), bytes);
  }
  image_ = next;
}

void TBitmap::SetGrayPalette() {
  if (format_ == pf8bit && !image_.isNull()) image_.setColorTable(GrayTable());
}

void TBitmap::DeletePalette() {
  // Pixel values stay; without a table ToArgb reads them as grey levels.
  if (format_ == pf8bit && !image_.isNull()) image_.setColorTable({});
}

void TBitmap::FillRect(const QRect& r, TColor c) {
  // Clipping keeps the raw row writes below inside the image; for an empty bitmap the area is
  // empty too.
  const QRect area = r.intersected(QRect(0, 0, Width(), Height()));
  if (area.isEmpty()) return;
  const uint8_t red = uint8_t(GetRValue(c)), green = uint8_t(GetGValue(c)), blue = uint8_t(GetBValue(c));
  for (int y = area.top(); y <= area.bottom(); ++y) {
    uint8_t* row = image_.scanLine(y);
    switch (format_) {
      case pf32bit:
        for (int x = area.left(); x <= area.right(); ++x) {
          uint8_t* p = row + 4 * x;
          p[0] = blue; p[1] = green; p[2] = red; p[3] = 255;
        }
        break;
      case pf24bit:
        for (int x = area.left(); x <= area.right(); ++x) {
          uint8_t* p = row + 3 * x;
          p[0] = blue; p[1] = green; p[2] = red;
        }
        break;
      case pf8bit:
        // The byte written is an index, which equals the grey level under the grey palette.
        std::memset(row + area.left(), Luma(red, green, blue), size_t(area.width()));
        break;
      default:
        for (int x = area.left(); x <= area.right(); ++x) image_.setPixel(x, y, qRgb(red, green, blue));
        break;
    }
  }
}

void TBitmap::StretchCopy(const QRect& dest, const TBitmap& src, const QRect& srcRect) {
  if (Empty() || src.Empty() || dest.width() < 1 || dest.height() < 1 || srcRect.width() < 1 ||
      srcRect.height() < 1)
    return;
  TBitmap converted;
  const TBitmap* from = &src;
  // The source itself is left alone: a copy is converted. Two 8-bit bitmaps skip this, so indices
  // are copied as they are and the target keeps its own palette.
  if (src.format_ != format_) {
    converted = src;
    converted.SetPixelFormat(format_);
    from = &converted;
  }
  // Clips only what is written; the scale still comes from the full dest. With dest starting at
  // -2, 4 wide, and a source 8 wide from 0, target column 0 reads source column 2 * 8 / 4 = 4.
  const QRect area = dest.intersected(QRect(0, 0, Width(), Height()));
  if (area.isEmpty()) return;
  // Source column of each target column (nearest, by the pixel's left edge).
  std::vector<int> columns(size_t(area.width()));
  for (int x = area.left(); x <= area.right(); ++x)
    columns[size_t(x - area.left())] =
        srcRect.left() + int(int64_t(x - dest.left()) * srcRect.width() / dest.width());
  // Gives 0 for pf1bit, whose pixels share bytes and are therefore copied one by one through their
  // index.
  const int bytes = BitsPerPixel(format_) / 8;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const int sy = srcRect.top() + int(int64_t(y - dest.top()) * srcRect.height() / dest.height());
    // Where srcRect reaches outside the source, the target keeps its old pixels; the column test
    // below does the same.
    if (sy < 0 || sy >= from->Height()) continue;
    const uint8_t* s = from->image_.constScanLine(sy);
    uint8_t* d = image_.scanLine(y);
    for (int x = area.left(); x <= area.right(); ++x) {
      const int sx = columns[size_t(x - area.left())];
      if (sx < 0 || sx >= from->Width()) continue;
      if (bytes == 0)
        image_.setPixel(x, y, uint(from->image_.pixelIndex(sx, sy)));
      else
        std::memcpy(d + size_t(x) * bytes, s + size_t(sx) * bytes, size_t(bytes));
    }
  }
}

}  // namespace vcl
