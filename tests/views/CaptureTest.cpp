// Screen capture without a desktop: the hot-key choices, the virtual desktop
// made of its screens, the cuts and the marking overlay driven by the mouse.
// On an X server (the capture test run under Xvfb) also the real grabs, the
// window frames and the global hot key sent through XTest.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "MervaloTest.h"
#include "X11Test.h"
#include "views/Capture.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// Checks screen capture from the parts that need no screen up to real grabs. The first tests call
// the hot-key and cutting functions on images painted here. The overlay tests hook into the
// marking window, play mouse and key events on it, and look at the picture it returns. The X11
// tests put a coloured window on the display, capture it through the backend, and send synthetic
// keys to a grabbed hot key.
TEST(CaptureHotKey, TheChoiceNamesModifierKeyAndStatusText) {
  struct Case {
    int choice;
    bool ctrl;
    int fkey;
    const char* list;
    const char* status;
  };
  // Choices 0 to 11 are Alt with F1 to F12, and 12 to 23 are Ctrl with the same keys: 13 - 12 + 1
  // gives F2. Anything outside, such as 24 or -1, falls back to Alt F1.
  for (const Case& c : {Case{0, false, 1, "Alt F1", "Capture mit Alt_F1"},
                        Case{11, false, 12, "Alt F12", "Capture mit Alt_F12"},
                        Case{12, true, 1, "Ctrl F1", "Capture mit Ctrl_F1"},
                        Case{13, true, 2, "Ctrl F2", "Capture mit Ctrl_F2"},
                        Case{23, true, 12, "Ctrl F12", "Capture mit Ctrl_F12"},
                        Case{24, false, 1, "Alt F1", "Capture mit Alt_F1"},
                        Case{-1, false, 1, "Alt F1", "Capture mit Alt_F1"}}) {
    const capture::THotKeyChoice k = capture::HotKeyChoice(c.choice);
    EXPECT_EQ(k.ctrl, c.ctrl) << c.choice;
    EXPECT_EQ(k.fkey, c.fkey) << c.choice;
    EXPECT_EQ(k.ListText(), c.list);
    EXPECT_EQ(k.StatusText(), c.status);
  }
}

QImage filled(QSize s, QColor c) {
  QImage i(s, QImage::Format_RGB32);
  i.fill(c);
  return i;
}

TEST(CaptureCuts, TheVirtualDesktopPlacesEveryScreenAtItsPosition) {
  QPoint origin;
  const QImage all = capture::UnionOfScreens({{QRect(0, 0, 800, 600), filled({800, 600}, Qt::red)},
                                              {QRect(800, 100, 640, 480), filled({640, 480}, Qt::blue)}},
                                             &origin);
  // The width is 800 + 640. The height is that of the first screen, as the second ends at 100 +
  // 480 = 580.
  EXPECT_EQ(all.size(), QSize(1440, 600));
  EXPECT_EQ(origin, QPoint(0, 0));
  EXPECT_EQ(all.pixelColor(799, 599), QColor(Qt::red));
  EXPECT_EQ(all.pixelColor(800, 100), QColor(Qt::blue));
  EXPECT_EQ(all.pixelColor(1439, 579), QColor(Qt::blue));
  EXPECT_EQ(all.pixelColor(1000, 50), QColor(Qt::black));  // no screen there
  // A screen left of the first moves the origin.
  capture::UnionOfScreens({{QRect(-300, 0, 300, 200), filled({300, 200}, Qt::green)},
                           {QRect(0, 0, 100, 100), filled({100, 100}, Qt::red)}},
                          &origin);
  // The origin is needed to turn desktop positions into image positions once a screen has negative
  // coordinates.
  EXPECT_EQ(origin, QPoint(-300, 0));
}

TEST(CaptureCuts, ARectangleIsClippedToTheShot) {
  QImage shot = filled({100, 80}, Qt::white);
  shot.setPixelColor(10, 20, QColor(1, 2, 3));
  const TIEBitmap cut = capture::CutRect(shot, QRect(10, 20, 30, 40));
  ASSERT_EQ(cut.Width(), 30);
  EXPECT_EQ(cut.Height(), 40);
  EXPECT_EQ(cut.PixelFormat(), ie24RGB);
  EXPECT_EQ(cut.Pixel(0, 0), CreateRGB(1, 2, 3));
  // From x = 90 only 10 of the 100 columns are left, so the cut gets narrower and isn't padded to
  // 50.
  EXPECT_EQ(capture::CutRect(shot, QRect(90, 70, 50, 50)).Width(), 10);
  EXPECT_TRUE(capture::CutRect(shot, QRect(200, 0, 5, 5)).IsEmpty());
  EXPECT_TRUE(capture::CutRect(shot, QRect()).IsEmpty());
}

