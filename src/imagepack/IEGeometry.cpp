#include "imagepack/IEGeometry.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "imagepack/IEParallel.h"
#include "imagepack/TIELayer.h"

namespace {

// Quarter turns move whole pixels: out(x, y) = in(sx, sy). Counter-clockwise
// (90): out(x, y) = in(oh - 1 - y, x), output rows walk source columns
// downwards; clockwise (270): out(x, y) = in(y, ow - 1 - x), upwards. Output
// rows are split over the threads and walked in square tiles, so the source
// rows a tile reads stay in the first-level cache; every byte of the output
// is written, so it needs no zero fill.
constexpr int kTurnTile = 64;

// One output pixel run of the scalar way: output row y, pixels [x0, x1).
template <class T, bool Clockwise>
inline void turnRun(const uint8_t* src, size_t sstride, uint8_t* dst, size_t dstride, int ow, int oh, int y, int x0,
                    int x1) {
  const ptrdiff_t step = Clockwise ? -ptrdiff_t(sstride) : ptrdiff_t(sstride);
  const int sx = Clockwise ? y : oh - 1 - y;
  const int sy = Clockwise ? ow - 1 - x0 : x0;
  const uint8_t* s = src + size_t(sy) * sstride + size_t(sx) * sizeof(T);
  uint8_t* d = dst + size_t(y) * dstride + size_t(x0) * sizeof(T);
  for (int x = x0; x < x1; ++x, s += step, d += sizeof(T)) std::memcpy(d, s, sizeof(T));
}

template <class T, bool Clockwise>
void turnRows(const uint8_t* src, size_t sstride, uint8_t* dst, size_t dstride, int ow, int oh, int y0, int y1) {
  for (int by = y0; by < y1; by += kTurnTile) {
    const int ey = std::min(by + kTurnTile, y1);
    for (int bx = 0; bx < ow; bx += kTurnTile) {
      const int ex = std::min(bx + kTurnTile, ow);
      for (int y = by; y < ey; ++y) turnRun<T, Clockwise>(src, sstride, dst, dstride, ow, oh, y, bx, ex);
    }
  }
}

// 24-bit pixels in 4 x 4 register blocks: four source rows of four pixels
// are widened to 32-bit lanes, transposed, and narrowed again into four
// output rows of 12 bytes (in reverse pixel order for the clockwise turn).
// A source load reads 16 bytes, so the blocks that would read past a source
// row's end (its last two pixels) and the rows and columns that do not fill
// a block take the scalar way.
template <bool Clockwise>
__attribute__((target("ssse3,prfchw"))) void turnRows24(const uint8_t* src, size_t sstride, uint8_t* dst, size_t dstride,
                                                 int ow, int oh, int y0, int y1) {
  const __m128i widen = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i narrow = Clockwise ? _mm_setr_epi8(12, 13, 14, 8, 9, 10, 4, 5, 6, 0, 1, 2, -1, -1, -1, -1)
                                   : _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  // Output rows y..y+3 come from source columns sx..sx+3 (in either order);
  // the 16-byte loads need sx * 3 + 16 <= oh * 3.
  auto blockable = [&](int y) {
    const int sx = Clockwise ? y : oh - 4 - y;
    return sx >= 0 && size_t(sx) * 3 + 16 <= size_t(oh) * 3;
  };
  auto store12 = [](uint8_t* d, __m128i v) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d), v);
    const int32_t hi = _mm_cvtsi128_si32(_mm_srli_si128(v, 8));
    std::memcpy(d + 8, &hi, 4);
  };
  const int bx1 = ow & ~3;  // output pixels [0, bx1) go in blocks
  for (int by = y0; by < y1; by += kTurnTile) {
    const int ey = std::min(by + kTurnTile, y1);
    for (int bx = 0; bx < ow; bx += kTurnTile) {
      const int ex = std::min(bx + kTurnTile, ow), exb = std::min(ex, bx1);
      // The next tile reads the source rows below (90) or above (270) these,
      // in the same columns: they are fetched while this tile runs, a few
      // cache lines per block, for the loads would otherwise wait on memory
      // row after row.
      const int nextRow = Clockwise ? ow - bx - 2 * kTurnTile : bx + kTurnTile;
      const uint8_t* prefetchBase =
          src + size_t(Clockwise ? by : std::max(0, oh - ey)) * 3 + ptrdiff_t(nextRow) * ptrdiff_t(sstride);
      int y = by;
      for (; y + 4 <= ey; y += 4) {
        if (!blockable(y)) {
          for (int k = 0; k < 4; ++k) turnRun<TRGB, Clockwise>(src, sstride, dst, dstride, ow, oh, y + k, bx, ex);
          continue;
        }
        // Source column of output row y + 3 (90) or y (270): the block's left edge.
        const int sx = Clockwise ? y : oh - 4 - y;
        uint8_t* d0 = dst + size_t(y) * dstride;
        int x = bx;
        for (; x < exb; x += 4) {
          {
            const int k = (y - by) * 4 + (x - bx) / 4;  // 0..255 over the tile
            const int row = nextRow + k / 4;
            if (row >= 0 && row < ow) _mm_prefetch(reinterpret_cast<const char*>(prefetchBase + ptrdiff_t(k / 4) * ptrdiff_t(sstride) + (k % 4) * 64), _MM_HINT_T0);
            const int orow = by + k / 4;
            if (orow < ey && bx + kTurnTile < ow)
              __builtin_prefetch(dst + size_t(orow) * dstride + size_t(bx + kTurnTile) * 3 + (k % 4) * 64, 1, 3);
          }
          // Output pixels x..x+3 are source rows sy..sy+3 (downwards for
          // 90) or sy+3..sy (for 270, narrowed in reverse).
          const int sy = Clockwise ? ow - 4 - x : x;
          const uint8_t* s = src + size_t(sy) * sstride + size_t(sx) * 3;
          const __m128i a0 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), widen);
          const __m128i a1 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + sstride)), widen);
          const __m128i a2 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * sstride)), widen);
          const __m128i a3 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 3 * sstride)), widen);
          const __m128i t0 = _mm_unpacklo_epi32(a0, a1), t1 = _mm_unpacklo_epi32(a2, a3);
          const __m128i t2 = _mm_unpackhi_epi32(a0, a1), t3 = _mm_unpackhi_epi32(a2, a3);
          // c_j: source column sx + j, rows sy..sy+3.
          const __m128i c0 = _mm_unpacklo_epi64(t0, t1), c1 = _mm_unpackhi_epi64(t0, t1);
          const __m128i c2 = _mm_unpacklo_epi64(t2, t3), c3 = _mm_unpackhi_epi64(t2, t3);
          uint8_t* d = d0 + size_t(x) * 3;
          // 90: output row y + k is source column sx + 3 - k; 270: sx + k.
          store12(d, _mm_shuffle_epi8(Clockwise ? c0 : c3, narrow));
          store12(d + dstride, _mm_shuffle_epi8(Clockwise ? c1 : c2, narrow));
          store12(d + 2 * dstride, _mm_shuffle_epi8(Clockwise ? c2 : c1, narrow));
          store12(d + 3 * dstride, _mm_shuffle_epi8(Clockwise ? c3 : c0, narrow));
        }
        if (x < ex)
          for (int k = 0; k < 4; ++k) turnRun<TRGB, Clockwise>(src, sstride, dst, dstride, ow, oh, y + k, x, ex);
      }
      for (; y < ey; ++y) turnRun<TRGB, Clockwise>(src, sstride, dst, dstride, ow, oh, y, bx, ex);
    }
  }
}

