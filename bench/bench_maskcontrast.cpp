// Contrast masking at full size on a 6000 x 4000 picture (what OK of the
// dialog computes), with the dialog's default blur, beside libvips'
// gaussblur of the same sigma, both in memory; the ratio is printed at the end.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchPeers.h"
#include "BenchPhotoRun.h"
#include "BenchPictures.h"
#include "adjust/MaskContrast.h"
#include "imagepack/IEBlur.h"

namespace {

constexpr int kRadius = 32;  // the blur slider without a settings file

void BM_MaskContrast(benchmark::State& s) {
  TIEColorCurve curve;
  curve.SetCurveString(maskcontrast::CurveText(50, 50));
  mvbench::RunOnPhoto(s, [&](TIEBitmap& b) { maskcontrast::Apply(b, kRadius, curve); }, "maskcontrast");
}
BENCHMARK(BM_MaskContrast)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

#ifdef MV_HAVE_VIPS
void BM_VipsGaussBlur(benchmark::State& s) {
  static const mvbench::VipsPicture pic(mvbench::Photo());
  const double sigma = IEBlurSigma(kRadius);
  for (auto _ : s) {
    bool ok = true;
    mvbench::TimeRun("vipsblur", [&] {
      ok = mvbench::VipsRun(pic, [&](VipsImage* in, VipsImage** out) { return vips_gaussblur(in, out, sigma, nullptr); });
    });
    if (!ok) s.SkipWithError("vips_gaussblur failed");
  }
  s.counters["sigma"] = sigma;
}
BENCHMARK(BM_VipsGaussBlur)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
#endif

}  // namespace

int main(int argc, char** argv) {
  char heading[96];
  std::snprintf(heading, sizeof heading, "Median all-core times on %d x %d, in memory, against libvips:",
                mvbench::kPhotoW, mvbench::kPhotoH);
  return mvbench::RunWithReport(argc, argv, heading, [] {
    char label[96];
    std::snprintf(label, sizeof label, "contrast masking radius %d vs gaussblur sigma %.2f", kRadius,
                  IEBlurSigma(kRadius));
    mvbench::PrintRatio(label, "maskcontrast", "vipsblur", "vips", 2.0);
  });
}
