#include "layers/GradientModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "imagepack/IEParallel.h"
#include "vcl/Numbers.h"

using vcl::TColor;
using vcl::Trunc;

double GradientMapping(double x, double power) {
  if (power == 0) power = 1;
  if (power == 1) return x;
  if (power > 0) return static_cast<double>(std::pow(static_cast<long double>(x), static_cast<long double>(power)));
  return static_cast<double>(1.0L - std::pow(1.0L - static_cast<long double>(x), static_cast<long double>(-power)));
}

TFunkyGradient::TFunkyGradient() {
  for (int i = 0; i < MaxPoints; ++i) ControlPoint[i].id = i;
  ControlPoint[0].Active = true;
  ControlPoint[0].Alpha = 0.0;
  ControlPoint[0].Color = vcl::clBlue;
  ControlPoint[1].Active = true;
  ControlPoint[1].Alpha = 1.0;
  ControlPoint[1].Color = vcl::clWhite;
}

std::vector<const TControlPoint*> TFunkyGradient::SortedStops() const {
  std::vector<const TControlPoint*> out;
  for (const TControlPoint& p : ControlPoint)
    if (p.Active) out.push_back(&p);
  // Stable: stops on the same position keep their index order, so the later
  // stop's colour is drawn over the earlier one.
  std::stable_sort(out.begin(), out.end(), [](const TControlPoint* a, const TControlPoint* b) { return a->Alpha < b->Alpha; });
  return out;
}

std::vector<TColor> TFunkyGradient::SortedColors() const {
  std::vector<TColor> out;
  for (const TControlPoint* p : SortedStops()) out.push_back(p->Color);
  return out;
}

int TFunkyGradient::AddControlPoint(int colors) {
  if (N >= MaxPoints) return -1;
  const auto stops = SortedStops();
  double pos = 0.5;
  if (stops.size() >= 2) {
    double widest = -1;
    for (size_t k = 0; k + 1 < stops.size(); ++k) {
      const double gap = stops[k + 1]->Alpha - stops[k]->Alpha;
      if (gap > widest) {  // the first of equally wide gaps wins
        widest = gap;
        pos = stops[k]->Alpha + gap / 2;
      }
    }
  }
  for (int i = 0; i < MaxPoints; ++i) {
    TControlPoint& p = ControlPoint[i];
    if (p.Active) continue;
    const std::vector<TRGB> strip = GradientStrip(*this, colors, StripWidth);
    const long long at = std::clamp<long long>(Trunc(static_cast<long double>(StripWidth) * pos), 0, StripWidth - 1);
    p.Active = true;
    p.Alpha = pos;
    p.Color = TRGB2TColor(strip[size_t(at)]);
    ++N;
    return i;
  }
  return -1;
}

bool TFunkyGradient::RemoveControlPoint(int index) {
  if (index < 2 || index >= MaxPoints || !ControlPoint[index].Active) return false;
  ControlPoint[index].Active = false;
  --N;
  if (ActiveControlPoint == index) ActiveControlPoint = 0;
  return true;
}

void TFunkyGradient::ClearInnerPoints() {
  for (int i = 2; i < MaxPoints; ++i) ControlPoint[i].Active = false;
  N = 2;
  if (ActiveControlPoint >= 2) ActiveControlPoint = 0;
}

