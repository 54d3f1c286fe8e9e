#include "imagepack/IEResample.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "imagepack/IEParallel.h"
#include "imagepack/IEResampleKernels.h"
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

Taps makeTaps(int srcLen, int dstLen, TResampleFilter f) {
  Taps t;
  t.first.resize(size_t(dstLen));
  t.count.resize(size_t(dstLen));
  t.offset.resize(size_t(dstLen));
  const double scale = double(srcLen) / dstLen;
  const bool widen = scale > 1 && (f == rfTriangle || f == rfBicubic || f == rfLanczos3);
  const double fscale = widen ? scale : 1.0;
  const TIEResampleKernel& kern = IEResampleKernel(f);
  const double sup = kern.Support * fscale;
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
      for (int j = lo; j <= hi; ++j) w.push_back(kern.Weight((j - center) / fscale));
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

void hpassRows(const uint8_t* in, size_t inStride, uint8_t* out, size_t outStride, int y0, int y1, int dw, int ch,
               const Taps& tx) {
  hpassRowsScalar(in, inStride, out, outStride, y0, y1, dw, ch, tx);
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

// ---- the vector way (AVX2) ----
//
// Both passes multiply bytes by 16-bit weights two at a time (pmaddwd) into
// 32-bit sums: the same integer sums as the plain passes, so the same bytes.
// Each thread takes a band of output rows and runs both passes row by row
// through a few rows of its own that stay in the cache: no intermediate
// picture is written.

// Weights as 16-bit numbers, grouped by four taps per output index (the last
// group padded with zero weights), for the horizontal pass; false when a
// weight does not fit 16 bits (then the plain passes run).
struct Taps16 {
  std::vector<int16_t> w;    // 4 per group
  std::vector<int> group;    // first group per output index
  std::vector<int> groups;   // groups per output index
};

bool makeTaps16(const Taps& t, Taps16& out) {
  const size_t n = t.first.size();
  out.group.resize(n);
  out.groups.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const int c = t.count[i], g = (c + 3) / 4;
    out.group[i] = int(out.w.size() / 4);
    out.groups[i] = g;
    for (int k = 0; k < 4 * g; ++k) {
      const int32_t v = k < c ? t.weights[size_t(t.offset[i] + k)] : 0;
      if (v < INT16_MIN || v > INT16_MAX) return false;
      out.w.push_back(int16_t(v));
    }
  }
  return true;
}

bool fits16(const Taps& t) {
  for (int32_t v : t.weights)
    if (v < INT16_MIN || v > INT16_MAX) return false;
  return true;
}

// One vertical output row: rowBytes bytes from the n rows rows[0..n), weights w.
__attribute__((target("avx2"))) void vrowSimd(const uint8_t* const* rows, const int32_t* w, int n, uint8_t* d,
                                              size_t rowBytes) {
  const __m256i half = _mm256_set1_epi32(kOne >> 1);
  size_t i = 0;
  for (; i + 16 <= rowBytes; i += 16) {
    __m256i lo = half, hi = half;
    int k = 0;
    for (; k + 1 < n; k += 2) {
      const __m256i a = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + i)));
      const __m256i b = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k + 1] + i)));
      const __m256i wk = _mm256_set1_epi32(int32_t(uint16_t(w[k])) | int32_t(uint32_t(uint16_t(w[k + 1])) << 16));
      lo = _mm256_add_epi32(lo, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), wk));
      hi = _mm256_add_epi32(hi, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), wk));
    }
    if (k < n) {
      const __m256i a = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + i)));
      const __m256i wk = _mm256_set1_epi32(int32_t(uint16_t(w[k])));
      lo = _mm256_add_epi32(lo, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, _mm256_setzero_si256()), wk));
      hi = _mm256_add_epi32(hi, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, _mm256_setzero_si256()), wk));
    }
    // lo holds bytes 0-3 and 8-11, hi 4-7 and 12-15: the packs put them in order.
    const __m256i words = _mm256_packs_epi32(_mm256_srai_epi32(lo, kShift), _mm256_srai_epi32(hi, kShift));
    const __m256i bytes = _mm256_packus_epi16(words, words);
    const __m256i ordered = _mm256_permute4x64_epi64(bytes, 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm256_castsi256_si128(ordered));
  }
  for (; i < rowBytes; ++i) {
    int32_t a = 0;
    for (int k = 0; k < n; ++k) a += w[k] * rows[k][i];
    d[i] = clampRound(a);
  }
}

