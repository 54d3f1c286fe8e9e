// Layer work of the document window (see Childwin_layers.h).
#include "app/Childwin_layers.h"

#include "app/Childwin_rules.h"

namespace childwin {

void KeepMaskWithLayer(TIELayerList& layers, int layer) {
  const int n = layers.LayersCount();
  const int cur = layers.LayersCurrent();
  // Moving a mask drags its layer only while the mask itself is current; `cur > 0` keeps `cur - 1`
  // a valid index.
  if (layer == cur && cur > 0 && layers[cur].IsMask) {
    layers[cur - 1].PosX = layers[cur].PosX;
    layers[cur - 1].PosY = layers[cur].PosY;
  }
  // This case ignores `layer`, so a notification about another layer also realigns the mask above
  // the current one.
  if (cur + 1 < n && layers[cur + 1].IsMask) {
    layers[cur + 1].PosX = layers[cur].PosX;
    layers[cur + 1].PosY = layers[cur].PosY;
  }
}

std::vector<QPoint> RecordLayerPositions(const TIELayerList& layers) {
  std::vector<QPoint> out;
  out.reserve(size_t(layers.LayersCount()));
  for (int i = 0; i < layers.LayersCount(); ++i) out.emplace_back(layers[i].PosX, layers[i].PosY);
  return out;
}

void MoveLayersTogether(TIELayerList& layers, const std::vector<QPoint>& recorded) {
  const int cur = layers.LayersCurrent();
  // Positions recorded for another stack (a layer added or removed since) are
  // of no use: moving by them would scatter the layers.
  if (int(recorded.size()) != layers.LayersCount() || cur <= 0) return;
  // The distance is the total since recording, not since the last event, so repeated calls during
  // a drag don't add up. Recorded (10, 10) and now (25, 5) gives (15, -5); a layer recorded at
  // (40, 40) lands on (55, 35).
  const QPoint delta = QPoint(layers[cur].PosX, layers[cur].PosY) - recorded[size_t(cur)];
  for (int i = 1; i < layers.LayersCount(); ++i) {
    if (i == cur) continue;
    layers[i].PosX = recorded[size_t(i)].x() + delta.x();
    layers[i].PosY = recorded[size_t(i)].y() + delta.y();
  }
}

bool SnapCurrentLayer(TIELayerList& layers, int gridWidth) {
  TIELayer& l = layers.CurrentLayer();
  const int x = SnapToGrid(l.PosX, gridWidth), y = SnapToGrid(l.PosY, gridWidth);
  // Compared before the position is overwritten, since `l` refers to the layer itself.
  const bool moved = x != l.PosX || y != l.PosY;
  l.PosX = x;
  l.PosY = y;
  return moved;
}

void MakeSelectionTransparent(TIELayerList& layers, const TIEMask& selection) {
  if (selection.IsEmpty()) return;
  TIELayer& l = layers.CurrentLayer();
  if (!l.IsImageLayer()) return;
  TIEBitmap& bmp = l.Bitmap();
  if (bmp.IsEmpty() || l.Width <= 0 || l.Height <= 0) return;
  // Layer pixel (x, y) lies at picture point Pos + (x + 0.5) * drawn/bitmap size.
  const double sx = double(l.Width) / bmp.Width(), sy = double(l.Height) / bmp.Height();
  const QRect box = selection.BoundingBox();
  // The selection's box is turned into bitmap pixels, with one spare pixel per side for
  // truncation. With PosX 10, sx 2 and box.left() 30, x0 is 20 / 2 - 1 = 9.
  const int x0 = std::max(0, int((box.left() - l.PosX) / sx) - 1);
  const int x1 = std::min(bmp.Width() - 1, int((box.right() + 1 - l.PosX) / sx) + 1);
  const int y0 = std::max(0, int((box.top() - l.PosY) / sy) - 1);
  const int y1 = std::min(bmp.Height() - 1, int((box.bottom() + 1 - l.PosY) / sy) + 1);
  // Leaves before an alpha channel is added when the box misses the layer.
  if (x0 > x1 || y0 > y1) return;
  bmp.EnsureAlphaChannel();
  for (int y = y0; y <= y1; ++y) {
    uint8_t* a = bmp.AlphaScanLine(y);
    const int py = l.PosY + int((y + 0.5) * sy);
    for (int x = x0; x <= x1; ++x) {
      const int px = l.PosX + int((x + 0.5) * sx);
      const unsigned cover = selection.Value(px, py);
      // Existing alpha is scaled, not replaced, and rounded: alpha 200 under cover 128 becomes
      // 100, and full cover gives 0.
      if (cover) a[x] = uint8_t((a[x] * (255u - cover) + 127u) / 255u);
    }
  }
}

bool MergeActionLayerDown(TIELayerList& layers, int actionLayer) {
  // Index 0 has no layer below to merge into.
  if (actionLayer <= 0 || actionLayer >= layers.LayersCount()) return false;
  return layers.LayersMerge(actionLayer - 1, actionLayer);
}

}  // namespace childwin
