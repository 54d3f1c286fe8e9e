// The colour dialogs' per-range pass at camera size (6000 x 4000): the
// selective colour correction's OK (integer HSV of every pixel, the
// non-neutral ranges written back) beside libvips' sRGB to HSV and back,
// both in memory, measured in one run.
#include <benchmark/benchmark.h>

#include "BenchPeers.h"
#include "BenchPictures.h"
#include "adjust/HueRanges.h"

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

}  // namespace

int main(int argc, char** argv) {
  return mvbench::RunWithReport(argc, argv, "Median times at 6000 x 4000:", [] {
    mvbench::PrintRatio("selective colour OK", "selective colour", "vips hsv", "vips", 1.5);
  });
}
