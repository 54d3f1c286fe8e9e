// Pixel filters of the filter dialog and the effect commands on a 6000 x
// 4000 24-bit picture against libvips in the same run, both in memory: Sobel
// edges (vips_sobel) and brightness and gamma (vips_linear then vips_gamma,
// against our brightness/contrast/gamma chain).
#include <benchmark/benchmark.h>

#include "BenchPeers.h"
#include "BenchPictures.h"
#include "adjust/FilterRules.h"
#include "imagepack/IESobel.h"

namespace {

using mvbench::Photo;

// The filter works in place, so each pass takes a fresh copy of the photo and detaches it first;
// otherwise the second pass would filter an already filtered picture. The copy stays outside the
// TimeRun call and so out of the "sobel" time.
void BM_OursSobel(benchmark::State& s) {
  for (auto _ : s) {
    TIEBitmap b = Photo();
    b.Detach();
    mvbench::TimeRun("sobel", [&] { IEEdgeDetectSobel(b); });
  }
}
BENCHMARK(BM_OursSobel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);

// The output bitmap and the gamma table are made once before the loop, so the timed call covers
// only the pixel work.
void BM_OursBrightnessGamma(benchmark::State& s) {
  TIEBitmap out(Photo().Width(), Photo().Height());
  const filterform::TTable gamma = filterform::GammaTable(filterform::GammaOf(60));
  for (auto _ : s)
    mvbench::TimeRun("hkg", [&] { filterform::BrightnessContrastGamma(Photo(), out, 10, 0, gamma); });
}
BENCHMARK(BM_OursBrightnessGamma)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);

#ifdef MV_HAVE_VIPS
// Built on the first call and then shared by both libvips benchmarks, so the photo is converted
// once.
const mvbench::VipsPicture& VipsPhoto() {
  static const mvbench::VipsPicture p(Photo());
  return p;
}

void BM_VipsSobel(benchmark::State& s) {
  for (auto _ : s)
    mvbench::TimeRun("vips sobel", [] {
      mvbench::VipsRun(VipsPhoto(), [](VipsImage* in, VipsImage** out) { return vips_sobel(in, out, nullptr); });
    });
}
BENCHMARK(BM_VipsSobel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);

void BM_VipsLinearGamma(benchmark::State& s) {
  for (auto _ : s)
    mvbench::TimeRun("vips linear+gamma", [] {
      mvbench::VipsRun(VipsPhoto(), [](VipsImage* in, VipsImage** out) {
        VipsImage* lit = nullptr;
        // Computes 1.0 * v + 10 and, with "uchar" set, clips back to 8 bits: 250 becomes 255, not
        // 260. On failure there is no intermediate image to release.
        if (vips_linear1(in, &lit, 1.0, 10.0, "uchar", TRUE, nullptr)) return -1;
        const int r = vips_gamma(lit, out, "exponent", 1 / 2.0, nullptr);
        // The gamma result holds its own reference to its input, so this one can be dropped at
        // once.
        g_object_unref(lit);
        return r;
      });
    });
}
BENCHMARK(BM_VipsLinearGamma)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);
#endif

}  // namespace

int main(int argc, char** argv) {
  return mvbench::RunWithReport(argc, argv, "Pixel filters, 6000 x 4000, medians:", [] {
    // The second and third arguments must match the names given to TimeRun above.
    mvbench::PrintRatio("Sobel edges", "sobel", "vips sobel", "vips", 1.5);
    mvbench::PrintRatio("brightness, contrast, gamma", "hkg", "vips linear+gamma", "vips", 1.5);
  });
}
