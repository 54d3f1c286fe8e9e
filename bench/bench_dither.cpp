// Posterize, colour reduction with error diffusion and ordered dithering on
// the 6000 x 4000 photo beside ImageMagick's convert in the same run:
// 5 band tables against -posterize 5 and vips maplut of the same table (with
// a plain copy of the picture, on one core and on all, as the
// memory-bandwidth bound; the load average is printed with the figures,
// the machine being shared), median cut to 256 colours with Floyd-Steinberg
// against -dither FloydSteinberg -colors 256, and the 2-level halftone
// palette through the 8 x 8 Bayer matrix against -ordered-dither o8x8.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "BenchConvert.h"
#include "BenchPeers.h"
#include "BenchPictures.h"
#include "imagepack/IEColorOps.h"
#include "imagepack/IEParallel.h"
#include "imagepack/IEQuantize.h"

namespace {

using mvbench::Photo;

void BM_Copy(benchmark::State& s) { mvbench::TimePlainCopy(s, Photo()); }
BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_CopyAllCores(benchmark::State& s) { mvbench::TimeParallelCopy(s, Photo()); }
BENCHMARK(BM_CopyAllCores)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

TIEChannelTables Bands5() {
  TIEChannelTables t;
  t.R = t.G = t.B = IEPosterizeTable(5);
  return t;
}

// Arg 0: as the program runs it; else with that many threads at most.
void BM_OursPosterize(benchmark::State& s) {
  const TIEChannelTables t = Bands5();
  const int threads = int(s.range(0));
  const std::string key = threads ? "posterize " + std::to_string(threads) : "posterize";
  ie::SetMaxThreads(threads);
  for (auto _ : s) {
    TIEBitmap b = Photo();
    b.Detach();
    mvbench::TimeRun(key, [&] { IEApplyChannelTables(b, t); });
  }
  ie::SetMaxThreads(0);
}
BENCHMARK(BM_OursPosterize)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

#ifdef MV_HAVE_VIPS
void BM_VipsPosterize(benchmark::State& state) {
  const mvbench::VipsPicture pic(Photo());
  const TIEChannelTables t = Bands5();
  std::vector<uint8_t> rgb(256 * 3);
  for (size_t k = 0; k < 256; ++k) rgb[k * 3] = rgb[k * 3 + 1] = rgb[k * 3 + 2] = t.R[k];
  mvbench::TimeVipsMaplut(state, pic, rgb);
}
BENCHMARK(BM_VipsPosterize)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);
#endif

// Median cut to 256 colours with Floyd-Steinberg, on one thread and on all
// cores, in turn.
void BM_OursErrorDiffusion(benchmark::State& s) {
  const int threads = int(s.range(0));
  const std::string suffix = threads ? " /" + std::to_string(threads) : "";
  auto run = [](TIEBitmap& b) {
    IEDitherConvert(b, TIEDitherFormat::Palette, TIEPaletteType::MedianCut, TIEDitherType::ErrorDiffusion);
  };
  for (auto _ : s) {
    TIEBitmap one = Photo(), all = Photo();
    one.Detach();
    all.Detach();
    mvbench::TimePair(
        "diffusion 256 /1" + suffix,
        [&] {
          ie::SetMaxThreads(1);
          run(one);
          ie::SetMaxThreads(0);
        },
        "diffusion 256" + suffix, [&] {
          ie::SetMaxThreads(threads);
          run(all);
          ie::SetMaxThreads(0);
        });
  }
}
BENCHMARK(BM_OursErrorDiffusion)->Arg(0)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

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
  double before[3] = {0, 0, 0};
  getloadavg(before, 3);
  return mvbench::RunWithReport(argc, argv, "Posterize and dithering, 6000 x 4000, medians:", [&] {
    double after[3] = {0, 0, 0};
    getloadavg(after, 3);
    std::printf("  load average (1 min) %.1f before, %.1f after, on %d cores\n", before[0], after[0], ie::MaxThreads());
    mvbench::PrintRatio("posterize 5 vs plain copy", "posterize", "copy", "copy", 1.5);
    mvbench::PrintRatio("posterize 5 vs copy on all cores", "posterize", "copy mt", "copy mt", 1.5);
    mvbench::PrintRatio("posterize 5, one thread, vs plain copy", "posterize 1", "copy", "copy");
    mvbench::PrintRatio("posterize 5, two threads, vs plain copy", "posterize 2", "copy", "copy");
    mvbench::PrintRatio("posterize 5, four threads, vs plain copy", "posterize 4", "copy", "copy");
    mvbench::PrintRatio("posterize 5 vs vips maplut", "posterize", "vips maplut", "vips", 1.5);
    mvbench::PrintRatio("posterize 5", "posterize", "convert posterize", "convert", 1.5);
    mvbench::PrintRatio("256 colours, error diffusion", "diffusion 256", "convert diffusion", "convert", 1.5);
    mvbench::PrintRatio("256 colours, error diffusion vs copy on all cores", "diffusion 256", "copy mt", "copy mt");
    mvbench::PrintScaling("256 colours, error diffusion, 1 thread vs 4", "diffusion 256 /1 /4", "diffusion 256 /4", 4, 0);
    mvbench::PrintScaling("256 colours, error diffusion, 1 thread vs 8", "diffusion 256 /1 /8", "diffusion 256 /8", 8, 0);
    mvbench::PrintScaling("256 colours, error diffusion, 1 thread vs all cores", "diffusion 256 /1", "diffusion 256",
                          ie::MaxThreads(), 4);
    mvbench::PrintRatio("ordered 8x8", "ordered 8x8", "convert ordered", "convert", 1.5);
  });
}
