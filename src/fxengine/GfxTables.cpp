#include "fxengine/GfxTables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "vcl/Numbers.h"

namespace fx {

TRGB GfxHSVToRGB(int h, int s, int v) {
  if (s == 0) return CreateRGB(v, v, v);
  const int f = h % 43;
  const int p = v * (255 - s) / 255;
  const int q = v * (255 - f * 6 * s / 255) / 255;
  const int t = v * (255 - s * (255 - f * 6) / 255) / 255;
  switch (h / 43) {
    case 1: return CreateRGB(q, v, p);
    case 2: return CreateRGB(p, v, t);
    case 3: return CreateRGB(p, q, v);
    case 4: return CreateRGB(t, p, v);
    case 5: return CreateRGB(v, p, q);
    default: return CreateRGB(v, t, p);  // sector 0, and any larger one
  }
}

TGfxHSV GfxRGBToHSV(int r, int g, int b) {
  const int v = std::max({r, g, b});
  if (v == 0) return TGfxHSV{0, 0, 0};
  const int d = v - std::min({r, g, b});
  const uint8_t s = uint8_t(d * 255 / v);
  if (s == 0) return TGfxHSV{0, 0, uint8_t(v)};
  int h;
  if (r == v)
    h = (g - b) * 43 / d;
  else if (g == v)
    h = (b - r) * 43 / d + 85;
  else
    h = (r - g) * 43 / d - 85;
  return TGfxHSV{uint8_t(h), s, uint8_t(v)};  // a negative hue wraps modulo 256
}

TGfxRegionBuffer GfxCopyRegion(const TIEBitmap& src, const TGfxRect& rect) {
  TGfxRegionBuffer b;
  b.rect = rect;
  if (rect.Empty()) return b;
  b.width = rect.Width();
  b.height = rect.Height();
  b.pitch = b.width * 3;
  b.bytes.resize(size_t(b.pitch) * size_t(b.height));
  for (int ry = 0; ry < b.height; ++ry)
    std::memcpy(b.Row(ry), src.ScanLine(rect.top + ry) + rect.left * 3, size_t(b.pitch));
  return b;
}

// ---- Recursive Gaussian ----------------------------------------------------

namespace {

// Coefficients in extended precision, rounded once to Single: the recursion
// itself runs on Singles, as the line values are Singles.
TGfxIIR MakeIIR(long double u, int n) {
  TGfxIIR c;
  c.n = n;
  const long double nu = (2 * u + 1 - std::sqrt(4 * u + 1)) / (2 * u);
  c.nu = float(nu);
  c.w = float(1 / (1 - nu));
  c.gain = float(std::pow(nu / u, (long double)n) * 255);
  return c;
}

long double Sigma0(double r) {
  const long double s = (long double)r / std::sqrt(2 * std::log(255.0L));
  return s > 0 ? s : 0.01L;
}

// n forward-backward sweeps over L line positions of `lanes` independent
// lines side by side (position i of lane j at F[i * lanes + j]), so the inner
// loops run across lanes and vectorise.
void Sweep(float* F, int L, int lanes, const TGfxIIR& c) {
  const float nu = c.nu, w = c.w;
  for (int it = 0; it < c.n; ++it) {
    for (int j = 0; j < lanes; ++j) F[j] *= w;
    for (int i = 0; i + 1 < L; ++i) {
      const float* __restrict a = F + size_t(i) * lanes;
      float* __restrict b = F + size_t(i + 1) * lanes;
      for (int j = 0; j < lanes; ++j) b[j] = b[j] + nu * a[j];
    }
    float* last = F + size_t(L - 1) * lanes;
    for (int j = 0; j < lanes; ++j) last[j] *= w;
    for (int i = L - 1; i >= 1; --i) {
      const float* __restrict b = F + size_t(i) * lanes;
      float* __restrict a = F + size_t(i - 1) * lanes;
      for (int j = 0; j < lanes; ++j) a[j] = a[j] + nu * b[j];
    }
  }
}

// Trunc(v * gain) as a byte. A thousandth of a level is added first: the
// normalisation is exact only in real arithmetic, and Single noise of about
// 1e-6 would otherwise turn an exact level into the one below it, so a flat
// area would darken by one level with every blur.
inline uint8_t StoreLevel(float v, float gain) {
  const float x = v * gain + 0.001f;
  return x <= 0 ? 0 : (x >= 255 ? 255 : uint8_t(int(x)));
}

constexpr int kLanes = 96;  // lines smoothed side by side: a few cache lines of Singles

}  // namespace

TGfxIIR GfxIIRTwoPass(double r) {
  const long double s = Sigma0(r) * 1.155393654163047556L;
  return MakeIIR(s * s / 4, 2);
}

TGfxIIR GfxIIRIterations(double r, int n) {
  n = std::max(1, n);
  const long double k = n + 0.7818L;
  const long double s = ((n * 0.3165L + 0.5695L) / (k * k) + 1) * Sigma0(r);
  return MakeIIR(s * s / (2 * n), n);
}

void GfxGaussIIR(uint8_t* data, int width, int height, int pitch, int step, int channels, const TGfxIIR& c) {
  if (width <= 0 || height <= 0 || channels <= 0) return;
  // value / 255 as a Single, looked up: the same quotient as the division.
  static const auto kUnit = [] {
    std::array<float, 256> t{};
    for (int v = 0; v < 256; ++v) t[size_t(v)] = float(v) / 255.0f;
    return t;
  }();
  const int values = width * channels;  // lanes of one row: (x, channel) pairs
  std::vector<float> F;
  std::vector<int> off(kLanes);
  // Columns: a strip of neighbouring (x, channel) lanes over all rows.
  F.resize(size_t(height) * kLanes);
  for (int l0 = 0; l0 < values; l0 += kLanes) {
    const int lanes = std::min(kLanes, values - l0);
    for (int j = 0; j < lanes; ++j) off[size_t(j)] = ((l0 + j) / channels) * step + (l0 + j) % channels;
    for (int y = 0; y < height; ++y) {
      const uint8_t* row = data + size_t(y) * pitch;
      float* f = F.data() + size_t(y) * lanes;
      for (int j = 0; j < lanes; ++j) f[j] = kUnit[row[off[size_t(j)]]];
    }
    Sweep(F.data(), height, lanes, c);
    for (int y = 0; y < height; ++y) {
      uint8_t* row = data + size_t(y) * pitch;
      const float* f = F.data() + size_t(y) * lanes;
      for (int j = 0; j < lanes; ++j) row[off[size_t(j)]] = StoreLevel(f[j], c.gain);
    }
  }
  // Rows: a strip of rows transposed, so each row's channel is one lane.
  const int rowsPerStrip = std::max(1, kLanes / channels);
  F.resize(size_t(width) * size_t(rowsPerStrip * channels));
  for (int y0 = 0; y0 < height; y0 += rowsPerStrip) {
    const int rows = std::min(rowsPerStrip, height - y0), lanes = rows * channels;
    for (int r = 0; r < rows; ++r) {
      const uint8_t* row = data + size_t(y0 + r) * pitch;
      float* f = F.data() + r * channels;
      for (int x = 0; x < width; ++x, row += step, f += lanes)
        for (int ch = 0; ch < channels; ++ch) f[ch] = kUnit[row[ch]];
    }
    Sweep(F.data(), width, lanes, c);
    for (int r = 0; r < rows; ++r) {
      uint8_t* row = data + size_t(y0 + r) * pitch;
      const float* f = F.data() + r * channels;
      for (int x = 0; x < width; ++x, row += step, f += lanes)
        for (int ch = 0; ch < channels; ++ch) row[ch] = StoreLevel(f[ch], c.gain);
    }
  }
}

// ---- Sliding-histogram percentile -----------------------------------------

TGfxPercentileKernel GfxPercentileKernel(TGfxKernelShape shape, int radius, int percentile) {
  TGfxPercentileKernel k;
  k.radius = std::max(0, radius);
  const int r = k.radius, size = 2 * r + 1;
  k.halfWidth.resize(size_t(size));
  for (int i = 0; i < size; ++i) {
    int hw = r;
    if (shape == TGfxKernelShape::Circular) {
      int j = 0;
      while (j < size && (i - r) * (i - r) + (j - r) * (j - r) > r * r + 1) ++j;
      hw = r - j;
    }
    k.halfWidth[size_t(i)] = hw;
    k.samples += 2 * hw + 1;
  }
  k.rank = vcl::MulDiv(k.samples - 1, std::clamp(percentile, 0, 100), 100);
  return k;
}

void GfxPercentile(const TGfxPlane& src, const TGfxRect& out, uint8_t* dst, int dstPitch,
                   const TGfxPercentileKernel& kernel) {
  if (out.Empty() || src.width <= 0 || src.height <= 0) return;
  const int r = kernel.radius, size = 2 * r + 1, t = kernel.rank;
  // Byte offsets of the columns out.left - r - 1 .. out.right + r, mapped.
  const int colBase = out.left - r - 1;
  std::vector<int> col(size_t(out.Width() + 2 * r + 1));
  for (size_t j = 0; j < col.size(); ++j) col[j] = 3 * GfxMirrorClamp(colBase + int(j), src.width);
  std::vector<const uint8_t*> rows(static_cast<size_t>(size));
  const int* hw = kernel.halfWidth.data();

  for (int y = out.top; y <= out.bottom; ++y) {
    for (int i = 0; i < size; ++i) rows[size_t(i)] = src.Row(GfxMirrorClamp(y + i - r, src.height));
    int hist[3][256];
    std::memset(hist, 0, sizeof hist);
    const int x0 = out.left;
    for (int i = 0; i < size; ++i)
      for (int dx = -hw[i]; dx <= hw[i]; ++dx) {
        const uint8_t* p = rows[size_t(i)] + col[size_t(x0 + dx - colBase)];
        ++hist[0][p[0]];
        ++hist[1][p[1]];
        ++hist[2][p[2]];
      }
    int level[3], below[3];
    for (int c = 0; c < 3; ++c) {
      int L = 0, b = 0;
      while (L < 255 && b + hist[c][L] <= t) b += hist[c][L++];
      level[c] = L;
      below[c] = b;
    }
    uint8_t* o = dst + size_t(y - out.top) * dstPitch;
    o[0] = uint8_t(level[0]);
    o[1] = uint8_t(level[1]);
    o[2] = uint8_t(level[2]);
    for (int x = x0 + 1; x <= out.right; ++x) {
      for (int i = 0; i < size; ++i) {
        const uint8_t* row = rows[size_t(i)];
        const uint8_t* leave = row + col[size_t(x - hw[i] - 1 - colBase)];
        const uint8_t* enter = row + col[size_t(x + hw[i] - colBase)];
        for (int c = 0; c < 3; ++c) {
          const int a = leave[c], e = enter[c];
          --hist[c][a];
          ++hist[c][e];
          below[c] += (e < level[c]) - (a < level[c]);
        }
      }
      o += 3;
      for (int c = 0; c < 3; ++c) {
        int L = level[c], b = below[c];
        const int* h = hist[c];
        if (b > t) {
          while (b > t) b -= h[--L];
        } else {
          while (b + h[L] <= t) b += h[L++];
        }
        level[c] = L;
        below[c] = b;
        o[c] = uint8_t(L);
      }
    }
  }
}

}  // namespace fx