std::vector<TRGB> GradientStrip(const TFunkyGradient& model, int colors, int length) {
  std::vector<TRGB> strip(size_t(std::max(length, 0)), TRGB{0, 0, 0});
  if (length <= 0) return strip;
  colors = std::clamp(colors, 1, 1024);
  auto put = [&](long long p, TColor c) {
    if (p >= 0 && p < length) strip[size_t(p)] = TColor2TRGB(c);
  };
  const auto stops = model.SortedStops();
  for (size_t k = 0; k + 1 < stops.size(); ++k) {
    const TControlPoint& q = *stops[k];
    const TControlPoint& r = *stops[k + 1];
    const long long o = Trunc(static_cast<long double>(q.Alpha) * length);
    const long long e = Trunc(static_cast<long double>(r.Alpha) * length);
    put(o, q.Color);
    // The threshold is taken from the segment's end position, not its length:
    // later segments therefore get fewer colour steps at the same setting.
    const long double threshold = static_cast<long double>(e) / colors;
    const int qc[3] = {vcl::GetRValue(q.Color), vcl::GetGValue(q.Color), vcl::GetBValue(q.Color)};
    const int rc[3] = {vcl::GetRValue(r.Color), vcl::GetGValue(r.Color), vcl::GetBValue(r.Color)};
    TColor current = q.Color;
    long long t = 0;
    const auto map = q.Mapping ? q.Mapping : GradientMapping;
    for (long long i = std::max(o + 1, -1LL); i < e && i < length; ++i) {
      if (t == 0) {
        const double x = map(static_cast<double>(i - o) / static_cast<double>(e - o), q.PolyPower);
        int v[3];
        // Extended precision: (255 x 0.6) must truncate to 152, as the
        // stored strips of earlier versions do.
        for (int c = 0; c < 3; ++c) v[c] = qc[c] + int(Trunc(static_cast<long double>(rc[c] - qc[c]) * x));
        current = vcl::RGBColor(vcl::ClampToByte(v[0]), vcl::ClampToByte(v[1]), vcl::ClampToByte(v[2]));
      }
      ++t;
      if (t > threshold) t = 0;
      put(i, current);
    }
    put(e, r.Color);
  }
  return strip;
}

std::vector<TColor> GenerateGradient(const TFunkyGradient& model, int colors, TIEBitmap& surface, int w, int h) {
  if (surface.Width() != w || surface.Height() != h || surface.PixelFormat() != ie24RGB) surface.Allocate(w, h);
  if (surface.IsEmpty()) return model.SortedColors();
  const bool alongWidth = h < w;
  const std::vector<TRGB> strip = GradientStrip(model, colors, alongWidth ? w : h);
  ie::ParallelRows(surface, h, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      TRGB* row = surface.PPixels_ie24RGB(0, y);
      if (alongWidth)
        std::copy(strip.begin(), strip.end(), row);
      else
        std::fill(row, row + w, strip[size_t(y)]);
    }
  });
  return model.SortedColors();
}

namespace {

// Copies run into a row so that run[0] lands on column x; clipped to the row.
void PlaceRun(TRGB* row, int w, const std::vector<TRGB>& run, long long x) {
  const long long from = std::max<long long>(0, x);
  const long long to = std::min<long long>(w, x + static_cast<long long>(run.size()));
  if (from < to) std::copy(run.begin() + (from - x), run.begin() + (to - x), row + from);
}

// Offsets of a shear: slope (extent / other) x (1 - v / 100), summed before
// each line; the first Round keeps the fixed shift on whole pixels.
std::vector<long long> ShearOffsets(int count, int extent, int other, int v) {
  std::vector<long long> out(static_cast<size_t>(count));
  const long double slope = static_cast<long double>(extent) / other * (1.0L - v / 100.0L);
  const long long base = vcl::Round(static_cast<long double>(v) * extent / 200.0L) + 2LL * extent;
  long double s = 0;
  for (int i = 0; i < count; ++i) {
    s += slope;
    out[size_t(i)] = vcl::Round(-static_cast<long double>(base) - s);
  }
  return out;
}

}  // namespace

