// Blur-difference filters on a 6000 x 4000 picture (the final application of
// a dialog), each on all cores and on one thread for the speed-up.
#include <benchmark/benchmark.h>

#include <functional>

#include "BenchPictures.h"
#include "app/MyTools.h"
#include "imagepack/IEParallel.h"

using namespace mytools;

namespace {

constexpr int kW = mvbench::kPhotoW, kH = mvbench::kPhotoH;

using mvbench::Photo;

void Run(benchmark::State& state, const std::function<void(TIEBitmap&)>& filter) {
  ie::SetMaxThreads(int(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    TIEBitmap b = Photo();
    b.Bits();
    state.ResumeTiming();
    filter(b);
    benchmark::DoNotOptimize(b.Bits());
  }
  ie::SetMaxThreads(0);
  state.SetItemsProcessed(state.iterations() * int64_t(kW) * kH);
}

void BM_SoftenUSM(benchmark::State& s) { Run(s, [](TIEBitmap& b) { SoftenUSM(b, 0, "RGB", 20, 128, 4); }); }
void BM_HighPassBlend(benchmark::State& s) { Run(s, [](TIEBitmap& b) { HighPassBlend(b, 2, 0, 80, 5); }); }
void BM_UnsharpMask(benchmark::State& s) {
  Run(s, [](TIEBitmap& b) { UnsharpMaskView(b, false, 0, "RGB", 4, 3, 0, 120, 80); });
}
void BM_UnsharpMaskLuminance(benchmark::State& s) {
  Run(s, [](TIEBitmap& b) { UnsharpMaskView(b, false, 3, "RGB", 4, 3, 0, 120, 80); });
}
void BM_LocalContrastUSM(benchmark::State& s) { Run(s, [](TIEBitmap& b) { LocalContrastUSM(b, 0, 30, 60, 60); }); }
void BM_SmoothByThreshold(benchmark::State& s) {
  Run(s, [](TIEBitmap& b) { SmoothByThreshold(b, true, true, true, 12, 160, 3); });
}
void BM_BlurSelectedChannels(benchmark::State& s) {
  Run(s, [](TIEBitmap& b) { BlurSelectedChannels(b, true, false, true, false, 0, 6); });
}
void BM_BlurSelectedChannelsMedian(benchmark::State& s) {
  Run(s, [](TIEBitmap& b) { BlurSelectedChannels(b, true, true, true, true, 0, 3); });
}

#define MV_BLURDIFF(fn) BENCHMARK(fn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2)
MV_BLURDIFF(BM_SoftenUSM);
MV_BLURDIFF(BM_HighPassBlend);
MV_BLURDIFF(BM_UnsharpMask);
MV_BLURDIFF(BM_UnsharpMaskLuminance);
MV_BLURDIFF(BM_LocalContrastUSM);
MV_BLURDIFF(BM_SmoothByThreshold);
MV_BLURDIFF(BM_BlurSelectedChannels);
MV_BLURDIFF(BM_BlurSelectedChannelsMedian);

}  // namespace

BENCHMARK_MAIN();
