// Gaussian blur of a real spread. Small spreads convolve with the sampled
// kernel: each output row sums its 2R + 1 source rows (columns first) into a
// 16-bit row held in the cache, then sums along that row, so no intermediate
// picture is written and one rounding happens at the end. Large spreads run
// three box passes each way, whose two box widths are picked so that the
// variances add up to sigma squared.
#include "imagepack/IEGaussian.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "imagepack/IEParallel.h"

namespace {

int channelsOf(const TIEBitmap& b) {
  switch (b.PixelFormat()) {
    case ie24RGB: return 3;
    case ie8g: return 1;
    default: return 0;
  }
}

// ---- the sampled kernel ----

// Weights of exp(-k^2 / (2 sigma^2)) for k = 0..R, the whole kernel (both
// sides) summing to exactly 4096: the centre takes what rounding left over.
std::vector<int32_t> kernelWeights(double sigma, int R) {
  std::vector<double> g(size_t(R) + 1);
  double total = 0;
  for (int k = 0; k <= R; ++k) {
    g[size_t(k)] = std::exp(-double(k) * k / (2 * sigma * sigma));
    total += k == 0 ? g[0] : 2 * g[size_t(k)];
  }
  std::vector<int32_t> w(size_t(R) + 1);
  int32_t sum = 0;
  for (int k = 1; k <= R; ++k) {
    w[size_t(k)] = int32_t(std::lround(4096.0 * g[size_t(k)] / total));
    sum += 2 * w[size_t(k)];
  }
  w[0] = 4096 - sum;
  return w;
}

// The inner loops of the kernel, each over one row of n samples. Every
// factor fits 16 bits (weights up to 4096, pair sums up to 2 x 4080), so the
// products are 16 x 16 -> 32-bit multiplies, which the baseline vector unit
// has (a 32-bit multiply it has not: written that way the loops stay scalar).
// The rows never overlap the sums (restrict), so no run-time check is needed.
void weighPairs(int32_t* __restrict acc, const uint8_t* __restrict a, const uint8_t* __restrict b, int n,
                int16_t w) {
  for (int i = 0; i < n; ++i) acc[i] += int32_t(w) * int32_t(int16_t(a[i] + b[i]));
}
void weighPairs(int32_t* __restrict acc, const uint16_t* __restrict a, const uint16_t* __restrict b, int n,
                int16_t w) {
  for (int i = 0; i < n; ++i) acc[i] += int32_t(w) * int32_t(int16_t(a[i] + b[i]));
}

// Rows y0 .. y1 - 1 of the blur with the kernel's weights w[0..R]: columns,
// then rows, per output row. The column sums keep 4 bits below the byte
// (weights sum to 4096, >> 8 leaves value * 16); the row sums then hold
// value * 65536 and the result is rounded once. The sizes are locals here:
// read from memory that a store into the sums might change, for all the
// compiler knows, they would keep the loops from being vectorized.
void convolveRows(const TIEBitmap& src, TIEBitmap& dst, const std::vector<int32_t>& w, int C, int y0, int y1) {
  const int R = int(w.size()) - 1, height = src.Height(), n = src.Width() * C;
  std::vector<int32_t> sums(static_cast<size_t>(n));
  std::vector<uint16_t> row(size_t(n) + 2 * size_t(R) * C);
  int32_t* __restrict acc = sums.data();
  uint16_t* __restrict mid = row.data() + size_t(R) * C;
  const int16_t w0 = int16_t(w[0]);
  for (int y = y0; y < y1; ++y) {
    // Column pass: the symmetric pairs of rows around y, edges repeated.
    const uint8_t* centre = src.ScanLine(y);
    for (int i = 0; i < n; ++i) acc[i] = int32_t(w0) * int32_t(int16_t(centre[i]));
    for (int k = 1; k <= R; ++k)
      weighPairs(acc, src.ScanLine(std::max(0, y - k)), src.ScanLine(std::min(height - 1, y + k)), n,
                 int16_t(w[size_t(k)]));
    for (int i = 0; i < n; ++i) mid[i] = uint16_t((acc[i] + 128) >> 8);
    // The row's ends repeat its edge pixels.
    for (int k = 1; k <= R; ++k)
      for (int c = 0; c < C; ++c) {
        mid[-k * C + c] = mid[c];
        mid[n - C + k * C + c] = mid[n - C + c];
      }
    // Row pass.
    for (int i = 0; i < n; ++i) acc[i] = int32_t(w0) * int32_t(int16_t(mid[i]));
    for (int k = 1; k <= R; ++k) weighPairs(acc, mid - k * C, mid + k * C, n, int16_t(w[size_t(k)]));
    uint8_t* __restrict out = dst.ScanLine(y);
    for (int i = 0; i < n; ++i) out[i] = uint8_t(std::min(255, (acc[i] + 32768) >> 16));
  }
}

void convolve(const TIEBitmap& src, TIEBitmap& dst, int C, double sigma) {
  const std::vector<int32_t> w = kernelWeights(sigma, std::max(1, int(std::ceil(3 * sigma))));
  ie::ParallelRows(dst, src.Height(), [&](int y0, int y1) { convolveRows(src, dst, w, C, y0, y1); });
}

// ---- box passes ----

// Three boxes of widths wl (the first m) and wl + 2 whose variances sum to sigma^2.
struct Boxes {
  int radius[3];
};
Boxes boxesFor(double sigma) {
  const double ideal = std::sqrt(4 * sigma * sigma + 1);
  int wl = int(std::floor(ideal));
  if (wl % 2 == 0) --wl;
  const int wu = wl + 2;
  const double mIdeal = (12 * sigma * sigma - 3.0 * wl * wl - 12.0 * wl - 9) / (-4.0 * wl - 4);
  const int m = std::clamp(int(std::lround(mIdeal)), 0, 3);
  Boxes b{};
  for (int i = 0; i < 3; ++i) b.radius[i] = ((i < m ? wl : wu) - 1) / 2;
  return b;
}

// A box's rounded mean, (sum + width / 2) div width, as a multiply: for a
// numerator a below 2^23 and a width below 4096, (a + 0.5) / width stays at
// least 0.5 / width away from every whole number, far more than the float
// product's error, so truncating it gives the quotient exactly.
struct BoxDivide {
  int width;
  float bias, inv;
  explicit BoxDivide(int r) : width(2 * r + 1), bias(float(width / 2) + 0.5f), inv(float(1.0 / width)) {}
  static bool Exact(int r) { return 2 * r + 1 < 4096; }
};

// One box pass over rows [lo, hi) of a strip `cols` bytes wide: out row i is
// the mean of in rows i - r .. i + r, which the caller's rows must cover (no
// clamping here). Rows come as pointers, so a pass reads the picture's rows
// (with its edges repeated) as easily as a buffer's. The running sums go
// across the strip, so the loops run over whole rows of bytes.
__attribute__((target_clones("avx2", "default"), optimize("O3"))) void boxColumns(
    const uint8_t* const* in, uint8_t* const* out, int lo, int hi, int r, int cols, int32_t* __restrict sum) {
  const BoxDivide div(r);
  for (int x = 0; x < cols; ++x) sum[x] = 0;
  for (int j = lo - r; j <= lo + r; ++j) {
    const uint8_t* __restrict row = in[j];
    for (int x = 0; x < cols; ++x) sum[x] += row[x];
  }
  for (int i = lo; i < hi; ++i) {
    uint8_t* __restrict o = out[i];
    for (int x = 0; x < cols; ++x) o[x] = uint8_t(int((float(sum[x]) + div.bias) * div.inv));
    if (i + 1 == hi) break;
    const uint8_t* __restrict add = in[i + r + 1];
    const uint8_t* __restrict drop = in[i - r];
    for (int x = 0; x < cols; ++x) sum[x] += int32_t(add[x]) - int32_t(drop[x]);
  }
}

// The same along one line of C interleaved channels: samples [lo, hi) of
// out from in, whose samples lo - r .. hi - 1 + r must exist.
template <int C>
void boxLine(const uint8_t* in, uint8_t* out, int lo, int hi, int r) {
  const BoxDivide div(r);
  int32_t sum[C] = {};
  for (int j = lo - r; j <= lo + r; ++j)
    for (int c = 0; c < C; ++c) sum[c] += in[j * C + c];
  for (int i = lo; i < hi; ++i) {
    for (int c = 0; c < C; ++c) out[i * C + c] = uint8_t(int((float(sum[c]) + div.bias) * div.inv));
    if (i + 1 == hi) break;
    for (int c = 0; c < C; ++c) sum[c] += int32_t(in[(i + r + 1) * C + c]) - int32_t(in[(i - r) * C + c]);
  }
}

// The picture's edges extend outward once, before the first pass: each line
// is padded by the three radii with its edge sample, so the passes blur the
// extended picture as the kernel does (a pass that repeated the edge of its
// own, already blurred, input would weigh the edge pixel differently). Each
// pass computes only the samples the next one reads: the first pass the
// padded line less its first radius at either end, the last one the picture
// itself, so no pass ever reaches past the padding.
template <int C>
void boxBlurC(const TIEBitmap& src, TIEBitmap& dst, const Boxes& boxes) {
  const int r0 = boxes.radius[0], r1 = boxes.radius[1], r2 = boxes.radius[2];
  const int pad = r0 + r1 + r2;
  const int width = src.Width(), height = src.Height();
  const int n = width * C;
  const int tall = height + 2 * pad;
  // Columns: strips of bytes, each down the whole height, through two
  // buffers of the strip's width.
  constexpr int kStrip = 256;
  const int strips = (n + kStrip - 1) / kStrip;
  ie::ParallelRows(dst, strips, [&](int s0, int s1) {
    // Padded row j of each stage; pass 1 keeps [r0, tall - r0), pass 2
    // [r0 + r1, tall - r0 - r1).
    std::vector<uint8_t> p1(size_t(tall) * kStrip), p2(size_t(tall) * kStrip);
    std::vector<const uint8_t*> in(static_cast<size_t>(tall));
    std::vector<uint8_t*> o1(static_cast<size_t>(tall)), o2(static_cast<size_t>(tall)), o3(static_cast<size_t>(tall));
    std::vector<const uint8_t*> i2(static_cast<size_t>(tall)), i3(static_cast<size_t>(tall));
    std::vector<int32_t> sum(kStrip);
    for (int s = s0; s < s1; ++s) {
      const int x0 = s * kStrip, cols = std::min(kStrip, n - x0);
      for (int j = 0; j < tall; ++j) {
        in[size_t(j)] = src.ScanLine(std::clamp(j - pad, 0, height - 1)) + x0;
        o1[size_t(j)] = p1.data() + size_t(j) * kStrip;
        o2[size_t(j)] = p2.data() + size_t(j) * kStrip;
        i2[size_t(j)] = o1[size_t(j)];
        i3[size_t(j)] = o2[size_t(j)];
        o3[size_t(j)] = j >= pad && j < pad + height ? dst.ScanLine(j - pad) + x0 : nullptr;
      }
      boxColumns(in.data(), o1.data(), r0, tall - r0, r0, cols, sum.data());
      boxColumns(i2.data(), o2.data(), r0 + r1, tall - r0 - r1, r1, cols, sum.data());
      boxColumns(i3.data(), o3.data(), pad, pad + height, r2, cols, sum.data());
    }
  }, 1);
  // Rows, in place: each row is its own.
  const int wide = width + 2 * pad;
  ie::ParallelRows(dst, height, [&](int y0, int y1) {
    std::vector<uint8_t> a(size_t(wide) * C), b(size_t(wide) * C);
    for (int y = y0; y < y1; ++y) {
      uint8_t* row = dst.ScanLine(y);
      for (int k = 0; k < pad; ++k)
        for (int c = 0; c < C; ++c) {
          a[size_t(k * C + c)] = row[c];
          a[size_t((pad + width + k) * C + c)] = row[n - C + c];
        }
      std::copy_n(row, n, a.data() + size_t(pad) * C);
      boxLine<C>(a.data(), b.data(), r0, wide - r0, r0);
      boxLine<C>(b.data(), a.data(), r0 + r1, wide - r0 - r1, r1);
      boxLine<C>(a.data(), b.data(), pad, pad + width, r2);
      std::copy_n(b.data() + size_t(pad) * C, n, row);
    }
  });
}

// Spreads whose boxes are 4096 samples or wider: the same passes with the
// plain division (slow, but exact at any width).
void boxLineWide(const uint8_t* in, uint8_t* out, int n, size_t step, int r) {
  const int width = 2 * r + 1;
  auto at = [&](int i) -> int32_t { return in[size_t(std::clamp(i, 0, n - 1)) * step]; };
  int64_t sum = 0;
  for (int i = -r; i <= r; ++i) sum += at(i);
  for (int i = 0; i < n; ++i) {
    out[size_t(i) * step] = uint8_t((sum + width / 2) / width);
    sum += at(i + r + 1) - at(i - r);
  }
}

void boxBlurWide(const TIEBitmap& src, TIEBitmap& dst, int C, const Boxes& boxes) {
  const int pad = boxes.radius[0] + boxes.radius[1] + boxes.radius[2];
  const int width = src.Width(), height = src.Height(), n = width * C;
  const int tall = height + 2 * pad;
  ie::ParallelRows(dst, n, [&](int x0, int x1) {
    std::vector<uint8_t> a(static_cast<size_t>(tall)), b(static_cast<size_t>(tall));
    for (int x = x0; x < x1; ++x) {
      for (int y = -pad; y < height + pad; ++y) a[size_t(y + pad)] = src.ScanLine(std::clamp(y, 0, height - 1))[x];
      for (int pass = 0; pass < 3; ++pass) {
        boxLineWide(a.data(), b.data(), tall, 1, boxes.radius[pass]);
        a.swap(b);
      }
      for (int y = 0; y < height; ++y) dst.ScanLine(y)[x] = a[size_t(y + pad)];
    }
  }, 1);
  const int wide = n + 2 * pad * C;
  ie::ParallelRows(dst, height, [&](int y0, int y1) {
    std::vector<uint8_t> a(static_cast<size_t>(wide)), b(static_cast<size_t>(wide));
    for (int y = y0; y < y1; ++y) {
      uint8_t* row = dst.ScanLine(y);
      for (int k = 0; k < pad; ++k)
        for (int c = 0; c < C; ++c) {
          a[size_t(k * C + c)] = row[c];
          a[size_t(pad * C + n + k * C + c)] = row[n - C + c];
        }
      std::copy_n(row, n, a.data() + size_t(pad) * C);
      for (int pass = 0; pass < 3; ++pass) {
        for (int c = 0; c < C; ++c) boxLineWide(a.data() + c, b.data() + c, width + 2 * pad, size_t(C), boxes.radius[pass]);
        a.swap(b);
      }
      std::copy_n(a.data() + size_t(pad) * C, n, row);
    }
  });
}

void boxBlur(const TIEBitmap& src, TIEBitmap& dst, int C, double sigma) {
  const Boxes boxes = boxesFor(sigma);
  if (!BoxDivide::Exact(boxes.radius[2]) || !BoxDivide::Exact(boxes.radius[0])) boxBlurWide(src, dst, C, boxes);
  else if (C == 3) boxBlurC<3>(src, dst, boxes);
  else boxBlurC<1>(src, dst, boxes);
}

}  // namespace

int IEGaussianReach(double sigma) {
  if (!(sigma > 0)) return 0;
  if (sigma <= kIEGaussianExactLimit) return std::max(1, int(std::ceil(3 * sigma)));
  const Boxes b = boxesFor(sigma);
  return b.radius[0] + b.radius[1] + b.radius[2];
}

void IEGaussianBlur(TIEBitmap& bmp, double sigma) {
  const int C = channelsOf(bmp);
  if (!(sigma > 0) || C == 0 || bmp.IsEmpty()) return;
  // The source stays readable by every band while the result goes into a
  // plane of its own, which then takes the picture's place.
  const TIEBitmap src = bmp;
  TIEBitmap dst;
  dst.AllocateForOverwrite(bmp.Width(), bmp.Height(), bmp.PixelFormat());
  if (sigma <= kIEGaussianExactLimit) convolve(src, dst, C, sigma);
  else boxBlur(src, dst, C, sigma);
  bmp.SwapPixels(dst);
}
