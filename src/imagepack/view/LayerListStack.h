#pragma once
// The picture model's layer list as the canvas sees it. Image layers are
// shown from their own pixels (stretched on the fly); rotated layers, layers
// with effects and the vector kinds are drawn into pixels once and kept
// until they change.
#include "imagepack/TIELayer.h"
#include "imagepack/view/ViewLayers.h"

#include <vector>

namespace view {

class LayerListStack final : public ViewLayerStack {
public:
  explicit LayerListStack(TIELayerList& list) : list_(list) {}
  TIELayerList& List() { return list_; }

  int Count() const override { return list_.LayersCount(); }
  int Current() const override { return list_.LayersCurrent(); }
  void SetCurrent(int i) override;
  TIEBitmap& Bitmap(int i) override { return list_[i].Bitmap(); }
  const TIEBitmap& Bitmap(int i) const override { return list_[i].Bitmap(); }
  QRectF Rect(int i) const override;
  void SetRect(int i, const QRectF& r) override;
  const TIEBitmap& DrawBitmap(int i) const override;
  QRectF DrawRect(int i) const override;
  double Rotate(int i) const override { return list_[i].Rotate; }
  void SetRotate(int i, double a) override { list_[i].Rotate = a; }
  bool Visible(int i) const override { return list_[i].Visible; }
  bool Locked(int i) const override { return list_[i].Locked; }
  bool VisibleBox(int i) const override { return list_[i].VisibleBox; }
  bool Selectable(int i) const override { return list_[i].Selectable && !list_[i].IsMask; }
  bool IsMask(int i) const override { return list_[i].IsMask; }
  bool Cropped(int i) const override { return i == 0 || list_[i].Cropped; }
  bool DrawOuter(int i) const override { return list_[i].DrawOuter; }
  TIELayerMagnify Magnify(int i) const override { return list_[i].Magnify; }
  int Opacity(int i) const override { return list_[i].Transparency; }
  TIERenderOperation Operation(int i) const override { return list_[i].Operation; }
  QString Name(int i) const override { return list_[i].Name; }

private:
  // A layer drawn into pixels, valid while the layer looks the same.
  struct Drawn {
    TIELayer key;  // the layer as it was drawn (shares its pixels)
    TIEBitmap bmp;
    QPoint offset;
    bool valid = false;
  };
  bool needsDrawing(int i) const;
  const Drawn& drawn(int i) const;

  TIELayerList& list_;
  mutable std::vector<Drawn> cache_;
};

}  // namespace view
