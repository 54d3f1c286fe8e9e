/*
 * Measures an interval as the difference of two readings of a clock that starts with the object,
 * and formats milliseconds as text.
 */
#include "fxengine/StopWatch.h"

namespace fx {

TStopWatch::TStopWatch(bool startOnCreate) {
  clock_.start();
  if (startOnCreate) Start();
}

void TStopWatch::Start() {
  start_ = clock_.nsecsElapsed();
  running_ = true;
}

void TStopWatch::Stop() {
  // A Stop without a running interval keeps the last result.
  if (running_) elapsed_ = clock_.nsecsElapsed() - start_;
  running_ = false;
}

QString TStopWatch::Elapsed() const { return FormatElapsed(ElapsedMilliseconds()); }

QString FormatElapsed(int64_t ms) {
  if (ms < 0) ms = 0;
  const int64_t days = ms / 86400000;
  int64_t rest = ms % 86400000;
  const int h = int(rest / 3600000);
  rest %= 3600000;
  const int n = int(rest / 60000);
  rest %= 60000;
  const int s = int(rest / 1000);
  const int z = int(rest % 1000);
  // 90061007 ms reads "1 days, 01:01:01.7"; the day count has no upper limit of its own.
  return QStringLiteral("%1 days, %2:%3:%4.%5")
      .arg(days)
      .arg(h, 2, 10, QLatin1Char('0'))
      .arg(n, 2, 10, QLatin1Char('0'))
      .arg(s, 2, 10, QLatin1Char('0'))
      .arg(z);
}

}  // namespace fx
