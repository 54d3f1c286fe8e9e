// False colours, tone transfer and the two line decorations at a typical
// camera size (6000 x 4000), in one run: MapGrayToColor beside libvips'
// maplut with a 256-entry three-band table and beside a plain copy (the
// memory-bandwidth bound); the tone transfer beside vips stats plus vips
// linear with the same means and spreads; scan lines (the runner's rule on
// the whole picture) and the dot raster beside the copy.
#include <benchmark/benchmark.h>

#include <cstring>

#include "BenchPeers.h"
#include "app/Imageprocessing_Unit.h"
#include "imagepack/IEColorOps.h"
#include "imagepack/IEDecorations.h"
#include "imagepack/TImageEnProc.h"
#include "mytools/MyTools.h"

namespace {

constexpr int W = 6000, H = 4000;

const TIEBitmap& Picture() {
  static const TIEBitmap b = [] {
    TIEBitmap p(W, H);
    for (int y = 0; y < H; ++y) {
      TRGB* row = p.PPixels_ie24RGB(0, y);
      for (int x = 0; x < W; ++x) row[x] = CreateRGB((x * 7 + y) & 255, (x + y * 3) & 255, (x ^ y) & 255);
    }
    return p;
  }();
  return b;
}

// A fresh private copy of the picture, made outside the timing.
TIEBitmap Work(benchmark::State& state) {
  state.PauseTiming();
  TIEBitmap w = Picture();
  w.Detach();
  state.ResumeTiming();
  return w;
}

void BM_PlainCopy(benchmark::State& state) { mvbench::TimePlainCopy(state, Picture()); }
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MapGrayToColor(benchmark::State& state) {
  TIEColorMap map;
  BuildGrayColorMap(1, map);
  for (auto _ : state) {
    TIEBitmap work = Work(state);
    mvbench::TimeRun("map", [&] { MapGrayToColor(work, map); });
    benchmark::DoNotOptimize(work.Bits());
  }
}
BENCHMARK(BM_MapGrayToColor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ToneTransfer(benchmark::State& state) {
  TIEBitmap reference(1500, 1000);
  reference.Fill(CreateRGB(90, 140, 60));
  reference.FillRect(QRect(0, 0, 700, 1000), CreateRGB(200, 30, 120));
  for (auto _ : state) {
    TIEBitmap work = Work(state);
    mvbench::TimeRun("transfer", [&] { mytools::TransferColorStats(work, reference); });
    benchmark::DoNotOptimize(work.Bits());
  }
}
BENCHMARK(BM_ToneTransfer)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScanLines(benchmark::State& state) {
  TIELayerList layers;
  TImageEnProc proc(&layers, nullptr);
  TRunnerViews views;
  runner::TRunEnv env;
  env.Views = &views;
  for (auto _ : state) {
    layers.Reset(Work(state));
    mvbench::TimeRun("scanlines", [&] { runner::RunStep(proc, QStringLiteral("Scanlines"), true, false, env); });
  }
}
BENCHMARK(BM_ScanLines)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Raster(benchmark::State& state) {
  for (auto _ : state) {
    TIEBitmap work = Work(state);
    mvbench::TimeRun("raster", [&] { IEPaintMark(work, 1, CreateRGB(255, 0, 0)); });
    benchmark::DoNotOptimize(work.Bits());
  }
}
BENCHMARK(BM_Raster)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef MV_HAVE_VIPS
void BM_VipsMaplut(benchmark::State& state) {
  const mvbench::VipsPicture pic(Picture());
  TIEColorMap map;
  BuildGrayColorMap(1, map);
  std::vector<uint8_t> rgb(256 * 3);
  for (int k = 0; k < 256; ++k) {
    rgb[size_t(k) * 3] = map[size_t(k)].r;
    rgb[size_t(k) * 3 + 1] = map[size_t(k)].g;
    rgb[size_t(k) * 3 + 2] = map[size_t(k)].b;
  }
  mvbench::TimeVipsMaplut(state, pic, rgb);
}
BENCHMARK(BM_VipsMaplut)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer's tone transfer: the statistics of the picture, then one linear
// map per band (a x + b, cast back to bytes).
void BM_VipsStatsLinear(benchmark::State& state) {
  const mvbench::VipsPicture pic(Picture());
  for (auto _ : state)
    mvbench::TimeRun("vips stats+linear", [&] {
      VipsImage* in = pic.Image();
      VipsImage* stats = nullptr;
      double a[3] = {1, 1, 1}, b[3] = {0, 0, 0};
      if (in && vips_stats(in, &stats, nullptr) == 0) {
        for (int c = 0; c < 3; ++c) {
          const double mean = *VIPS_MATRIX(stats, 4, c + 1), dev = *VIPS_MATRIX(stats, 5, c + 1);
          a[c] = dev > 0 ? 40.0 / dev : 1;
          b[c] = 120 - mean * a[c];
        }
        g_object_unref(stats);
      }
      if (in) g_object_unref(in);
      mvbench::VipsRun(pic, [&](VipsImage* im, VipsImage** out) {
        VipsImage* lin = nullptr;
        if (vips_linear(im, &lin, a, b, 3, "uchar", TRUE, nullptr)) return -1;
        *out = lin;
        return 0;
      });
    });
}
BENCHMARK(BM_VipsStatsLinear)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace

int main(int argc, char** argv) {
  return mvbench::RunWithReport(argc, argv, "Median false-colour, tone-transfer and decoration times at 6000 x 4000:", [] {
    mvbench::PrintRatio("MapGrayToColor", "map", "vips maplut", "vips", 1.2);
    mvbench::PrintRatio("MapGrayToColor", "map", "copy", "copy");
    mvbench::PrintRatio("tone transfer", "transfer", "vips stats+linear", "vips", 1.5);
    mvbench::PrintRatio("scan lines", "scanlines", "copy", "copy");
    mvbench::PrintRatio("raster", "raster", "copy", "copy");
  });
}