template <class T, bool Clockwise>
void turnPlane(const uint8_t* src, size_t sstride, uint8_t* dst, size_t dstride, int ow, int oh) {
  static const bool blocks = __builtin_cpu_supports("ssse3");
  // Bands of whole 4-row groups, so that only the picture's last rows fall
  // outside a block.
  const int groups = (oh + 3) / 4;
  ie::ParallelRows(groups, [&](int g0, int g1) {
    const int y0 = g0 * 4, y1 = std::min(oh, g1 * 4);
    if constexpr (sizeof(T) == 3) {
      if (blocks) return turnRows24<Clockwise>(src, sstride, dst, dstride, ow, oh, y0, y1);
    }
    turnRows<T, Clockwise>(src, sstride, dst, dstride, ow, oh, y0, y1);
  }, 4);
}

// Half turn and horizontal flip: each row reversed, from row sy(y).
template <class T>
void mirrorRows(const uint8_t* src, size_t sstride, uint8_t* dst, size_t dstride, int w, int h, bool upsideDown) {
  ie::ParallelRows(h, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const T* s = reinterpret_cast<const T*>(src + size_t(upsideDown ? h - 1 - y : y) * sstride);
      T* d = reinterpret_cast<T*>(dst + size_t(y) * dstride);
      std::reverse_copy(s, s + w, d);
    }
  });
}

enum class Move { Turn90, Turn180, Turn270, FlipH, FlipV };

template <class T>
void movePlane(Move m, const uint8_t* src, size_t sstride, uint8_t* dst, size_t dstride, int ow, int oh) {
  switch (m) {
    case Move::Turn90: turnPlane<T, false>(src, sstride, dst, dstride, ow, oh); break;
    case Move::Turn270: turnPlane<T, true>(src, sstride, dst, dstride, ow, oh); break;
    case Move::Turn180: mirrorRows<T>(src, sstride, dst, dstride, ow, oh, true); break;
    case Move::FlipH: mirrorRows<T>(src, sstride, dst, dstride, ow, oh, false); break;
    case Move::FlipV:
      ie::ParallelRows(oh, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y)
          std::memcpy(dst + size_t(y) * dstride, src + size_t(oh - 1 - y) * sstride, size_t(ow) * sizeof(T));
      });
      break;
  }
}

void movePixels(Move m, TIEPixelFormat pf, const uint8_t* src, size_t sstride, uint8_t* dst, size_t dstride, int ow,
                int oh) {
  switch (pf) {
    case ie8g: movePlane<uint8_t>(m, src, sstride, dst, dstride, ow, oh); break;
    case ie24RGB: movePlane<TRGB>(m, src, sstride, dst, dstride, ow, oh); break;
    case ie48RGB: movePlane<TRGB48>(m, src, sstride, dst, dstride, ow, oh); break;
    default: break;
  }
}

