// Engine effects on the 6000 x 4000 photo: each on all cores and on one
// thread for the speed-up (the Gaussian also on 8 and 15 threads), against libvips in memory or ImageMagick's
// convert as a process (BenchConvert.h), as their targets name them.
#include "BenchEngine.h"
#include "BenchConvert.h"

#include <cmath>

namespace {

using namespace fx;

// Fills GfxInt and GfxFloat from index 0 in list order, so a setting's place in the braces decides
// which parameter it becomes; entries beyond the lists keep the defaults of TGfxValues. V(14, {2},
// {7.5f}) sets GfxId 14, GfxInt[0] = 2 and GfxFloat[0] = 7.5. The lists must not be longer than
// those arrays.
TGfxValues V(int id, std::initializer_list<int> ints, std::initializer_list<float> floats = {}) {
  TGfxValues v;
  v.GfxId = id;
  size_t k = 0;
  for (int i : ints) v.GfxInt[k++] = i;
  k = 0;
  for (float f : floats) v.GfxFloat[k++] = f;
  return v;
}

// sigma0 of the engine's recursive Gaussian for radius r.
double Sigma0(double r) { return r / std::sqrt(2 * std::log(255.0)); }

// Defines BM_name and registers it. The text ends without a semicolon so that a use can chain more
// Arg calls. A comma in the values argument must stand inside parentheses, since braces alone do
// not stop the preprocessor from splitting there. The expression is evaluated anew at each call of
// the benchmark function.
#define MV_EFFECT(name, key, values)                                                                \
  void BM_##name(benchmark::State& s) { mvbench::RunEngine(s, key, GfxDispatchTable(), values); } \
  BENCHMARK(BM_##name)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2)

// The two extra runs supply the 8 and 15 thread times that the efficiency lines in main ask for.
MV_EFFECT(GaussianIIR, "gauss", V(14, {2}, {7.5f}))->Arg(8)->Arg(15);
// Differs from the run above in the radius alone, and is the yardstick for the tilt-shift at the
// same 100.
MV_EFFECT(GaussianIIR100, "gauss100", V(14, {2}, {100}));
MV_EFFECT(TiltShift100, "tilt100", V(5, {100, 45}, {0.5f}));
MV_EFFECT(MedianSquare2, "median2", V(0, {1, 2, 50}));
MV_EFFECT(UnSharpen, "unsharp", V(15, {2, 10}));
MV_EFFECT(Canny, "canny", V(25, {30, 60}, {5}));
MV_EFFECT(Motion, "motion", V(16, {30, 10}));
MV_EFFECT(ZoomHigh, "zoom", V(3, {2, 20}, {0, 0}));
MV_EFFECT(HistEqualize, "histeq", V(22, {100}));
MV_EFFECT(Sepia, "sepia", V(8, {80}));
MV_EFFECT(ExposureContrast, "exposure", V(28, {40, -30}));
// V has no list for GfxBool, so a lambda sets the flag and is called on the spot by the closing
// parentheses.
MV_EFFECT(ShadowHighlightsHsv, "shadowhsv", [] {
  TGfxValues v = V(2, {40, -30, 20, -10});
  v.GfxBool[0] = true;
  return v;
}());
MV_EFFECT(FilmStock, "filmstock", V(18, {640}));
MV_EFFECT(OilPaint3, "oil3", V(6, {3, 20}));
MV_EFFECT(Sketch, "sketch", V(17, {90, 28, 5, 50}));
MV_EFFECT(Paint, "paint", V(23, {30, 9, 50}));
MV_EFFECT(Diffuse, "diffuse", V(21, {3, 10, 10}));
MV_EFFECT(Halftone, "halftone", V(4, {108, 162, 90}, {2.5f}));
MV_EFFECT(GlassTiles, "glass", V(7, {45, 50, 0}));
MV_EFFECT(Kaleidoscope, "kaleido", V(13, {3, 0, 0, 100}));

#ifdef MV_HAVE_VIPS
void BM_VipsGauss(benchmark::State& s) {
  // Sigma0(7.5) is about 2.25, which gives libvips the blur width of the engine's radius 7.5. The
  // nullptr ends the variable argument list and must stay last.
  mvbench::RunVips(s, "vipsgauss", [](VipsImage* in, VipsImage** out) {
    return vips_gaussblur(in, out, Sigma0(7.5), nullptr);
  });
}
void BM_VipsRank(benchmark::State& s) {
  // A 5 x 5 window holds 25 sorted values, numbered 0 to 24, so index 12 is the median. Radius 2
  // spans 2 * 2 + 1 = 5 pixels.
  mvbench::RunVips(s, "vipsrank", [](VipsImage* in, VipsImage** out) { return vips_rank(in, out, 5, 5, 12, nullptr); });
}
void BM_VipsSharpen(benchmark::State& s) {
  mvbench::RunVips(s, "vipssharpen", [](VipsImage* in, VipsImage** out) {
    // The value after an option name passes through variable arguments without conversion, so it
    // must be a double; Sigma0(2), about 0.6, is one, while a plain integer literal would be
    // misread.
    return vips_sharpen(in, out, "sigma", Sigma0(2), nullptr);
  });
}
void BM_VipsCanny(benchmark::State& s) {
  mvbench::RunVips(s, "vipscanny", [](VipsImage* in, VipsImage** out) {
    return vips_canny(in, out, "sigma", Sigma0(5), nullptr);
  });
}
BENCHMARK(BM_VipsGauss)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_VipsRank)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_VipsSharpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_VipsCanny)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
void BM_VipsHistEqual(benchmark::State& s) {
  mvbench::RunVips(s, "vipshisteq", [](VipsImage* in, VipsImage** out) { return vips_hist_equal(in, out, nullptr); });
}
void BM_VipsLinear(benchmark::State& s) {
  // The same table-like work on bytes: out = in * a + b, written back as bytes.
  mvbench::RunVips(s, "vipslinear", [](VipsImage* in, VipsImage** out) {
    // With these factors 100 stays 100 and 200 becomes 220.
    return vips_linear1(in, out, 1.2, -20.0, "uchar", TRUE, nullptr);
  });
}
BENCHMARK(BM_VipsHistEqual)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_VipsLinear)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
#endif

