/*
 * Holds a picture as tightly packed pixel rows plus an optional plane of one alpha byte per pixel,
 * each behind a counted pointer that several bitmaps can share. Asking for a writable row or plane
 * first gives this bitmap its own copy if the plane is shared, while const access reads the shared
 * one. A missing alpha plane means fully opaque, and the first writable access to an alpha row
 * creates it. Copies, fills and conversions have fast paths for common formats and otherwise go
 * pixel by pixel through 8-bit colours.
 */
#include "imagepack/TIEBitmap.h"

#include "imagepack/IEParallel.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace ie {
namespace {
constexpr size_t kHugePage = size_t(2) << 20;
// Below this a plane is an ordinary allocation: rounding it up to a whole
// huge page would waste more than it saves.
constexpr size_t kHugeFrom = size_t(8) << 20;
}  // namespace

void* AllocatePixelMemory(size_t bytes) {
  // malloc(0) may return null, which would be taken below for running out of memory.
  if (bytes == 0) bytes = 1;
  void* p = nullptr;
  if (bytes >= kHugeFrom) {
    // Rounding up adds almost a whole huge page, so a size this close to the limit would wrap
    // round to a tiny block.
    if (bytes > std::numeric_limits<size_t>::max() - kHugePage) throw std::bad_alloc();
    // The size goes up to a multiple of the alignment, as aligned_alloc expects: 9 MiB becomes 10
    // MiB. The mask works because the page size is a power of two.
    const size_t rounded = (bytes + kHugePage - 1) & ~(kHugePage - 1);
    p = std::aligned_alloc(kHugePage, rounded);
    // Only a hint: without huge pages the plane works the same.
    if (p) madvise(p, rounded, MADV_HUGEPAGE);
  } else {
    p = std::malloc(bytes);
  }
  if (!p) throw std::bad_alloc();
  return p;
}

// One function serves both branches of AllocatePixelMemory, since free accepts blocks from malloc
// and from aligned_alloc alike.
void FreePixelMemory(void* p) noexcept { std::free(p); }
}  // namespace ie

TIEBitmap::TIEBitmap(int width, int height, TIEPixelFormat pf) { Allocate(width, height, pf); }

int TIEBitmap::BitsPerPixel(TIEPixelFormat pf) {
  switch (pf) {
    case ie1g: return 1;
    case ie8g: return 8;
    case ie24RGB: return 24;
    case ie48RGB: return 48;
    default: return 0;
  }
}

int TIEBitmap::BitCount() const { return BitsPerPixel(format_); }

// Bits are rounded up to whole bytes and rows get no further padding: 10 pixels of ie1g take 2
// bytes, 5 pixels of ie24RGB take 15. The sum is done in 64 bits so that a wide row is refused
// instead of overflowing int.
int TIEBitmap::RowLenFor(int width, TIEPixelFormat pf) {
  long long bits = (long long)width * BitsPerPixel(pf);
  long long bytes = (bits + 7) / 8;
  if (bytes > std::numeric_limits<int>::max()) throw std::bad_alloc();
  return int(bytes);
}

void TIEBitmap::Allocate(int width, int height, TIEPixelFormat pf) { allocate(width, height, pf, true); }

void TIEBitmap::AllocateForOverwrite(int width, int height, TIEPixelFormat pf) { allocate(width, height, pf, false); }

// Drops the alpha plane in any case; an empty size or ienull clears the whole bitmap. The new
// plane is made before size and format are set, so if memory runs out the old pixels still match
// their old dimensions.
void TIEBitmap::allocate(int width, int height, TIEPixelFormat pf, bool zero) {
  alpha_.reset();
  if (width <= 0 || height <= 0 || pf == ienull) {
    Clear();
    return;
  }
  int row = RowLenFor(width, pf);
  size_t total = size_t(row) * size_t(height);
  // Dividing back detects a product that wrapped in size_t.
  if (total / size_t(height) != size_t(row)) throw std::bad_alloc();
  pixels_ = zero ? std::make_shared<Buffer>(total, 0) : std::make_shared<Buffer>(total);
  width_ = width;
  height_ = height;
  rowLen_ = row;
  format_ = pf;
}

