#pragma once
// TBitmap: the component library's device-independent bitmap, held in a
// QImage. Rows are padded to four bytes as the library pads them; the byte
// order is the library's: 24-bit rows are blue, green, red; 32-bit rows are
// blue, green, red, alpha; 8-bit rows hold palette indexes; 15- and 16-bit
// rows hold 5-5-5 and 5-6-5 words. A new bitmap is empty and 24-bit.
//
// Changing the pixel format converts the pixels: 24 -> 32 sets alpha 255,
// 32 -> 24 drops it, 8-bit pixels turn into their palette colours (or grey
// when there is no palette) and colours turn into 8-bit grey. The canvas
// operations draw without antialiasing and copy pixels as they are (no alpha
// composition).
#include <QImage>
#include <QRect>
#include <cstdint>

#include "vcl/Graphics.h"

namespace vcl {

enum TPixelFormat { pf1bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit };

class TBitmap {
public:
  TBitmap() = default;
  virtual ~TBitmap() = default;
  TBitmap(const TBitmap&) = default;
  TBitmap& operator=(const TBitmap&) = default;

  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }
  bool Empty() const { return image_.isNull() || image_.width() < 1 || image_.height() < 1; }
  TPixelFormat PixelFormat() const { return format_; }
  // Bits per pixel of the format (1, 8, 16, 16, 24, 32).
  static int BitsPerPixel(TPixelFormat pf);

  // Converts the pixels to pf (see above).
  void SetPixelFormat(TPixelFormat pf);
  // New size; the pixels inside both sizes stay, new ones are zero. A side
  // below 1 gives an empty bitmap. Sides above 65535 are refused (empty).
  void SetSize(int width, int height);
  void Assign(const TBitmap& src) { *this = src; }

  uint8_t* ScanLine(int y) { return image_.scanLine(y); }
  const uint8_t* ScanLine(int y) const { return image_.constScanLine(y); }
  int BytesPerLine() const { return int(image_.bytesPerLine()); }

  // 256 palette entries of grey i for 8-bit bitmaps; an empty palette.
  void SetGrayPalette();
  void DeletePalette();
  int PaletteSize() const { return int(image_.colorTable().size()); }

  // ---- canvas ----
  // The rectangle (left/top inclusive, right/bottom exclusive) in colour c;
  // 32-bit bitmaps get alpha 255 there.
  void FillRect(const QRect& r, TColor c);
  // src's rectangle srcRect to dest of this bitmap, each target pixel taking
  // the nearest source pixel (a plain copy when both are the same size);
  // clipped to both bitmaps. The source is converted to this bitmap's format.
  void StretchCopy(const QRect& dest, const TBitmap& src, const QRect& srcRect);
  void CopyRect(const QRect& dest, const TBitmap& src, const QRect& srcRect) { StretchCopy(dest, src, srcRect); }
  // The whole of src stretched onto dest.
  void StretchDraw(const QRect& dest, const TBitmap& src) { StretchCopy(dest, src, QRect(0, 0, src.Width(), src.Height())); }

  // For painting with QPainter (24- and 32-bit bitmaps).
  QImage& Image() { return image_; }
  const QImage& Image() const { return image_; }

private:
  static QImage::Format QtFormat(TPixelFormat pf);
  QImage image_;
  TPixelFormat format_ = pf24bit;
};

}  // namespace vcl