void DrawGradient(TIEBitmap& canvas, const TFunkyGradient& model, int colors, const std::vector<TColor>& sortedColors,
                  TGradientStyle style, TGradientStep rotation) {
  if (sortedColors.size() < 2 || canvas.IsEmpty()) return;
  if (style == gsDiagonal_L || style == gsDiagonal_R || style == gsRadial || style < 0 || style >= gsStyleCount) return;
  if (canvas.PixelFormat() != ie24RGB) canvas.ConvertTo(ie24RGB);
  const int W = canvas.Width(), H = canvas.Height();

  // Every row (or column) is one block copy out of a run of four strips,
  // forward and mirrored, at a computed offset.
  const std::vector<TRGB> F = GradientStrip(model, colors, W);
  std::vector<TRGB> A;
  A.reserve(size_t(W) * 4);
  for (int k = 0; k < 4; ++k) {
    if (k % 2 == 0) A.insert(A.end(), F.begin(), F.end());
    else A.insert(A.end(), F.rbegin(), F.rend());
  }
  while (A.size() < size_t(2) * H) A.insert(A.end(), A.begin(), A.end());
  std::vector<TRGB> B(size_t(H) * 4, TRGB{0, 0, 0});
  for (size_t j = 0; j < B.size() && j + 3 < A.size(); ++j) B[j] = A[j];
  while (B.size() < size_t(2) * W) B.insert(B.end(), B.begin(), B.end());

  bool rows = true;
  std::vector<long long> off;
  auto fill = [&](int count, auto f) {
    off.resize(size_t(count));
    for (int i = 0; i < count; ++i) off[size_t(i)] = f(i);
  };
  const int hh = H / 2, wh = W / 2;
  switch (style) {
    case gsHorizontal_L: fill(H, [&](int) { return -(long long)W; }); break;
    case gsHorizontal_R: fill(H, [&](int) { return 0LL; }); break;
    case gsVertical_T: rows = false; fill(W, [&](int) { return -(long long)H; }); break;
    case gsVertical_B: rows = false; fill(W, [&](int) { return 0LL; }); break;
    case gsDiagonal_2L: off = ShearOffsets(H, W, H, 0); break;
    case gsDiagonal_2R: off = ShearOffsets(H, W, H, 200); break;
    case gsArrow_L: fill(H, [&](int i) { return i < hh ? -(long long)i : 2LL * (i - hh + 1) - i; }); break;
    case gsArrow_R: fill(H, [&](int i) { return i < hh ? (long long)i - hh : (long long)hh - i; }); break;
    case gsArrow_B: rows = false; fill(W, [&](int i) { return i < wh ? (long long)i - wh : (long long)wh - i; }); break;
    case gsArrow_T: rows = false; fill(W, [&](int i) { return i < wh ? -(long long)i : 2LL * (i - wh + 1) - i; }); break;
    case gsRotation:
      if (rotation >= 0) {
        off = ShearOffsets(H, W, H, 2 * rotation);
      } else {
        rows = false;
        off = ShearOffsets(W, H, W, -2 * rotation);
      }
      break;
    default: return;
  }

  if (rows) {
    ie::ParallelRows(canvas, H, [&](int y0, int y1) {
      for (int y = y0; y < y1; ++y) PlaceRun(canvas.PPixels_ie24RGB(0, y), W, A, off[size_t(y)]);
    });
  } else {
    const long long bl = static_cast<long long>(B.size());
    ie::ParallelRows(canvas, H, [&](int y0, int y1) {
      for (int y = y0; y < y1; ++y) {
        TRGB* row = canvas.PPixels_ie24RGB(0, y);
        for (int x = 0; x < W; ++x) {
          const long long j = y - off[size_t(x)];
          if (j >= 0 && j < bl) row[x] = B[size_t(j)];
        }
      }
    });
  }
}

namespace {

void RenderDiagonal(TIEBitmap& target, const std::vector<TRGB>& strip, bool toRight, int sw, int sh) {
  const int pw = target.Width(), ph = target.Height();
  const long double d = static_cast<long double>(sw + sh) / static_cast<long double>(strip.size());
  // The right lines run one further so that column 0 ends with a line too.
  const long long gMax = (long long)sw + sh - (toRight ? 1 : 2);
  const long long last = static_cast<long long>(strip.size()) - 1;
  ie::ParallelRows(target, ph, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      TRGB* row = target.PPixels_ie24RGB(0, y);
      // One 45-degree line per g: x + y = g (left), sw - x + y = g (right).
      // The right lines also cover column 0, which a line drawn without its
      // end point would leave unpainted.
      const int xEnd = std::min(pw, toRight ? sw + 1 : sw);
      for (int x = 0; x < xEnd; ++x) {
        const long long g = toRight ? (long long)sw - x + y : (long long)x + y;
        if (g < 0 || g > gMax) continue;
        row[x] = strip[size_t(std::min(last, Trunc(g / d)))];
      }
    }
  });
}

