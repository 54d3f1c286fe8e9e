// The perspective dialog's full-size warp: a 6000 x 4000 24-bit picture drawn
// into a quadrilateral of its own size (top edge pulled in, as converging
// lines are corrected), against libvips' mapim with its bicubic interpolator
// on the same transform (its coordinate map made beforehand, outside the
// timing), both in memory on all cores.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchPeers.h"
#include "BenchPictures.h"
#include "text/Transform_Unit.h"

namespace {

constexpr int kW = mvbench::kPhotoW, kH = mvbench::kPhotoH;
const TTransformCorners kCorners = {QPointF(400, 0), QPointF(kW - 400, 0), QPointF(kW, kH), QPointF(0, kH)};

void BM_PerspectiveWarp(benchmark::State& s) {
  for (auto _ : s) {
    TIEBitmap out;
    mvbench::TimeRun("ours", [&] {
      QPoint origin;
      out = TransformWarp(mvbench::Photo(), kCorners, true, TRGB{0, 0, 0}, false, &origin);
    });
    benchmark::DoNotOptimize(out.Bits());
  }
}
BENCHMARK(BM_PerspectiveWarp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

#ifdef MV_HAVE_VIPS
// For each output pixel the source point it comes from: the inverse of the
// map of the picture's rectangle onto the corners (a trapezoid here: the
// rows shrink linearly towards the top).
std::vector<float> coordinateMap() {
  std::vector<float> m(size_t(kW) * kH * 2);
  for (int y = 0; y < kH; ++y) {
    const double v = (y + 0.5) / kH;
    const double left = 400 * (1 - v), right = kW - 400 * (1 - v);
    for (int x = 0; x < kW; ++x) {
      const double u = (x + 0.5 - left) / (right - left);
      float* p = m.data() + (size_t(y) * kW + x) * 2;
      p[0] = float(u * kW - 0.5);
      p[1] = float(y);
    }
  }
  return m;
}

void BM_VipsMapimBicubic(benchmark::State& s) {
  static const mvbench::VipsPicture pic(mvbench::Photo());
  static const std::vector<float> map = coordinateMap();
  for (auto _ : s) {
    mvbench::TimeRun("vips", [&] {
      const bool ok = mvbench::VipsRun(pic, [](VipsImage* in, VipsImage** out) {
        VipsImage* index =
            vips_image_new_from_memory(map.data(), map.size() * sizeof(float), kW, kH, 2, VIPS_FORMAT_FLOAT);
        VipsInterpolate* bicubic = vips_interpolate_new("bicubic");
        const int r = index ? vips_mapim(in, out, index, "interpolate", bicubic, nullptr) : -1;
        g_object_unref(bicubic);
        if (index) g_object_unref(index);
        return r;
      });
      if (!ok) s.SkipWithError("vips mapim failed");
    });
  }
}
BENCHMARK(BM_VipsMapimBicubic)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
#endif

}  // namespace

int main(int argc, char** argv) {
  mvbench::Photo();  // made before any timing
  return mvbench::RunWithReport(argc, argv, "Perspective warp of 6000 x 4000, medians:", [] {
    mvbench::PrintRatio("warp into the corners' box", "ours", "vips", "vips mapim", 1.5);
  });
}
