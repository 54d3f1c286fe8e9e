// The operation runner on a 6000 x 4000 picture with an elliptic selection,
// one step followed by the Undo command. "Sepia" has no pixel rule: the step
// is its captioned undo step (and the visit of the rows), and the layer keeps
// sharing its pixels with that step. "Scanlines" runs a rule: work copy of the
// selection's box, the row loop, write-back through the selection.
#include <benchmark/benchmark.h>

#include "app/Imageprocessing_Unit.h"
#include "imagepack/TImageEnProc.h"

namespace {

struct BenchPicture {
  TIELayerList layers;
  TIEMask sel;
  TImageEnProc proc{&layers, &sel};
  TRunnerViews views;
  runner::TRunEnv env;

  BenchPicture() {
    TIEBitmap b(6000, 4000);
    for (int y = 0; y < b.Height(); ++y) {
      TRGB* row = b.PPixels_ie24RGB(0, y);
      for (int x = 0; x < b.Width(); ++x) row[x] = TRGB{uint8_t(x), uint8_t(y), uint8_t(x + y)};
    }
    layers.Reset(b);
    sel.SetSize(b.Width(), b.Height());
    sel.SelectEllipse(QRect(500, 400, 5000, 3200));
    env.Views = &views;
  }
};

void stepAndUndo(benchmark::State& state, const char* name) {
  BenchPicture p;
  for (auto _ : state) {
    benchmark::DoNotOptimize(runner::RunStep(p.proc, name, true, true, p.env));
    p.proc.UndoAndSaveRedo();
  }
  state.SetItemsProcessed(state.iterations() * 6000LL * 4000LL);
}

void BM_SepiaStepAndUndo(benchmark::State& state) { stepAndUndo(state, "Sepia"); }
void BM_ScanlinesStepAndUndo(benchmark::State& state) { stepAndUndo(state, "Scanlines"); }

BENCHMARK(BM_SepiaStepAndUndo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanlinesStepAndUndo)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
