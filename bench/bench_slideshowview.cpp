// The slide show's transitions as the window runs them: every 20 ms over
// 800 ms one frame of 1920 x 1080 (40 frames), for each of the 62 view
// transitions, against a plain per-pixel linear blend of the same pictures.
// Real time needs each frame under 20 ms; the target is within 1.5x of the blend.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "BenchTransitionPictures.h"
#include "video/Transitions.h"

namespace {

constexpr int W = 1920, H = 1080, kFrames = 40;

const TIEBitmap& Picture(int which) { return mvbench::TransitionPicture(which); }

double g_worst = 0, g_sum = 0, g_blend = 0;
int g_worstIndex = -1;

void BM_ViewTransitionsTimedFrames(benchmark::State& state) {
  for (auto _ : state) {
    g_worst = g_sum = 0;
    for (int index = 0; index < transitions::kViewTransitions; ++index) {
      const auto t0 = std::chrono::steady_clock::now();
      for (int k = 1; k <= kFrames; ++k) {
        const TIEBitmap f = transitions::Render(index, Picture(0), Picture(1), k * 100.0 / kFrames, QSize(W, H));
        benchmark::DoNotOptimize(f.ScanLine(H / 2));
      }
      const double perFrame = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / kFrames;
      g_sum += perFrame;
      if (perFrame > g_worst) {
        g_worst = perFrame;
        g_worstIndex = index;
      }
    }
  }
}
BENCHMARK(BM_ViewTransitionsTimedFrames)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PlainLinearBlend(benchmark::State& state) {
  const TIEBitmap &a = Picture(0), &b = Picture(1);
  double best = 1e9;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    TIEBitmap out(W, H, ie24RGB);
    const int w = 102;
    for (int y = 0; y < H; ++y) {
      const uint8_t *pa = a.ScanLine(y), *pb = b.ScanLine(y);
      uint8_t* po = out.ScanLine(y);
      for (int k = 0; k < 3 * W; ++k) po[k] = uint8_t(pa[k] + (((int(pb[k]) - int(pa[k])) * w) >> 8));
    }
    benchmark::DoNotOptimize(out.ScanLine(H / 2));
    best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  g_blend = best;
}
BENCHMARK(BM_PlainLinearBlend)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const double mean = g_sum / transitions::kViewTransitions;
  std::printf("\nSlide-show transitions, 40 frames of 1920 x 1080 over 800 ms (real time: under 20 ms a frame):\n");
  std::printf("  mean frame %.2f ms, worst %.2f ms (%s), plain linear blend %.2f ms, mean/blend = %.2f (target <= 1.50)\n",
              mean, g_worst, transitions::Name(g_worstIndex).toStdString().c_str(), g_blend, mean / g_blend);
  return 0;
}
