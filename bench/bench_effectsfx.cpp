// The "Effekte FX" dialog on the 6000 x 4000 photo: a slider change until the
// finished preview is in the view (the run, the repaints while blocks arrive,
// the last copy into the view), against the engine running the same effect
// alone with the same thread count; and the longest the event loop waits
// during a run, read from a 5-ms timer.
#include "BenchEngine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

#include "fxengine/EffectsFXDialog.h"

namespace {

using namespace fx;

constexpr int kGaussianIIR = 14;
constexpr float kRadius = 10.f;

TGfxValues Gaussian(float radius) {
  TGfxValues v;
  v.GfxId = kGaussianIIR;
  v.GfxInt[0] = 2;  // iterations, the description's start value
  v.GfxFloat[0] = radius;
  return v;
}

TEffekteFX_Form& Dialog() {
  static TEffekteFX_Form* d = [] {
    auto* f = new TEffekteFX_Form(nullptr);
    f->SetPicture(mvbench::Photo());
    f->show();
    f->cmbFX->SetItemIndex(kGaussianIIR);
    while (!f->ResultReady()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return f;
  }();
  return *d;
}

double g_worstGapMs = 0;

void BM_DialogSliderToPreview(benchmark::State& state) {
  TEffekteFX_Form& d = Dialog();
  QElapsedTimer gap;
  QTimer tick;
  tick.setInterval(5);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    g_worstGapMs = std::max(g_worstGapMs, double(gap.nsecsElapsed()) / 1e6);
    gap.restart();
  });
  float radius = kRadius;
  for (auto _ : state) {
    // The slider moves back and forth by a hair: every step is a new run.
    radius = radius == kRadius ? kRadius + 0.01f : kRadius;
    const auto t0 = std::chrono::steady_clock::now();
    d.Runner().Request().GfxFloat[0] = radius;
    d.StartEffect();
    gap.start();
    tick.start();
    while (!d.ResultReady()) QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    tick.stop();
    mvbench::RecordBest("dialog", std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  state.counters["worst_loop_gap_ms"] = g_worstGapMs;
  state.counters["threads"] = d.Runner().ThreadCount();
}
BENCHMARK(BM_DialogSliderToPreview)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_EngineAlone(benchmark::State& state) {
  mvbench::RunEngine(state, "engine", GfxDispatchTable(), Gaussian(kRadius));
}
// The dialog's thread count (its hidden setting, 4).
BENCHMARK(BM_EngineAlone)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return mvbench::EngineBenchMain(argc, argv, [] {
    mvbench::PrintRatio("slider change to finished preview, Gaussian IIR r 10", "dialog", "engine/4", "engine", 1.3);
    std::printf("  %-44s %8.1f ms (target <= 50)\n", "longest event-loop wait during a run", g_worstGapMs);
  });
}
