#include "imagepack/IEColorOps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <vector>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "imagepack/IEParallel.h"
#include "imagepack/IEMix.h"
#include "imagepack/TIEMask.h"
#include "vcl/Numbers.h"

namespace {

template <class F>
void forRows(TIEBitmap& bmp, F f, int minRows = 16) {
  if (bmp.PixelFormat() != ie24RGB && bmp.PixelFormat() != ie8g) bmp.ConvertTo(ie24RGB);
  uint8_t* bits = bmp.Bits();
  const size_t row = size_t(bmp.RowLen());
  ie::ParallelRows(bmp.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) f(y, bits + size_t(y) * row);
  }, minRows);
}
// f(pixel) on every pixel of the picture, made 24-bit first.
template <class F>
void forPixels24(TIEBitmap& bmp, F f) {
  if (bmp.IsEmpty()) return;
  if (bmp.PixelFormat() != ie24RGB) bmp.ConvertTo(ie24RGB);
  const int w = bmp.Width();
  ie::ParallelRows(bmp, bmp.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      TRGB* p = bmp.PPixels_ie24RGB(0, y);
      for (int x = 0; x < w; ++x) f(p[x]);
    }
  });
}
}  // namespace

void IENegative(TIEBitmap& bmp) {
  if (bmp.IsEmpty()) return;
  forRows(bmp, [&](int, uint8_t* p) {
    for (int i = 0; i < bmp.RowLen(); ++i) p[i] = uint8_t(255 - p[i]);
  });
}

void IEConvertToGray(TIEBitmap& bmp) {
  if (bmp.IsEmpty() || bmp.PixelFormat() == ie8g) return;
  const int w = bmp.Width();
  forRows(bmp, [&](int, uint8_t* row) {
    TRGB* p = reinterpret_cast<TRGB*>(row);
    for (int x = 0; x < w; ++x) {
      uint8_t g = IELuma601(p[x]);
      p[x] = TRGB{g, g, g};
    }
  });
}

void IERemoveAlpha(TIEBitmap& bmp, TRGB bg) {
  if (bmp.IsEmpty() || !bmp.HasAlphaChannel()) return;
  const int w = bmp.Width();
  const TIEBitmap& cb = bmp;
  const uint8_t* alpha = cb.AlphaScanLine(0);
  const bool grey = bmp.PixelFormat() == ie8g;
  const uint8_t bgGrey = IELuma601(bg);
  forRows(bmp, [&](int y, uint8_t* row) {
    const uint8_t* a = alpha + size_t(y) * size_t(w);
    auto over = [](int c, int b, int k) { return IEMix255(b, c, k); };
    for (int x = 0; x < w; ++x) {
      if (grey) {
        row[x] = over(row[x], bgGrey, a[x]);
      } else {
        TRGB& p = reinterpret_cast<TRGB*>(row)[x];
        p = TRGB{over(p.b, bg.b, a[x]), over(p.g, bg.g, a[x]), over(p.r, bg.r, a[x])};
      }
    }
  });
  bmp.RemoveAlphaChannel();
}

// ---- saturation ----

void IESaturatePixel(int r, int g, int b, int& ro, int& go, int& bo, int amount) {
  const int m = (r + g + b) / 3;
  // Integer arithmetic, the division cut toward zero (C++ '/' does that).
  ro = vcl::ClampToByte(r + amount * (r - m) / 255);
  go = vcl::ClampToByte(g + amount * (g - m) / 255);
  bo = vcl::ClampToByte(b + amount * (b - m) / 255);
}

bool IESaturateBitmap(TIEBitmap& target, const TIEBitmap& source, int amount) {
  if (source.PixelFormat() != ie24RGB) return false;
  if (&target != &source) target = source;
  if (target.IsEmpty()) return true;
  const int w = target.Width();
  forRows(target, [&](int, uint8_t* p) {
    for (int x = 0; x < w; ++x, p += 3) {
      int r, g, b;
      IESaturatePixel(p[2], p[1], p[0], r, g, b, amount);
      p[2] = uint8_t(r);
      p[1] = uint8_t(g);
      p[0] = uint8_t(b);
    }
  });
  return true;
}

// ---- channel tables ----

TIEChannelTables TIEChannelTables::Identity() {
  TIEChannelTables t;
  for (int i = 0; i < 256; ++i) t.R[size_t(i)] = t.G[size_t(i)] = t.B[size_t(i)] = uint8_t(i);
  return t;
}

