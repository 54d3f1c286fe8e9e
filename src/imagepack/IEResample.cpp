#include "imagepack/IEResample.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "imagepack/IEParallel.h"
#include "imagepack/TIERenderOperation.h"

namespace {

constexpr int kShift = 14;
constexpr int kOne = 1 << kShift;
bool g_scalarOnly = false;

struct Taps {
  std::vector<int> first;    // first source index per output index
  std::vector<int> count;    // taps per output index
  std::vector<int> offset;   // into weights
  std::vector<int32_t> weights;
};

double sinc(double x) {
  if (x == 0) return 1;
  x *= M_PI;
  return std::sin(x) / x;
}

double kernel(TResampleFilter f, double x) {
  x = std::fabs(x);
  switch (f) {
    case rfFastLinear:
    case rfBilinear:
    case rfTriangle: return x < 1 ? 1 - x : 0;
    case rfBicubic: {  // Catmull-Rom (a = -0.5)
      const double a = -0.5;
      if (x < 1) return ((a + 2) * x - (a + 3)) * x * x + 1;
      if (x < 2) return ((a * x - 5 * a) * x + 8 * a) * x - 4 * a;
      return 0;
    }
    case rfLanczos3: return x < 3 ? sinc(x) * sinc(x / 3) : 0;
    default: return x < 0.5 ? 1 : 0;
  }
}

double support(TResampleFilter f) {
  switch (f) {
    case rfBicubic: return 2;
    case rfLanczos3: return 3;
    case rfNone: return 0.5;
    default: return 1;
  }
}

Taps makeTaps(int srcLen, int dstLen, TResampleFilter f) {
  Taps t;
  t.first.resize(size_t(dstLen));
  t.count.resize(size_t(dstLen));
  t.offset.resize(size_t(dstLen));
  const double scale = double(srcLen) / dstLen;
  const bool widen = scale > 1 && (f == rfTriangle || f == rfBicubic || f == rfLanczos3);
  const double fscale = widen ? scale : 1.0;
  const double sup = support(f) * fscale;
  std::vector<double> w;
  for (int i = 0; i < dstLen; ++i) {
    const double center = (i + 0.5) * scale - 0.5;
    int lo, hi;
    w.clear();
    if (f == rfNone) {
      lo = hi = std::clamp(int(std::floor((i + 0.5) * scale)), 0, srcLen - 1);
      w.push_back(1);
    } else {
      lo = int(std::floor(center - sup)) + 1;
      hi = int(std::ceil(center + sup)) - 1;
      if (!widen && f != rfBicubic && f != rfLanczos3) {  // two-tap interpolation
        lo = int(std::floor(center));
        hi = lo + 1;
      }
      for (int j = lo; j <= hi; ++j) w.push_back(kernel(f, (j - center) / fscale));
    }
    // Taps outside the picture repeat the edge pixel: fold them onto it.
    std::vector<double> folded;
    int flo = std::clamp(lo, 0, srcLen - 1), fhi = std::clamp(hi, 0, srcLen - 1);
    folded.assign(size_t(fhi - flo + 1), 0.0);
    for (int j = lo; j <= hi; ++j) folded[size_t(std::clamp(j, 0, srcLen - 1) - flo)] += w[size_t(j - lo)];
    double sum = 0;
    for (double v : folded) sum += v;
    if (sum == 0) sum = 1;
    const int step = f == rfFastLinear ? (1 << (kShift - 8)) : 1;  // 8-bit weights for the fast filter
    int isum = 0, big = 0;
    t.first[size_t(i)] = flo;
    t.count[size_t(i)] = int(folded.size());
    t.offset[size_t(i)] = int(t.weights.size());
    for (size_t k = 0; k < folded.size(); ++k) {
      int iv = int(std::lround(folded[k] / sum * kOne / step)) * step;
      t.weights.push_back(iv);
      isum += iv;
      if (std::abs(iv) > std::abs(t.weights[size_t(t.offset[size_t(i)] + big)])) big = int(k);
    }
    // Exact unit sum: a flat area stays flat.
    t.weights[size_t(t.offset[size_t(i)] + big)] += kOne - isum;
  }
  return t;
}

inline uint8_t clampRound(int32_t acc) {
  int v = (acc + (kOne >> 1)) >> kShift;
  return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// One 24-bit output pixel of the horizontal pass.
inline void tapPixel3(const int32_t* w, const uint8_t* p, int n, uint8_t* out) {
  int32_t a0 = 0, a1 = 0, a2 = 0;
  for (int k = 0; k < n; ++k, p += 3) {
    a0 += w[k] * p[0];
    a1 += w[k] * p[1];
    a2 += w[k] * p[2];
  }
  out[0] = clampRound(a0);
  out[1] = clampRound(a1);
  out[2] = clampRound(a2);
}

// Horizontal pass: rows [0, rows) of in (sw pixels) to out (dw pixels).
// target_clones: the same code built for AVX2 as well, chosen at load time;
// O3 lets the compiler vectorise the tap loops (the default O2 cost model
// refuses loops of unknown length).
__attribute__((target_clones("avx2", "default"), optimize("O3"))) void hpassRowsScalar(const uint8_t* in, size_t inStride, uint8_t* out,
                                                                size_t outStride, int y0, int y1, int dw, int ch,
                                                                const Taps& tx) {
  for (int y = y0; y < y1; ++y) {
    const uint8_t* s = in + size_t(y) * inStride;
    uint8_t* m = out + size_t(y) * outStride;
    for (int x = 0; x < dw; ++x) {
      const int32_t* w = tx.weights.data() + tx.offset[size_t(x)];
      const uint8_t* p = s + size_t(tx.first[size_t(x)]) * size_t(ch);
      const int n = tx.count[size_t(x)];
      if (ch == 3) {
        tapPixel3(w, p, n, m + 3 * x);
      } else {
        int32_t a = 0;
        for (int k = 0; k < n; ++k) a += w[k] * p[k];
        m[x] = clampRound(a);
      }
    }
  }
}

// 24-bit horizontal pass with SSE4.1 (on CPUs with AVX2): one tap of all
// three channels per step, in the same integer arithmetic as the scalar pass,
// so both give the same bytes. Each tap reads four bytes (its pixel and one
// more); output pixels whose last tap is the row's last pixel take the
// scalar way so that no read passes the end of the buffer.
__attribute__((target("avx2"))) void hpassRows3Simd(const uint8_t* in, size_t inStride, uint8_t* out,
                                                    size_t outStride, int y0, int y1, int dw, int sw,
                                                    const Taps& tx) {
  const __m128i half = _mm_set1_epi32(kOne >> 1);
  for (int y = y0; y < y1; ++y) {
    const uint8_t* s = in + size_t(y) * inStride;
    uint8_t* m = out + size_t(y) * outStride;
    for (int x = 0; x < dw; ++x) {
      const int32_t* w = tx.weights.data() + tx.offset[size_t(x)];
      const int first = tx.first[size_t(x)], n = tx.count[size_t(x)];
      const uint8_t* p = s + size_t(first) * 3;
      if (first + n >= sw) {
        tapPixel3(w, p, n, m + 3 * x);
        continue;
      }
      __m128i acc = _mm_setzero_si128();
      for (int k = 0; k < n; ++k, p += 3) {
        int32_t v;
        std::memcpy(&v, p, 4);
        const __m128i px = _mm_cvtepu8_epi32(_mm_cvtsi32_si128(v));
        acc = _mm_add_epi32(acc, _mm_mullo_epi32(px, _mm_set1_epi32(w[k])));
      }
      acc = _mm_srai_epi32(_mm_add_epi32(acc, half), kShift);
      const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(acc, acc), _mm_setzero_si128());
      const int32_t packed = _mm_cvtsi128_si32(bytes);
      m[3 * x] = uint8_t(packed);
      m[3 * x + 1] = uint8_t(packed >> 8);
      m[3 * x + 2] = uint8_t(packed >> 16);
    }
  }
}

void hpassRows(const uint8_t* in, size_t inStride, uint8_t* out, size_t outStride, int y0, int y1, int dw, int sw,
               int ch, const Taps& tx) {
  static const bool simd = __builtin_cpu_supports("avx2");
  if (ch == 3 && simd && !g_scalarOnly) hpassRows3Simd(in, inStride, out, outStride, y0, y1, dw, sw, tx);
  else hpassRowsScalar(in, inStride, out, outStride, y0, y1, dw, ch, tx);
}

// Vertical pass: output rows [y0, y1) of rowBytes bytes each, from in.
__attribute__((target_clones("avx2", "default"), optimize("O3"))) void vpassRows(const uint8_t* in, size_t inStride, uint8_t* out,
                                                                size_t outStride, int y0, int y1, size_t rowBytes,
                                                                const Taps& ty) {
  std::vector<int32_t> acc(rowBytes);
  for (int y = y0; y < y1; ++y) {
    int32_t* a = acc.data();
    const int32_t* w = ty.weights.data() + ty.offset[size_t(y)];
    const int n = ty.count[size_t(y)];
    {
      const uint8_t* m = in + size_t(ty.first[size_t(y)]) * inStride;
      const int32_t w0 = w[0];
      for (size_t i = 0; i < rowBytes; ++i) a[i] = w0 * m[i];
    }
    // Two taps per sweep: half the accumulator traffic.
    int k = 1;
    for (; k + 1 < n; k += 2) {
      const uint8_t* m0 = in + size_t(ty.first[size_t(y)] + k) * inStride;
      const uint8_t* m1 = m0 + inStride;
      const int32_t w0 = w[k], w1 = w[k + 1];
      for (size_t i = 0; i < rowBytes; ++i) a[i] += w0 * m0[i] + w1 * m1[i];
    }
    for (; k < n; ++k) {
      const uint8_t* m = in + size_t(ty.first[size_t(y)] + k) * inStride;
      const int32_t wk = w[k];
      for (size_t i = 0; i < rowBytes; ++i) a[i] += wk * m[i];
    }
    uint8_t* d = out + size_t(y) * outStride;
    for (size_t i = 0; i < rowBytes; ++i) {
      int v = (a[i] + (kOne >> 1)) >> kShift;
      d[i] = uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
    }
  }
}

// One plane of interleaved channels (3 for B,G,R, 1 for grey or alpha). The
// pass that shrinks most goes first, so the costlier horizontal pass sees as
// few rows as possible; both orders give results within rounding of each
// other, and the order depends only on the sizes, never on the threads.
void resamplePlane(const uint8_t* src, int sw, int sh, size_t srcStride, uint8_t* dst, int dw, int dh,
                   size_t dstStride, int ch, const Taps& tx, const Taps& ty) {
  // Work of each order; the horizontal pass counts three times (it does not vectorise).
  const double tapsX = double(tx.weights.size()) / dw, tapsY = double(ty.weights.size()) / dh;
  const double hFirst = 3.0 * sh * dw * tapsX + double(dh) * dw * tapsY;
  const double vFirst = double(dh) * sw * tapsY + 3.0 * dh * dw * tapsX;
  if (vFirst < hFirst) {
    std::vector<uint8_t> mid(size_t(sw) * size_t(ch) * size_t(dh));
    const size_t midStride = size_t(sw) * size_t(ch);
    ie::ParallelRows(dh, [&](int y0, int y1) { vpassRows(src, srcStride, mid.data(), midStride, y0, y1, midStride, ty); }, 4);
    ie::ParallelRows(dh, [&](int y0, int y1) { hpassRows(mid.data(), midStride, dst, dstStride, y0, y1, dw, sw, ch, tx); }, 4);
  } else {
    std::vector<uint8_t> mid(size_t(dw) * size_t(ch) * size_t(sh));
    const size_t midStride = size_t(dw) * size_t(ch);
    ie::ParallelRows(sh, [&](int y0, int y1) { hpassRows(src, srcStride, mid.data(), midStride, y0, y1, dw, sw, ch, tx); }, 8);
    ie::ParallelRows(dh, [&](int y0, int y1) { vpassRows(mid.data(), midStride, dst, dstStride, y0, y1, midStride, ty); }, 4);
  }
}

}  // namespace

