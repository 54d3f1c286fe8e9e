#pragma once
// TIEBitmap: one picture in memory.
//
// Pixel formats: 1-bit (ie1g, rows packed MSB first), 8-bit grey (ie8g),
// 24-bit (ie24RGB, stored B,G,R) and 48-bit (ie48RGB, 16-bit words stored
// B,G,R). An optional 8-bit alpha plane (255 = opaque) sits beside the pixels.
// Rows are tightly packed (no padding). Pixel and alpha buffers are shared
// copy-on-write: copying a bitmap is cheap, and the first write through a
// non-const accessor gives the writer its own buffer.
#include <QImage>
#include <QRect>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

enum TIEPixelFormat { ienull = 0, ie1g, ie8g, ie24RGB, ie48RGB };

// Resampling filters of processing and of layers drawn at another size.
// Resampling filters, in the order the zoom-filter setting stores them (the
// setting is an index into this list, so the order is fixed). The picture
// routines implement rfNone, rfFastLinear, rfBilinear, rfBicubic, rfTriangle
// and rfLanczos3 and take the nearest of these for the others
// (IEBaseFilter); the view's region resampler implements every entry.
enum TResampleFilter {
  rfNone = 0,
  rfTriangle,
  rfHermite,
  rfBell,
  rfBSpline,
  rfLanczos3,
  rfMitchell,
  rfNearest,
  rfLinear,
  rfFastLinear,
  rfBilinear,
  rfBicubic,
  rfProjectBW,
  rfProjectWB,
  rfWICNearest,
  rfWICLinear,
  rfWICCubic,
  rfWICFant,
  rfFilterCount
};

// The filter of the picture routines' own set that stands for f.
constexpr TResampleFilter IEBaseFilter(TResampleFilter f) {
  switch (f) {
    case rfNone: case rfTriangle: case rfLanczos3: case rfFastLinear: case rfBilinear: case rfBicubic: return f;
    case rfNearest: case rfWICNearest: return rfNone;
    case rfLinear: case rfWICLinear: return rfBilinear;
    case rfProjectBW: case rfProjectWB: return rfTriangle;
    default: return rfBicubic;  // Hermite, Bell, B-spline, Mitchell, WIC cubic and Fant: smooth cubic kernels
  }
}

#pragma pack(push, 1)
struct TRGB {
  uint8_t b, g, r;
  bool operator==(const TRGB& o) const { return b == o.b && g == o.g && r == o.r; }
  bool operator!=(const TRGB& o) const { return !(*this == o); }
};
struct TRGB48 {
  uint16_t b, g, r;
};
#pragma pack(pop)
static_assert(sizeof(TRGB) == 3, "TRGB must be packed");

// 0x00BBGGRR colour (red in the low byte) <-> pixel.
inline TRGB TColor2TRGB(uint32_t c) { return TRGB{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)}; }
inline uint32_t TRGB2TColor(TRGB p) { return uint32_t(p.r) | (uint32_t(p.g) << 8) | (uint32_t(p.b) << 16); }
inline TRGB CreateRGB(int r, int g, int b) { return TRGB{uint8_t(b), uint8_t(g), uint8_t(r)}; }

// Rec.601 luma in 16.16 fixed point; +0x8000 rounds to nearest. The one grey
// value of a colour used by conversions, blend modes and histograms alike.
inline uint8_t IELuma601(const TRGB& p) {
  return uint8_t((p.r * 19595u + p.g * 38470u + p.b * 7471u + 0x8000u) >> 16);
}

namespace ie {
// Memory of pixel planes. Large planes start on a 2 MiB boundary and ask the
// kernel for huge pages: a fresh 72 MB picture then costs a few dozen page
// faults instead of eighteen thousand, and row loops over it miss the TLB far
// less. Elements are default-initialised, so a plane is zero-filled only when
// it is asked for (a routine that writes every pixel skips that pass).
void* AllocatePixelMemory(size_t bytes);
void FreePixelMemory(void* p) noexcept;

template <class T>
struct PixelAllocator {
  using value_type = T;
  PixelAllocator() = default;
  template <class U>
  PixelAllocator(const PixelAllocator<U>&) noexcept {}
  T* allocate(size_t n) { return static_cast<T*>(AllocatePixelMemory(n * sizeof(T))); }
  void deallocate(T* p, size_t) noexcept { FreePixelMemory(p); }
  template <class U>
  void construct(U* p) noexcept(noexcept(::new(static_cast<void*>(p)) U)) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
  template <class U>
  bool operator==(const PixelAllocator<U>&) const noexcept { return true; }
};
}  // namespace ie

class TIEBitmap {
public:
  TIEBitmap() = default;
  TIEBitmap(int width, int height, TIEPixelFormat pf = ie24RGB);
  // Copies share the buffers until one side writes.
  TIEBitmap(const TIEBitmap&) = default;
  TIEBitmap& operator=(const TIEBitmap&) = default;
  TIEBitmap(TIEBitmap&&) noexcept = default;
  TIEBitmap& operator=(TIEBitmap&&) noexcept = default;

