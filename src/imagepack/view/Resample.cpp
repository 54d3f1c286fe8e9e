/*
 * Scales a rectangle of a picture to a given pixel size with a chosen filter. ResampleRegion looks
 * the filter up in a table, has contributions() work out the weights for each axis, then runs a
 * horizontal pass into a float buffer and a vertical pass out of it. The buffer holds colour
 * multiplied by alpha, so with weighted filters transparent pixels do not bleed into their
 * neighbours; the vertical pass divides alpha out at the end. Strong shrinks go through boxReduce
 * first and re-enter ResampleRegion with the smaller picture.
 */
#include "imagepack/view/Resample.h"

#include "imagepack/IEParallel.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace view {
namespace {

constexpr double kPi = 3.14159265358979323846;

double sinc(double x) {
  // The limit at 0, where the division below would be 0 / 0.
  if (std::fabs(x) < 1e-9) return 1.0;
  x *= kPi;
  return std::sin(x) / x;
}

// Cubic family with the two Mitchell-Netravali parameters.
double cubicBC(double x, double B, double C) {
  // With B = 0 the value is 1 at x = 0 and 0 at x = 1, so at scale 1 samples pass through
  // unchanged. With B = 1, C = 0 it is 4/6 at 0 and 1/6 at 1, which softens the picture even
  // without scaling.
  x = std::fabs(x);
  if (x < 1)
    return ((12 - 9 * B - 6 * C) * x * x * x + (-18 + 12 * B + 6 * C) * x * x + (6 - 2 * B)) / 6;
  if (x < 2)
    return ((-B - 6 * C) * x * x * x + (6 * B + 30 * C) * x * x + (-12 * B - 48 * C) * x + (8 * B + 24 * C)) / 6;
  return 0;
}

enum class Reduce { Weighted, Min, Max };

struct FilterDef {
  TResampleFilter id;
  const char* name;
  double support;  // kernel radius at scale 1
  double (*kernel)(double);
  Reduce reduce;
};

double kBox(double x) { return std::fabs(x) <= 0.5 ? 1.0 : 0.0; }
double kTriangle(double x) { x = std::fabs(x); return x < 1 ? 1 - x : 0; }
double kHermite(double x) { x = std::fabs(x); return x < 1 ? (2 * x - 3) * x * x + 1 : 0; }
double kBell(double x) {
  x = std::fabs(x);
  if (x < 0.5) return 0.75 - x * x;
  if (x < 1.5) { x -= 1.5; return 0.5 * x * x; }
  return 0;
}
double kBSpline(double x) { return cubicBC(x, 1, 0); }
double kLanczos3(double x) { x = std::fabs(x); return x < 3 ? sinc(x) * sinc(x / 3) : 0; }
double kMitchell(double x) { return cubicBC(x, 1.0 / 3, 1.0 / 3); }
double kCatmullRom(double x) { return cubicBC(x, 0, 0.5); }

// One row per filter, in the stored order of the zoom list.
const FilterDef kFilters[rfFilterCount] = {
    {rfNone, "None", 0.5, kBox, Reduce::Weighted},
    {rfTriangle, "Triangle", 1, kTriangle, Reduce::Weighted},
    {rfHermite, "Hermite-Q", 1, kHermite, Reduce::Weighted},
    {rfBell, "Bell-Quality", 1.5, kBell, Reduce::Weighted},
    {rfBSpline, "Spline-Q", 2, kBSpline, Reduce::Weighted},
    {rfLanczos3, "Lanczos3-Q", 3, kLanczos3, Reduce::Weighted},
    {rfMitchell, "Mitchell-Q", 2, kMitchell, Reduce::Weighted},
    {rfNearest, "Nearest-Q", 0.5, kBox, Reduce::Weighted},
    {rfLinear, "Linear", 1, kTriangle, Reduce::Weighted},
    {rfFastLinear, "FastLinear", 1, kTriangle, Reduce::Weighted},
    {rfBilinear, "Bilinear-Q", 1, kTriangle, Reduce::Weighted},
    {rfBicubic, "Bicubic-Q", 2, kCatmullRom, Reduce::Weighted},
    // Projections keep thin dark (BW) or light (WB) lines visible when shrinking.
    {rfProjectBW, "ProjectBW", 0.5, kBox, Reduce::Min},
    {rfProjectWB, "ProjectWB", 0.5, kBox, Reduce::Max},
    {rfWICNearest, "WICNearest", 0.5, kBox, Reduce::Weighted},
    {rfWICLinear, "WICLinear", 1, kTriangle, Reduce::Weighted},
    {rfWICCubic, "WICCubic", 2, kCatmullRom, Reduce::Weighted},
    {rfWICFant, "WICFant", 0.5, kBox, Reduce::Weighted},
};

const FilterDef& def(TResampleFilter f) {
  // The row is found by position, not by its id field, so the table must follow the enum's order.
  // Values outside the enum fall to the first or last row.
  int i = std::clamp(int(f), 0, int(rfFilterCount) - 1);
  return kFilters[i];
}

struct Contrib {
  int first = 0;
  std::vector<float> w;
  float cover = 1;  // part of the destination sample's footprint that lies on the picture
};

// Weights of the source samples each destination sample takes, normalised
// over the samples that exist (the picture edge is not darkened). Where the
// footprint of a destination sample reaches past the picture, `cover` says how
// much of it lies on the picture: that part is opaque, the rest transparent.
std::vector<Contrib> contributions(int dstLen, double srcStart, double srcLen, int srcSize, const FilterDef& f,
                                   bool point) {
  std::vector<Contrib> out(dstLen);
  // Source samples per destination sample. Shrinking 4 samples to 2 gives step 2; with the
  // triangle kernel the support is 2 and the first centre is 1. Samples 0 to 3 then weigh 0.75,
  // 0.75, 0.25 and 0, and dividing by their sum of 1.75 gives about 0.43, 0.43, 0.14 and 0.
  const double step = srcLen / dstLen;
  // Shrinking widens the kernel so that it spans the source samples being merged; enlarging leaves
  // it at its own width and interpolates.
  const double scale = std::max(1.0, step);
  const double support = f.support * scale;
  for (int d = 0; d < dstLen; ++d) {
    const double centre = srcStart + (d + 0.5) * step;
    Contrib& c = out[d];
    const double f0 = srcStart + d * step, f1 = f0 + step;
    // With srcStart -1 and step 2, the first footprint runs from -1 to 1; half of it lies on the
    // picture, so cover is 0.5.
    c.cover = float(std::clamp((std::min(f1, double(srcSize)) - std::max(f0, 0.0)) / step, 0.0, 1.0));
    if (point) {
      int s = std::clamp(int(std::floor(centre)), 0, std::max(0, srcSize - 1));
      c.first = s;
      c.w.assign(1, 1.f);
      // A point filter has no partial edge: its one sample is either on the picture or fully
      // transparent.
      if (centre < 0 || centre >= srcSize) c.cover = 0;
      continue;
    }
    int lo = int(std::floor(centre - support)), hi = int(std::ceil(centre + support));
    lo = std::max(lo, 0);
    hi = std::min(hi, srcSize - 1);
    // The kernel lies wholly off the picture. The nearest edge sample keeps the weight list
    // non-empty, and cover is 0 here, so it adds nothing visible.
    if (hi < lo) { lo = hi = std::clamp(int(std::floor(centre)), 0, std::max(0, srcSize - 1)); }
    c.first = lo;
    double sum = 0;
    for (int s = lo; s <= hi; ++s) {
      double w = f.kernel((s + 0.5 - centre) / scale);
      c.w.push_back(float(w));
      sum += w;
    }
    if (std::fabs(sum) < 1e-12) {
      // The kernel falls between samples (box of a shrink smaller than a pixel): nearest sample.
      std::fill(c.w.begin(), c.w.end(), 0.f);
      c.w[std::clamp(int(std::floor(centre)) - lo, 0, int(c.w.size()) - 1)] = 1.f;
      sum = 1;
    }
    for (float& w : c.w) w = float(w / sum);
  }
  return out;
}

}  // namespace

