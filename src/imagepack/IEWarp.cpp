#include "imagepack/IEWarp.h"

#include <algorithm>
#include <cmath>

namespace {

// Bilinear sample of one byte channel of a copy (stride bytes a pixel), with
// the coordinates clamped to the copy: the edge pixels repeat outward.
inline uint8_t sample(const TIEBitmap& from, const uint8_t* (*row)(const TIEBitmap&, int), int stride, int channel,
                      double x, double y) {
  const int W = from.Width(), H = from.Height();
  x = std::clamp(x, 0.0, double(W - 1));
  y = std::clamp(y, 0.0, double(H - 1));
  const int x0 = int(x), y0 = int(y);
  const int x1 = std::min(x0 + 1, W - 1), y1 = std::min(y0 + 1, H - 1);
  const double fx = x - x0, fy = y - y0;
  const uint8_t* r0 = row(from, y0);
  const uint8_t* r1 = row(from, y1);
  const double top = r0[x0 * stride + channel] * (1 - fx) + r0[x1 * stride + channel] * fx;
  const double bottom = r1[x0 * stride + channel] * (1 - fx) + r1[x1 * stride + channel] * fx;
  // Rounded to the nearest byte: a zero push gives the pixel back unchanged.
  return uint8_t(std::lround(top * (1 - fy) + bottom * fy));
}

const uint8_t* pixelRow(const TIEBitmap& b, int y) { return b.ScanLine(y); }
const uint8_t* alphaRow(const TIEBitmap& b, int y) { return b.AlphaScanLine(y); }

}  // namespace

QRect IEWarpPush(TIEBitmap& picture, QPointF from, QPointF to, int radius) {
  const TIEPixelFormat pf = picture.PixelFormat();
  if (radius < 1 || picture.IsEmpty() || (pf != ie24RGB && pf != ie8g)) return {};
  const QPointF move = to - from;
  if (std::abs(move.x()) < 0.01 && std::abs(move.y()) < 0.01) return {};
  const QRect brush = QRect(int(std::floor(to.x())) - radius, int(std::floor(to.y())) - radius, 2 * radius + 2,
                            2 * radius + 2)
                          .intersected(picture.Rect());
  if (brush.isEmpty()) return {};
  // The source area: the brush widened by the move, which is as far as any
  // pixel of the brush reads.
  const int reach = int(std::ceil(std::max(std::abs(move.x()), std::abs(move.y())))) + 1;
  const QRect area = brush.adjusted(-reach, -reach, reach, reach).intersected(picture.Rect());
  const TIEBitmap copy = picture.Copy(area);
  const bool alpha = picture.HasAlphaChannel() && copy.HasAlphaChannel();
  const int stride = pf == ie24RGB ? 3 : 1;
  const double r2 = double(radius) * radius;
  for (int y = brush.top(); y <= brush.bottom(); ++y) {
    uint8_t* out = picture.ScanLine(y);
    uint8_t* outAlpha = alpha ? picture.AlphaScanLine(y) : nullptr;
    for (int x = brush.left(); x <= brush.right(); ++x) {
      const double dx = x + 0.5 - to.x(), dy = y + 0.5 - to.y();
      const double d2 = dx * dx + dy * dy;
      if (d2 >= r2) continue;
      // A smooth bell: full push at the centre, none and no kink at the edge.
      const double t = 1 - d2 / r2;
      const double w = t * t;
      const double sx = x - move.x() * w - area.left(), sy = y - move.y() * w - area.top();
      for (int c = 0; c < stride; ++c) out[x * stride + c] = sample(copy, pixelRow, stride, c, sx, sy);
      if (outAlpha) outAlpha[x] = sample(copy, alphaRow, 1, 0, sx, sy);
    }
  }
  return brush;
}
