// Artistic effects of the engine: halftone screen, oil paint, glass tiles,
// kaleidoscope, sketch, diffuse and paint.
#include "fxengine/GfxArtistic.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "vcl/Numbers.h"

namespace fx {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180;

// Trunc, then clamped into 0..n-1; a value beyond any integer (a tangent
// near its pole) or not a number lands on an end instead of overflowing.
inline int ClampTrunc(double v, int n) {
  if (!(v >= 0)) return 0;  // also NaN; Trunc of -0.x is 0 as well
  if (v >= n - 1) return n - 1;
  return int(v);
}

inline const uint8_t* Px(const TIEBitmap& src, int x, int y) { return src.ScanLine(y) + size_t(x) * 3; }

// A direction in 16.16 fixed point, as the stroke effects step along it.
struct TStep16 {
  int dx, dy;
};
TStep16 Direction(int degrees) {
  const long double t = degrees * std::numbers::pi_v<long double> / 180;
  return TStep16{int(vcl::Trunc(std::cos(t) * 65536)), int(vcl::Trunc(std::sin(t) * 65536))};
}
// i steps along d, each coordinate cut toward zero.
inline int Along(int i, int d) { return int((long long)i * d / 65536); }

// The fractional part of a non-negative z, or of a negative one plus 1.
inline double Frac(double z) {
  double f = z - std::trunc(z);
  return f < 0 ? f + 1 : f;
}
// The triangle function: 0 at whole numbers, 0.5 halfway.
inline double Tri(double z) {
  const double f = Frac(z);
  return f >= 0.5 ? 1 - f : f;
}

}  // namespace

// ---- Color halftone ---------------------------------------------------------

void GfxColorHalftone(TGfxBlock& b) {
  const double e = b.args.Single(0);
  if (!(e > 0)) return GfxCopyBlock(b);
  const int W = b.W(), H = b.H();
  // Dot radius by channel value: none for 255, and for 0 the half diagonal
  // of the cell plus the dot's one-pixel soft edge, which lies inside the
  // radius: without it a black picture kept light specks at every cell corner.
  float radius[256];
  for (int c = 0; c < 256; ++c) radius[c] = float((1 - (c / 255.0) * (c / 255.0)) * (std::sqrt(2.0) * e / 2 + 1));

  const int w = b.rect.Width();
  std::vector<double> xco(static_cast<size_t>(w)), xsi(static_cast<size_t>(w));
  // Blue is screened with the first angle, green with the second, red with the third.
  for (int ch = 0; ch < 3; ++ch) {
    const double a = b.args.Int(1 + ch) * kDeg, co = std::cos(a), si = std::sin(a);
    for (int i = 0; i < w; ++i) {
      xco[size_t(i)] = (b.rect.left + i) * co;
      xsi[size_t(i)] = (b.rect.left + i) * si;
    }
    // 1 - coverage of the dot of the cell centred at (uc, vc) in the screen's frame.
    auto open = [&](double uc, double vc, int x, int y, double* distOut) {
      const double cx = uc * co - vc * si, cy = uc * si + vc * co;
      const int c = Px(b.src, ClampTrunc(cx, W), ClampTrunc(cy, H))[ch];
      const double ex = x - cx, ey = y - cy, dist = std::sqrt(ex * ex + ey * ey), R = radius[c];
      if (distOut) *distOut = dist;
      if (dist > R) return 1.0;
      if (dist + 1 <= R) return 0.0;
      return 1 - (R - dist);
    };
    for (int y = b.rect.top; y <= b.rect.bottom; ++y) {
      const double ysi = y * si, yco = y * co;
      uint8_t* d = b.DstRow(y) + ch;
      for (int i = 0; i < w; ++i, d += 3) {
        const int x = b.rect.left + i;
        const double u = xco[size_t(i)] + ysi, v = -xsi[size_t(i)] + yco;
        // The cell centre: each coordinate to the nearest multiple of e, halves up.
        const double uc = std::floor(u / e + 0.5) * e, vc = std::floor(v / e + 0.5) * e;
        double dist = 0;
        double value = open(uc, vc, x, y, &dist);
        if (dist + 1 >= e / 2) {
          // Near the cell's edge the neighbours' dots may reach over.
          value = std::min({value, open(uc - e, vc, x, y, nullptr), open(uc, vc - e, x, y, nullptr),
                            open(uc + e, vc, x, y, nullptr), open(uc, vc + e, x, y, nullptr)});
        }
        *d = uint8_t(vcl::Trunc(value * 255));
      }
    }
  }
}

