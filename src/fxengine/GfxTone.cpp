// Tone and colour effects of the engine. Most reduce to one 256-entry table
// per channel, built once per block (or once per run where a whole-picture
// statistic feeds it) and applied in one pass over the block's bytes.
#include "fxengine/GfxTone.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

#include "imagepack/IEParallel.h"
#include "vcl/Numbers.h"

namespace fx {
namespace {

using Ext = long double;  // the effects' formulas were designed in 80-bit precision

const uint8_t kCurves[8][256] = {
#include "fxengine/GfxToneCurves.inc"
};

using TLut = std::array<uint8_t, 256>;

TLut IdentityLut() {
  TLut l;
  for (int i = 0; i < 256; ++i) l[size_t(i)] = uint8_t(i);
  return l;
}

// Every byte of the block through one table (all three channels alike).
void ApplyLut(TGfxBlock& b, const TLut& lut) {
  const size_t bytes = size_t(b.rect.Width()) * 3;
  for (int y = b.rect.top; y <= b.rect.bottom; ++y) {
    const uint8_t* s = b.SrcRow(y) + size_t(b.rect.left) * 3;
    uint8_t* d = b.DstRow(y);
    for (size_t i = 0; i < bytes; ++i) d[i] = lut[s[i]];
  }
}

// Each channel through its own table (blue, green, red as stored).
void ApplyChannelLuts(TGfxBlock& b, const TLut (&lut)[3]) {
  const int w = b.rect.Width();
  for (int y = b.rect.top; y <= b.rect.bottom; ++y) {
    const uint8_t* s = b.SrcRow(y) + size_t(b.rect.left) * 3;
    uint8_t* d = b.DstRow(y);
    for (int x = 0; x < w; ++x, s += 3, d += 3) {
      d[0] = lut[0][s[0]];
      d[1] = lut[1][s[1]];
      d[2] = lut[2][s[2]];
    }
  }
}

// Runs body(y0, y1, local) over row bands of the picture, each band with its
// own accumulator, and merges the bands' accumulators in any order: the
// statistics are sums and extremes, which do not depend on that order.
template <class Acc, class Body, class Merge>
Acc ReduceRows(const TIEBitmap& src, Acc init, Body body, Merge merge) {
  Acc total = init;
  std::mutex m;
  ie::ParallelRows(src.Height(), [&](int y0, int y1) {
    Acc local = init;
    for (int y = y0; y < y1; ++y) body(src.ScanLine(y), src.Width(), local);
    std::lock_guard<std::mutex> lock(m);
    merge(total, local);
  });
  return total;
}

// ---- Shadow/Highlights ------------------------------------------------------

struct TShadowTables {
  TLut T;
  bool identity = true;
  bool hsv = false;
};

}  // namespace

const uint8_t (&GfxToneCurves())[8][256] { return kCurves; }

std::shared_ptr<const void> GfxShadowHighlightsPrepare(const TIEBitmap&, const TGfxArgs& args) {
  auto t = std::make_shared<TShadowTables>();
  t->hsv = args.Bool(4);
  // Control order of the request: highlight, shadow, whites, blacks; each
  // pulls the tones toward its curve by |v| * 2.55 / 255.
  TLut A[4];
  for (int c = 0; c < 4; ++c) {
    const int v = args.Int(c);
    const int k = int(vcl::Trunc(std::fabs(Ext(v)) * 2.55L + 0.5L));
    const uint8_t* C = kCurves[2 * c + (v < 0 ? 1 : 0)];
    for (int i = 0; i < 256; ++i) A[c][size_t(i)] = uint8_t(k != 0 ? i + k * (C[i] - i) / 255 : i);
  }
  for (int i = 0; i < 256; ++i) {
    t->T[size_t(i)] = A[0][A[1][A[2][A[3][size_t(i)]]]];
    t->identity = t->identity && t->T[size_t(i)] == i;
  }
  return t;
}

void GfxShadowHighlights(TGfxBlock& b) {
  const TShadowTables& t = b.Shared<TShadowTables>();
  // The identity table copies: the integer HSV round trip is not exact, and
  // all-zero controls must leave the picture as it is.
  if (t.identity) return GfxCopyBlock(b);
  if (!t.hsv) return ApplyLut(b, t.T);
  const int w = b.rect.Width();
  for (int y = b.rect.top; y <= b.rect.bottom; ++y) {
    const uint8_t* s = b.SrcRow(y) + size_t(b.rect.left) * 3;
    uint8_t* d = b.DstRow(y);
    for (int x = 0; x < w; ++x, s += 3, d += 3) {
      const TGfxHSV hsv = GfxRGBToHSV(s[2], s[1], s[0]);
      const TRGB o = GfxHSVToRGB(hsv.H, hsv.S, t.T[hsv.V]);
      d[0] = o.b;
      d[1] = o.g;
      d[2] = o.r;
    }
  }
}

// ---- Sepia ------------------------------------------------------------------

namespace {
// The nine products coefficient * value, so a pixel costs three sums of
// table entries instead of nine extended multiplications; the sums are the
// same as the formula's, term by term and in its order.
struct TSepiaTables {
  bool copy = false;
  Ext t[3][3][256];  // [output r, g, b][input r, g, b][value]
};
}  // namespace

std::shared_ptr<const void> GfxSepiaPrepare(const TIEBitmap&, const TGfxArgs& args) {
  auto t = std::make_shared<TSepiaTables>();
  const int s = args.Int(0);
  t->copy = s <= 0;  // no strength: the pixel as it is
  const Ext b = Ext(s) / 100;
  const Ext k[3][3] = {{1 - 0.607L * b, 0.769L * b, 0.189L * b},
                       {0.349L * b, 1 - 0.314L * b, 0.168L * b},
                       {0.272L * b, 0.534L * b, 1 - 0.869L * b}};
  for (int o = 0; o < 3; ++o)
    for (int i = 0; i < 3; ++i)
      for (int v = 0; v < 256; ++v) t->t[o][i][v] = k[o][i] * v;
  return t;
}

void GfxSepia(TGfxBlock& b) {
  const TSepiaTables& t = b.Shared<TSepiaTables>();
  if (t.copy) return GfxCopyBlock(b);
  // Capped at 255, rounded to a Single, then truncated.
  auto out = [](Ext v) { return uint8_t(v > 255 ? 255 : v < 0 ? 0 : vcl::Trunc(float(v))); };
  const int w = b.rect.Width();
  for (int y = b.rect.top; y <= b.rect.bottom; ++y) {
    const uint8_t* s = b.SrcRow(y) + size_t(b.rect.left) * 3;
    uint8_t* d = b.DstRow(y);
    for (int x = 0; x < w; ++x, s += 3, d += 3) {
      const int R = s[2], G = s[1], B = s[0];
      d[2] = out(t.t[0][0][R] + t.t[0][1][G] + t.t[0][2][B]);
      d[1] = out(t.t[1][0][R] + t.t[1][1][G] + t.t[1][2][B]);
      d[0] = out(t.t[2][0][R] + t.t[2][1][G] + t.t[2][2][B]);
    }
  }
}

// ---- Adjust color -----------------------------------------------------------

void GfxAdjustColor(TGfxBlock& b) {
  const int bv = b.args.Int(0), sv = b.args.Int(2);
  const int cv = std::min(b.args.Int(1), 99);  // 100 would divide by cos(pi / 2)
  const int fb = int(vcl::Trunc(bv * 2.55L)) + 255, fs = int(vcl::Trunc(sv * 2.55L)) + 255;
  const Ext a = cv * std::numbers::pi_v<Ext> / 200;
  const Ext k = cv <= 0 ? std::cos(a) : 1 / std::cos(a);
  TLut C, L;
  // The contrast pivots about 170, not the middle grey.
  for (int i = 0; i < 256; ++i) C[size_t(i)] = GfxClamp(int(vcl::Round((i - 170) * k + 170)));
  for (int i = 0; i < 256; ++i) L[size_t(i)] = C[GfxClamp(fb * i / 255)];
  const int w = b.rect.Width();
  for (int y = b.rect.top; y <= b.rect.bottom; ++y) {
    const uint8_t* s = b.SrcRow(y) + size_t(b.rect.left) * 3;
    uint8_t* d = b.DstRow(y);
    for (int x = 0; x < w; ++x, s += 3, d += 3) {
      const int g = (s[0] + s[1] + s[2]) / 3;
      const int grey = g - g * fs / 255;  // saturation mixes each channel with the grey
      for (int c = 0; c < 3; ++c) d[c] = L[GfxClamp(s[c] * fs / 255 + grey)];
    }
  }
}

// ---- FilmStock --------------------------------------------------------------

namespace {
struct TFilmStock {
  TLut Y;  // new luma by old luma
};
}  // namespace

std::shared_ptr<const void> GfxFilmStockPrepare(const TIEBitmap& src, const TGfxArgs& args) {
  // The luma range of the whole picture, once per run.
  struct TRange {
    int lo, hi;
  };
  const TRange range = ReduceRows(
      src, TRange{255, 0},
      [](const uint8_t* row, int w, TRange& r) {
        for (int x = 0; x < w; ++x, row += 3) {
          const int Y = GfxLuma(row[2], row[1], row[0]);
          r.lo = std::min(r.lo, Y);
          r.hi = std::max(r.hi, Y);
        }
      },
      [](TRange& t, const TRange& l) {
        t.lo = std::min(t.lo, l.lo);
        t.hi = std::max(t.hi, l.hi);
      });
  const int n1 = range.lo, n2 = std::max(range.hi, range.lo);
  const Ext d = Ext(args.Int(0) - 32) / 1568;
  const Ext e = d * 3 + 0.3L - d * 0.3L;  // 0.3 at ISO 32, 3.0 at ISO 1600
  // A single-level picture divides by 1 (n2 - n1 + 1).
  const Ext scale = Ext(255) / (n2 - n1 + 1);
  auto t = std::make_shared<TFilmStock>();
  for (int i = 0; i < 256; ++i) {
    const float F = float(255 * std::pow(Ext(i) / 255, e));
    t->Y[size_t(i)] = GfxClamp(int(std::clamp<Ext>(vcl::Trunc((F - n1) * scale + 0.5L), -1000, 1000)));
  }
  return t;
}

void GfxFilmStock(TGfxBlock& b) {
  const TLut& lut = b.Shared<TFilmStock>().Y;
  const int w = b.rect.Width();
  for (int y = b.rect.top; y <= b.rect.bottom; ++y) {
    const uint8_t* s = b.SrcRow(y) + size_t(b.rect.left) * 3;
    uint8_t* d = b.DstRow(y);
    for (int x = 0; x < w; ++x, s += 3, d += 3) {
      const TGfxYCrCb c = GfxToYCbCr(s[2], s[1], s[0]);
      const TRGB o = GfxFromYCbCr(lut[c.Y], c.Cr, c.Cb);
      d[0] = o.b;
      d[1] = o.g;
      d[2] = o.r;
    }
  }
}

// ---- Histogram equalize -----------------------------------------------------

namespace {
struct THistEqualize {
  TLut lut[3];  // blue, green, red
};
using TCounts = std::array<std::array<uint64_t, 256>, 3>;
}  // namespace

std::shared_ptr<const void> GfxHistEqualizePrepare(const TIEBitmap& src, const TGfxArgs& args) {
  const TCounts counts = ReduceRows(
      src, TCounts{},
      [](const uint8_t* row, int w, TCounts& c) {
        for (int x = 0; x < w; ++x, row += 3) {
          ++c[0][row[0]];
          ++c[1][row[1]];
          ++c[2][row[2]];
        }
      },
      [](TCounts& t, const TCounts& l) {
        for (int c = 0; c < 3; ++c)
          for (int v = 0; v < 256; ++v) t[size_t(c)][size_t(v)] += l[size_t(c)][size_t(v)];
      });
  auto t = std::make_shared<THistEqualize>();
  const Ext p = Ext(args.Int(0)) / 100;
  for (int c = 0; c < 3; ++c) {
    // Weights count^(s / 100), summed as Singles.
    float P[256];
    float sum = 0;
    for (int v = 0; v < 256; ++v) {
      const uint64_t n = counts[size_t(c)][size_t(v)];
      const float wgt = n == 0 ? 0.0f : float(std::pow(Ext(n), p));
      sum = sum + wgt;
      P[v] = sum;
    }
    TLut& lut = t->lut[c];
    if (!(P[255] > 0)) {  // nothing counted: the channel stays as it is
      lut = IdentityLut();
      continue;
    }
    const Ext scale = 255 / Ext(P[255]);
    for (int v = 0; v < 256; ++v) lut[size_t(v)] = uint8_t(std::clamp<long long>(vcl::Trunc(P[v] * scale), 0, 255));
  }
  return t;
}

void GfxHistEqualize(TGfxBlock& b) { ApplyChannelLuts(b, b.Shared<THistEqualize>().lut); }

// ---- Vignette ---------------------------------------------------------------

void GfxVignette(TGfxBlock& b) {
  const int cx = b.W() / 2, cy = b.H() / 2;
  const int a = b.args.Int(0);
  if (cx == 0 || a == 0) return GfxCopyBlock(b);
  // Normalised by the half width alone, also on tall pictures.
  const Ext den = 2 * Ext(cx) * cx, amount = Ext(a) / 100;
  const int w = b.rect.Width();
  for (int y = b.rect.top; y <= b.rect.bottom; ++y) {
    const long long dy2 = (long long)(cy - y) * (cy - y);
    const uint8_t* s = b.SrcRow(y) + size_t(b.rect.left) * 3;
    uint8_t* d = b.DstRow(y);
    for (int i = 0; i < w; ++i, s += 3, d += 3) {
      const int x = b.rect.left + i;
      const float q = float(Ext((long long)(cx - x) * (cx - x) + dy2) / den);
      const Ext dv = q * Ext(255) * amount;
      const int dd = int(std::clamp<Ext>(vcl::Trunc(dv), -1024, 1024));
      for (int c = 0; c < 3; ++c) d[c] = GfxClamp(s[c] - dd);
    }
  }
}

// ---- Exposure/Contrast ------------------------------------------------------

void GfxExposureContrast(TGfxBlock& b) {
  const int x = b.args.Int(0), c = b.args.Int(1);
  if (x >= 255) return GfxCopyBlock(b);  // outside the controls' range: no division by zero
  const Ext e = std::pow(Ext(2), Ext(c) / 100), f = 127 - 127 * e;
  TLut L;
  for (int i = 0; i < 256; ++i)
    L[size_t(i)] = GfxClamp(int(std::clamp<Ext>(vcl::Trunc((i * e + f) * 255 / (255 - x)), -1000, 1000)));
  ApplyLut(b, L);
}

}  // namespace fx