// A whole-pixel move into a new picture; 1-bit pictures go through 8-bit grey.
TIEBitmap moved(const TIEBitmap& src0, Move m) {
  const bool quarter = m == Move::Turn90 || m == Move::Turn270;
  TIEBitmap src = src0;
  if (src.PixelFormat() == ie1g) src.ConvertTo(ie8g);
  const TIEBitmap& cs = src;
  const int ow = quarter ? cs.Height() : cs.Width(), oh = quarter ? cs.Width() : cs.Height();
  TIEBitmap out;
  out.AllocateForOverwrite(ow, oh, cs.PixelFormat());
  movePixels(m, cs.PixelFormat(), cs.Bits(), size_t(cs.RowLen()), out.Bits(), size_t(out.RowLen()), ow, oh);
  if (cs.HasAlphaChannel()) {
    out.EnsureAlphaForOverwrite();
    movePlane<uint8_t>(m, cs.AlphaScanLine(0), size_t(cs.Width()), out.AlphaScanLine(0), size_t(ow), ow, oh);
  }
  if (src0.PixelFormat() == ie1g) out.ConvertTo(ie1g);
  return out;
}

// A flip of a plane that is the bitmap's own: rows swapped or reversed where
// they are, no new memory.
template <class T>
void flipInPlace(uint8_t* data, size_t stride, int w, int h, bool vertical) {
  if (vertical) {
    ie::ParallelRows(h / 2, [&](int y0, int y1) {
      for (int y = y0; y < y1; ++y)
        std::swap_ranges(data + size_t(y) * stride, data + size_t(y) * stride + size_t(w) * sizeof(T),
                         data + size_t(h - 1 - y) * stride);
    });
  } else {
    ie::ParallelRows(h, [&](int y0, int y1) {
      for (int y = y0; y < y1; ++y) {
        T* row = reinterpret_cast<T*>(data + size_t(y) * stride);
        std::reverse(row, row + w);
      }
    });
  }
}

void flip(TIEBitmap& bmp, bool vertical) {
  if (bmp.IsEmpty()) return;
  const bool shared = bmp.PixelUseCount() > 1 || bmp.AlphaUseCount() > 1;
  if (shared || bmp.PixelFormat() == ie1g) {
    // Another bitmap still holds these planes: write the flip into new ones
    // instead of copying first and flipping then.
    bmp = moved(bmp, vertical ? Move::FlipV : Move::FlipH);
    return;
  }
  const int w = bmp.Width(), h = bmp.Height();
  const size_t stride = size_t(bmp.RowLen());
  switch (bmp.PixelFormat()) {
    case ie8g: flipInPlace<uint8_t>(bmp.Bits(), stride, w, h, vertical); break;
    case ie24RGB: flipInPlace<TRGB>(bmp.Bits(), stride, w, h, vertical); break;
    case ie48RGB: flipInPlace<TRGB48>(bmp.Bits(), stride, w, h, vertical); break;
    default: break;
  }
  if (bmp.HasAlphaChannel()) flipInPlace<uint8_t>(bmp.AlphaScanLine(0), size_t(w), w, h, vertical);
}

}  // namespace