// ---- Oil paint --------------------------------------------------------------

void GfxOilPaint(TGfxBlock& b) {
  const int r = std::clamp(b.args.Int(0), 0, 100), L = std::clamp(b.args.Int(1), 0, 255);
  const int W = b.W(), H = b.H();
  const TGfxRect reg = GfxMarginRegion(b.rect, r, W, H);
  const int rw = reg.Width();
  // The level of every region pixel from its luma.
  std::vector<uint8_t> level(size_t(rw) * size_t(reg.Height()));
  for (int y = reg.top; y <= reg.bottom; ++y) {
    const uint8_t* s = Px(b.src, reg.left, y);
    uint8_t* l = level.data() + size_t(y - reg.top) * size_t(rw);
    for (int x = 0; x < rw; ++x, s += 3) l[x] = uint8_t(vcl::MulDiv((s[0] * 7471 + s[1] * 38470 + s[2] * 19595) >> 16, L, 255));
  }
  std::vector<int> count(size_t(L) + 1);
  std::vector<int> sum(3 * (size_t(L) + 1));
  for (int y = b.rect.top; y <= b.rect.bottom; ++y) {
    const int y0 = std::max(0, y - r), y1 = std::min(H - 1, y + r);
    // One window slides along the row: a column leaves, a column enters.
    auto column = [&](int x, int sign) {
      if (x < reg.left || x > reg.right) return;  // beyond the picture (or past the last window)
      for (int yy = y0; yy <= y1; ++yy) {
        const int lv = level[size_t(yy - reg.top) * size_t(rw) + size_t(x - reg.left)];
        const uint8_t* s = Px(b.src, x, yy);
        count[size_t(lv)] += sign;
        for (int c = 0; c < 3; ++c) sum[3 * size_t(lv) + size_t(c)] += sign * s[c];
      }
    };
    std::fill(count.begin(), count.end(), 0);
    std::fill(sum.begin(), sum.end(), 0);
    for (int x = b.rect.left - r; x <= b.rect.left + r; ++x) column(x, 1);
    uint8_t* d = b.DstRow(y);
    for (int x = b.rect.left; x <= b.rect.right; ++x, d += 3) {
      int best = 0;
      for (int lv = 1; lv <= L; ++lv)
        if (count[size_t(lv)] > count[size_t(best)]) best = lv;  // ties keep the lower level
      const int n = std::max(1, count[size_t(best)]);
      for (int c = 0; c < 3; ++c) d[c] = uint8_t(sum[3 * size_t(best) + size_t(c)] / n);
      column(x - r, -1);
      column(x + r + 1, 1);
    }
  }
}

// ---- Glass tiles ------------------------------------------------------------

void GfxGlassTiles(TGfxBlock& b) {
  const int W = b.W(), H = b.H();
  const double t = -b.args.Int(0) * kDeg, si = std::sin(t), co = std::cos(t);
  const int q = std::max(1, b.args.Int(1));
  int c = b.args.Int(2);
  if (c == 0) c = 1;  // a flat tile would be no tile: the gentlest curvature
  const double k = kPi / q, s = (c > 0 ? 1 : -1) * double(c) * c / 10;
  // Eleven sub-samples spread over the pixel.
  double ox[11], oy[11];
  for (int i = 0; i < 11; ++i) {
    const double ti = i / 11.0, fi = Frac(4.0 * i / 11);
    ox[i] = co * fi + si * ti;
    oy[i] = co * ti - si * fi;
  }
  const double hw = W / 2.0, hh = H / 2.0;
  for (int y = b.rect.top; y <= b.rect.bottom; ++y) {
    const double dy = y - hh;
    double v[11];
    for (int i = 0; i < 11; ++i) v[i] = dy - oy[i];
    uint8_t* d = b.DstRow(y);
    for (int x = b.rect.left; x <= b.rect.right; ++x, d += 3) {
      const double dx = x - hw;
      int sum[3] = {0, 0, 0};
      for (int i = 0; i < 11; ++i) {
        const double u = dx + ox[i];
        double ru = co * u + si * v[i], rv = -si * u + co * v[i];
        ru = ru + s * std::tan(k * ru);
        rv = rv + s * std::tan(k * rv);
        const double X = co * ru - si * rv, Y = si * ru + co * rv;
        const uint8_t* p = Px(b.src, ClampTrunc(hw + X, W), ClampTrunc(hh + Y, H));
        for (int ch = 0; ch < 3; ++ch) sum[ch] += p[ch];
      }
      for (int ch = 0; ch < 3; ++ch) d[ch] = uint8_t(sum[ch] / 11);
    }
  }
}

