// The panorama join's offset search (coarse to fine) against a brute-force
// search of every offset at full size, on the same pictures in the same run:
// a 1200 x 1200 left area inside an 1800 x 1400 right area. Both use the same
// measure and row kernel; they must find the same offset.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>

#include "print/PanoramaSearch.h"

namespace {

struct TScene {
  TIEBitmap left, right;
  QRect la, ra;
  QPoint want;
};

const TScene& Scene() {
  static const TScene s = [] {
    // A noisy picture with blobs; the left area is a part of the right one
    // with noise of its own, so no offset matches exactly.
    TScene t;
    std::mt19937 rng(17);
    std::uniform_int_distribution<int> noise(-15, 15);
    t.right = TIEBitmap(1900, 1500, ie24RGB);
    for (int y = 0; y < 1500; ++y)
      for (int x = 0; x < 1900; ++x) {
        const double blob = 70.0 * std::sin(x / 41.0) * std::cos(y / 29.0);
        auto c = [](double v) { return uint8_t(std::clamp(int(v), 0, 255)); };
        *t.right.PPixels_ie24RGB(x, y) = TRGB{c(128 + blob + noise(rng)), c(40 + y / 8.0 - blob), c(60 + x / 10.0)};
      }
    t.ra = QRect(50, 50, 1800, 1400);
    t.want = QPoint(347, 129);
    t.left = t.right.Copy(QRect(t.ra.x() + t.want.x(), t.ra.y() + t.want.y(), 1200, 1200));
    for (int y = 0; y < 1200; ++y)
      for (int x = 0; x < 1200; ++x) {
        TRGB* p = t.left.PPixels_ie24RGB(x, y);
        p->g = uint8_t(std::clamp(p->g + noise(rng) / 3, 0, 255));
      }
    t.la = QRect(0, 0, 1200, 1200);
    return t;
  }();
  return s;
}

double gFast = 0, gBrute = 0;

void BM_PanoramaSearch(benchmark::State& state) {
  const TScene& s = Scene();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const auto r = panorama::FindBestOffset(s.left, s.la, s.right, s.ra);
    gFast = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (QPoint(r.bx, r.by) != s.want) state.SkipWithError("the search missed the offset");
  }
}

void BM_PanoramaBruteForce(benchmark::State& state) {
  const TScene& s = Scene();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    uint64_t best = UINT64_MAX;
    QPoint at;
    for (int q = 0; q <= s.ra.height() - s.la.height(); ++q)
      for (int i = 0; i <= s.ra.width() - s.la.width(); ++i) {
        const uint64_t sad = panorama::AreaSad(s.left, s.la, s.right, s.ra, i, q);
        if (sad <= best) best = sad, at = QPoint(i, q);
      }
    gBrute = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (at != s.want) state.SkipWithError("the brute force missed the offset");
  }
}

BENCHMARK(BM_PanoramaSearch)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PanoramaBruteForce)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (gFast > 0 && gBrute > 0) std::printf("brute force / coarse to fine: %.0fx\n", gBrute / gFast);
  return 0;
}
