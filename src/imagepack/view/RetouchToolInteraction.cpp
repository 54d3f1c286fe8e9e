/*
 * Turns mouse events into retouch dabs on the current layer. MouseDown() opens an edit scope in
 * stroke_ and paints the first dab, MouseMove() paints from last_ to the new point, and MouseUp()
 * commits the scope only if changed_ gathered something. The engaged stroke_ is what tells the
 * other two that a stroke is running.
 */
#include "imagepack/view/RetouchToolInteraction.h"

#include <cmath>

#include "imagepack/TImageEnProc.h"
#include "imagepack/view/TImageEnView.h"

// Floors before subtracting the layer's position, so that -0.5 falls in pixel -1 and not 0;
// picture x 12.7 on a layer at 10 gives 2.
QPoint TIERetouchToolInteraction::toLayer(TImageEnView& view, int x, int y) const {
  const TIELayer& layer = view.LayerList().CurrentLayer();
  return QPoint(int(std::floor(view.XScr2Bmp(x))) - layer.PosX, int(std::floor(view.YScr2Bmp(y))) - layer.PosY);
}

void TIERetouchToolInteraction::paint(TImageEnView& view, QPoint from, QPoint to) {
  TIELayer& layer = view.LayerList().CurrentLayer();
  const QRect r = from == to ? IERetouchDab(layer.Bitmap(), to, to, Params) : IERetouchLine(layer.Bitmap(), from, to, Params);
  if (r.isEmpty()) return;
  changed_ |= r;
  // The changed rectangle is in layer pixels, the view repaints in picture pixels.
  view.UpdateRect(r.translated(layer.PosX, layer.PosY));
}

bool TIERetouchToolInteraction::MouseDown(TImageEnView& view, TImageEnProc& proc, Qt::MouseButton button, int x,
                                          int y) {
  if (button != Qt::LeftButton || stroke_ || view.LayersCount() == 0) return false;
  TIELayer& layer = view.LayerList().CurrentLayer();
  if (!layer.IsImageLayer() || layer.Bitmap().PixelFormat() != ie24RGB) return false;
  stroke_.emplace(proc, StrokeCaption);
  changed_ = {};
  last_ = toLayer(view, x, y);
  paint(view, last_, last_);
  return true;
}

void TIERetouchToolInteraction::MouseMove(TImageEnView& view, int x, int y) {
  if (!stroke_) return;
  const QPoint at = toLayer(view, x, y);
  if (at == last_) return;
  paint(view, last_, at);
  last_ = at;
}

void TIERetouchToolInteraction::MouseUp(TImageEnView&) {
  if (!stroke_) return;
  const bool kept = !changed_.isEmpty();
  if (kept) stroke_->Commit();
  stroke_.reset();  // nothing changed: the empty step goes again
  // Called after the reset, so the handler already finds Painting() false.
  if (kept && OnStrokeDone) OnStrokeDone();
}