// An ellipse of the radial style. All of them share the picture's centre;
// in doubled coordinates, where every semi-axis of the design (half a whole
// number, plus 1.5 for the pen) is a whole number, the test "inside or on the
// stroke" is exact integer arithmetic, the same answer as in real numbers:
// (2x + 1 - w)^2 (2b)^2 + (2y + 1 - h)^2 (2a)^2 <= (2a)^2 (2b)^2.
struct Ring {
  long long a2, b2;  // (2a)^2, (2b)^2: the doubled semi-axes, squared
  TRGB color;
};

// Concentric ellipses of pen width 3 drawn from the outside in; each pixel
// shows the innermost ellipse whose stroke or inside reaches it, pixels
// outside them all the fill colour. The rings are nested, so along a row from
// its left end to the centre each ring begins where its inside does (or
// where the ring outside it began, if that is later): one square root per
// ring and row, checked exactly, instead of a test per pixel. The right half
// of a row mirrors its left half and the bottom half of the picture mirrors
// the top, as the tests are symmetric about the centre. Every pixel is
// written once, in the bands.
// n pixels of one colour: eight at a time as three 8-byte words.
void fillPixels(TRGB* d, int n, TRGB c) {
  int i = 0;
  if (n >= 8) {
    uint8_t pattern[24];
    for (int k = 0; k < 8; ++k) std::memcpy(pattern + 3 * k, &c, 3);
    uint64_t w[3];
    std::memcpy(w, pattern, sizeof w);
    uint8_t* p = reinterpret_cast<uint8_t*>(d);
    for (; i + 8 <= n; i += 8, p += 24) std::memcpy(p, w, sizeof w);
  }
  std::fill(d + i, d + n, c);
}

// The right part of a row (columns left .. pw - 1) as the mirror image of
// its left part: pixel x := pixel pw - 1 - x. Each pixel moves as a 4-byte
// word whose fourth byte the next pixel overwrites; the last one as 3 bytes.
void mirrorLeftHalf(TRGB* row, int pw, int left) {
  uint8_t* d = reinterpret_cast<uint8_t*>(row + left);
  const uint8_t* s = reinterpret_cast<const uint8_t*>(row + (pw - left - 1));
  const int n = pw - left;
  for (int j = 0; j + 1 < n; ++j, d += 3, s -= 3) {
    uint32_t v;
    std::memcpy(&v, s, 4);  // s + 3 is still in the row: s lies left of its end
    std::memcpy(d, &v, 4);
  }
  if (n > 0) std::memcpy(d, s, 3);
}

template <class Wide>
void RenderRadialRings(TIEBitmap& target, const std::vector<Ring>& rings, TRGB fill) {
  const int pw = target.Width(), ph = target.Height();
  const int left = (pw + 1) / 2;  // columns with 2x + 1 <= pw: the left half and the centre
  const int top = (ph + 1) / 2;   // rows computed; the others are their copies
  const int n = int(rings.size());
  ie::ParallelRows(target, top, [&](int y0, int y1) {
    // Per ring, the half-width (in doubled units) of its inside on the row:
    // the largest m with m^2 b2 <= a2 (b2 - dy^2). Going down the top half
    // dy shrinks, so m only grows: found once by a square root, then stepped.
    std::vector<long long> half(static_cast<size_t>(n), -1);
    for (int y = y0; y < y1; ++y) {
      TRGB* row = target.PPixels_ie24RGB(0, y);
      const long long dy = 2LL * y + 1 - ph;
      const Wide dy2 = Wide(dy) * dy;
      int x = 0;
      TRGB colour = fill;
      for (int g = 0; g < n; ++g) {
        const Ring& r = rings[size_t(g)];
        const Wide rest = Wide(r.b2) - dy2;
        if (rest < 0) break;  // the ring does not reach this row, nor does any inside it
        const Wide bound = Wide(r.a2) * rest;
        long long& m = half[size_t(g)];
        if (m < 0) {
          // A double's square root is within one of the answer.
          m = static_cast<long long>(std::sqrt(static_cast<double>(bound) / static_cast<double>(r.b2)));
          while (m > 0 && Wide(m) * m * r.b2 > bound) --m;
        }
        while (Wide(m + 1) * (m + 1) * r.b2 <= bound) ++m;
        // First column with |2x + 1 - pw| <= m on the left: 2x + 1 >= pw - m.
        const long long t = pw - m - 1;
        const long long start = std::max<long long>(x, t <= 0 ? 0 : (t + 1) / 2);
        if (start >= left) break;
        fillPixels(row + x, int(start) - x, colour);
        x = int(start);
        colour = r.color;
      }
      fillPixels(row + x, left - x, colour);
      mirrorLeftHalf(row, pw, left);
      // Its mirror row, copied while this one is still in the cache.
      if (ph - 1 - y != y) std::memcpy(target.ScanLine(ph - 1 - y), row, size_t(target.RowLen()));
    }
  });
}

