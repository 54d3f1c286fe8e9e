#pragma once
// What a canvas needs of a layer stack: the pixels, placement and look of
// each layer, and the writes that mouse interaction makes (position, size,
// rotation, current layer). The view reads and writes layers only through
// this, so it works on the picture model's stack as on a single bitmap.
#include "imagepack/TIEBitmap.h"
#include "imagepack/TIELayer.h"
#include "imagepack/TIERenderOperation.h"
#include "imagepack/view/ViewRenderer.h"

#include <QRectF>
#include <QString>

namespace view {

class ViewLayerStack {
public:
  virtual ~ViewLayerStack() = default;
  virtual int Count() const = 0;
  virtual int Current() const = 0;
  virtual void SetCurrent(int index) = 0;

  virtual TIEBitmap& Bitmap(int index) = 0;
  virtual const TIEBitmap& Bitmap(int index) const = 0;
  // Placement in picture coordinates: PosX, PosY, Width, Height.
  virtual QRectF Rect(int index) const = 0;
  virtual void SetRect(int index, const QRectF& r) = 0;
  // What the screen shows of a layer and where: differs from Bitmap/Rect for
  // rotated layers and vector kinds, which are drawn into pixels first.
  virtual const TIEBitmap& DrawBitmap(int index) const { return Bitmap(index); }
  virtual QRectF DrawRect(int index) const { return Rect(index); }
  virtual double Rotate(int) const { return 0; }
  virtual void SetRotate(int, double) {}

  virtual bool Visible(int) const { return true; }
  virtual bool Locked(int index) const { return index == 0; }
  virtual bool VisibleBox(int) const { return false; }
  virtual bool Selectable(int) const { return true; }
  virtual int Opacity(int) const { return 255; }
  virtual bool Cropped(int) const { return true; }      // shown only over the background
  virtual bool DrawOuter(int) const { return false; }   // what lies outside the layer is shown darker
  virtual bool IsMask(int) const { return false; }  // a mask limits the layer below and is not drawn itself
  virtual TIELayerMagnify Magnify(int) const { return {}; }  // a magnifier shows what lies under it
  virtual TIERenderOperation Operation(int) const { return ielNormal; }
  virtual QString Name(int) const { return {}; }
};

}  // namespace view
