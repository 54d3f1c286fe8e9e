/*
 * Worker events enter queue_ through Post, and Deliver empties it on the host's thread, where
 * done_ and clock_ are used without a lock. The run number ties both halves together: StartEffect
 * begins a new run, and Deliver drops events of any other.
 */
#include "fxengine/GfxRunner.h"

#include <QSocketNotifier>
#include <sys/eventfd.h>
#include <unistd.h>

namespace fx {

TGfxRunner::TGfxRunner(QObject* parent, std::span<const TGfxEffect> table) : QObject(parent), engine_(table) {
  wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wakeFd_ < 0) throw std::runtime_error("eventfd failed");
  notifier_ = new QSocketNotifier(qintptr(wakeFd_), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TGfxRunner::Deliver);
  TGfxEngine::TEvents ev;
  ev.progress = [this](uint32_t run, int percent) { Post(TEvent{'p', run, percent, {}}); };
  ev.done = [this](uint32_t run) { Post(TEvent{'d', run, 0, {}}); };
  ev.error = [this](uint32_t run, const std::string& message) { Post(TEvent{'e', run, 0, message}); };
  engine_.SetEvents(std::move(ev));
}

TGfxRunner::~TGfxRunner() {
  // Waits until the workers are idle, so no Post can write to the eventfd once it is closed below.
  engine_.StopThreads();
  engine_.SetEvents({});
  delete notifier_;
  ::close(wakeFd_);
}

void TGfxRunner::Post(TEvent e) {
  {
    std::lock_guard lk(queueMutex_);
    queue_.push_back(std::move(e));
  }
  const uint64_t one = 1;
  [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);  // only fails when the counter is full: still awake
}

void TGfxRunner::Deliver() {
  uint64_t count;
  // Reading resets the counter to 0, so three posts may cost one wake. It must precede the swap:
  // an event queued after the swap then wakes the loop again, while a later read could swallow
  // that wake.
  [[maybe_unused]] ssize_t n = ::read(wakeFd_, &count, sizeof count);
  std::vector<TEvent> events;
  {
    std::lock_guard lk(queueMutex_);
    // Takes the whole batch, so slots run without the mutex and workers can keep posting.
    events.swap(queue_);
  }
  const uint32_t current = engine_.RunNo();
  for (const TEvent& e : events) {
    if (e.run != current) continue;  // an older run: its preview is being replaced
    switch (e.kind) {
      case 'p':
        if (!done_) emit Progress(e.percent);
        break;
      case 'd':
        if (done_) break;
        done_ = true;
        elapsedMs_ = clock_.elapsed();
        emit Done(elapsedMs_);
        break;
      case 'e': emit Failed(QString::fromStdString(e.message)); break;
    }
  }
}

void TGfxRunner::SetSource(std::shared_ptr<const TIEBitmap> source) {
  done_ = false;
  engine_.SetSource(std::move(source));
}

TGfxEngine::TStart TGfxRunner::StartEffect() {
  done_ = false;
  const TGfxEngine::TStart s = engine_.StartEffect(request_);
  // Deliver runs on this same thread, so even a very fast run finds the clock started.
  if (s == TGfxEngine::TStart::Started) clock_.start();
  return s;
}

void TGfxRunner::StopThreads() { engine_.StopThreads(); }

}  // namespace fx