  // New zeroed pixels (black, or 0 bits); drops the alpha plane. Throws
  // std::bad_alloc when the size cannot be held; a size <= 0 gives an empty bitmap.
  void Allocate(int width, int height, TIEPixelFormat pf = ie24RGB);
  // The same with pixels (and, by EnsureAlphaForOverwrite, an alpha plane)
  // left undefined: for routines that write every one of them.
  void AllocateForOverwrite(int width, int height, TIEPixelFormat pf = ie24RGB);
  void EnsureAlphaForOverwrite();
  void Clear();  // empty bitmap
  // Exchanges the pixel planes with other, which must have the same size and
  // format (else nothing happens); the alpha planes stay where they are. A
  // routine that cannot work in place writes a new plane and swaps it in.
  void SwapPixels(TIEBitmap& other);
  void Assign(const TIEBitmap& src) { *this = src; }

  int Width() const { return width_; }
  int Height() const { return height_; }
  TIEPixelFormat PixelFormat() const { return format_; }
  int BitCount() const;
  int RowLen() const { return rowLen_; }
  bool IsEmpty() const { return width_ <= 0 || height_ <= 0; }
  size_t ByteSize() const { return size_t(rowLen_) * size_t(height_); }
  QRect Rect() const { return QRect(0, 0, width_, height_); }

  static int RowLenFor(int width, TIEPixelFormat pf);
  static int BitsPerPixel(TIEPixelFormat pf);

  // Gives this bitmap its own pixel and alpha buffers when it shares them
  // (a forced private copy); nothing happens when they are its own already.
  // Row loops that write from several threads call it (through the band
  // helper of IEParallel.h) before the bands start: the copy-on-write check
  // of the non-const accessors is not safe to race.
  void Detach();

  // Row access. The non-const form makes the buffer this bitmap's own first.
  uint8_t* ScanLine(int y);
  const uint8_t* ScanLine(int y) const;
  const uint8_t* ConstScanLine(int y) const { return ScanLine(y); }
  uint8_t* Bits();
  const uint8_t* Bits() const;

  // 24-bit pixel access (undefined for other formats; x, y must lie inside).
  TRGB* PPixels_ie24RGB(int x, int y) { return reinterpret_cast<TRGB*>(ScanLine(y)) + x; }
  const TRGB* PPixels_ie24RGB(int x, int y) const { return reinterpret_cast<const TRGB*>(ScanLine(y)) + x; }

  // Any format, as 24-bit colour; outside the bitmap gives black.
  TRGB Pixel(int x, int y) const;
  void SetPixel(int x, int y, TRGB c);

  // Alpha plane.
  bool HasAlphaChannel() const { return static_cast<bool>(alpha_); }
  void EnsureAlphaChannel(uint8_t fill = 255);  // makes one when missing
  void RemoveAlphaChannel() { alpha_.reset(); }
  uint8_t* AlphaScanLine(int y);               // makes an opaque plane when missing
  const uint8_t* AlphaScanLine(int y) const;   // null when there is none
  uint8_t Alpha(int x, int y) const;           // 255 without a plane
  void SetAlpha(int x, int y, uint8_t a);
  void FillAlpha(uint8_t a);
  // True when there is no plane or every entry is 255.
  bool IsAlphaOpaque() const;

  void Fill(TRGB c);
  void Fill(uint32_t color) { Fill(TColor2TRGB(color)); }
  void FillRect(const QRect& r, TRGB c);

  // Copies src's rectangle srcRect to (dx, dy) of this bitmap, clipped to both;
  // converts the pixel format when they differ; alpha goes along when src has
  // it (this bitmap gets a plane), else the target area becomes opaque where
  // this bitmap has a plane.
  void CopyRect(const TIEBitmap& src, const QRect& srcRect, int dx, int dy);
  TIEBitmap Copy(const QRect& r) const;
  // Draws src resampled into dest (clipped to this bitmap). With blendAlpha
  // a source alpha plane composes over what is there; otherwise pixels and
  // alpha are copied.
  void StretchDraw(const TIEBitmap& src, const QRect& dest, TResampleFilter filter = rfFastLinear,
                   bool blendAlpha = true);

  // Converts to another pixel format (24 <-> 8 grey by Rec.601 luma, 1-bit by
  // threshold 128, 48 <-> 24 by the high byte). Alpha is kept.
  void ConvertTo(TIEPixelFormat pf);

  // Exchange with Qt images: 24-bit with alpha becomes ARGB32 (not premultiplied).
  QImage ToQImage() const;
  static TIEBitmap FromQImage(const QImage& img);

  bool SameContent(const TIEBitmap& o) const;  // pixels, format and alpha equal

  // Buffer sharing, for tests and memory accounting.
  const void* PixelBufferId() const { return pixels_.get(); }
  const void* AlphaBufferId() const { return alpha_.get(); }
  long PixelUseCount() const { return pixels_.use_count(); }
  long AlphaUseCount() const { return alpha_.use_count(); }

private:
  using Buffer = std::vector<uint8_t, ie::PixelAllocator<uint8_t>>;
  void allocate(int width, int height, TIEPixelFormat pf, bool zero);
  void detachPixels();
  void detachAlpha();

  int width_ = 0, height_ = 0, rowLen_ = 0;
  TIEPixelFormat format_ = ienull;
  std::shared_ptr<Buffer> pixels_;
  std::shared_ptr<Buffer> alpha_;
};
