#pragma once
// Timer in the manner of the component library: Interval in milliseconds,
// Enabled, and OnTimer. Fire() runs the handler at once, so tests can drive
// a timer tick by tick without waiting on the clock.
#include <QObject>
#include <QTimer>
#include <functional>

namespace vcl {

class TTimer : public QObject {
  Q_OBJECT
public:
  explicit TTimer(QObject* parent = nullptr, int intervalMs = 1000, bool enabled = false);
  int Interval() const { return interval_; }
  void SetInterval(int ms);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool e);
  std::function<void()> OnTimer;
  void Fire();  // one tick now (also when disabled), as a test clock
  int Ticks() const { return ticks_; }

signals:
  void Timer();

private:
  void restart();
  QTimer timer_;
  int interval_;
  bool enabled_;
  int ticks_ = 0;
};

namespace testing {
// While held, timers started from now on tick only through Fire(): a test
// that reads what a window shows is not raced by the window's own clock.
void HoldTimers(bool hold);
}  // namespace testing

}  // namespace vcl
