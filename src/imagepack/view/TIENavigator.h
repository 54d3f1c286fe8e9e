#pragma once
// TIENavigator: a small view that shows the background layer of another view
// whole and marks the part that view shows. Dragging in it moves that part;
// with ienoMouseWheelZoom the wheel zooms the other view; with ienoMarkOuter
// the picture outside the shown part is darkened.
#include <QPointer>

#include "imagepack/view/TImageEnView.h"

enum TIENavigatorOption : unsigned { ienoMouseWheelZoom = 1, ienoMarkOuter = 2 };
using TIENavigatorOptions = unsigned;

class TIENavigator : public TImageEnView {
  Q_OBJECT
public:
  explicit TIENavigator(QWidget* parent = nullptr);
  // Follows view (null: shows nothing); the previous one is let go of.
  void Attach(TImageEnView* view, TIENavigatorOptions options);
  TImageEnView* Attached() const { return main_; }
  // The part of the background that the attached view shows (picture coordinates).
  QRectF ShownPart() const;
  // The attached view's picture changed or moved: show it again.
  void Refresh();

protected:
  void paintOverlays(QPainter& p) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

private:
  void centreAt(QPointF client);
  QPointer<TImageEnView> main_;
  TIENavigatorOptions options_ = 0;
  bool dragging_ = false;
};
