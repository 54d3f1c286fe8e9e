/*
 * Keeps a selection as one coverage byte per pixel plus the bounding box of the non-zero bytes,
 * and applies image changes through it. The shape selectors supply a pixel test to selectShape,
 * which blends the hits into the plane and then recomputes the box. Copies of a mask share the
 * plane, so code that edits it in place first goes through ensurePlane or detach. A plane that
 * turns out all zero is dropped, which makes a missing plane and an empty box mean the same thing.
 * The free functions at the end run a step on the selected area and mix its result back by
 * coverage.
 */
#include "imagepack/TIEMask.h"

#include "imagepack/IEBlur.h"
#include "imagepack/IEGeometry.h"
#include "imagepack/IEMix.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void TIEMask::SetSize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  plane_.reset();
  bbox_ = QRect();
}

uint8_t TIEMask::Value(int x, int y) const {
  if (!plane_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return (*plane_)[size_t(y) * size_t(width_) + size_t(x)];
}

// Callers must handle null, which stands for a row outside the picture as well as for an empty
// selection. The pointer refers to the current plane, so don't keep it across a call that changes
// the mask.
const uint8_t* TIEMask::ScanLine(int y) const {
  if (!plane_ || y < 0 || y >= height_) return nullptr;
  return plane_->data() + size_t(y) * size_t(width_);
}

// Leaves a plane that this mask alone owns: a zeroed one if there was none, a private copy if it
// was shared. Take raw pointers for writing only after this call, as it may replace the buffer.
void TIEMask::ensurePlane() {
  if (!plane_) plane_ = std::make_shared<std::vector<uint8_t>>(size_t(width_) * size_t(height_), 0);
  else detach();
}

void TIEMask::detach() {
  if (plane_ && plane_.use_count() > 1) plane_ = std::make_shared<std::vector<uint8_t>>(*plane_);
}

void TIEMask::SetValue(int x, int y, uint8_t v) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // Clearing a pixel of an empty selection changes nothing, so no plane is allocated that would
  // hold only zeros.
  if (!plane_ && v == 0) return;
  ensurePlane();
  (*plane_)[size_t(y) * size_t(width_) + size_t(x)] = v;
  // A non-zero value can only grow the box. A zero can shrink it only when the pixel lies on the
  // box's border, because each border line still holds its own non-zero pixel otherwise; just that
  // case pays for a full rescan.
  if (v) bbox_ = bbox_.united(QRect(x, y, 1, 1));
  else if (bbox_.contains(x, y) && (x == bbox_.left() || x == bbox_.right() || y == bbox_.top() || y == bbox_.bottom()))
    recomputeBox();
}

void TIEMask::recomputeBox() {
  bbox_ = plane_ ? IENonZeroBounds(plane_->data(), width_, height_, size_t(width_)) : QRect();
  if (bbox_.isEmpty()) plane_.reset();  // nothing selected: no plane, so IsEmpty and ScanLine agree
}

bool TIEMask::IsFull() const {
  // The box comparison rejects most partial selections before any byte is read; the scan is still
  // needed for soft values or holes inside a full-size box.
  if (!plane_ || bbox_ != QRect(0, 0, width_, height_)) return false;
  return std::all_of(plane_->begin(), plane_->end(), [](uint8_t v) { return v == 255; });
}

namespace {
// Works on coverage, not on yes or no, so soft edges survive. With old 200 and shape 128, add
// gives 200, subtract 200 * 127 / 255 = 99 and intersect 200 * 128 / 255 = 100; the divisions
// round down.
inline uint8_t combine(uint8_t old, uint8_t shape, TIESelOp op) {
  switch (op) {
    case iespReplace: return shape;
    case iespAdd: return std::max(old, shape);
    case iespSubtract: return uint8_t(old * (255 - shape) / 255);
    case iespIntersect: return uint8_t(old * shape / 255);
  }
  return shape;
}
}  // namespace

