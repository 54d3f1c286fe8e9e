// Tone work that follows every slider move or picture change: one Sepia
// recompute (grey by the channels' mean, then the colour temperature) and one
// histogram read-out (the tonal range plus the box drawn) on a 6000 x 4000
// photo, each beside what libvips takes for the same work in the same run:
// `colourspace b-w` then `linear`, and `hist_find`.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include "BenchMain.h"
#include "BenchPictures.h"
#include "imagepack/IEColorOps.h"
#include "imagepack/TImageEnProc.h"
#include "imagepack/view/THistogramBox.h"

namespace {

constexpr int kW = mvbench::kPhotoW, kH = mvbench::kPhotoH;

const mvbench::TVips& Vips() {
  static const mvbench::TVips v;
  return v;
}

void BM_SepiaRecompute(benchmark::State& state) {
  const TIEBitmap& src = mvbench::Photo();
  for (auto _ : state) {
    state.PauseTiming();
    TIEBitmap b = src;
    b.Detach();  // its own pixels, as the restored snapshot's are once written
    state.ResumeTiming();
    IESaturateBitmap(b, b, -255);
    IEAdjustTemperature(b, 3500);
    benchmark::DoNotOptimize(b.Bits());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}
BENCHMARK(BM_SepiaRecompute)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Grey, then a gain per band; the time of plain copies of the same files is
// subtracted, so what remains is the work (process start and file traffic
// excluded as far as a copy has them).
void BM_VipsBwLinear(benchmark::State& state) {
  const mvbench::TVips& vips = Vips();
  const char* why = nullptr;
  if (!vips.Ok(&why)) {
    state.SkipWithError(why);
    return;
  }
  const QString in = vips.Input(), grey = vips.Path(QStringLiteral("bw.v")), out = vips.Path(QStringLiteral("sepia.v"));
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    vips.Run({QStringLiteral("copy"), in, grey});
    vips.Run({QStringLiteral("copy"), in, out});
    const qint64 copies = t.nsecsElapsed();
    t.restart();
    vips.Run({QStringLiteral("colourspace"), in, grey, QStringLiteral("b-w")});
    vips.Run({QStringLiteral("linear"), grey, out, QStringLiteral("1.2 1 0.7"), QStringLiteral("0 0 0"),
              QStringLiteral("--uchar")});
    const qint64 work = t.nsecsElapsed();
    state.SetIterationTime(double(std::max<qint64>(work - copies, 0)) / 1e9);
    state.counters["with_io_ms"] = double(work) / 1e6;
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}
BENCHMARK(BM_VipsBwLinear)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The main window's refresh after a change: the histogram counted once for
// the tonal range and the box drawn from the same count.
void BM_GethistAndHistDraw(benchmark::State& state) {
  TIELayerList layers;
  layers.Reset(mvbench::Photo());
  TImageEnProc proc(&layers, nullptr);
  THistogramBox box;
  box.SetAttachedImageEnProc(&proc);
  for (auto _ : state) {
    box.Update();
    const TIEHistogram& h = box.Histogram();
    int lo = 0;
    while (lo < 255 && h.Gray[size_t(lo)] < 12) ++lo;
    benchmark::DoNotOptimize(lo);
    benchmark::DoNotOptimize(box.Picture().constBits());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}
BENCHMARK(BM_GethistAndHistDraw)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// hist_find reads every pixel and writes a 256-entry table: the start of the
// vips program (its version query) is subtracted.
void BM_VipsHistFind(benchmark::State& state) {
  const mvbench::TVips& vips = Vips();
  const char* why = nullptr;
  if (!vips.Ok(&why)) {
    state.SkipWithError(why);
    return;
  }
  const QString in = vips.Input(), out = vips.Path(QStringLiteral("hist.v"));
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    vips.Run({QStringLiteral("--version")});
    const qint64 start = t.nsecsElapsed();
    t.restart();
    vips.Run({QStringLiteral("hist_find"), in, out});
    const qint64 work = t.nsecsElapsed();
    state.SetIterationTime(double(std::max<qint64>(work - start, 0)) / 1e9);
    state.counters["with_start_ms"] = double(work) / 1e6;
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}
BENCHMARK(BM_VipsHistFind)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

MV_BENCHMARK_MAIN_WITH_WIDGETS()