bool IsFastFilter(TResampleFilter f) {
  switch (f) {
    case rfNone: case rfNearest: case rfFastLinear: case rfLinear: case rfBilinear:
    case rfWICNearest: case rfWICLinear:
      return true;
    default:
      return false;
  }
}

// These take a single source sample for each destination pixel. rfWICFant shares their box kernel
// but is left out, so it averages when shrinking.
bool IsPointFilter(TResampleFilter f) { return f == rfNone || f == rfNearest || f == rfWICNearest; }

const char* ResampleFilterName(TResampleFilter f) { return def(f).name; }

namespace {

// Averages kx x ky blocks of src's columns [x0, x1) and rows [y0, y1), colour
// weighted by alpha. A big shrink first goes through this so that the kernel
// pass sees at most about twice the destination size: same look, a fraction
// of the work.
TIEBitmap boxReduce(const TIEBitmap& src, int x0, int y0, int x1, int y1, int kx, int ky) {
  // Rounded up, so a partial block at the right or bottom edge gets its own pixel: 10 columns in
  // blocks of 4 give 3, the last averaging 2 columns.
  const int w = (x1 - x0 + kx - 1) / kx, h = (y1 - y0 + ky - 1) / ky;
  TIEBitmap out(w, h, ie24RGB);
  out.EnsureAlphaChannel(0);
  const bool hasAlpha = src.HasAlphaChannel();
  ie::ParallelRows(h, [&](int r0, int r1) {
    std::vector<uint32_t> acc(size_t(w) * 4);
    for (int r = r0; r < r1; ++r) {
      std::fill(acc.begin(), acc.end(), 0u);
      const int sy0 = y0 + r * ky, sy1 = std::min(y1, sy0 + ky);
      for (int sy = sy0; sy < sy1; ++sy) {
        const TRGB* row = src.PPixels_ie24RGB(0, sy);
        const uint8_t* ar = hasAlpha ? src.AlphaScanLine(sy) : nullptr;
        for (int x = 0; x < w; ++x) {
          const int sx0 = x0 + x * kx, sx1 = std::min(x1, sx0 + kx);
          uint32_t* a = &acc[size_t(x) * 4];
          for (int sx = sx0; sx < sx1; ++sx) {
            const uint32_t al = ar ? ar[sx] : 255;
            a[0] += row[sx].b * al; a[1] += row[sx].g * al; a[2] += row[sx].r * al; a[3] += al;
          }
        }
      }
      TRGB* o = out.PPixels_ie24RGB(0, r);
      uint8_t* oa = out.AlphaScanLine(r);
      for (int x = 0; x < w; ++x) {
        const uint32_t* a = &acc[size_t(x) * 4];
        // The samples this block really holds, fewer at the edges. Colour is divided by the alpha
        // sum but alpha by this count: one opaque red and one transparent pixel give pure red with
        // alpha (255 + 1) / 2 = 128.
        const int n = (std::min(x1, x0 + (x + 1) * kx) - (x0 + x * kx)) * (sy1 - sy0);
        if (a[3] == 0) { o[x] = TRGB{0, 0, 0}; oa[x] = 0; continue; }
        o[x] = TRGB{uint8_t((a[0] + a[3] / 2) / a[3]), uint8_t((a[1] + a[3] / 2) / a[3]), uint8_t((a[2] + a[3] / 2) / a[3])};
        oa[x] = uint8_t((a[3] + n / 2) / std::max(1, n));
      }
    }
  });
  return out;
}

}  // namespace

