#include "imagepack/IEBrushTool.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

struct TFillSample {
  TRGB c;
  int cover;  // the fill's own coverage, 0..255
};

// Distance of a dab pixel from the centre as the shape measures it: round
// brushes by Euclid, square ones by the larger axis.
double shapeDistance(TIEDabShape shape, int dx, int dy) {
  return shape == iedsRectangle ? double(std::max(std::abs(dx), std::abs(dy))) : std::hypot(double(dx), double(dy));
}

double edgeOf(TIEDabShape shape, int radius, int feather, int dx, int dy) {
  const double d = shapeDistance(shape, dx, dy);
  if (d > radius) return 0;
  const int f = std::min(feather, radius);
  return f > 0 ? std::min(1.0, (radius - d) / f) : 1.0;
}

// Per channel from a to b by t (0..1), rounded to nearest.
TRGB mix(TRGB a, TRGB b, double t) {
  auto ch = [t](int x, int y) { return uint8_t(std::lround(x + (y - x) * t)); };
  return TRGB{ch(a.b, b.b), ch(a.g, b.g), ch(a.r, b.r)};
}

// The texture wraps around in both directions.
TRGB texel(const TIEBitmap& tex, int u, int v) {
  const int w = tex.Width(), h = tex.Height();
  return tex.Pixel(((u % w) + w) % w, ((v % h) + h) % h);
}

// The walk of a stroke from `last` to `to`: a dab each `spacing` pixels of
// path, the distance since the last dab carried over to the next segment.
template <class DabFn>
QRect walkPath(QPoint& last, double& carry, QPoint to, int spacing, DabFn dab) {
  QRect dirty;
  const double dx = to.x() - last.x(), dy = to.y() - last.y(), len = std::hypot(dx, dy);
  if (len <= 0) return dirty;
  double t = spacing - carry;
  for (; t <= len; t += spacing)
    dirty |= dab(QPoint(int(std::lround(last.x() + dx * t / len)), int(std::lround(last.y() + dy * t / len))));
  carry = len - (t - spacing);
  last = to;
  return dirty;
}

// The dab's box clipped to the bitmap, or empty when nothing can be painted.
QRect dabBox(const TIEBitmap& bmp, QPoint c, int radius) {
  if (bmp.PixelFormat() != ie24RGB || radius < 1) return {};
  return QRect(c.x() - radius, c.y() - radius, 2 * radius + 1, 2 * radius + 1) & bmp.Rect();
}

// Lays colour s with coverage cover (0..255) over the bitmap pixel by the dab's operation and opacity.
void blendPixel(TIEBitmap& bmp, int x, int y, TRGB s, int cover, const TIEDabSettings& d) {
  if (cover <= 0) return;
  const uint8_t a = uint8_t(std::min(cover, 255));
  uint8_t* alpha = bmp.HasAlphaChannel() ? bmp.AlphaScanLine(y) + x : nullptr;
  IEBlendRow(d.Operation, &s, &a, std::clamp(d.Transparency, 0, 255), nullptr, bmp.PPixels_ie24RGB(x, y), alpha, 1, y);
}

}  // namespace

bool IESprayHit(int x, int y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ seed * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return (h & 3u) == 0;
}

double IEDabEdge(const TIEDabSettings& s, int dx, int dy) { return edgeOf(s.Shape, s.Size, s.Feathering, dx, dy); }

const TIEBitmap& TIEBrushTool::Texture() const {
  if (!BrushImage.IsEmpty()) return BrushImage;
  checker_.Allocate(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) checker_.SetPixel(x, y, TColor2TRGB(((x / 8 + y / 8) % 2 == 0) ? Color1 : Color2));
  return checker_;
}

int TIEBrushTool::Spacing() const {
  if (Step < 0) return -Step;
  if (Step == 0) return 1;
  return std::max(1, int(std::lround(Step * 2.0 * Dab.Size / 100.0)));
}