namespace {

// Catmull-Rom weights of the four taps at -1, 0, 1, 2 for 256 sub-pixel
// positions, in units of 1/2048; each set sums to exactly 2048.
struct TCubicTable {
  int16_t w[256][4];
  TCubicTable() {
    for (int i = 0; i < 256; ++i) {
      const double f = i / 256.0, f2 = f * f, f3 = f2 * f;
      const double d[4] = {(-f3 + 2 * f2 - f) / 2, (3 * f3 - 5 * f2 + 2) / 2, (-3 * f3 + 4 * f2 + f) / 2,
                           (f3 - f2) / 2};
      int sum = 0, big = 0;
      for (int k = 0; k < 4; ++k) {
        w[i][k] = int16_t(std::lround(d[k] * 2048));
        sum += w[i][k];
        if (d[k] > d[big]) big = k;
      }
      w[i][big] = int16_t(w[i][big] + 2048 - sum);
    }
  }
};
const TCubicTable& cubicTable() {
  static const TCubicTable t;
  return t;
}

inline uint8_t clampByte(int v) { return uint8_t(std::clamp(v, 0, 255)); }

// The bicubic sample of an opaque picture (rows of stride pixels) at a
// position with 8 fraction bits whose 4 x 4 taps all lie inside it.
inline TRGB cubicInside(const TRGB* bits, size_t stride, int px, int py) {
  const TCubicTable& table = cubicTable();
  const int16_t* wx = table.w[px & 255];
  const int16_t* wy = table.w[py & 255];
  const TRGB* p = bits + size_t((py >> 8) - 1) * stride + size_t((px >> 8) - 1);
  int acc[3] = {0, 0, 0};
  for (int r = 0; r < 4; ++r, p += stride) {
    const int b = wx[0] * p[0].b + wx[1] * p[1].b + wx[2] * p[2].b + wx[3] * p[3].b;
    const int g = wx[0] * p[0].g + wx[1] * p[1].g + wx[2] * p[2].g + wx[3] * p[3].g;
    const int rr = wx[0] * p[0].r + wx[1] * p[1].r + wx[2] * p[2].r + wx[3] * p[3].r;
    acc[0] += wy[r] * b;
    acc[1] += wy[r] * g;
    acc[2] += wy[r] * rr;
  }
  return TRGB{clampByte((acc[0] + (1 << 21)) >> 22), clampByte((acc[1] + (1 << 21)) >> 22),
              clampByte((acc[2] + (1 << 21)) >> 22)};
}

// Fixed point with 8 fraction bits of a coordinate above -4096; the offset
// keeps the truncation a floor.
inline int fixed8(double v) { return int((v + 4096.0) * 256.0) - 4096 * 256; }

// A sample of a rotation's source: the pixel and its alpha, or the
// background beyond the picture.
struct TTap {
  TRGB p;
  int a;
};
inline TTap tapAt(const TRGB* bits, const uint8_t* alpha, int w, int h, int x, int y, TRGB background,
                  int outsideA) {
  if (x < 0 || y < 0 || x >= w || y >= h) return {background, outsideA};
  const size_t i = size_t(y) * size_t(w) + size_t(x);
  return {bits[i], alpha ? alpha[i] : 255};
}

// Bicubic rotation into out (ow x oh, alpha plane when alpha): every output
// pixel centre is mapped back into src and weighed over its 4 x 4
// neighbours; taps beyond the picture are the background (alpha outsideA).
// With alpha the colour is weighed by it, so that transparent pixels add no
// colour.
void rotateBicubic(const TIEBitmap& src, TIEBitmap& out, double c, double s, TRGB background, bool alpha,
                   uint8_t outsideA) {
  const int w = src.Width(), h = src.Height(), ow = out.Width(), oh = out.Height();
  const TCubicTable& table = cubicTable();
  const TRGB* sbits = reinterpret_cast<const TRGB*>(src.Bits());
  const uint8_t* sa = src.HasAlphaChannel() ? src.AlphaScanLine(0) : nullptr;
  TRGB* obits = reinterpret_cast<TRGB*>(out.Bits());
  uint8_t* oa = alpha ? out.AlphaScanLine(0) : nullptr;
  const double ocx = ow / 2.0, ocy = oh / 2.0, scx = w / 2.0, scy = h / 2.0;
  ie::ParallelRows(oh, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const double dy = y + 0.5 - ocy, dx0 = 0.5 - ocx;
      const double fx0 = dx0 * c - dy * s + scx - 0.5, fy0 = dx0 * s + dy * c + scy - 0.5;
      TRGB* orow = obits + size_t(y) * size_t(ow);
      uint8_t* oarow = oa ? oa + size_t(y) * size_t(ow) : nullptr;
      for (int x = 0; x < ow; ++x) {
        const double fx = fx0 + x * c, fy = fy0 + x * s;
        const int px = fixed8(fx), py = fixed8(fy);
        const int ix = px >> 8, iy = py >> 8;
        if (ix < -2 || iy < -2 || ix > w || iy > h) {
          orow[x] = background;
          if (oarow) oarow[x] = outsideA;
          continue;
        }
        const int16_t* wx = table.w[px & 255];
        const int16_t* wy = table.w[py & 255];
        const bool inside = ix >= 1 && iy >= 1 && ix + 2 < w && iy + 2 < h;
        if (inside && !sa) {
          orow[x] = cubicInside(sbits, size_t(w), px, py);
          if (oarow) oarow[x] = 255;
          continue;
        }
        // Near the edges, or with alpha: tap by tap. Sums in 64 bits: the
        // weights (2^22) times alpha (255) times a colour (255) would not fit.
        int64_t acc[3] = {0, 0, 0}, accA = 0;
        for (int r = 0; r < 4; ++r) {
          const int sy = iy - 1 + r;
          for (int k = 0; k < 4; ++k) {
            const auto [p, pa] = tapAt(sbits, sa, w, h, ix - 1 + k, sy, background, outsideA);
            const int64_t wt = int64_t(wx[k]) * wy[r] * (alpha ? pa : 255);
            acc[0] += wt * p.b;
            acc[1] += wt * p.g;
            acc[2] += wt * p.r;
            accA += wt;
          }
        }
        if (accA <= 0) {
          orow[x] = background;
          if (oarow) oarow[x] = 0;
          continue;
        }
        orow[x] = TRGB{clampByte(int((acc[0] + accA / 2) / accA)), clampByte(int((acc[1] + accA / 2) / accA)),
                       clampByte(int((acc[2] + accA / 2) / accA))};
        if (oarow) oarow[x] = clampByte(int((accA + (int64_t(1) << 21)) >> 22));
      }
    }
  });
}

}  // namespace

