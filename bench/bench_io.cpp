// Picture file speed: decode and encode a 6000 x 4000 picture as JPEG
// (quality 90), PNG and TIFF, then the same work by libjpeg-turbo's own
// tools (cjpeg/djpeg) and by libvips (`vips copy`), timed in the same run,
// with the ratio ours / theirs. Tools that are not installed are skipped.
//
// The tools read and write files on both ends (cjpeg reads a PPM, djpeg
// writes one); ours encodes from memory and decodes into memory, so the
// comparison slightly favours us by the PPM file traffic (about 72 MB of
// page-cache copies, a few milliseconds).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>

#include "imagepack/TIEBitmap.h"
#include "imagepack/io/TImageEnIO.h"

namespace {

constexpr int kW = 6000, kH = 4000;

QTemporaryDir& Dir() {
  static QTemporaryDir d;
  return d;
}
QString PathOf(const char* name) { return Dir().path() + "/" + name; }

// Photo-like content (smooth shapes plus sensor-like noise): a flat or purely
// synthetic picture would flatter every codec.
const TIEBitmap& Picture() {
  static TIEBitmap b = [] {
    TIEBitmap p(kW, kH);
    std::mt19937 rng(7);
    for (int y = 0; y < kH; ++y) {
      TRGB* row = p.PPixels_ie24RGB(0, y);
      for (int x = 0; x < kW; ++x) {
        double u = double(x) / kW, v = double(y) / kH;
        int n = int(rng() % 9) - 4;
        int r = int(128 + 90 * std::sin(9 * u + 2 * v)) + n;
        int g = int(120 + 80 * std::cos(7 * v - 3 * u * v)) + n;
        int bl = int(110 + 70 * std::sin(5 * (u + v))) + n;
        row[x] = CreateRGB(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(bl, 0, 255));
      }
    }
    return p;
  }();
  return b;
}

bool Save(const char* name) {
  TImageEnIO io;
  *io.IEBitmap() = Picture();
  io.Params().JPEG_Quality = 90;
  io.Params().TIFF_Compression = ioTIFF_LZW;
  return io.SaveToFile(PathOf(name));
}

bool Load(const char* name) {
  TImageEnIO io;
  return io.LoadFromFile(PathOf(name));
}

void Encode(benchmark::State& st, const char* name) {
  for (auto _ : st)
    if (!Save(name)) st.SkipWithError("save failed");
}
void Decode(benchmark::State& st, const char* name) {
  if (!Save(name)) st.SkipWithError("save failed");
  for (auto _ : st)
    if (!Load(name)) st.SkipWithError("load failed");
}

BENCHMARK_CAPTURE(Encode, Jpeg90, "ours.jpg")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Decode, Jpeg90, "ours.jpg")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Encode, Png, "ours.png")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(Decode, Png, "ours.png")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Encode, TiffLzw, "ours.tif")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Decode, TiffLzw, "ours.tif")->Unit(benchmark::kMillisecond)->Iterations(3);

// Turning a portrait photo upright on load (EXIF orientation 6).
void Orientation6(benchmark::State& st) {
  for (auto _ : st) {
    TIEBitmap b = Picture();
    IEAdjustOrientation(b, 6);
    benchmark::DoNotOptimize(b.Bits());
  }
}
BENCHMARK(Orientation6)->Unit(benchmark::kMillisecond)->Iterations(3);

// Median wall time of a few runs, in ms.
double Median(const std::function<bool()>& fn, int runs = 3) {
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    auto a = std::chrono::steady_clock::now();
    if (!fn()) return -1;
    t.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

bool Run(const QString& tool, const QStringList& args, const QString& stdoutFile = QString()) {
  QProcess p;
  if (!stdoutFile.isEmpty()) p.setStandardOutputFile(stdoutFile);
  p.start(tool, args);
  return p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void Row(const char* what, double ours, double theirs) {
  if (ours < 0 || theirs < 0) {
    std::printf("  %-40s  failed\n", what);
    return;
  }
  std::printf("  %-40s  ours %8.1f ms   tool %8.1f ms   ratio %.2f\n", what, ours, theirs, ours / theirs);
}

void Compare() {
  std::printf("\nComparison with the reference tools (median of 3, %d x %d):\n", kW, kH);
  if (!Save("ours.jpg") || !Save("ours.png") || !Save("ours.tif")) {
    std::printf("  cannot write the pictures\n");
    return;
  }
  double encJ = Median([] { return Save("ours.jpg"); }), decJ = Median([] { return Load("ours.jpg"); });
  double encP = Median([] { return Save("ours.png"); }), decP = Median([] { return Load("ours.png"); });
  double encT = Median([] { return Save("ours.tif"); }), decT = Median([] { return Load("ours.tif"); });

  QString cjpeg = QStandardPaths::findExecutable("cjpeg"), djpeg = QStandardPaths::findExecutable("djpeg");
  if (!cjpeg.isEmpty() && !djpeg.isEmpty()) {
    Save("ours.ppm");
    Row("JPEG q90 encode vs cjpeg", encJ, Median([&] {
          return Run(cjpeg, {"-quality", "90", "-outfile", PathOf("tool.jpg"), PathOf("ours.ppm")});
        }));
    Row("JPEG q90 decode vs djpeg", decJ, Median([&] {
          return Run(djpeg, {"-outfile", PathOf("tool.ppm"), PathOf("ours.jpg")});
        }));
  } else {
    std::printf("  cjpeg/djpeg not installed: JPEG comparison skipped\n");
  }
  QString vips = QStandardPaths::findExecutable("vips");
  if (!vips.isEmpty()) {
    // vips' own format ".v" is a raw dump: reading or writing it costs next to nothing.
    Run(vips, {"copy", PathOf("ours.ppm"), PathOf("src.v")});
    Row("JPEG q90 encode vs vips copy", encJ, Median([&] { return Run(vips, {"copy", PathOf("src.v"), PathOf("vips.jpg[Q=90]")}); }));
    Row("JPEG q90 decode vs vips copy", decJ, Median([&] { return Run(vips, {"copy", PathOf("ours.jpg"), PathOf("d.v")}); }));
    // libpng's adaptive row filters (ours) against vips with the same filters,
    // and against vips' own default (no filter: faster, larger files).
    Row("PNG encode vs vips copy (filter=all)", encP, Median([&] {
          return Run(vips, {"copy", PathOf("src.v"), PathOf("vips.png[compression=6,filter=all]")});
        }));
    Row("PNG encode vs vips copy (default)", encP, Median([&] { return Run(vips, {"copy", PathOf("src.v"), PathOf("vips.png[compression=6]")}); }));
    Row("PNG decode vs vips copy", decP, Median([&] { return Run(vips, {"copy", PathOf("ours.png"), PathOf("d.v")}); }));
    Row("TIFF LZW encode vs vips copy", encT, Median([&] {
          return Run(vips, {"copy", PathOf("src.v"), PathOf("vips.tif[compression=lzw,predictor=horizontal]")});
        }));
    Row("TIFF LZW decode vs vips copy", decT, Median([&] { return Run(vips, {"copy", PathOf("ours.tif"), PathOf("d.v")}); }));
  } else {
    std::printf("  vips not installed: libvips comparison skipped\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Picture();  // made once, outside the timings
  benchmark::RunSpecifiedBenchmarks();
  Compare();
  benchmark::Shutdown();
  return 0;
}