namespace {

void tableRowPlain(uint8_t* p, int w, const TIEChannelTables& t) {
  for (int x = 0; x < w; ++x, p += 3) {
    p[0] = t.B[p[0]];
    p[1] = t.G[p[1]];
    p[2] = t.R[p[2]];
  }
}

#if defined(__x86_64__)
#define MV_VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))
// Entry v of a 256-byte table held in four registers: two two-register byte
// permutes look the low 7 bits up in either half, top (the bytes >= 128)
// picks the half.
MV_VBMI inline __m512i lookVbmi(const __m512i* q, __m512i v, __mmask64 top) {
  return _mm512_mask_blend_epi8(top, _mm512_permutex2var_epi8(q[0], v, q[1]), _mm512_permutex2var_epi8(q[2], v, q[3]));
}

// The plain row 64 bytes at a time: every byte is looked up in all three
// tables and a lane mask keeps the blue, green or red answer by the byte's
// place (channel = place mod 3, so three vectors repeat the pattern). The
// last pixels of a row that do not fill 192 bytes go the plain way; both
// give the same bytes.
MV_VBMI void tableRowVbmi(uint8_t* p, int w, const TIEChannelTables& t) {
  const std::array<uint8_t, 256>* tables[3] = {&t.B, &t.G, &t.R};
  __m512i q[3][4];
  for (int c = 0; c < 3; ++c)
    for (int k = 0; k < 4; ++k) q[c][k] = _mm512_loadu_si512(tables[c]->data() + 64 * k);
  // Bits of the lanes whose place is 0, 1 or 2 mod 3 within a vector; vector
  // k of a 192-byte block starts at place 64 k, which is k mod 3.
  constexpr __mmask64 m0 = 0x9249249249249249ull, m1 = 0x2492492492492492ull, m2 = 0x4924924924924924ull;
  constexpr __mmask64 blue[3] = {m0, m2, m1}, green[3] = {m1, m0, m2};
  const int blocks = w / 64;  // 64 pixels = 192 bytes
  for (int b = 0; b < blocks; ++b, p += 192)
    for (int k = 0; k < 3; ++k) {
      const __m512i v = _mm512_loadu_si512(p + 64 * k);
      const __mmask64 top = _mm512_movepi8_mask(v);
      const __m512i rg = _mm512_mask_blend_epi8(green[k], lookVbmi(q[2], v, top), lookVbmi(q[1], v, top));
      _mm512_storeu_si512(p + 64 * k, _mm512_mask_blend_epi8(blue[k], rg, lookVbmi(q[0], v, top)));
    }
  tableRowPlain(p, w - 64 * blocks, t);
}

#undef MV_VBMI

bool hasVbmi() {
  static const bool yes = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                          __builtin_cpu_supports("avx512vbmi");
  return yes;
}
#else
constexpr auto tableRowVbmi = tableRowPlain;
bool hasVbmi() { return false; }
#endif

}  // namespace

void IEApplyChannelTables(TIEBitmap& bmp, const TIEChannelTables& t) {
  if (bmp.IsEmpty()) return;
  if (bmp.PixelFormat() != ie24RGB) bmp.ConvertTo(ie24RGB);
  const int w = bmp.Width();
  const auto row = hasVbmi() ? tableRowVbmi : tableRowPlain;
  // One core already looks up as fast as memory moves: four bands fill the
  // memory bus, and more only wait for cores on a busy machine.
  constexpr int kBands = 4;
  forRows(bmp, [&](int, uint8_t* p) { row(p, w, t); }, std::max(16, (bmp.Height() + kBands - 1) / kBands));
}

void IERemoveRedEyes(TIEBitmap& bmp) {
  if (bmp.PixelFormat() != ie24RGB || bmp.IsEmpty()) return;
  const int w = bmp.Width();
  forRows(bmp, [&](int, uint8_t* p) {
    for (int x = 0; x < w; ++x, p += 3) {
      // R > 1.5 × (G + B) / 2 in whole numbers: 4 R > 3 (G + B).
      const int gb = p[0] + p[1];
      if (p[2] > 60 && 4 * p[2] > 3 * gb) p[2] = uint8_t(gb / 2);
    }
  });
}

// ---- colour temperature ----