// Exchanges the plane pointers without touching a pixel, so other bitmaps sharing either plane are
// unaffected. Does nothing unless size and format agree, because those fields are not swapped; the
// alpha planes stay where they are.
void TIEBitmap::SwapPixels(TIEBitmap& other) {
  if (other.width_ != width_ || other.height_ != height_ || other.format_ != format_) return;
  pixels_.swap(other.pixels_);
}

void TIEBitmap::Clear() {
  width_ = height_ = rowLen_ = 0;
  format_ = ienull;
  pixels_.reset();
  alpha_.reset();
}

namespace {
// A private copy of a shared plane: one block copy into memory that is not
// zero-filled first.
template <class Buffer>
std::shared_ptr<Buffer> copyOf(const Buffer& b) {
  auto out = std::make_shared<Buffer>(b.size());
  if (!b.empty()) std::memcpy(out->data(), b.data(), b.size());
  return out;
}
}  // namespace

// Copy on write: a plane with a second owner is duplicated before this bitmap changes it. A row
// pointer taken earlier still points into the old plane, so fetch pointers again after a detach.
void TIEBitmap::detachPixels() {
  if (pixels_ && pixels_.use_count() > 1) pixels_ = copyOf(*pixels_);
}

void TIEBitmap::detachAlpha() {
  if (alpha_ && alpha_.use_count() > 1) alpha_ = copyOf(*alpha_);
}

void TIEBitmap::Detach() {
  detachPixels();
  detachAlpha();
}

// The row is not checked: y must lie in 0..height - 1 and the bitmap must not be empty. Use the
// const overload for reading, as this one may copy the whole plane.
uint8_t* TIEBitmap::ScanLine(int y) {
  detachPixels();
  return pixels_->data() + size_t(y) * size_t(rowLen_);
}

const uint8_t* TIEBitmap::ScanLine(int y) const { return pixels_->data() + size_t(y) * size_t(rowLen_); }

uint8_t* TIEBitmap::Bits() {
  if (!pixels_) return nullptr;
  detachPixels();
  return pixels_->data();
}

const uint8_t* TIEBitmap::Bits() const { return pixels_ ? pixels_->data() : nullptr; }

TRGB TIEBitmap::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return TRGB{0, 0, 0};
  const uint8_t* row = ScanLine(y);
  switch (format_) {
    case ie24RGB: return reinterpret_cast<const TRGB*>(row)[x];
    case ie8g: return TRGB{row[x], row[x], row[x]};
    case ie1g: {
      // The leftmost pixel sits in the top bit: x = 10 is byte 1, mask 0x80 >> 2 = 0x20.
      uint8_t v = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
      return TRGB{v, v, v};
    }
    case ie48RGB: {
      const TRGB48& p = reinterpret_cast<const TRGB48*>(row)[x];
      return TRGB{uint8_t(p.b >> 8), uint8_t(p.g >> 8), uint8_t(p.r >> 8)};
    }
    default: return TRGB{0, 0, 0};
  }
}

// Points outside the picture are ignored. Grey formats store the colour's luma, and ie1g turns it
// into white from 128 upward.
void TIEBitmap::SetPixel(int x, int y, TRGB c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* row = ScanLine(y);
  switch (format_) {
    case ie24RGB: reinterpret_cast<TRGB*>(row)[x] = c; break;
    case ie8g: row[x] = IELuma601(c); break;
    case ie1g:
      if (IELuma601(c) >= 128) row[x >> 3] |= uint8_t(0x80 >> (x & 7));
      else row[x >> 3] &= uint8_t(~(0x80 >> (x & 7)));
      break;
    case ie48RGB: {
      TRGB48& p = reinterpret_cast<TRGB48*>(row)[x];
      // Multiplying by 257 repeats the byte in both halves, so 255 becomes 65535 and 128 becomes
      // 0x8080. Pixel takes the high byte and gets the same value back.
      p.b = uint16_t(c.b * 257);
      p.g = uint16_t(c.g * 257);
      p.r = uint16_t(c.r * 257);
      break;
    }
    default: break;
  }
}

