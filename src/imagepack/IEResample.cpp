#include "imagepack/IEResample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "imagepack/IEParallel.h"

namespace {

constexpr int kShift = 14;
constexpr int kOne = 1 << kShift;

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

// One plane of interleaved channels (3 for B,G,R, 1 for grey or alpha).
void resamplePlane(const uint8_t* src, int sw, int sh, size_t srcStride, uint8_t* dst, int dw, int dh,
                   size_t dstStride, int ch, const Taps& tx, const Taps& ty) {
  // Horizontal pass only over the source rows the vertical pass reads.
  std::vector<uint8_t> mid(size_t(dw) * size_t(ch) * size_t(sh));
  const size_t midStride = size_t(dw) * size_t(ch);
  ie::ParallelRows(sh, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const uint8_t* s = src + size_t(y) * srcStride;
      uint8_t* m = mid.data() + size_t(y) * midStride;
      for (int x = 0; x < dw; ++x) {
        const int32_t* w = tx.weights.data() + tx.offset[size_t(x)];
        const uint8_t* p = s + size_t(tx.first[size_t(x)]) * size_t(ch);
        const int n = tx.count[size_t(x)];
        if (ch == 3) {
          int32_t a0 = 0, a1 = 0, a2 = 0;
          for (int k = 0; k < n; ++k, p += 3) {
            a0 += w[k] * p[0];
            a1 += w[k] * p[1];
            a2 += w[k] * p[2];
          }
          m[3 * x] = clampRound(a0);
          m[3 * x + 1] = clampRound(a1);
          m[3 * x + 2] = clampRound(a2);
        } else {
          int32_t a = 0;
          for (int k = 0; k < n; ++k) a += w[k] * p[k];
          m[x] = clampRound(a);
        }
      }
    }
  }, 8);
  ie::ParallelRows(dh, [&](int y0, int y1) {
    std::vector<int32_t> acc(midStride);
    for (int y = y0; y < y1; ++y) {
      std::fill(acc.begin(), acc.end(), 0);
      const int32_t* w = ty.weights.data() + ty.offset[size_t(y)];
      const int n = ty.count[size_t(y)];
      for (int k = 0; k < n; ++k) {
        const uint8_t* m = mid.data() + size_t(ty.first[size_t(y)] + k) * midStride;
        const int32_t wk = w[k];
        int32_t* a = acc.data();
        for (size_t i = 0; i < midStride; ++i) a[i] += wk * m[i];
      }
      uint8_t* d = dst + size_t(y) * dstStride;
      for (size_t i = 0; i < midStride; ++i) d[i] = clampRound(acc[i]);
    }
  }, 4);
}

}  // namespace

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
