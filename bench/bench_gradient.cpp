// Full gradient renders at a typical camera size (6000 x 4000): the square
// pattern styles (stretched from 2048 x 2048), the picture-size diagonal and
// radial styles, and the transparency ramp; and, in the same run, a memset of
// the bytes a render writes (pixels and alpha plane), with the ratio printed
// at the end.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "BenchPeers.h"
#include "imagepack/IEParallel.h"
#include "layers/GradientModel.h"

namespace {

TFunkyGradient FourStops() {
  TFunkyGradient g;
  g.AddControlPoint(512);
  g.AddControlPoint(512);
  g.ControlPoint[2].Color = vcl::clRed;
  g.ControlPoint[3].Color = vcl::clYellow;
  g.ControlPoint[3].PolyPower = 2;
  return g;
}

void BM_RenderGradient(benchmark::State& state) {
  const TFunkyGradient g = FourStops();
  TGradientSettings s;
  s.Style = static_cast<TGradientStyle>(state.range(0));
  ie::SetMaxThreads(int(state.range(1)));
  s.Rotation = 30;
  s.Transparency = true;
  s.RampLeft = 1000;
  s.RampRight = 5000;
  TIEBitmap square, target(6000, 4000);
  const std::string key = "render " + std::to_string(state.range(0)) + (state.range(1) ? " one thread" : "");
  for (auto _ : state) {
    mvbench::TimeRun(key, [&] { RenderGradient(g, s, square, target, 6000, 4000, false); });
    benchmark::DoNotOptimize(target.Bits());
  }
  ie::SetMaxThreads(0);
  state.SetLabel(GradientStyleCaption(s.Style).toStdString());
  state.SetItemsProcessed(state.iterations() * 6000LL * 4000LL);
}
// Arguments: the style, and 1 for one thread (0: all cores).
BENCHMARK(BM_RenderGradient)
    ->Args({gsHorizontal_R, 0})->Args({gsDiagonal_L, 0})->Args({gsArrow_B, 0})->Args({gsRotation, 0})
    ->Args({gsRadial, 0})->Args({gsRadial, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the same 6000 x 4000 x (3 + 1) bytes set by one memset.
void BM_MemsetSameBytes(benchmark::State& state) {
  std::vector<uint8_t> bytes(size_t(6000) * 4000 * 4, 1);
  for (auto _ : state) {
    mvbench::TimeRun("memset", [&] { std::memset(bytes.data(), int(state.iterations() & 0xFF), bytes.size()); });
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_MemsetSameBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GradientStrip(benchmark::State& state) {
  const TFunkyGradient g = FourStops();
  for (auto _ : state) benchmark::DoNotOptimize(GradientStrip(g, 512, 2048));
}
BENCHMARK(BM_GradientStrip);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\nMedian all-core render times at 6000 x 4000 with the alpha ramp,"
              " against a memset of the same bytes:\n");
  for (TGradientStyle st : {gsHorizontal_R, gsDiagonal_L, gsArrow_B, gsRotation, gsRadial})
    mvbench::PrintRatio(GradientStyleCaption(st).toUtf8().constData(), "render " + std::to_string(int(st)), "memset",
                        "memset", 4.0);
  mvbench::PrintRatio("Radialer Verlauf, one thread", "render 13 one thread", "memset", "memset", 4.0);
  return 0;
}