const std::array<TIEObserverRow, 41>& IECIE1931Observer() {
  // clang-format off
  static const std::array<TIEObserverRow, 41> rows = {{
    {380, 0.001368, 0.000039, 0.006450}, {390, 0.004243, 0.000120, 0.020050}, {400, 0.014310, 0.000396, 0.067850},
    {410, 0.043510, 0.001210, 0.207400}, {420, 0.134380, 0.004000, 0.645600}, {430, 0.283900, 0.011600, 1.385600},
    {440, 0.348280, 0.023000, 1.747060}, {450, 0.336200, 0.038000, 1.772110}, {460, 0.290800, 0.060000, 1.669200},
    {470, 0.195360, 0.090980, 1.287640}, {480, 0.095640, 0.139020, 0.812950}, {490, 0.032010, 0.208020, 0.465180},
    {500, 0.004900, 0.323000, 0.272000}, {510, 0.009300, 0.503000, 0.158200}, {520, 0.063270, 0.710000, 0.078250},
    {530, 0.165500, 0.862000, 0.042160}, {540, 0.290400, 0.954000, 0.020300}, {550, 0.433450, 0.994950, 0.008750},
    {560, 0.594500, 0.995000, 0.003900}, {570, 0.762100, 0.952000, 0.002100}, {580, 0.916300, 0.870000, 0.001650},
    {590, 1.026300, 0.757000, 0.001100}, {600, 1.062200, 0.631000, 0.000800}, {610, 1.002600, 0.503000, 0.000340},
    {620, 0.854450, 0.381000, 0.000190}, {630, 0.642400, 0.265000, 0.000050}, {640, 0.447900, 0.175000, 0.000020},
    {650, 0.283500, 0.107000, 0.000000}, {660, 0.164900, 0.061000, 0.000000}, {670, 0.087400, 0.032000, 0.000000},
    {680, 0.046770, 0.017000, 0.000000}, {690, 0.022700, 0.008210, 0.000000}, {700, 0.011359, 0.004102, 0.000000},
    {710, 0.005790, 0.002091, 0.000000}, {720, 0.002899, 0.001047, 0.000000}, {730, 0.001440, 0.000520, 0.000000},
    {740, 0.000690, 0.000249, 0.000000}, {750, 0.000332, 0.000120, 0.000000}, {760, 0.000166, 0.000060, 0.000000},
    {770, 0.000083, 0.000030, 0.000000}, {780, 0.000042, 0.000015, 0.000000},
  }};
  // clang-format on
  return rows;
}

TIEXYZ IEBlackBodyXYZ(double kelvin) {
  // Planck's law without its constant factor: 1 / (l^5 (exp(c2 / (l T)) - 1)),
  // c2 = hc/k in metre kelvin. Only ratios of the result are used.
  constexpr double c2 = 1.438776877e-2;
  TIEXYZ c;
  for (const TIEObserverRow& r : IECIE1931Observer()) {
    const double l = r.nm * 1e-9;
    const double p = 1.0 / (std::pow(l, 5) * std::expm1(c2 / (l * kelvin)));
    c.X += p * r.x;
    c.Y += p * r.y;
    c.Z += p * r.z;
  }
  return c;
}

void IEXYZToLinearSRGB(const TIEXYZ& c, double& r, double& g, double& b) {
  r = 3.2404542 * c.X - 1.5371385 * c.Y - 0.4985314 * c.Z;
  g = -0.9692660 * c.X + 1.8760108 * c.Y + 0.0415560 * c.Z;
  b = 0.0556434 * c.X - 0.2040259 * c.Y + 1.0572252 * c.Z;
}

double IESRGBToLinear(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }

double IELinearToSRGB(double v) { return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055; }

TIEChannelTables IETemperatureTables(int kelvin) {
  kelvin = std::clamp(kelvin, kIEMinKelvin, kIEMaxKelvin);
  if (kelvin == kIENeutralKelvin) return TIEChannelTables::Identity();
  double w[3], n[3];
  IEXYZToLinearSRGB(IEBlackBodyXYZ(kelvin), w[0], w[1], w[2]);
  IEXYZToLinearSRGB(IEBlackBodyXYZ(kIENeutralKelvin), n[0], n[1], n[2]);
  double gain[3];
  for (int c = 0; c < 3; ++c) gain[c] = w[c] / n[c];
  const double green = gain[1];
  for (double& g : gain) g = std::max(0.0, g / green);
  TIEChannelTables t;
  std::array<uint8_t, 256>* out[3] = {&t.R, &t.G, &t.B};
  for (int i = 0; i < 256; ++i) {
    const double lin = IESRGBToLinear(i / 255.0);
    for (int c = 0; c < 3; ++c) {
      const double v = IELinearToSRGB(std::min(1.0, gain[c] * lin));
      (*out[c])[size_t(i)] = vcl::ClampToByte(std::lround(v * 255.0));
    }
  }
  return t;
}