// Common path of the shape selectors. The inside test is called only for pixels within both area
// and the picture, and SelectPolygon depends on that, since its test indexes a table by row of the
// area.
template <class Inside>
void TIEMask::selectShape(const QRect& area, TIESelOp op, uint8_t value, Inside inside) {
  if (width_ <= 0 || height_ <= 0) return;
  const QRect clip = area.intersected(QRect(0, 0, width_, height_));
  // The loop further down writes only pixels inside the shape, so replace must start from a
  // dropped plane for the rest to read 0. Dropping it also leaves copies that share it untouched.
  if (op == iespReplace) {
    plane_.reset();
    if (clip.isEmpty()) {
      bbox_ = QRect();
      return;
    }
  }
  // Outside the shape's area only intersect changes anything.
  if (op == iespIntersect) {
    if (!plane_) return;
    detach();
    for (int y = 0; y < height_; ++y) {
      uint8_t* row = plane_->data() + size_t(y) * size_t(width_);
      for (int x = 0; x < width_; ++x) {
        // The clip check has to come first: it keeps inside from being called with coordinates
        // beyond the shape's area.
        uint8_t s = (clip.contains(x, y) && inside(x, y)) ? value : 0;
        row[x] = combine(row[x], s, op);
      }
    }
    recomputeBox();
    return;
  }
  if (clip.isEmpty()) return;
  if (op == iespSubtract && !plane_) return;
  ensurePlane();
  for (int y = clip.top(); y <= clip.bottom(); ++y) {
    uint8_t* row = plane_->data() + size_t(y) * size_t(width_);
    for (int x = clip.left(); x <= clip.right(); ++x)
      if (inside(x, y)) row[x] = combine(row[x], value, op);
  }
  recomputeBox();
}

void TIEMask::SelectRect(const QRect& r, TIESelOp op, uint8_t value) {
  selectShape(r.normalized(), op, value, [](int, int) { return true; });
}

void TIEMask::SelectEllipse(const QRect& b0, TIESelOp op, uint8_t value) {
  const QRect b = b0.normalized();
  const double cx = b.left() + b.width() / 2.0, cy = b.top() + b.height() / 2.0;
  const double rx = b.width() / 2.0, ry = b.height() / 2.0;
  selectShape(b, op, value, [=](int x, int y) {
    if (rx <= 0 || ry <= 0) return false;
    double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
  });
}

