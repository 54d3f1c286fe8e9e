#pragma once
// One routine on a private copy of the photo per run (the copy is made
// outside the timing), on all cores (argument 0) or the threads the first
// argument names; the all-core wall times are kept under key for the ratios.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "BenchPeers.h"
#include "BenchPictures.h"
#include "imagepack/IEParallel.h"

namespace mvbench {

inline void RunOnPhoto(benchmark::State& state, const std::function<void(TIEBitmap&)>& filter,
                       const std::string& key = {}) {
  const int threads = int(state.range(0));
  ie::SetMaxThreads(threads);
  for (auto _ : state) {
    state.PauseTiming();
    TIEBitmap b = Photo();
    b.Detach();
    state.ResumeTiming();
    if (!key.empty() && threads == 0) TimeRun(key, [&] { filter(b); });
    else filter(b);
    benchmark::DoNotOptimize(b.Bits());
  }
  ie::SetMaxThreads(0);
  state.SetItemsProcessed(state.iterations() * int64_t(kPhotoW) * kPhotoH);
}

}  // namespace mvbench