void IEAdjustTemperature(TIEBitmap& bmp, int kelvin) {
  if (bmp.PixelFormat() != ie24RGB || bmp.IsEmpty()) return;
  IEApplyChannelTables(bmp, IETemperatureTables(kelvin));
}

// ---- integer HSV ----

namespace {
// Round(c / 255 * 99) for every byte, ties to even.
const std::array<int, 256>& scaled99() {
  static const std::array<int, 256> t = [] {
    std::array<int, 256> a{};
    for (int i = 0; i < 256; ++i) a[size_t(i)] = int(vcl::Round(i / 255.0L * 99.0L));
    return a;
  }();
  return t;
}
// Round(c / 99 * 255) for every step 0..99, ties to even.
const std::array<uint8_t, 100>& bytes99() {
  static const std::array<uint8_t, 100> t = [] {
    std::array<uint8_t, 100> a{};
    for (int i = 0; i < 100; ++i) a[size_t(i)] = vcl::ClampToByte(vcl::Round(i / 99.0L * 255.0L));
    return a;
  }();
  return t;
}
}  // namespace

void IERGBToIntHSV(uint8_t R, uint8_t G, uint8_t B, int& h, int& s, int& v) {
  const std::array<int, 256>& k = scaled99();
  const int r = k[R], g = k[G], b = k[B];
  v = std::max({r, g, b});
  const int d = v - std::min({r, g, b});
  s = v == 0 ? 0 : d * 99 / v;
  if (s == 0) {
    h = 0;
    return;
  }
  if (r == v) h = (g - b) * 60 / d;
  else if (g == v) h = (b - r) * 60 / d + 120;
  else h = (r - g) * 60 / d + 240;
  if (h < 0) h += 360;
}

void IEIntHSVToRGB(int h, int s, int v, uint8_t& R, uint8_t& G, uint8_t& B) {
  if (h < 0) h += 360;
  else if (h >= 360) h -= 360;
  s = std::clamp(s, 0, 99);
  v = std::clamp(v, 0, 99);
  int r, g, b;
  if (s == 0) {
    r = g = b = v;
  } else {
    const int f = h % 60, sector = h / 60, sv = s * v;
    const int p = v - sv / 99, q = v - sv * f / 5940, t = v - sv * (60 - f) / 5940;
    switch (sector) {
      case 0: r = v, g = t, b = p; break;
      case 1: r = q, g = v, b = p; break;
      case 2: r = p, g = v, b = t; break;
      case 3: r = p, g = q, b = v; break;
      case 4: r = t, g = p, b = v; break;
      default: r = v, g = p, b = q; break;
    }
  }
  const std::array<uint8_t, 100>& byte = bytes99();
  R = byte[size_t(r)];
  G = byte[size_t(g)];
  B = byte[size_t(b)];
}