TIEBitmap IERotate(const TIEBitmap& src0, double angle, TIERotateQuality quality, TRGB background,
                   bool transparentBackground) {
  const bool antialias = quality != TIERotateQuality::Nearest;
  if (src0.IsEmpty()) return src0;
  double a = std::fmod(angle, 360.0);
  if (a < 0) a += 360.0;
  const int w = src0.Width(), h = src0.Height();
  if (a == 0) return src0;
  if (a == 90) return moved(src0, Move::Turn90);
  if (a == 180) return moved(src0, Move::Turn180);
  if (a == 270) return moved(src0, Move::Turn270);

  TIEBitmap src = src0;
  if (src.PixelFormat() != ie24RGB) src.ConvertTo(ie24RGB);
  const double rad = a * M_PI / 180.0, c = std::cos(rad), s = std::sin(rad);
  const int ow = std::max(1, int(std::ceil(std::fabs(w * c) + std::fabs(h * s) - 1e-6)));
  const int oh = std::max(1, int(std::ceil(std::fabs(w * s) + std::fabs(h * c) - 1e-6)));
  TIEBitmap out(ow, oh, ie24RGB);
  const bool alpha = transparentBackground || src.HasAlphaChannel();
  if (alpha) out.EnsureAlphaChannel(0);
  TRGB* obits = reinterpret_cast<TRGB*>(out.Bits());
  uint8_t* oa = alpha ? out.AlphaScanLine(0) : nullptr;
  const TRGB* sbits = reinterpret_cast<const TRGB*>(std::as_const(src).Bits());
  const uint8_t* sa = src.HasAlphaChannel() ? std::as_const(src).AlphaScanLine(0) : nullptr;
  const uint8_t outsideA = transparentBackground ? 0 : 255;
  if (quality == TIERotateQuality::Bicubic) {
    rotateBicubic(src, out, c, s, background, alpha, outsideA);
    return out;
  }
  const double ocx = ow / 2.0, ocy = oh / 2.0, scx = w / 2.0, scy = h / 2.0;
  ie::ParallelRows(oh, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const double dy = y + 0.5 - ocy;
      for (int x = 0; x < ow; ++x) {
        const double dx = x + 0.5 - ocx;
        // Inverse of the turn: where in the source this pixel centre comes from.
        const double fx = dx * c - dy * s + scx - 0.5, fy = dx * s + dy * c + scy - 0.5;
        const size_t o = size_t(y) * size_t(ow) + size_t(x);
        if (!antialias) {
          const int ix = int(std::floor(fx + 0.5)), iy = int(std::floor(fy + 0.5));
          if (ix < 0 || iy < 0 || ix >= w || iy >= h) {
            obits[o] = background;
            if (oa) oa[o] = outsideA;
          } else {
            const size_t si = size_t(iy) * size_t(w) + size_t(ix);
            obits[o] = sbits[si];
            if (oa) oa[o] = sa ? sa[si] : 255;
          }
          continue;
        }
        const int ix = int(std::floor(fx)), iy = int(std::floor(fy));
        if (ix < -1 || iy < -1 || ix >= w || iy >= h) {
          obits[o] = background;
          if (oa) oa[o] = outsideA;
          continue;
        }
        // 8-bit weights; outside samples are the background, so edges blend.
        const int wx = int((fx - ix) * 256 + 0.5), wy = int((fy - iy) * 256 + 0.5);
        const int wts[4] = {(256 - wx) * (256 - wy), wx * (256 - wy), (256 - wx) * wy, wx * wy};
        int acc[3] = {0, 0, 0}, accA = 0;
        for (int k = 0; k < 4; ++k) {
          const auto [p, pa] = tapAt(sbits, sa, w, h, ix + (k & 1), iy + (k >> 1), background, outsideA);
          if (alpha) {  // weight colour by alpha so transparent corners add no colour
            const int wa = wts[k] * pa / 255;
            acc[0] += p.b * wa;
            acc[1] += p.g * wa;
            acc[2] += p.r * wa;
            accA += wa;
          } else {
            acc[0] += p.b * wts[k];
            acc[1] += p.g * wts[k];
            acc[2] += p.r * wts[k];
          }
        }
        if (alpha) {
          if (accA > 0) obits[o] = TRGB{uint8_t((acc[0] + accA / 2) / accA), uint8_t((acc[1] + accA / 2) / accA),
                                        uint8_t((acc[2] + accA / 2) / accA)};
          else obits[o] = background;
          oa[o] = uint8_t((accA * 255 + 32768) >> 16);
        } else {
          obits[o] = TRGB{uint8_t((acc[0] + 32768) >> 16), uint8_t((acc[1] + 32768) >> 16),
                          uint8_t((acc[2] + 32768) >> 16)};
        }
      }
    }
  });
  return out;
}

void IEFlipHorizontal(TIEBitmap& bmp) { flip(bmp, false); }

void IEFlipVertical(TIEBitmap& bmp) { flip(bmp, true); }

TIEBitmap IECrop(const TIEBitmap& src, const QRect& r) { return src.Copy(r.normalized()); }

