/*
 * Presents a layer list to the canvas through the stack interface. Geometry edits go straight into
 * the layers, while layers that need drawing are served from a cache indexed like the list.
 * DrawBitmap and DrawRect both go through drawn(), so the pixels and their offset come from the
 * same drawing.
 */
#include "imagepack/view/LayerListStack.h"

#include <cmath>

namespace view {

void LayerListStack::SetCurrent(int i) {
  for (int k = 0; k < list_.LayersCount(); ++k) list_[k].Selected = k == i;
  list_.SetLayersCurrent(i);
}

QRectF LayerListStack::Rect(int i) const {
  const TIELayer& l = list_[i];
  const int w = l.Width > 0 ? l.Width : l.Bitmap().Width(), h = l.Height > 0 ? l.Height : l.Bitmap().Height();
  return QRectF(l.PosX, l.PosY, w, h);
}

void LayerListStack::SetRect(int i, const QRectF& r) {
  TIELayer& l = list_[i];
  l.PosX = int(std::lround(r.x()));
  l.PosY = int(std::lround(r.y()));
  // At least 1, because Rect() reads a size of 0 as the bitmap's own size.
  l.Width = std::max(1, int(std::lround(r.width())));
  l.Height = std::max(1, int(std::lround(r.height())));
}

bool LayerListStack::needsDrawing(int i) const { return list_[i].NeedsDrawing(); }

const LayerListStack::Drawn& LayerListStack::drawn(int i) const {
  // A resize may move the entries, so a reference returned earlier does not outlive a change in
  // the layer count.
  if (cache_.size() != size_t(list_.LayersCount())) cache_.resize(size_t(list_.LayersCount()));
  Drawn& d = cache_[size_t(i)];
  const TIELayer& l = list_[i];
  // Comparing the description and the pixel buffer identity is cheap.
  if (!d.valid || !d.key.SameDrawing(l)) {
    d.key = l;
    d.bmp = TIELayerList::DrawnBitmap(l, &d.offset);
    d.valid = true;
  }
  return d;
}

const TIEBitmap& LayerListStack::DrawBitmap(int i) const {
  return needsDrawing(i) ? drawn(i).bmp : list_[i].Bitmap();
}

QRectF LayerListStack::DrawRect(int i) const {
  if (!needsDrawing(i)) return Rect(i);
  const Drawn& d = drawn(i);
  const TIELayer& l = list_[i];
  return QRectF(l.PosX + d.offset.x(), l.PosY + d.offset.y(), d.bmp.Width(), d.bmp.Height());
}

}  // namespace view