void RenderRadial(TIEBitmap& target, const std::vector<TRGB>& strip, TRGB fill) {
  const int pw = target.Width(), ph = target.Height();
  const long double q = static_cast<long double>(pw) / ph;
  const int h2 = ph / 2;
  const long double step = static_cast<long double>(GradientSquareSize) / (h2 + 1);
  std::vector<Ring> rings;
  for (int g = 0; g <= h2; ++g) {
    long long x0, y0, x1, y1, sx;
    if (q > 1) {
      const long long gq = Trunc(g * q);
      if (gq > h2) break;
      x0 = g, y0 = gq, x1 = pw - g, y1 = ph - gq;
      sx = Trunc(g * step * q);
    } else {
      const long long gq = Trunc(g * q);
      x0 = gq, y0 = g, x1 = pw - gq, y1 = ph - g;
      sx = Trunc(g * step);
    }
    const long long a = (x1 - x0) + 3, b = (y1 - y0) + 3;  // 2 * ((x1 - x0) / 2 + 1.5)
    rings.push_back({a * a, b * b,
                     strip[size_t(std::clamp<long long>(sx, 0, GradientSquareSize - 1))]});
  }
  // The largest product is (2 pw + 2)^2 (ph + 3)^2 and its mirror: 64 bits
  // hold it for every picture up to about 25000 pixels a side.
  const long double big = static_cast<long double>(2.0L * pw + 4) * (2.0L * pw + 4) * (ph + 4.0L) * (ph + 4.0L);
  const long double big2 = static_cast<long double>(2.0L * ph + 4) * (2.0L * ph + 4) * (pw + 4.0L) * (pw + 4.0L);
  if (std::max(big, big2) * 2 < 9.0e18L) RenderRadialRings<long long>(target, rings, fill);
  else RenderRadialRings<__int128>(target, rings, fill);
}

// Nearest-neighbour stretch of the square render: the colour pixels only, so
// the target's alpha plane stays as it is.
void StretchSquare(const TIEBitmap& square, TIEBitmap& target) {
  const int pw = target.Width(), ph = target.Height();
  const int sw = square.Width(), sh = square.Height();
  std::vector<int> xs(static_cast<size_t>(pw));
  for (int x = 0; x < pw; ++x) xs[size_t(x)] = int((long long)x * sw / pw);
  ie::ParallelRows(target, ph, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const TRGB* src = square.PPixels_ie24RGB(0, int((long long)y * sh / ph));
      TRGB* row = target.PPixels_ie24RGB(0, y);
      for (int x = 0; x < pw; ++x) row[x] = src[xs[size_t(x)]];
    }
  });
}

}  // namespace

