/*
 * Shows a copy of another view's background layer, fitted whole, and frames the part that view has
 * in sight. Attach() hooks the view's change callback to repaint the frame, and Refresh() fetches
 * the pixels. Presses, drags and the wheel go the other way: they move or zoom the attached view,
 * not this one.
 */
#include "imagepack/view/TIENavigator.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

TIENavigator::TIENavigator(QWidget* parent) : TImageEnView(parent) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SetBackgroundStyle(iebsSoftShadow);
  SetMouseInteract(0);
}

void TIENavigator::Attach(TImageEnView* view, TIENavigatorOptions options) {
  options_ = options;
  main_ = view;
  if (view) {
    // Chained: the view's owner may follow its changes too.
    QPointer<TIENavigator> self(this);
    QPointer<TImageEnView> watched(view);
    auto before = view->OnViewChange;
    // Only the frame is repainted here; new pixels arrive through Refresh(). The hook stays on a
    // view that was let go, where the comparison with main_ makes it do nothing.
    view->OnViewChange = [self, watched, before] {
      if (before) before();
      if (self && watched && self->main_ == watched) self->update();
    };
  }
  Refresh();
}

void TIENavigator::Refresh() {
  if (main_ && main_->LayersCount() > 0) LayerList()[0].SetBitmap(main_->Layers().Bitmap(0), true);
  else LayerList()[0].SetBitmap(TIEBitmap(), true);
  Update();
  Fit();
}

QRectF TIENavigator::ShownPart() const {
  if (!main_) return QRectF();
  const QSize c = main_->viewport()->size();
  const QRectF shown(QPointF(main_->XScr2Bmp(0), main_->YScr2Bmp(0)),
                     QPointF(main_->XScr2Bmp(c.width()), main_->YScr2Bmp(c.height())));
  // Clips away the empty margin around a small picture: shown x from -100 to 900 over a picture
  // 800 wide becomes 0 to 800.
  return shown.intersected(QRectF(0, 0, main_->Layers().Bitmap(0).Width(), main_->Layers().Bitmap(0).Height()));
}

void TIENavigator::paintOverlays(QPainter& p) {
  TImageEnView::paintOverlays(p);
  if (!main_) return;
  const QRectF part = ShownPart();
  if (part.isEmpty()) return;
  const QRectF r(QPointF(XBmp2Scr(part.left()), YBmp2Scr(part.top())),
                 QPointF(XBmp2Scr(part.right()), YBmp2Scr(part.bottom())));
  if (options_ & ienoMarkOuter) {
    const TIEBitmap& b = LayerList()[0].Bitmap();
    const QRectF pic(QPointF(XBmp2Scr(0), YBmp2Scr(0)), QPointF(XBmp2Scr(b.Width()), YBmp2Scr(b.Height())));
    QPainterPath outer;
    outer.addRect(pic);
    QPainterPath inner;
    inner.addRect(r);
    p.fillPath(outer.subtracted(inner), QColor(0, 0, 0, 110));
  }
  p.setPen(QPen(Qt::red, 1));
  // A one-pixel outline covers one pixel more than the rectangle's size, hence the -1.
  p.drawRect(r.adjusted(0, 0, -1, -1));
}

void TIENavigator::centreAt(QPointF client) {
  if (!main_) return;
  // Goes from this view's pixels to picture coordinates, then to the attached view's pixels. A
  // point at x 500 there, in a viewport 800 wide, is 100 right of the centre, so the view moves by
  // 100.
  const double bx = XScr2Bmp(client.x()), by = YScr2Bmp(client.y());
  const QSize c = main_->viewport()->size();
  // The view position of a picture point at the view's centre.
  const double sx = main_->XBmp2Scr(bx) - c.width() / 2.0, sy = main_->YBmp2Scr(by) - c.height() / 2.0;
  main_->SetViewXY(main_->ViewX() + int(sx), main_->ViewY() + int(sy));
  update();
}

void TIENavigator::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  dragging_ = true;
  centreAt(e->position());
}

void TIENavigator::mouseMoveEvent(QMouseEvent* e) {
  if (dragging_) centreAt(e->position());
}

void TIENavigator::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

void TIENavigator::wheelEvent(QWheelEvent* e) {
  if (!main_ || !(options_ & ienoMouseWheelZoom)) return;
  // The pointer is over the navigator and has no place in the attached view, so that view's centre
  // is passed instead.
  const QPoint c(main_->viewport()->width() / 2, main_->viewport()->height() / 2);
  if (e->angleDelta().y() > 0) main_->ZoomIn(c.x(), c.y());
  else if (e->angleDelta().y() < 0) main_->ZoomOut(c.x(), c.y());
  update();
}

void TIENavigator::resizeEvent(QResizeEvent* e) {
  TImageEnView::resizeEvent(e);
  Fit();
}
