#pragma once
// The video player window "VideoPlayer": plays a video or audio file through
// the playback engine (video/player) into Panel1, with pause, step, stop,
// seeking in time or bytes, speed, brightness and saturation through the
// video filter, aspect, vertical flip, waves, mute and volume, the audio
// device, a two-bar peak meter, full screen, "Save" of the current frame and
// "Capture" of it as a new document. Messages go to the message log.
//
// The opener runs it modally; for "Capture" it gives OnCapture, which makes
// the document "VideoCapture0" from the frame.
#include <QImage>
#include <QPointer>
#include <QRect>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "forms/DialogForm.h"
#include "imagepack/TIEBitmap.h"
#include "video/player/PlayerEngine.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;

namespace player {
class TLevelThread;
}

// Panel1: the frame at the chosen aspect, or the waves of the last audio
// block; the mouse draws the frame hook's rectangle.
class TPlayerPanel : public QWidget {
  Q_OBJECT
public:
  explicit TPlayerPanel(QWidget* parent = nullptr);
  void SetFrame(const QImage& frame);
  QImage Frame() const { return frame_; }
  double Aspect = 0;  // 0 as in the file, -1 fit, else width / height
  double FileAspect = 0;
  bool Flip = false;
  int ShowMode = 1;  // 1 video, 2 waves
  void SetWaves(std::vector<int16_t> samples, int channels);
  // Where the frame is drawn, in panel coordinates.
  QRect DisplayRect() const;
  std::function<void(QMouseEvent*)> OnPress, OnMove, OnRelease;
  std::function<void()> OnDoubleClick;

protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
  QImage frame_;
  std::vector<int16_t> waves_;
  int waveChannels_ = 1;
};

class TfrmPlayer : public TDialogForm {
  Q_OBJECT
public:
  explicit TfrmPlayer(QWidget* owner = nullptr);
  ~TfrmPlayer() override;

  // The file to play at the first activation (empty: the open dialog asks).
  QString OpenDialogFileName;
  std::function<void(const QString& name, const TIEBitmap& picture)> OnCapture;

  player::TPlayerEngine& Engine() { return *engine_; }
  TPlayerPanel* Panel1;
  QPushButton *btnOpen, *btnPause, *btnStep, *btnStop, *btnCapture, *btnSave;
  QComboBox *cboAudioDevice, *cboAspect, *cboShowMode;
  QCheckBox *chkFlip, *chkFrameHook, *chkMute, *chkFullScreen, *chkMsgLog;
  QSlider *tbSaturation, *tbBrightness, *tbPosition, *tbSpeed, *tbVolume;
  QPushButton *btnSpeedReset, *btnBrightnessReset, *btnSaturationReset;
  QLabel *lblSaturation, *lblBrightness, *lblPosition, *lblSpeed, *lblVolume, *lblDuration, *lblCurrent;
  QProgressBar *prbLeft, *prbRight;

  int64_t FDuration = 0;
  bool FIsBytes = false;
  float FBrightness = 0, FSaturation = 1, FHue = 0;
  // The frame hook's rectangle in panel coordinates; (0, 0, -1, -1) is empty.
  QRect FRect{QPoint(0, 0), QPoint(-1, -1)};
  std::mutex FLock;

  // "Open": the file of OpenDialogFileName, or one the open dialog asks for.
  void Open();
  void OpenFile(const QString& file);
  void SpeedChange(int p);
  void BrightnessChange(int p);
  void SaturationChange(int p);
  void AspectChange(int index);
  void Save();
  void Capture();
  void SetFullScreenForm(bool on);
  // Panel1 shows a new frame: the hook takes where it is drawn.
  void FrameShown();
  // The hook on one frame's first plane (the engine's video thread).
  void ApplyFrameHook(uint8_t* data, int lineSize, int width, int height);
  player::TLevelThread* LevelThread() const { return meter_.get(); }
  void FormActivate() override;

protected:
  void FormClosing() override;
  void keyPressEvent(QKeyEvent* e) override;

private:
  void fileOpened();
  void position(int64_t bytePos, int64_t pts);
  void state(const QString& s);
  void audioBlock(const int16_t* samples, int channels, int rate, int bytes);
  QString timeOrBytes(int64_t v) const;

  std::unique_ptr<player::TPlayerEngine> engine_;
  std::unique_ptr<player::TLevelThread> meter_;
  std::mutex meterMutex_;
  std::atomic<bool> closing_{false};
  std::atomic<bool> hookOn_{false}, muteOn_{false};
  std::atomic<int> showMode_{1};
  bool firstOpen_ = true;
  bool dragging_ = false;
  bool programChange_ = false;
  QRect savedBounds_, savedPanel_;
  QRect frameRect_;  // where the frame is drawn in Panel1, for the hook (under FLock)
};