void ApplyGradientRamp(TIEBitmap& target, const TGradientSettings& s) {
  if (target.IsEmpty()) return;
  const int pw = target.Width();
  std::vector<uint8_t> col(static_cast<size_t>(pw), 255);
  if (s.Transparency) {
    const int L = std::min(s.RampLeft, s.RampRight), R = std::max(s.RampLeft, s.RampRight);
    auto set = [&](long long from, long long to, auto value) {
      for (long long x = std::max(0LL, from); x <= to && x < pw; ++x) col[size_t(x)] = value(x);
    };
    if (R == L) {
      // A ramp of no width is a hard edge at L.
      if (s.LeftRight) set(R, pw - 1, [](long long) { return uint8_t(0); });
      else set(0, L, [](long long) { return uint8_t(0); });
    } else if (s.LeftRight) {
      const long double k = 255.0L / (R - L);
      set(L, R, [&](long long x) { return uint8_t(Trunc(std::max(0.0L, 255.0L - k * (x - L)))); });
      set(R, pw - 1, [](long long) { return uint8_t(0); });
    } else {
      const long double k = 255.0L / (R - L);
      set(L, R, [&](long long x) { return uint8_t(Trunc(std::min(255.0L, k * (x - L)))); });
      set(0, L, [](long long) { return uint8_t(0); });
    }
  }
  target.AlphaScanLine(0);  // make and own the plane (only it) before the bands write
  ie::ParallelRows(target.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) std::copy(col.begin(), col.end(), target.AlphaScanLine(y));
  });
}

TGradientRender RenderGradient(const TFunkyGradient& model, const TGradientSettings& s, TIEBitmap& square,
                               TIEBitmap& target, int sourceW, int sourceH, bool hasSelection) {
  TGradientRender out;
  out.LayerTransparency = vcl::PercentToOpacity(std::clamp(s.Opacity, 0, 100));
  out.RotationEnabled = s.Style == gsRotation;
  const int colors = std::clamp(s.Colors, 1, 1024);
  const TGradientStep rotation = TGradientStep(std::clamp(s.Rotation, -100, 100));

  // The square render starts as the left-to-right strip; the diagonal styles
  // leave it so, which gives callers that take the square as "the gradient"
  // a plain gradient of the same colours.
  {
    TIEBitmap line;
    out.SortedColors = GenerateGradient(model, colors, line, GradientSquareSize, 1);
    // Every row is written: a square of the right size is reused as it is.
    if (square.Width() != GradientSquareSize || square.Height() != GradientSquareSize ||
        square.PixelFormat() != ie24RGB)
      square.AllocateForOverwrite(GradientSquareSize, GradientSquareSize);
    square.RemoveAlphaChannel();
    ie::ParallelRows(square, GradientSquareSize, [&](int y0, int y1) {
      const TRGB* src = std::as_const(line).PPixels_ie24RGB(0, 0);
      for (int y = y0; y < y1; ++y) std::copy(src, src + GradientSquareSize, square.PPixels_ie24RGB(0, y));
    });
  }
  if (target.PixelFormat() != ie24RGB && !target.IsEmpty()) target.ConvertTo(ie24RGB);

  if (!target.IsEmpty()) {
    if (s.Style == gsDiagonal_L || s.Style == gsDiagonal_R) {
      RenderDiagonal(target, GradientStrip(model, colors, TFunkyGradient::StripWidth), s.Style == gsDiagonal_R,
                     std::max(sourceW, 1), std::max(sourceH, 1));
    } else if (s.Style == gsRadial) {
      // The square already holds the left-to-right rows of the pattern.
      const std::vector<TRGB> strip(square.PPixels_ie24RGB(0, 2), square.PPixels_ie24RGB(0, 2) + GradientSquareSize);
      RenderRadial(target, strip, strip[1]);
    } else {
      DrawGradient(square, model, colors, out.SortedColors, s.Style, rotation);
      StretchSquare(square, target);
    }
    if (!hasSelection) ApplyGradientRamp(target, s);
  }
  return out;
}

QString GradientStyleCaption(TGradientStyle style) {
  static const char* const kCaptions[gsStyleCount] = {
      "Horizontal rechts -> links", "Horizontal links -> rechts", "Vertikal rechts = oben", "Vertikal rechts = unten",
      "Diagonal links", "Diagonal rechts", "Diagonal 2xlinks", "Diagonal 2xrechts",
      "Pfeil links <", "Pfeil rechts >", "Pfeil runter v", "Pfeil hoch ^",
      "Rotation \u00b0", "Radialer Verlauf"};
  if (style < 0 || style >= gsStyleCount) return QString();
  return QString::fromUtf8(kCaptions[style]);
}