TIEHistogram IEGetHistogram(const TIEBitmap& src, const TIEMask* sel, bool withHue) {
  TIEHistogram h;
  if (src.IsEmpty()) return h;
  TIEBitmap bmp = src;
  if (bmp.PixelFormat() != ie24RGB) bmp.ConvertTo(ie24RGB);
  const bool useSel = sel && !sel->IsEmpty() && sel->Width() == bmp.Width() && sel->Height() == bmp.Height();
  std::mutex m;
  const TIEBitmap& cb = bmp;
  ie::ParallelRows(cb.Height(), [&](int y0, int y1) {
    TIEHistogram part;  // per band, summed at the end: integer sums, same result in any order
    if (!useSel && !withHue) {
      // The plain count, four pixels at a time into four sets of tables:
      // neighbouring pixels of a photo mostly share their levels, and
      // counts into one table would wait for each other.
      std::array<std::array<uint32_t, 256>, 4> R{}, G{}, B{}, Y{};
      const int w = cb.Width();
      for (int y = y0; y < y1; ++y) {
        const TRGB* p = reinterpret_cast<const TRGB*>(cb.ScanLine(y));
        int x = 0;
        for (; x + 4 <= w; x += 4)
          for (int k = 0; k < 4; ++k) {
            const TRGB& c = p[x + k];
            ++R[size_t(k)][c.r];
            ++G[size_t(k)][c.g];
            ++B[size_t(k)][c.b];
            ++Y[size_t(k)][IELuma601(c)];
          }
        for (; x < w; ++x) {
          ++R[0][p[x].r];
          ++G[0][p[x].g];
          ++B[0][p[x].b];
          ++Y[0][IELuma601(p[x])];
        }
      }
      for (size_t i = 0; i < 256; ++i) {
        part.R[i] = R[0][i] + R[1][i] + R[2][i] + R[3][i];
        part.G[i] = G[0][i] + G[1][i] + G[2][i] + G[3][i];
        part.B[i] = B[0][i] + B[1][i] + B[2][i] + B[3][i];
        part.Gray[i] = Y[0][i] + Y[1][i] + Y[2][i] + Y[3][i];
      }
      part.Count = uint64_t(w) * uint64_t(y1 - y0);
    } else {
      for (int y = y0; y < y1; ++y) {
        const TRGB* p = reinterpret_cast<const TRGB*>(cb.ScanLine(y));
        const uint8_t* s = useSel ? sel->ScanLine(y) : nullptr;
        for (int x = 0; x < cb.Width(); ++x) {
          if (s && !s[x]) continue;
          ++part.R[p[x].r];
          ++part.G[p[x].g];
          ++part.B[p[x].b];
          ++part.Gray[IELuma601(p[x])];
          ++part.Count;
          if (withHue) {
            int hue, sat, val;
            IERGBToIntHSV(p[x].r, p[x].g, p[x].b, hue, sat, val);
            if (sat > 0) ++part.Hue[size_t(hue)];
          }
        }
      }
    }
    std::lock_guard<std::mutex> lock(m);
    for (int i = 0; i < 256; ++i) {
      h.R[size_t(i)] += part.R[size_t(i)];
      h.G[size_t(i)] += part.G[size_t(i)];
      h.B[size_t(i)] += part.B[size_t(i)];
      h.Gray[size_t(i)] += part.Gray[size_t(i)];
    }
    if (withHue)
      for (size_t i = 0; i < part.Hue.size(); ++i) h.Hue[i] += part.Hue[i];
    h.Count += part.Count;
  });
  return h;
}

namespace {
int bwGrey(const uint8_t* p) { return (30 * p[2] + 59 * p[1] + 11 * p[0]) / 100; }

// Every pixel black or white by white(grey, x, y).
template <class White>
void toBlackAndWhite(TIEBitmap& bmp, White white) {
  if (bmp.IsEmpty()) return;
  if (bmp.PixelFormat() != ie24RGB) bmp.ConvertTo(ie24RGB);
  const int w = bmp.Width();
  ie::ParallelRows(bmp, bmp.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      uint8_t* p = bmp.ScanLine(y);
      for (int x = 0; x < w; ++x, p += 3) p[0] = p[1] = p[2] = white(bwGrey(p), x, y) ? 255 : 0;
    }
  });
}

// One row of the fixed threshold: grey >= t with grey = (30 R + 59 G + 11 B)
// div 100 is 30 R + 59 G + 11 B >= 100 t (whole numbers, the sum never
// negative), so no division per pixel. Branch-free so that the compiler
// vectorises it; the AVX2 clone (picked when the program loads) has the byte
// shuffles that take three-byte pixels apart, which keeps the pass at the
// speed of a copy. Both clones give the same bytes.
__attribute__((target_clones("avx2", "default"))) void thresholdRow(uint8_t* p, int w, int limit) {
  for (int x = 0; x < w; ++x, p += 3) {
    const uint8_t v = 30 * p[2] + 59 * p[1] + 11 * p[0] >= limit ? 255 : 0;
    p[0] = v;
    p[1] = v;
    p[2] = v;
  }
}
}  // namespace

int IEBayer8(int x, int y) {
  static constexpr uint8_t m[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},   {48, 16, 56, 24, 50, 18, 58, 26},
                                      {12, 44, 4, 36, 14, 46, 6, 38},  {60, 28, 52, 20, 62, 30, 54, 22},
                                      {3, 35, 11, 43, 1, 33, 9, 41},   {51, 19, 59, 27, 49, 17, 57, 25},
                                      {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21}};
  return m[y & 7][x & 7];
}

