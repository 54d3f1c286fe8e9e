// The gradient map at a typical camera size (6000 x 4000): our routine
// against libvips' maplut with the same 256-entry strip, in one run, with the
// ratio printed at the end. maplut looks each band up in its own band of the
// strip; ours looks the channel mean up in the whole strip: the same memory
// traffic and one table step per pixel.
#include <benchmark/benchmark.h>

#include "BenchPeers.h"
#include "layers/GradientMap.h"

namespace {

constexpr int W = 6000, H = 4000;

TGradientLut Strip() {
  TGradientLut lut;
  for (int k = 0; k < 256; ++k) lut[size_t(k)] = CreateRGB(k, (k * 3) & 255, 255 - k);
  return lut;
}

TIEBitmap Picture() {
  TIEBitmap b(W, H);
  for (int y = 0; y < H; ++y) {
    TRGB* p = b.PPixels_ie24RGB(0, y);
    for (int x = 0; x < W; ++x) p[x] = CreateRGB((x * 7 + y) & 255, (x + y * 3) & 255, (x ^ y) & 255);
  }
  return b;
}

void BM_GradientMap(benchmark::State& state) {
  const TGradientLut lut = Strip();
  const TIEBitmap source = Picture();
  for (auto _ : state) {
    state.PauseTiming();
    TIEBitmap work = source;
    work.Detach();  // the copy is not part of the map
    state.ResumeTiming();
    mvbench::TimeRun("map", [&] { ApplyGradientMap(work, lut, work.Rect()); });
    benchmark::DoNotOptimize(work.Bits());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(W) * H);
}
BENCHMARK(BM_GradientMap)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef MV_HAVE_VIPS
void BM_VipsMaplut(benchmark::State& state) {
  const mvbench::VipsPicture pic(Picture());
  const TGradientLut lut = Strip();
  std::vector<uint8_t> rgb(256 * 3);
  for (int k = 0; k < 256; ++k) {
    rgb[size_t(k) * 3] = lut[size_t(k)].r;
    rgb[size_t(k) * 3 + 1] = lut[size_t(k)].g;
    rgb[size_t(k) * 3 + 2] = lut[size_t(k)].b;
  }
  VipsImage* table = vips_image_new_from_memory(rgb.data(), rgb.size(), 256, 1, 3, VIPS_FORMAT_UCHAR);
  for (auto _ : state) {
    mvbench::TimeRun("vips maplut", [&] {
      mvbench::VipsRun(pic, [&](VipsImage* in, VipsImage** out) { return vips_maplut(in, out, table, nullptr); });
    });
  }
  g_object_unref(table);
  state.SetItemsProcessed(state.iterations() * int64_t(W) * H);
}
BENCHMARK(BM_VipsMaplut)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace

int main(int argc, char** argv) {
  return mvbench::RunWithReport(argc, argv, "Median gradient-map times at 6000 x 4000:",
                                [] { mvbench::PrintRatio("gradient map", "map", "vips maplut", "vips", 1.5); });
}
