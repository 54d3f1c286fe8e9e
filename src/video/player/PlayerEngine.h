#pragma once
// The playback engine of the video player, on FFmpeg's libraries and SDL2:
// a demux thread fills a video and an audio packet queue; the video thread
// decodes, runs every frame through a libavfilter graph ("hue=b=..:s=..:H=.."
// at open, changed while playing with commands), lets the frame hook touch
// the first plane, converts to a QImage (libswscale) and presents it when the
// master clock reaches its time; the audio thread decodes, converts to 16-bit
// interleaved samples at the device's rate, changes the tempo through
// SoundTouch when the speed is not 1 (pitch kept) and hands the samples to
// SDL's audio callback, which keeps the audio clock.
//
// Clocks: at speed 1 the audio clock is the master (when there is audio and a
// device); otherwise an external clock runs at the speed, anchored where the
// last seek, resume or speed change left the media. Without an audio device
// the video plays on the external clock.
//
// Threading: the control calls (Pause, Step, Seek, speed, filter commands,
// volume) come from one host thread and only set requests the engine threads
// take; the events and hooks are called on engine threads and must hand over
// to the host themselves. Close() (and the destructor) stops and joins every
// thread and closes the audio device.
#include <QImage>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace player {

enum class TSync { Audio, External };

struct TMediaInfo {
  int width = 0, height = 0;
  int64_t durationUs = -1;  // < 0: the file gives none
  int64_t fileSize = 0;
  double sampleAspect = 0;  // 0: not set
  bool hasVideo = false, hasAudio = false;
  int sampleRate = 0, channels = 0;
  QString decoderInfo;  // one line per stream
};

// What the clock log holds: 'v' a frame shown, 'a' audio samples beginning to
// play; media time and the wall time (steady clock) it happened at, in us.
struct TClockEvent {
  char kind;
  int64_t mediaUs;
  int64_t wallUs;
};

class TPlayerEngine {
public:
  TPlayerEngine();
  ~TPlayerEngine();
  TPlayerEngine(const TPlayerEngine&) = delete;
  TPlayerEngine& operator=(const TPlayerEngine&) = delete;

  struct TOpenOptions {
    QString filter = QStringLiteral("hue=b=0.00:s=1.00:H=0.00");
    QString audioDevice;   // "" the default device
    bool audio = true;     // false: no audio device is opened
    bool freeRun = false;  // every frame at once, no clock (decoding benchmarks)
    bool startPaused = false;
  };
  // Opens the file and starts playing; false with the reason (the engine
  // stays closed).
  bool Open(const QString& file, const TOpenOptions& options, QString* error);
  void Close();
  bool IsOpen() const;
  const TMediaInfo& Info() const { return info_; }
  QString FileName() const { return file_; }

  void TogglePause();
  void SetPaused(bool paused);
  bool Paused() const;
  // While paused: shows exactly the next frame.
  void Step();
  // To a time (us) or, with bytes, a byte offset; the first frame at or after
  // a time target is shown next (also while paused).
  void Seek(int64_t position, bool bytes);
  void SetSpeed(double speed);  // 0.05 .. 4
  double Speed() const;
  void SetSync(TSync s);
  TSync Sync() const;
  // Queues a command for a filter of the graph ("hue", "b", "0.5"); it applies
  // before the next frame is filtered. False when the graph has no such filter.
  bool SendFilterCommand(const QString& target, const QString& command, const QString& arg);
  void SetVolume(int v);  // 0..128
  int Volume() const;
  void SetMute(bool m);
  bool Muted() const;
  // An audio device was opened (else the video runs on the external clock).
  bool HasAudioOutput() const;
  // The last frame shown and its time.
  bool CurrentFrame(QImage& image, int64_t& ptsUs) const;
  // The playback ended (every frame shown).
  bool AtEnd() const;
  int FramesShown() const;

  void SetClockLogging(bool on);
  std::vector<TClockEvent> ClockLog() const;

  // Output device names (SDL), the default first when SDL names one.
  static QStringList AudioDevices();

  // Called on engine threads.
  std::function<void(uint8_t* data, int lineSize, int width, int height)> FrameHook;
  std::function<void(const int16_t* samples, int channels, int rate, int bytes)> AudioHook;
  std::function<void(const QImage& frame, int64_t ptsUs)> OnFrame;
  std::function<void(int64_t bytePos, int64_t ptsUs)> OnPosition;
  std::function<void(const QString& state)> OnState;  // "Play", "Pause", "Resume", "Step", "Stop", "End"
  std::function<void(const QString& message, bool error)> OnLog;

  struct TImpl;

private:
  std::unique_ptr<TImpl> d_;
  TMediaInfo info_;
  QString file_;
};

}  // namespace player