void TIEMask::SelectRoundRect(const QRect& r0, int radiusX, int radiusY, TIESelOp op, uint8_t value) {
  const QRect r = r0.normalized();
  const double rx = std::clamp(radiusX, 0, r.width() / 2), ry = std::clamp(radiusY, 0, r.height() / 2);
  // The far edges are left + width and top + height because QRect::right() and bottom() name the
  // last pixel, one less than the edge.
  const double l = r.left(), t = r.top(), rr = r.left() + r.width(), bb = r.top() + r.height();
  selectShape(r, op, value, [=](int x, int y) {
    double px = x + 0.5, py = y + 0.5;
    // Moves the pixel centre to the nearest point of the inner rectangle that holds the corner
    // centres. If either coordinate stays put, the pixel is not in a corner; with a zero radius
    // that is so throughout, which keeps the divisions below from dividing by zero.
    double cx = px < l + rx ? l + rx : (px > rr - rx ? rr - rx : px);
    double cy = py < t + ry ? t + ry : (py > bb - ry ? bb - ry : py);
    if (cx == px || cy == py) return true;  // not in a corner
    double dx = (px - cx) / rx, dy = (py - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
  });
}

void TIEMask::SelectPolygon(const QPolygon& pts, TIESelOp op, uint8_t value) {
  // Fewer than three points enclose nothing: replace and intersect then clear the selection, add
  // and subtract leave it alone.
  if (pts.size() < 3) {
    if (op == iespReplace || op == iespIntersect) SelectRect(QRect(), op, value);
    return;
  }
  const QRect box = pts.boundingRect();
  // Crossings per row, found once per row: even-odd rule at pixel centres.
  const int n = int(pts.size());
  std::vector<std::vector<double>> crossings(size_t(std::max(0, box.height())));
  for (int yy = 0; yy < box.height(); ++yy) {
    double py = box.top() + yy + 0.5;
    auto& xs = crossings[size_t(yy)];
    for (int i = 0; i < n; ++i) {
      QPoint a = pts[i], b = pts[(i + 1) % n];
      // Skips edges that do not cross this row's centre line. Horizontal edges fall out here too,
      // so the division below never has a zero divisor, and as points are integers the line at .5
      // never passes through a corner.
      if ((a.y() <= py) == (b.y() <= py)) continue;
      xs.push_back(a.x() + (py - a.y()) * double(b.x() - a.x()) / double(b.y() - a.y()));
    }
    std::sort(xs.begin(), xs.end());
  }
  selectShape(box, op, value, [&](int x, int y) {
    const auto& xs = crossings[size_t(y - box.top())];
    double px = x + 0.5;
    // An odd number of crossings to the left means inside. A square from 0 to 4 has crossings at 0
    // and 4: pixel 3 (centre 3.5) counts one and is in, pixel 4 (centre 4.5) counts two and is
    // out.
    int count = int(std::upper_bound(xs.begin(), xs.end(), px) - xs.begin());
    return (count & 1) == 1;
  });
}

// A mask of another size is ignored. Replace shares the other plane instead of copying it; the
// later ensurePlane gives this mask its own buffer, so the other mask is not written to.
void TIEMask::Combine(const TIEMask& other, TIESelOp op) {
  if (other.width_ != width_ || other.height_ != height_) return;
  if (op == iespReplace) {
    plane_ = other.plane_;
    bbox_ = other.bbox_;
    return;
  }
  if (!other.plane_) {
    if (op == iespIntersect) SelectNone();
    return;
  }
  if (!plane_ && op != iespAdd) return;
  ensurePlane();
  const uint8_t* s = other.plane_->data();
  uint8_t* d = plane_->data();
  for (size_t i = 0, e = plane_->size(); i < e; ++i) d[i] = combine(d[i], s[i], op);
  recomputeBox();
}

void TIEMask::SelectAll() {
  if (width_ <= 0 || height_ <= 0) return;
  // A fresh plane is made rather than the old one filled, so copies sharing the old one keep their
  // values.
  plane_ = std::make_shared<std::vector<uint8_t>>(size_t(width_) * size_t(height_), 255);
  bbox_ = QRect(0, 0, width_, height_);
}

void TIEMask::SelectNone() {
  plane_.reset();
  bbox_ = QRect();
}

// An empty selection becomes a full one, and a full one ends as all zeros, whose plane
// recomputeBox drops.
void TIEMask::Invert() {
  if (width_ <= 0 || height_ <= 0) return;
  if (!plane_) {
    SelectAll();
    return;
  }
  detach();
  for (auto& v : *plane_) v = uint8_t(255 - v);
  recomputeBox();
}

void TIEMask::Feather(int radius) {
  if (radius <= 0 || !plane_) return;
  detach();
  // The edge values repeat beyond the picture.
  IEBoxBlurPlane(plane_->data(), width_, height_, 1, size_t(width_), radius);
  recomputeBox();
}

void TIEMask::Translate(int dx, int dy) {
  if (!plane_ || (dx == 0 && dy == 0)) return;
  auto moved = std::make_shared<std::vector<uint8_t>>(size_t(width_) * size_t(height_), 0);
  for (int y = 0; y < height_; ++y) {
    int ty = y + dy;
    if (ty < 0 || ty >= height_) continue;
    const uint8_t* s = plane_->data() + size_t(y) * size_t(width_);
    uint8_t* d = moved->data() + size_t(ty) * size_t(width_);
    // Source columns that stay in the picture. With width 10, dx 3 copies columns 0..6 to 3..9 and
    // dx -3 copies 3..9 to 0..6; a shift of the whole width or more leaves x1 <= x0 and copies
    // nothing.
    int x0 = std::max(0, -dx), x1 = std::min(width_, width_ - dx);
    if (x1 > x0) std::memcpy(d + x0 + dx, s + x0, size_t(x1 - x0));
  }
  plane_ = moved;
  recomputeBox();
}

TIEBitmap TIEMask::ToBitmap() const {
  TIEBitmap out(width_, height_, ie8g);
  if (plane_ && !out.IsEmpty()) std::memcpy(out.Bits(), plane_->data(), plane_->size());
  return out;
}

void TIEMask::FromBitmap(const TIEBitmap& grey) {
  SetSize(grey.Width(), grey.Height());
  if (grey.IsEmpty()) return;
  TIEBitmap g = grey;
  g.ConvertTo(ie8g);
  // Takes the grey bytes over as one block, which relies on the bitmap's rows being packed at
  // Width bytes, the stride used for the plane.
  plane_ = std::make_shared<std::vector<uint8_t>>(g.Bits(), g.Bits() + g.ByteSize());
  recomputeBox();
}

bool TIEMask::operator==(const TIEMask& o) const {
  if (width_ != o.width_ || height_ != o.height_ || bbox_ != o.bbox_) return false;
  if (plane_ == o.plane_) return true;  // one shared plane (an undo step and the picture)
  if (!plane_ || !o.plane_) return false;
  return *plane_ == *o.plane_;
}

void IEProcessSelection(TIEBitmap& bmp, const TIEMask* sel,
                        const std::function<void(TIEBitmap& work, const QRect& area)>& step) {
  // Without a usable partial selection (none, empty, of another size, or full) step works directly
  // on bmp, with no copy and no mixing.
  if (!sel || sel->IsEmpty() || sel->Width() != bmp.Width() || sel->Height() != bmp.Height() || sel->IsFull()) {
    step(bmp, bmp.Rect());
    return;
  }
  const QRect area = sel->BoundingBox();
  TIEBitmap work = bmp.Copy(area);
  // Must be taken before step runs: it supplies the old values that partly covered pixels are
  // mixed with.
  const TIEBitmap before = work;
  step(work, area);
  IEWriteBackThroughMask(bmp, before, work, area, *sel);
}

// area is in bmp's coordinates and must lie inside both bmp and the mask; before and work are
// numbered from 0 and must have area's size. A work bitmap of another size is discarded and bmp
// stays as it was.
void IEWriteBackThroughMask(TIEBitmap& bmp, const TIEBitmap& before0, const TIEBitmap& work0, const QRect& area,
                            const TIEMask& sel) {
  if (work0.Width() != area.width() || work0.Height() != area.height() || bmp.IsEmpty()) return;
  TIEBitmap work = work0, before = before0;
  if (work.PixelFormat() != bmp.PixelFormat()) work.ConvertTo(bmp.PixelFormat());
  if (before.PixelFormat() != bmp.PixelFormat()) before.ConvertTo(bmp.PixelFormat());
  // If step gave the work bitmap an alpha channel, bmp needs one too, or the new transparency
  // would have nowhere to go.
  const bool alpha = bmp.HasAlphaChannel() || work.HasAlphaChannel();
  if (alpha) bmp.EnsureAlphaChannel();
  const TIEBitmap& cw = work;
  const TIEBitmap& cb = before;
  // Coverage k mixes old and new.
  const auto mix = [](int o, int n, int k) { return IEMix255(o, n, k); };
  for (int y = 0; y < area.height(); ++y) {
    const uint8_t* m = sel.ScanLine(area.top() + y);
    if (!m) continue;
    m += area.left();
    const int by = area.top() + y;
    if (bmp.PixelFormat() == ie24RGB) {
      TRGB* d = bmp.PPixels_ie24RGB(area.left(), by);
      const TRGB* n = reinterpret_cast<const TRGB*>(cw.ScanLine(y));
      const TRGB* o = reinterpret_cast<const TRGB*>(cb.ScanLine(y));
      for (int x = 0; x < area.width(); ++x) {
        const int k = m[x];
        // Full coverage takes the new pixel unmixed, and zero coverage leaves bmp's pixel
        // untouched.
        if (k == 255) d[x] = n[x];
        else if (k) d[x] = TRGB{mix(o[x].b, n[x].b, k), mix(o[x].g, n[x].g, k), mix(o[x].r, n[x].r, k)};
      }
    } else {
      for (int x = 0; x < area.width(); ++x) {
        const int k = m[x];
        if (!k) continue;
        const TRGB o = cb.Pixel(x, y), n = cw.Pixel(x, y);
        bmp.SetPixel(area.left() + x, by, TRGB{mix(o.b, n.b, k), mix(o.g, n.g, k), mix(o.r, n.r, k)});
      }
    }
    if (alpha) {
      uint8_t* da = bmp.AlphaScanLine(by) + area.left();
      for (int x = 0; x < area.width(); ++x)
        if (m[x]) da[x] = mix(cb.Alpha(x, y), cw.Alpha(x, y), m[x]);
    }
  }
}

TIEMask IELayerSelection(const TIEMask& sel, int posX, int posY, int w, int h) {
  if (posX == 0 && posY == 0 && w == sel.Width() && h == sel.Height()) return sel;
  TIEMask out(w, h);
  if (sel.IsEmpty()) return out;
  // Shifts the box into layer coordinates: for a layer at (10, 5), picture pixel (12, 9) becomes
  // (2, 4). Without overlap the box is empty and the loops do not run, so the result is an empty
  // mask of the layer's size.
  const QRect box = sel.BoundingBox().translated(-posX, -posY).intersected(QRect(0, 0, w, h));
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) out.SetValue(x, y, sel.Value(x + posX, y + posY));
  return out;
}
