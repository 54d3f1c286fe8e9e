// Test support for the tests on a real X server.
#include "X11Test.h"

#include <QGuiApplication>
#include <QPalette>
#include <QTest>

namespace mvtest {

bool OnX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

std::unique_ptr<QWidget> ShowColouredWindow(const QColor& colour, const QRect& geometry) {
  auto w = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
  QPalette p = w->palette();
  p.setColor(QPalette::Window, colour);
  w->setPalette(p);
  w->setAutoFillBackground(true);
  w->setGeometry(geometry);
  w->show();
  if (!QTest::qWaitForWindowExposed(w.get())) return nullptr;
  QTest::qWait(300);  // the server paints after the expose
  return w;
}

}  // namespace mvtest
