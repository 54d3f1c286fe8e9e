#include "fxengine/GfxEngine.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "vcl/Numbers.h"

namespace fx {

std::array<TGfxRect, kGfxBlockCount> GfxBlockGrid(int W, int H) {
  std::array<TGfxRect, kGfxBlockCount> grid{};
  const int bw = W / 5, bh = H / 5;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) {
      TGfxRect& r = grid[size_t(i * 5 + j)];
      r.left = bw * j;
      r.right = j == 4 ? W - 1 : bw * (j + 1) - 1;
      r.top = bh * i;
      r.bottom = i == 4 ? H - 1 : bh * (i + 1) - 1;
    }
  return grid;
}

namespace {

// The strips of a block: rows cut as evenly as whole rows allow (a block
// lower than kGfxStrips rows has empty strips).
void cutStrips(const TGfxRect& block, TGfxRect* out) {
  const int h = block.Empty() ? 0 : block.Height();
  for (int j = 0; j < kGfxStrips; ++j) {
    TGfxRect& r = out[j];
    r = block;
    r.top = block.top + h * j / kGfxStrips;
    r.bottom = block.top + h * (j + 1) / kGfxStrips - 1;
    if (block.Empty()) r.bottom = r.top - 1;
  }
}

// Strips per claim for an effect of the given reach on blocks of height bh:
// strips at least 32 rows and 16 reaches high, so that the margin a strip
// reads beyond its rows costs little; 1, 2, 4 or 8 strips.
int unitFor(const TGfxEffect& e, const TGfxArgs& args, int bh) {
  if (!e.reach) return kGfxStrips;
  const int rows = std::max(32, 16 * std::max(0, e.reach(args)));
  int cuts = std::clamp(bh / rows, 1, kGfxStrips);
  while (kGfxStrips % cuts) --cuts;
  return kGfxStrips / cuts;
}

}  // namespace

int GfxMaxThreadCount() { return std::max(1, int(std::thread::hardware_concurrency())); }

int GfxDefaultThreadCount() { return GfxMaxThreadCount(); }

// One run: the request it computes, fixed when it starts, and what its
// workers share. A new StartEffect makes a new run; a worker's block belongs
// to the run it was claimed in.
struct TGfxEngine::TRun {
  uint32_t no = 0;
  const TGfxEffect* effect = nullptr;
  TGfxValues request;
  TGfxArgs args;
  uint64_t seed = 0;
  std::shared_ptr<const TIEBitmap> src;
  std::once_flag prepared;
  std::shared_ptr<const void> shared;
  bool failed = false;        // under the engine mutex
  bool doneReported = false;  // under the engine mutex
};

TGfxEngine::TGfxEngine(std::span<const TGfxEffect> table) : table_(table), threadCount_(GfxDefaultThreadCount()) {
  pool_.reserve(size_t(GfxMaxThreadCount()));
}

TGfxEngine::~TGfxEngine() {
  {
    std::unique_lock lk(m_);
    StopLocked(lk);
  }
  for (std::jthread& t : pool_) t.request_stop();
  wake_.notify_all();
  pool_.clear();  // joins
}

void TGfxEngine::SetEvents(TEvents events) {
  std::lock_guard lk(m_);
  events_ = std::move(events);
}

void TGfxEngine::SetSource(std::shared_ptr<const TIEBitmap> source) {
  std::unique_lock lk(m_);
  StopLocked(lk);
  run_.reset();
  ++runNo_;
  if (source && !source->IsEmpty() && source->PixelFormat() != ie24RGB) {
    auto converted = std::make_shared<TIEBitmap>(*source);
    converted->ConvertTo(ie24RGB);
    source = std::move(converted);
  }
  src_ = std::move(source);
  result_ = src_ ? *src_ : TIEBitmap();
  copied_.fill(0);
  // The result's buffer becomes its own here, on the host's thread: workers
  // then write rows through plain pointers and never trigger a detach.
  resultBits_ = result_.IsEmpty() ? nullptr : result_.Bits();
  resultPitch_ = result_.RowLen();
}

