// The filter commands' whole-picture passes on the 6000 x 4000 photo, as the
// command runs them after OK: the unsharp mask at radius 2 (the Gaussian's
// spread), threshold 0, 100 %, beside libvips' sharpen at the same sigma in
// memory and ImageMagick's convert -unsharp as a process less a plain copy
// (BenchConvert.h), all in one run, ratios printed at the end.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "BenchConvert.h"
#include "BenchPeers.h"
#include "BenchPhotoRun.h"
#include "app/MyTools.h"

namespace {

using mvbench::Photo;

void BM_UnsharpMaskRadius2(benchmark::State& s) {
  const mytools::TUnsharpParams p{.Threshold = 0, .Radius = 2, .DarkStrength = 100, .LightStrength = 100};
  mvbench::RunOnPhoto(s, [&p](TIEBitmap& b) { mytools::UnsharpMaskView(b, p); }, "usm2");
}
BENCHMARK(BM_UnsharpMaskRadius2)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

#ifdef MV_HAVE_VIPS
const mvbench::VipsPicture& VipsPhoto() {
  static const mvbench::VipsPicture p(Photo());
  return p;
}
void BM_VipsSharpenSigma2(benchmark::State& s) {
  for (auto _ : s) {
    bool ok = true;
    mvbench::TimeRun("vipssharpen2", [&] {
      ok = mvbench::VipsRun(VipsPhoto(),
                            [](VipsImage* in, VipsImage** out) { return vips_sharpen(in, out, "sigma", 2.0, nullptr); });
    });
    if (!ok) s.SkipWithError("vips_sharpen failed");
  }
}
BENCHMARK(BM_VipsSharpenSigma2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
#endif

void BM_ConvertUnsharp(benchmark::State& s) {
  for (auto _ : s)
    if (!mvbench::TimeConvert("convertunsharp2", {"-unsharp", "0x2+1+0"})) s.SkipWithError("convert missing or failed");
}
BENCHMARK(BM_ConvertUnsharp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  char heading[80];
  std::snprintf(heading, sizeof heading, "All-core times on %d x %d:", mvbench::kPhotoW, mvbench::kPhotoH);
  return mvbench::RunWithReport(argc, argv, heading, [] {
    mvbench::PrintRatio("unsharp mask r 2 vs vips sharpen sigma 2", "usm2", "vipssharpen2", "vips", 1.5);
    // convert as a process: its best time less a plain copy, against our best.
    const double ours = mvbench::Best("usm2"), im = mvbench::Best("convertunsharp2");
    if (ours > 0 && im > 0)
      std::printf("  %-44s ours %8.1f ms   convert        %8.1f ms   ours/convert = %.2f (target < 1)\n",
                  "unsharp mask r 2 vs -unsharp 0x2+1+0", ours * 1e3, im * 1e3, ours / im);
  });
}
