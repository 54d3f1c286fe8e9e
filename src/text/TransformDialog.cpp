/*
 * Keeps the single registered dialog factory, which the setter replaces and the getter hands out
 * by reference, and copies a corrected picture into a layer row by row.
 */
#include "text/TransformDialog.h"

#include <algorithm>
#include <cstring>

namespace {
// Built on first use, so a registration during another unit's static initialisation still finds it
// ready.
TransformDialogFactory& factory() {
  static TransformDialogFactory f;
  return f;
}
}  // namespace

void SetTransformDialog(TransformDialogFactory f) { factory() = std::move(f); }

const TransformDialogFactory& TransformDialog() { return factory(); }

void CopyTransformResult(TIEBitmap& layer, const TIEBitmap& from0, bool withAlpha,
                         const std::function<void(int)>& progress) {
  if (layer.IsEmpty() || from0.IsEmpty()) return;
  if (layer.PixelFormat() != ie24RGB) layer.ConvertTo(ie24RGB);
  TIEBitmap conv;
  const TIEBitmap* from = &from0;
  if (from0.PixelFormat() != ie24RGB) {
    conv = from0;
    conv.ConvertTo(ie24RGB);
    from = &conv;
  }
  // Only the overlap is written: a 100 x 80 layer and a 90 x 120 source copy 90 x 80.
  const int w = std::min(layer.Width(), from->Width()), h = std::min(layer.Height(), from->Height());
  const bool alpha = withAlpha && from->HasAlphaChannel();
  if (alpha) layer.EnsureAlphaChannel();
  for (int y = 0; y < h; ++y) {
    std::memcpy(layer.PPixels_ie24RGB(0, y), from->PPixels_ie24RGB(0, y), size_t(w) * sizeof(TRGB));
    if (alpha) std::memcpy(layer.AlphaScanLine(y), from->AlphaScanLine(y), size_t(w));
    if (progress) progress(int(100.0 / layer.Height() * y));
  }
}
