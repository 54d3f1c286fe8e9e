// A banner of a 6000 x 4000 picture with both bands, both texts and their
// shadows, a picture frame and the final dark edge, against a plain Lanczos3
// resize of the same picture to the banner's size, in the same run. The
// banner should take at most twice the resize's time.
#include <benchmark/benchmark.h>

#include <random>

#include "BenchMain.h"
#include "imagepack/IEResample.h"
#include "print/BannerCompose.h"

namespace {

const TIEBitmap& Picture() {
  static const TIEBitmap b = [] {
    TIEBitmap t(6000, 4000, ie24RGB);
    std::mt19937 rng(3);
    for (int y = 0; y < t.Height(); ++y)
      for (int x = 0; x < t.Width(); ++x)
        *t.PPixels_ie24RGB(x, y) = TRGB{uint8_t(x / 24), uint8_t(y / 16), uint8_t(rng() & 0xFF)};
    return t;
  }();
  return b;
}

banner::TBannerParams Params() {
  banner::TBannerParams p;
  p.Top = p.Bottom = true;
  p.PictureFrame = 12;
  p.BandFrame = 8;
  p.TopText.Text = QStringLiteral("Sommer am See 2026");
  p.TopText.FontSize = 200;
  p.TopText.ShadowWidth = 12;
  p.TopText.ShadowSoftness = 6;
  p.BottomText.Text = QStringLiteral("Familie Beispiel");
  p.BottomText.FontSize = 160;
  p.BottomText.Horizontal = banner::bhRight;
  p.BottomText.ShadowWidth = 10;
  p.BottomText.ShadowSoftness = 4;
  return p;
}

void BM_Banner(benchmark::State& state) {
  const TIEBitmap& src = Picture();
  const banner::TBannerParams p = Params();
  for (auto _ : state) {
    TIEBitmap out = banner::Compose(src, p);
    benchmark::DoNotOptimize(out.Bits());
  }
}

void BM_PlainLanczos3Resize(benchmark::State& state) {
  const TIEBitmap& src = Picture();
  const int h = src.Height() + 2 * banner::BandHeight(src.Width(), 100);
  for (auto _ : state) {
    TIEBitmap out = IEResample(src, src.Width(), h, rfLanczos3);
    benchmark::DoNotOptimize(out.Bits());
  }
}

BENCHMARK(BM_Banner)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_PlainLanczos3Resize)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

MV_BENCHMARK_MAIN_WITH_WIDGETS()
