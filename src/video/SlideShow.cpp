/*
 * Runs one window that is a scratch picture view for other code and also the screen of the slide
 * show and the full-screen view. Borrow hands the view to one holder at a time, and releasing the
 * returned token resets it. RunSlideShow borrows the view itself, connects the show's rules to the
 * window and to the media player through two adapters, and blocks in a local event loop until
 * closeEvent ends it. Keys and mouse buttons reach the rules through a short queue with a pause
 * after each key.
 */
#include "video/SlideShow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <random>
#include <utility>

#include "imagepack/view/TImageEnView.h"
#include "forms/FormSettings.h"
#include "vcl/Dialogs.h"
#include "vcl/IniFiles.h"
#include "platform/Paths.h"
#include "video/Player_Unit.h"
#include "video/Transitions.h"
#include "video/player/PlayerEngine.h"

TSnap_Form* Snap_Form = nullptr;

namespace {

constexpr int kTransitionMs = 800;
constexpr int kTransitionTickMs = 20;

}  // namespace

// The window as the slide show's rules see it.
class TSnap_Form::THost : public slideshow::TSlideHost {
public:
  explicit THost(TSnap_Form& f) : f_(f) {}
  void ShowPicture(const QString& path, bool transition) override {
    // The file is read into a local bitmap first, so an unreadable one leaves the current picture
    // in place and only puts up a message.
    TIEBitmap next;
    TImageEnIO io(&next);
    if (!io.LoadFromFile(path) || next.IsEmpty()) {
      Label1(QFileInfo(path).fileName() + QStringLiteral(": ") + QStringLiteral("not readable"), true);
      return;
    }
    if (next.PixelFormat() != ie24RGB) next.ConvertTo(ie24RGB);
    // Has to be taken before Assign replaces the layer's picture: it is what the transition starts
    // from.
    const TIEBitmap before = f_.ImageEnView1->IEBitmap();
    f_.showBorrow_.Assign(next);
    const int turn = slideshow::OrientationTurn(io.Params().EXIF_Orientation, io.Params().EXIF_UserComment);
    if (turn != 0) {
      f_.showBorrow_.Proc().Background = TRGB{255, 255, 255};
      f_.showBorrow_.Proc().Rotate(turn);
    }
    f_.ImageEnView1->Fit();
    // A returned view holds a 1x1 blank, so the width test lets the first picture of a show appear
    // without a transition. The target is read back from the view to include the turn made above.
    if (transition && before.Width() > 1) startTransition(before, f_.ImageEnView1->IEBitmap());
    f_.ImageEnView1->Update();
  }
  void BlurShown() override {
    f_.showBorrow_.Proc().Blur(3);
    f_.ImageEnView1->Update();
  }
  void StartTimer(int ms) override {
    f_.snap_Timer1->SetInterval(ms);
    f_.snap_Timer1->SetEnabled(true);
  }
  void StopTimer() override { f_.snap_Timer1->SetEnabled(false); }
  bool TimerRunning() const override { return f_.snap_Timer1->Enabled(); }
  void Label1(const QString& text, bool visible) override {
    f_.Label1->setText(QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    f_.Label1->setVisible(visible);
    f_.Label1->adjustSize();
    // Shown text starts snap_Timer2, whose handler hides the label again; an empty text leaves
    // that timer alone.
    if (visible && !text.isEmpty()) f_.snap_Timer2->SetEnabled(true);
  }
  void Label2(const QString& text, bool visible) override {
    f_.Label2->setText(text);
    f_.Label2->setVisible(visible && !text.isEmpty());
    f_.Label2->adjustSize();
  }
  void Progress(int position, int maximum) override {
    // The maximum is kept at 1 or more because Qt shows a 0..0 bar as a busy indicator, and the
    // value is clamped because Qt ignores one outside the range.
    f_.ProgressBar1->setMaximum(std::max(1, maximum));
    f_.ProgressBar1->setValue(std::clamp(position, 0, std::max(1, maximum)));
  }
  bool AskYesNo(const QString& q) override {
    return vcl::MessageDlg(q, vcl::TMsgDlgType::mtWarning, vcl::mbYesNo) == vcl::mrYes;
  }
  void Message(const QString& t) override { vcl::ShowMessage(t); }
  bool Exists(const QString& p) const override { return QFileInfo(p).isFile(); }
  // Returns -1 for a path that is not a file, which keeps it apart from an empty file's 0.
  qint64 Size(const QString& p) const override { return QFileInfo(p).isFile() ? QFileInfo(p).size() : -1; }
  bool Remove(const QString& p) override { return QFile::remove(p); }
  void OpenCopyWindow(const QString& p) override {
    f_.slide_show_name = p;
    if (f_.OnCopy) f_.OnCopy(p);
  }
  void Close() override { f_.close(); }

  // Timed frames of a random transition of the catalogue's first 62 over
  // 800 ms; the event loop runs between them.
  void startTransition(const TIEBitmap& a, const TIEBitmap& b) {
    from_ = a;
    to_ = b;
    // Both bounds of the distribution are inclusive, hence the - 1.
    std::uniform_int_distribution<int> d(0, transitions::kViewTransitions - 1);
    index_ = d(rng_);
    clock_.start();
    f_.transitionTimer_->SetEnabled(true);
    // The first frame is drawn now and not at the first timer tick, since the layer already holds
    // the finished new picture.
    Tick();
  }
  void Tick() {
    // Progress follows the clock, not the number of ticks: 200 ms after the start it is 25
    // percent. Slow rendering therefore drops frames instead of making the transition longer.
    const double percent = std::min(100.0, clock_.elapsed() * 100.0 / kTransitionMs);
    const QSize size(to_.Width(), to_.Height());
    f_.ImageEnView1->LayerList()[0].SetBitmap(transitions::Render(index_, from_, to_, percent, size), true);
    f_.ImageEnView1->Update();
    if (percent >= 100) {
      f_.transitionTimer_->SetEnabled(false);
      // The last step puts in the target picture itself in place of a rendered frame, then lets go
      // of the old picture's copy.
      f_.ImageEnView1->LayerList()[0].SetBitmap(to_, true);
      f_.ImageEnView1->Update();
      from_ = TIEBitmap();
    }
  }
  bool Running() const { return f_.transitionTimer_->Enabled(); }

private:
  TSnap_Form& f_;
  TIEBitmap from_, to_;
  int index_ = 0;
  QElapsedTimer clock_;
  std::mt19937 rng_{std::random_device{}()};
};

// Music and videos of the show through the player engine: the music plays
// on its own engine, a video on another into Panel1. When a video ends the
// panel goes and the show's interval runs again.
class TEnginePlayback : public slideshow::TMediaPlayback {
public:
  explicit TEnginePlayback(TSnap_Form& f) : f_(f) {}
  bool PlayMusic(const QString& file, QString* why) override {
    player::TPlayerEngine::TOpenOptions o;
    return music_.Open(file, o, why);
  }
  void StopMusic() override { music_.Close(); }
  bool PlayVideo(const QString& file, QString* why) override {
    auto* panel = qobject_cast<TPlayerPanel*>(f_.Panel1);
    // The first frame also goes into the view: it stays there when the
    // video ends, in place of the blurred picture.
    // Reports still queued when the video stops are dropped (live_).
    auto first = std::make_shared<bool>(true);
    // Each video gets a flag of its own. Its queued reports share that flag, so once StopVideo has
    // cleared it, starting another video cannot bring them back to life.
    live_ = std::make_shared<bool>(true);
    QPointer<TSnap_Form> form(&f_);
    std::shared_ptr<bool> live = live_;
    // The frame is handed over by a queued call because widgets may be touched only on the
    // interface thread. The copy flag is taken before queuing, so exactly one frame is marked for
    // the view.
    video_.OnFrame = [form, panel, first, live](const QImage& img, int64_t) {
      const bool copy = std::exchange(*first, false);
      QMetaObject::invokeMethod(form, [form, panel, img, copy, live] {
        if (!*live) return;
        if (panel) panel->SetFrame(img);
        if (copy && form && form->showBorrow_) {
          form->showBorrow_.Assign(TIEBitmap::FromQImage(img));
          form->ImageEnView1->Fit();
        }
      }, Qt::QueuedConnection);
    };
    // The bar shows how far the file has been read (0..100).
    f_.ProgressBar1->setMaximum(100);
    f_.ProgressBar1->setValue(0);
    const qint64 size = QFileInfo(file).size();
    video_.OnPosition = [form, size, live](int64_t bytePos, int64_t) {
      // An unknown position or an empty file gives no report, which also avoids dividing by zero.
      // Otherwise 3,000,000 bytes read of 12,000,000 give 25.
      if (size <= 0 || bytePos < 0) return;
      const int percent = int(std::min<int64_t>(100, bytePos * 100 / size));
      QMetaObject::invokeMethod(form, [form, percent, live] {
        if (*live && form) form->ProgressBar1->setValue(percent);
      }, Qt::QueuedConnection);
    };
    video_.OnState = [this](const QString& s) {
      if (s != QLatin1String("End")) return;
      QMetaObject::invokeMethod(&f_, [this] {
        StopVideo();
        f_.ProgressBar1->setValue(0);
        if (f_.Show()) f_.snap_Timer1->SetEnabled(true);  // the show goes on
      }, Qt::QueuedConnection);
    };
    player::TPlayerEngine::TOpenOptions o;
    if (!video_.Open(file, o, why)) return false;
    // Panel1 is not part of the layout, so it is sized by hand to the whole window and raised
    // above the view. This happens only after Open has succeeded; a failed video never covers the
    // picture.
    f_.Panel1->setGeometry(f_.rect());
    f_.Panel1->show();
    f_.Panel1->raise();
    return true;
  }
  void StopVideo() override {
    // Cleared before Close, so frames and positions still waiting in the event queue are dropped.
    // The pointer is null if no video was played, as RunSlideShow calls this at the end of every
    // show.
    if (live_) *live_ = false;
    video_.Close();
    video_.OnState = nullptr;
    video_.OnPosition = nullptr;
    f_.Panel1->hide();
  }
  void PauseVideo(bool paused) override { video_.SetPaused(paused); }
  bool VideoPlaying() const override { return video_.IsOpen() && !video_.AtEnd(); }

private:
  TSnap_Form& f_;
  player::TPlayerEngine music_, video_;
  std::shared_ptr<bool> live_;
};

// The caller sets the factory through the returned reference. While it is empty the show uses
// TEnginePlayback; a factory that returns null gives the silent player.
std::function<std::unique_ptr<slideshow::TMediaPlayback>()>& TSnap_Form::PlaybackFactory() {
  static std::function<std::unique_ptr<slideshow::TMediaPlayback>()> f;
  return f;
}

TSnap_Form::~TSnap_Form() = default;

bool TSnap_Form::TransitionRunning() const { return host_ && host_->Running(); }

bool TSnap_Form::RunSlideShow(QStringList& list, QWidget* over) {
  // A set loop_ means that a show or the full-screen view is already running in this window. False
  // is also returned if another borrower holds the view, and nothing has been changed by then.
  if (loop_ || list.isEmpty()) return false;
  showBorrow_ = Borrow("SlideShow");
  if (!showBorrow_) return false;
  {
    const vcl::TIniFile ini(platform::SettingsFile());
    // A stored interval below the minimum is raised to it, and a missing entry counts as 15
    // seconds.
    TimerInt = std::max(slideshow::TSlideShow::kMinIntervalMs, ini.ReadInteger(QStringLiteral("SnapForm"), QStringLiteral("TimerInt"), 15000));
  }
  host_ = std::make_unique<THost>(*this);
  // Refuses both kinds of media with a reason and plays nothing. It writes through why unchecked,
  // so callers must pass a valid pointer.
  struct TSilent : slideshow::TMediaPlayback {
    bool PlayMusic(const QString&, QString* why) override { *why = QStringLiteral("no player"); return false; }
    void StopMusic() override {}
    bool PlayVideo(const QString&, QString* why) override { *why = QStringLiteral("no player"); return false; }
    void StopVideo() override {}
    void PauseVideo(bool) override {}
    bool VideoPlaying() const override { return false; }
  };
  media_ = PlaybackFactory() ? PlaybackFactory()() : std::make_unique<TEnginePlayback>(*this);
  if (!media_) media_ = std::make_unique<TSilent>();
  // The show is built on the host and the media player, so both must exist before it and outlive
  // it; the resets at the end run in the opposite order.
  show_ = std::make_unique<slideshow::TSlideShow>(*host_, *media_, list);
  show_->SetInterval(TimerInt);
  ImageEnView1->SetMouseInteract(0);
  snap_Timer1->OnTimer = [this] { if (show_) show_->Step(); };
  // The left button is Page Down, the right Page Up; a release hides the hint.
  auto down = ImageEnView1->OnMouseDown;
  // Both mouse handlers are put back after the loop, because the same view goes on to serve other
  // borrowers.
  auto up = ImageEnView1->OnMouseUp;
  // A press only notes the matching key and starts MBTimer_, which passes it on after 100 ms by
  // the same route as a real key. Other buttons give 0 and do nothing.
  ImageEnView1->OnMouseDown = [this](Qt::MouseButton b, Qt::KeyboardModifiers, int, int) {
    mouseKey_ = b == Qt::LeftButton ? int(Qt::Key_PageDown) : b == Qt::RightButton ? int(Qt::Key_PageUp) : 0;
    if (mouseKey_) MBTimer_->SetEnabled(true);
  };
  ImageEnView1->OnMouseUp = [this](Qt::MouseButton, Qt::KeyboardModifiers, int, int) { Label1->hide(); };
  QScreen* screen = over && over->screen() ? over->screen() : QGuiApplication::primaryScreen();
  // Changing the window flags hides a widget in Qt, so this has to come before the window is
  // shown.
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setWindowModality(Qt::ApplicationModal);
  if (screen) setGeometry(screen->availableGeometry());
  showMaximized();
  activateWindow();
  ImageEnView1->SetAutoFit(true);
  // Only the first show of this window can pass true; firstShow_ is cleared right after and not
  // set again here.
  show_->Activate(firstShow_);
  firstShow_ = false;
  QEventLoop loop;
  // loop_ points at a local object and doubles as the busy mark, so it must be cleared as soon as
  // exec returns.
  loop_ = &loop;
  loop.exec();
  loop_ = nullptr;
  // All timers stop and waiting keys are discarded before the show is taken apart; a key left in
  // the queue would otherwise be played into the next show.
  snap_Timer1->SetEnabled(false);
  snap_Timer2->SetEnabled(false);
  MBTimer_->SetEnabled(false);
  KeyPause_Timer->SetEnabled(false);
  pendingKeys_.clear();
  transitionTimer_->SetEnabled(false);
  ImageEnView1->OnMouseDown = down;
  ImageEnView1->OnMouseUp = up;
  media_->StopMusic();
  media_->StopVideo();
  // The results are copied out while show_ still exists, since it is reset below.
  loeschen = show_->loeschen;
  TimerInt = show_->intervalMs;
  {
    vcl::TIniFile ini(platform::SettingsFile());
    ini.WriteInteger(QStringLiteral("SnapForm"), QStringLiteral("TimerInt"), TimerInt);
    ini.UpdateFile();
  }
  hide();
  setWindowModality(Qt::NonModal);
  for (QLabel* l : {Label1, Label2, Label3, Label4, StaticText1}) l->hide();
  ImageEnView1->SetAutoFit(false);
  ImageEnView1->SetMouseInteract(miSelect);
  show_.reset();
  media_.reset();
  host_.reset();
  // Given back after the host and the media player are gone, because both draw through this
  // borrow. It resets the view to the blank picture.
  showBorrow_.Release();
  return true;
}
// While true, a refused Borrow also fails an assertion in builds that have them. When false, the
// caller gets just the warning and an empty borrow.
bool TSnap_Form::AssertOnRefusal = true;

std::function<void(int percent)>& ScratchProgressSink() {
  static std::function<void(int)> sink;
  return sink;
}

TSnap_Form::TSnap_Form(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("Snap_Form"));
  setWindowTitle(QStringLiteral("Diashow"));
  snap_Timer1 = new vcl::TTimer(this, 15000, false);
  ImageEnView1 = new TImageEnView(this);
  ImageEnView1->setObjectName(QStringLiteral("ImageEnView1"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ImageEnView1);

  // The fixed settings: no borrower ever leaves an undo snapshot behind.
  ImageEnView1->SetAutoUndo(false);
  // The processor is attached once to the layer list and the selection, whereas the reader and
  // writer is pointed at the current layer's bitmap at each IO() call.
  proc_.Attach(&ImageEnView1->LayerList(), &ImageEnView1->SelectionPlane());
  proc_.AutoUndo = false;
  ImageEnView1->SetBackground(0x000000);
  ImageEnView1->SetMouseInteract(miSelect);  // a drag selects a rectangle of the picture
  ImageEnView1->SetZoomFilter(rfLanczos3);
  // The labels are children of the view and in no layout, so they float over the picture at fixed
  // places.
  Label1 = new QLabel(ImageEnView1);
  Label2 = new QLabel(ImageEnView1);
  for (QLabel* l : {Label1, Label2}) {
    l->setStyleSheet(QStringLiteral("QLabel { color: white; background: rgba(0,0,0,140); padding: 4px; }"));
    l->hide();
  }
  Label1->setObjectName(QStringLiteral("Label1"));
  Label2->setObjectName(QStringLiteral("Label2"));
  Label1->move(20, 20);
  Label2->move(20, 60);
  Label3 = new QLabel(ImageEnView1);
  Label4 = new QLabel(ImageEnView1);
  StaticText1 = new QLabel(ImageEnView1);
  for (QLabel* l : {Label3, Label4, StaticText1}) {
    l->setStyleSheet(QStringLiteral("QLabel { color: white; background: rgba(0,0,0,140); padding: 2px; }"));
    l->hide();
  }
  Label3->setObjectName(QStringLiteral("Label3"));
  Label4->setObjectName(QStringLiteral("Label4"));
  StaticText1->setObjectName(QStringLiteral("StaticText1"));
  StaticText1->move(20, 100);
  KeyPause_Timer = new vcl::TTimer(this, 500, false);
  KeyPause_Timer->OnTimer = [this] { keyPauseEnd(); };
  Panel1 = new TPlayerPanel(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->hide();
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setFixedHeight(6);
  layout->addWidget(ProgressBar1);
  snap_Timer2 = new vcl::TTimer(this, 3000, false);
  snap_Timer2->OnTimer = [this] {
    snap_Timer2->SetEnabled(false);
    Label1->hide();
  };
  MBTimer_ = new vcl::TTimer(this, 100, false);
  // The timer is switched off before the key is handled: the key may open a message box, whose
  // event loop would let the timer fire again.
  MBTimer_->OnTimer = [this] {
    MBTimer_->SetEnabled(false);
    if (show_ && mouseKey_) takeKey(mouseKey_, QString(), false, false);
    mouseKey_ = 0;
  };
  transitionTimer_ = new vcl::TTimer(this, kTransitionTickMs, false);
  transitionTimer_->OnTimer = [this] {
    if (host_) host_->Tick();
  };
  ImageEnView1->OnProgress = [this](int p) { forwardProgress(p); };
  ImageEnView1->OnFinishWork = [this] { forwardProgress(0); };
  // Puts the new window into the same state as after a borrow: one white 1x1 layer, no selection
  // and default reader settings. It needs the view and proc_ set up above.
  giveBack();
}

void TSnap_Form::forwardProgress(int percent) {
  // The slide show and the full-screen view show their own picture: their
  // work is not the main window's.
  if (isVisible() || !ScratchProgressSink()) return;
  // Remembers whether a non-zero value was the last one sent, so giveBack can set an unfinished
  // progress display back to 0.
  progressShown_ = percent != 0;
  ScratchProgressSink()(percent);
}

TScratchBorrow TSnap_Form::Borrow(const char* borrower) {
  // A non-empty holder_ is what marks the view as taken, so a null name is replaced by "?" and
  // still counts.
  const QString who = QString::fromLatin1(borrower ? borrower : "?");
  const QCoreApplication* app = QCoreApplication::instance();
  // Tested before holder_ is read: that field has no lock and relies on being used on the
  // interface thread alone.
  if (app && QThread::currentThread() != app->thread()) {
    qWarning("scratch view: %s refused, not on the interface thread", qPrintable(who));
    Q_ASSERT_X(!AssertOnRefusal, "TSnap_Form::Borrow", "scratch view borrowed off the interface thread");
    return {};
  }
  if (!holder_.isEmpty()) {
    // A command that processes events while it works must not have its
    // picture replaced by the next one.
    qWarning("scratch view: %s refused, %s holds it", qPrintable(who), qPrintable(holder_));
    Q_ASSERT_X(!AssertOnRefusal, "TSnap_Form::Borrow", "scratch view borrowed twice");
    return {};
  }
  if (!ImageEnView1) return {};
  holder_ = who;
  progressShown_ = false;
  return TScratchBorrow(this, ImageEnView1);
}

void TSnap_Form::giveBack() {
  holder_.clear();
  // Must come before the mark is cleared: a borrower that stopped at 40 percent would otherwise
  // leave that value standing.
  if (progressShown_) forwardProgress(0);
  progressShown_ = false;
  // Nothing of a borrower's reader or writer settings reaches the next one.
  io_.Params() = TIOParams();
  // Detached first, so the reader does not keep pointing at the bitmap of a layer that is removed
  // below.
  io_.AttachedIEBitmap(nullptr);
  proc_.ClearAllUndo();
  proc_.ClearAllRedo();
  if (!ImageEnView1) return;
  TIELayerList& layers = ImageEnView1->LayerList();
  while (layers.LayersCount() > 1) ImageEnView1->LayersRemove(layers.LayersCount() - 1);
  ImageEnView1->SetLayersCurrent(0);
  // Replacing the picture with a single pixel means a large one is not kept by the idle view.
  TIEBitmap blank(1, 1);
  blank.Fill(TRGB{255, 255, 255});
  layers[0].SetBitmap(blank, true);
  ImageEnView1->Deselect();
  ImageEnView1->Update();
}

void TSnap_Form::RunFullScreen(QWidget* over) {
  // Shows whatever the view already holds and takes no borrow of its own. Like the slide show it
  // blocks until the window closes, then restores the mouse settings it changed.
  if (loop_) return;  // already showing
  fullScreen_ = true;
  const TIEMouseInteract interact = ImageEnView1->MouseInteract();
  ImageEnView1->SetMouseInteract(0);
  auto up = ImageEnView1->OnMouseUp;
  ImageEnView1->OnMouseUp = [this](Qt::MouseButton, Qt::KeyboardModifiers, int, int) { close(); };
  QScreen* screen = over && over->screen() ? over->screen() : QGuiApplication::primaryScreen();
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setWindowModality(Qt::ApplicationModal);
  // Uses the full screen area, where the slide show keeps to the part that the desktop leaves
  // free.
  if (screen) setGeometry(screen->geometry());
  ImageEnView1->SetAutoFit(true);
  showFullScreen();
  activateWindow();
  ImageEnView1->setFocus();
  ImageEnView1->Fit();
  QEventLoop loop;
  loop_ = &loop;
  loop.exec();
  loop_ = nullptr;
  hide();
  setWindowModality(Qt::NonModal);
  ImageEnView1->SetAutoFit(false);
  ImageEnView1->OnMouseUp = up;
  ImageEnView1->SetMouseInteract(interact);
  fullScreen_ = false;
}

void TSnap_Form::keyPressEvent(QKeyEvent* e) {
  if (fullScreen_) {
    close();  // any key ends the full-screen view
    return;
  }
  if (show_) {
    // Layout keys ("+", "-", "#") count by what they produce, the keypad by its modifier.
    takeKey(e->key(), e->text(), e->modifiers() & Qt::KeypadModifier, e->isAutoRepeat());
    return;
  }
  QWidget::keyPressEvent(e);
}

void TSnap_Form::takeKey(int key, const QString& text, bool keypad, bool autoRepeat) {
  if (!KeyPause_Timer->Enabled()) {
    handleKey(key, text, keypad);
    return;
  }
  // During the pause a key waits its turn; a held key's repeats count once
  // (the queue stays short), as repeats of an unread key do on the desktop.
  constexpr size_t kMaxPending = 16;
  // If a key is held down, its press is handled at once, the first repeat during the pause is
  // queued, and further repeats are dropped while that entry is last in the queue. Other keys are
  // dropped once 16 are waiting.
  const bool repeatOfLast = autoRepeat && !pendingKeys_.empty() && pendingKeys_.back().key == key;
  if (!repeatOfLast && pendingKeys_.size() < kMaxPending) pendingKeys_.push_back({key, text, keypad});
}

void TSnap_Form::handleKey(int key, const QString& text, bool keypad) {
  const QString status = show_->Key(key, text, keypad);
  // Key may have closed the window through the host. show_ is still valid here, because
  // RunSlideShow takes it apart only after its loop has returned.
  if (!isVisible()) return;  // the key ended the show
  lastKeyCode_ = slideshow::KeyCode(key, text, keypad);
  Label4->setText(QString::number(lastKeyCode_) + QLatin1Char('-') + text);
  if (!status.isEmpty()) host_->Label1(status, true);
  // Started after the key's work, so the 500 ms count from its end, however long the work took.
  KeyPause_Timer->SetEnabled(true);
}

void TSnap_Form::keyPauseEnd() {
  KeyPause_Timer->SetEnabled(false);
  if (!show_) return;
  StaticText1->setText(QString::number(lastKeyCode_));
  StaticText1->adjustSize();
  StaticText1->setVisible(show_->showNames);
  if (pendingKeys_.empty()) return;
  // Copied and removed before it is handled, since handling can run an event loop that changes the
  // queue. One key is taken per pause, so three waiting keys go out in three steps, each
  // restarting the pause.
  const TPendingKey next = pendingKeys_.front();
  pendingKeys_.erase(pendingKeys_.begin());
  handleKey(next.key, next.text, next.keypad);
}

void TSnap_Form::closeEvent(QCloseEvent* e) {
  // Only ends the loop; the clean-up follows in RunSlideShow or RunFullScreen once exec returns.
  if (loop_) loop_->quit();
  QWidget::closeEvent(e);
}

TScratchBorrow::TScratchBorrow(TScratchBorrow&& o) noexcept : owner_(o.owner_), view_(o.view_) {
  // The source is emptied so that the view is given back once, by the new owner.
  o.owner_ = nullptr;
  o.view_ = nullptr;
}

TScratchBorrow& TScratchBorrow::operator=(TScratchBorrow&& o) noexcept {
  if (this != &o) {
    // A borrow already held is returned first; overwriting it would leave the view marked as taken
    // for good.
    Release();
    owner_ = o.owner_;
    view_ = o.view_;
    o.owner_ = nullptr;
    o.view_ = nullptr;
  }
  return *this;
}

// Needs a borrow that is still held: after Release or a move view_ is null, so test the borrow
// before using it.
TIEBitmap& TScratchBorrow::Picture() const { return view_->IEBitmap(); }

TImageEnProc& TScratchBorrow::Proc() const { return owner_->proc_; }

TImageEnIO& TScratchBorrow::IO() const {
  // The current layer may have changed since the last call.
  owner_->io_.AttachedIEBitmap(&view_->IEBitmap());
  return owner_->io_;
}

// Resets layers, selection and reader settings in mid-borrow, but keeps the bottom layer's picture
// and the hold on the view.
const TScratchBorrow& TScratchBorrow::Clean() const {
  TIELayerList& layers = view_->LayerList();
  while (layers.LayersCount() > 1) view_->LayersRemove(layers.LayersCount() - 1);
  view_->SetLayersCurrent(0);
  view_->Deselect();
  owner_->io_.Params() = TIOParams();
  return *this;
}

const TScratchBorrow& TScratchBorrow::Assign(const TIEBitmap& picture) const {
  view_->LayerList()[view_->LayersCurrent()].SetBitmap(picture, true);
  view_->Update();
  return *this;
}

void TScratchBorrow::Progress(int percent) const { view_->DoProgress(percent); }

void TScratchBorrow::Release() {
  if (!view_) return;
  // Cleared before giveBack, which can call the progress sink; a second Release, from there or
  // later, then returns at once.
  view_ = nullptr;
  if (owner_) owner_->giveBack();
  owner_ = nullptr;
}

TScratchBorrow BorrowScratchView(const char* borrower) {
  // The window is made at the first borrow and kept for later ones. The result can still be empty
  // if the view is taken, so callers must test it.
  if (!Snap_Form) Snap_Form = new TSnap_Form;  // hidden until the slide show
  return Snap_Form->Borrow(borrower);
}
