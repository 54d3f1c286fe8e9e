#pragma once
// The host half of the effect engine for a window: owns the engine, keeps the
// request the parameter controls fill in, and turns the workers' events into
// signals on the host's thread. Done is signalled only for the run that is
// current when the event is handled, so a preview that no longer matches the
// controls is never reported as finished.
//
// Workers never call into Qt: they queue their events under a mutex of ours
// and wake the host's event loop through an eventfd, which a socket notifier
// watches. So the hand-over is plain C++ synchronisation end to end.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <memory>
#include <mutex>
#include <vector>

#include "fxengine/GfxEngine.h"

class QSocketNotifier;

namespace fx {

class TGfxRunner : public QObject {
  Q_OBJECT
public:
  explicit TGfxRunner(QObject* parent = nullptr, std::span<const TGfxEffect> table = GfxDispatchTable());
  ~TGfxRunner() override;

  // Stops any run; the preview becomes a copy of the source.
  void SetSource(std::shared_ptr<const TIEBitmap> source);
  TGfxValues& Request() { return request_; }
  const TGfxValues& Request() const { return request_; }

  // Starts (or restarts) the engine on Request().
  TGfxEngine::TStart StartEffect();
  void StopThreads();

  void SetThreadCount(int n) { engine_.SetThreadCount(n); }
  int ThreadCount() const { return engine_.ThreadCount(); }
  void SetSeed(uint64_t seed) { engine_.SetSeed(seed); }

  // True once the current run's last block is in the preview (and until the
  // next start): the preview matches the request.
  bool FxThreadDone() const { return done_; }
  qint64 ElapsedMs() const { return elapsedMs_; }
  TGfxEngine& Engine() { return engine_; }
  TGfxEngine::TResultLock LockResult() const { return engine_.LockResult(); }

signals:
  void Progress(int percent);
  void Done(qint64 elapsedMs);
  void Failed(const QString& message);

private:
  struct TEvent {
    char kind;  // 'p' progress, 'd' done, 'e' error
    uint32_t run;
    int percent;
    std::string message;
  };
  void Post(TEvent e);  // worker threads
  void Deliver();       // host thread

  TGfxValues request_;
  QElapsedTimer clock_;
  qint64 elapsedMs_ = 0;
  bool done_ = false;
  int wakeFd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
  std::mutex queueMutex_;
  std::vector<TEvent> queue_;
  TGfxEngine engine_;  // last member: its workers stop before the rest goes
};

}  // namespace fx