QRect IENonZeroBounds(const uint8_t* plane, int w, int h, size_t stride) {
  if (!plane) return QRect();
  int x0 = w, x1 = -1, y0 = -1, y1 = -1;
  for (int y = 0; y < h; ++y) {
    const uint8_t* a = plane + size_t(y) * stride;
    int first = -1, last = -1;
    for (int x = 0; x < w; ++x)
      if (a[x]) {
        if (first < 0) first = x;
        last = x;
      }
    if (first < 0) continue;
    if (y0 < 0) y0 = y;
    y1 = y;
    x0 = std::min(x0, first);
    x1 = std::max(x1, last);
  }
  if (y0 < 0) return QRect();
  return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

QRect IEOpaqueBounds(const TIEBitmap& bmp) {
  if (!bmp.HasAlphaChannel()) return bmp.Rect();
  return IENonZeroBounds(bmp.AlphaScanLine(0), bmp.Width(), bmp.Height(), size_t(bmp.Width()));
}

TIEBitmap IEResizeCanvas(const TIEBitmap& src, const TIECanvas& c) {
  TIEBitmap out;
  const int nw = c.width, nh = c.height;
  if (nw <= 0 || nh <= 0) return out;
  out.Allocate(nw, nh, src.IsEmpty() ? ie24RGB : src.PixelFormat());
  out.Fill(c.fill);
  if (c.transparentFill || src.HasAlphaChannel()) out.EnsureAlphaChannel(c.transparentFill ? 0 : 255);
  const int dx = c.h == iehLeft ? 0 : (c.h == iehCenter ? (nw - src.Width()) / 2 : nw - src.Width());
  const int dy = c.v == ievTop ? 0 : (c.v == ievCenter ? (nh - src.Height()) / 2 : nh - src.Height());
  out.CopyRect(src, src.Rect(), dx, dy);
  return out;
}

bool IEMirrorDouble(TIELayerList& layers, bool vertical, bool mirror) {
  TIELayer& bg = layers[0];
  const TIEBitmap& old = bg.Bitmap();
  if (!bg.IsImageLayer() || old.IsEmpty()) return false;
  const int w = old.Width(), h = old.Height();
  TIEBitmap copy = old;
  if (mirror) vertical ? IEFlipVertical(copy) : IEFlipHorizontal(copy);
  // Both halves are written whole: nothing of the canvas fill stays.
  TIEBitmap out;
  out.AllocateForOverwrite(vertical ? w : 2 * w, vertical ? 2 * h : h, old.PixelFormat());
  if (old.HasAlphaChannel()) out.EnsureAlphaForOverwrite();
  out.CopyRect(old, old.Rect(), 0, 0);
  out.CopyRect(copy, copy.Rect(), vertical ? 0 : w, vertical ? h : 0);
  bg.SetBitmap(out, true);
  return true;
}

bool IECropLayersToFrame(TIELayerList& layers, const QRect& frame) {
  if (frame.isEmpty() || frame.width() > 30000 || frame.height() > 30000) return false;
  TIELayer& bg = layers[0];
  const TIEBitmap& old = bg.Bitmap();
  TIEBitmap out(frame.width(), frame.height());
  out.Fill(TRGB{255, 255, 255});
  out.FillAlpha(0);
  const QRect from = frame.translated(-bg.PosX, -bg.PosY).intersected(QRect(0, 0, old.Width(), old.Height()));
  if (!from.isEmpty()) {
    out.CopyRect(old, from, from.x() - (frame.x() - bg.PosX), from.y() - (frame.y() - bg.PosY));
    if (!old.HasAlphaChannel())
      for (int y = 0; y < from.height(); ++y)
        std::fill_n(out.AlphaScanLine(from.y() - (frame.y() - bg.PosY) + y) + (from.x() - (frame.x() - bg.PosX)),
                    from.width(), uint8_t(255));
  }
  bg.SetBitmap(out, true);
  bg.PosX = bg.PosY = 0;
  for (int i = 1; i < layers.LayersCount(); ++i) {
    layers[i].PosX -= frame.x();
    layers[i].PosY -= frame.y();
  }
  return true;
}

namespace {

// The projective map of the unit square onto a quadrilateral (corner order
// as TIEQuad): x = (a u + b v + c) / w, y = (d u + e v + f) / w with
// w = g u + h v + 1.
struct Homography {
  double a, b, c, d, e, f, g, h;
};

bool isConvexQuad(const TIEQuad& q) {
  int sign = 0;
  for (int i = 0; i < 4; ++i) {
    const QPointF e1 = q[(i + 1) % 4] - q[i], e2 = q[(i + 2) % 4] - q[(i + 1) % 4];
    const double cross = e1.x() * e2.y() - e1.y() * e2.x();
    if (std::fabs(cross) < 1e-9) return false;
    const int s = cross > 0 ? 1 : -1;
    if (sign && s != sign) return false;
    sign = s;
  }
  return true;
}

Homography squareToQuad(const TIEQuad& q) {
  const double x0 = q[0].x(), y0 = q[0].y(), x1 = q[1].x(), y1 = q[1].y();
  const double x2 = q[2].x(), y2 = q[2].y(), x3 = q[3].x(), y3 = q[3].y();
  const double sx = x0 - x1 + x2 - x3, sy = y0 - y1 + y2 - y3;
  Homography m{x1 - x0, x3 - x0, x0, y1 - y0, y3 - y0, y0, 0, 0};
  if (std::fabs(sx) < 1e-12 && std::fabs(sy) < 1e-12) return m;  // a parallelogram: affine
  const double dx1 = x1 - x2, dx2 = x3 - x2, dy1 = y1 - y2, dy2 = y3 - y2;
  const double den = dx1 * dy2 - dx2 * dy1;
  m.g = (sx * dy2 - dx2 * sy) / den;
  m.h = (dx1 * sy - sx * dy1) / den;
  m.a = x1 - x0 + m.g * x1;
  m.b = x3 - x0 + m.h * x3;
  m.d = y1 - y0 + m.g * y1;
  m.e = y3 - y0 + m.h * y3;
  return m;
}

// Catmull-Rom, the bicubic kernel of the resampler.
inline double cubicWeight(double t) {
  t = std::fabs(t);
  if (t < 1) return (1.5 * t - 2.5) * t * t + 1;
  if (t < 2) return ((-0.5 * t + 2.5) * t - 4) * t + 2;
  return 0;
}

// The bicubic sample of a 24-bit picture at (fx, fy), pixel centres at whole
// numbers, premultiplied by alpha. With clampEdges the taps beyond the
// picture repeat its edge pixels; without, they count as transparent. alpha
// is the covered share (0 when nothing opaque contributes; the colour is then
// white).
struct TSample {
  TRGB c;
  uint8_t a;
};
TSample bicubicSample(const TIEBitmap& s, bool srcAlpha, double fx, double fy, bool clampEdges) {
  const int W = s.Width(), H = s.Height();
  const int ix = int(std::floor(fx)), iy = int(std::floor(fy));
  double wx[4], wy[4];
  for (int k = 0; k < 4; ++k) {
    wx[k] = cubicWeight(fx - (ix - 1 + k));
    wy[k] = cubicWeight(fy - (iy - 1 + k));
  }
  double sb = 0, sg = 0, sr = 0, sa = 0;
  for (int j = 0; j < 4; ++j) {
    int py = iy - 1 + j;
    if (py < 0 || py >= H) {
      if (!clampEdges) continue;
      py = std::clamp(py, 0, H - 1);
    }
    const TRGB* row = s.PPixels_ie24RGB(0, py);
    const uint8_t* ar = srcAlpha ? s.AlphaScanLine(py) : nullptr;
    for (int k = 0; k < 4; ++k) {
      int px = ix - 1 + k;
      if (px < 0 || px >= W) {
        if (!clampEdges) continue;
        px = std::clamp(px, 0, W - 1);
      }
      const double wt = wx[k] * wy[j] * (ar ? ar[px] / 255.0 : 1.0);
      sb += wt * row[px].b;
      sg += wt * row[px].g;
      sr += wt * row[px].r;
      sa += wt;
    }
  }
  const uint8_t a = uint8_t(std::lround(std::clamp(sa, 0.0, 1.0) * 255));
  if (sa <= 1e-6) return {TRGB{255, 255, 255}, a};
  auto ch = [&](double c) { return uint8_t(std::clamp(std::lround(c / sa), 0L, 255L)); };
  return {TRGB{ch(sb), ch(sg), ch(sr)}, a};
}

}  // namespace

QSize IEQuadStraightSize(const TIEQuad& q) {
  auto len = [](QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); };
  const double w = std::max(len(q[0], q[1]), len(q[3], q[2])), h = std::max(len(q[0], q[3]), len(q[1], q[2]));
  if (!isConvexQuad(q) || !(w >= 0.5) || !(h >= 0.5) || w > 30000 || h > 30000) return {};
  return QSize(std::max(1, int(std::lround(w))), std::max(1, int(std::lround(h))));
}

