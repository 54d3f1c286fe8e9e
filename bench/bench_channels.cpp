// Colour-channel routines: computing the Lab tables, Lab and CMYK split plus
// merge of a 6000 x 4000 picture, and libvips' Lab conversion for comparison.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <random>

#include "BenchPictures.h"
#include "mytools/MyTools.h"

using namespace mytools;

namespace {

constexpr int kW = mvbench::kPhotoW, kH = mvbench::kPhotoH;

using mvbench::Photo;

void BM_ComputeLabTables(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ComputeLabTables());
}
BENCHMARK(BM_ComputeLabTables)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// What every later start pays: both table files read back.
void BM_LoadLabTablesFromFiles(benchmark::State& state) {
  QTemporaryDir dir;
  const QString folder = dir.path() + QLatin1Char('/');
  LoadLabTables(folder);  // computes and writes them
  for (auto _ : state) benchmark::DoNotOptimize(LoadLabTables(folder));
}
BENCHMARK(BM_LoadLabTablesFromFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// One split of a channel and its merge back, per iteration.
template <class Split, class Merge>
void SplitMerge(benchmark::State& state, Split split, Merge merge) {
  const TIEBitmap& src = Photo();
  TIEBitmap grey, back;
  for (auto _ : state) {
    split(src, grey);
    merge(grey, back);
    benchmark::DoNotOptimize(back.ScanLine(0));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}

void BM_SplitMergeLab(benchmark::State& state) {
  if (!LabTablesLoaded()) ComputeLabTables();
  SplitMerge(
      state, [](const TIEBitmap& s, TIEBitmap& t) { SplitLab(s, t, 'L', true); },
      [](const TIEBitmap& s, TIEBitmap& t) { MergeLab(s, t, "L"); });
}
BENCHMARK(BM_SplitMergeLab)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_SplitMergeCMYK(benchmark::State& state) {
  SplitMerge(
      state, [](const TIEBitmap& s, TIEBitmap& t) { SplitCMYK(s, t, 'K', true); },
      [](const TIEBitmap& s, TIEBitmap& t) { MergeCMYK(s, t, "K"); });
}
BENCHMARK(BM_SplitMergeCMYK)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// libvips on the same picture in its own format in memory-backed storage.
// Each iteration runs sRGB -> Lab -> sRGB; the time of a plain copy of the
// same files is subtracted, so what remains is the conversions (process
// start and file traffic excluded as far as a copy has them).
void BM_VipsColourspaceLab(benchmark::State& state) {
  static const mvbench::TVips vips;
  const char* why = nullptr;
  if (!vips.Ok(&why)) {
    state.SkipWithError(why);
    return;
  }
  const QString in = vips.Input(), lab = vips.Path(QStringLiteral("lab.v")), out = vips.Path(QStringLiteral("out.v"));
  auto run = [&](const QStringList& args) { return vips.Run(args); };
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    run({QStringLiteral("copy"), in, lab});
    run({QStringLiteral("copy"), lab, out});
    const qint64 copies = t.nsecsElapsed();
    t.restart();
    run({QStringLiteral("colourspace"), in, lab, QStringLiteral("lab")});
    run({QStringLiteral("colourspace"), lab, out, QStringLiteral("srgb")});
    const qint64 conv = t.nsecsElapsed();
    state.SetIterationTime(double(std::max<qint64>(conv - copies, 0)) / 1e9);
    state.counters["with_io_ms"] = double(conv) / 1e6;
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}
BENCHMARK(BM_VipsColourspaceLab)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
