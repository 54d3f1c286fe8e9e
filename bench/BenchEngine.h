#pragma once
// Running the effect engine on the 6000 x 4000 photo, timed like the peers of
// BenchPeers.h (input in memory, output computed into memory), and the
// report of ratios and speed-ups printed after the benchmarks.
#include "BenchPeers.h"  // first: it includes libvips before any Qt header

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "BenchPictures.h"
#include "fxengine/GfxEngine.h"

namespace mvbench {

// One engine run per iteration (setting the source is set-up, not timed);
// range(0) is the thread count, 0 for every core the machine reports. The
// times go under key + "/1", key + "/all" or key + "/<threads>".
inline void RunEngine(benchmark::State& state, const std::string& key, std::span<const fx::TGfxEffect> table,
                      const fx::TGfxValues& request) {
  static const auto src = std::make_shared<const TIEBitmap>(Photo());
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  std::string failure;
  fx::TGfxEngine engine(table);
  fx::TGfxEngine::TEvents ev;
  ev.done = [&](uint32_t) {
    std::lock_guard lk(m);
    done = true;
    cv.notify_all();
  };
  ev.error = [&](uint32_t, const std::string& msg) {
    std::lock_guard lk(m);
    failure = msg;
    done = true;
    cv.notify_all();
  };
  engine.SetEvents(ev);
  const int threads = state.range(0) > 0 ? int(state.range(0)) : fx::GfxDefaultThreadCount();
  engine.SetThreadCount(threads);
  engine.SetSource(src);
  const std::string name = key + (state.range(0) == 1 ? "/1" : state.range(0) == 0 ? "/all" : "/" + std::to_string(threads));
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    {
      std::lock_guard lk(m);
      done = false;
    }
    if (engine.StartEffect(request) != fx::TGfxEngine::TStart::Started) {
      state.SkipWithError("effect not available");
      return;
    }
    {
      std::unique_lock lk(m);
      cv.wait(lk, [&] { return done; });
    }
    if (!failure.empty()) {
      state.SkipWithError(failure.c_str());
      return;
    }
    RecordTime(name, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  state.counters["threads"] = threads;
  state.SetItemsProcessed(int64_t(state.iterations()) * kPhotoW * kPhotoH);
}

// One thread against `threads` (0: all cores), target as the efficiency
// (speed-up per thread), printed by PrintScaling.
inline void PrintEfficiency(const char* label, const std::string& key, int threads, double target) {
  const int n = threads > 0 ? threads : fx::GfxDefaultThreadCount();
  PrintScaling(label, key + "/1", key + (threads > 0 ? "/" + std::to_string(threads) : "/all"), n, target * n);
}

// The same on all cores, as the speed-up against a per-core target.
inline void PrintSpeedUp(const char* label, const std::string& key, double perCore) {
  PrintEfficiency(label, key, 0, perCore);
}

#ifdef MV_HAVE_VIPS
inline const VipsPicture& VipsPhoto() {
  static const VipsPicture p(Photo());
  return p;
}

// Times op under key; libvips gets as many threads as the engine has (every
// core), so both sides use the same cores.
template <class Op>
void RunVips(benchmark::State& state, const std::string& key, Op&& op) {
  vips_concurrency_set(fx::GfxDefaultThreadCount());
  for (auto _ : state) {
    bool ok = false;
    TimeRun(key, [&] { ok = VipsRun(VipsPhoto(), op); });
    if (!ok) {
      state.SkipWithError(vips_error_buffer());
      return;
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kPhotoW * kPhotoH);
}
#endif

// main() of an engine benchmark program: the benchmarks, then the report.
template <class Report>
int EngineBenchMain(int argc, char** argv, Report&& report) {
  char heading[80];
  std::snprintf(heading, sizeof heading, "Best times on %d x %d, in memory:", kPhotoW, kPhotoH);
  return RunWithReport(argc, argv, heading, report);
}

}  // namespace mvbench
