// A brush stroke of 2000 dabs of radius 100 (a 200-pixel soft brush, 50
// pixels of transition) on a 6000 x 4000 photo, beside a plain loop that
// reads and writes each dab's (2r + 1)^2 pixels once: the brush should stay
// within three times that.
#include <benchmark/benchmark.h>

#include "BenchPictures.h"
#include "tools/BrushKernels.h"
#include "tools/BrushTables.h"

namespace {

constexpr int kDabs = 2000, kRadius = 100;

QPoint dabAt(int i) {
  // Along a wave across the picture, a few pixels apart.
  return QPoint(200 + i * 5600 / kDabs, 2000 + int(1500 * std::sin(i * 0.01)));
}

void BM_BrushStroke(benchmark::State& state) {
  tools::TBrushTables t;
  tools::BuildEllipseBrushTable(t, false, 100, 0);
  tools::BuildFalloff(t, kRadius, 50, 50, 50);
  TIEBitmap pic = mvbench::Photo();
  pic.Bits();
  tools::TBrushDab p;
  p.color = 0x2040C0;
  for (auto _ : state) {
    for (int i = 0; i < kDabs; ++i) {
      tools::TDab d;
      d.x = dabAt(i).x();
      d.y = dabAt(i).y();
      d.radius = kRadius;
      tools::BrushDab(pic, t, d, p);
    }
    benchmark::DoNotOptimize(pic.Bits());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kDabs * (2 * kRadius + 1) * (2 * kRadius + 1));
}
BENCHMARK(BM_BrushStroke)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The floor: every pixel of every dab square read and written once.
void BM_PlainDabLoop(benchmark::State& state) {
  TIEBitmap pic = mvbench::Photo();
  pic.Bits();
  for (auto _ : state) {
    for (int i = 0; i < kDabs; ++i) {
      const QPoint c = dabAt(i);
      for (int y = c.y() - kRadius; y <= c.y() + kRadius; ++y) {
        TRGB* row = reinterpret_cast<TRGB*>(pic.ScanLine(y));
        for (int x = c.x() - kRadius; x <= c.x() + kRadius; ++x) row[x].g = uint8_t(row[x].g ^ 1);
      }
    }
    benchmark::DoNotOptimize(pic.Bits());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kDabs * (2 * kRadius + 1) * (2 * kRadius + 1));
}
BENCHMARK(BM_PlainDabLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
