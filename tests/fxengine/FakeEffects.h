#pragma once
// Effects made for the engine's tests: a gate that lets blocks through one by
// one, fills that show which request computed a block, an effect that throws,
// and one that reads neighbours and random numbers like the real ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "fxengine/GfxEngine.h"

namespace fxtest {

using namespace fx;

// Blocks wait in Enter until the test releases them.
class Gate {
public:
  struct Entry {
    int value;
    TGfxRect rect;
  };
  void Enter(int value, const TGfxRect& rect) {
    std::unique_lock lk(m_);
    entered_.push_back(Entry{value, rect});
    ++waiting_;
    cv_.notify_all();
    // A test that fails early never opens the gate: after 10 s a block goes
    // through anyway, so the engine's destructor can still join.
    if (cv_.wait_for(lk, std::chrono::seconds(10), [&] { return open_ || permits_[value] > 0; }) && !open_)
      --permits_[value];
    --waiting_;
    cv_.notify_all();
  }
  // Lets n blocks computed with `value` through.
  void Release(int n, int value) {
    std::lock_guard lk(m_);
    permits_[value] += n;
    cv_.notify_all();
  }
  void Open() {
    std::lock_guard lk(m_);
    open_ = true;
    cv_.notify_all();
  }
  // Waits until n blocks are held at the gate; false after 10 s.
  bool WaitWaiting(int n) {
    std::unique_lock lk(m_);
    return cv_.wait_for(lk, std::chrono::seconds(10), [&] { return waiting_ >= n; });
  }
  // Waits until n blocks have reached the gate in all; false after 10 s.
  bool WaitEntered(int n) {
    std::unique_lock lk(m_);
    return cv_.wait_for(lk, std::chrono::seconds(10), [&] { return int(entered_.size()) >= n; });
  }
  std::vector<Entry> Entered() {
    std::lock_guard lk(m_);
    return entered_;
  }

private:
  std::mutex m_;
  std::condition_variable cv_;
  std::map<int, int> permits_;
  int waiting_ = 0;
  bool open_ = false;
  std::vector<Entry> entered_;
};

inline Gate* g_gate = nullptr;

// Installs a gate for the fakes; declare it before the engine, so the engine
// (and its workers) go first.
struct GateScope {
  Gate gate;
  GateScope() { g_gate = &gate; }
  ~GateScope() { g_gate = nullptr; }
};

// Fills the block with its first parameter; gated when a gate is set.
inline void FillValue(TGfxBlock& b, int offset) {
  const int value = b.args.Int(0) + offset;
  if (g_gate) g_gate->Enter(value, b.rect);
  for (int y = b.rect.top; y <= b.rect.bottom; ++y) {
    uint8_t* d = b.DstRow(y);
    for (int i = 0; i < b.rect.Width() * 3; ++i) d[i] = uint8_t(value);
  }
}
inline void FillA(TGfxBlock& b) { FillValue(b, 0); }
inline void FillB(TGfxBlock& b) { FillValue(b, 1); }

// Counts the writes of every pixel of the current picture.
inline std::vector<std::atomic<int>>* g_writes = nullptr;
inline void CountWrites(TGfxBlock& b) {
  for (int y = b.rect.top; y <= b.rect.bottom; ++y)
    for (int x = b.rect.left; x <= b.rect.right; ++x) {
      (*g_writes)[size_t(y * b.W() + x)]++;
      uint8_t* d = b.DstRow(y) + 3 * (x - b.rect.left);
      d[0] = d[1] = d[2] = uint8_t(x * 7 + y * 13);
    }
}

// Throws on the block that contains (2, 2) of the picture, after the others
// may have started.
inline void ThrowOnOne(TGfxBlock& b) {
  if (b.rect.left <= 2 && b.rect.right >= 2 && b.rect.top <= 2 && b.rect.bottom >= 2)
    throw std::runtime_error("kaputt");
  FillValue(b, 0);
}

// Neighbours through a margin region, a percentile, and noise from the
// block's generator: every shape of input a real effect has.
inline void MarginNoise(TGfxBlock& b) {
  const int r = b.args.Int(0);
  const TGfxRect region = GfxMarginRegion(b.rect, r, b.W(), b.H());
  const TGfxRegionBuffer buf = GfxCopyRegion(b.src, region);
  const TGfxPlane plane{buf.bytes.data(), buf.width, buf.height, buf.pitch};
  const TGfxRect local{b.rect.left - region.left, b.rect.top - region.top, b.rect.right - region.left,
                       b.rect.bottom - region.top};
  GfxPercentile(plane, local, b.dst, b.dstPitch, GfxPercentileKernel(TGfxKernelShape::Square, r, 50));
  TGfxRandom rnd = b.Random();
  for (int y = b.rect.top; y <= b.rect.bottom; ++y) {
    uint8_t* d = b.DstRow(y);
    for (int i = 0; i < b.rect.Width() * 3; ++i) d[i] = uint8_t(d[i] ^ (rnd.Below(4)));
  }
}

// A test table: the fakes under ids 0..4.
inline std::span<const TGfxEffect> FakeTable() {
  static const TGfxEffect rows[] = {
      {0, "FillA", FillA, nullptr, 1, {TGfxSlot{'I', 0, "value"}}},
      {1, "FillB", FillB, nullptr, 1, {TGfxSlot{'I', 0, "value"}}},
      {2, "CountWrites", CountWrites, nullptr, 0, {}},
      {3, "ThrowOnOne", ThrowOnOne, nullptr, 1, {TGfxSlot{'I', 0, "value"}}},
      {4, "MarginNoise", MarginNoise, nullptr, 1, {TGfxSlot{'I', 0, "radius"}}},
      {5, "NotYet", nullptr, nullptr, 0, {}},
      {6, "CountWritesInStrips", CountWrites, nullptr, 0, {}, [](const TGfxArgs&) { return 0; }},
  };
  return rows;
}

inline TGfxValues Request(int id, int i0 = 0) {
  TGfxValues v;
  v.GfxId = id;
  v.GfxInt[0] = i0;
  return v;
}

// Records the engine's events; waits for them.
class Recorder {
public:
  TGfxEngine::TEvents Events() {
    TGfxEngine::TEvents ev;
    ev.progress = [this](uint32_t run, int p) { add(Event{'p', run, p, {}}); };
    ev.done = [this](uint32_t run) { add(Event{'d', run, 0, {}}); };
    ev.error = [this](uint32_t run, const std::string& m) { add(Event{'e', run, 0, m}); };
    return ev;
  }
  struct Event {
    char kind;
    uint32_t run;
    int percent;
    std::string message;
  };
  std::vector<Event> Log() {
    std::lock_guard lk(m_);
    return log_;
  }
  int Count(char kind) {
    std::lock_guard lk(m_);
    int n = 0;
    for (const Event& e : log_) n += e.kind == kind;
    return n;
  }
  // Waits until `kind` has been seen n times; false after 10 s.
  bool WaitFor(char kind, int n = 1) {
    std::unique_lock lk(m_);
    return cv_.wait_for(lk, std::chrono::seconds(10), [&] {
      int k = 0;
      for (const Event& e : log_) k += e.kind == kind;
      return k >= n;
    });
  }

private:
  void add(Event e) {
    std::lock_guard lk(m_);
    log_.push_back(std::move(e));
    cv_.notify_all();
  }
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<Event> log_;
};

// An engine over the fake table (or another) with a recorder, a thread count and a picture.
struct Rig {
  Recorder rec;
  TGfxEngine engine;
  Rig(int threads, std::shared_ptr<const TIEBitmap> picture, std::span<const TGfxEffect> table = FakeTable())
      : engine(table) {
    engine.SetEvents(rec.Events());
    engine.SetThreadCount(threads);
    engine.SetSource(std::move(picture));
  }
  // Starts the request, waits for the n-th event of `kind` and lets the workers go idle.
  ::testing::AssertionResult Run(const TGfxValues& request, char kind = 'd', int n = 1) {
    if (engine.StartEffect(request) != TGfxEngine::TStart::Started) return ::testing::AssertionFailure() << "not started";
    if (!rec.WaitFor(kind, n)) return ::testing::AssertionFailure() << "no '" << kind << "' event";
    engine.StopThreads();
    return ::testing::AssertionSuccess();
  }
};

inline std::shared_ptr<const TIEBitmap> Picture(int w, int h, unsigned seed = 1) {
  auto b = std::make_shared<TIEBitmap>(w, h, ie24RGB);
  unsigned s = seed;
  for (int y = 0; y < h; ++y) {
    uint8_t* p = b->ScanLine(y);
    for (int i = 0; i < w * 3; ++i) p[i] = uint8_t((s = s * 1103515245u + 12345u) >> 16);
  }
  return b;
}

// ---- Real effects through the engine and on one whole block ----------------

// An effect request as the catalogue's controls fill it: id, then the
// integer, float and Boolean slots in order.
struct Params {
  int id;
  std::vector<int> ints;
  std::vector<float> floats;
  std::vector<bool> bools = {};
};

inline TGfxValues Values(const Params& p) {
  TGfxValues v;
  v.GfxId = p.id;
  for (size_t k = 0; k < p.ints.size(); ++k) v.GfxInt[k] = p.ints[k];
  for (size_t k = 0; k < p.floats.size(); ++k) v.GfxFloat[k] = p.floats[k];
  for (size_t k = 0; k < p.bools.size(); ++k) v.GfxBool[k] = p.bools[k];
  return v;
}

inline const TGfxEffect& Row(int id) { return GfxDispatchTable()[size_t(id)]; }

// The effect through the engine with n threads.
inline TIEBitmap ThroughEngine(const std::shared_ptr<const TIEBitmap>& src, const TGfxValues& v, int threads) {
  Rig rig(threads, src, GfxDispatchTable());
  rig.engine.SetSeed(77);
  EXPECT_TRUE(rig.Run(v));
  return *rig.engine.LockResult();
}

// The effect on one block covering the whole picture.
inline TIEBitmap WholePicture(const TIEBitmap& src, const TGfxValues& v) {
  return GfxRunOnRect(Row(v.GfxId), src, TGfxRect{0, 0, src.Width() - 1, src.Height() - 1}, v, 77);
}

inline std::shared_ptr<const TIEBitmap> Flat(int w, int h, TRGB c) {
  auto b = std::make_shared<TIEBitmap>(w, h, ie24RGB);
  b->Fill(c);
  return b;
}

// Pixel (x, y) of a 24-bit picture.
inline TRGB At(const TIEBitmap& b, int x, int y) {
  const uint8_t* p = b.ScanLine(y) + 3 * x;
  return TRGB{p[0], p[1], p[2]};
}

inline int Diff(const TIEBitmap& a, const TIEBitmap& b) {
  int worst = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int i = 0; i < a.RowLen(); ++i) worst = std::max(worst, std::abs(a.ScanLine(y)[i] - b.ScanLine(y)[i]));
  return worst;
}

}  // namespace fxtest
