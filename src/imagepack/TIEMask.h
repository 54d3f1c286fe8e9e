#pragma once
// TIEMask: the selection of a picture, an 8-bit coverage plane (0 = not
// selected, 255 = fully selected) with its bounding box.
//
// Shapes combine with what is already selected through TIESelOp, so the
// selection tools' add/subtract/intersect modes are one argument. An empty
// mask (no plane) means "nothing selected"; routines then work on the whole
// layer.
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "imagepack/TIEBitmap.h"

enum TIESelOp { iespReplace, iespAdd, iespSubtract, iespIntersect };

class TIEMask {
public:
  TIEMask() = default;
  TIEMask(int width, int height) { SetSize(width, height); }

  // Sets the picture size the selection lives in; drops the selection.
  void SetSize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }

  bool IsEmpty() const { return bbox_.isEmpty(); }  // nothing selected
  QRect BoundingBox() const { return bbox_; }        // of the non-zero values
  uint8_t Value(int x, int y) const;
  void SetValue(int x, int y, uint8_t v);            // keeps the bounding box right
  const uint8_t* ScanLine(int y) const;              // null when nothing is selected
  bool IsPointInside(int x, int y) const { return Value(x, y) != 0; }
  bool IsFull() const;                               // every pixel fully selected

  // Shapes, in picture pixels. A pixel belongs to a shape when its centre does.
  void SelectRect(const QRect& r, TIESelOp op = iespReplace, uint8_t value = 255);
  void SelectEllipse(const QRect& bounds, TIESelOp op = iespReplace, uint8_t value = 255);
  void SelectRoundRect(const QRect& r, int radiusX, int radiusY, TIESelOp op = iespReplace, uint8_t value = 255);
  void SelectPolygon(const QPolygon& points, TIESelOp op = iespReplace, uint8_t value = 255);  // even-odd
  // Any coverage plane of the same size (e.g. a selection by colour).
  void Combine(const TIEMask& other, TIESelOp op);

  void SelectAll();
  void SelectNone();  // the plane is dropped
  void Invert();
  // Softens the edge: three box blurs of the given radius (close to a Gaussian).
  void Feather(int radius);
  // Moves the selection by (dx, dy); what leaves the picture is lost.
  void Translate(int dx, int dy);

  // The coverage as an 8-bit grey bitmap and back (masks, channels, saving).
  TIEBitmap ToBitmap() const;
  void FromBitmap(const TIEBitmap& grey);  // any format; luma of each pixel

  bool operator==(const TIEMask& o) const;

  // Buffer sharing for undo: copies share the plane until one side writes.
  const void* BufferId() const { return plane_.get(); }

private:
  void ensurePlane();
  void detach();
  void recomputeBox();
  template <class Inside>
  void selectShape(const QRect& area, TIESelOp op, uint8_t value, Inside inside);

  int width_ = 0, height_ = 0;
  std::shared_ptr<std::vector<uint8_t>> plane_;
  QRect bbox_;
};

// "Process only the selection": runs step on the selection's bounding box of
// bmp (the whole bitmap when nothing is selected) and writes the result back
// weighted by the coverage, so soft edges blend. The work bitmap handed to
// step is a copy with columns and rows numbered from 0; area.topLeft() gives
// its place in bmp. step may not change the work bitmap's size.
void IEProcessSelection(TIEBitmap& bmp, const TIEMask* selection,
                        const std::function<void(TIEBitmap& work, const QRect& area)>& step);
// The second half of it: writes work (a changed copy of bmp's area, before
// the change given as before) back into bmp, weighted by the coverage.
void IEWriteBackThroughMask(TIEBitmap& bmp, const TIEBitmap& before, const TIEBitmap& work, const QRect& area,
                            const TIEMask& selection);
// The selection as seen from a layer at (posX, posY) of size w x h: the
// selection itself when the layer covers the picture exactly, else a shifted copy.
TIEMask IELayerSelection(const TIEMask& selection, int posX, int posY, int w, int h);