std::shared_ptr<const TIEBitmap> TGfxEngine::Source() const {
  std::lock_guard lk(m_);
  return src_;
}

void TGfxEngine::SetThreadCount(int n) {
  std::lock_guard lk(m_);
  threadCount_ = std::clamp(n, 1, GfxMaxThreadCount());
  if (run_) {
    while (int(pool_.size()) < threadCount_) {
      const int index = int(pool_.size());
      pool_.emplace_back([this, index](std::stop_token st) { WorkerLoop(st, index); });
    }
    wake_.notify_all();
  }
}

int TGfxEngine::ThreadCount() const {
  std::lock_guard lk(m_);
  return threadCount_;
}

void TGfxEngine::SetSeed(uint64_t seed) {
  std::lock_guard lk(m_);
  seed_ = seed;
}

TGfxEngine::TStart TGfxEngine::StartEffect(const TGfxValues& request) {
  std::unique_lock lk(m_);
  if (!src_ || src_->IsEmpty()) return TStart::NoPicture;
  const auto row = std::find_if(table_.begin(), table_.end(), [&](const TGfxEffect& e) { return e.id == request.GfxId; });
  if (running_ == 0) marks_.fill(0);
  if (++runNo_ == 0) runNo_ = 1;  // a wrapped counter never collides with a fresh mark
  if (row == table_.end() || !row->routine) {
    // Nothing of the old run may reach the picture, and nothing new starts.
    run_.reset();
    return TStart::Unavailable;
  }
  blocks_ = GfxBlockGrid(src_->Width(), src_->Height());
  for (int b = 0; b < kGfxBlockCount; ++b) cutStrips(blocks_[size_t(b)], &strips_[size_t(b) * kGfxStrips]);
  stop_ = false;
  auto run = std::make_shared<TRun>();
  run->no = runNo_;
  run->effect = &*row;
  run->request = request;
  run->args = TGfxArgs::Resolve(row->Slots(), request);
  run->seed = seed_;
  run->src = src_;
  unit_ = unitFor(*row, run->args, src_->Height() / 5);
  run_ = std::move(run);
  for (int i = 0; i < kGfxStripCount; i += unit_)
    if (unitRect(i).Empty())
      for (int k = 0; k < unit_; ++k) marks_[size_t(i + k)] = runNo_;  // nothing to compute: never claimed
  while (int(pool_.size()) < threadCount_) {
    const int index = int(pool_.size());
    pool_.emplace_back([this, index](std::stop_token st) { WorkerLoop(st, index); });
  }
  lk.unlock();
  wake_.notify_all();
  return TStart::Started;
}

void TGfxEngine::StopThreads() {
  std::unique_lock lk(m_);
  StopLocked(lk);
}

void TGfxEngine::StopLocked(std::unique_lock<std::mutex>& lk) {
  stop_ = true;
  wake_.notify_all();
  idle_.wait(lk, [&] { return running_ == 0; });
}

bool TGfxEngine::Running() const {
  std::lock_guard lk(m_);
  return running_ > 0 || (run_ && !run_->failed && !stop_ && FreeUnitLocked() >= 0);
}

uint32_t TGfxEngine::RunNo() const {
  std::lock_guard lk(m_);
  return runNo_;
}

int TGfxEngine::ThreadsStarted() const {
  std::lock_guard lk(m_);
  return int(pool_.size());
}

TGfxEngine::TResultLock TGfxEngine::LockResult() const { return TResultLock(m_, result_); }

