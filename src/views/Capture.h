#pragma once
// Screen capture: the whole desktop, every monitor, a rubber-band area, the
// active window, the window object under the cursor or a free polygon, each
// as a 24-bit picture (the mouse cursor is never in it).
//
// The back end follows the desktop: X11 grabs the screens itself and asks the
// X server for window frames; under Wayland the desktop portal takes the
// picture; elsewhere (offscreen, or a Wayland desktop without the portal)
// every capture fails with a message. Tests install a back end of their own
// (SetBackend). Everything here runs on the thread of the windows.
#include <QImage>
#include <QList>
#include <QPolygon>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>

#include "imagepack/TIEBitmap.h"

namespace capture {

enum class TKind { AllMonitors, Desktop, Area, ActiveWindow, Object, Polygon };

struct TResult {
  TIEBitmap picture;  // 24 bit; empty unless the capture succeeded
  QString error;      // why it failed (empty when cancelled)
  bool cancelled = false;  // Esc on the area or polygon overlay: no picture, no message
  bool Ok() const { return !picture.IsEmpty(); }
};

class ICaptureBackend {
public:
  virtual ~ICaptureBackend() = default;
  // False with the reason when this desktop offers no capture at all.
  virtual bool Available(QString* why) = 0;
  virtual TResult Capture(TKind kind) = 0;
};

// The back end of this desktop (or the one a test installed).
ICaptureBackend& Backend();
// nullptr: the desktop's own again.
void SetBackend(std::shared_ptr<ICaptureBackend> backend);

// The text of a desktop that offers no screen capture.
QString UnavailableText(bool german);

// ---- pieces the back ends share (free of any desktop) ------------------------------

// One screen's picture and where it lies on the virtual desktop (device pixels).
struct TScreenShot {
  QRect geometry;
  QImage image;
};
// The virtual desktop: the screens placed at their positions on a black
// ground, the union of their rectangles as its size; origin = its top left.
QImage UnionOfScreens(const QList<TScreenShot>& screens, QPoint* origin = nullptr);

// The part of shot inside rect (clipped to the shot) as a 24-bit picture;
// empty when nothing of it lies on the shot.
TIEBitmap CutRect(const QImage& shot, const QRect& rect);
// The polygon's bounding box (clipped to the shot) with every pixel outside
// the polygon white; empty for fewer than three points or no area.
TIEBitmap CutPolygon(const QImage& shot, const QPolygon& polygon);

// What the user marks on a frozen shot, on a full-screen window of ours.
// Area: press, drag, release. Polygon: a click per corner, a double click
// closes it. Esc cancels. The shot is shown 1:1 at the overlay's top left.
struct TMarked {
  bool cancelled = true;
  QRect rect;        // Area
  QPolygon polygon;  // Polygon
};
// Shows the overlay over `where` (the virtual desktop) and waits for the user.
TMarked MarkOnShot(const QImage& shot, TKind kind, const QRect& where);
// The overlay once it is up (tests drive it with real mouse events).
extern std::function<void(QWidget* overlay)> OverlayShown;

// An area or polygon capture on a frozen shot: the overlay, then the cut.
TResult MarkAndCut(const QImage& shot, TKind kind, const QRect& where);

// ---- the global hot key -------------------------------------------------------------------

// The set-up's choice 0..23: Alt+F1..F12, then Ctrl+F1..F12.
struct THotKeyChoice {
  bool ctrl = false;  // else Alt
  int fkey = 1;       // 1..12
  QString ListText() const;    // "Alt F1"
  QString StatusText() const;  // "Capture mit Alt_F1"
};
THotKeyChoice HotKeyChoice(int choice);  // out of range: choice 0
constexpr int kHotKeyChoices = 24;

// The system-wide key: grabbed on the X server's root window for this
// program (with and without Num Lock and Caps Lock), released on a new
// grab and at the end. Without X11 (Wayland, offscreen) nothing can be grabbed.
class TGlobalHotKey {
public:
  TGlobalHotKey();
  ~TGlobalHotKey();
  TGlobalHotKey(const TGlobalHotKey&) = delete;
  TGlobalHotKey& operator=(const TGlobalHotKey&) = delete;
  // Whether this desktop has global keys at all.
  static bool Supported();
  // Releases the key held before and grabs the choice. False (and logged)
  // when the server refuses it, as for a key another program holds.
  bool Grab(int choice);
  void Release();
  int Choice() const { return choice_; }
  // Runs on the thread of the windows at every press of the grabbed key.
  std::function<void()> Pressed;

private:
  struct TFilter;
  std::unique_ptr<TFilter> filter_;
  int choice_ = -1;
  unsigned keycode_ = 0;
  unsigned modifier_ = 0;
};

// The desktop back ends (CaptureX11.cpp, CapturePortal.cpp).
std::shared_ptr<ICaptureBackend> MakeX11Backend();
std::shared_ptr<ICaptureBackend> MakePortalBackend();

}  // namespace capture