// ---- Kaleidoscope -----------------------------------------------------------

void GfxKaleidoscope(TGfxBlock& b) {
  const int W = b.W(), H = b.H();
  const int n = b.args.Int(0), p = b.args.Int(1), q = b.args.Int(2), s = b.args.Int(3);
  const int cx = W / 2, cy = H / 2;
  const double rad = std::sqrt(double(W - 1) * (W - 1) + double(H - 1) * (H - 1)) / 2 * (s / 100.0);
  const double turn = (p + q) * kDeg, primary = p * kDeg;
  for (int y = b.rect.top; y <= b.rect.bottom; ++y) {
    const int dy = y - cy;
    uint8_t* d = b.DstRow(y);
    for (int x = b.rect.left; x <= b.rect.right; ++x, d += 3) {
      const int dx = x - cx;
      double r = std::sqrt(double(dx) * dx + double(dy) * dy);
      const double theta = std::atan2(double(dx), double(dy));  // horizontal offset first
      const double g = Tri((theta + turn) / kPi * n * 0.5);
      if (rad != 0) {
        const double l = rad / std::cos(g);
        r = l * Tri(r / l);
      }
      const double w = g - primary;
      const double sx = std::cos(w) * r + cx, sy = std::sin(w) * r + cy;
      // Bilinear with 12-bit weights; the neighbours beyond the picture are the pixel itself.
      const int ix = ClampTrunc(sx, W), iy = ClampTrunc(sy, H);
      const int fx = int(vcl::Trunc(sx * 4096) & 4095), fy = int(vcl::Trunc(sy * 4096) & 4095);
      const int x1 = ix + 1 < W ? ix + 1 : ix, y1 = iy + 1 < H ? iy + 1 : iy;
      const int w00 = (4096 - fx) * (4096 - fy) >> 12, w10 = fx * (4096 - fy) >> 12;
      const int w01 = (4096 - fx) * fy >> 12, w11 = fx * fy >> 12;
      const uint8_t *p00 = Px(b.src, ix, iy), *p10 = Px(b.src, x1, iy), *p01 = Px(b.src, ix, y1),
                    *p11 = Px(b.src, x1, y1);
      for (int ch = 0; ch < 3; ++ch)
        d[ch] = uint8_t((w00 * p00[ch] + w10 * p10[ch] + w01 * p01[ch] + w11 * p11[ch]) >> 12);
    }
  }
}

// ---- Sketch -----------------------------------------------------------------

namespace {

// Box sums of a region buffer with neighbours clamped to the region:
// out(x, y) = sum over |i|, |j| <= k of in(x + i, y + j), per channel.
std::vector<int> ClampedBoxSums(const TGfxRegionBuffer& in, int k) {
  const int w = in.width, h = in.height;
  std::vector<int> rows(size_t(w) * size_t(h) * 3), out(rows.size());
  for (int y = 0; y < h; ++y) {
    const uint8_t* s = in.Row(y);
    int* o = rows.data() + size_t(y) * size_t(w) * 3;
    for (int x = 0; x < w; ++x)
      for (int j = -k; j <= k; ++j) {
        const uint8_t* p = s + size_t(std::clamp(x + j, 0, w - 1)) * 3;
        for (int c = 0; c < 3; ++c) o[3 * x + c] += p[c];
      }
  }
  for (int y = 0; y < h; ++y) {
    int* o = out.data() + size_t(y) * size_t(w) * 3;
    for (int i = -k; i <= k; ++i) {
      const int* s = rows.data() + size_t(std::clamp(y + i, 0, h - 1)) * size_t(w) * 3;
      for (int l = 0; l < w * 3; ++l) o[l] += s[l];
    }
  }
  return out;
}

}  // namespace

