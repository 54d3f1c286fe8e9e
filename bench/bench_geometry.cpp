// Whole-pixel moves on a 6000 x 4000 24-bit picture, against a plain copy
// of the same bytes measured in the same run: flips (in place, and out of a
// buffer still shared with a copy, as when an undo step holds it), quarter and
// half turns (into new memory). The ratios are printed at the end, against a
// copy into new memory (what a move that makes a new picture must at least
// do) and against a copy into memory already in use.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "BenchPeers.h"
#include "BenchPictures.h"
#include "imagepack/IEGeometry.h"
#include "imagepack/IEParallel.h"

namespace {

constexpr int kW = mvbench::kPhotoW, kH = mvbench::kPhotoH;
using mvbench::Photo;

void Bytes(benchmark::State& s) { s.SetBytesProcessed(int64_t(s.iterations()) * kW * kH * 3); }

// The peer: one block copy of the picture's bytes.
void BM_CopyIntoNewMemory(benchmark::State& s) {
  for (auto _ : s) {
    mvbench::TimeRun("copy new", [] {
      TIEBitmap b = Photo();
      b.Detach();
      benchmark::DoNotOptimize(b.Bits());
    });
  }
  Bytes(s);
}
BENCHMARK(BM_CopyIntoNewMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_CopyIntoUsedMemory(benchmark::State& s) {
  std::vector<uint8_t> to(Photo().ByteSize(), 1);
  for (auto _ : s) {
    mvbench::TimeRun("copy used", [&] { std::memcpy(to.data(), Photo().Bits(), to.size()); });
    benchmark::DoNotOptimize(to.data());
  }
  Bytes(s);
}
BENCHMARK(BM_CopyIntoUsedMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// Flips of a picture that is its own (the second argument 1: of one whose
// buffer is shared); the first argument is the thread count (0 = all).
template <void (*Flip)(TIEBitmap&)>
void FlipBench(benchmark::State& s, const char* key) {
  ie::SetMaxThreads(int(s.range(0)));
  const bool shared = s.range(1) != 0;
  TIEBitmap own = Photo();
  own.Detach();
  for (auto _ : s) {
    TIEBitmap b = shared ? Photo() : TIEBitmap();
    TIEBitmap& target = shared ? b : own;
    if (s.range(0) == 0) mvbench::TimeRun(std::string(key) + (shared ? " shared" : ""), [&] { Flip(target); });
    else Flip(target);
    benchmark::DoNotOptimize(target.Bits());
  }
  ie::SetMaxThreads(0);
  Bytes(s);
}
void BM_FlipHorizontal(benchmark::State& s) { FlipBench<IEFlipHorizontal>(s, "flip h"); }
void BM_FlipVertical(benchmark::State& s) { FlipBench<IEFlipVertical>(s, "flip v"); }
BENCHMARK(BM_FlipHorizontal)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FlipVertical)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Rotate(benchmark::State& s) {
  const int angle = int(s.range(0));
  ie::SetMaxThreads(int(s.range(1)));
  for (auto _ : s) {
    TIEBitmap out;
    if (s.range(1) == 0)
      mvbench::TimeRun("rotate " + std::to_string(angle), [&] { out = IERotate(Photo(), angle, true, TRGB{}); });
    else
      out = IERotate(Photo(), angle, true, TRGB{});
    benchmark::DoNotOptimize(out.Bits());
  }
  ie::SetMaxThreads(0);
  Bytes(s);
}
BENCHMARK(BM_Rotate)
    ->Args({90, 0})->Args({270, 0})->Args({180, 0})->Args({90, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Photo();  // made before any timing
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\nMedian all-core times on %d x %d (24-bit), against a copy of the same bytes:\n", kW, kH);
  for (const char* key :
       {"flip h", "flip h shared", "flip v", "flip v shared", "rotate 90", "rotate 270", "rotate 180"}) {
    mvbench::PrintRatio(key, key, "copy new", "copy(new)", 2.0);
    mvbench::PrintRatio("", key, "copy used", "copy(used)", 2.0);
  }
  return 0;
}
