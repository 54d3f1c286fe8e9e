// The tone-table applier at a typical camera size (6000 x 4000), in one run
// beside a plain copy of the same picture (the memory-bandwidth bound) and
// libvips' maplut with the same three tables; and a curves preview (the
// curve model's application of an edited curve) beside maplut too.
#include <benchmark/benchmark.h>

#include <cstring>

#include "BenchPeers.h"
#include "adjust/IntensityCurve.h"
#include "adjust/ToneTables.h"

namespace {

constexpr int W = 6000, H = 4000;

TIEBitmap Picture() {
  TIEBitmap b(W, H);
  for (int y = 0; y < H; ++y) {
    TRGB* p = b.PPixels_ie24RGB(0, y);
    for (int x = 0; x < W; ++x) p[x] = CreateRGB((x * 7 + y) & 255, (x + y * 3) & 255, (x ^ y) & 255);
  }
  return b;
}

TIEChannelTables Tables() { return SameTables(ContrastCurve(60, 100)); }

void BM_ApplyToneTables(benchmark::State& state) {
  const TIEBitmap src = Picture();
  TIEBitmap dst(W, H);
  const TIEChannelTables t = Tables();
  for (auto _ : state) {
    mvbench::TimeRun("applier", [&] { ApplyToneTables(src, dst, t, nullptr); });
    benchmark::DoNotOptimize(dst.Bits());
  }
}
BENCHMARK(BM_ApplyToneTables)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainCopy(benchmark::State& state) {
  const TIEBitmap src = Picture();
  TIEBitmap dst(W, H);
  for (auto _ : state) {
    mvbench::TimeRun("copy", [&] { std::memcpy(dst.Bits(), src.Bits(), src.ByteSize()); });
    benchmark::DoNotOptimize(dst.Bits());
  }
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurvesPreview(benchmark::State& state) {
  const TIEBitmap src = Picture();
  TIEBitmap dst(W, H);
  TIntensityCurveModel m;
  m.ResetCurve();
  m.MovePointsAnywhere(1, 64, 255);
  for (auto _ : state) {
    mvbench::TimeRun("curves", [&] { m.Apply(src, dst); });
    benchmark::DoNotOptimize(dst.Bits());
  }
}
BENCHMARK(BM_CurvesPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef MV_HAVE_VIPS
void BM_VipsMaplut(benchmark::State& state) {
  const mvbench::VipsPicture pic(Picture());
  const TIEChannelTables t = Tables();
  std::vector<uint8_t> rgb(256 * 3);
  for (int k = 0; k < 256; ++k) {
    rgb[size_t(k) * 3] = t.R[size_t(k)];
    rgb[size_t(k) * 3 + 1] = t.G[size_t(k)];
    rgb[size_t(k) * 3 + 2] = t.B[size_t(k)];
  }
  VipsImage* table = vips_image_new_from_memory(rgb.data(), rgb.size(), 256, 1, 3, VIPS_FORMAT_UCHAR);
  for (auto _ : state)
    mvbench::TimeRun("vips maplut", [&] {
      mvbench::VipsRun(pic, [&](VipsImage* in, VipsImage** out) { return vips_maplut(in, out, table, nullptr); });
    });
  g_object_unref(table);
}
BENCHMARK(BM_VipsMaplut)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef MV_HAVE_VIPS
  if (VIPS_INIT(argv[0])) return 1;
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\nMedian times at 6000 x 4000:\n");
  mvbench::PrintRatio("tone tables", "applier", "copy", "copy", 1.3);
  mvbench::PrintRatio("tone tables", "applier", "vips maplut", "vips", 1.0);
  mvbench::PrintRatio("curves preview", "curves", "vips maplut", "vips", 1.5);
  return 0;
}
