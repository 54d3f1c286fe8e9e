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

}  // namespace viewtest
