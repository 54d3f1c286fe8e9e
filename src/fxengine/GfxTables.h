#pragma once
// Numeric core of the effect engine: the fixed-point colour tables, the
// integer YCbCr and HSV conversions, the clamp table, the recursive Gaussian
// and the sliding-histogram percentile filter that several effects share,
// and the margin region through which a block sees its neighbours.
//
// Conventions every engine effect follows: pixels are 24-bit rows stored
// blue, green, red; a floating value becomes an integer by vcl::Trunc unless
// an effect says vcl::Round (ties to even); integer division truncates toward
// zero and `>>` on a signed value is an arithmetic shift. The tables are
// compile-time constants, so worker threads share them without locks.
#include <array>
#include <cstdint>
#include <vector>

#include "imagepack/TIEBitmap.h"

namespace fx {

// A rectangle with inclusive right and bottom, as the block table holds them.
// Empty when right < left or bottom < top (grid columns of a picture narrower
// than the grid).
struct TGfxRect {
  int left = 0, top = 0, right = -1, bottom = -1;
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
  bool Empty() const { return right < left || bottom < top; }
  bool operator==(const TGfxRect&) const = default;
};

// ---- Fixed-point colour tables (16 fractional bits) ------------------------

struct TGfxTables {
  int32_t yR[256], yG[256], yB[256];     // luma; yB carries the rounding term 32768
  int32_t cbR[256], cbG[256];            // blue difference
  int32_t cbBcrR[256];                   // Cb from B and Cr from R share one table
  int32_t crG[256], crB[256];            // red difference
  int32_t rCr[256], bCb[256];            // inverse, already shifted
  int32_t gCr[256], gCb[256];            // inverse green, shifted after the sum
  uint8_t clamp[768];                    // v = -255..512 at clamp[v + 255]
};

namespace detail {
constexpr TGfxTables MakeGfxTables() {
  TGfxTables t{};
  for (int i = 0; i < 256; ++i) {
    t.yR[i] = 19595 * i;
    t.yG[i] = 38470 * i;
    t.yB[i] = 7471 * i + 32768;
    t.cbR[i] = -11059 * i;
    t.cbG[i] = -21709 * i;
    t.cbBcrR[i] = 32768 * i + 8421375;  // 128 * 65536 + 32767
    t.crG[i] = -27439 * i;
    t.crB[i] = -5329 * i;
    t.rCr[i] = ((i - 128) * 91881 + 32768) >> 16;
    t.bCb[i] = ((i - 128) * 116130 + 32768) >> 16;
    t.gCr[i] = (i - 128) * -46802;
    t.gCb[i] = 32768 - (i - 128) * 22554;
  }
  for (int v = -255; v <= 512; ++v) t.clamp[v + 255] = uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
  return t;
}
}  // namespace detail

inline constexpr TGfxTables kGfxTab = detail::MakeGfxTables();

// 0..255 for any v; the table serves the range the conversions produce.
inline uint8_t GfxClamp(int v) {
  if (v >= -255 && v <= 512) return kGfxTab.clamp[v + 255];
  return uint8_t(v < 0 ? 0 : 255);
}

// Rec.601 luma with the rounding term.
inline int GfxLuma(int r, int g, int b) { return (kGfxTab.yR[r] + kGfxTab.yG[g] + kGfxTab.yB[b]) >> 16; }

// Stored in the order the effects keep them: Y, Cr, Cb.
struct TGfxYCrCb {
  uint8_t Y, Cr, Cb;
};

inline TGfxYCrCb GfxToYCbCr(int r, int g, int b) {
  const TGfxTables& t = kGfxTab;
  return TGfxYCrCb{uint8_t((t.yR[r] + t.yG[g] + t.yB[b]) >> 16),
                   uint8_t((t.cbBcrR[r] + t.crG[g] + t.crB[b]) >> 16),
                   uint8_t((t.cbR[r] + t.cbG[g] + t.cbBcrR[b]) >> 16)};
}

inline TRGB GfxFromYCbCr(int y, int cr, int cb) {
  const TGfxTables& t = kGfxTab;
  return CreateRGB(GfxClamp(y + t.rCr[cr]), GfxClamp(y + ((t.gCb[cb] + t.gCr[cr]) >> 16)),
                   GfxClamp(y + t.bCb[cb]));
}

// ---- Integer HSV: six hue sectors of 43 -----------------------------------

struct TGfxHSV {
  uint8_t H, S, V;
};

TRGB GfxHSVToRGB(int h, int s, int v);
TGfxHSV GfxRGBToHSV(int r, int g, int b);

// ---- Coordinates outside a line -------------------------------------------

// Mirrors below 0 (-1 -> 1, -2 -> 2) and then clamps into 0..n-1, so a radius
// wider than a small picture still reads inside it.
inline int GfxMirrorClamp(int i, int n) {
  if (i < 0) i = -i;
  return i >= n ? n - 1 : i;
}

// ---- Margin region ---------------------------------------------------------

// The block extended by m pixels on every side and clipped to a W x H picture.
inline TGfxRect GfxMarginRegion(const TGfxRect& block, int m, int W, int H) {
  TGfxRect r{block.left - m, block.top - m, block.right + m, block.bottom + m};
  if (r.left < 0) r.left = 0;
  if (r.top < 0) r.top = 0;
  if (r.right > W - 1) r.right = W - 1;
  if (r.bottom > H - 1) r.bottom = H - 1;
  return r;
}

// A region-sized 24-bit buffer in region-local coordinates.
struct TGfxRegionBuffer {
  TGfxRect rect;  // in picture coordinates
  int width = 0, height = 0, pitch = 0;
  std::vector<uint8_t> bytes;
  uint8_t* Row(int ry) { return bytes.data() + size_t(ry) * size_t(pitch); }
  const uint8_t* Row(int ry) const { return bytes.data() + size_t(ry) * size_t(pitch); }
};

// Copies the region `rect` of a 24-bit picture into a new buffer.
TGfxRegionBuffer GfxCopyRegion(const TIEBitmap& src, const TGfxRect& rect);

// ---- Recursive Gaussian ----------------------------------------------------

struct TGfxIIR {
  int n = 2;          // forward-backward sweeps per line
  float nu = 0;       // feedback
  float w = 1;        // boundary factor 1 / (1 - nu)
  float gain = 255;   // (nu / u)^n * 255
};

// The two-pass variant (unsharp, clarity, edge detection) and the n-iteration
// variant (Gaussian blur) for radius r: sigma0 = r / sqrt(2 ln 255).
TGfxIIR GfxIIRTwoPass(double r);
TGfxIIR GfxIIRIterations(double r, int n);

// Smooths a width x height plane of `channels` interleaved byte channels
// (pixel step `step` bytes, rows `pitch` bytes apart) in place: every column
// first, the results stored as bytes, then every row over those results.
void GfxGaussIIR(uint8_t* data, int width, int height, int pitch, int step, int channels, const TGfxIIR& c);

// ---- Sliding-histogram percentile -----------------------------------------

enum class TGfxKernelShape { Circular, Square };

struct TGfxPercentileKernel {
  int radius = 0;
  std::vector<int> halfWidth;  // per kernel row, 2r + 1 rows
  int samples = 0;             // N
  int rank = 0;                // 0-based target rank MulDiv(N - 1, p, 100)
};

TGfxPercentileKernel GfxPercentileKernel(TGfxKernelShape shape, int radius, int percentile);

// A 24-bit plane the percentile filter reads.
struct TGfxPlane {
  const uint8_t* data = nullptr;
  int width = 0, height = 0, pitch = 0;
  const uint8_t* Row(int y) const { return data + size_t(y) * size_t(pitch); }
};

// Writes, for every pixel (x, y) of `out` (plane coordinates, inclusive), the
// (rank + 1)-th smallest value per channel of the kernel window around it in
// `src`, reading outside `src` by GfxMirrorClamp. Output row y - out.top,
// column x - out.left of `dst`.
void GfxPercentile(const TGfxPlane& src, const TGfxRect& out, uint8_t* dst, int dstPitch,
                   const TGfxPercentileKernel& kernel);

}  // namespace fx
