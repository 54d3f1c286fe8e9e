#pragma once
// The selection of a canvas: the picture model's selection mask plus what
// the screen needs of it, the outline for the marching ants (built once per
// change) and the last drawn shape for the grips.
#include "imagepack/TIEBitmap.h"
#include "imagepack/TIEMask.h"

#include <QPainterPath>
#include <QPolygon>
#include <QRect>

namespace view {

class ViewSelection {
public:
  void SetPictureSize(int w, int h);  // clears the selection when the size changes
  int Width() const { return mask_.Width(); }
  int Height() const { return mask_.Height(); }

  bool Selected() const { return !mask_.IsEmpty(); }
  QRect Bounds() const { return mask_.BoundingBox(); }
  void Clear();

  void Rect(const QRect& r, TIESelOp mode);
  void Ellipse(const QRect& r, TIESelOp mode);
  void Polygon(const QPolygon& pts, TIESelOp mode);
  // A coverage bitmap of the picture's size (any format: its luma counts).
  void Custom(const TIEBitmap& mask, TIESelOp mode);
  void Move(int dx, int dy);  // what leaves the picture is lost
  void Invert();

  uint8_t Value(int x, int y) const { return mask_.Value(x, y); }
  bool IsPointInside(int x, int y) const { return Value(x, y) >= 128; }
  const TIEMask& Mask() const { return mask_; }
  TIEMask& Mask() { outlineValid_ = false; return mask_; }  // writers get a fresh outline

  // Border between selected (>= 128) and unselected pixels, in picture
  // coordinates (pixel corners).
  const QPainterPath& Outline() const;

private:
  TIEMask mask_;
  mutable QPainterPath outline_;
  mutable bool outlineValid_ = false;
  // The plane the outline was built from: a plane put in through a reference
  // handed out earlier (an undo step restored) is noticed without a call.
  mutable const void* outlinePlane_ = nullptr;
  mutable QRect outlineBox_;
};

// The outline of a coverage plane: horizontal and vertical runs along pixel edges.
QPainterPath MaskOutline(const TIEMask& mask);

}  // namespace view