int TGfxEngine::CopyNewBlocks(TIEBitmap& target, TBlockStamps& seen) const {
  std::lock_guard lk(m_);
  if (!resultBits_ || target.Width() != result_.Width() || target.Height() != result_.Height() ||
      target.PixelFormat() != ie24RGB)
    return 0;
  int copied = 0;
  for (int b = 0; b < kGfxStripCount; ++b) {
    if (copied_[size_t(b)] == seen[size_t(b)]) continue;
    seen[size_t(b)] = copied_[size_t(b)];
    const TGfxRect r = strips_[size_t(b)];
    if (r.Empty()) continue;
    for (int y = r.top; y <= r.bottom; ++y)
      std::memcpy(target.ScanLine(y) + size_t(r.left) * 3, resultBits_ + size_t(y) * size_t(resultPitch_) + size_t(r.left) * 3,
                  size_t(r.Width()) * 3);
    ++copied;
  }
  return copied;
}

int TGfxEngine::FreeUnitLocked() const {
  for (int i = 0; i < kGfxStripCount; i += unit_)
    if (marks_[size_t(i)] != runNo_) return i;
  return -1;
}

TGfxRect TGfxEngine::unitRect(int first) const {
  TGfxRect r = strips_[size_t(first)];
  r.bottom = strips_[size_t(first + unit_ - 1)].bottom;
  return r;
}

bool TGfxEngine::CanClaimLocked(int index) const {
  return run_ && !run_->failed && !stop_ && index < threadCount_ && FreeUnitLocked() >= 0;
}

void TGfxEngine::WorkerLoop(std::stop_token st, int index) {
  std::vector<uint8_t> buffer;  // this worker's block buffer, grown to the largest block
  std::unique_lock lk(m_);
  for (;;) {
    if (!wake_.wait(lk, st, [&] { return CanClaimLocked(index); })) return;
    ++running_;
    int unit = FreeUnitLocked();
    while (unit >= 0) {
      // Claim: the unit's strips, its run and the run's request, all at once.
      const int strips = unit_, block = unit / kGfxStrips;
      for (int k = 0; k < strips; ++k) marks_[size_t(unit + k)] = runNo_;
      const std::shared_ptr<TRun> run = run_;
      const TGfxRect rect = unitRect(unit);
      lk.unlock();

      const int rowBytes = rect.Width() * 3;
      std::string failure;
      bool failed = false;
      try {
        buffer.resize(size_t(rowBytes) * size_t(rect.Height()));
        std::call_once(run->prepared, [&] {
          if (run->effect->prepare) run->shared = run->effect->prepare(*run->src, run->args);
        });
        TGfxBlock b{*run->src, rect, buffer.data(), rowBytes, run->args,
                    TGfxRandom::BlockSeed(run->seed, block), run->shared.get()};
        run->effect->routine(b);
      } catch (const std::exception& e) {
        failed = true;
        failure = e.what();
      } catch (...) {
        failed = true;
        failure = "unknown error";
      }

      lk.lock();
      if (failed) {
        if (run == run_ && !run->failed) {
          run->failed = true;
          if (events_.error) events_.error(run->no, failure);
        }
      } else if (run == run_ && run->no == runNo_ && run->effect->id == run_->effect->id &&
                 marks_[size_t(unit)] == runNo_) {
        // Still current: same effect, same run, strips not claimed again since.
        for (int y = rect.top; y <= rect.bottom; ++y)
          std::memcpy(resultBits_ + size_t(y) * size_t(resultPitch_) + size_t(rect.left) * 3,
                      buffer.data() + size_t(y - rect.top) * size_t(rowBytes), size_t(rowBytes));
        ++copySerial_;
        for (int k = 0; k < strips; ++k) copied_[size_t(unit + k)] = copySerial_;
      }
      const int next = FreeUnitLocked();
      if (run_ && events_.progress) events_.progress(runNo_, vcl::MulDiv(next < 0 ? kGfxStripCount : next, 100, kGfxStripCount));
      unit = CanClaimLocked(index) ? next : -1;
    }
    if (--running_ == 0) {
      idle_.notify_all();
      if (run_ && !run_->failed && !stop_ && !run_->doneReported && FreeUnitLocked() < 0) {
        run_->doneReported = true;
        if (events_.done) events_.done(run_->no);
      }
    }
  }
}

}  // namespace fx
