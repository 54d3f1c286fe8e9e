#pragma once
// Helpers of the canvas widget tests: real mouse events on a shown view.
#include "imagepack/view/TImageEnView.h"
#include "imagepack/view/ViewLayers.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <vector>

namespace viewtest {

inline void Press(QWidget* w, QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier, Qt::MouseButton b = Qt::LeftButton) {
  QTest::mousePress(w, b, m, p);
}
inline void Release(QWidget* w, QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier, Qt::MouseButton b = Qt::LeftButton) {
  QTest::mouseRelease(w, b, m, p);
}
// A move with the left button held and the given keys.
inline void MoveHeld(QWidget* w, QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
  QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::NoButton, Qt::LeftButton, m);
  QApplication::sendEvent(w, &e);
}
inline void Drag(QWidget* w, QPoint from, QPoint to, Qt::KeyboardModifiers m = Qt::NoModifier) {
  Press(w, from, m);
  MoveHeld(w, (from + to) / 2, m);
  MoveHeld(w, to, m);
  Release(w, to, m);
}
inline void Wheel(QWidget* w, QPoint p, int steps, Qt::KeyboardModifiers m) {
  QWheelEvent e(QPointF(p), QPointF(w->mapToGlobal(p)), QPoint(), QPoint(0, 120 * steps), Qt::NoButton, m,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &e);
}

// A small layer stack for the tests that need more than one layer.
class TestStack : public view::ViewLayerStack {
public:
  struct L {
    TIEBitmap bmp;
    QRectF rect;
    int opacity = 255;
    bool locked = false;
    double rotate = 0;
  };
  std::vector<L> layers;
  int current = 0;
  bool boxes = false;  // layer frames shown
  int Count() const override { return int(layers.size()); }
  int Current() const override { return current; }
  void SetCurrent(int i) override { current = i; }
  TIEBitmap& Bitmap(int i) override { return layers[size_t(i)].bmp; }
  const TIEBitmap& Bitmap(int i) const override { return layers[size_t(i)].bmp; }
  QRectF Rect(int i) const override { return layers[size_t(i)].rect; }
  void SetRect(int i, const QRectF& r) override { layers[size_t(i)].rect = r; }
  double Rotate(int i) const override { return layers[size_t(i)].rotate; }
  void SetRotate(int i, double a) override { layers[size_t(i)].rotate = a; }
  bool VisibleBox(int) const override { return boxes; }
  bool Locked(int i) const override { return i == 0 || layers[size_t(i)].locked; }
  int Opacity(int i) const override { return layers[size_t(i)].opacity; }
  void Add(const TIEBitmap& b, QPointF pos) {
    layers.push_back(L{b, QRectF(pos, QSizeF(b.Width(), b.Height()))});
  }
};

}  // namespace viewtest