void GfxSketch(TGfxBlock& b) {
  const int t = b.args.Int(0), a = b.args.Int(1), r = std::clamp(b.args.Int(2), 1, 100), s = b.args.Int(3);
  const int w = int(vcl::Trunc(s * 2.55L));
  if (w == 0) return GfxCopyBlock(b);
  // r + 2: the map's 5 x 5 kernel must not meet the region's clamped border
  // within reach of the block, or the result would depend on the grid.
  const TGfxRect reg = GfxMarginRegion(b.rect, r + 2, b.W(), b.H());
  const TGfxRegionBuffer buf = GfxCopyRegion(b.src, reg);
  const int rw = buf.width, rh = buf.height;
  // The stroke kernel (outer ring -2, inner ring -1, centre 42, divisor 2) is
  // -2 * the 5 x 5 box + the 3 x 3 box + 43 * the centre: two box sums.
  const std::vector<int> box5 = ClampedBoxSums(buf, 2), box3 = ClampedBoxSums(buf, 1);
  std::vector<uint8_t> map(size_t(rw) * size_t(rh));
  for (int y = 0; y < rh; ++y) {
    const uint8_t* p = buf.Row(y);
    for (int x = 0; x < rw; ++x) {
      int sum = 0;
      for (int c = 0; c < 3; ++c) {
        const size_t k = (size_t(y) * size_t(rw) + size_t(x)) * 3 + size_t(c);
        sum += GfxClamp((43 * p[3 * x + c] - 2 * box5[k] + box3[k]) / 2);
      }
      map[size_t(y) * size_t(rw) + size_t(x)] = sum < 3 * t ? 64 : 255;
    }
  }
  const TStep16 d1 = Direction(180 - a), d2 = Direction(90 - a);
  auto at = [&](int x, int y) {
    return map[size_t(std::clamp(y - reg.top, 0, rh - 1)) * size_t(rw) + size_t(std::clamp(x - reg.left, 0, rw - 1))];
  };
  for (int y = b.rect.top; y <= b.rect.bottom; ++y) {
    const uint8_t* src = Px(b.src, b.rect.left, y);
    uint8_t* d = b.DstRow(y);
    for (int x = b.rect.left; x <= b.rect.right; ++x, src += 3, d += 3) {
      int sum = 0;
      for (int i = 1; i <= r; ++i) {
        const int ax = Along(i, d1.dx), ay = Along(i, d1.dy), bx = Along(i, d2.dx), by = Along(i, d2.dy);
        sum += at(x + ax, y + ay) + at(x - ax, y - ay) + at(x + bx, y + by) + at(x - bx, y - by);
      }
      const int m = sum / (4 * r);
      for (int c = 0; c < 3; ++c) d[c] = uint8_t(src[c] + w * (m - src[c]) / 255);
    }
  }
}

// ---- Diffuse ----------------------------------------------------------------

void GfxDiffuse(TGfxBlock& b) {
  const int tries = std::clamp(b.args.Int(0), 0, 100), D = std::clamp(b.args.Int(1), 0, 255);
  const int S = std::max(3, b.args.Int(2));  // below 3 counts as 3
  const TGfxRect reg = GfxMarginRegion(b.rect, D, b.W(), b.H());
  TGfxRandom rnd = b.Random();
  auto grey = [](const uint8_t* p) { return (p[0] + p[1] + p[2]) / 3; };
  for (int y = b.rect.top; y <= b.rect.bottom; ++y) {
    uint8_t* d = b.DstRow(y);
    for (int x = b.rect.left; x <= b.rect.right; ++x, d += 3) {
      const uint8_t* p = Px(b.src, x, y);
      const uint8_t* take = p;
      for (int n = 0; n < tries; ++n) {
        const int rx = rnd.Below(S), ry = rnd.Below(S);
        const int cx = x + S / 2 - rx, cy = y + S / 2 - ry;
        const bool inside = cx >= reg.left && cx <= reg.right && cy >= reg.top && cy <= reg.bottom;
        // Candidates come from the source, never from pixels already moved,
        // so no colour travels more than S div 2 in either direction.
        const uint8_t* cand = inside ? Px(b.src, cx, cy) : p;
        if (std::abs(grey(p) - grey(cand)) < D) {
          take = cand;
          break;
        }
      }
      d[0] = take[0];
      d[1] = take[1];
      d[2] = take[2];
    }
  }
}

// ---- Paint ------------------------------------------------------------------