TIEBitmap IEStraightenQuad(const TIEBitmap& src0, const TIEQuad& quad, QPoint srcPos) {
  const QSize size = IEQuadStraightSize(quad);
  if (size.isEmpty()) return {};
  TIEBitmap src = src0;
  if (src.PixelFormat() != ie24RGB) src.ConvertTo(ie24RGB);
  const int W = src.Width(), H = src.Height(), ow = size.width(), oh = size.height();
  TIEBitmap out(ow, oh, ie24RGB);
  out.EnsureAlphaChannel(0);
  const Homography m = squareToQuad(quad);
  const bool srcAlpha = src.HasAlphaChannel();
  const TIEBitmap& s = std::as_const(src);
  ie::ParallelRows(out, oh, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      TRGB* o = reinterpret_cast<TRGB*>(out.ScanLine(y));
      uint8_t* oa = out.AlphaScanLine(y);
      const double v = (y + 0.5) / oh;
      for (int x = 0; x < ow; ++x) {
        const double u = (x + 0.5) / ow;
        const double w = m.g * u + m.h * v + 1;
        // Source sample position: pixel centres at integer + 0.5.
        const double fx = (m.a * u + m.b * v + m.c) / w - srcPos.x() - 0.5;
        const double fy = (m.d * u + m.e * v + m.f) / w - srcPos.y() - 0.5;
        const int ix = int(std::floor(fx)), iy = int(std::floor(fy));
        if (ix < -2 || iy < -2 || ix > W || iy > H) {
          o[x] = TRGB{255, 255, 255};
          oa[x] = 0;
          continue;
        }
        const TSample t = bicubicSample(s, srcAlpha, fx, fy, false);
        o[x] = t.c;
        oa[x] = t.a;
      }
    }
  });
  return out;
}

bool IECropLayersToQuad(TIELayerList& layers, const TIEQuad& quad) {
  if (IEQuadStraightSize(quad).isEmpty()) return false;
  const int left = int(std::floor(std::min({quad[0].x(), quad[1].x(), quad[2].x(), quad[3].x()})));
  const int top = int(std::floor(std::min({quad[0].y(), quad[1].y(), quad[2].y(), quad[3].y()})));
  for (int i = 0; i < layers.LayersCount(); ++i) {
    TIELayer& l = layers[i];
    if (i == 0 || l.IsImageLayer()) {
      l.SetBitmap(IEStraightenQuad(l.Bitmap(), quad, QPoint(l.PosX, l.PosY)), true);
      l.PosX = l.PosY = 0;
    } else {
      l.PosX -= left;
      l.PosY -= top;
    }
  }
  return true;
}

