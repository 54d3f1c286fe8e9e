#pragma once
// Renders the visible part of a layer stack at the view's zoom into a screen
// image. Only the client pixels that show the picture are computed; each layer
// is sampled straight from its pixels at screen resolution (point or linear
// filter, row bands on all cores), so the cost follows the window size, not
// the picture size. The quality filters resample each layer's visible region
// first and then composite the same way.
#include "imagepack/TIEBitmap.h"
#include "imagepack/TIERenderOperation.h"
#include "imagepack/view/ViewGeometry.h"
#include "imagepack/view/ViewTypes.h"

#include <QImage>
#include <QRect>
#include <functional>
#include <vector>

namespace view {


// One layer as the renderer needs it.
struct RenderLayer {
  const TIEBitmap* Bitmap = nullptr;
  double PosX = 0, PosY = 0;           // top-left in picture coordinates
  double Width = 0, Height = 0;        // shown size in picture pixels (stretches the bitmap)
  int Opacity = 255;                   // 0..255
  bool Visible = true;
  const TIEBitmap* Mask = nullptr;     // optional grey mask that multiplies the coverage...
  QRectF MaskRect;                     // ...placed here in picture coordinates (empty: over the layer)
  TIERenderOperation Operation = ielNormal;  // how it blends onto the layers below
  bool Cropped = true;                 // shown only over the picture (else also beyond its border)
};

struct RenderOptions {
  TResampleFilter Filter = rfFastLinear;
};

// Composites the layers as the picture model does (its blend rows, on a
// transparent start) and puts the result over what `out` (Format_RGB32)
// already holds: the background, which transparency lets through; inside
// geometry.PictureScreenRect() intersected with `dirty`; other pixels are left
// as they are.
void RenderComposite(QImage& out, const QRect& dirty, const ViewMapping& mapping,
                     const std::vector<RenderLayer>& layers, const RenderOptions& options);
inline void RenderComposite(QImage& out, const QRect& dirty, const ViewGeometry& geometry,
                            const std::vector<RenderLayer>& layers, const RenderOptions& options) {
  RenderComposite(out, dirty, geometry.Mapping(), layers, options);
}

}  // namespace view