void IEResampleScalarOnly(bool on) { g_scalarOnly = on; }

TIEBitmap IEResample(const TIEBitmap& src0, int newWidth, int newHeight, TResampleFilter filter) {
  TIEBitmap out;
  if (src0.IsEmpty() || newWidth <= 0 || newHeight <= 0) return out;
  TIEBitmap src = src0;
  if (src.PixelFormat() != ie24RGB && src.PixelFormat() != ie8g) src.ConvertTo(ie24RGB);
  if (newWidth == src.Width() && newHeight == src.Height()) return src;
  const int ch = src.PixelFormat() == ie24RGB ? 3 : 1;
  const Taps tx = makeTaps(src.Width(), newWidth, filter), ty = makeTaps(src.Height(), newHeight, filter);
  out.Allocate(newWidth, newHeight, src.PixelFormat());
  resamplePlane(std::as_const(src).Bits(), src.Width(), src.Height(), size_t(src.RowLen()), out.Bits(), newWidth, newHeight,
                size_t(out.RowLen()), ch, tx, ty);
  if (src.HasAlphaChannel()) {
    out.EnsureAlphaChannel();
    resamplePlane(std::as_const(src).AlphaScanLine(0), src.Width(), src.Height(), size_t(src.Width()), out.AlphaScanLine(0), newWidth,
                  newHeight, size_t(newWidth), 1, tx, ty);
  }
  return out;
}

void TIEBitmap::StretchDraw(const TIEBitmap& src, const QRect& dest0, TResampleFilter filter, bool blendAlpha) {
  const QRect dest = dest0.normalized();
  if (src.IsEmpty() || dest.isEmpty() || IsEmpty() || !dest.intersects(Rect())) return;
  TIEBitmap scaled = IEResample(src, dest.width(), dest.height(), filter);
  if (!blendAlpha || !scaled.HasAlphaChannel() || format_ != ie24RGB) {
    CopyRect(scaled, scaled.Rect(), dest.left(), dest.top());
    return;
  }
  const QRect clip = dest.intersected(Rect());
  const TIEBitmap& cs = scaled;
  for (int y = clip.top(); y <= clip.bottom(); ++y) {
    const int sy = y - dest.top(), sx = clip.left() - dest.left();
    IEBlendRow(ielNormal, reinterpret_cast<const TRGB*>(cs.ScanLine(sy)) + sx, cs.AlphaScanLine(sy) + sx, 255, nullptr,
               PPixels_ie24RGB(clip.left(), y), HasAlphaChannel() ? AlphaScanLine(y) + clip.left() : nullptr,
               clip.width(), y);
  }
}
