// Screen capture and the global hot key on an X11 desktop: the screens are
// grabbed through Qt, window frames and the pointer come from the X server
// (xcb), the hot key is a passive grab on the root window.
#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include "views/Capture.h"

// The X headers come last: their macros (None, Bool, Status) clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

Q_LOGGING_CATEGORY(lcCapture, "mervalo.capture")

namespace capture {

namespace {

struct TX11 {
  Display* display = nullptr;
  xcb_connection_t* c = nullptr;
  xcb_window_t root = 0;
  bool Ok() const { return c && root; }
};

TX11 x11() {
  TX11 x;
  auto* app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!app) return x;
  x.display = app->display();
  x.c = app->connection();
  if (!x.display || !x.c) return x;
  x.root = xcb_window_t(DefaultRootWindow(x.display));
  return x;
}

template <typename Reply>
struct TFree {
  Reply* r;
  ~TFree() { free(r); }
};

// A window's outer rectangle (its border included) on the root window.
QRect rootGeometry(const TX11& x, xcb_window_t w) {
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(x.c, xcb_get_geometry(x.c, w), nullptr);
  if (!g) return {};
  TFree<xcb_get_geometry_reply_t> fg{g};
  xcb_translate_coordinates_reply_t* t =
      xcb_translate_coordinates_reply(x.c, xcb_translate_coordinates(x.c, w, x.root, 0, 0), nullptr);
  if (!t) return {};
  TFree<xcb_translate_coordinates_reply_t> ft{t};
  const int b = g->border_width;
  return QRect(t->dst_x - b, t->dst_y - b, g->width + 2 * b, g->height + 2 * b);
}

// The child of the root that holds w: the frame a window manager put around it.
xcb_window_t topLevelOf(const TX11& x, xcb_window_t w) {
  for (int depth = 0; w && w != x.root && depth < 64; ++depth) {
    xcb_query_tree_reply_t* t = xcb_query_tree_reply(x.c, xcb_query_tree(x.c, w), nullptr);
    if (!t) return 0;
    const xcb_window_t parent = t->parent;
    free(t);
    if (parent == x.root) return w;
    w = parent;
  }
  return 0;
}

xcb_window_t activeWindow(const TX11& x) {
  // The window manager's answer first; without one, the keyboard focus.
  xcb_intern_atom_reply_t* a =
      xcb_intern_atom_reply(x.c, xcb_intern_atom(x.c, 1, 18, "_NET_ACTIVE_WINDOW"), nullptr);
  xcb_window_t w = 0;
  if (a && a->atom) {
    xcb_get_property_reply_t* p = xcb_get_property_reply(
        x.c, xcb_get_property(x.c, 0, x.root, a->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
    if (p && xcb_get_property_value_length(p) >= int(sizeof(xcb_window_t)))
      w = *static_cast<xcb_window_t*>(xcb_get_property_value(p));
    free(p);
  }
  free(a);
  if (!w) {
    xcb_get_input_focus_reply_t* f = xcb_get_input_focus_reply(x.c, xcb_get_input_focus(x.c), nullptr);
    if (f) w = f->focus;
    free(f);
  }
  if (w <= 1 || w == x.root) return 0;  // 0: none, 1: PointerRoot
  return topLevelOf(x, w);
}

// The deepest window under the pointer: a button or a panel of a program.
xcb_window_t windowUnderPointer(const TX11& x) {
  xcb_window_t w = x.root, found = 0;
  for (int depth = 0; w && depth < 64; ++depth) {
    xcb_query_pointer_reply_t* q = xcb_query_pointer_reply(x.c, xcb_query_pointer(x.c, w), nullptr);
    if (!q) break;
    const xcb_window_t child = q->child;
    free(q);
    if (!child) break;
    found = w = child;
  }
  return found;
}

class TX11Backend : public ICaptureBackend {
public:
  bool Available(QString* why) override {
    if (x11().Ok() && !QGuiApplication::screens().isEmpty()) return true;
    if (why) *why = UnavailableText(true);
    return false;
  }

  TResult Capture(TKind kind) override {
    TResult r;
    const TX11 x = x11();
    if (!x.Ok()) {
      r.error = UnavailableText(true);
      return r;
    }
    // Everything is cut from one frozen shot: what the user saw when asking.
    QList<TScreenShot> shots;
    for (QScreen* s : QGuiApplication::screens()) {
      const qreal dpr = s->devicePixelRatio();
      const QRect g = s->geometry();
      shots.append({QRect(g.topLeft() * dpr, g.size() * dpr), s->grabWindow(0).toImage()});
      if (shots.last().image.isNull()) {
        r.error = QStringLiteral("Der Bildschirm %1 ließ sich nicht lesen.").arg(s->name());
        return r;
      }
    }
    QPoint origin;
    const QImage all = UnionOfScreens(shots, &origin);
    QScreen* primary = QGuiApplication::primaryScreen();
    switch (kind) {
      case TKind::AllMonitors:
        r.picture = CutRect(all, all.rect());
        break;
      case TKind::Desktop: {
        const int i = int(QGuiApplication::screens().indexOf(primary));
        r.picture = CutRect(all, shots.value(std::max(0, i)).geometry.translated(-origin));
        break;
      }
      case TKind::Area:
      case TKind::Polygon: {
        QImage shown = all;
        const qreal dpr = primary ? primary->devicePixelRatio() : 1.0;
        shown.setDevicePixelRatio(dpr);
        return MarkAndCut(shown, kind, QRect(origin / dpr, all.size() / dpr));
      }
      case TKind::ActiveWindow:
      case TKind::Object: {
        const xcb_window_t w = kind == TKind::ActiveWindow ? activeWindow(x) : windowUnderPointer(x);
        const QRect g = w ? rootGeometry(x, w) : QRect();
        r.picture = CutRect(all, g.translated(-origin));
        if (!r.Ok())
          r.error = kind == TKind::ActiveWindow ? QStringLiteral("Es ist kein Fenster aktiv.")
                                                : QStringLiteral("Unter dem Mauszeiger liegt kein Fenster.");
        break;
      }
    }
    return r;
  }
};

// What Num Lock and Caps Lock add to a key's state; the key counts with them.
constexpr uint16_t kLockMasks[] = {0, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2 | XCB_MOD_MASK_LOCK};
constexpr uint16_t kModifierMasks = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

}  // namespace

std::shared_ptr<ICaptureBackend> MakeX11Backend() { return std::make_shared<TX11Backend>(); }

// ---- the global hot key --------------------------------------------------------------------

struct TGlobalHotKey::TFilter : QAbstractNativeEventFilter {
  explicit TFilter(TGlobalHotKey* k) : key(k) {}
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t" || !key->keycode_) return false;
    auto* e = static_cast<xcb_generic_event_t*>(message);
    if ((e->response_type & ~0x80) != XCB_KEY_PRESS) return false;
    auto* k = reinterpret_cast<xcb_key_press_event_t*>(e);
    if (k->detail != key->keycode_ || (k->state & kModifierMasks) != key->modifier_) return false;
    // Outside the event handling: the capture opens windows of its own.
    TGlobalHotKey* owner = key;
    QTimer::singleShot(0, qApp, [owner, alive = alive] {
      if (*alive && owner->Pressed) owner->Pressed();
    });
    return true;
  }
  TGlobalHotKey* key;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

TGlobalHotKey::TGlobalHotKey() = default;

TGlobalHotKey::~TGlobalHotKey() {
  Release();
  if (filter_) {
    *filter_->alive = false;
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(filter_.get());
  }
}

bool TGlobalHotKey::Supported() { return x11().Ok(); }

bool TGlobalHotKey::Grab(int choice) {
  Release();
  const TX11 x = x11();
  if (!x.Ok()) return false;
  const THotKeyChoice k = HotKeyChoice(choice);
  const unsigned keycode = XKeysymToKeycode(x.display, KeySym(XK_F1 + k.fkey - 1));
  if (!keycode) return false;
  const uint16_t modifier = k.ctrl ? XCB_MOD_MASK_CONTROL : XCB_MOD_MASK_1;
  bool refused = false;
  for (uint16_t lock : kLockMasks) {
    xcb_generic_error_t* err = xcb_request_check(
        x.c, xcb_grab_key_checked(x.c, 1, x.root, modifier | lock, xcb_keycode_t(keycode), XCB_GRAB_MODE_ASYNC,
                                  XCB_GRAB_MODE_ASYNC));
    if (err) refused = true;
    free(err);
  }
  if (refused) {
    // Another program holds the key: the tray still captures.
    qCWarning(lcCapture) << "the capture hot key" << k.ListText() << "is held by another program";
    for (uint16_t lock : kLockMasks) xcb_ungrab_key(x.c, xcb_keycode_t(keycode), x.root, modifier | lock);
    xcb_flush(x.c);
    return false;
  }
  xcb_flush(x.c);
  keycode_ = keycode;
  modifier_ = modifier;
  choice_ = choice;
  if (!filter_) {
    filter_ = std::make_unique<TFilter>(this);
    QCoreApplication::instance()->installNativeEventFilter(filter_.get());
  }
  return true;
}

void TGlobalHotKey::Release() {
  if (!keycode_) return;
  const TX11 x = x11();
  if (x.Ok()) {
    for (uint16_t lock : kLockMasks) xcb_ungrab_key(x.c, xcb_keycode_t(keycode_), x.root, uint16_t(modifier_ | lock));
    xcb_flush(x.c);
  }
  keycode_ = 0;
  modifier_ = 0;
  choice_ = -1;
}

}  // namespace capture