// The fill value applies to a newly made plane only; an existing one keeps its contents. Use
// FillAlpha to overwrite.
void TIEBitmap::EnsureAlphaChannel(uint8_t fill) {
  if (alpha_ || IsEmpty()) return;
  alpha_ = std::make_shared<Buffer>(size_t(width_) * size_t(height_), fill);
}

// Leaves the new plane's bytes unset, so the caller must write them all before anything reads
// them.
void TIEBitmap::EnsureAlphaForOverwrite() {
  if (alpha_ || IsEmpty()) return;
  alpha_ = std::make_shared<Buffer>(size_t(width_) * size_t(height_));
}

// Creates an opaque plane when there is none, so even a write of 255 through SetAlpha gives the
// bitmap an alpha channel. The bitmap must not be empty, or there is no plane to point into.
uint8_t* TIEBitmap::AlphaScanLine(int y) {
  EnsureAlphaChannel(255);
  detachAlpha();
  return alpha_->data() + size_t(y) * size_t(width_);
}

// Returns null without an alpha plane instead of creating one, so callers test for that before
// reading.
const uint8_t* TIEBitmap::AlphaScanLine(int y) const {
  return alpha_ ? alpha_->data() + size_t(y) * size_t(width_) : nullptr;
}

uint8_t TIEBitmap::Alpha(int x, int y) const {
  if (!alpha_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 255;
  return (*alpha_)[size_t(y) * size_t(width_) + size_t(x)];
}

void TIEBitmap::SetAlpha(int x, int y, uint8_t a) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  AlphaScanLine(y)[x] = a;
}

void TIEBitmap::FillAlpha(uint8_t a) {
  if (IsEmpty()) return;
  // A shared plane is replaced rather than detached, since copying bytes that are about to be
  // overwritten would be wasted work.
  if (!alpha_ || alpha_.use_count() > 1) {
    alpha_ = std::make_shared<Buffer>(size_t(width_) * size_t(height_), a);
    return;
  }
  std::fill(alpha_->begin(), alpha_->end(), a);
}

bool TIEBitmap::IsAlphaOpaque() const {
  if (!alpha_) return true;
  return std::all_of(alpha_->begin(), alpha_->end(), [](uint8_t a) { return a == 255; });
}

void TIEBitmap::Fill(TRGB c) { FillRect(Rect(), c); }

void TIEBitmap::FillRect(const QRect& r, TRGB c) {
  QRect a = r.intersected(Rect());
  if (a.isEmpty()) return;
  if (format_ == ie24RGB) {
    for (int y = a.top(); y <= a.bottom(); ++y) {
      TRGB* p = reinterpret_cast<TRGB*>(ScanLine(y)) + a.left();
      std::fill(p, p + a.width(), c);
    }
  } else if (format_ == ie8g) {
    uint8_t v = IELuma601(c);
    for (int y = a.top(); y <= a.bottom(); ++y) std::memset(ScanLine(y) + a.left(), v, size_t(a.width()));
  } else {
    // SetPixel handles the remaining formats, including ie1g, where a byte holds eight pixels and
    // the rectangle may start inside one.
    for (int y = a.top(); y <= a.bottom(); ++y)
      for (int x = a.left(); x <= a.right(); ++x) SetPixel(x, y, c);
  }
}

