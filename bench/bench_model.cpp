// Picture model on a 6000 x 4000 24-bit picture: composite of four layers,
// Lanczos 3 halving, rotation by 90 degrees, undo-step recording; and the same
// halving by libvips and ImageMagick, run as commands in the same process
// run, with the ratios printed at the end (skipped when a tool is missing).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "imagepack/IEGeometry.h"
#include "imagepack/IEShapes.h"
#include "imagepack/IEVectorRender.h"
#include "imagepack/IEResample.h"
#include "imagepack/TImageEnProc.h"
#include "imagepack/TIELayer.h"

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
  double best = 1e9;
  for (auto _ : st) {
    auto t0 = std::chrono::steady_clock::now();
    TIEBitmap out = IEResample(src, kW / 2, kH / 2, rfLanczos3);
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    benchmark::DoNotOptimize(out.Bits());
  }
  g_ourResampleSeconds = best;
}
BENCHMARK(BM_ResampleLanczos3Half)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// ---- external tools ----
bool have(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Best of three wall-clock runs of a command; negative when it failed.
double timeCommand(const std::string& cmd) {
  double best = -1;
  for (int k = 0; k < 3; ++k) {
    auto t0 = std::chrono::steady_clock::now();
    if (std::system((cmd + " >/dev/null 2>&1").c_str()) != 0) return -1;
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (best < 0 || s < best) best = s;
  }
  return best;
}

void writePpm(const TIEBitmap& b, const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return;
  f.write(QByteArray("P6\n") + QByteArray::number(b.Width()) + " " + QByteArray::number(b.Height()) + "\n255\n");
  QByteArray row(b.Width() * 3, '\0');
  for (int y = 0; y < b.Height(); ++y) {
    const TRGB* p = b.PPixels_ie24RGB(0, y);
    for (int x = 0; x < b.Width(); ++x) {
      row[3 * x] = char(p[x].r);
      row[3 * x + 1] = char(p[x].g);
      row[3 * x + 2] = char(p[x].b);
    }
    f.write(row);
  }
}

void compareWithTools() {
  if (g_ourResampleSeconds <= 0) return;
  QTemporaryDir dir;
  const std::string d = QDir::toNativeSeparators(dir.path()).toStdString();
  writePpm(sharedPhoto(), dir.filePath("in.ppm"));
  std::printf("\nLanczos 3 halving of %dx%d, best of 3 (tool times minus a plain copy in the same format):\n", kW, kH);
  std::printf("  %-20s %8.1f ms\n", "ours", g_ourResampleSeconds * 1e3);
  // Each tool: convert the input to its own fast format, time the halving
  // and a plain copy, and count the difference.
  struct Tool {
    const char* label;
    const char* program;
    std::string prepare, run, copy;
  } tools[] = {
      {"vips resize", "vips", "vips copy " + d + "/in.ppm " + d + "/in.v",
       "vips resize " + d + "/in.v " + d + "/out.v 0.5 --kernel lanczos3", "vips copy " + d + "/in.v " + d + "/copy.v"},
      {"ImageMagick convert", "convert", "convert " + d + "/in.ppm " + d + "/in.mpc",
       "convert " + d + "/in.mpc -filter Lanczos -resize 50% " + d + "/out.mpc",
       "convert " + d + "/in.mpc " + d + "/copy.mpc"},
  };
  for (const Tool& t : tools) {
    if (!have(t.program) || std::system((t.prepare + " >/dev/null 2>&1").c_str()) != 0) {
      std::printf("  %-20s not installed, skipped\n", t.label);
      continue;
    }
    const double full = timeCommand(t.run), copy = timeCommand(t.copy);
    if (full <= 0 || copy < 0) {
      std::printf("  %-20s failed\n", t.label);
      continue;
    }
    const double net = std::max(1e-4, full - copy);
    std::printf("  %-20s %8.1f ms (command %.1f ms, copy %.1f ms)  ours/%s = %.2f\n", t.label, net * 1e3, full * 1e3,
                copy * 1e3, t.program, g_ourResampleSeconds / net);
  }
}

}  // namespace

int main(int argc, char** argv) {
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
