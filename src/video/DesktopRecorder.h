#pragma once
// The desktop recorder's engine, free of its window: a recording takes a
// frame of the whole screen at every tick (or, in click mode, only at ticks
// that follow a mouse click) and streams it into an AVI file of uncompressed
// I420 frames at a stored rate of 1 frame per second.
//
// The screen, the mouse and key state and the AVI writer are seams: the
// desktop's own (X11 and an ffmpeg child) in the program, fakes in tests.
// Everything runs on the thread of the windows.
#include <QImage>
#include <QList>
#include <QProcess>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

struct SwsContext;  // libswscale's converter

namespace recorder {

constexpr int kMinInterval = 500, kMaxInterval = 10000, kIntervalStep = 250, kDefaultInterval = 1500;
constexpr int kClickPoll = 150;         // click mode's tick once switched on
constexpr int kClickPollAtStart = 200;  // click mode's tick when the window opens
int ClampInterval(int ms);

// The whole screen as 32-bit BGRA (QImage::Format_RGB32/ARGB32), with the
// mouse cursor drawn in when asked; null with the reason on failure. The
// frame may share the source's memory until the next Grab: copy it to keep it.
class IScreenSource {
public:
  virtual ~IScreenSource() = default;
  virtual QImage Grab(bool withCursor, QString* error) = 0;
};

// The mouse buttons and Esc, pressed anywhere since the last question.
class IInputSource {
public:
  virtual ~IInputSource() = default;
  virtual bool ButtonPressedSinceLastCheck() = 0;
  virtual bool EscPressedSinceLastCheck() = 0;
};

// Receives the frames of one recording.
class IAviSink {
public:
  virtual ~IAviSink() = default;
  virtual bool Open(const QString& file, QSize size, QString* error) = 0;
  virtual bool Write(const QImage& frame, QString* error) = 0;
  virtual bool Close(QString* error) = 0;
};

// One recording from start to stop.
class TRecording {
public:
  TRecording(IScreenSource& screen, IInputSource& input, IAviSink& sink, QString file, bool clickMode,
             bool withCursor);
  enum TTick { Continue, Stopped, Failed };
  // One tick. hookClick: the main window noted a left click since the last tick.
  TTick Tick(bool hookClick = false);
  // Ends the recording (closes the file when one was begun). False with the reason.
  bool Finish(QString* error);
  int FramesWritten() const { return written_; }
  bool FileBegun() const { return begun_; }
  QString Error() const { return error_; }  // "file: reason" after Failed

private:
  TTick fail(const QString& reason);
  IScreenSource& screen_;
  IInputSource& input_;
  IAviSink& sink_;
  QString file_;
  bool clickMode_, withCursor_;
  bool skipFirst_;  // outside click mode the first frame is not written
  bool begun_ = false, finished_ = false;
  QSize size_;
  int written_ = 0;
  QString error_;
};

// ---- the desktop's own seams --------------------------------------------------------

// The AVI through one ffmpeg child fed raw I420 frames on its standard input. The
// file grows in a temporary file beside the program's data and replaces the
// target at the end (also after a failure, so the frames written stay readable).
class TFfmpegAviSink : public IAviSink {
public:
  explicit TFfmpegAviSink(QString tempFolder);
  ~TFfmpegAviSink() override;
  bool Open(const QString& file, QSize size, QString* error) override;
  bool Write(const QImage& frame, QString* error) override;
  bool Close(QString* error) override;
  // The argument list of the child for a frame size and an output file.
  static QStringList Arguments(QSize size, const QString& output);
  QProcess* Child() { return child_.get(); }  // tests end it to try the failure path

private:
  bool settle(QString* error);
  QString temp_, target_, part_;
  QSize size_;
  std::unique_ptr<QProcess> child_;
  SwsContext* toI420_ = nullptr;  // BGRA -> I420 for the frame size
  QByteArray i420_;                      // one frame's planes, reused

};

// X11: the screens through Qt, the cursor from XFixes; buttons and Esc polled
// from the X server (the window may be minimised, so no events reach us).
std::unique_ptr<IScreenSource> MakeX11Screen();
std::unique_ptr<IInputSource> MakeX11Input();
// Whether this desktop can record (X11 only); the reason when not.
bool CanRecord(const QString& platformName, QString* why, bool german);

// ---- reading a recording back -----------------------------------------------------

struct TAviFrames {
  QList<QImage> frames;  // RGB32
  QString error;
};
// The frames of a video file through libavformat, each scaled to fit `fit`
// (an invalid size keeps the frame's own), at most maxFrames of them; a frame
// larger than 16384 pixels a side is refused. A file that ends early (a
// recording whose writer died) gives the frames it holds.
TAviFrames ReadVideoFrames(const QString& file, QSize fit, int maxFrames);
// Frame `index` (from 0) at its own size; null with the reason.
QImage ReadVideoFrame(const QString& file, int index, QString* error);

}  // namespace recorder
