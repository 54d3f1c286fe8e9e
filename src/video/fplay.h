#pragma once
// "Play AVI, ESC=Stop !": plays a recording frame by frame with an adjustable
// delay. "-" lengthens the delay by 500 ms, "+" shortens it by 500 ms while it
// is above 1000 ms; Esc closes the player.
#include <QImage>
#include <QList>
#include <QWidget>
#include <functional>

#include "vcl/Timers.h"

class QLabel;

class Tffplay : public QWidget {
  Q_OBJECT
public:
  explicit Tffplay(QWidget* parent = nullptr);
  int play_time = 2000;  // delay per frame in ms
  bool Loop = true;
  // Told the delay after every key, so the recorder's speed edit follows.
  std::function<void(int ms)> OnSpeedChanged;

  // Loads the file's frames (fitted to the window) and starts playing; false
  // with a message when the file holds none.
  bool Play(const QString& file);
  // Plays frames already at hand.
  void PlayFrames(const QList<QImage>& frames, const QString& file);
  int CurrentFrame() const { return current_; }
  int FrameCount() const { return int(frames_.size()); }
  bool Playing() const { return Timer->Enabled(); }
  void NextFrame();  // one tick of the player
  QString CaptionText() const;
  vcl::TTimer* Timer;
  QLabel* View;

protected:
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

private:
  void showFrame();
  QList<QImage> frames_;
  QString file_;
  int current_ = 0;
};

extern Tffplay* ffplay;