bool IEPerspectiveDraw(TIEBitmap& dest, const TIEBitmap& source0, const TIEQuad& q, int alphaMin, int alphaMax,
                       bool mergeAlpha) {
  if (source0.IsEmpty() || dest.IsEmpty() || !isConvexQuad(q)) return false;
  TIEBitmap source = source0;
  if (source.PixelFormat() != ie24RGB) source.ConvertTo(ie24RGB);
  if (dest.PixelFormat() != ie24RGB) dest.ConvertTo(ie24RGB);
  // Inverse of the square-to-quadrilateral map (the adjugate is enough: the
  // homogeneous scale cancels).
  const Homography m = squareToQuad(q);
  const double A = m.e - m.f * m.h, B = m.c * m.h - m.b, C = m.b * m.f - m.c * m.e;
  const double D = m.f * m.g - m.d, E = m.a - m.c * m.g, F = m.c * m.d - m.a * m.f;
  const double G = m.d * m.h - m.e * m.g, Hh = m.b * m.g - m.a * m.h, I = m.a * m.e - m.b * m.d;

  const int lo = alphaMin < 0 ? 0 : std::min(alphaMin, 255), hi = alphaMax < 0 ? 255 : std::min(alphaMax, 255);
  const bool srcAlpha = source.HasAlphaChannel() && !source.IsAlphaOpaque();
  if (!dest.HasAlphaChannel() && (srcAlpha || lo > 0 || hi < 255)) dest.EnsureAlphaChannel(255);
  const bool dstAlpha = dest.HasAlphaChannel();

  const double minX = std::min({q[0].x(), q[1].x(), q[2].x(), q[3].x()});
  const double maxX = std::max({q[0].x(), q[1].x(), q[2].x(), q[3].x()});
  const double minY = std::min({q[0].y(), q[1].y(), q[2].y(), q[3].y()});
  const double maxY = std::max({q[0].y(), q[1].y(), q[2].y(), q[3].y()});
  const int x0 = std::max(0, int(std::floor(minX))), x1 = std::min(dest.Width(), int(std::ceil(maxX)) + 1);
  const int y0 = std::max(0, int(std::floor(minY))), y1 = std::min(dest.Height(), int(std::ceil(maxY)) + 1);
  if (x0 >= x1 || y0 >= y1) return true;

  const int SW = source.Width(), SH = source.Height();
  const TIEBitmap& s = std::as_const(source);
  const TRGB* sbits = s.PPixels_ie24RGB(0, 0);
  const size_t sstride = SH > 1 ? size_t(s.PPixels_ie24RGB(0, 1) - sbits) : size_t(SW);
  ie::ParallelRows(dest, y1 - y0, [&](int b0, int b1) {
    for (int y = y0 + b0; y < y0 + b1; ++y) {
      TRGB* o = dest.PPixels_ie24RGB(0, y);
      uint8_t* oa = dstAlpha ? dest.AlphaScanLine(y) : nullptr;
      const double py = y + 0.5;
      for (int x = x0; x < x1; ++x) {
        const double px = x + 0.5;
        const double w = G * px + Hh * py + I;
        if (std::fabs(w) < 1e-12) continue;
        const double u = (A * px + B * py + C) / w, v = (D * px + E * py + F) / w;
        if (!(u >= 0 && u <= 1 && v >= 0 && v <= 1)) continue;
        // Bicubic, the sampler of the straightening; inside the quadrilateral
        // the source's edge pixels repeat, so its border stays as opaque as the source.
        // Opaque taps all inside: the fixed-point kernel of the rotation.
        const double fx = u * SW - 0.5, fy = v * SH - 0.5;
        const int fpx = fixed8(fx), fpy = fixed8(fy), ix = fpx >> 8, iy = fpy >> 8;
        const TSample sample = !srcAlpha && ix >= 1 && iy >= 1 && ix + 2 < SW && iy + 2 < SH
                                   ? TSample{cubicInside(sbits, sstride, fpx, fpy), 255}
                                   : bicubicSample(s, srcAlpha, fx, fy, true);
        const double cb = sample.c.b, cg = sample.c.g, cr = sample.c.r;
        const int alpha = std::clamp(int(sample.a), lo, hi);
        auto byte = [](double c) { return uint8_t(std::clamp(std::lround(c), 0L, 255L)); };
        if (!mergeAlpha) {
          o[x] = TRGB{byte(cb), byte(cg), byte(cr)};
          if (oa) oa[x] = uint8_t(alpha);
          continue;
        }
        // Over: colour by the sample's alpha, alpha by the usual union.
        const double t = alpha / 255.0;
        o[x] = TRGB{byte(cb * t + o[x].b * (1 - t)), byte(cg * t + o[x].g * (1 - t)), byte(cr * t + o[x].r * (1 - t))};
        if (oa) oa[x] = uint8_t(alpha + oa[x] * (255 - alpha) / 255);
      }
    }
  });
  return true;
}
