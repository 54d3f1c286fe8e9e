// The colour dialogs' full-size passes at camera size (6000 x 4000), each
// beside a peer, measured in one run: the selective colour correction's OK
// (integer HSV of every pixel, the non-neutral ranges written back) beside
// libvips' sRGB to HSV and back, both in memory; the saturation per range
// (every range at 150 %, the action layer's alpha marked) beside convert
// -modulate 100,150,100; the split toning's full-size build (both colours
// through their masks) beside convert -colorize 30%. Convert runs as a
// process with its plain copy subtracted (BenchConvert.h).
#include <benchmark/benchmark.h>

#include "BenchConvert.h"
#include "BenchPeers.h"
#include "BenchPictures.h"
#include "adjust/HueRanges.h"
#include "adjust/SplitToning.h"

namespace {

void BM_SelectiveColour(benchmark::State& state) {
  std::array<int, hue::kRangeCount> h{}, s{}, l{};
  // Half the ranges changed, so most pixels go there and back.
  for (size_t r = 0; r < h.size(); r += 2) {
    h[r] = 30;
    s[r] = 20;
    l[r] = -10;
  }
  const hue::TRangeCorrection c = hue::CorrectionOf(h, s, l);
  for (auto _ : state) {
    TIEBitmap work = mvbench::Photo();
    work.PPixels_ie24RGB(0, 0);  // the copy made before the timing
    mvbench::TimeRun("selective colour", [&] { hue::SelectiveColour(work, c); });
  }
}
BENCHMARK(BM_SelectiveColour)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

#ifdef MV_HAVE_VIPS
void BM_VipsHSVAndBack(benchmark::State& state) {
  const mvbench::VipsPicture pic(mvbench::Photo());
  for (auto _ : state)
    mvbench::TimeRun("vips hsv", [&] {
      mvbench::VipsRun(pic, [](VipsImage* in, VipsImage** out) {
        VipsImage* hsv = nullptr;
        int rc = vips_sRGB2HSV(in, &hsv, nullptr);
        if (rc == 0) rc = vips_HSV2sRGB(hsv, out, nullptr);
        if (hsv) g_object_unref(hsv);
        return rc;
      });
    });
}
BENCHMARK(BM_VipsHSVAndBack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
#endif

void BM_SaturationPerRange(benchmark::State& state) {
  std::array<int, hue::kRangeCount> percent{};
  percent.fill(150);
  for (auto _ : state) {
    TIEBitmap work = mvbench::Photo();
    work.PPixels_ie24RGB(0, 0);
    mvbench::TimeRun("saturation", [&] { hue::ScaleSaturation(work, percent, true); });
  }
}
BENCHMARK(BM_SaturationPerRange)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ConvertModulate(benchmark::State& state) {
  for (auto _ : state)
    if (!mvbench::TimeConvert("convert modulate", {"-modulate", "100,150,100"}, 3))
      state.SkipWithError("convert missing or failed");
}
BENCHMARK(BM_ConvertModulate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_SplitToning(benchmark::State& state) {
  splittone::TSplitToning t;
  t.hueShadows = 30;
  t.hueHighlights = 200;
  t.satHighlights = 70;
  t.effect = 0;
  for (auto _ : state) {
    TIEBitmap work = mvbench::Photo();
    work.PPixels_ie24RGB(0, 0);
    mvbench::TimeRun("split toning", [&] { splittone::Build(work, t); });
  }
}
BENCHMARK(BM_SplitToning)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ConvertColorize(benchmark::State& state) {
  for (auto _ : state)
    if (!mvbench::TimeConvert("convert colorize", {"-fill", "#ff8000", "-colorize", "30%"}, 3))
      state.SkipWithError("convert missing or failed");
}
BENCHMARK(BM_ConvertColorize)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  return mvbench::RunWithReport(argc, argv, "Median times at 6000 x 4000:", [] {
    mvbench::PrintRatio("selective colour OK", "selective colour", "vips hsv", "vips", 1.5);
    mvbench::PrintRatio("saturation per range OK", "saturation", "convert modulate", "convert", 1.5);
    mvbench::PrintRatio("split toning full-size build", "split toning", "convert colorize", "convert", 2.0);
  });
}
