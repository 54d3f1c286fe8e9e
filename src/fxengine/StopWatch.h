#pragma once
// TStopWatch: times one engine run for the effects dialog. It reads the
// monotonic clock (QElapsedTimer, nanoseconds), which every Linux system has,
// so there is no coarse fallback. The elapsed values are those of the last
// finished Start..Stop interval; read while a new interval runs they still
// give the last one (never the new start against the old stop, which would
// be negative).
#include <QElapsedTimer>
#include <QString>
#include <cstdint>

namespace fx {

class TStopWatch {
public:
  explicit TStopWatch(bool startOnCreate = false);
  void Start();
  void Stop();
  bool IsRunning() const { return running_; }
  bool IsHighResolution() const { return true; }
  int64_t Frequency() const { return 1000000000; }  // ticks per second
  int64_t ElapsedTicks() const { return elapsed_; }
  int64_t ElapsedMilliseconds() const { return elapsed_ * 1000 / Frequency(); }
  // "d days, hh:nn:ss.z" (z the milliseconds, without leading zeros).
  QString Elapsed() const;

private:
  QElapsedTimer clock_;
  bool running_ = false;
  int64_t start_ = 0, elapsed_ = 0;
};

// "d days, hh:nn:ss.z" of a count of milliseconds.
QString FormatElapsed(int64_t ms);

}  // namespace fx
