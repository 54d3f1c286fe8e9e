// The raw developer's development of a 24-megapixel DNG (6000 x 4000, RGGB,
// 12-bit samples written here) against LibRaw's own dcraw_emu with the same
// options, both as whole processes that write a PPM file.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <random>

#include "BenchPeers.h"
#include "BenchProcess.h"
#include "imagepack/io/DngWriter.h"
#include "rawdev/RawDevelop.h"

namespace {

constexpr int kW = 6000, kH = 4000;

QTemporaryDir& Dir() {
  static QTemporaryDir d;
  return d;
}
QString PathOf(const char* name) { return Dir().path() + QLatin1Char('/') + QLatin1String(name); }

// A scene of soft gradients and sensor noise, so that interpolation and
// white balance have real work.
bool WriteShot() {
  TIEMosaicDNG m;
  m.width = kW;
  m.height = kH;
  m.samples.resize(size_t(kW) * kH);
  std::mt19937 rng(7);
  std::normal_distribution<float> noise(0, 18);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const bool red = (y % 2 == 0) && (x % 2 == 0), blue = (y % 2 == 1) && (x % 2 == 1);
      const float base = 300 + 2600.0f * x / kW * (red ? 0.8f : blue ? 0.6f : 1.0f) + 500.0f * y / kH;
      m.samples[size_t(y) * kW + x] = uint16_t(std::clamp(base + noise(rng), 0.0f, 4095.0f));
    }
  return IEWriteMosaicDNG(PathOf("shot.dng"), m);
}

// Tervane's options after "Reset" (see tools/rawdev_process.cpp) for dcraw_emu.
const QStringList kPeerOptions = {"-q", "3", "-b", "0.97", "-g", "3.2", "4.5", "-c", "0", "-t", "0", "-o", "1"};

void InMemory(benchmark::State& state) {
  rawdev::TRawOptions o;
  o.autoWB = o.quickInterpolate = false;
  for (auto _ : state) {
    const rawdev::TDevelopResult r = rawdev::DevelopRawFile(PathOf("shot.dng"), o);
    if (!r.ok) state.SkipWithError("the development failed");
    benchmark::DoNotOptimize(r.picture.Width());
  }
}
BENCHMARK(InMemory)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!WriteShot()) {
    std::printf("the 24 MP DNG could not be written\n");
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  const QString ours = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QStringLiteral("/rawdev_process");
  const QString peer = QStandardPaths::findExecutable(QStringLiteral("dcraw_emu"));
  if (!QFileInfo(ours).isExecutable()) std::printf("rawdev_process is missing beside bench_rawdev\n");
  const int runs = 5;
  // Turns taken in one run: ours, the peer, ours, ... so that a busy machine
  // weighs on both alike.
  for (int i = 0; i < runs; ++i) {
    const double a = mvbench::ProcessMedian(ours, {PathOf("shot.dng"), PathOf("ours.ppm")}, 1);
    if (a > 0) mvbench::RecordTime("ours", a);
    if (peer.isEmpty()) continue;
    const double b = mvbench::ProcessMedian(peer, kPeerOptions + QStringList{"-Z", PathOf("peer.ppm"), PathOf("shot.dng")}, 1);
    if (b > 0) mvbench::RecordTime("peer", b);
  }
  std::printf("\n%d x %d DNG developed and written as PPM, whole processes, medians of %d runs:\n", kW, kH, runs);
  mvbench::PrintRatio("DevelopRaw vs dcraw_emu", "ours", "peer", "dcraw_emu", 1.3);
  // Like for like: the same options give the same pixels.
  QFile a(PathOf("ours.ppm")), b(PathOf("peer.ppm"));
  if (a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly)) {
    const QByteArray x = a.readAll(), y = b.readAll();
    long long differ = 0;
    for (qsizetype i = 0; i < std::min(x.size(), y.size()); ++i) differ += x[i] != y[i];
    std::printf(" output: ours %lld bytes, dcraw_emu %lld bytes, %lld bytes differ\n", (long long)x.size(),
                (long long)y.size(), differ);
  }
  benchmark::Shutdown();
  return 0;
}
