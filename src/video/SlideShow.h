#pragma once
// The slide-show window. Hidden at all other times, its view is the program's
// scratch view: a picture view that commands borrow for whole-picture work
// off screen. A borrower fills it, works on it and takes its result before it
// returns to the user; the borrow gives the view back as a one-pixel picture,
// so no picture outlives the command that put it there.
//
// The view's settings are fixed when the window is made: its processing
// records no undo steps, its background is black, a mouse drag on it selects
// a rectangle of the picture, and it shows zoomed pictures through Lanczos3.
// While the window is hidden, the progress the borrower reports on the view
// drives the main window's progress bar (ScratchProgressSink) and the bar
// returns to 0 when the work ends; while the slide show or the full-screen
// view shows it, nothing is forwarded.
//
//   TScratchBorrow scratch = BorrowScratchView("Relief");
//   if (!scratch) return;              // another command holds it: touch nothing
//   scratch.Clean().Assign(layer.Bitmap());
//   ...work on scratch.Picture(), scratch.Proc(), scratch.IO()...
//   // leaving the scope gives the view back, also on an exception
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "imagepack/TIEBitmap.h"
#include "imagepack/TImageEnProc.h"
#include "imagepack/io/TImageEnIO.h"
#include "vcl/Timers.h"
#include "video/SlideShowSteps.h"

class QLabel;
class QProgressBar;

class TImageEnView;
class TSnap_Form;

// One borrower's hold on the scratch view. Empty (false) when the borrow was
// refused; the holder then ends its command without touching the picture.
// Ending the hold, on every path, leaves the view 1 x 1 and free.
class TScratchBorrow {
public:
  TScratchBorrow() = default;
  TScratchBorrow(TScratchBorrow&& o) noexcept;
  TScratchBorrow& operator=(TScratchBorrow&& o) noexcept;
  TScratchBorrow(const TScratchBorrow&) = delete;
  TScratchBorrow& operator=(const TScratchBorrow&) = delete;
  ~TScratchBorrow() { Release(); }

  explicit operator bool() const { return view_ != nullptr; }
  TImageEnView& View() const { return *view_; }
  // The picture of the view's current layer.
  TIEBitmap& Picture() const;
  // The view's processing (current layer, selection; records no undo steps).
  TImageEnProc& Proc() const;
  // The view's reader and writer, on the current layer's picture.
  TImageEnIO& IO() const;
  // What most borrowers need first: one layer, no selection, the reader's
  // and writer's default parameters (whatever the last borrower left).
  const TScratchBorrow& Clean() const;
  // Puts picture into the current layer and lets the view take its size
  // (a selection is then made on it, not on the old size).
  const TScratchBorrow& Assign(const TIEBitmap& picture) const;
  // A progress report of the work on the view (0..100).
  void Progress(int percent) const;
  // Gives the view back now (blank, 1 x 1).
  void Release();

private:
  friend class TSnap_Form;
  TScratchBorrow(TSnap_Form* owner, TImageEnView* view) : owner_(owner), view_(view) {}
  QPointer<TSnap_Form> owner_;
  TImageEnView* view_ = nullptr;
};

class TSnap_Form : public QWidget {
  Q_OBJECT
public:
  explicit TSnap_Form(QWidget* parent = nullptr);
  ~TSnap_Form() override;
  // The scratch view; borrowers reach it through Borrow.
  TImageEnView* ImageEnView1 = nullptr;
  vcl::TTimer* snap_Timer1;  // slide-show interval

  // The scratch view for `borrower` (named in the log when refused). Refused
  // while another borrower holds it (the first borrower's picture stays) and
  // off the interface thread; debug builds stop there too, unless
  // AssertOnRefusal is off (tests of the refusal).
  TScratchBorrow Borrow(const char* borrower);
  bool ScratchInUse() const { return !holder_.isEmpty(); }
  QString ScratchHolder() const { return holder_; }
  static bool AssertOnRefusal;

  // The full-screen view: the picture a borrower put into the view fills the
  // screen that holds `over`, borderless and on top, until any key or a
  // mouse release; the view takes no other mouse input meanwhile. Runs
  // modally (its own event loop) and returns when the window is closed.
  void RunFullScreen(QWidget* over);
  bool FullScreen() const { return fullScreen_; }

  // The slide show over `list` (the browser's selection list) on the screen
  // that holds `over`, maximised and on top, until Esc; modal. The window
  // holds the scratch view meanwhile (false when another command holds it).
  // Files deleted with the Delete key leave the list and set loeschen.
  bool RunSlideShow(QStringList& list, QWidget* over);
  bool loeschen = false;
  int TimerInt = 15000;  // [SnapForm] TimerInt, the step interval in ms
  QLabel* Label1 = nullptr;  // hints and help
  QLabel* Label2 = nullptr;  // counter and name
  // The last key: Label4 its code and character, StaticText1 its code
  // (shown while the names are). Label3 stays hidden.
  QLabel *Label3 = nullptr, *Label4 = nullptr, *StaticText1 = nullptr;
  // The entry the copy window (key K) works on.
  QString slide_show_name;
  // The copy window for key K, run modally on slide_show_name; set by the
  // main window (none: the key only stops the show).
  std::function<void(const QString& path)> OnCopy;
  // After each key the handler rests 500 ms; keys pressed meanwhile wait
  // their turn (in order), while the window keeps painting. Tests fire it.
  vcl::TTimer* KeyPause_Timer = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QWidget* Panel1 = nullptr;  // a playing video
  vcl::TTimer* snap_Timer2;   // hides the hint after 3 s
  slideshow::TSlideShow* Show() const { return show_.get(); }
  // Music and video of the show; tests give a fake (null: none plays).
  static std::function<std::unique_ptr<slideshow::TMediaPlayback>()>& PlaybackFactory();
  // A transition of the catalogue's first 62 is running (timed frames).
  bool TransitionRunning() const;

protected:
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

private:
  friend class TScratchBorrow;
  friend class TEnginePlayback;
  void giveBack();
  void takeKey(int key, const QString& text, bool keypad, bool autoRepeat);
  void handleKey(int key, const QString& text, bool keypad);
  void keyPauseEnd();
  struct TPendingKey {
    int key;
    QString text;
    bool keypad;
  };
  std::vector<TPendingKey> pendingKeys_;
  int lastKeyCode_ = 0;
  void forwardProgress(int percent);
  QString holder_;
  TImageEnProc proc_;
  TImageEnIO io_;
  bool progressShown_ = false;  // the bar moved during this borrow
  bool fullScreen_ = false;
  class THost;
  std::unique_ptr<THost> host_;
  std::unique_ptr<slideshow::TMediaPlayback> media_;
  std::unique_ptr<slideshow::TSlideShow> show_;
  TScratchBorrow showBorrow_;
  bool firstShow_ = true;
  vcl::TTimer* transitionTimer_ = nullptr;
  vcl::TTimer* MBTimer_ = nullptr;  // turns a mouse press into Page Down / Page Up
  int mouseKey_ = 0;
  class QEventLoop* loop_ = nullptr;
};

extern TSnap_Form* Snap_Form;

// The scratch view of the program's slide-show window (made hidden when the
// program has none yet).
TScratchBorrow BorrowScratchView(const char* borrower);

// Where the scratch view's progress goes while its window is hidden: the
// main window's progress bar (set by the main window; none: nowhere).
std::function<void(int percent)>& ScratchProgressSink();
