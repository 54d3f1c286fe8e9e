// The picture browser's thumbnail grid on a folder of 1,000 photos (4000 x
// 3000 JPEGs without embedded thumbnails, made once and kept in the temp
// folder): the time until every thumbnail is displayed, against
// `vipsthumbnail --size 150` on the same files. Both run as processes (ours
// re-runs this program with --thumbnail-folder), so each pays its start.
// A second run measures the longest the interface thread is kept from its
// events while the folder loads (painting only is expected: under a frame).
//
// MV_BENCH_THUMBS sets the number of photos (default 1000).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <vector>

#include "BenchPeers.h"
#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/TImageEnFolderMView.h"

namespace {

int photoCount() {
  const int n = qEnvironmentVariableIntValue("MV_BENCH_THUMBS");
  return n > 0 ? n : 1000;
}

// The folder of photos, made on first use and kept for later runs.
QString photoFolder() {
  static QString folder;
  if (!folder.isEmpty()) return folder;
  const int n = photoCount();
  folder = QDir::tempPath() + QStringLiteral("/mervalo-bench/thumbs-4000x3000-%1").arg(n);
  if (QFile::exists(folder + "/complete")) return folder;
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  std::fprintf(stderr, "making %d photos in %s ...\n", n, qPrintable(folder));
  TIEBitmap pic(4000, 3000);
  for (int y = 0; y < pic.Height(); ++y) {
    TRGB* row = pic.PPixels_ie24RGB(0, y);
    for (int x = 0; x < pic.Width(); ++x)
      row[x] = CreateRGB((x * 255) / 4000, (y * 255) / 3000, ((x * 7 + y * 3) ^ (x >> 3)) & 0xFF);
  }
  TImageEnIO io(&pic);
  io.Params().JPEG_Quality = 85;
  const QString first = folder + "/photo0000.jpg";
  if (!io.SaveToFile(first)) return folder;
  for (int i = 1; i < n; ++i) QFile::copy(first, folder + QStringLiteral("/photo%1.jpg").arg(i, 4, 10, QChar('0')));
  QFile done(folder + "/complete");
  done.open(QIODevice::WriteOnly);
  return folder;
}

// Lists the folder into a shown grid and waits until every thumbnail is displayed.
// Returns the longest gap between two ticks of a 1-ms timer on this thread.
struct TLoadResult {
  int made = 0;
  double longestStallMs = 0;
  std::vector<double> gaps;  // every gap between two ticks, ms
};
TLoadResult loadFolder(const QString& folder, bool measureStalls) {
  TImageEnFolderMView view;
  view.resize(1000, 700);
  view.show();
  // The window's first showing (fonts, style) is not the folder's load.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  bool displayed = false;
  view.OnAllDisplayed = [&] { displayed = view.ThumbnailsMade() == view.ImageCount(); };
  QElapsedTimer sinceTick;
  double longest = 0;
  std::vector<double> gaps;
  QTimer ticker;
  if (measureStalls) {
    ticker.setInterval(1);
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
      const double gap = sinceTick.nsecsElapsed() / 1e6;
      longest = std::max(longest, gap);
      gaps.push_back(gap);
      sinceTick.restart();
    });
    sinceTick.start();
    ticker.start();
  }
  TIEFolderListing what;
  what.folder = folder;
  what.extensions = {"jpg"};
  view.ListFolder(what);
  while (!displayed) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  return {view.ThumbnailsMade(), longest, gaps};
}

int runChild(const char* folder) {
  const TLoadResult r = loadFolder(QString::fromLocal8Bit(folder), false);
  std::printf("%d\n", r.made);
  return r.made > 0 ? 0 : 1;
}

void BM_BrowserThumbnails(benchmark::State& st) {
  const QString folder = photoFolder();
  for (auto _ : st) {
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(QCoreApplication::applicationFilePath(), {"--thumbnail-folder", folder});
    if (!p.waitForFinished(600000) || p.exitCode() != 0) st.SkipWithError("the thumbnail run failed");
    mvbench::RecordBest("browser", t.nsecsElapsed() / 1e9);
    st.counters["thumbnails"] = p.readAllStandardOutput().trimmed().toDouble();
  }
}
BENCHMARK(BM_BrowserThumbnails)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_VipsThumbnail(benchmark::State& st) {
  const QString vips = QStandardPaths::findExecutable("vipsthumbnail");
  if (vips.isEmpty()) {
    st.SkipWithError("vipsthumbnail is not installed");
    for (auto _ : st) {
    }
    return;
  }
  const QString folder = photoFolder();
  QStringList args{"--size", "150"};
  QTemporaryDir out;
  args << "-o" << out.path() + "/tn_%s.jpg";
  for (const QString& f : QDir(folder).entryList({"*.jpg"}, QDir::Files, QDir::Name)) args << folder + "/" + f;
  for (auto _ : st) {
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(vips, args);
    if (!p.waitForFinished(600000) || p.exitCode() != 0) st.SkipWithError("vipsthumbnail failed");
    mvbench::RecordBest("vips", t.nsecsElapsed() / 1e9);
  }
}
BENCHMARK(BM_VipsThumbnail)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_BrowserInterfaceStall(benchmark::State& st) {
  const QString folder = photoFolder();
  // Once before: the first paints of a process (styles, fonts) are not the folder's.
  (void)loadFolder(folder, false);
  double worst = 0;
  std::vector<double> all;
  for (auto _ : st) {
    TLoadResult r = loadFolder(folder, true);
    worst = std::max(worst, r.longestStallMs);
    all.insert(all.end(), r.gaps.begin(), r.gaps.end());
  }
  std::sort(all.begin(), all.end());
  st.counters["longest_stall_ms"] = worst;
  // On a shared machine the scheduler adds waits of its own; the share of
  // long gaps tells those apart from work done on the interface thread.
  st.counters["p99_gap_ms"] = all.empty() ? 0 : all[size_t(all.size() * 0.99)];
  st.counters["gaps_over_16ms"] = double(all.end() - std::upper_bound(all.begin(), all.end(), 16.0));
}
BENCHMARK(BM_BrowserInterfaceStall)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc >= 3 && std::strcmp(argv[1], "--thumbnail-folder") == 0) return runChild(argv[2]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\nThumbnails of %d photos of 4000 x 3000, as processes:\n", photoCount());
  mvbench::PrintRatio("folder grid until all displayed", "browser", "vips", "vipsthumbnail", 1.5);
  return 0;
}
