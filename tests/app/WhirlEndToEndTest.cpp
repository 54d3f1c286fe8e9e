// The main window's radial-blur command through the real MV_Whirl on an X
// server: the program's window is found on the screen, its "Anwenden" or
// "Abbrechen" is pressed with the server's test extension, and the document
// shows what came back: one undo step for an applied blur, nothing at all
// for a cancel. (Skipped on the offscreen platform; ctest runs it under Xvfb.)
#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <csignal>
#include <cstring>

#include "PluginMenuTest.h"
#include "X11Test.h"
#include "companions/CompanionStart.h"
#include "companions/RadialBlurForm.h"
#include "vcl/Themes.h"

// After the Qt headers: Xlib's macros (None, Bool, Status ...) would clash with them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

struct TOnScreen {
  Window id = 0;
  QRect rect;  // in screen coordinates
  long pid = 0;
};

QByteArray windowName(Display* d, Window w) {
  Atom type = 0;
  int format = 0;
  unsigned long n = 0, rest = 0;
  unsigned char* data = nullptr;
  QByteArray name;
  const Atom netName = XInternAtom(d, "_NET_WM_NAME", False), utf8 = XInternAtom(d, "UTF8_STRING", False);
  if (XGetWindowProperty(d, w, netName, 0, 256, False, utf8, &type, &format, &n, &rest, &data) == Success && data) {
    name = QByteArray(reinterpret_cast<const char*>(data), int(n));
    XFree(data);
  }
  return name;
}

long windowPid(Display* d, Window w) {
  Atom type = 0;
  int format = 0;
  unsigned long n = 0, rest = 0;
  unsigned char* data = nullptr;
  long pid = 0;
  if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type, &format, &n,
                         &rest, &data) == Success && data) {
    if (n == 1) pid = long(*reinterpret_cast<unsigned long*>(data));
    XFree(data);
  }
  return pid;
}

// The shown top-level window of another process whose title starts with title.
TOnScreen findWindow(Display* d, const QByteArray& title) {
  TOnScreen found;
  Window root = DefaultRootWindow(d), r = 0, parent = 0, *kids = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, root, &r, &parent, &kids, &n)) return found;
  for (unsigned i = 0; i < n && !found.id; ++i) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, kids[i], &a) || a.map_state != IsViewable) continue;
    const long pid = windowPid(d, kids[i]);
    if (pid == long(QCoreApplication::applicationPid()) || !windowName(d, kids[i]).startsWith(title)) continue;
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(d, kids[i], root, 0, 0, &x, &y, &child);
    found = {kids[i], QRect(x, y, a.width, a.height), pid};
  }
  if (kids) XFree(kids);
  return found;
}

class WhirlEndToEnd : public mvtest::PluginMenuCommandTest {
protected:
  void SetUp() override {
    PluginMenuCommandTest::SetUp();
    MV_REQUIRE_X11();
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    int ev = 0, err = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(display, &ev, &err, &major, &minor));
    // The real program in the program folder, where the command looks for it.
    const QString program = ProgramDir() + "MV_Whirl";
    ASSERT_TRUE(QFile::link(QStringLiteral(MERVALO_WHIRL), program));
  }
  void TearDown() override {
    if (display) XCloseDisplay(display);
    PluginMenuCommandTest::TearDown();
  }
  // A document whose stripes a radial blur changes.
  TMDIChild* Striped() {
    TMDIChild* c = Doc();
    TIEBitmap pic(64, 48);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) pic.SetPixel(x, y, (x / 4) % 2 ? CreateRGB(250, 240, 230) : CreateRGB(5, 10, 20));
    c->SetPicture(pic);
    return c;
  }
  // Where the program's window puts the button: a twin of it laid out at the
  // size it has on the screen, with the same settings and visual style.
  QPoint buttonCentre(const TOnScreen& w, const char* button) {
    TRadialBlurForm twin(ProgramDir() + "Mervalo.ini");
    twin.setAttribute(Qt::WA_DontShowOnScreen);
    twin.resize(w.rect.size());
    twin.show();
    auto* b = twin.findChild<QWidget*>(QString::fromLatin1(button));
    return b ? w.rect.topLeft() + b->mapTo(&twin, b->rect().center()) : QPoint();
  }
  // Runs the command and presses button in the program's window once it is
  // on the screen; a program that never shows up is ended after 30 s.
  void RunPressing(const char* button) {
    const QString style = companions::StyleFromArguments({QStringLiteral("MV_Whirlr"), StyleName});
    if (!style.isEmpty()) vcl::TStyleManager::TrySetStyle(style);
    int shownFor = 0, waited = 0;
    pressed = false;
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      const TOnScreen w = findWindow(display, "RadialBlur");
      if (++waited > 300) {
        if (w.pid > 0) ::kill(pid_t(w.pid), SIGTERM);
        return;
      }
      // Pressed once it has been shown for half a second (painted and listening).
      if (!w.id || pressed || ++shownFor < 5) return;
      const QPoint at = buttonCentre(w, button);
      XTestFakeMotionEvent(display, -1, at.x(), at.y(), 0);
      XTestFakeButtonEvent(display, 1, True, 0);
      XTestFakeButtonEvent(display, 1, False, 20);
      XFlush(display);
      pressed = true;
    });
    poll.start();
    Trigger("RadialBlur1");  // returns when the program has ended
    poll.stop();
  }
  static bool SamePixels(const TIEBitmap& a, const TIEBitmap& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::memcmp(a.Bits(), b.Bits(), a.ByteSize()) == 0;
  }
  Display* display = nullptr;
  bool pressed = false;
};

TEST_F(WhirlEndToEnd, AnwendenBlursThePictureInOneUndoStepAndAbbrechenChangesNothing) {
  TMDIChild* doc = Striped();
  const TIEBitmap before = doc->Layers().CurrentLayer().Bitmap();
  const int steps = doc->UndoCount();

  RunPressing("AdvGlowButton1");  // Abbrechen
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(SamePixels(doc->Layers().CurrentLayer().Bitmap(), before));
  EXPECT_EQ(doc->UndoCount(), steps);
  EXPECT_TRUE(Dialogs().Requests().empty());  // a cancel is no failure to report

  RunPressing("OK_AdvGlowButton");  // Anwenden
  EXPECT_TRUE(pressed);
  const TIEBitmap& after = doc->Layers().CurrentLayer().Bitmap();
  ASSERT_EQ(QSize(after.Width(), after.Height()), QSize(64, 48));
  EXPECT_FALSE(SamePixels(after, before));
  ASSERT_EQ(doc->UndoCount(), steps + 1);
  EXPECT_EQ(doc->Proc().UndoCaptions(0), "RadialBlur");
  // That one step brings the stripes back.
  doc->Proc().UndoAndSaveRedo();
  EXPECT_TRUE(SamePixels(doc->Layers().CurrentLayer().Bitmap(), before));
}

}  // namespace
