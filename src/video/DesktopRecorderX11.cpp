// The desktop recorder on X11: the screen through a shared-memory grab of the
// root window (Qt's grab where the server offers none), the cursor picture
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
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace recorder {

namespace {

Display* display() {
  auto* app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return app ? app->display() : nullptr;
}

xcb_connection_t* connection() {
  auto* app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return app ? app->connection() : nullptr;
}

// The root window read straight into a segment shared with the X server: the
// pixels never pass through the socket, and the frame wraps the segment.
class TShmGrab {
public:
  ~TShmGrab() { release(); }
  // False when this server or its pixel layout does not allow it.
  bool Grab(const QRect& area, QImage* out) {
    if (!usable() || !reserve(area.size())) return false;
    auto cookie = xcb_shm_get_image(c_, root_, int16_t(area.x()), int16_t(area.y()), uint16_t(area.width()),
                                    uint16_t(area.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, seg_, 0);
    xcb_generic_error_t* err = nullptr;
    xcb_shm_get_image_reply_t* reply = xcb_shm_get_image_reply(c_, cookie, &err);
    free(err);
    if (!reply) return false;
    free(reply);
    *out = QImage(mem_, area.width(), area.height(), qsizetype(area.width()) * 4, QImage::Format_RGB32);
    return true;
  }

private:
  // The shared grab needs MIT-SHM and a 24/32-bit true-colour root stored
  // 32 bits a pixel, little-endian, red in bits 16-23: the layout of RGB32.
  bool usable() {
    if (checked_) return c_ != nullptr;
    checked_ = true;
    xcb_connection_t* c = connection();
    Display* d = display();
    if (!c || !d) return false;
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_shm_id);
    if (!ext || !ext->present) return false;
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    for (int i = 0; it.rem && i < DefaultScreen(d); ++i) xcb_screen_next(&it);
    if (!it.rem) return false;
    const xcb_screen_t* screen = it.data;
    bool layout = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
      if (f.data->depth == screen->root_depth) layout = f.data->bits_per_pixel == 32;
    const xcb_visualtype_t* visual = nullptr;
    for (auto dp = xcb_screen_allowed_depths_iterator(screen); dp.rem && !visual; xcb_depth_next(&dp))
      for (auto v = xcb_depth_visuals_iterator(dp.data); v.rem; xcb_visualtype_next(&v))
        if (v.data->visual_id == screen->root_visual) visual = v.data;
    if (!layout || !visual || (screen->root_depth != 24 && screen->root_depth != 32) ||
        visual->red_mask != 0xff0000u || visual->green_mask != 0xff00u || visual->blue_mask != 0xffu)
      return false;
    c_ = c;
    root_ = screen->root;
    return true;
  }
  bool reserve(QSize size) {
    const size_t need = size_t(size.width()) * size_t(size.height()) * 4;
    if (mem_ && need <= capacity_) return true;
    release();
    const int id = shmget(IPC_PRIVATE, need, IPC_CREAT | 0600);
    if (id < 0) return false;
    void* at = shmat(id, nullptr, 0);
    if (at == reinterpret_cast<void*>(-1)) {
      shmctl(id, IPC_RMID, nullptr);
      return false;
    }
    seg_ = xcb_generate_id(c_);
    xcb_generic_error_t* err = xcb_request_check(c_, xcb_shm_attach_checked(c_, seg_, uint32_t(id), 0));
    shmctl(id, IPC_RMID, nullptr);  // the segment goes once both sides have detached
    if (err) {
      free(err);
      shmdt(at);
      c_ = nullptr;  // a server that cannot share (a remote display): Qt's grab from now on
      return false;
    }
    mem_ = static_cast<uchar*>(at);
    capacity_ = need;
    return true;
  }
  void release() {
    if (!mem_) return;
    if (c_) {
      xcb_shm_detach(c_, seg_);
      xcb_flush(c_);
    }
    shmdt(mem_);
    mem_ = nullptr;
    capacity_ = 0;
  }
  bool checked_ = false;
  xcb_connection_t* c_ = nullptr;
  xcb_window_t root_ = 0;
  xcb_shm_seg_t seg_ = 0;
  uchar* mem_ = nullptr;
  size_t capacity_ = 0;
};

class TX11Screen : public IScreenSource {
public:
  QImage Grab(bool withCursor, QString* error) override {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
      *error = QStringLiteral("there is no screen");
      return QImage();
    }
    // The screen's place on the root window in device pixels.
    const qreal dpr = screen->devicePixelRatio();
    const QRect area(screen->geometry().topLeft() * dpr, screen->geometry().size() * dpr);
    QImage shot;
    if (!shm_.Grab(area, &shot)) shot = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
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
  TShmGrab shm_;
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
