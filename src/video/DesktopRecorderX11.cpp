// The desktop recorder on X11: the screen through Qt with the cursor picture
// from XFixes, and the mouse buttons and Esc polled from the X server, since
// the recorder's window is minimised and sees no events of other programs.
#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include "video/DesktopRecorder.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

namespace recorder {

namespace {

Display* display() {
  auto* app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return app ? app->display() : nullptr;
}

class TX11Screen : public IScreenSource {
public:
  QImage Grab(bool withCursor, QString* error) override {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
      *error = QStringLiteral("there is no screen");
      return QImage();
    }
    QImage shot = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    if (shot.isNull()) {
      *error = QStringLiteral("the screen could not be read");
      return shot;
    }
    if (withCursor) drawCursor(shot, screen);
    return shot;
  }

private:
  void drawCursor(QImage& shot, QScreen* screen) {
    Display* d = display();
    int event = 0, err = 0;
    if (!d || !XFixesQueryExtension(d, &event, &err)) return;  // no cursor picture: the frame stays as it is
    XFixesCursorImage* c = XFixesGetCursorImage(d);
    if (!c) return;
    if (c->width > 0 && c->height > 0 && c->width <= 256 && c->height <= 256) {
      // The pixels come as unsigned longs holding premultiplied ARGB.
      QImage cursor(c->width, c->height, QImage::Format_ARGB32_Premultiplied);
      for (int y = 0; y < c->height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(cursor.scanLine(y));
        for (int x = 0; x < c->width; ++x) line[x] = QRgb(c->pixels[size_t(y) * c->width + x] & 0xffffffffu);
      }
      const QPoint at = (QCursor::pos(screen) - screen->geometry().topLeft()) * screen->devicePixelRatio() -
                        QPoint(c->xhot, c->yhot);
      QPainter(&shot).drawImage(at, cursor);
    }
    XFree(c);
  }
};

class TX11Input : public IInputSource {
public:
  bool ButtonPressedSinceLastCheck() override {
    Display* d = display();
    if (!d) return false;
    Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rx, &ry, &wx, &wy, &mask);
    // A press shows as a button held at the poll; one held over several polls counts once.
    const bool down = mask & (Button1Mask | Button3Mask);
    const bool pressed = down && !buttonWasDown_;
    buttonWasDown_ = down;
    return pressed;
  }
  bool EscPressedSinceLastCheck() override {
    Display* d = display();
    if (!d) return false;
    char keys[32] = {};
    XQueryKeymap(d, keys);
    const KeyCode esc = XKeysymToKeycode(d, XK_Escape);
    const bool down = esc && (keys[esc / 8] & (1 << (esc % 8)));
    const bool pressed = down && !escWasDown_;
    escWasDown_ = down;
    return pressed;
  }

private:
  bool buttonWasDown_ = false, escWasDown_ = false;
};

}  // namespace

std::unique_ptr<IScreenSource> MakeX11Screen() { return std::make_unique<TX11Screen>(); }
std::unique_ptr<IInputSource> MakeX11Input() { return std::make_unique<TX11Input>(); }

}  // namespace recorder