// One horizontal output row of 24-bit pixels from the source row s (sw
// pixels): four taps of all three channels per multiply. A group reads 16
// bytes from its first pixel; where that passes the row's end (the last few
// output pixels) the plain sum is taken instead.
__attribute__((target("avx2"))) void hrow3Simd(const uint8_t* s, int sw, uint8_t* m, int dw, const Taps& tx,
                                               const Taps16& t16) {
  // Lane 0: pixels 0 and 1 of a group as (b0, b1, g0, g1, r0, r1, -, -);
  // lane 1: pixels 2 and 3.
  const __m256i spread = _mm256_setr_epi8(0, -1, 3, -1, 1, -1, 4, -1, 2, -1, 5, -1, -1, -1, -1, -1,  //
                                          6, -1, 9, -1, 7, -1, 10, -1, 8, -1, 11, -1, -1, -1, -1, -1);
  const __m256i pairs = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
  const __m128i half = _mm_set1_epi32(kOne >> 1);
  const size_t end = size_t(sw) * 3;
  for (int x = 0; x < dw; ++x) {
    const int first = tx.first[size_t(x)], g = t16.groups[size_t(x)];
    const uint8_t* p = s + size_t(first) * 3;
    uint8_t* o = m + 3 * x;
    if (size_t(first + 4 * (g - 1)) * 3 + 16 > end) {
      tapPixel3(tx.weights.data() + tx.offset[size_t(x)], p, tx.count[size_t(x)], o);
      continue;
    }
    const int16_t* w = t16.w.data() + size_t(t16.group[size_t(x)]) * 4;
    __m256i acc = _mm256_setzero_si256();
    for (int k = 0; k < g; ++k, p += 12, w += 4) {
      const __m256i px = _mm256_shuffle_epi8(
          _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))), spread);
      const __m256i wk = _mm256_permutevar8x32_epi32(
          _mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(w))), pairs);
      acc = _mm256_add_epi32(acc, _mm256_madd_epi16(px, wk));
    }
    __m128i sum = _mm_add_epi32(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1));
    sum = _mm_srai_epi32(_mm_add_epi32(sum, half), kShift);
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(sum, sum), sum);
    const int32_t packed = _mm_cvtsi128_si32(bytes);
    if (x + 1 < dw) {
      std::memcpy(o, &packed, 4);  // the fourth byte is the next pixel's, written next
    } else {
      o[0] = uint8_t(packed);
      o[1] = uint8_t(packed >> 8);
      o[2] = uint8_t(packed >> 16);
    }
  }
}

// One horizontal output row of either kind: 24-bit with the vector sums,
// grey the plain way.
void hrow(const uint8_t* s, int sw, uint8_t* m, int dw, int ch, const Taps& tx, const Taps16& t16) {
  if (ch == 3) hrow3Simd(s, sw, m, dw, tx, t16);
  else hpassRowsScalar(s, 0, m, 0, 0, 1, dw, ch, tx);
}

void resamplePlaneSimd(const uint8_t* src, int sw, int sh, size_t srcStride, uint8_t* dst, int dw, int dh,
                       size_t dstStride, int ch, const Taps& tx, const Taps& ty, const Taps16& tx16, bool vFirst) {
  const size_t swBytes = size_t(sw) * size_t(ch), dwBytes = size_t(dw) * size_t(ch);
  if (vFirst) {
    // Each output row: its source rows summed into one row of the source's
    // width, which the horizontal pass then shrinks.
    ie::ParallelRows(dh, [&](int y0, int y1) {
      std::vector<uint8_t> mid(swBytes);
      std::vector<const uint8_t*> rows;
      for (int y = y0; y < y1; ++y) {
        const int first = ty.first[size_t(y)], n = ty.count[size_t(y)];
        rows.resize(size_t(n));
        for (int k = 0; k < n; ++k) rows[size_t(k)] = src + size_t(first + k) * srcStride;
        vrowSimd(rows.data(), ty.weights.data() + ty.offset[size_t(y)], n, mid.data(), swBytes);
        hrow(mid.data(), sw, dst + size_t(y) * dstStride, dw, ch, tx, tx16);
      }
    }, 4);
    return;
  }
  // Horizontal first: the band's source rows go through the horizontal pass
  // once each, into a ring of as many rows as the most taps an output row
  // has, from which the vertical pass sums each output row.
  int most = 1;
  for (int c : ty.count) most = std::max(most, c);
  ie::ParallelRows(dh, [&](int y0, int y1) {
    const int ringRows = most;
    std::vector<uint8_t> ring(size_t(ringRows) * dwBytes);
    std::vector<const uint8_t*> rows;
    int next = ty.first[size_t(y0)];  // the next source row to shrink
    for (int y = y0; y < y1; ++y) {
      const int first = ty.first[size_t(y)], n = ty.count[size_t(y)];
      next = std::max(next, first);
      for (; next < first + n; ++next)
        hrow(src + size_t(next) * srcStride, sw, ring.data() + size_t(next % ringRows) * dwBytes, dw, ch, tx, tx16);
      rows.resize(size_t(n));
      for (int k = 0; k < n; ++k) rows[size_t(k)] = ring.data() + size_t((first + k) % ringRows) * dwBytes;
      vrowSimd(rows.data(), ty.weights.data() + ty.offset[size_t(y)], n, dst + size_t(y) * dstStride, dwBytes);
    }
  }, 4);
}

