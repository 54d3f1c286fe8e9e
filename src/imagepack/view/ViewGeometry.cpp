/*
 * Converts between picture and screen coordinates from four inputs: bitmap size, client size, zoom
 * and scroll position. Extents follow from the zoom, and centring offsets and scroll limits follow
 * from the extents. Changes to these inputs end in clampView, which keeps the scroll position
 * valid for the conversions.
 */
#include "imagepack/view/ViewGeometry.h"

#include <algorithm>
#include <cmath>

namespace view {

void ViewGeometry::SetBitmapSize(QSize s) {
  bmp_ = QSize(std::max(0, s.width()), std::max(0, s.height()));
  clampView();
}

void ViewGeometry::SetClientSize(QSize s) {
  client_ = QSize(std::max(0, s.width()), std::max(0, s.height()));
  clampView();
}

void ViewGeometry::SetZoom(double percent) {
  ZoomAt(client_.width() / 2.0, client_.height() / 2.0, percent);
}

void ViewGeometry::ZoomAt(double sx, double sy, double percent) {
  // NaN would pass through std::clamp unchanged and spoil every later conversion.
  if (!std::isfinite(percent)) return;
  // Taken before zoom_ changes, since the conversion uses the old scale. With no offset or scroll,
  // sx = 100 at 100 percent is picture x 100; at 200 percent the scroll becomes 200 - 100 = 100.
  // Near a border clampView may still shift the point.
  const double bx = XScr2Bmp(sx), by = YScr2Bmp(sy);
  zoom_ = std::clamp(percent, MinZoom, MaxZoom);
  // Solve XBmp2Scr(bx) == sx for the scroll position; offsets depend only on the zoom.
  viewX_ = int(std::lround(OffsetX() + bx * scale() - sx));
  viewY_ = int(std::lround(OffsetY() + by * scale() - sy));
  clampView();
}

double ViewGeometry::FitZoom() const {
  if (bmp_.isEmpty() || client_.isEmpty()) return 100.0;
  double z = std::min(double(client_.width()) / bmp_.width(), double(client_.height()) / bmp_.height()) * 100.0;
  return std::clamp(z, MinZoom, MaxZoom);
}

void ViewGeometry::SetViewXY(int x, int y) {
  viewX_ = x;
  viewY_ = y;
  clampView();
}

// The small subtraction absorbs rounding error: 100 pixels at 7 percent compute to slightly more
// than 7, which ceil alone would turn into 8.
int ViewGeometry::ExtentX() const { return int(std::ceil(bmp_.width() * scale() - 1e-9)); }
int ViewGeometry::ExtentY() const { return int(std::ceil(bmp_.height() * scale() - 1e-9)); }
int ViewGeometry::MaxViewX() const { return std::max(0, ExtentX() - client_.width()); }
int ViewGeometry::MaxViewY() const { return std::max(0, ExtentY() - client_.height()); }
int ViewGeometry::OffsetX() const { return center_ ? std::max(0, (client_.width() - ExtentX()) / 2) : 0; }
int ViewGeometry::OffsetY() const { return center_ ? std::max(0, (client_.height() - ExtentY()) / 2) : 0; }

QRectF ViewGeometry::Bmp2Scr(const QRectF& r) const {
  return QRectF(QPointF(XBmp2Scr(r.left()), YBmp2Scr(r.top())), QPointF(XBmp2Scr(r.right()), YBmp2Scr(r.bottom())));
}

QRect ViewGeometry::PictureScreenRect() const {
  QRect r(OffsetX() - viewX_, OffsetY() - viewY_, ExtentX(), ExtentY());
  return r.intersected(QRect(QPoint(0, 0), client_));
}

ViewMapping ViewGeometry::Mapping(double dpr) const {
  ViewMapping m;
  m.Scale = scale() * dpr;
  m.OriginX = (OffsetX() - viewX_) * dpr;
  m.OriginY = (OffsetY() - viewY_) * dpr;
  const QRect r = PictureScreenRect();
  if (!r.isEmpty()) {
    const QRect client(0, 0, int(std::ceil(client_.width() * dpr)), int(std::ceil(client_.height() * dpr)));
    // Rounds outward so partly covered device pixels are included. At ratio 1.5, columns 3 to 5
    // become 4 to 8; the + 1 and - 1 are there because QRect's right and bottom are inclusive.
    m.PictureRect = QRect(QPoint(int(std::floor(r.left() * dpr)), int(std::floor(r.top() * dpr))),
                          QPoint(int(std::ceil((r.right() + 1) * dpr)) - 1, int(std::ceil((r.bottom() + 1) * dpr)) - 1))
                        .intersected(client);
  }
  return m;
}

// The limits are never negative, so a picture that fits the client has its scroll position forced
// to 0.
void ViewGeometry::clampView() {
  viewX_ = std::clamp(viewX_, 0, MaxViewX());
  viewY_ = std::clamp(viewY_, 0, MaxViewY());
}

}  // namespace view
