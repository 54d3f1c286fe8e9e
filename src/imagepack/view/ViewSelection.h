#pragma once
// The selection of a canvas: an 8-bit mask over the picture (0 = not
// selected, 255 = selected, values between = partly) with its bounds and an
// outline for the marching ants. Shapes are combined with the mask by the
// selection mode (replace, add, subtract, intersect).
#include "imagepack/TIEBitmap.h"
#include "imagepack/view/ViewTypes.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QRect>

namespace view {

class ViewSelection {
public:
  void SetPictureSize(int w, int h);  // clears the selection when the size changes
  int Width() const { return w_; }
  int Height() const { return h_; }

  bool Selected() const { return !bounds_.isEmpty(); }
  QRect Bounds() const { return bounds_; }  // bounding box of every non-zero mask entry
  void Clear();

  void Rect(const QRect& r, TIESelOp mode);
  void Ellipse(const QRect& r, TIESelOp mode);
  void Polygon(const QPolygonF& pts, TIESelOp mode);
  // A mask of the picture's size (8-bit; other formats are converted).
  void Custom(const TIEBitmap& mask, TIESelOp mode);
  void Move(int dx, int dy);  // shifts the whole selection; what leaves the picture is lost
  void Invert();

  uint8_t Value(int x, int y) const;
  bool IsPointInside(int x, int y) const { return Value(x, y) >= 128; }
  const TIEBitmap& Mask() const { return mask_; }  // empty when nothing was ever selected

  // Border between selected (>= 128) and not selected pixels, in picture
  // coordinates (pixel corners). Built on first use after a change.
  const QPainterPath& Outline() const;

private:
  void combine(const TIEBitmap& shape, const QRect& shapeBounds, TIESelOp mode);
  void recomputeBounds();
  void ensureMask();
  int w_ = 0, h_ = 0;
  TIEBitmap mask_;
  QRect bounds_;
  mutable QPainterPath outline_;
  mutable bool outlineValid_ = false;
};

}  // namespace view
