// 3D glyph cells: rendering 100 different characters at 48 pixels with a
// diffuse raised shadow, against taking the same cells from the memory cache.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "text/GlyphCache.h"

namespace {

vcl::TFont font48() {
  vcl::TFont f;
  f.Name = QStringLiteral("DejaVu Sans");
  f.Size = 0;
  f.Height = -48;
  return f;
}

TFont3D diffuseRaised() {
  TFont3D d;
  d.Shadow.SetStyle(sfssDiffuse);
  d.Shadow.SetSite(sfpRaised);
  d.Border.SetHeight(3);
  return d;
}

// 94 printable ASCII characters and 6 accented capitals.
std::vector<char32_t> hundredCodes() {
  std::vector<char32_t> codes;
  for (char32_t c = 33; c <= 126; ++c) codes.push_back(c);
  for (char32_t c = 0xC0; c <= 0xC5; ++c) codes.push_back(c);
  return codes;
}

void BM_Glyph3DFirstRendering(benchmark::State& st) {
  const auto codes = hundredCodes();
  for (auto _ : st) {
    GlyphCache().Reset();
    TFont3D d = diffuseRaised();
    TSmoothZeichensatz& z = *GlyphCache().Slot(GlyphCache().EnsureFontSlot(font48(), d));
    for (char32_t c : codes) RenderGlyph3D(d, z, c);
    benchmark::DoNotOptimize(z.Glyphs.size());
  }
}
BENCHMARK(BM_Glyph3DFirstRendering)->Unit(benchmark::kMillisecond);

void BM_Glyph3DFromMemoryCache(benchmark::State& st) {
  const auto codes = hundredCodes();
  GlyphCache().Reset();
  TFont3D d = diffuseRaised();
  {
    TSmoothZeichensatz& z = *GlyphCache().Slot(GlyphCache().EnsureFontSlot(font48(), d));
    for (char32_t c : codes) RenderGlyph3D(d, z, c);
  }
  for (auto _ : st) {
    // What the text output does per string: find the slot, take each cell.
    TFont3D ask = diffuseRaised();
    TSmoothZeichensatz& z = *GlyphCache().Slot(GlyphCache().EnsureFontSlot(font48(), ask));
    size_t bytes = 0;
    for (char32_t c : codes) {
      const TGlyphCell& cell = z.Glyph(c);
      if (!cell.Rendered()) RenderGlyph3D(ask, z, c);
      bytes += cell.Data.size();
    }
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_Glyph3DFromMemoryCache)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