namespace {

// The paint kernel (-5 around, 42 in the centre, divisor 2) over a region
// buffer with neighbours clamped to it, into out (same size), clamped.
void PaintSharpen(const TGfxRegionBuffer& in, TGfxRegionBuffer& out) {
  const std::vector<int> box = ClampedBoxSums(in, 1);
  for (int y = 0; y < in.height; ++y) {
    const uint8_t* s = in.Row(y);
    uint8_t* o = out.Row(y);
    for (int l = 0; l < in.width * 3; ++l) {
      const int around = box[size_t(y) * size_t(in.width) * 3 + size_t(l)] - s[l];
      o[l] = GfxClamp((42 * s[l] - 5 * around) / 2);
    }
  }
}

TGfxRegionBuffer SameShape(const TGfxRegionBuffer& like) {
  TGfxRegionBuffer b;
  b.rect = like.rect;
  b.width = like.width;
  b.height = like.height;
  b.pitch = like.pitch;
  b.bytes.assign(like.bytes.size(), 0);
  return b;
}

}  // namespace

void GfxPaint(TGfxBlock& b) {
  const int a = b.args.Int(0), r = std::clamp(b.args.Int(1), 1, 100), s = b.args.Int(2);
  const int W = b.W(), H = b.H();
  const int w = int(vcl::Trunc(s * 2.55L));
  // The stages after the stroke blur reach 1 + 6 + 1 pixels: a margin of 10
  // keeps the region's clamped border out of the block's reach.
  const TGfxRect reg = GfxMarginRegion(b.rect, std::max(r, 10), W, H);
  TGfxRegionBuffer A = GfxCopyRegion(b.src, reg), B = SameShape(A);

  // Stroke blur: 4r samples along the two directions, clamped to the picture.
  const TStep16 d1 = Direction(180 - a), d2 = Direction(90 - a);
  for (int y = reg.top; y <= reg.bottom; ++y) {
    uint8_t* o = A.Row(y - reg.top);
    for (int x = reg.left; x <= reg.right; ++x, o += 3) {
      int sum[3] = {0, 0, 0};
      auto add = [&](int px, int py) {
        const uint8_t* p = Px(b.src, std::clamp(px, 0, W - 1), std::clamp(py, 0, H - 1));
        for (int c = 0; c < 3; ++c) sum[c] += p[c];
      };
      for (int e = 1; e <= r; ++e) {
        const int ax = Along(e, d1.dx), ay = Along(e, d1.dy), bx = Along(e, d2.dx), by = Along(e, d2.dy);
        add(x + ax, y + ay);
        add(x - ax, y - ay);
        add(x + bx, y + by);
        add(x - bx, y - by);
      }
      for (int c = 0; c < 3; ++c) o[c] = uint8_t(sum[c] / (4 * r));
    }
  }
  PaintSharpen(A, B);
  // Median of the disc of radius 6 (121 samples, rank 60), mirror then clamp
  // at the region's border, on the block and the one pixel the sharpening reads.
  const TGfxRect inner = GfxMarginRegion(b.rect, 1, W, H);
  const TGfxRect innerLocal{inner.left - reg.left, inner.top - reg.top, inner.right - reg.left, inner.bottom - reg.top};
  static const TGfxPercentileKernel disc = GfxPercentileKernel(TGfxKernelShape::Circular, 6, 50);
  std::fill(A.bytes.begin(), A.bytes.end(), uint8_t(0));
  GfxPercentile(TGfxPlane{B.bytes.data(), B.width, B.height, B.pitch}, innerLocal,
                A.Row(innerLocal.top) + size_t(innerLocal.left) * 3, A.pitch, disc);
  // The second sharpening reads only the inner rectangle: clamp it there.
  TGfxRegionBuffer M;
  M.rect = inner;
  M.width = inner.Width();
  M.height = inner.Height();
  M.pitch = M.width * 3;
  M.bytes.resize(size_t(M.pitch) * size_t(M.height));
  for (int y = 0; y < M.height; ++y)
    std::copy_n(A.Row(innerLocal.top + y) + size_t(innerLocal.left) * 3, size_t(M.pitch), M.Row(y));
  TGfxRegionBuffer S2 = SameShape(M);
  PaintSharpen(M, S2);
  for (int y = b.rect.top; y <= b.rect.bottom; ++y) {
    const uint8_t* src = Px(b.src, b.rect.left, y);
    const uint8_t* p = S2.Row(y - inner.top) + size_t(b.rect.left - inner.left) * 3;
    uint8_t* d = b.DstRow(y);
    for (int l = 0; l < b.rect.Width() * 3; ++l) d[l] = uint8_t(src[l] + (p[l] - src[l]) * w / 255);
  }
}

}  // namespace fx