// One plane of interleaved channels (3 for B,G,R, 1 for grey or alpha). The
// pass that shrinks most goes first, so the costlier horizontal pass sees as
// few rows as possible; both orders give results within rounding of each
// other, and the order depends only on the sizes, never on the threads.
void resamplePlane(const uint8_t* src, int sw, int sh, size_t srcStride, uint8_t* dst, int dw, int dh,
                   size_t dstStride, int ch, const Taps& tx, const Taps& ty) {
  // Work of each order; the horizontal pass counts three times.
  const double tapsX = double(tx.weights.size()) / dw, tapsY = double(ty.weights.size()) / dh;
  const double hFirst = 3.0 * sh * dw * tapsX + double(dh) * dw * tapsY;
  const double vFirst = double(dh) * sw * tapsY + 3.0 * dh * dw * tapsX;
  static const bool simd = __builtin_cpu_supports("avx2");
  Taps16 tx16;
  if (simd && !g_scalarOnly && fits16(ty) && makeTaps16(tx, tx16)) {
    resamplePlaneSimd(src, sw, sh, srcStride, dst, dw, dh, dstStride, ch, tx, ty, tx16, vFirst < hFirst);
    return;
  }
  // The plain way: two whole passes through an intermediate picture.
  if (vFirst < hFirst) {
    const size_t midStride = size_t(sw) * size_t(ch);
    std::unique_ptr<uint8_t[]> mid(new uint8_t[midStride * size_t(dh)]);
    ie::ParallelRows(dh, [&](int y0, int y1) { vpassRows(src, srcStride, mid.get(), midStride, y0, y1, midStride, ty); }, 4);
    ie::ParallelRows(dh, [&](int y0, int y1) { hpassRows(mid.get(), midStride, dst, dstStride, y0, y1, dw, ch, tx); }, 4);
  } else {
    const size_t midStride = size_t(dw) * size_t(ch);
    std::unique_ptr<uint8_t[]> mid(new uint8_t[midStride * size_t(sh)]);
    ie::ParallelRows(sh, [&](int y0, int y1) { hpassRows(src, srcStride, mid.get(), midStride, y0, y1, dw, ch, tx); }, 8);
    ie::ParallelRows(dh, [&](int y0, int y1) { vpassRows(mid.get(), midStride, dst, dstStride, y0, y1, midStride, ty); }, 4);
  }
}

}  // namespace

void IEResampleScalarOnly(bool on) { g_scalarOnly = on; }

TIEBitmap IEResample(const TIEBitmap& src0, int newWidth, int newHeight, TResampleFilter filter0) {
  const TResampleFilter filter = IEBaseFilter(filter0);
  TIEBitmap out;
  if (src0.IsEmpty() || newWidth <= 0 || newHeight <= 0) return out;
  TIEBitmap src = src0;
  if (src.PixelFormat() != ie24RGB && src.PixelFormat() != ie8g) src.ConvertTo(ie24RGB);
  if (newWidth == src.Width() && newHeight == src.Height()) return src;
  const int ch = src.PixelFormat() == ie24RGB ? 3 : 1;
  const Taps tx = makeTaps(src.Width(), newWidth, filter), ty = makeTaps(src.Height(), newHeight, filter);
  out.AllocateForOverwrite(newWidth, newHeight, src.PixelFormat());  // every row is written
  resamplePlane(std::as_const(src).Bits(), src.Width(), src.Height(), size_t(src.RowLen()), out.Bits(), newWidth, newHeight,
                size_t(out.RowLen()), ch, tx, ty);
  if (src.HasAlphaChannel()) {
    out.EnsureAlphaForOverwrite();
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