// Copies the part of srcRect that lies inside both pictures, converting the format where needed.
// Whatever is cut off at one side is cut off at the other, so the remaining pixels keep their
// intended places.
void TIEBitmap::CopyRect(const TIEBitmap& src, const QRect& srcRect, int dx, int dy) {
  QRect s = srcRect.intersected(src.Rect());
  if (s.isEmpty() || IsEmpty()) return;
  // Clip against the target.
  QRect d(dx + (s.left() - srcRect.left()), dy + (s.top() - srcRect.top()), s.width(), s.height());
  QRect dc = d.intersected(Rect());
  if (dc.isEmpty()) return;
  // The target's clipping is carried back to the source: 10 columns from 0 placed at dx = -3 leave
  // 7, read from column 3 on.
  s = QRect(s.left() + (dc.left() - d.left()), s.top() + (dc.top() - d.top()), dc.width(), dc.height());

  // ie1g is left out even when the formats match, because its pixels need not start on a byte
  // boundary.
  if (src.format_ == format_ && format_ != ie1g) {
    int bpp = BitsPerPixel(format_) / 8;
    for (int y = 0; y < s.height(); ++y)
      std::memcpy(ScanLine(dc.top() + y) + size_t(dc.left()) * bpp, src.ScanLine(s.top() + y) + size_t(s.left()) * bpp,
                  size_t(s.width()) * bpp);
  } else {
    for (int y = 0; y < s.height(); ++y)
      for (int x = 0; x < s.width(); ++x) SetPixel(dc.left() + x, dc.top() + y, src.Pixel(s.left() + x, s.top() + y));
  }
  // A target without alpha gains a plane here that is opaque outside the copied area. In the
  // opposite case the copied area is set to 255, as a source without alpha counts as opaque.
  if (src.HasAlphaChannel()) {
    for (int y = 0; y < s.height(); ++y)
      std::memcpy(AlphaScanLine(dc.top() + y) + dc.left(), src.AlphaScanLine(s.top() + y) + s.left(), size_t(s.width()));
  } else if (HasAlphaChannel()) {
    for (int y = 0; y < s.height(); ++y) std::memset(AlphaScanLine(dc.top() + y) + dc.left(), 255, size_t(s.width()));
  }
}

// The result has the size of the clipped rectangle, which can be smaller than r; its pixel 0, 0 is
// the clipped corner. An area wholly outside gives an empty bitmap.
TIEBitmap TIEBitmap::Copy(const QRect& r) const {
  QRect a = r.intersected(Rect());
  TIEBitmap out;
  if (a.isEmpty()) return out;
  out.Allocate(a.width(), a.height(), format_);
  if (HasAlphaChannel()) out.EnsureAlphaChannel();
  out.CopyRect(*this, a, 0, 0);
  return out;
}

void TIEBitmap::ConvertTo(TIEPixelFormat pf) {
  if (pf == format_ || IsEmpty()) return;
  TIEBitmap out(width_, height_, pf);
  if (format_ == ie24RGB && pf == ie8g) {
    for (int y = 0; y < height_; ++y) {
      const TRGB* s = reinterpret_cast<const TRGB*>(ScanLine(y));
      uint8_t* d = out.ScanLine(y);
      for (int x = 0; x < width_; ++x) d[x] = IELuma601(s[x]);
    }
  } else if (format_ == ie8g && pf == ie24RGB) {
    for (int y = 0; y < height_; ++y) {
      const uint8_t* s = ScanLine(y);
      TRGB* d = reinterpret_cast<TRGB*>(out.ScanLine(y));
      for (int x = 0; x < width_; ++x) d[x] = TRGB{s[x], s[x], s[x]};
    }
  } else {
    // Pixel and SetPixel pass 8 bits a channel, so ie48RGB loses its low bytes on the way.
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) out.SetPixel(x, y, Pixel(x, y));
  }
  // The size is unchanged, so the alpha plane can be shared as it is; a later write to either
  // owner detaches it.
  out.alpha_ = alpha_;
  *this = std::move(out);
}

