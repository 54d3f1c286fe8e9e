#pragma once
// Test support for the tests that need a real X server (ctest runs them under
// Xvfb; on the offscreen platform they skip themselves): the check, a fixture
// built on it, and a window of one colour to find again on the screen.
#include <QColor>
#include <QRect>
#include <QWidget>
#include <memory>

#include "MervaloTest.h"

namespace mvtest {

bool OnX11();  // the program runs on an X server (platform "xcb")

// In a test body or a SetUp: skips the test unless it runs on an X server.
#define MV_REQUIRE_X11() \
  if (!::mvtest::OnX11()) GTEST_SKIP() << "needs an X server (run under Xvfb)"

class X11Test : public MervaloTest {
protected:
  void SetUp() override {
    MervaloTest::SetUp();
    MV_REQUIRE_X11();
  }
};

// A frameless window filled with `colour` at `geometry`, shown, exposed and
// given time to reach the screen; null when the server never exposed it.
std::unique_ptr<QWidget> ShowColouredWindow(const QColor& colour, const QRect& geometry);

}  // namespace mvtest