void BM_ConvertPeers(benchmark::State& s) {
  for (auto _ : s) {
    // The || stops at the first convert that fails, so the second is not started after a failure
    // of the first.
    if (!mvbench::TimeConvert("convertmotion", {"-motion-blur", "0x10+30"}) ||
        !mvbench::TimeConvert("convertradial", {"-radial-blur", "10"})) {
      // SkipWithError only marks the run as failed; the function has to leave the loop itself,
      // hence the return.
      s.SkipWithError("convert missing or failed");
      return;
    }
  }
}
BENCHMARK(BM_ConvertPeers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The peers of the tone and artistic effects.
void BM_ConvertStylePeers(benchmark::State& s) {
  for (auto _ : s) {
    // These run in order and stop at the first failure, which leaves the later keys without a
    // time.
    if (!mvbench::TimeConvert("convertsepia", {"-sepia-tone", "80%"}) ||
        !mvbench::TimeConvert("convertpaint", {"-paint", "3"}, 1) ||
        !mvbench::TimeConvert("convertsketch", {"-sketch", "0x10+120"}, 1) ||
        !mvbench::TimeConvert("convertcharcoal", {"-charcoal", "2"}, 1) ||
        !mvbench::TimeConvert("convertspread", {"-spread", "3"}, 1)) {
      s.SkipWithError("convert missing or failed");
      return;
    }
  }
}
BENCHMARK(BM_ConvertStylePeers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  // The lines below find their times by key strings alone, so a key renamed at its benchmark must
  // be renamed here too. Engine keys carry the /all suffix in the ratios, peer keys have none. The
  // vips keys are recorded only in a build with MV_HAVE_VIPS, though their lines are compiled
  // either way.
  return mvbench::EngineBenchMain(argc, argv, [] {
    mvbench::PrintRatio("Gaussian IIR r 7.5 vs gaussblur", "gauss/all", "vipsgauss", "vips", 1.5);
    mvbench::PrintEfficiency("Gaussian IIR r 7.5, 8 threads", "gauss", 8, 0.7);
    mvbench::PrintEfficiency("Gaussian IIR r 7.5, 15 threads", "gauss", 15, 0.55);
    mvbench::PrintRatio("Median r 2 square vs rank 5 5 12", "median2/all", "vipsrank", "vips", 2.0);
    mvbench::PrintRatio("UnSharpen r 2 vs sharpen", "unsharp/all", "vipssharpen", "vips", 1.5);
    mvbench::PrintRatio("Canny r 5 vs canny", "canny/all", "vipscanny", "vips", 2.0);
    mvbench::PrintRatio("Motion 30/10 vs -motion-blur 0x10+30", "motion/all", "convertmotion", "convert", 1.0);
    mvbench::PrintRatio("Zoom high vs -radial-blur 10", "zoom/all", "convertradial", "convert", 1.0);
    // Both sides are engine effects here, so this ratio shows what the tilt-shift costs beyond a
    // plain blur of equal radius.
    mvbench::PrintRatio("Tiltshift r 100 vs Gaussian IIR r 100", "tilt100/all", "gauss100/all", "gauss", 3.0);
    mvbench::PrintRatio("Histogram equalize 100 vs hist_equal", "histeq/all", "vipshisteq", "vips", 1.5);
    mvbench::PrintRatio("Sepia 80 vs -sepia-tone 80%", "sepia/all", "convertsepia", "convert", 1.5);
    mvbench::PrintRatio("Exposure/Contrast vs linear (uchar)", "exposure/all", "vipslinear", "vips", 1.5);
    mvbench::PrintRatio("Oil paint r 3 vs -paint 3", "oil3/all", "convertpaint", "convert", 1.0);
    mvbench::PrintRatio("Sketch vs -sketch 0x10+120", "sketch/all", "convertsketch", "convert", 1.0);
    mvbench::PrintRatio("Paint vs -charcoal 2", "paint/all", "convertcharcoal", "convert", 1.0);
    mvbench::PrintRatio("Diffuse vs -spread 3", "diffuse/all", "convertspread", "convert", 1.0);
    // Each string serves as both label and key. The list repeats the keys of the MV_EFFECT lines
    // by hand, so a new effect must be added here as well. Shadowhsv, filmstock, halftone, glass
    // and kaleido have no peer above and are reported only by this loop.
    for (const char* k : {"gauss", "gauss100", "tilt100", "median2", "unsharp", "canny", "motion", "zoom", "histeq",
                          "sepia", "exposure", "shadowhsv", "filmstock", "oil3", "sketch", "paint", "diffuse",
                          "halftone", "glass", "kaleido"})
      mvbench::PrintSpeedUp(k, k, 0.6);
  });
}