TEST(CaptureCuts, APolygonIsItsBoundingBoxWithWhiteOutside) {
  const QImage shot = filled({100, 100}, QColor(30, 60, 90));
  const TIEBitmap tri = capture::CutPolygon(shot, QPolygon({QPoint(10, 10), QPoint(60, 10), QPoint(10, 60)}));
  // Both end points belong to the cut: 10 to 60 is 51 pixels.
  ASSERT_EQ(tri.Width(), 51);
  EXPECT_EQ(tri.Height(), 51);
  EXPECT_EQ(tri.Pixel(5, 5), CreateRGB(30, 60, 90));     // inside
  // This is (58, 58) in the shot. The long edge runs where x + y = 70, so the point is outside and
  // white, although the shot has colour there.
  EXPECT_EQ(tri.Pixel(48, 48), CreateRGB(255, 255, 255));  // beyond the long edge
  // Two points enclose nothing; the next check has a real triangle, but it lies wholly off the
  // shot.
  EXPECT_TRUE(capture::CutPolygon(shot, QPolygon({QPoint(1, 1), QPoint(5, 5)})).IsEmpty());
  EXPECT_TRUE(capture::CutPolygon(shot, QPolygon({QPoint(200, 200), QPoint(300, 200), QPoint(250, 300)})).IsEmpty());
}

class CaptureOverlay : public mvtest::MervaloTest {
protected:
  void TearDown() override {
    // The hook is global and would otherwise still drive the overlay of a later test.
    capture::OverlayShown = nullptr;
    MervaloTest::TearDown();
  }
  // Runs the overlay over a shot with a coloured square; drive acts on it once shown.
  capture::TResult Mark(capture::TKind kind, std::function<void(QWidget*)> drive) {
    QImage shot = filled({200, 150}, Qt::white);
    // The temporary painter ends with this statement, so the image is finished before it is handed
    // on.
    QPainter(&shot).fillRect(QRect(40, 30, 50, 40), QColor(200, 10, 10));
    // The zero timer puts the input off until the event loop runs, after the hook has returned.
    // With w as its context, the call is dropped if the overlay is gone by then.
    capture::OverlayShown = [drive](QWidget* w) { QTimer::singleShot(0, w, [w, drive] { drive(w); }); };
    // Returns only when the marking is finished or cancelled, so drive has to bring it to an end.
    return capture::MarkAndCut(shot, kind, QRect(0, 0, 200, 150));
  }
};

TEST_F(CaptureOverlay, AnAreaIsWhatTheRubberBandSpans) {
  const capture::TResult r = Mark(capture::TKind::Area, [](QWidget* w) {
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(40, 30));
    QTest::mouseMove(w, QPoint(70, 50));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(90, 70));
  });
  ASSERT_TRUE(r.Ok());
  // The corner is taken from the release, not from the last move: 40 to 90 inclusive is 51 pixels.
  EXPECT_EQ(r.picture.Width(), 51);
  EXPECT_EQ(r.picture.Height(), 41);
  EXPECT_EQ(r.picture.Pixel(0, 0), CreateRGB(200, 10, 10));
  // The square fills x 40 to 89 and y 30 to 69, so the last pixel, (90, 70) in the shot, is just
  // beyond it and white.
  EXPECT_EQ(r.picture.Pixel(50, 40), CreateRGB(255, 255, 255));
}

TEST_F(CaptureOverlay, EscCancelsAndAClickIsNoArea) {
  const capture::TResult r = Mark(capture::TKind::Area, [](QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(20, 20));  // no area: the overlay waits on
    QTest::keyClick(w, Qt::Key_Escape);
  });
  EXPECT_TRUE(r.cancelled);
  EXPECT_FALSE(r.Ok());
  // A cancel by the user isn't an error, so there is no message to show.
  EXPECT_TRUE(r.error.isEmpty());
}

TEST_F(CaptureOverlay, APolygonIsClosedByADoubleClick) {
  const capture::TResult r = Mark(capture::TKind::Polygon, [](QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(40, 30));
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(140, 30));
    // The double click also sets the third corner: 40 to 140 and 30 to 130 give 101 pixels each
    // way.
    QTest::mouseDClick(w, Qt::LeftButton, {}, QPoint(40, 130));
  });
  ASSERT_TRUE(r.Ok());
  EXPECT_EQ(r.picture.Width(), 101);
  EXPECT_EQ(r.picture.Height(), 101);
  EXPECT_EQ(r.picture.Pixel(2, 2), CreateRGB(200, 10, 10));
  EXPECT_EQ(r.picture.Pixel(98, 98), CreateRGB(255, 255, 255));
}