QImage TIEBitmap::ToQImage() const {
  if (IsEmpty()) return QImage();
  const bool a = HasAlphaChannel();
  QImage img(width_, height_, a ? QImage::Format_ARGB32 : QImage::Format_RGB888);
  if (img.isNull()) return img;
  uchar* bits = img.bits();  // once: the rows are then written from several threads
  // QImage pads its rows to 4 bytes, so a 5-pixel RGB888 row takes 16 bytes, not 15, and rows must
  // be stepped by this length.
  const size_t bpl = size_t(img.bytesPerLine());
  const int w = width_;
  ie::ParallelRows(height_, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      uchar* d = bits + size_t(y) * bpl;
      // Null when there is no alpha plane; it is read only where a is true. Being in a const
      // method, the row calls here never detach, so the threads only read the bitmap.
      const uint8_t* al = AlphaScanLine(y);
      if (format_ == ie24RGB) {
        const TRGB* s = reinterpret_cast<const TRGB*>(ScanLine(y));
        if (a) {
          QRgb* q = reinterpret_cast<QRgb*>(d);
          for (int x = 0; x < w; ++x) q[x] = qRgba(s[x].r, s[x].g, s[x].b, al[x]);
        } else {
          for (int x = 0; x < w; ++x, d += 3) {
            d[0] = s[x].r;
            d[1] = s[x].g;
            d[2] = s[x].b;
          }
        }
      } else {
        for (int x = 0; x < w; ++x) {
          const TRGB p = Pixel(x, y);
          if (a) {
            reinterpret_cast<QRgb*>(d)[x] = qRgba(p.r, p.g, p.b, al[x]);
          } else {
            d[3 * x] = p.r;
            d[3 * x + 1] = p.g;
            d[3 * x + 2] = p.b;
          }
        }
      }
    }
  });
  return img;
}

TIEBitmap TIEBitmap::FromQImage(const QImage& src) {
  TIEBitmap out;
  if (src.isNull()) return out;
  const bool a = src.hasAlphaChannel();
  const QImage img = src.convertToFormat(a ? QImage::Format_ARGB32 : QImage::Format_RGB888);
  const int w = img.width(), h = img.height();
  out.AllocateForOverwrite(w, h, ie24RGB);  // every pixel is written below
  // The plane must exist before the threads start; otherwise AlphaScanLine would try to create it
  // from several of them at once.
  if (a) out.EnsureAlphaForOverwrite();
  const uchar* bits = img.constBits();
  const size_t bpl = size_t(img.bytesPerLine());
  ie::ParallelRows(out, h, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const uchar* s = bits + size_t(y) * bpl;
      TRGB* d = reinterpret_cast<TRGB*>(out.ScanLine(y));
      if (a) {
        const QRgb* q = reinterpret_cast<const QRgb*>(s);
        uint8_t* al = out.AlphaScanLine(y);
        for (int x = 0; x < w; ++x) {
          d[x] = TRGB{uint8_t(qBlue(q[x])), uint8_t(qGreen(q[x])), uint8_t(qRed(q[x]))};
          al[x] = uint8_t(qAlpha(q[x]));
        }
      } else {
        // RGB888 stores red first while TRGB takes blue first, hence the reversed order.
        for (int x = 0; x < w; ++x, s += 3) d[x] = TRGB{s[2], s[1], s[0]};
      }
    }
  });
  return out;
}

bool TIEBitmap::SameContent(const TIEBitmap& o) const {
  if (width_ != o.width_ || height_ != o.height_ || format_ != o.format_) return false;
  if (!IsEmpty() && std::memcmp(Bits(), o.Bits(), ByteSize()) != 0) return false;
  // When just one side has an alpha plane, they still match if that plane is 255 throughout, since
  // a missing plane means opaque.
  if (HasAlphaChannel() != o.HasAlphaChannel()) return IsAlphaOpaque() && o.IsAlphaOpaque();
  if (HasAlphaChannel() && *alpha_ != *o.alpha_) return false;
  return true;
}
