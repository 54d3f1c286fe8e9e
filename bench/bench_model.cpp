// Picture model on a 6000 x 4000 24-bit picture: composite of four layers,
// Lanczos 3 halving, rotation by 90 degrees, undo-step recording; and the same
// halving by libvips and ImageMagick against ours, all three as whole
// processes on the same files, with the ratios printed at the end (skipped
// when a tool is missing).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "BenchPeers.h"
#include "imagepack/IEGeometry.h"
#include "imagepack/IEShapes.h"
#include "imagepack/IEVectorRender.h"
#include "imagepack/IEResample.h"
#include "imagepack/TImageEnProc.h"
#include "imagepack/TIELayer.h"
#include "imagepack/io/TImageEnIO.h"

namespace {

constexpr int kW = 6000, kH = 4000;

// Smooth gradients with some noise: like a photo, not a flat field.
TIEBitmap photo(unsigned seed) {
  TIEBitmap b(kW, kH);
  std::mt19937 rng(seed);
  for (int y = 0; y < kH; ++y) {
    TRGB* p = b.PPixels_ie24RGB(0, y);
    for (int x = 0; x < kW; ++x) {
      const unsigned n = rng() & 15;
      p[x] = TRGB{uint8_t((x * 255 / kW + n) & 255), uint8_t((y * 255 / kH + n) & 255), uint8_t(((x + y) / 40 + n) & 255)};
    }
  }
  return b;
}

const TIEBitmap& sharedPhoto() {
  static const TIEBitmap b = photo(1);
  return b;
}

TIELayerList fourLayers() {
  TIELayerList l;
  l.Reset(sharedPhoto());
  TIEBitmap a = photo(2);
  l.LayersAdd(a);
  l.CurrentLayer().Operation = ielSoftLight;
  l.LayersAdd(photo(3));
  l.CurrentLayer().Operation = ielMul;
  l.CurrentLayer().Transparency = 127;
  TIEBitmap c = photo(4);
  c.EnsureAlphaChannel(200);
  l.LayersAdd(c);
  l.CurrentLayer().Operation = ielScreen;
  return l;
}

double g_ourResampleSeconds = 0;

// Four vector layers over the photo, each with a soft shadow and an inner
// glow: a star, a text, a labelled arrow and a closed polygon.
TIELayerList fourVectorLayers() {
  TIELayerList l;
  l.Reset(sharedPhoto());
  auto withEffects = [](TIELayer v, int x, int y, int w, int h) {
    v.PosX = x;
    v.PosY = y;
    v.Width = w;
    v.Height = h;
    v.Effects.ShadowEnabled = true;
    v.Effects.ShadowRadius = 20;
    v.Effects.ShadowAngle = -45;
    v.Effects.ShadowDistance = 30;
    v.Effects.GlowEnabled = true;
    v.Effects.GlowRadius = 12;
    return v;
  };
  TIELayer star(ielkShape);
  star.Vector().Shape = iesStar5;
  star.Effects.FillColor = 0x0000FF;
  l.LayersAdd(withEffects(star, 300, 200, 3000, 2400));
  TIELayer text(ielkText);
  text.Vector().Text = QStringLiteral("Mervalo vector layers");
  text.Vector().FontName = QStringLiteral("DejaVu Sans");
  text.Vector().FontSize = 200;
  text.Vector().FontColor = 0xFFFFFF;
  l.LayersAdd(withEffects(text, 800, 2600, 5000, 1000));
  TIELayer line(ielkLine);
  line.Vector().Points = {QPointF(0.05, 0.1), QPointF(0.95, 0.9)};
  line.Vector().LineWidth = 12;
  line.Vector().EndShape = ieesArrow;
  line.Vector().LineEndSize = 80;
  line.Vector().Text = QStringLiteral("Label");
  line.Vector().FontSize = 60;
  l.LayersAdd(withEffects(line, 3200, 300, 2600, 2000));
  TIELayer poly(ielkPolyline);
  IEShapeToPolygon(poly, iesHeart);
  poly.Vector().LineWidth = 8;
  poly.Effects.FillColor = 0x00FF00;
  l.LayersAdd(withEffects(poly, 3600, 1800, 2000, 2000));
  return l;
}

// The composite once the layers are drawn (what every repaint and merge
// pays), against the four-image-layer composite above.
void BM_Composite4VectorLayersShadowGlow(benchmark::State& st) {
  const TIELayerList l = fourVectorLayers();
  TIEBitmap out;
  l.Render(out);  // draws and keeps the four drawings
  for (auto _ : st) {
    l.Render(out);
    benchmark::DoNotOptimize(out.Bits());
  }
}
BENCHMARK(BM_Composite4VectorLayersShadowGlow)->Unit(benchmark::kMillisecond)->UseRealTime();

// Drawing the four layers from their descriptions, effects included, and composing.
void BM_DrawAndComposite4VectorLayers(benchmark::State& st) {
  TIELayerList l = fourVectorLayers();
  TIEBitmap out;
  int k = 0;
  for (auto _ : st) {
    for (int i = 1; i < l.LayersCount(); ++i) l[i].Effects.ShadowColor = uint32_t(++k & 1);  // a new look: drawn anew
    l.Render(out);
    benchmark::DoNotOptimize(out.Bits());
  }
}
BENCHMARK(BM_DrawAndComposite4VectorLayers)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Composite4LayersSoftLightMulScreen(benchmark::State& st) {
  const TIELayerList l = fourLayers();
  TIEBitmap out;
  for (auto _ : st) {
    l.Render(out);
    benchmark::DoNotOptimize(out.Bits());
  }
  st.SetBytesProcessed(int64_t(st.iterations()) * kW * kH * 3 * 4);
}
BENCHMARK(BM_Composite4LayersSoftLightMulScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ResampleLanczos3Half(benchmark::State& st) {
  const TIEBitmap& src = sharedPhoto();
  for (auto _ : st) {
    TIEBitmap out;
    mvbench::TimeRun("halve", [&] { out = IEResample(src, kW / 2, kH / 2, rfLanczos3); });
    benchmark::DoNotOptimize(out.Bits());
  }
  g_ourResampleSeconds = mvbench::Median("halve");
}
BENCHMARK(BM_ResampleLanczos3Half)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef MV_HAVE_VIPS
// The same halving by libvips in memory: the picture ready in memory, the
// result computed into memory.
void BM_VipsResizeLanczos3Half(benchmark::State& st) {
  static const mvbench::VipsPicture pic(sharedPhoto());
  for (auto _ : st) {
    bool ok = true;
    mvbench::TimeRun("vips halve", [&] {
      ok = mvbench::VipsRun(pic, [](VipsImage* in, VipsImage** out) {
        return vips_resize(in, out, 0.5, "kernel", VIPS_KERNEL_LANCZOS3, nullptr);
      });
    });
    if (!ok) st.SkipWithError("vips_resize failed");
  }
}
BENCHMARK(BM_VipsResizeLanczos3Half)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

void BM_Rotate90(benchmark::State& st) {
  const TIEBitmap& src = sharedPhoto();
  for (auto _ : st) {
    TIEBitmap out = IERotate(src, 90, true, TRGB{});
    benchmark::DoNotOptimize(out.Bits());
  }
}
BENCHMARK(BM_Rotate90)->Unit(benchmark::kMillisecond)->UseRealTime();

// One brush step on the current layer of a four-layer picture: record the
// step, then the first write gives that layer its own buffer (the cost of a
// step is one layer copy, whatever the depth of the stack).
void BM_UndoStepRecordingAndLayerChange(benchmark::State& st) {
  TIELayerList l = fourLayers();
  TIEMask sel(kW, kH);
  TImageEnProc proc(&l, &sel);
  l.SetLayersCurrent(2);
  int i = 0;
  for (auto _ : st) {
    proc.SaveUndoCaptioned("Brush");
    l[2].Bitmap().SetPixel(i % kW, 0, TRGB{1, 2, 3});
    ++i;
  }
  // Ten steps of a one-layer change: what the undo list holds.
  proc.ClearAllUndo();
  for (int k = 0; k < 10; ++k) {
    proc.SaveUndoCaptioned("Brush");
    l[2].Bitmap().SetPixel(k, 0, TRGB{9, 9, 9});
  }
  const double layerBytes = double(l[2].Bitmap().ByteSize());
  st.counters["undo_MB_10_steps"] = double(proc.UndoMemory()) / 1e6;
  st.counters["layers_per_10_steps"] = double(proc.UndoMemory()) / layerBytes;
}
BENCHMARK(BM_UndoStepRecordingAndLayerChange)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UndoSnapshotOnly(benchmark::State& st) {
  TIELayerList l = fourLayers();
  TImageEnProc proc(&l, nullptr);
  for (auto _ : st) proc.SaveUndoCaptioned("Step");
}
BENCHMARK(BM_UndoSnapshotOnly)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ---- the same halving by libvips and ImageMagick, like with like ----
// All three run as whole processes on the same PPM file and write a PPM file:
// ours is this program started again with --halve, which reads the file with
// our reader, halves it with Lanczos 3 and writes it with our writer.

int halveFile(const char* in, const char* out) {
  TImageEnIO io;
  if (!io.LoadFromFile(QString::fromLocal8Bit(in))) {
    std::fprintf(stderr, "%s\n", qPrintable(io.LastError()));
    return 1;
  }
  const TIEBitmap& b = *io.IEBitmap();
  *io.IEBitmap() = IEResample(b, b.Width() / 2, b.Height() / 2, rfLanczos3);
  if (!io.SaveToFile(QString::fromLocal8Bit(out))) {
    std::fprintf(stderr, "%s\n", qPrintable(io.LastError()));
    return 1;
  }
  return 0;
}

QString g_self;  // this program, for the --halve runs

// The first of the names that is installed (ImageMagick's own program under
// the names its packages give it).
QString findTool(std::initializer_list<const char*> names) {
  for (const char* n : names) {
    const QString p = QStandardPaths::findExecutable(QString::fromLatin1(n));
    if (!p.isEmpty()) return p;
  }
  return QString();
}

// Wall seconds of one run of the program; negative when it failed.
double timeRun(const QString& program, const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QElapsedTimer t;
  t.start();
  p.start(program, args);
  if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return -1;
  return t.nsecsElapsed() * 1e-9;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : v[v.size() / 2];
}

void compareWithTools() {
  if (g_ourResampleSeconds <= 0) return;
  QTemporaryDir dir;
  const QString in = dir.filePath("in.ppm");
  {
    TImageEnIO io;
    *io.IEBitmap() = sharedPhoto();
    if (!io.SaveToFile(in)) {
      std::printf("could not write %s: %s\n", qPrintable(in), qPrintable(io.LastError()));
      return;
    }
  }
  struct Tool {
    const char* label;
    QString program;
    QStringList args;
    std::vector<double> runs;
  };
  std::vector<Tool> tools = {
      {"ours (this program --halve)", g_self, {"--halve", in, dir.filePath("ours.ppm")}, {}},
      {"vips resize", findTool({"vips"}), {"resize", in, dir.filePath("vips.ppm"), "0.5", "--kernel", "lanczos3"}, {}},
      {"ImageMagick", findTool({"magick", "convert-im6.q16", "convert"}),
       {in, "-filter", "Lanczos", "-resize", "50%", dir.filePath("im.ppm")}, {}},
  };
  // Runs in turn (ours, vips, ImageMagick, ours, ...): a drift in the
  // machine's speed falls on all of them alike.
  constexpr int kRuns = 5;
  for (int k = 0; k < kRuns; ++k)
    for (Tool& t : tools)
      if (!t.program.isEmpty()) t.runs.push_back(timeRun(t.program, t.args));
  std::printf("\nLanczos 3 halving of %dx%d in memory, median:\n", kW, kH);
  mvbench::PrintRatio("ours vs vips_resize", "halve", "vips halve", "vips");
  std::printf("The same as whole processes, PPM file to PPM file (reading and writing included), median of %d:\n",
              kRuns);
  const double ours = median(tools[0].runs);
  for (const Tool& t : tools) {
    if (t.program.isEmpty()) {
      std::printf("  %-30s not installed, skipped\n", t.label);
      continue;
    }
    const double m = median(t.runs);
    if (std::any_of(t.runs.begin(), t.runs.end(), [](double s) { return s < 0; })) {
      std::printf("  %-30s failed\n", t.label);
      continue;
    }
    if (&t == &tools[0]) std::printf("  %-30s %8.1f ms\n", t.label, m * 1e3);
    else std::printf("  %-30s %8.1f ms   ours/peer = %.2f\n", t.label, m * 1e3, ours > 0 ? ours / m : -1.0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--halve") == 0) return halveFile(argv[2], argv[3]);
#ifdef MV_HAVE_VIPS
  if (VIPS_INIT(argv[0])) return 1;
#endif
  g_self = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath();
  // Text layers draw with the font database, which needs an application object.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  compareWithTools();
  return 0;
}
