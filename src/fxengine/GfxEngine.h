#pragma once
// The block-parallel effect engine: one effect over a 24-bit picture, cut
// into a fixed grid of 5 x 5 blocks that a pool of workers (one per core)
// claims one by one, always the first free block from the top left.
//
// Strips: each block is cut into kGfxStrips strips of rows. An effect whose
// result does not depend on the rectangle it is given (its dispatch row has
// a reach, GfxEffect.h) is handed out in groups of strips, as many per block
// as its margin makes worth while, so that many workers share the picture
// evenly and none waits long for a slow block at the end; other effects
// (noise drawn per block) are claimed a whole block at a time.
//
// Run numbers: every StartEffect begins a new run. Workers that are still
// computing a block of an older run (or of another effect) drop it when they
// come to copy it and carry on with the newest request from block 0, so a
// slider drag restarts the preview without stopping or starting a thread.
//
// Threading: the workers live as long as the engine and sleep on a condition
// variable between runs. The one shared state (request, block marks, run
// number, result picture) is guarded by one mutex; a worker holds it only for
// the short step that copies its finished block into the result and claims
// the next, never while it computes. The host's calls (StartEffect,
// StopThreads, SetSource, ...) come from one thread; only StopThreads and the
// destructor wait for workers. Events are called on worker threads with the
// mutex held: they must be quick and must not call back into the engine.
//
// Failure: a routine that throws ends its run with an error event carrying
// the message; the other workers finish their blocks and go idle.
#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "fxengine/GfxEffect.h"

namespace fx {

constexpr int kGfxBlockCount = 25;
constexpr int kGfxStrips = 8;  // per block
constexpr int kGfxStripCount = kGfxBlockCount * kGfxStrips;

// The 5 x 5 grid of a W x H picture, row by row: column j spans
// (W div 5) * j .. (W div 5) * (j + 1) - 1, the last column and row take the
// remainder; a picture narrower or lower than 5 gives empty blocks.
std::array<TGfxRect, kGfxBlockCount> GfxBlockGrid(int W, int H);

// The machine's threads (every core it reports), at least 1: the default and
// the most workers an engine runs.
int GfxDefaultThreadCount();
int GfxMaxThreadCount();

class TGfxEngine {
public:
  struct TEvents {
    std::function<void(uint32_t run, int percent)> progress;  // after every claim (of a block or strips)
    std::function<void(uint32_t run)> done;                    // the run's last block is in
    std::function<void(uint32_t run, const std::string& message)> error;
  };
  enum class TStart { Started, Unavailable, NoPicture };

  // The table is the dispatch table unless a test or benchmark brings its own.
  explicit TGfxEngine(std::span<const TGfxEffect> table = GfxDispatchTable());
  ~TGfxEngine();  // stops the run and joins the workers
  TGfxEngine(const TGfxEngine&) = delete;
  TGfxEngine& operator=(const TGfxEngine&) = delete;

  void SetEvents(TEvents events);

  // Stops any run first. The result becomes an own copy of the source (a
  // picture of another format is converted to 24-bit).
  void SetSource(std::shared_ptr<const TIEBitmap> source);
  std::shared_ptr<const TIEBitmap> Source() const;

  // 1..GfxMaxThreadCount() workers; a change takes effect at the next claim.
  void SetThreadCount(int n);
  int ThreadCount() const;
  // The seed of every run's random numbers (per block, see GfxRandom.h).
  void SetSeed(uint64_t seed);

  // Begins a new run of request.GfxId. Unavailable: no routine for the id
  // (nothing is computed); NoPicture: no source set.
  TStart StartEffect(const TGfxValues& request);
  // Lets every worker finish its block and waits until all are idle. The
  // result keeps what was copied so far; no done event follows.
  void StopThreads();

  bool Running() const;      // a worker is computing or about to
  uint32_t RunNo() const;    // the current run
  int ThreadsStarted() const;  // threads the pool has started so far

  // The result picture, read under the lock (workers wait while it is held).
  class TResultLock {
  public:
    const TIEBitmap& operator*() const { return *bmp_; }
    const TIEBitmap* operator->() const { return bmp_; }

  private:
    friend class TGfxEngine;
    TResultLock(std::mutex& m, const TIEBitmap& b) : lock_(m), bmp_(&b) {}
    std::unique_lock<std::mutex> lock_;
    const TIEBitmap* bmp_;
  };
  TResultLock LockResult() const;

  // Brings a copy of the result up to date strip by strip: every strip
  // copied into the result since `seen` last followed it is copied into
  // target (a picture of the result's size), and `seen` follows. A host that
  // shows the preview pays for each finished strip once, not for the whole
  // picture at every repaint. Returns the number of strips copied. After
  // SetSource the result is the source again: start from a copy of it with
  // `seen` all 0.
  using TBlockStamps = std::array<uint64_t, kGfxStripCount>;
  int CopyNewBlocks(TIEBitmap& target, TBlockStamps& seen) const;

private:
  struct TRun;
  void WorkerLoop(std::stop_token st, int index);
  int FreeUnitLocked() const;  // first strip of the first free unit, or -1
  TGfxRect unitRect(int first) const;  // the rows of the unit that starts at strip `first`
  bool CanClaimLocked(int index) const;
  void StopLocked(std::unique_lock<std::mutex>& lk);

  const std::span<const TGfxEffect> table_;
  mutable std::mutex m_;
  std::condition_variable_any wake_;
  std::condition_variable idle_;
  std::vector<std::jthread> pool_;
  TEvents events_;

  std::shared_ptr<const TIEBitmap> src_;
  TIEBitmap result_;
  uint8_t* resultBits_ = nullptr;
  int resultPitch_ = 0;

  std::array<TGfxRect, kGfxBlockCount> blocks_{};
  std::array<TGfxRect, kGfxStripCount> strips_{};  // block b's strips at b * kGfxStrips
  std::array<uint32_t, kGfxStripCount> marks_{};   // per strip: the run that last claimed it
  TBlockStamps copied_{};  // when each strip was last copied into the result (0: never)
  int unit_ = kGfxStrips;  // strips per claim in the current run: 1, 2, 4 or 8 (a whole block)
  uint64_t copySerial_ = 0;
  uint32_t runNo_ = 0;
  std::shared_ptr<TRun> run_;
  int running_ = 0;  // workers between their first claim and going idle
  bool stop_ = false;
  int threadCount_;
  uint64_t seed_ = 0x4D657276616C6FULL;
};

}  // namespace fx
