// Full gradient renders at a typical camera size (6000 x 4000): the square
// pattern styles (stretched from 2048 x 2048), the picture-size diagonal and
// radial styles, and the transparency ramp.
#include <benchmark/benchmark.h>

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
  s.Rotation = 30;
  s.Transparency = true;
  s.RampLeft = 1000;
  s.RampRight = 5000;
  TIEBitmap square, target(6000, 4000);
  for (auto _ : state) {
    RenderGradient(g, s, square, target, 6000, 4000, false);
    benchmark::DoNotOptimize(target.Bits());
  }
  state.SetLabel(GradientStyleCaption(s.Style).toStdString());
  state.SetItemsProcessed(state.iterations() * 6000LL * 4000LL);
}
BENCHMARK(BM_RenderGradient)
    ->Arg(gsHorizontal_R)->Arg(gsDiagonal_L)->Arg(gsArrow_B)->Arg(gsRotation)->Arg(gsRadial)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GradientStrip(benchmark::State& state) {
  const TFunkyGradient g = FourStops();
  for (auto _ : state) benchmark::DoNotOptimize(GradientStrip(g, 512, 2048));
}
BENCHMARK(BM_GradientStrip);

}  // namespace
BENCHMARK_MAIN();
