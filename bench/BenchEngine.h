#pragma once
// Running the effect engine and libvips on the same 6000 x 4000 picture, in
// memory, so that one figure compares like with like.
// libvips (glib) first: glib names a field `signals`, which Qt's headers define away.
#ifdef MV_HAVE_VIPS
#include <vips/vips.h>
#endif

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "BenchPictures.h"
#include "fxengine/GfxEngine.h"

namespace mvbench {

// One engine run per iteration (the source copy into the preview is set-up,
// not timed); range(0) is the thread count, 0 for all cores up to 8.
inline void RunEngine(benchmark::State& state, std::span<const fx::TGfxEffect> table, const fx::TGfxValues& request) {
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
  for (auto _ : state) {
    {
      std::lock_guard lk(m);
      done = false;
    }
    if (engine.StartEffect(request) != fx::TGfxEngine::TStart::Started) {
      state.SkipWithError("effect not available");
      return;
    }
    std::unique_lock lk(m);
    cv.wait(lk, [&] { return done; });
    if (!failure.empty()) {
      state.SkipWithError(failure.c_str());
      return;
    }
  }
  state.counters["threads"] = threads;
  state.SetItemsProcessed(int64_t(state.iterations()) * kPhotoW * kPhotoH);
}

#ifdef MV_HAVE_VIPS
// The same picture as a libvips memory image; `op` builds the pipeline, the
// timed part evaluates it into memory. libvips gets as many threads as the
// engine has (8 at most), so both use the same cores.
inline void RunVips(benchmark::State& state, const std::function<VipsImage*(VipsImage*)>& op) {
  static bool started = [] { return VIPS_INIT("mvbench") == 0; }();
  if (!started) {
    state.SkipWithError("libvips did not start");
    return;
  }
  vips_concurrency_set(fx::GfxDefaultThreadCount());
  vips_cache_set_max(0);
  const TIEBitmap& src = Photo();
  VipsImage* in = vips_image_new_from_memory(src.ScanLine(0), src.ByteSize(), kPhotoW, kPhotoH, 3, VIPS_FORMAT_UCHAR);
  for (auto _ : state) {
    VipsImage* out = op(in);
    if (!out) {
      state.SkipWithError(vips_error_buffer());
      break;
    }
    size_t size = 0;
    void* mem = vips_image_write_to_memory(out, &size);
    benchmark::DoNotOptimize(mem);
    g_free(mem);
    g_object_unref(out);
  }
  g_object_unref(in);
  state.counters["threads"] = fx::GfxDefaultThreadCount();
  state.SetItemsProcessed(int64_t(state.iterations()) * kPhotoW * kPhotoH);
}
#endif

}  // namespace mvbench
