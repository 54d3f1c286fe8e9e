#include "imagepack/view/ViewSelection.h"

#include <algorithm>
#include <map>
#include <vector>

namespace view {

void ViewSelection::SetPictureSize(int w, int h) {
  if (w == mask_.Width() && h == mask_.Height()) return;
  mask_.SetSize(std::max(0, w), std::max(0, h));
  outlineValid_ = false;
}

void ViewSelection::Clear() {
  mask_.SelectNone();
  outlineValid_ = false;
}

void ViewSelection::Rect(const QRect& r, TIESelOp mode) {
  mask_.SelectRect(r.normalized(), mode);
  outlineValid_ = false;
}

void ViewSelection::Ellipse(const QRect& r, TIESelOp mode) {
  mask_.SelectEllipse(r.normalized(), mode);
  outlineValid_ = false;
}

void ViewSelection::Polygon(const QPolygon& pts, TIESelOp mode) {
  if (pts.size() < 3) {
    if (mode == iespReplace) Clear();
    return;
  }
  mask_.SelectPolygon(pts, mode);
  outlineValid_ = false;
}

void ViewSelection::Custom(const TIEBitmap& m, TIESelOp mode) {
  TIEMask other(mask_.Width(), mask_.Height());
  if (!m.IsEmpty()) {
    TIEBitmap sized(mask_.Width(), mask_.Height(), ie8g);
    sized.CopyRect(m, m.Rect(), 0, 0);
    other.FromBitmap(sized);
  }
  mask_.Combine(other, mode);
  outlineValid_ = false;
}

void ViewSelection::Move(int dx, int dy) {
  mask_.Translate(dx, dy);
  outlineValid_ = false;
}

void ViewSelection::Invert() {
  mask_.Invert();
  outlineValid_ = false;
}

const QPainterPath& ViewSelection::Outline() const {
  if (!outlineValid_) {
    outline_ = MaskOutline(mask_);
    outlineValid_ = true;
  }
  return outline_;
}

QPainterPath MaskOutline(const TIEMask& mask) {
  QPainterPath path;
  if (mask.IsEmpty()) return path;
  const int w = mask.Width(), h = mask.Height();
  const QRect b = mask.BoundingBox().adjusted(-1, -1, 1, 1);
  auto in = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return false;
    const uint8_t* row = mask.ScanLine(y);
    return row && row[x] >= 128;
  };
  // Horizontal edges between rows y-1 and y, merged into runs.
  for (int y = b.top() + 1; y <= b.bottom(); ++y) {
    int start = -1;
    for (int x = b.left(); x <= b.right() + 1; ++x) {
      const bool edge = x <= b.right() && in(x, y - 1) != in(x, y);
      if (edge && start < 0) start = x;
      if (!edge && start >= 0) {
        path.moveTo(start, y);
        path.lineTo(x, y);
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
        path.moveTo(it->first, it->second);
        path.lineTo(it->first, y);
        it = open.erase(it);
      } else {
        ++it;
      }
    }
    for (int x : now) open.emplace(x, y);
  }
  return path;
}

}  // namespace view