TRGB IEAverageRGB(const TIEBitmap& bmp) {
  if (bmp.IsEmpty()) return TRGB{128, 128, 128};
  TIEBitmap converted;
  if (bmp.PixelFormat() != ie24RGB) {
    converted = bmp;
    converted.ConvertTo(ie24RGB);
  }
  // Read through a const reference: a shared buffer is read, never copied.
  const TIEBitmap& rgb = bmp.PixelFormat() == ie24RGB ? bmp : converted;
  const int w = rgb.Width();
  uint64_t sum[3] = {0, 0, 0};
  std::mutex m;
  ie::ParallelRows(rgb.Height(), [&](int y0, int y1) {
    uint64_t part[3] = {0, 0, 0};
    for (int y = y0; y < y1; ++y) {
      const uint8_t* p = rgb.ScanLine(y);
      for (int x = 0; x < w; ++x, p += 3) part[0] += p[0], part[1] += p[1], part[2] += p[2];
    }
    std::lock_guard<std::mutex> lock(m);
    for (int c = 0; c < 3; ++c) sum[c] += part[c];
  });
  const uint64_t n = uint64_t(rgb.Width()) * uint64_t(rgb.Height());
  return TRGB{uint8_t(sum[0] / n), uint8_t(sum[1] / n), uint8_t(sum[2] / n)};
}

int IEAutoBWThreshold(const TIEBitmap& bmp) {
  const TRGB m = IEAverageRGB(bmp);
  const uint8_t mean[3] = {m.b, m.g, m.r};
  return bwGrey(mean);
}

void IEConvertToBWThreshold(TIEBitmap& bmp, int threshold) {
  if (bmp.IsEmpty()) return;
  // Beyond 0..256 every grey level falls on the same side as at the ends.
  const int t = std::clamp(threshold < 0 ? IEAutoBWThreshold(bmp) : threshold, 0, 256);
  if (bmp.PixelFormat() != ie24RGB) bmp.ConvertTo(ie24RGB);
  const int w = bmp.Width();
  ie::ParallelRows(bmp, bmp.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) thresholdRow(bmp.ScanLine(y), w, 100 * t);
  });
}

void IEConvertToBWOrdered(TIEBitmap& bmp) {
  toBlackAndWhite(bmp, [](int g, int x, int y) { return g * 64 >= (2 * IEBayer8(x, y) + 1) * 128; });
}

void IEConvertToSepia(TIEBitmap& bmp, int depth) {
  forPixels24(bmp, [depth](TRGB& p) {
    const int g = IELuma601(p);
    p = TRGB{vcl::ClampToByte(g - depth), vcl::ClampToByte(g + depth), vcl::ClampToByte(g + 2 * depth)};
  });
}

void IECastColorRange(TIEBitmap& bmp, TRGB begin, TRGB end, TRGB cast) {
  forPixels24(bmp, [&](TRGB& c) {
    if (c.r >= begin.r && c.r <= end.r && c.g >= begin.g && c.g <= end.g && c.b >= begin.b && c.b <= end.b) c = cast;
  });
}

void IERGBToHSL(uint8_t R, uint8_t G, uint8_t B, double& h, double& s, double& l) {
  const double r = R / 255.0, g = G / 255.0, b = B / 255.0;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  l = (mx + mn) / 2;
  if (mx == mn) {
    h = s = 0;
    return;
  }
  const double d = mx - mn;
  s = l < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
  if (r == mx) h = (g - b) / d;
  else if (g == mx) h = 2 + (b - r) / d;
  else h = 4 + (r - g) / d;
  h /= 6;
  if (h < 0) h += 1;
}

namespace {
double hslChannel(double m1, double m2, double h) {
  if (h < 0) h += 1;
  else if (h > 1) h -= 1;
  if (h < 1.0 / 6) return m1 + (m2 - m1) * h * 6;
  if (h < 0.5) return m2;
  if (h < 2.0 / 3) return m1 + (m2 - m1) * (2.0 / 3 - h) * 6;
  return m1;
}
uint8_t hslByte(double x) { return vcl::ClampToByte(vcl::Round(x * 255.0L)); }
}  // namespace

