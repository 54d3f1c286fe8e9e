// The radial-blur program's preview on the 6000 x 4000 photo (strength 10
// with one repetition, its defaults: two zoom-blur passes on the effect
// engine's workers) against ImageMagick's convert -radial-blur 10 as a
// process (BenchConvert.h).
#include "BenchConvert.h"
#include "BenchEngine.h"
#include "companions/RadialBlur.h"

namespace {

void BM_WhirlRadialPreview(benchmark::State& s) {
  fx::TGfxEngine engine;
  whirl::TBlurSettings b;
  b.centre = QPoint(mvbench::kPhotoW / 2, mvbench::kPhotoH / 2);
  const TIEBitmap& photo = mvbench::Photo();
  for (auto _ : s)
    mvbench::TimeRun("whirl", [&] { benchmark::DoNotOptimize(whirl::ApplyBlur(engine, photo, b)); });
}
BENCHMARK(BM_WhirlRadialPreview)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ConvertRadialBlur(benchmark::State& s) {
  for (auto _ : s)
    if (!mvbench::TimeConvert("convertradial", {"-radial-blur", "10"})) s.SkipWithError("convert is missing or failed");
}
BENCHMARK(BM_ConvertRadialBlur)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  return mvbench::EngineBenchMain(argc, argv, [] {
    mvbench::PrintRatio("Radial preview 10, 2 passes vs -radial-blur 10", "whirl", "convertradial", "convert", 1.5);
  });
}
