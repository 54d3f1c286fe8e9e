// Blur-difference filters on a 6000 x 4000 picture (the final application of
// a dialog), each on all cores and on one thread for the speed-up; and the
// picture library's blur and unsharp mask beside libvips' gaussblur (at the
// same sigma) and sharpen, both in memory, with the ratios printed at the end.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "BenchPeers.h"
#include "BenchPhotoRun.h"
#include "BenchPictures.h"
#include "imagepack/IEBlur.h"
#include "imagepack/IEParallel.h"
#include "mytools/MyTools.h"

using namespace mytools;

namespace {

// Times filters on one shared photo and ties the timings to a closing report through plain string
// keys. Each filter benchmark wraps one call in a lambda and hands it to Run, while the vips
// benchmarks time themselves with TimeRun. The lambda in main then names pairs of these keys and
// prints their ratios, so a key changed in a benchmark must be changed there too. Filters run
// without a key have no ratio line.
constexpr int kW = mvbench::kPhotoW, kH = mvbench::kPhotoH;

using mvbench::Photo;

void Run(benchmark::State& state, const std::function<void(TIEBitmap&)>& filter, const std::string& key = {}) {
  mvbench::RunOnPhoto(state, filter, key);
}

void BM_SoftenUSM(benchmark::State& s) {
  // Designated initialisers must follow the order in which the struct declares its fields; a field
  // left out takes its default.
  Run(s, [](TIEBitmap& b) { SoftenUSM(b, {.Threshold = 20, .Strength = 128, .Radius = 4}); });
}
void BM_HighPassBlend(benchmark::State& s) {
  Run(s, [](TIEBitmap& b) { HighPassBlend(b, {.Blend = THighPassBlend::SoftLight, .Opacity = 80, .Radius = 5}); });
}
void BM_UnsharpMask(benchmark::State& s) {
  const TUnsharpParams p{.Threshold = 4, .Radius = 3, .DarkStrength = 120, .LightStrength = 80};
  // Capturing p by reference holds because p lives until Run returns.
  Run(s, [&p](TIEBitmap& b) { UnsharpMaskView(b, p); }, "usmview");
}
void BM_UnsharpMaskLuminance(benchmark::State& s) {
  Run(s, [](TIEBitmap& b) {
    UnsharpMaskView(b, {.Model = TBlurDiffModel::RGBLuminance, .Threshold = 4, .Radius = 3, .DarkStrength = 120,
                        .LightStrength = 80});
  });
}
void BM_LocalContrastUSM(benchmark::State& s) {
  Run(s, [](TIEBitmap& b) { LocalContrastUSM(b, {.Radius = 30, .DarkStrength = 60, .LightStrength = 60}); });
}
void BM_SmoothByThreshold(benchmark::State& s) {
  Run(s, [](TIEBitmap& b) { SmoothByThreshold(b, {.Channels = bdRGB, .Threshold = 12, .Mixing = 160, .Radius = 3}); });
}
void BM_BlurSelectedChannels(benchmark::State& s) {
  Run(s, [](TIEBitmap& b) { BlurSelectedChannels(b, {.Channels = bdRed | bdBlue, .Radius = 6}); });
}
void BM_BlurSelectedChannelsMedian(benchmark::State& s) {
  Run(s, [](TIEBitmap& b) { BlurSelectedChannels(b, {.Channels = bdRGB, .Median = true, .Radius = 3}); });
}

// The library's routines; the argument after the thread count is the radius.
void BM_LibraryBlur(benchmark::State& s) {
  // range(0) is the thread count, so Args({0, 10}) gives radius 10 here and the key blur10.
  const int radius = int(s.range(1));
  Run(s, [radius](TIEBitmap& b) { IEBlur(b, radius); }, "blur" + std::to_string(radius));
}
void BM_LibraryUnsharpMask(benchmark::State& s) {
  Run(s, [](TIEBitmap& b) { IEUnsharpMask(b, 3, 1.0, 0.02); }, "usm");
}

// The argument 0 means all cores and 1 a single thread. Real time is reported because CPU time of
// the calling thread would miss work done on other threads.
#define MV_BLURDIFF(fn) BENCHMARK(fn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2)
MV_BLURDIFF(BM_SoftenUSM);
MV_BLURDIFF(BM_HighPassBlend);
// Registered without the macro to get five iterations, the same number as the vips runs it is
// compared with.
BENCHMARK(BM_UnsharpMask)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
MV_BLURDIFF(BM_UnsharpMaskLuminance);
MV_BLURDIFF(BM_LocalContrastUSM);
MV_BLURDIFF(BM_SmoothByThreshold);
MV_BLURDIFF(BM_BlurSelectedChannels);
MV_BLURDIFF(BM_BlurSelectedChannelsMedian);
BENCHMARK(BM_LibraryBlur)
    ->Args({0, 3})
    ->Args({0, 10})
    ->Args({1, 3})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(BM_LibraryUnsharpMask)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

#ifdef MV_HAVE_VIPS
// The static is built on the first call and kept, so both vips benchmarks read the same picture.
const mvbench::VipsPicture& VipsPhoto() {
  static const mvbench::VipsPicture p(Photo());
  return p;
}

void BM_VipsGaussBlur(benchmark::State& s) {
  // There is no thread argument here, so the radius is range(0), unlike in BM_LibraryBlur.
  const int radius = int(s.range(0));
  const double sigma = IEBlurSigma(radius);
  for (auto _ : s) {
    bool ok = true;
    mvbench::TimeRun("vipsblur" + std::to_string(radius), [&] {
      // The vips call takes optional name and value pairs, and the closing nullptr ends that list.
      ok = mvbench::VipsRun(VipsPhoto(),
                            [&](VipsImage* in, VipsImage** out) { return vips_gaussblur(in, out, sigma, nullptr); });
    });
    if (!ok) s.SkipWithError("vips_gaussblur failed");
  }
  s.counters["sigma"] = sigma;
}
BENCHMARK(BM_VipsGaussBlur)->Arg(3)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_VipsSharpen(benchmark::State& s) {
  // Radius 3 matches the radius of both unsharp masks that main sets against this run.
  const double sigma = IEBlurSigma(3);
  for (auto _ : s) {
    bool ok = true;
    mvbench::TimeRun("vipssharpen", [&] {
      ok = mvbench::VipsRun(
          VipsPhoto(), [&](VipsImage* in, VipsImage** out) { return vips_sharpen(in, out, "sigma", sigma, nullptr); });
    });
    if (!ok) s.SkipWithError("vips_sharpen failed");
  }
}
BENCHMARK(BM_VipsSharpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
#endif

}  // namespace

int main(int argc, char** argv) {
  char heading[96];
  std::snprintf(heading, sizeof heading, "Median all-core times on %d x %d, in memory, against libvips:", kW, kH);
  return mvbench::RunWithReport(argc, argv, heading, [] {
    char label[96];
    // These radii must be registered for both blur benchmarks: 10 looks up blur10 and vipsblur10.
    for (int radius : {3, 10}) {
      std::snprintf(label, sizeof label, "blur radius %d vs gaussblur sigma %.2f", radius, IEBlurSigma(radius));
      mvbench::PrintRatio(label, "blur" + std::to_string(radius), "vipsblur" + std::to_string(radius), "vips", 1.5);
    }
    mvbench::PrintRatio("UnsharpMaskView radius 3 vs sharpen", "usmview", "vipssharpen", "vips", 1.5);
    mvbench::PrintRatio("library unsharp mask radius 3 vs sharpen", "usm", "vipssharpen", "vips", 1.5);
  });
}
