// Screen capture: the back end of this desktop, the cuts from a frozen shot,
// the marking overlay and the hot-key choices.
#include "views/Capture.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace capture {

namespace {

// Offscreen and unknown platforms: nothing to capture from.
class TNoBackend : public ICaptureBackend {
public:
  bool Available(QString* why) override {
    if (why) *why = UnavailableText(true);
    return false;
  }
  TResult Capture(TKind) override { return {TIEBitmap(), UnavailableText(true), false}; }
};

// The one slot that Backend and SetBackend share; it is empty until either of them fills it.
std::shared_ptr<ICaptureBackend>& installed() {
  static std::shared_ptr<ICaptureBackend> b;
  return b;
}

std::shared_ptr<ICaptureBackend> desktopBackend() {
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("xcb")) return MakeX11Backend();
  // A prefix test, because Qt has several Wayland platform names, such as wayland-egl.
  if (platform.startsWith(QLatin1String("wayland"))) return MakePortalBackend();
  return std::make_shared<TNoBackend>();
}

TIEBitmap to24(const QImage& img) {
  return TIEBitmap::FromQImage(img.convertToFormat(QImage::Format_RGB888));
}

}  // namespace

ICaptureBackend& Backend() {
  auto& b = installed();
  // The choice is made at the first use and kept. After SetBackend(nullptr) the slot is empty, so
  // the next call chooses again.
  if (!b) b = desktopBackend();
  return *b;
}

// The slot gives up the former back end here, so a reference obtained from Backend earlier must
// not be used afterwards unless someone else still holds that object.
void SetBackend(std::shared_ptr<ICaptureBackend> backend) { installed() = std::move(backend); }

QString UnavailableText(bool german) {
  return german ? QStringLiteral("Bildschirmkopien sind auf diesem Desktop nicht verfügbar.")
                : QStringLiteral("Screen capture is not available on this desktop.");
}

// ---- cuts ----------------------------------------------------------------------------

QImage UnionOfScreens(const QList<TScreenShot>& screens, QPoint* origin) {
  QRect all;
  // Screens may lie left of or above the primary one. With 1920x1080 at (0,0) and 1280x1024 at
  // (-1280,0), the union is 3200x1080 with origin (-1280,0), and the primary screen is drawn at x
  // = 1280.
  for (const TScreenShot& s : screens) all |= s.geometry;
  if (origin) *origin = all.topLeft();
  if (all.isEmpty()) return QImage();
  QImage out(all.size(), QImage::Format_RGB32);
  out.fill(Qt::black);  // what lies between screens of different sizes
  QPainter p(&out);
  for (const TScreenShot& s : screens) p.drawImage(s.geometry.topLeft() - all.topLeft(), s.image);
  return out;
}

TIEBitmap CutRect(const QImage& shot, const QRect& rect) {
  // Normalizing accepts a rectangle given from any corner. Clipping matters because QImage::copy
  // would fill the parts beyond the image: a 20x20 rectangle at (90,90) on a 100x100 shot yields
  // 10x10.
  const QRect r = rect.normalized() & shot.rect();
  if (r.isEmpty()) return TIEBitmap();
  return to24(shot.copy(r));
}

