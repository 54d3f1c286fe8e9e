// Whole-pixel moves on the 6000 x 4000 photo-like picture (24-bit), each
// timed in turn with its bound in the same iteration: a copy of the same
// bytes on as many threads as the move. Quarter and half turns, and flips of
// a picture whose buffer is shared (as when an undo step holds it), make a
// new picture: their bound is a copy into memory just taken. Flips of a
// picture of its own move the pixels where they are: their bound is a copy
// into memory already in use. Arguments: threads (0 = all cores).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "BenchPeers.h"
#include "BenchPictures.h"
#include "imagepack/IEGeometry.h"
#include "imagepack/IEParallel.h"

namespace {

constexpr int kW = mvbench::kPhotoW, kH = mvbench::kPhotoH;
using mvbench::Photo;

void Bytes(benchmark::State& s) { s.SetBytesProcessed(int64_t(s.iterations()) * kW * kH * 3); }

std::string Suffix(int threads) { return threads == 0 ? "" : " /" + std::to_string(threads); }

void BM_Rotate(benchmark::State& s) {
  const int angle = int(s.range(0)), threads = int(s.range(1));
  ie::SetMaxThreads(threads);
  const std::string key = "rotate " + std::to_string(angle) + Suffix(threads);
  for (auto _ : s) {
    TIEBitmap out, copy;
    mvbench::TimePair(
        key, [&] { out = IERotate(Photo(), angle, true, TRGB{}); }, "copy for " + key,
        [&] { mvbench::ParallelCopyIntoNew(Photo(), copy); });
    benchmark::DoNotOptimize(out.Bits());
    benchmark::DoNotOptimize(copy.Bits());
  }
  ie::SetMaxThreads(0);
  Bytes(s);
}
BENCHMARK(BM_Rotate)
    ->Args({90, 0})->Args({270, 0})->Args({180, 0})->Args({90, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// Flips of a picture that is its own (the second argument 0) or whose buffer
// is shared (1), on all cores.
template <void (*Flip)(TIEBitmap&)>
void FlipBench(benchmark::State& s, const char* name) {
  const bool shared = s.range(0) != 0;
  TIEBitmap own = Photo();
  own.Detach();
  TIEBitmap used = Photo();
  used.Detach();
  const std::string key = std::string(name) + (shared ? " shared" : "");
  for (auto _ : s) {
    TIEBitmap b = shared ? Photo() : TIEBitmap(), copy;
    TIEBitmap& target = shared ? b : own;
    if (shared)
      mvbench::TimePair(key, [&] { Flip(target); }, "copy for " + key, [&] { mvbench::ParallelCopyIntoNew(Photo(), copy); });
    else
      mvbench::TimePair(key, [&] { Flip(target); }, "copy for " + key, [&] { mvbench::ParallelCopyInto(Photo(), used); });
    benchmark::DoNotOptimize(target.Bits());
  }
  Bytes(s);
}
void BM_FlipHorizontal(benchmark::State& s) { FlipBench<IEFlipHorizontal>(s, "flip h"); }
void BM_FlipVertical(benchmark::State& s) { FlipBench<IEFlipVertical>(s, "flip v"); }
BENCHMARK(BM_FlipHorizontal)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_FlipVertical)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  Photo();  // made before any timing
  char heading[160];
  std::snprintf(heading, sizeof heading,
                "Moves on %d x %d (24-bit) against a copy of the same bytes on as many threads (%d cores):", kW, kH,
                ie::MaxThreads());
  return mvbench::RunWithReport(argc, argv, heading, [] {
    mvbench::PrintRatio("rotate 90 vs copy into new memory", "rotate 90", "copy for rotate 90", "copy", 1.5);
    mvbench::PrintRatio("rotate 270 vs copy into new memory", "rotate 270", "copy for rotate 270", "copy", 1.5);
    mvbench::PrintRatio("rotate 180 vs copy into new memory", "rotate 180", "copy for rotate 180", "copy", 1.5);
    mvbench::PrintRatio("rotate 90, one thread, vs copy on one", "rotate 90 /1", "copy for rotate 90 /1", "copy");
    mvbench::PrintRatio("flip h shared vs copy into new memory", "flip h shared", "copy for flip h shared", "copy", 2.0);
    mvbench::PrintRatio("flip v shared vs copy into new memory", "flip v shared", "copy for flip v shared", "copy", 2.0);
    mvbench::PrintRatio("flip h in place vs copy into used memory", "flip h", "copy for flip h", "copy", 2.0);
    mvbench::PrintRatio("flip v in place vs copy into used memory", "flip v", "copy for flip v", "copy", 2.0);
  });
}
