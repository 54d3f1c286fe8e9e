// The magic wand on a 6000 x 4000 photo at tolerance 19 (the default setting
// 20 less one), connected from the middle and over the whole picture, in one
// run beside one connected-component pass of libvips: labelregions on the
// picture thresholded the same way (the threshold made before the timing),
// and threshold plus labelregions together. The flood fill tool's work (the
// same wand, then the fill of its area through the picture processor) runs in
// the same run and is compared with the wand alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "BenchPeers.h"
#include "BenchPictures.h"
#include "imagepack/IEMagicWand.h"
#include "imagepack/TIELayer.h"
#include "imagepack/TImageEnProc.h"

namespace {

constexpr int kTolerance = 19;
const QPoint kSeed(mvbench::kPhotoW / 2, mvbench::kPhotoH / 2);

void BM_Wand(benchmark::State& state) {
  const TIEBitmap& photo = mvbench::Photo();
  TMagicWandParams p;
  p.tolerance = kTolerance;
  p.mode = TIEMagicWandMode(state.range(0));
  const char* key = p.mode == iewGlobal ? "global" : "exclusive";
  for (auto _ : state) {
    std::optional<TIEMask> area;
    mvbench::TimeRun(key, [&] { area = IEMagicWand(photo, kSeed, p); });
    if (!area || area->IsEmpty()) state.SkipWithError("the wand selected nothing");
    benchmark::DoNotOptimize(area);
  }
}
BENCHMARK(BM_Wand)->Arg(iewExclusive)->Arg(iewGlobal)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The flood fill: the wand's area (exclusive, the settings' default) filled
// with one colour, on a private copy of the photo made before the timing.
void BM_FloodFill(benchmark::State& state) {
  TMagicWandParams p;
  p.tolerance = kTolerance;
  p.mode = iewExclusive;
  for (auto _ : state) {
    TIELayerList layers;
    layers[0].SetBitmap(mvbench::Photo());
    layers[0].Bitmap().Detach();
    TIEMask selection;
    TImageEnProc proc(&layers, &selection);
    proc.AutoUndo = false;
    bool filled = false;
    mvbench::TimeRun("flood fill", [&] {
      std::optional<TIEMask> area = IEMagicWand(layers[0].Bitmap(), kSeed, p);
      if (!area || area->IsEmpty()) return;
      selection = std::move(*area);
      filled = proc.Fill(TRGB{0, 255, 0});
    });
    if (!filled) state.SkipWithError("the fill filled nothing");
  }
}
BENCHMARK(BM_FloodFill)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

#ifdef MV_HAVE_VIPS
// The reference colour of the wand (the 3 x 3 average at the seed), red first.
std::vector<double> Reference() {
  const TIEBitmap& photo = mvbench::Photo();
  double s[3] = {0, 0, 0};
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const TRGB c = photo.Pixel(kSeed.x() + dx, kSeed.y() + dy);
      s[0] += c.r;
      s[1] += c.g;
      s[2] += c.b;
    }
  return {std::floor(s[0] / 9), std::floor(s[1] / 9), std::floor(s[2] / 9)};
}

// |picture - reference| <= tolerance in every band, as one uchar band.
int Threshold(VipsImage* in, VipsImage** out) {
  const std::vector<double> ref = Reference();
  VipsImage *diff = nullptr, *dist = nullptr, *within = nullptr;
  int r = vips_linear(in, &diff, std::vector<double>{1, 1, 1}.data(), std::vector<double>{-ref[0], -ref[1], -ref[2]}.data(),
                      3, nullptr);
  if (!r) r = vips_abs(diff, &dist, nullptr);
  if (!r) r = vips_relational_const1(dist, &within, VIPS_OPERATION_RELATIONAL_LESSEQ, kTolerance, nullptr);
  if (!r) r = vips_bandbool(within, out, VIPS_OPERATION_BOOLEAN_AND, nullptr);
  for (VipsImage* im : {diff, dist, within})
    if (im) g_object_unref(im);
  return r;
}

void BM_VipsLabelRegions(benchmark::State& state) {
  const mvbench::VipsPicture pic(mvbench::Photo());
  // The thresholded picture, made once and kept in memory.
  std::vector<uint8_t> mask(size_t(pic.width) * pic.height);
  {
    VipsImage* in = pic.Image();
    VipsImage* t = nullptr;
    size_t size = 0;
    void* mem = nullptr;
    if (in && !Threshold(in, &t)) mem = vips_image_write_to_memory(t, &size);
    if (mem && size == mask.size()) std::memcpy(mask.data(), mem, size);
    else state.SkipWithError("vips threshold failed");
    g_free(mem);
    if (t) g_object_unref(t);
    if (in) g_object_unref(in);
  }
  for (auto _ : state) {
    bool ok = false;
    mvbench::TimeRun("vips labelregions", [&] {
      VipsImage* in = vips_image_new_from_memory(mask.data(), mask.size(), pic.width, pic.height, 1, VIPS_FORMAT_UCHAR);
      VipsImage* labels = nullptr;
      ok = in && !vips_labelregions(in, &labels, nullptr);
      if (labels) g_object_unref(labels);
      if (in) g_object_unref(in);
    });
    if (!ok) state.SkipWithError("vips_labelregions failed");
  }
}
BENCHMARK(BM_VipsLabelRegions)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_VipsThresholdAndLabel(benchmark::State& state) {
  const mvbench::VipsPicture pic(mvbench::Photo());
  for (auto _ : state) {
    bool ok = false;
    mvbench::TimeRun("vips threshold+label", [&] {
      ok = mvbench::VipsRun(pic, [](VipsImage* in, VipsImage** out) {
        VipsImage* t = nullptr;
        const int r = Threshold(in, &t) || vips_labelregions(t, out, nullptr);
        if (t) g_object_unref(t);
        return r;
      });
    });
    if (!ok) state.SkipWithError("vips failed");
  }
}
BENCHMARK(BM_VipsThresholdAndLabel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
#endif

}  // namespace

int main(int argc, char** argv) {
  return mvbench::RunWithReport(argc, argv, "Median times of the magic wand at 6000 x 4000, tolerance 19, in memory:", [] {
    mvbench::PrintRatio("flood fill vs wand exclusive", "flood fill", "exclusive", "wand", 1.5);
    mvbench::PrintRatio("wand exclusive vs labelregions", "exclusive", "vips labelregions", "vips", 1.5);
    mvbench::PrintRatio("wand global vs labelregions", "global", "vips labelregions", "vips", 1.5);
    mvbench::PrintRatio("wand exclusive vs threshold + labelregions", "exclusive", "vips threshold+label", "vips");
    mvbench::PrintRatio("wand global vs threshold + labelregions", "global", "vips threshold+label", "vips");
  });
}
