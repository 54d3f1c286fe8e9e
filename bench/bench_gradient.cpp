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

// The bound: the same 6000 x 4000 x (3 + 1) bytes set, by a memset on as
// many threads as the render (rows of 6000 x 4 bytes spread like its bands).
void MemsetOnThreads(std::vector<uint8_t>& bytes, int value) {
  const size_t row = size_t(6000) * 4;
  ie::ParallelRows(4000, [&](int y0, int y1) { std::memset(bytes.data() + row * size_t(y0), value, row * size_t(y1 - y0)); });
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
  std::vector<uint8_t> bytes(size_t(6000) * 4000 * 4, 1);
  const std::string key = "render " + std::to_string(state.range(0)) + (state.range(1) ? " one thread" : "");
  for (auto _ : state) {
    mvbench::TimePair(key, [&] { RenderGradient(g, s, square, target, 6000, 4000, false); }, "memset for " + key,
                      [&] { MemsetOnThreads(bytes, int(state.iterations() & 0xFF)); });
    benchmark::DoNotOptimize(target.Bits());
    benchmark::DoNotOptimize(bytes.data());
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

void BM_GradientStrip(benchmark::State& state) {
  const TFunkyGradient g = FourStops();
  for (auto _ : state) benchmark::DoNotOptimize(GradientStrip(g, 512, 2048));
}
BENCHMARK(BM_GradientStrip);

}  // namespace

int main(int argc, char** argv) {
  return mvbench::RunWithReport(argc, argv,
                                "Render times at 6000 x 4000 with the alpha ramp, against a memset of the same bytes"
                                " on as many threads:",
                                [] {
                                  for (TGradientStyle st : {gsHorizontal_R, gsDiagonal_L, gsArrow_B, gsRotation, gsRadial}) {
                                    const std::string key = "render " + std::to_string(int(st));
                                    mvbench::PrintRatio(GradientStyleCaption(st).toUtf8().constData(), key,
                                                        "memset for " + key, "memset", 4.0);
                                  }
                                  mvbench::PrintRatio("Radialer Verlauf, one thread", "render 13 one thread",
                                                      "memset for render 13 one thread", "memset", 4.0);
                                });
}
