// Free rotation of a 6000 x 4000 24-bit picture by 7.3 degrees with the
// bicubic kernel, against libvips' rotate with its bicubic interpolator on
// the same picture, both in memory and on all cores; the bilinear and the
// nearest-pixel turns are shown beside them.
#include <benchmark/benchmark.h>

#include "BenchPeers.h"
#include "BenchPictures.h"
#include "imagepack/IEGeometry.h"

namespace {

constexpr double kAngle = 7.3;

void BM_RotateFree(benchmark::State& s) {
  const auto q = TIERotateQuality(s.range(0));
  const char* names[] = {"nearest", "fast", "bilinear", "bicubic"};
  for (auto _ : s) {
    TIEBitmap out;
    mvbench::TimeRun(std::string("ours ") + names[s.range(0)],
                     [&] { out = IERotate(mvbench::Photo(), kAngle, q, TRGB{0, 0, 0}); });
    benchmark::DoNotOptimize(out.Bits());
  }
}
BENCHMARK(BM_RotateFree)
    ->Arg(int(TIERotateQuality::Bicubic))->Arg(int(TIERotateQuality::Bilinear))->Arg(int(TIERotateQuality::Nearest))
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

#ifdef MV_HAVE_VIPS
void BM_VipsRotateBicubic(benchmark::State& s) {
  static const mvbench::VipsPicture pic(mvbench::Photo());
  for (auto _ : s) {
    mvbench::TimeRun("vips bicubic", [&] {
      const bool ok = mvbench::VipsRun(pic, [](VipsImage* in, VipsImage** out) {
        VipsInterpolate* bicubic = vips_interpolate_new("bicubic");
        const int r = vips_rotate(in, out, kAngle, "interpolate", bicubic, nullptr);
        g_object_unref(bicubic);
        return r;
      });
      if (!ok) s.SkipWithError("vips rotate failed");
    });
  }
}
BENCHMARK(BM_VipsRotateBicubic)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);
#endif

}  // namespace

int main(int argc, char** argv) {
  mvbench::Photo();  // made before any timing
  return mvbench::RunWithReport(argc, argv, "Free rotation by 7.3 degrees, 6000 x 4000, medians:", [] {
    mvbench::PrintRatio("bicubic", "ours bicubic", "vips bicubic", "vips", 1.5);
    mvbench::PrintRatio("bilinear (against vips bicubic)", "ours bilinear", "vips bicubic", "vips");
    mvbench::PrintRatio("nearest (against vips bicubic)", "ours nearest", "vips bicubic", "vips");
  });
}