void IEHSLToRGB(double h, double s, double l, uint8_t& R, uint8_t& G, uint8_t& B) {
  if (h < 0) h += 1;
  else if (h > 1) h -= 1;
  s = std::clamp(s, 0.0, 1.0);
  l = std::clamp(l, 0.0, 1.0);
  if (s == 0) {
    R = G = B = hslByte(l);
    return;
  }
  const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s, m1 = 2 * l - m2;
  R = hslByte(hslChannel(m1, m2, h + 1.0 / 3));
  G = hslByte(hslChannel(m1, m2, h));
  B = hslByte(hslChannel(m1, m2, h - 1.0 / 3));
}

void IEHSLvarPixel(uint8_t& r, uint8_t& g, uint8_t& b, double hue, int saturation, int lightness) {
  double h, s, l;
  IERGBToHSL(r, g, b, h, s, l);
  // Toward 0 below zero, toward 1 above: -100 and 100 reach the ends.
  auto vary = [](double x, int v) { return v < 0 ? x * (1 + v / 100.0) : x + (1 - x) * v / 100.0; };
  h += hue / 360.0;
  h -= std::floor(h);
  IEHSLToRGB(h, vary(s, saturation), vary(l, lightness), r, g, b);
}

void IEHSLvar(TIEBitmap& bmp, double hue, int saturation, int lightness) {
  if (bmp.IsEmpty() || bmp.PixelFormat() != ie24RGB) return;
  if (hue == 0 && saturation == 0 && lightness == 0) return;
  ie::ParallelRows(bmp, bmp.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      TRGB* p = bmp.PPixels_ie24RGB(0, y);
      for (int x = 0; x < bmp.Width(); ++x) IEHSLvarPixel(p[x].r, p[x].g, p[x].b, hue, saturation, lightness);
    }
  });
}

void IEApplySaturationCurve(TIEBitmap& picture, int strength) {
  if (picture.IsEmpty() || picture.PixelFormat() != ie24RGB || strength == 0) return;
  const float k = strength > 0 ? 1.0f + strength / 100.0f : 1.0f + strength / 175.0f;
  // For a fixed hue and value every channel is value - (value - c) scaled by
  // the saturation, so the new saturation s' scales the distances to the
  // brightest channel by s'/s: hue and value stay exact, with no quantised
  // HSV round trip. The ratio depends only on (max, min): one table.
  std::vector<float> ratio(256 * 256, 1.0f);
  for (int mx = 1; mx < 256; ++mx)
    for (int mn = 0; mn < mx; ++mn) {
      const float s = float(mx - mn) / float(mx);
      ratio[size_t(mx * 256 + mn)] = std::min(1.0f, std::exp(std::log(s) * (1.0f / k))) / s;
    }
  ie::ParallelRows(picture, picture.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      uint8_t* p = picture.ScanLine(y);
      for (int x = 0; x < picture.Width(); ++x, p += 3) {
        const int mx = std::max(p[0], std::max(p[1], p[2])), mn = std::min(p[0], std::min(p[1], p[2]));
        if (mx == mn) continue;  // grey has no saturation to change
        const float q = ratio[size_t(mx * 256 + mn)];
        for (int i = 0; i < 3; ++i) p[i] = uint8_t(std::clamp(int(std::lround(mx - (mx - p[i]) * q)), 0, 255));
      }
    }
  });
}

// ---- false colours ----

void BuildGrayColorMap(uint8_t index, TIEColorMap& map) {
  map.assign(256, TRGB{0, 0, 0});
  // The menu order differs from the stored one: PET20Step is stored last.
  static constexpr int kStored[] = {0, 1, 2, 4, 3};
  if (index < 5) {
    const auto& planes = GrayColorMapTables[kStored[index]];
    for (int i = 0; i < 256; ++i) map[size_t(i)] = CreateRGB(planes[0][i], planes[1][i], planes[2][i]);
  } else if (index == 5) {
    for (int i = 0; i < 256; ++i) map[size_t(i)] = CreateRGB(255 - i, 255 - i, 255 - i);
  }
}

void MapGrayToColor(TIEBitmap& bmp, const TIEColorMap& map) {
  if (bmp.IsEmpty() || map.size() != 256) return;
  if (bmp.PixelFormat() != ie24RGB) bmp.ConvertTo(ie24RGB);
  const int w = bmp.Width();
  const TRGB* m = map.data();
  forRows(bmp, [&](int, uint8_t* p) {
    TRGB* px = reinterpret_cast<TRGB*>(p);
    for (int x = 0; x < w; ++x) px[x] = m[IELuma601(px[x])];
  });
}
