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
// range(0) is the thread count, 0 for all cores up to 8. The best time goes
// under key + "/1" or key + "/all".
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
    RecordBest(name, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  state.counters["threads"] = threads;
  state.SetItemsProcessed(int64_t(state.iterations()) * kPhotoW * kPhotoH);
}

// "label: 1 thread 812.0 ms, 8 threads 120.3 ms, speed-up 6.75 (target >= 4.80)".
inline void PrintSpeedUp(const char* label, const std::string& key, double perCore) {
  const double one = Best(key + "/1"), all = Best(key + "/all");
  if (one <= 0 || all <= 0) return;
  const int n = fx::GfxDefaultThreadCount();
  std::printf("  %-44s 1 thread %8.1f ms   %d threads %8.1f ms   speed-up %.2f (target >= %.2f)\n", label, one * 1e3,
              n, all * 1e3, one / all, perCore * n);
}

#ifdef MV_HAVE_VIPS
inline const VipsPicture& VipsPhoto() {
  static const VipsPicture p(Photo());
  return p;
}

// Times op under key; libvips gets as many threads as the engine has (8 at
// most), so both sides use the same cores.
template <class Op>
void RunVips(benchmark::State& state, const std::string& key, Op&& op) {
  vips_concurrency_set(fx::GfxDefaultThreadCount());
  for (auto _ : state) {
    bool ok = false;
    TimeBest(key, [&] { ok = VipsRun(VipsPhoto(), op); });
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