QRect TIEBrushTool::PaintDab(TIEBitmap& bmp, QPoint c, uint32_t seed) const {
  const QRect box = dabBox(bmp, c, Dab.Size);
  if (box.isEmpty()) return {};
  const bool image = Fill == iebfImage;
  if (image && BrushImage.IsEmpty()) return {};
  const TIEBitmap& tex = Texture();
  const TRGB c1 = TColor2TRGB(Color1), c2 = TColor2TRGB(Color2);
  const int r = Dab.Size, side = 2 * r + 1;
  // The image covers the dab's whole square, whatever the shape.
  const TIEDabShape shape = image ? iedsRectangle : Dab.Shape;
  const int keyLimit = int(std::lround(std::clamp(tolerance_, 0.0, 1.0) * 255));
  for (int y = box.top(); y <= box.bottom(); ++y) {
    for (int x = box.left(); x <= box.right(); ++x) {
      const int dx = x - c.x(), dy = y - c.y();
      const double edge = edgeOf(shape, r, Dab.Feathering, dx, dy);
      if (edge <= 0) continue;
      const double t = std::min(1.0, shapeDistance(shape, dx, dy) / r);
      if (Fill == iebfEraser || Fill == iebfSmartEraser) {
        const TRGB p = bmp.Pixel(x, y);
        const int diff = std::max({std::abs(p.r - key_.r), std::abs(p.g - key_.g), std::abs(p.b - key_.b)});
        // Eraser: alpha × (1 − opacity × rim); the smart eraser only where the colour is within the key's tolerance.
        if (Fill == iebfEraser || diff <= keyLimit)
          bmp.SetAlpha(x, y, uint8_t(std::lround(bmp.Alpha(x, y) * (1.0 - std::clamp(EraserOpacity, 0.0, 1.0) * edge))));
        continue;
      }
      TFillSample s{};
      switch (Fill) {  // what each fill lays at layer pixel (x, y), (dx, dy) from the centre, t = distance / radius
        case iebfSolid:           s = {c1, 255}; break;
        case iebfGradient:        s = {mix(c1, c2, t), 255}; break;
        case iebfSpray:           s = {c1, IESprayHit(x, y, seed) ? 255 : 0}; break;
        case iebfTextured:        s = {texel(tex, x, y), 255}; break;
        case iebfCenteredTexture: s = {texel(tex, dx + tex.Width() / 2, dy + tex.Height() / 2), 255}; break;
        case iebfTexturedSpray:   s = {texel(tex, x, y), IESprayHit(x, y, seed) ? 255 : 0}; break;
        case iebfImage: {         const int u = (dx + r) * tex.Width() / side, v = (dy + r) * tex.Height() / side;
                                  s = {tex.Pixel(u, v), tex.Alpha(u, v)}; break; }
        default: break;
      }
      blendPixel(bmp, x, y, s.c, int(std::lround(edge * s.cover)), Dab);
    }
  }
  return box;
}

QRect TIEBrushTool::Begin(TIEBitmap& bmp, QPoint at, double chromaTolerance) {
  active_ = true;
  last_ = at;
  carry_ = 0;
  seed_ = 0;
  tolerance_ = chromaTolerance;
  key_ = bmp.Rect().contains(at) ? bmp.Pixel(at.x(), at.y()) : TRGB{};
  return PaintDab(bmp, at, seed_++);
}

QRect TIEBrushTool::along(TIEBitmap& bmp, QPoint to, int spacing) {
  return walkPath(last_, carry_, to, spacing, [&](QPoint p) { return PaintDab(bmp, p, seed_++); });
}

QRect TIEBrushTool::MoveTo(TIEBitmap& bmp, QPoint at) {
  if (!active_) return {};
  switch (PaintMode) {
    case iepmContinuous:
      return along(bmp, at, Spacing());
    case iepmDiscrete: {
      const QPoint d = at - last_;
      if (std::hypot(double(d.x()), double(d.y())) < Spacing()) return {};
      last_ = at;
      return PaintDab(bmp, at, seed_++);
    }
    case iepmStamp:
      break;
  }
  return {};
}

QRect TIECloneTool::dab(TIEBitmap& bmp, QPoint c) const {
  const QRect box = dabBox(bmp, c, Dab.Size);
  if (box.isEmpty()) return {};
  const QRect from = snapshot_.Rect();
  for (int y = box.top(); y <= box.bottom(); ++y) {
    for (int x = box.left(); x <= box.right(); ++x) {
      const double edge = IEDabEdge(Dab, x - c.x(), y - c.y());
      const QPoint s(x + offset_.x(), y + offset_.y());
      // The layer as it was at the press, at the same offset from the source; nothing beyond its edge.
      if (edge > 0 && from.contains(s))
        blendPixel(bmp, x, y, snapshot_.Pixel(s.x(), s.y()), int(std::lround(edge * snapshot_.Alpha(s.x(), s.y()))), Dab);
    }
  }
  return box;
}

QRect TIECloneTool::Begin(TIEBitmap& bmp, QPoint at) {
  if (!hasSource_) return {};
  if (!offsetFixed_) {
    offset_ = source_ - at;
    offsetFixed_ = true;
  }
  active_ = true;
  snapshot_ = bmp;  // shares the buffers until the first dab writes
  last_ = at;
  carry_ = 0;
  return dab(bmp, at);
}

QRect TIECloneTool::MoveTo(TIEBitmap& bmp, QPoint at) {
  if (!active_) return {};
  // A quarter of the radius between dabs keeps the copy free of gaps.
  return walkPath(last_, carry_, at, std::max(1, Dab.Size / 4), [&](QPoint p) { return dab(bmp, p); });
}
