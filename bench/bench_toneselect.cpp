// The selections from the picture's pixels on a 6000 x 4000 photo: the
// midtones range and the soft edge map, in one run beside a plain pass that
// reads every pixel once (all cores on both sides).
#include <benchmark/benchmark.h>

#include <atomic>

#include "BenchPeers.h"
#include "BenchPictures.h"
#include "imagepack/IEParallel.h"
#include "tools/ToneSelection.h"

namespace {

// The sum gives the compiler a result it must produce, so the reads stay in; the pass is the
// divisor for both ratios printed at the end.
void BM_ReadEveryPixel(benchmark::State& state) {
  const TIEBitmap& photo = mvbench::Photo();
  for (auto _ : state) {
    std::atomic<uint64_t> total{0};
    mvbench::TimeRun("read", [&] {
      ie::ParallelRows(photo.Height(), [&](int y0, int y1) {
        // Each band adds into its own local sum and touches the shared atomic once, so the threads
        // don't contend per pixel. 64 bits are needed: 24 million pixels of up to 765 each can
        // reach about 18.4 billion.
        uint64_t sum = 0;
        for (int y = y0; y < y1; ++y) {
          const TRGB* row = photo.PPixels_ie24RGB(0, y);
          for (int x = 0; x < photo.Width(); ++x) sum += row[x].r + row[x].g + row[x].b;
        }
        total += sum;
      });
    });
    benchmark::DoNotOptimize(total.load());
  }
}
BENCHMARK(BM_ReadEveryPixel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_Midtones(benchmark::State& state) {
  const TIEBitmap& photo = mvbench::Photo();
  tonesel::TPlane plane;
  for (auto _ : state) {
    // Zeroed outside the timed lambda, so each run starts from the same empty plane, one entry per
    // pixel, and the clearing isn't in the lambda's time.
    plane.assign(size_t(photo.Width()) * photo.Height(), 0);
    mvbench::TimeRun("midtones", [&] { tonesel::SelectToneRange(photo, tonesel::TToneRange::Midtones, 10, plane); });
    benchmark::DoNotOptimize(plane.data());
  }
}
BENCHMARK(BM_Midtones)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_SoftEdgeMap(benchmark::State& state) {
  const TIEBitmap& photo = mvbench::Photo();
  for (auto _ : state) {
    // Declared outside the lambda so the result outlives the timed call and its release falls
    // after it.
    tonesel::TPlane map;
    mvbench::TimeRun("edgemap", [&] { map = tonesel::EdgeMap(photo, nullptr, true, 25); });
    benchmark::DoNotOptimize(map.data());
  }
}
BENCHMARK(BM_SoftEdgeMap)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  return mvbench::RunWithReport(argc, argv, "Median times at 6000 x 4000 against one pass reading every pixel:", [] {
    // The keys must match the names passed to TimeRun above exactly; "read" is the baseline in
    // both rows.
    mvbench::PrintRatio("midtones (tolerance 10)", "midtones", "read", "read", 4.0);
    mvbench::PrintRatio("soft edge map (value 25)", "edgemap", "read", "read", 4.0);
  });
}