// ---- on an X server ------------------------------------------------------------------

using CaptureX11 = mvtest::X11Test;

TEST_F(CaptureX11, TheDesktopIsTheScreenWithAWindowPaintedOnIt) {
  // The window must stay alive to the end, as the object capture below needs it too.
  const auto w = mvtest::ShowColouredWindow(QColor(20, 200, 60), QRect(100, 80, 120, 90));
  ASSERT_TRUE(w);
  QScreen* screen = QGuiApplication::primaryScreen();
  const capture::TResult desk = capture::Backend().Capture(capture::TKind::Desktop);
  ASSERT_TRUE(desk.Ok()) << desk.error.toStdString();
  EXPECT_EQ(desk.picture.Width(), screen->geometry().width());
  EXPECT_EQ(desk.picture.Height(), screen->geometry().height());
  const QPoint at = w->geometry().center();
  EXPECT_EQ(desk.picture.Pixel(at.x(), at.y()), CreateRGB(20, 200, 60));

  QRect all;
  // The united geometry of the screens is the size expected for all monitors, whatever their
  // number.
  for (QScreen* s : QGuiApplication::screens()) all |= s->geometry();
  const capture::TResult every = capture::Backend().Capture(capture::TKind::AllMonitors);
  ASSERT_TRUE(every.Ok());
  EXPECT_EQ(every.picture.Width(), all.width());
  EXPECT_EQ(every.picture.Height(), all.height());

  // The window under the pointer is cut by its frame.
  QCursor::setPos(at);
  // Gives the X server and the event loop time to take in the new pointer position before the
  // window under it is looked up.
  QTest::qWait(100);
  const capture::TResult object = capture::Backend().Capture(capture::TKind::Object);
  ASSERT_TRUE(object.Ok()) << object.error.toStdString();
  EXPECT_EQ(object.picture.Width(), 120);
  EXPECT_EQ(object.picture.Height(), 90);
  EXPECT_EQ(object.picture.Pixel(3, 3), CreateRGB(20, 200, 60));
}

TEST_F(CaptureX11, TheGrabbedKeyArrivesWhateverHasTheFocus) {
  auto* app = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  // The interface is null when Qt doesn't run on X11, and there is no display to use then.
  ASSERT_NE(app, nullptr);
  Display* d = app->display();
  capture::TGlobalHotKey key;
  int pressed = 0;
  key.Pressed = [&] { ++pressed; };
  ASSERT_TRUE(key.Grab(13));  // Ctrl+F2
  // XTest takes key codes, so the symbols are translated with the server's own keymap. The
  // modifier goes down first and up last, so that it is held while the key is pressed. The flush
  // sends the events off, as Xlib would otherwise keep them in its buffer.
  auto send = [d](KeySym modifier, KeySym k) {
    const KeyCode m = XKeysymToKeycode(d, modifier), c = XKeysymToKeycode(d, k);
    XTestFakeKeyEvent(d, m, True, 0);
    XTestFakeKeyEvent(d, c, True, 0);
    XTestFakeKeyEvent(d, c, False, 0);
    XTestFakeKeyEvent(d, m, False, 0);
    XFlush(d);
  };
  send(XK_Control_L, XK_F2);
  // Waits up to a second, 50 times 20 ms, but stops as soon as the key arrives.
  for (int i = 0; i < 50 && !pressed; ++i) QTest::qWait(20);
  EXPECT_EQ(pressed, 1);
  send(XK_Alt_L, XK_F2);  // another modifier: not ours
  // That nothing arrives can be shown only by waiting the full time.
  QTest::qWait(200);
  EXPECT_EQ(pressed, 1);
  // A new grab releases the old key.
  ASSERT_TRUE(key.Grab(0));
  // Ctrl+F2 worked before the second grab and must now be without effect.
  send(XK_Control_L, XK_F2);
  QTest::qWait(200);
  EXPECT_EQ(pressed, 1);
  send(XK_Alt_L, XK_F1);
  for (int i = 0; i < 50 && pressed < 2; ++i) QTest::qWait(20);
  // The same callback serves the new key, so the count goes on from 1.
  EXPECT_EQ(pressed, 2);
}

}  // namespace