// srcRect is in source pixels, may be fractional and may reach past the picture, where the result
// turns transparent. The result is 24-bit with an alpha channel; a destination size of zero or
// less gives an empty bitmap.
TIEBitmap ResampleRegion(const TIEBitmap& srcIn, const QRectF& srcRect, int dstW, int dstH, TResampleFilter filter) {
  TIEBitmap out;
  if (dstW <= 0 || dstH <= 0) return out;
  out.Allocate(dstW, dstH, ie24RGB);
  out.EnsureAlphaChannel(0);
  // Nothing to sample still returns a bitmap of the requested size, with alpha 0 throughout.
  if (srcIn.IsEmpty() || srcRect.width() <= 0 || srcRect.height() <= 0) return out;

  const TIEBitmap* srcp = &srcIn;
  TIEBitmap converted;
  // The passes read rows as TRGB, so other formats are converted in a copy and the caller's
  // picture stays as it is.
  if (srcIn.PixelFormat() != ie24RGB) {
    converted = srcIn;
    converted.ConvertTo(ie24RGB);
    srcp = &converted;
  }
  const TIEBitmap& src = *srcp;
  const FilterDef& f = def(filter);
  const bool point = IsPointFilter(filter);
  const double stepX = srcRect.width() / dstW, stepY = srcRect.height() / dstH;
  // Point filters pick single samples and Min/Max must see the original extremes, so averaging
  // beforehand would change their result. For a step of 10 the block is 5 and a step of 2 remains.
  // The remaining step is below 4 on both axes, so the recursive call does not reduce again.
  if (!point && f.reduce == Reduce::Weighted && (stepX >= 4 || stepY >= 4)) {
    const int kx = std::max(1, int(stepX / 2)), ky = std::max(1, int(stepY / 2));
    // Keep a margin that the kernel can reach, and stay on the block grid of the
    // picture so that the picture edge stays an edge.
    const int mx = int(std::ceil(f.support * std::max(1.0, stepX))) + 2 * kx;
    const int my = int(std::ceil(f.support * std::max(1.0, stepY))) + 2 * ky;
    int x0 = std::max(0, int(std::floor(srcRect.left())) - mx), y0 = std::max(0, int(std::floor(srcRect.top())) - my);
    x0 -= x0 % kx;
    y0 -= y0 % ky;
    const int x1 = std::min(src.Width(), int(std::ceil(srcRect.right())) + mx);
    const int y1 = std::min(src.Height(), int(std::ceil(srcRect.bottom())) + my);
    if (x1 > x0 && y1 > y0) {
      const TIEBitmap reduced = boxReduce(src, x0, y0, x1, y1, kx, ky);
      // The same area in block units, measured from the reduced picture's origin. It stays
      // fractional, so a rectangle that starts inside a block does not shift.
      const QRectF r((srcRect.left() - x0) / kx, (srcRect.top() - y0) / ky, srcRect.width() / kx, srcRect.height() / ky);
      return ResampleRegion(reduced, r, dstW, dstH, filter);
    }
  }
  const auto cx = contributions(dstW, srcRect.x(), srcRect.width(), src.Width(), f, point);
  const auto cy = contributions(dstH, srcRect.y(), srcRect.height(), src.Height(), f, point);

  // Source rows that any destination row needs.
  int sy0 = src.Height(), sy1 = -1;
  // Limits the horizontal pass and its buffer to the rows the vertical pass will read.
  for (const auto& c : cy) {
    if (c.w.empty()) continue;
    sy0 = std::min(sy0, c.first);
    sy1 = std::max(sy1, c.first + int(c.w.size()) - 1);
  }
  if (sy1 < sy0) return out;
  sy0 = std::max(sy0, 0);
  sy1 = std::min(sy1, src.Height() - 1);
  const int rowsNeeded = sy1 - sy0 + 1;

  // Horizontal pass: premultiplied B, G, R, A as floats.
  std::vector<float> mid(size_t(rowsNeeded) * dstW * 4);
  const bool hasAlpha = src.HasAlphaChannel();
  // Each band writes its own rows of mid, so bands do not collide. The vertical pass reads across
  // bands and therefore has to come after this one.
  ie::ParallelRows(rowsNeeded, [&](int r0, int r1) {
    for (int r = r0; r < r1; ++r) {
      const int sy = sy0 + r;
      const TRGB* row = reinterpret_cast<const TRGB*>(src.ScanLine(sy));
      const uint8_t* arow = hasAlpha ? src.AlphaScanLine(sy) : nullptr;
      float* o = &mid[size_t(r) * dstW * 4];
      for (int d = 0; d < dstW; ++d, o += 4) {
        const Contrib& c = cx[d];
        if (f.reduce == Reduce::Weighted) {
          // Contributions lie inside the row (clamped when they were made).
          float b = 0, g = 0, rr = 0, a = 0;
          const TRGB* px = row + c.first;
          const float* wk = c.w.data();
          const int nk = int(c.w.size());
          if (arow) {
            const uint8_t* al = arow + c.first;
            for (int k = 0; k < nk; ++k) {
              // Alpha is brought to 0..1 while colour stays in 0..255, so dividing the colour sums
              // by the alpha sum later returns plain colour.
              const float wa = wk[k] * al[k] * (1.f / 255.f);
              b += px[k].b * wa; g += px[k].g * wa; rr += px[k].r * wa; a += wa;
            }
          } else {
            for (int k = 0; k < nk; ++k) {
              const float w = wk[k];
              b += px[k].b * w; g += px[k].g * w; rr += px[k].r * w; a += w;
            }
          }
          const float cv = c.cover;
          // Colour and alpha shrink by the same factor, so an edge pixel turns more transparent
          // without getting darker.
          o[0] = b * cv; o[1] = g * cv; o[2] = rr * cv; o[3] = a * cv;
        } else {
          // Here the weights just mark which samples take part; their size does not matter. Each
          // channel is picked separately, so the result can be a colour that no single source
          // pixel has.
          const bool mn = f.reduce == Reduce::Min;
          float b = mn ? 255.f : 0.f, g = b, rr = b, a = 0;
          bool any = false;
          for (size_t k = 0; k < c.w.size(); ++k) {
            int s = c.first + int(k);
            if (s < 0 || s >= src.Width() || c.w[k] == 0) continue;
            any = true;
            float al = arow ? arow[s] * (1.f / 255.f) : 1.f;
            auto pick = [mn](float cur, float v) { return mn ? std::min(cur, v) : std::max(cur, v); };
            b = pick(b, row[s].b); g = pick(g, row[s].g); rr = pick(rr, row[s].r); a = std::max(a, al);
          }
          if (!any) b = g = rr = 0;
          a *= c.cover;
          o[0] = b * a; o[1] = g * a; o[2] = rr * a; o[3] = a;
        }
      }
    }
  });

  // Vertical pass and un-premultiply.
  ie::ParallelRows(dstH, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const Contrib& c = cy[y];
      TRGB* orow = out.PPixels_ie24RGB(0, y);
      uint8_t* oa = out.AlphaScanLine(y);
      for (int x = 0; x < dstW; ++x) {
        float b = 0, g = 0, r = 0, a = 0;
        if (f.reduce == Reduce::Weighted) {
          for (size_t k = 0; k < c.w.size(); ++k) {
            int s = c.first + int(k);
            if (s < sy0 || s > sy1) continue;
            const float* m = &mid[(size_t(s - sy0) * dstW + x) * 4];
            float w = c.w[k];
            b += m[0] * w; g += m[1] * w; r += m[2] * w; a += m[3] * w;
          }
        } else {
          const bool mn = f.reduce == Reduce::Min;
          bool any = false;
          float cb = mn ? 1e9f : -1e9f, cg = cb, cr = cb;
          for (size_t k = 0; k < c.w.size(); ++k) {
            int s = c.first + int(k);
            if (s < sy0 || s > sy1 || c.w[k] == 0) continue;
            const float* m = &mid[(size_t(s - sy0) * dstW + x) * 4];
            // Colour is divided by alpha before comparing, since a half-transparent light pixel
            // would otherwise count as dark. Transparent entries have no colour to recover and are
            // skipped.
            if (m[3] <= 0) continue;
            any = true;
            float vb = m[0] / m[3], vg = m[1] / m[3], vr = m[2] / m[3];
            cb = mn ? std::min(cb, vb) : std::max(cb, vb);
            cg = mn ? std::min(cg, vg) : std::max(cg, vg);
            cr = mn ? std::min(cr, vr) : std::max(cr, vr);
            a = std::max(a, m[3]);
          }
          // Multiplied by alpha again, so that both branches hand the same form to the code below.
          if (any) { b = cb * a; g = cg * a; r = cr * a; }
        }
        // The horizontal cover is already in the buffer, so a corner pixel half covered on each
        // axis ends at a quarter of its alpha.
        b *= c.cover; g *= c.cover; r *= c.cover; a *= c.cover;
        // Kernels with negative lobes overshoot; clamp after un-premultiplying.
        a = std::clamp(a, 0.f, 1.f);
        // Dividing by a nearly zero alpha would blow rounding noise up into colour, so such pixels
        // become transparent black.
        if (a > 1e-6f) {
          float inv = 1.f / std::max(a, 1e-6f);
          // Adding 0.5 rounds to nearest, and the clamp comes before the cast because converting
          // an out-of-range float to uint8_t is undefined.
          orow[x] = TRGB{uint8_t(std::clamp(b * inv + 0.5f, 0.f, 255.f)), uint8_t(std::clamp(g * inv + 0.5f, 0.f, 255.f)),
                         uint8_t(std::clamp(r * inv + 0.5f, 0.f, 255.f))};
        } else {
          orow[x] = TRGB{0, 0, 0};
        }
        oa[x] = uint8_t(a * 255.f + 0.5f);
      }
    }
  });
  return out;
}

}  // namespace view
