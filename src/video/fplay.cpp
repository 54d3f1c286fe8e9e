/*
 * Shows a list of pictures held in memory one after the other, scaled into a label, at the pace of
 * a timer. Play reads the pictures from a file and passes them to PlayFrames, which starts at the
 * first one; each tick then runs NextFrame and showFrame. The keys change play_time, which the
 * timer and the caption follow. Closing drops the pictures, so playing again needs a new Play or
 * PlayFrames.
 */
#include "video/fplay.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "vcl/Dialogs.h"
#include "video/DesktopRecorder.h"

Tffplay* ffplay = nullptr;

namespace {
constexpr int kStep = 500, kFloor = 1000;
constexpr int kMaxFrames = 2000;  // a player's worth of frames in memory
}  // namespace

Tffplay::Tffplay(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("ffplay"));
  setWindowTitle(QStringLiteral("Play AVI, ESC=Stop !"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  View = new QLabel(this);
  View->setAlignment(Qt::AlignCenter);
  View->setMinimumSize(160, 120);
  v->addWidget(View);
  resize(800, 600);
  Timer = new vcl::TTimer(this, play_time, false);
  Timer->OnTimer = [this] { NextFrame(); };
}

QString Tffplay::CaptionText() const {
  return QStringLiteral("Play AVI.. ") + file_ + QStringLiteral(",  Stop mit ESC, Speed=") +
         QString::number(play_time / 1000.0) + QStringLiteral("sec./Frame!");
}

// A file without frames leaves an earlier playback running as it was, since PlayFrames is reached
// only with frames at hand.
bool Tffplay::Play(const QString& file) {
  const recorder::TAviFrames r = recorder::ReadVideoFrames(file, QSize(1920, 1080), kMaxFrames);
  if (r.frames.isEmpty()) {
    vcl::MessageDlg(r.error.isEmpty() ? QStringLiteral("%1: no frames").arg(file) : r.error,
                    vcl::TMsgDlgType::mtError, vcl::mbOK);
    return false;
  }
  PlayFrames(r.frames, file);
  return true;
}

void Tffplay::PlayFrames(const QList<QImage>& frames, const QString& file) {
  frames_ = frames;
  file_ = file;
  current_ = 0;
  setWindowTitle(CaptionText());
  // Shown before the first picture is drawn, because showFrame scales to the label's size at that
  // moment.
  show();
  raise();
  showFrame();
  Timer->SetInterval(play_time);
  Timer->SetEnabled(!frames_.isEmpty());
}

void Tffplay::NextFrame() {
  if (frames_.isEmpty()) return;
  if (current_ + 1 < frames_.size()) {
    // At the last frame Loop goes back to 0; without it the timer stops and the last picture stays
    // visible.
    ++current_;
  } else if (Loop) {
    current_ = 0;
  } else {
    Timer->SetEnabled(false);
    return;
  }
  showFrame();
}

void Tffplay::showFrame() {
  // Each frame is shown for the delay as it stands now.
  Timer->SetInterval(play_time);
  // A resize can come here before anything was loaded or after closing, when there is no frame to
  // draw.
  if (current_ < 0 || current_ >= frames_.size()) return;
  View->setPixmap(QPixmap::fromImage(frames_[current_].scaled(View->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void Tffplay::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Escape:
      close();
      return;
    case Qt::Key_Minus:
      play_time += kStep;
      break;
    case Qt::Key_Plus:
      // The floor holds for odd delays too: 1200 gives max(1000, 700) = 1000.
      if (play_time > kFloor) play_time = std::max(kFloor, play_time - kStep);
      break;
    default:
      // Other keys go to the base class but still run the lines below, so OnSpeedChanged is told
      // the unchanged delay.
      QWidget::keyPressEvent(e);
  }
  setWindowTitle(CaptionText());
  Timer->SetInterval(play_time);
  if (OnSpeedChanged) OnSpeedChanged(play_time);
}

void Tffplay::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  showFrame();
}

void Tffplay::closeEvent(QCloseEvent* e) {
  Timer->SetEnabled(false);
  // Up to kMaxFrames pictures from Play would otherwise stay in memory while the window is hidden.
  frames_.clear();
  View->clear();
  QWidget::closeEvent(e);
}
