// The orientation commands on a 6000 x 4000 24-bit picture against libvips
// in the same run, both in memory: a left-right flip (vips_flip) and a
// quarter turn into a new picture (vips_rot d90). Our flip works in place on
// a picture of its own, as the command does on the current layer.
#include <benchmark/benchmark.h>

#include "BenchPeers.h"
#include "BenchPictures.h"
#include "imagepack/IEGeometry.h"

namespace {

using mvbench::Photo;

void BM_OursFlip(benchmark::State& s) {
  TIEBitmap b = Photo();
  b.Detach();
  for (auto _ : s) mvbench::TimeRun("flip", [&] { IEFlipHorizontal(b); });
}
BENCHMARK(BM_OursFlip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_OursRotate90(benchmark::State& s) {
  for (auto _ : s) {
    TIEBitmap out;
    mvbench::TimeRun("rot90", [&] { out = IERotate(Photo(), 90, false, TRGB{}); });
    benchmark::DoNotOptimize(out.Bits());
  }
}
BENCHMARK(BM_OursRotate90)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

#ifdef MV_HAVE_VIPS
const mvbench::VipsPicture& VipsPhoto() {
  static const mvbench::VipsPicture p(Photo());
  return p;
}

void BM_VipsFlip(benchmark::State& s) {
  for (auto _ : s)
    mvbench::TimeRun("vips flip", [] {
      mvbench::VipsRun(VipsPhoto(), [](VipsImage* in, VipsImage** out) {
        return vips_flip(in, out, VIPS_DIRECTION_HORIZONTAL, nullptr);
      });
    });
}
BENCHMARK(BM_VipsFlip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_VipsRotate90(benchmark::State& s) {
  for (auto _ : s)
    mvbench::TimeRun("vips rot90", [] {
      mvbench::VipsRun(VipsPhoto(), [](VipsImage* in, VipsImage** out) { return vips_rot(in, out, VIPS_ANGLE_D90, nullptr); });
    });
}
BENCHMARK(BM_VipsRotate90)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

#endif

}  // namespace

int main(int argc, char** argv) {
  return mvbench::RunWithReport(argc, argv, "Orientation, 6000 x 4000, medians:", [] {
    mvbench::PrintRatio("flip left-right", "flip", "vips flip", "vips", 1.5);
    mvbench::PrintRatio("quarter turn", "rot90", "vips rot90", "vips", 1.5);
  });
}
