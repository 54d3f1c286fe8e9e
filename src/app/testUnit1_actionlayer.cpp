// The action layer: SetTemplayer, ReSetTemplayer, MergeTemplayer,
// RemoveTemplayer and Undo4RGBChannel of the main window, and the layer-stack
// work they share.
#include "app/testUnit1_actionlayer.h"

#include <algorithm>

namespace actionlayer {

// The test is case-sensitive: 'a' and 'b' count as well as 'B', while 'A' or 'r' fall through to
// false.
bool IsChannelLayerChannel(QChar channel) {
  switch (channel.unicode()) {
    case 'B': case 'C': case 'G': case 'K': case 'L': case 'M': case 'R': case 'T': case 'Y': case 'a': case 'b':
      return true;
    default:
      return false;
  }
}

QString ActionLayerName(QChar channel) {
  return QLatin1String(IsChannelLayerChannel(channel) ? kChannelLayer : kTempLayer);
}

bool IsMaskLayer(const TIELayerList& layers, int index) {
  if (index < 0 || index >= layers.LayersCount()) return false;
  return layers[index].IsMask || layers[index].Name == QLatin1String("Mask");
}

// Returns the index given by LayersAdd, or -1 when there is no selection, no picture or no
// overlap. selRect receives the whole selection box, not the clipped part, and is already set when
// the overlap test then returns -1.
int AddLayerFromSelection(TIELayerList& layers, const TIEMask& selection, QRect* selRect) {
  const TIELayer& cur = layers.CurrentLayer();
  if (selection.IsEmpty() || !cur.IsImageLayer() || cur.Bitmap().IsEmpty()) return -1;
  const QRect box = selection.BoundingBox();
  if (selRect) *selRect = box;
  // The part of the current layer under the selection, in picture coordinates.
  const QRect layerRect(cur.PosX, cur.PosY, cur.Bitmap().Width(), cur.Bitmap().Height());
  // Clipping comes first because the selection may reach beyond the layer. With PosX 10, width 100
  // and a box over columns 0..49, part covers 10..49, and the copy is taken from layer columns
  // 0..39.
  const QRect part = box.intersected(layerRect);
  if (part.isEmpty()) return -1;
  TIEBitmap bmp = cur.Bitmap().Copy(part.translated(-cur.PosX, -cur.PosY));
  if (bmp.PixelFormat() != ie24RGB) bmp.ConvertTo(ie24RGB);
  const bool hadAlpha = bmp.HasAlphaChannel();
  for (int y = 0; y < bmp.Height(); ++y) {
    const uint8_t* m = selection.ScanLine(part.top() + y);
    uint8_t* a = bmp.AlphaScanLine(y);
    for (int x = 0; x < bmp.Width(); ++x) {
      const int k = m ? m[part.left() + x] : 0;
      // Existing alpha is scaled by the mask with rounding: 128 under a mask value of 128 gives
      // (16384 + 127) / 255 = 64, and a mask value of 255 leaves it unchanged. Without alpha the
      // mask value itself becomes the alpha. A null mask row counts as 0.
      a[x] = hadAlpha ? uint8_t((a[x] * k + 127) / 255) : uint8_t(k);
    }
  }
  TIELayer l(bmp);
  l.PosX = part.left();
  l.PosY = part.top();
  return layers.LayersAdd(l);
}

int AddLayerCopy(TIELayerList& layers) {
  TIELayer copy = layers.CurrentLayer();
  copy.IsMask = false;
  return layers.LayersAdd(copy);
}

void StyleActionLayer(TIELayer& layer, bool frameVisible) {
  layer.Operation = ielNormal;
  layer.DrawOuter = false;
  layer.Transparency = 255;
  layer.VisibleBox = frameVisible;
  layer.Locked = true;
}

void ClearActionLayer(TIELayer& layer) {
  if (layer.IsImageLayer() && !layer.Bitmap().IsEmpty()) layer.Bitmap().FillAlpha(0);
}

void DrawBaseInto(TIELayerList& layers, int base, int action) {
  if (base < 0 || action < 0 || base >= layers.LayersCount() || action >= layers.LayersCount()) return;
  const TIEBitmap src = layers[base].Bitmap();
  TIEBitmap& dst = layers[action].Bitmap();
  if (src.IsEmpty() || dst.IsEmpty()) return;
  dst.CopyRect(src, src.Rect(), 0, 0);
}

// Runs from the top down and stops above layer 0, so the base is neither examined nor removed. If
// a name occurs twice, the lower index wins because it is found later.
TMergeScan ScanToolLayers(TIELayerList& layers) {
  TMergeScan scan;
  for (int i = layers.LayersCount() - 1; i >= 1; --i) {
    const QString& name = layers[i].Name;
    if (name == QLatin1String("BrushLayer")) scan.brushLayer = i;
    else if (name == QLatin1String(kTempLayer)) scan.tempLayer = i;
    else if (name == QLatin1String("BBMask")) {
      layers.LayersRemove(i);
      // Indexes found above this layer moved down by one.
      if (scan.brushLayer > i) --scan.brushLayer;
      // For example, a temp layer found at 5 is at 4 once the BBMask at 3 is gone.
      if (scan.tempLayer > i) --scan.tempLayer;
    }
  }
  return scan;
}

// All merging happens on a copy of the list, so on failure the caller's layers are unchanged. The
// action layer must lie above the base.
bool MergeInto(TIELayerList& layers, int base, int action, bool removeAction, TMergeScan* scan, QString* error) {
  const int n = layers.LayersCount();
  if (base < 0 || action <= base || action >= n) {
    if (error) *error = QStringLiteral("no action layer above layer %1").arg(base);
    return false;
  }
  const QString baseName = layers[base].Name;
  const TIELayer keep = layers[action];
  // LayersMerge takes a mask lying directly above the action layer with it; a
  // kept action layer must keep that mask, so merge a copy placed right above the base.
  TIELayerList trial = layers;
  int upper = action;
  if (!removeAction) {
    // With base 1 and action 3 the copy goes in at 2 and the original moves to 4; merging 2 into 1
    // brings the original back to 3.
    trial.LayersInsert(base + 1, keep);
    upper = base + 1;
  }
  if (!trial.LayersMerge(base, upper)) {
    if (error) *error = QStringLiteral("layers %1 and %2 cannot be merged").arg(base).arg(action);
    return false;
  }
  // The merged layer keeps the base's name whatever name the merge gave it, since layers are
  // looked up by name.
  trial[base].Name = baseName;
  layers = std::move(trial);
  layers.SetLayersCurrent(base);
  // The scan has to follow the merge, because only then are the reported indexes valid; it also
  // drops BBMask layers from the caller's list.
  const TMergeScan s = ScanToolLayers(layers);
  if (scan) *scan = s;
  return true;
}

}  // namespace actionlayer
