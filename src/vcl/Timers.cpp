#include "vcl/Timers.h"

namespace vcl {

namespace {
bool timersHeld = false;
}

namespace testing {
void HoldTimers(bool hold) { timersHeld = hold; }
}  // namespace testing

TTimer::TTimer(QObject* parent, int intervalMs, bool enabled)
    : QObject(parent), interval_(intervalMs), enabled_(enabled) {
  connect(&timer_, &QTimer::timeout, this, &TTimer::Fire);
  restart();
}

void TTimer::SetInterval(int ms) {
  interval_ = ms;
  restart();
}

void TTimer::SetEnabled(bool e) {
  enabled_ = e;
  restart();
}

void TTimer::restart() {
  timer_.stop();
  // An interval of 0 means "no ticks", as with the component library's timer.
  if (enabled_ && interval_ > 0 && !timersHeld) timer_.start(interval_);
}

void TTimer::Fire() {
  ++ticks_;
  if (OnTimer) OnTimer();
  emit Timer();
}

}  // namespace vcl
