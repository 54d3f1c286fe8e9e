#include "imagepack/view/ViewRenderer.h"

#include "imagepack/view/Resample.h"
#include "imagepack/IEParallel.h"
#include "imagepack/IEMix.h"

#include <algorithm>
#include <cmath>

namespace view {
namespace {

// Mapping of one axis: layer coordinate of screen pixel s's centre = (s + 0.5) * k + c.
struct Axis {
  double k = 1, c = 0;
  double at(int s) const { return (s + 0.5) * k + c; }
};

// Per-column sampling positions, worked out once per repaint and layer.
struct Columns {
  int x0 = 0, x1 = 0;             // screen columns [x0, x1) that the layer covers
  std::vector<int> i0, i1;        // source columns (i1 = neighbour for linear)
  std::vector<uint16_t> f;        // weight of i1, 0..256
};

struct Prepared {
  const TIEBitmap* bmp = nullptr;
  const TIEBitmap* mask = nullptr;  // 8-bit, sampled nearest with its own placement
  Axis may;
  std::vector<int> maskCols;      // mask column per covered screen column, -1 outside
  TIEBitmap ownedMask;
  TIEBitmap owned;                // converted or resampled pixels
  Axis ax, ay;
  Columns cols;
  int y0 = 0, y1 = 0;             // screen rows covered
  bool linear = false;
  bool exactCols = false;         // every column falls on a source column: no horizontal mixing
  int opacity = 255;
  TIERenderOperation op = ielNormal;
  bool usesOwned = false;          // bmp points at `owned` (fixed up after moving)
};

bool prepareColumns(Prepared& p, const QRect& area) {
  const int w = p.bmp->Width();
  // Screen extent of the layer: solve at(s) in [0, w).
  double sLo = (0 - p.ax.c) / p.ax.k - 0.5, sHi = (w - p.ax.c) / p.ax.k - 0.5;
  p.cols.x0 = std::max(area.left(), int(std::ceil(sLo)));
  p.cols.x1 = std::min(area.right() + 1, int(std::floor(sHi)) + 1);
  while (p.cols.x0 < p.cols.x1 && !(p.ax.at(p.cols.x0) >= 0)) ++p.cols.x0;
  while (p.cols.x1 > p.cols.x0 && !(p.ax.at(p.cols.x1 - 1) < w)) --p.cols.x1;
  const int n = p.cols.x1 - p.cols.x0;
  if (n <= 0) return false;
  p.cols.i0.resize(n);
  p.cols.i1.resize(n);
  p.cols.f.resize(n);
  for (int i = 0; i < n; ++i) {
    double lx = p.ax.at(p.cols.x0 + i);
    if (p.linear) {
      double t = lx - 0.5;
      int a = int(std::floor(t));
      double fr = t - a;
      int b = a + 1;
      a = std::clamp(a, 0, w - 1);
      b = std::clamp(b, 0, w - 1);
      p.cols.i0[i] = a;
      p.cols.i1[i] = b;
      p.cols.f[i] = uint16_t(std::lround(fr * 256));
    } else {
      int a = std::clamp(int(std::floor(lx)), 0, w - 1);
      p.cols.i0[i] = p.cols.i1[i] = a;
      p.cols.f[i] = 0;
    }
  }
  p.exactCols = std::all_of(p.cols.f.begin(), p.cols.f.end(), [](uint16_t f) { return f == 0 || f == 256; });
  if (p.exactCols)
    for (int i = 0; i < n; ++i)
      if (p.cols.f[i] == 256) p.cols.i0[i] = p.cols.i1[i];
  const int h = p.bmp->Height();
  double tLo = (0 - p.ay.c) / p.ay.k - 0.5, tHi = (h - p.ay.c) / p.ay.k - 0.5;
  p.y0 = std::max(area.top(), int(std::ceil(tLo)));
  p.y1 = std::min(area.bottom() + 1, int(std::floor(tHi)) + 1);
  while (p.y0 < p.y1 && !(p.ay.at(p.y0) >= 0)) ++p.y0;
  while (p.y1 > p.y0 && !(p.ay.at(p.y1 - 1) < h)) --p.y1;
  return p.y1 > p.y0;
}

// A pixel and an alpha byte in four 16-bit lanes (blue, green, red, alpha),
// so that one multiply mixes all four. The linear mix of 8-bit values
// a + (((b - a) f + 128) >> 8) is (a (256 - f) + b f + 128) >> 8, whose lane
// never exceeds 255 * 256 + 128 < 65536: no lane carries into the next, and
// every result equals the one-channel formula.
inline uint64_t lanes(const TRGB& p, uint8_t a) {
  return uint64_t(p.b) | uint64_t(p.g) << 16 | uint64_t(p.r) << 32 | uint64_t(a) << 48;
}
inline uint64_t lerpLanes(uint64_t a, uint64_t b, int f) {
  return ((a * uint64_t(256 - f) + b * uint64_t(f) + 0x0080008000800080ull) >> 8) & 0x00FF00FF00FF00FFull;
}
inline TRGB colourOf(uint64_t v) { return TRGB{uint8_t(v), uint8_t(v >> 16), uint8_t(v >> 32)}; }

// Samples one screen row of a layer into colour and alpha buffers.
void sampleRow(const Prepared& p, int sy, TRGB* col, uint8_t* alpha) {
  const int n = p.cols.x1 - p.cols.x0;
  const int h = p.bmp->Height();
  double ly = p.ay.at(sy);
  int r0, r1, fy;
  if (p.linear) {
    double t = ly - 0.5;
    int a = int(std::floor(t));
    fy = int(std::lround((t - a) * 256));
    if (fy == 256) { ++a; fy = 0; }
    r0 = std::clamp(a, 0, h - 1);
    r1 = fy == 0 ? r0 : std::clamp(a + 1, 0, h - 1);
  } else {
    r0 = r1 = std::clamp(int(std::floor(ly)), 0, h - 1);
    fy = 0;
  }
  const TRGB* A = p.bmp->PPixels_ie24RGB(0, r0);
  const TRGB* B = p.bmp->PPixels_ie24RGB(0, r1);
  const uint8_t* aA = p.bmp->AlphaScanLine(r0);
  const uint8_t* aB = p.bmp->AlphaScanLine(r1);
  const int* i0 = p.cols.i0.data();
  const int* i1 = p.cols.i1.data();
  const uint16_t* fx = p.cols.f.data();
  const bool pointCols = !p.linear || p.exactCols;
  if (!p.linear || (fy == 0 && r0 == r1)) {
    if (pointCols) {
      for (int i = 0; i < n; ++i) col[i] = A[i0[i]];
      if (!aA) std::fill(alpha, alpha + n, uint8_t(255));
      else for (int i = 0; i < n; ++i) alpha[i] = aA[i0[i]];
    } else if (!aA) {
      for (int i = 0; i < n; ++i) col[i] = colourOf(lerpLanes(lanes(A[i0[i]], 0), lanes(A[i1[i]], 0), fx[i]));
      std::fill(alpha, alpha + n, uint8_t(255));
    } else {
      for (int i = 0; i < n; ++i) {
        const uint64_t v = lerpLanes(lanes(A[i0[i]], aA[i0[i]]), lanes(A[i1[i]], aA[i1[i]]), fx[i]);
        col[i] = colourOf(v);
        alpha[i] = uint8_t(v >> 48);
      }
    }
    return;
  }
  // Along the row in both source rows first, then between them.
  if (!aA) {
    for (int i = 0; i < n; ++i) {
      const int f = fx[i];
      const uint64_t top = lerpLanes(lanes(A[i0[i]], 0), lanes(A[i1[i]], 0), f);
      const uint64_t bot = lerpLanes(lanes(B[i0[i]], 0), lanes(B[i1[i]], 0), f);
      col[i] = colourOf(lerpLanes(top, bot, fy));
    }
    std::fill(alpha, alpha + n, uint8_t(255));
    return;
  }
  for (int i = 0; i < n; ++i) {
    const int f = fx[i];
    const uint64_t top = lerpLanes(lanes(A[i0[i]], aA[i0[i]]), lanes(A[i1[i]], aA[i1[i]]), f);
    const uint64_t bot = lerpLanes(lanes(B[i0[i]], aB[i0[i]]), lanes(B[i1[i]], aB[i1[i]]), f);
    const uint64_t v = lerpLanes(top, bot, fy);
    col[i] = colourOf(v);
    alpha[i] = uint8_t(v >> 48);
  }
}

inline uint8_t mix(int d, int s, int a) { return IEMix255(d, s, a); }

}  // namespace

void RenderComposite(QImage& out, const QRect& dirty, const ViewMapping& g, const std::vector<RenderLayer>& layers,
                     const RenderOptions& opt) {
  if (out.format() != QImage::Format_RGB32) return;
  const QRect target = dirty.intersected(out.rect());
  const QRect picture = g.PictureRect.intersected(target);
  // Layers that are not cropped to the picture may show beyond it.
  QRect area = picture;
  for (const RenderLayer& L : layers)
    if (L.Visible && !L.Cropped && L.Bitmap && L.Width > 0 && L.Height > 0) {
      const QRectF r(g.OriginX + L.PosX * g.Scale, g.OriginY + L.PosY * g.Scale, L.Width * g.Scale, L.Height * g.Scale);
      area |= r.toAlignedRect().intersected(target);
    }
  if (area.isEmpty()) return;
  const double z = g.Scale;
  const bool fast = IsFastFilter(opt.Filter);
  const bool linear = fast && !IsPointFilter(opt.Filter);

  std::vector<Prepared> prep;
  prep.reserve(layers.size());
  for (const RenderLayer& L : layers) {
    if (!L.Visible || !L.Bitmap || L.Bitmap->IsEmpty() || L.Width <= 0 || L.Height <= 0 || L.Opacity <= 0) continue;
    Prepared p;
    p.opacity = std::clamp(L.Opacity, 0, 255);
    p.op = L.Operation;
    const QRect clip = L.Cropped ? picture : area;
    // Picture x of screen column s: (s + 0.5 - OffsetX + ViewX) / z; layer x: (bx - PosX) * bw / Width.
    const double sxk = L.Bitmap->Width() / L.Width, syk = L.Bitmap->Height() / L.Height;
    p.ax = Axis{sxk / z, ((-g.OriginX) / z - L.PosX) * sxk};
    p.ay = Axis{syk / z, ((-g.OriginY) / z - L.PosY) * syk};
    const TIEBitmap* src = L.Bitmap;
    if (src->PixelFormat() != ie24RGB) {
      p.owned = *src;
      p.owned.ConvertTo(ie24RGB);
      src = &p.owned;
      p.usesOwned = true;
    }
    p.bmp = src;
    p.linear = linear;
    if (!fast) {
      // Resample the part of the layer this repaint shows, then place it 1:1.
      Prepared probe = p;
      probe.linear = false;
      if (!prepareColumns(probe, clip)) continue;
      const QRect dst(probe.cols.x0, probe.y0, probe.cols.x1 - probe.cols.x0, probe.y1 - probe.y0);
      const QRectF srcRect(p.ax.at(dst.left()) - 0.5 * p.ax.k, p.ay.at(dst.top()) - 0.5 * p.ay.k,
                           dst.width() * p.ax.k, dst.height() * p.ay.k);
      const TIEBitmap* rs = src;
      p.owned = ResampleRegion(*rs, srcRect, dst.width(), dst.height(), opt.Filter);
      p.bmp = &p.owned;
      p.usesOwned = true;
      p.ax = Axis{1, -double(dst.left())};
      p.ay = Axis{1, -double(dst.top())};
      p.linear = false;
    }
    if (!prepareColumns(p, clip)) continue;
    if (L.Mask && !L.Mask->IsEmpty()) {
      const QRectF mr = L.MaskRect.isEmpty() ? QRectF(L.PosX, L.PosY, L.Width, L.Height) : L.MaskRect;
      const TIEBitmap* m = L.Mask;
      if (m->PixelFormat() != ie8g) {
        p.ownedMask = *m;
        p.ownedMask.ConvertTo(ie8g);
      }
      const double mkx = m->Width() / mr.width(), mky = m->Height() / mr.height();
      const Axis max{mkx / z, ((-g.OriginX) / z - mr.x()) * mkx};
      p.may = Axis{mky / z, ((-g.OriginY) / z - mr.y()) * mky};
      p.maskCols.resize(size_t(p.cols.x1 - p.cols.x0));
      for (int i = 0; i < p.cols.x1 - p.cols.x0; ++i) {
        const double mx = std::floor(max.at(p.cols.x0 + i));
        p.maskCols[size_t(i)] = (mx >= 0 && mx < m->Width()) ? int(mx) : -1;
      }
      p.mask = m;
    }
    const bool ownMask = p.mask && p.mask->PixelFormat() != ie8g;
    prep.push_back(std::move(p));
    if (ownMask) prep.back().mask = &prep.back().ownedMask;
    if (prep.back().usesOwned) prep.back().bmp = &prep.back().owned;
  }

  const int w = area.width();

  ie::ParallelRows(area.height(), [&](int b0, int b1) {
    std::vector<TRGB> acc(w), col(w);
    std::vector<uint8_t> accA(w), alpha(w), maskRow(w);
    for (int r = b0; r < b1; ++r) {
      const int sy = area.top() + r;
      const int py = int(std::floor(g.ToPictureY(sy + 0.5)));
      std::fill(accA.begin(), accA.end(), uint8_t(0));
      bool first = true;
      for (const Prepared& p : prep) {
        if (sy < p.y0 || sy >= p.y1) continue;
        const int n = p.cols.x1 - p.cols.x0;
        const int off = p.cols.x0 - area.left();
        sampleRow(p, sy, col.data(), alpha.data());
        const uint8_t* mask = nullptr;
        if (p.mask) {
          // Outside its mask a masked layer does not show.
          const double my = std::floor(p.may.at(sy));
          const uint8_t* mrow = (my >= 0 && my < p.mask->Height()) ? p.mask->ScanLine(int(my)) : nullptr;
          for (int i = 0; i < n; ++i) {
            const int mc = p.maskCols[size_t(i)];
            maskRow[size_t(i)] = mrow && mc >= 0 ? mrow[mc] : 0;
          }
          mask = maskRow.data();
        }
        if (first && p.opacity == 255 && !mask) {
          // Onto nothing a layer is its own colour and coverage: what the blend row gives, without the work.
          std::copy(col.begin(), col.begin() + n, acc.begin() + off);
          std::copy(alpha.begin(), alpha.begin() + n, accA.begin() + off);
        } else {
          IEBlendRow(p.op, col.data(), alpha.data(), p.opacity, mask, acc.data() + off, accA.data() + off, n, py);
        }
        first = false;
      }
      // The composite over the background.
      uint32_t* o = reinterpret_cast<uint32_t*>(out.scanLine(sy)) + area.left();
      for (int i = 0; i < w; ++i) {
        const int a = accA[size_t(i)];
        if (a == 0) continue;
        const TRGB c = acc[size_t(i)];
        if (a == 255) {
          o[i] = 0xFF000000u | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
        } else {
          const uint32_t bg = o[i];
          o[i] = 0xFF000000u | (uint32_t(mix(int(bg >> 16) & 0xFF, c.r, a)) << 16) |
                 (uint32_t(mix(int(bg >> 8) & 0xFF, c.g, a)) << 8) | mix(int(bg) & 0xFF, c.b, a);
        }
      }
    }
  }, 8);
}

}  // namespace view