TIEBitmap CutPolygon(const QImage& shot, const QPolygon& polygon) {
  if (polygon.size() < 3) return TIEBitmap();
  const QRect box = polygon.boundingRect() & shot.rect();
  if (box.isEmpty()) return TIEBitmap();
  // The document is 24 bit: outside the polygon is white, not transparent.
  QImage out(box.size(), QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter p(&out);
  QPainterPath path;
  // The shift uses the clipped box, so corners beyond the shot's left or top edge become negative
  // and the shape still lines up with the pixels.
  path.addPolygon(QPolygonF(polygon.translated(-box.topLeft())));
  path.closeSubpath();
  p.setClipPath(path);
  p.drawImage(QPoint(0, 0), shot, box);
  // Painting has to be finished before the image is converted.
  p.end();
  return to24(out);
}

// ---- the marking overlay ----------------------------------------------------------------

std::function<void(QWidget*)> OverlayShown;

namespace {

class TOverlay : public QWidget {
public:
  TOverlay(const QImage& shot, TKind kind) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
                                             shot_(shot), kind_(kind) {
    setObjectName(QStringLiteral("CaptureOverlay"));
    // The overlay is a local variable of MarkOnShot, so closing it must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setCursor(Qt::CrossCursor);
    // Without tracking, moves arrive only while a button is down, and the polygon's loose line
    // could not follow the pointer between clicks.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
  }
  TMarked Run(const QRect& where) {
    setGeometry(where);
    show();
    raise();
    activateWindow();
    setFocus();
    grabKeyboard();
    if (OverlayShown) OverlayShown(this);
    // The OverlayShown hook may already have finished the marking. A quit before exec has no
    // effect, so starting the loop then would wait for an end that has already come.
    if (!done_) loop_.exec();
    releaseKeyboard();
    hide();
    return marked_;
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(QPoint(0, 0), shot_);
    p.setPen(QPen(Qt::red, 1, Qt::DashLine));
    if (kind_ == TKind::Area && dragging_) p.drawRect(QRect(start_, now_).normalized());
    if (kind_ == TKind::Polygon && !points_.isEmpty()) {
      p.drawPolyline(points_);
      // The loose line from the last corner to the pointer previews the next edge.
      p.drawLine(points_.last(), now_);
    }
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    const QPoint at = e->position().toPoint();
    if (kind_ == TKind::Area) {
      dragging_ = true;
      start_ = now_ = at;
    } else if (points_.isEmpty() || points_.last() != at) {
      points_ << at;
    }
    update();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    now_ = e->position().toPoint();
    if (dragging_ || !points_.isEmpty()) update();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (kind_ != TKind::Area || !dragging_ || e->button() != Qt::LeftButton) return;
    dragging_ = false;
    const QRect r = QRect(start_, e->position().toPoint()).normalized();
    // QRect counts both corner pixels, so press and release on one spot give 1x1, and (10,10) to
    // (11,11) is the smallest area accepted.
    if (r.width() < 2 || r.height() < 2) return;  // a click is no area: keep waiting
    finish(false, r, {});
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (kind_ != TKind::Polygon || e->button() != Qt::LeftButton) return;
    const QPoint at = e->position().toPoint();
    // Qt delivers a normal press before the double click, which has usually added this corner
    // already; the test keeps it from being stored twice.
    if (points_.isEmpty() || points_.last() != at) points_ << at;
    // With fewer than three corners the overlay stays open and keeps the points so far.
    if (points_.size() >= 3) finish(false, {}, points_);
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Escape) finish(true, {}, {});
  }
  // Closing the window by other means than Esc also has to end the loop in Run, and it counts as a
  // cancel.
  void closeEvent(QCloseEvent*) override { finish(true, {}, {}); }

private:
  void finish(bool cancelled, const QRect& r, const QPolygon& poly) {
    // The first outcome stands: a late close or Esc cannot overwrite a finished marking.
    if (done_) return;
    done_ = true;
    marked_.cancelled = cancelled;
    marked_.rect = r;
    marked_.polygon = poly;
    loop_.quit();
  }
  QImage shot_;
  TKind kind_;
  QEventLoop loop_;
  TMarked marked_;
  bool done_ = false, dragging_ = false;
  QPoint start_, now_;
  QPolygon points_;
};

}  // namespace

TMarked MarkOnShot(const QImage& shot, TKind kind, const QRect& where) {
  TOverlay overlay(shot, kind);
  return overlay.Run(where);
}

TResult MarkAndCut(const QImage& shot, TKind kind, const QRect& where) {
  TResult r;
  const TMarked m = MarkOnShot(shot, kind, where);
  if (m.cancelled) {
    r.cancelled = true;
    return r;
  }
  r.picture = kind == TKind::Polygon ? CutPolygon(shot, m.polygon) : CutRect(shot, m.rect);
  // An empty cut, such as a polygon whose corners lie on one line outside the shot, ends quietly
  // like Esc, without an error text.
  if (!r.Ok()) r.cancelled = true;  // nothing marked on the shot
  return r;
}

// ---- hot-key choices ------------------------------------------------------------------------

THotKeyChoice HotKeyChoice(int choice) {
  if (choice < 0 || choice >= kHotKeyChoices) choice = 0;
  // Choices 0 to 11 are Alt and 12 to 23 Ctrl: 11 gives Alt F12, 12 gives Ctrl F1 and 23 gives
  // Ctrl F12, while -1 or 24 falls back to Alt F1.
  return THotKeyChoice{choice >= 12, choice % 12 + 1};
}

QString THotKeyChoice::ListText() const {
  return QStringLiteral("%1 F%2").arg(ctrl ? QStringLiteral("Ctrl") : QStringLiteral("Alt")).arg(fkey);
}

QString THotKeyChoice::StatusText() const {
  return QStringLiteral("Capture mit %1_F%2").arg(ctrl ? QStringLiteral("Ctrl") : QStringLiteral("Alt")).arg(fkey);
}

}  // namespace capture
