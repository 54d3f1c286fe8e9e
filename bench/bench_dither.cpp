// Posterize, colour reduction with error diffusion and ordered dithering on
// the 6000 x 4000 photo beside ImageMagick's convert in the same run:
// 5 band tables against -posterize 5 (with a plain copy of the picture as the
// memory-bandwidth bound), median cut to 256 colours with Floyd-Steinberg
// against -dither FloydSteinberg -colors 256, and the 2-level halftone
// palette through the 8 x 8 Bayer matrix against -ordered-dither o8x8.
#include <benchmark/benchmark.h>

#include "BenchConvert.h"
#include "BenchPeers.h"
#include "BenchPictures.h"
#include "imagepack/IEColorOps.h"
#include "imagepack/IEQuantize.h"

namespace {

using mvbench::Photo;

void BM_Copy(benchmark::State& s) { mvbench::TimePlainCopy(s, Photo()); }
BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_OursPosterize(benchmark::State& s) {
  const std::array<uint8_t, 256> band = IEPosterizeTable(5);
  TIEChannelTables t;
  t.R = t.G = t.B = band;
  for (auto _ : s) {
    TIEBitmap b = Photo();
    b.Detach();
    mvbench::TimeRun("posterize", [&] { IEApplyChannelTables(b, t); });
  }
}
BENCHMARK(BM_OursPosterize)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_OursErrorDiffusion(benchmark::State& s) {
  for (auto _ : s) {
    TIEBitmap b = Photo();
    b.Detach();
    mvbench::TimeRun("diffusion 256", [&] {
      IEDitherConvert(b, TIEDitherFormat::Palette, TIEPaletteType::MedianCut, TIEDitherType::ErrorDiffusion);
    });
  }
}
BENCHMARK(BM_OursErrorDiffusion)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_OursOrdered(benchmark::State& s) {
  for (auto _ : s) {
    TIEBitmap b = Photo();
    b.Detach();
    mvbench::TimeRun("ordered 8x8", [&] {
      IEDitherConvert(b, TIEDitherFormat::Palette, TIEPaletteType::Halftone8, TIEDitherType::Ordered8);
    });
  }
}
BENCHMARK(BM_OursOrdered)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ConvertPosterize(benchmark::State& state) {
  for (auto _ : state)
    if (!mvbench::TimeConvert("convert posterize", {"-posterize", "5"})) state.SkipWithError("convert missing or failed");
}
BENCHMARK(BM_ConvertPosterize)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_ConvertDiffusion(benchmark::State& state) {
  for (auto _ : state)
    if (!mvbench::TimeConvert("convert diffusion", {"-dither", "FloydSteinberg", "-colors", "256"}))
      state.SkipWithError("convert missing or failed");
}
BENCHMARK(BM_ConvertDiffusion)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_ConvertOrdered(benchmark::State& state) {
  for (auto _ : state)
    if (!mvbench::TimeConvert("convert ordered", {"-ordered-dither", "o8x8"})) state.SkipWithError("convert missing or failed");
}
BENCHMARK(BM_ConvertOrdered)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  return mvbench::RunWithReport(argc, argv, "Posterize and dithering, 6000 x 4000, medians:", [] {
    mvbench::PrintRatio("posterize 5 vs plain copy", "posterize", "copy", "copy", 1.5);
    mvbench::PrintRatio("posterize 5", "posterize", "convert posterize", "convert", 1.5);
    mvbench::PrintRatio("256 colours, error diffusion", "diffusion 256", "convert diffusion", "convert", 1.5);
    mvbench::PrintRatio("ordered 8x8", "ordered 8x8", "convert ordered", "convert", 1.5);
  });
}
