#include "imagepack/view/ViewSelection.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace view {
namespace {

// Paints a shape into an 8-bit coverage picture of the picture's size. Aliased:
// a selection edge is a pixel edge, as with the rectangle selection.
template <class Draw>
TIEBitmap rasterise(int w, int h, const QRect& clip, Draw draw) {
  TIEBitmap out(w, h, ie8g);
  if (clip.isEmpty()) return out;
  QImage img(clip.width(), clip.height(), QImage::Format_Grayscale8);
  img.fill(0);
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.translate(-clip.left(), -clip.top());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255));
    draw(p);
  }
  for (int y = 0; y < clip.height(); ++y)
    std::memcpy(out.ScanLine(clip.top() + y) + clip.left(), img.constScanLine(y), size_t(clip.width()));
  return out;
}

}  // namespace

void ViewSelection::SetPictureSize(int w, int h) {
  if (w == w_ && h == h_) return;
  w_ = std::max(0, w);
  h_ = std::max(0, h);
  mask_.Clear();
  bounds_ = QRect();
  outlineValid_ = false;
}

void ViewSelection::Clear() {
  if (!mask_.IsEmpty()) std::memset(mask_.Bits(), 0, mask_.ByteSize());
  bounds_ = QRect();
  outlineValid_ = false;
}

void ViewSelection::ensureMask() {
  if (mask_.IsEmpty() && w_ > 0 && h_ > 0) mask_.Allocate(w_, h_, ie8g);
}

void ViewSelection::Rect(const QRect& r, TIESelOp mode) {
  const QRect c = r.normalized().intersected(QRect(0, 0, w_, h_));
  TIEBitmap shape(w_, h_, ie8g);
  for (int y = c.top(); y <= c.bottom() && !c.isEmpty(); ++y) std::memset(shape.ScanLine(y) + c.left(), 255, size_t(c.width()));
  combine(shape, c, mode);
}

void ViewSelection::Ellipse(const QRect& r, TIESelOp mode) {
  const QRect n = r.normalized();
  const QRect c = n.intersected(QRect(0, 0, w_, h_));
  combine(rasterise(w_, h_, c, [&](QPainter& p) { p.drawEllipse(QRectF(n)); }), c, mode);
}

void ViewSelection::Polygon(const QPolygonF& pts, TIESelOp mode) {
  if (pts.size() < 3) {
    if (mode == iespReplace) Clear();
    return;
  }
  const QRect c = pts.boundingRect().toAlignedRect().intersected(QRect(0, 0, w_, h_));
  combine(rasterise(w_, h_, c, [&](QPainter& p) { p.drawPolygon(pts, Qt::OddEvenFill); }), c, mode);
}

void ViewSelection::Custom(const TIEBitmap& m, TIESelOp mode) {
  TIEBitmap shape(w_, h_, ie8g);
  if (!m.IsEmpty()) {
    TIEBitmap g = m;
    if (g.PixelFormat() != ie8g) g.ConvertTo(ie8g);
    shape.CopyRect(g, g.Rect(), 0, 0);
  }
  combine(shape, QRect(0, 0, w_, h_), mode);
}

void ViewSelection::combine(const TIEBitmap& shape, const QRect& sb, TIESelOp mode) {
  if (w_ <= 0 || h_ <= 0) return;
  ensureMask();
  const size_t n = size_t(w_);
  for (int y = 0; y < h_; ++y) {
    uint8_t* d = mask_.ScanLine(y);
    const uint8_t* s = shape.ScanLine(y);
    switch (mode) {
      case iespReplace: std::memcpy(d, s, n); break;
      case iespAdd:
        if (y < sb.top() || y > sb.bottom()) break;
        for (size_t x = 0; x < n; ++x) d[x] = std::max(d[x], s[x]);
        break;
      case iespSubtract:
        if (y < sb.top() || y > sb.bottom()) break;
        for (size_t x = 0; x < n; ++x) d[x] = uint8_t(std::min<int>(d[x], 255 - s[x]));
        break;
      case iespIntersect:
        for (size_t x = 0; x < n; ++x) d[x] = std::min(d[x], s[x]);
        break;
    }
  }
  recomputeBounds();
}

void ViewSelection::Move(int dx, int dy) {
  if (!Selected() || (dx == 0 && dy == 0)) return;
  TIEBitmap moved(w_, h_, ie8g);
  moved.CopyRect(mask_, mask_.Rect(), dx, dy);
  mask_ = moved;
  recomputeBounds();
}

void ViewSelection::Invert() {
  if (w_ <= 0 || h_ <= 0) return;
  ensureMask();
  uint8_t* b = mask_.Bits();
  for (size_t i = 0; i < mask_.ByteSize(); ++i) b[i] = uint8_t(255 - b[i]);
  recomputeBounds();
}

uint8_t ViewSelection::Value(int x, int y) const {
  if (mask_.IsEmpty() || x < 0 || y < 0 || x >= w_ || y >= h_) return 0;
  return mask_.ScanLine(y)[x];
}

void ViewSelection::recomputeBounds() {
  outlineValid_ = false;
  int x0 = w_, y0 = h_, x1 = -1, y1 = -1;
  for (int y = 0; y < h_; ++y) {
    const uint8_t* r = mask_.ScanLine(y);
    int a = 0;
    while (a < w_ && r[a] == 0) ++a;
    if (a == w_) continue;
    int b = w_ - 1;
    while (r[b] == 0) --b;
    x0 = std::min(x0, a);
    x1 = std::max(x1, b);
    y0 = std::min(y0, y);
    y1 = y;
  }
  bounds_ = x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

const QPainterPath& ViewSelection::Outline() const {
  if (outlineValid_) return outline_;
  outline_ = QPainterPath();
  outlineValid_ = true;
  if (!Selected()) return outline_;
  const QRect b = bounds_.adjusted(-1, -1, 1, 1).intersected(QRect(-1, -1, w_ + 2, h_ + 2));
  auto in = [&](int x, int y) { return x >= 0 && y >= 0 && x < w_ && y < h_ && mask_.ScanLine(y)[x] >= 128; };
  // Horizontal edges between rows y-1 and y, merged into runs.
  for (int y = b.top() + 1; y <= b.bottom(); ++y) {
    int start = -1;
    for (int x = b.left(); x <= b.right() + 1; ++x) {
      bool edge = x <= b.right() && in(x, y - 1) != in(x, y);
      if (edge && start < 0) start = x;
      if (!edge && start >= 0) {
        outline_.moveTo(start, y);
        outline_.lineTo(x, y);
        start = -1;
      }
    }
  }
  // Vertical edges between columns x-1 and x, merged down the rows.
  std::map<int, int> open;  // x -> first row of the running edge
  for (int y = b.top(); y <= b.bottom() + 1; ++y) {
    std::vector<int> now;
    if (y <= b.bottom())
      for (int x = b.left() + 1; x <= b.right(); ++x)
        if (in(x - 1, y) != in(x, y)) now.push_back(x);
    for (auto it = open.begin(); it != open.end();) {
      if (!std::binary_search(now.begin(), now.end(), it->first)) {
        outline_.moveTo(it->first, it->second);
        outline_.lineTo(it->first, y);
        it = open.erase(it);
      } else {
        ++it;
      }
    }
    for (int x : now) open.emplace(x, y);
  }
  return outline_;
}

}  // namespace view
