// The filter commands' whole-picture passes on the 6000 x 4000 photo, as the
// command runs them after OK: the unsharp mask at radius 2 (the Gaussian's
// spread), threshold 0, 100 %, beside libvips' sharpen at the same sigma in
// memory and ImageMagick's convert -unsharp as a process less a plain copy
// (BenchConvert.h); coarse painting, the easy pencil sketch, vintage and
// bleach bypass beside convert -paint, -sketch, -charcoal and the same
// chains in vips; all in one run, ratios printed at the end.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "BenchConvert.h"
#include "BenchPeers.h"
#include "BenchPhotoRun.h"
#include "app/MyTools.h"
#include "filters/PaintingEffects.h"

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

void BM_CoarsePaintRadius5(benchmark::State& s) {
  mvbench::RunOnPhoto(s, [](TIEBitmap& b) { filters::CoarsePaint(b, 5, 0, false); }, "paint5");
}
BENCHMARK(BM_CoarsePaintRadius5)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_PencilSketchEasy(benchmark::State& s) {
  const TIEPencilSketchParams p = filters::EasyPencilParams(10, 4, false);
  mvbench::RunOnPhoto(s, [&p](TIEBitmap& b) { IEPencilSketch(b, p); }, "pencil");
}
BENCHMARK(BM_PencilSketchEasy)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Vintage(benchmark::State& s) {
  mvbench::RunOnPhoto(s, [](TIEBitmap& b) { filters::VintageLook(b, 15, 150); }, "vintage");
}
BENCHMARK(BM_Vintage)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Bleach(benchmark::State& s) {
  mvbench::RunOnPhoto(s, [](TIEBitmap& b) { filters::BleachBypass(b, 25, filters::BleachGamma(35)); }, "bleach");
}
BENCHMARK(BM_Bleach)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

#ifdef MV_HAVE_VIPS
// Vintage as a vips chain: screen of the picture over itself, a Gaussian
// blur of that multiplied over it at an opacity of 150 / 255.
void BM_VipsVintage(benchmark::State& s) {
  for (auto _ : s) {
    bool ok = true;
    mvbench::TimeRun("vipsvintage", [&] {
      ok = mvbench::VipsRun(VipsPhoto(), [](VipsImage* in, VipsImage** out) {
        VipsImage *scr = nullptr, *blur = nullptr, *mul = nullptr, *mix = nullptr;
        int r = vips_composite2(in, in, &scr, VIPS_BLEND_MODE_SCREEN, nullptr);
        if (!r) r = vips_gaussblur(scr, &blur, 15.0 / 2, nullptr);
        if (!r) r = vips_composite2(scr, blur, &mul, VIPS_BLEND_MODE_MULTIPLY, nullptr);
        if (!r) r = vips_linear1(mul, &mix, 150.0 / 255, 0, nullptr);
        if (!r) r = vips_cast_uchar(mix, out, nullptr);
        for (VipsImage* i : {scr, blur, mul, mix})
          if (i) g_object_unref(i);
        return r;
      });
    });
    if (!ok) s.SkipWithError("vips vintage chain failed");
  }
}
BENCHMARK(BM_VipsVintage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Bleach as a vips chain: less saturation (a linear mix towards the grey
// copy) and the gamma.
void BM_VipsBleach(benchmark::State& s) {
  for (auto _ : s) {
    bool ok = true;
    mvbench::TimeRun("vipsbleach", [&] {
      ok = mvbench::VipsRun(VipsPhoto(), [](VipsImage* in, VipsImage** out) {
        VipsImage *grey = nullptr, *lin = nullptr, *gam = nullptr;
        int r = vips_colourspace(in, &grey, VIPS_INTERPRETATION_B_W, nullptr);
        double a[] = {0.75, 0.75, 0.75};
        if (!r) r = vips_linear(in, &lin, a, a, 3, nullptr);
        if (!r) r = vips_gamma(lin, &gam, "exponent", 50.0 / 40, nullptr);
        if (!r) r = vips_cast_uchar(gam, out, nullptr);
        for (VipsImage* i : {grey, lin, gam})
          if (i) g_object_unref(i);
        return r;
      });
    });
    if (!ok) s.SkipWithError("vips bleach chain failed");
  }
}
BENCHMARK(BM_VipsBleach)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
#endif

void BM_ConvertPaint(benchmark::State& s) {
  for (auto _ : s)
    if (!mvbench::TimeConvert("convertpaint5", {"-paint", "5"}, 1)) s.SkipWithError("convert missing or failed");
}
BENCHMARK(BM_ConvertPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_ConvertSketch(benchmark::State& s) {
  for (auto _ : s)
    if (!mvbench::TimeConvert("convertsketch", {"-sketch", "0x10+120"}, 1)) s.SkipWithError("convert missing or failed");
}
BENCHMARK(BM_ConvertSketch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_ConvertCharcoal(benchmark::State& s) {
  for (auto _ : s)
    if (!mvbench::TimeConvert("convertcharcoal", {"-charcoal", "2"}, 1)) s.SkipWithError("convert missing or failed");
}
BENCHMARK(BM_ConvertCharcoal)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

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
    auto vsConvert = [](const char* label, const char* oursKey, const char* imKey) {
      const double ours = mvbench::Best(oursKey), im = mvbench::Best(imKey);
      if (ours > 0 && im > 0)
        std::printf("  %-44s ours %8.1f ms   convert        %8.1f ms   ours/convert = %.2f (target < 1)\n", label,
                    ours * 1e3, im * 1e3, ours / im);
    };
    vsConvert("unsharp mask r 2 vs -unsharp 0x2+1+0", "usm2", "convertunsharp2");
    vsConvert("coarse painting r 5 vs -paint 5", "paint5", "convertpaint5");
    vsConvert("pencil sketch easy vs -sketch 0x10+120", "pencil", "convertsketch");
    vsConvert("pencil sketch easy vs -charcoal 2", "pencil", "convertcharcoal");
    mvbench::PrintRatio("vintage vs vips screen/blur/multiply", "vintage", "vipsvintage", "vips", 1.5);
    mvbench::PrintRatio("bleach vs vips linear/gamma", "bleach", "vipsbleach", "vips", 1.5);
  });
}
