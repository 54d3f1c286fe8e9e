/*
 * Keeps a selection mask and turns it into an outline path for drawing. The editing methods change
 * the mask and mark the cached outline stale; Outline rebuilds it through MaskOutline only when it
 * is next asked for. MaskOutline scans the mask's bounding box in parallel bands and joins their
 * line segments into one path.
 */
#include "imagepack/view/ViewSelection.h"

#include "imagepack/IEParallel.h"

#include <QLineF>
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

// Normalizing lets a rectangle dragged up or to the left, with negative size, select the same
// area.
void ViewSelection::Rect(const QRect& r, TIESelOp mode) {
  mask_.SelectRect(r.normalized(), mode);
  outlineValid_ = false;
}

void ViewSelection::Ellipse(const QRect& r, TIESelOp mode) {
  mask_.SelectEllipse(r.normalized(), mode);
  outlineValid_ = false;
}

void ViewSelection::Polygon(const QPolygon& pts, TIESelOp mode) {
  // Fewer than three points enclose no area: replacing then clears the selection, while the other
  // modes leave it as it is.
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
  // The buffer id and bounding box are compared as well, so a change in either forces a rebuild
  // even while the flag is still set.
  if (!outlineValid_ || outlinePlane_ != mask_.BufferId() || outlineBox_ != mask_.BoundingBox()) {
    outline_ = MaskOutline(mask_);
    outlineValid_ = true;
    outlinePlane_ = mask_.BufferId();
    outlineBox_ = mask_.BoundingBox();
  }
  return outline_;
}

// Draws a segment wherever a pixel of value 128 or more borders a lower one. A single pixel at (3,
// 2) gives four: horizontal ones from x 3 to 4 at y 2 and 3, vertical ones from y 2 to 3 at x 3
// and 4.
QPainterPath MaskOutline(const TIEMask& mask) {
  QPainterPath path;
  if (mask.IsEmpty()) return path;
  const int h = mask.Height();
  const QRect b = mask.BoundingBox();
  const int x0 = b.left(), x1 = b.right() + 1;  // columns [x0, x1) hold every selected pixel
  // Edge rows y0..y1 (the border above row y); bands of them run in parallel,
  // each collecting its own segments.
  const int y0 = b.top(), rows = b.height() + 1;
  std::vector<std::vector<QLineF>> bandLines(static_cast<size_t>(rows));
  ie::ParallelRows(rows, [&](int r0, int r1) {
    // Bands start at different rows, so each writes to its own slot and no lock is needed.
    std::vector<QLineF>& out = bandLines[size_t(r0)];
    std::vector<uint8_t> up(size_t(x1 - x0) + 2, 0), cur(size_t(x1 - x0) + 2, 0);
    auto load = [&](std::vector<uint8_t>& v, int y) {
      // v[i + 1] = pixel x0 + i selected; v[0] and the last entry stay clear.
      const uint8_t* row = (y >= 0 && y < h) ? mask.ScanLine(y) : nullptr;
      for (int x = x0; x < x1; ++x) v[size_t(x - x0 + 1)] = row && row[x] >= 128;
    };
    // The row above belongs to the previous band but is loaded here too, or the band's first row
    // would show false edges.
    load(up, y0 + r0 - 1);
    std::map<int, int> open;  // x -> first row of a running vertical edge
    for (int r = r0; r < r1; ++r) {
      const int y = y0 + r;
      load(cur, y);
      // Horizontal runs where this row and the one above differ.
      int start = -1;
      // Runs one step past the last column so that a run reaching the right border is closed.
      for (int i = 1; i <= x1 - x0 + 1; ++i) {
        const bool edge = i <= x1 - x0 && up[size_t(i)] != cur[size_t(i)];
        if (edge && start < 0) start = i;
        if (!edge && start >= 0) {
          out.emplace_back(x0 + start - 1, y, x0 + i - 1, y);
          start = -1;
        }
      }
      // Vertical edges of this row, merged with the same edge of the rows above.
      std::vector<int> now;
      // On the extra row below the box the list stays empty, which closes all vertical edges still
      // open.
      if (y < h && y <= b.bottom())
        for (int i = 1; i <= x1 - x0 + 1; ++i)
          if (cur[size_t(i - 1)] != cur[size_t(i)]) now.push_back(x0 + i - 1);
      for (auto it = open.begin(); it != open.end();) {
        if (!std::binary_search(now.begin(), now.end(), it->first)) {
          out.emplace_back(it->first, it->second, it->first, y);
          it = open.erase(it);
        } else {
          ++it;
        }
      }
      // An edge that is already open keeps its first row, because emplace does not overwrite.
      for (int x : now) open.emplace(x, y);
      std::swap(up, cur);
    }
    // An edge crossing into the next band is cut here and continues there as a new segment from
    // the same point.
    for (const auto& [x, ys] : open) out.emplace_back(x, ys, x, y0 + r1);
  }, 64);
  for (const auto& lines : bandLines)
    for (const QLineF& l : lines) {
      // Each segment is a separate subpath, so the path suits stroking but encloses nothing to
      // fill.
      path.moveTo(l.p1());
      path.lineTo(l.p2());
    }
  return path;
}

}  // namespace view
