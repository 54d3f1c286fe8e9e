// One run of the raw developer's quick corrections (all ten sliders off
// neutral: six tone curves, sharpening, saturation and vibrance) on a
// 6000 x 4000 picture, beside libvips' maplut (one tone table) followed by
// sharpen on the same picture, both in memory, measured in one run.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "BenchPeers.h"
#include "BenchPictures.h"
#include "rawdev/QuickCorrections.h"

namespace {

const rawdev::TQuickSliders kAll{.exposure = 20, .highlights = 30, .fillLight = 25, .contrast = 40, .brightness = 30,
                                 .black = 8, .white = 240, .saturation = 15, .clarity = 7, .vibrance = 20};

void BM_QuickCorrections(benchmark::State& s) {
  TIntensityCurveModel curve;
  for (auto _ : s) {
    mvbench::TimeRun("quick", [&] {
      const rawdev::TQuickResult r = rawdev::RunQuickCorrections(mvbench::Photo(), kAll, curve);
      benchmark::DoNotOptimize(r.picture.Width());
    });
  }
}
BENCHMARK(BM_QuickCorrections)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

#ifdef MV_HAVE_VIPS
void BM_VipsMaplutSharpen(benchmark::State& s) {
  static const mvbench::VipsPicture pic(mvbench::Photo());
  // A tone table of the same kind as the curves: a soft S.
  static uint8_t lut[256];
  for (int i = 0; i < 256; ++i) lut[i] = uint8_t(std::clamp(int(i + 30 * std::sin(i * 3.14159 / 128)), 0, 255));
  bool ok = true;
  for (auto _ : s) {
    mvbench::TimeRun("vips", [&] {
      ok = mvbench::VipsRun(pic, [](VipsImage* in, VipsImage** out) {
        VipsImage* table = vips_image_new_from_memory(lut, 256, 256, 1, 1, VIPS_FORMAT_UCHAR);
        VipsImage* mapped = nullptr;
        int rc = table ? vips_maplut(in, &mapped, table, nullptr) : -1;
        if (rc == 0) {
          mapped->Type = VIPS_INTERPRETATION_sRGB;
          rc = vips_sharpen(mapped, out, "sigma", 7 / 6.0, nullptr);
        }
        if (mapped) g_object_unref(mapped);
        if (table) g_object_unref(table);
        return rc;
      });
    });
  }
  if (!ok) s.SkipWithError("vips maplut or sharpen failed");
}
BENCHMARK(BM_VipsMaplutSharpen)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
#endif

}  // namespace

int main(int argc, char** argv) {
  // The corrections show a busy cursor: they need an application.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return mvbench::RunWithReport(argc, argv, "6000 x 4000, medians of the runs in memory:", [] {
    mvbench::PrintRatio("quick corrections vs vips maplut + sharpen", "quick", "vips", "vips", 2.0);
  });
}
