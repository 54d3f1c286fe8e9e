#pragma once
// Helpers of the canvas widget tests: real mouse events on a shown view.
#include "imagepack/view/TImageEnView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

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

// Shows a canvas of the given client size (no scroll bars, picture at the
// top-left) with one picture.
inline void ShowCanvas(TImageEnView& v, QSize client, const TIEBitmap& picture) {
  v.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  v.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  v.resize(client);
  v.SetCenter(false);
  v.IEBitmap() = picture;
  v.Update();
  v.show();
  QApplication::processEvents();
}

inline TIEBitmap Filled(int w, int h, TRGB c) {
  TIEBitmap b(w, h, ie24RGB);
  b.Fill(c);
  return b;
}

}  // namespace viewtest
