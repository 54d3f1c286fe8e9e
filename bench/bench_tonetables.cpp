// The tone-table applier at a typical camera size (6000 x 4000), in one run
// beside a plain copy of the same picture (the memory-bandwidth bound) and
// libvips' maplut with the same three tables; and a curves preview (the
// curve model's application of an edited curve) beside maplut too; and the
// levels window's OK (its curve, the map into the preview and the named step
// that copies the preview into the layer) beside convert -level; and the
// one-click stretch, automatic levels and gamma on the photo beside convert
// -level 20%,80%, convert -auto-level and vips gamma; and one tick of the
// quick correction (exposure, contrast and tint: Lab split, curves, merge)
// beside vips colourspace to Lab and back to sRGB.
#include <benchmark/benchmark.h>

#include <cstring>

#include "BenchConvert.h"
#include "BenchPeers.h"
#include "BenchPictures.h"
#include "adjust/IntensityCurve.h"
#include "adjust/LevelsCurve.h"
#include "adjust/QuickCorrection.h"
#include "adjust/ToneTables.h"
#include "app/Imageprocessing_Unit.h"
#include "imagepack/IEParallel.h"
#include "imagepack/IEToneTables.h"
#include "imagepack/TImageEnProc.h"
#include "mytools/MyTools.h"

namespace {

constexpr int W = 6000, H = 4000;

// The photo-like picture of the benchmarks.
const TIEBitmap& Picture() { return mvbench::Photo(); }

TIEChannelTables Tables() { return SameTables(ContrastCurve(60, 100)); }

// The applier into a picture already in use, in turn with a copy of the
// same bytes into memory in use on as many threads.
void BM_ApplyToneTables(benchmark::State& state) {
  const TIEBitmap& src = Picture();
  TIEBitmap dst(W, H), copy(W, H);
  const TIEChannelTables t = Tables();
  for (auto _ : state) {
    mvbench::TimePair("applier", [&] { ApplyToneTables(src, dst, t, nullptr); }, "copy for applier",
                      [&] { mvbench::ParallelCopyInto(src, copy); });
    benchmark::DoNotOptimize(dst.Bits());
  }
}
BENCHMARK(BM_ApplyToneTables)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// On one core, like the copy beside it: what the map costs per pixel, apart
// from how the bands are scheduled on a busy machine.
void BM_ApplyToneTablesOneThread(benchmark::State& state) {
  const TIEBitmap& src = Picture();
  TIEBitmap dst(W, H), copy(W, H);
  const TIEChannelTables t = Tables();
  const ie::TInlineRows oneThread;
  for (auto _ : state) {
    mvbench::TimePair("applier 1", [&] { ApplyToneTables(src, dst, t, nullptr); }, "copy for applier 1",
                      [&] { mvbench::ParallelCopyInto(src, copy); });
    benchmark::DoNotOptimize(dst.Bits());
  }
}
BENCHMARK(BM_ApplyToneTablesOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_PlainCopy(benchmark::State& state) { mvbench::TimePlainCopy(state, Picture()); }
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurvesPreview(benchmark::State& state) {
  const TIEBitmap src = Picture();
  TIEBitmap dst(W, H);
  TIntensityCurveModel m;
  m.ResetCurve();
  m.MovePointsAnywhere(1, 64, 255);
  for (auto _ : state) {
    mvbench::TimeRun("curves", [&] { m.Apply(src, dst); });
    benchmark::DoNotOptimize(dst.Bits());
  }
}
BENCHMARK(BM_CurvesPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

// convert's -level 10%,90%,1.2 in the window's terms: black 26, white 229,
// gamma slider 54 (1.2).
void BM_LevelsOK(benchmark::State& state) {
  TIELayerList layers;
  layers.Reset(mvbench::Photo());
  TImageEnProc proc(&layers, nullptr);
  TRunnerViews views;
  runner::TRunEnv env;
  env.Views = &views;
  TIEBitmap preview(mvbench::kPhotoW, mvbench::kPhotoH);
  views.Levels = &preview;
  for (auto _ : state) {
    mvbench::TimeRun("levels ok", [&] {
      const TIEChannelTables t = SameTables(LevelsCurve(26, 229, 0, 255, LevelsGamma(54)));
      ApplyToneTables(layers.CurrentLayer().Bitmap(), preview, t, nullptr);
      runner::RunStep(proc, "Tonwertkor", true, true, env);
    });
    proc.UndoAndSaveRedo();
  }
}
BENCHMARK(BM_LevelsOK)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConvertLevel(benchmark::State& state) {
  for (auto _ : state)
    if (!mvbench::TimeConvert("convert level", {"-level", "10%,90%,1.2"})) state.SkipWithError("convert missing or failed");
}
BENCHMARK(BM_ConvertLevel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The one-click corrections on the photo: the black/white stretch (20 % and
// 80 % as convert -level takes them), the automatic levels (the used range
// found in the histogram, then stretched) and the gamma button's table.
void BM_Stretch(benchmark::State& state) {
  const TIEBitmap& photo = mvbench::Photo();
  TIEBitmap dst(photo.Width(), photo.Height());
  const TIEChannelTables t = IEStretchTables(51, 204);
  for (auto _ : state) {
    mvbench::TimeRun("stretch", [&] { ApplyToneTables(photo, dst, t, nullptr); });
    benchmark::DoNotOptimize(dst.Bits());
  }
}
BENCHMARK(BM_Stretch)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PhotoCopy(benchmark::State& state) {
  const TIEBitmap& photo = mvbench::Photo();
  TIEBitmap dst(photo.Width(), photo.Height());
  for (auto _ : state) {
    mvbench::TimeRun("photo copy", [&] { std::memcpy(dst.Bits(), photo.Bits(), photo.ByteSize()); });
    benchmark::DoNotOptimize(dst.Bits());
  }
}
BENCHMARK(BM_PhotoCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AutoLevels(benchmark::State& state) {
  const TIEBitmap& photo = mvbench::Photo();
  TIEBitmap dst(photo.Width(), photo.Height());
  for (auto _ : state) {
    mvbench::TimeRun("auto levels", [&] {
      const TIEHistogram h = IEGetHistogram(photo);
      int lo = 0, hi = 255;
      while (lo < 255 && h.Gray[size_t(lo)] < 12) ++lo;
      while (hi > 0 && h.Gray[size_t(hi)] < 12) --hi;
      ApplyToneTables(photo, dst, IEStretchTables(lo, hi), nullptr);
    });
    benchmark::DoNotOptimize(dst.Bits());
  }
}
BENCHMARK(BM_AutoLevels)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Gamma(benchmark::State& state) {
  const TIEBitmap& photo = mvbench::Photo();
  TIEBitmap dst(photo.Width(), photo.Height());
  const TIEChannelTables t = IEGammaTables(1.1);
  for (auto _ : state) {
    mvbench::TimeRun("gamma", [&] { ApplyToneTables(photo, dst, t, nullptr); });
    benchmark::DoNotOptimize(dst.Bits());
  }
}
BENCHMARK(BM_Gamma)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConvertStretch(benchmark::State& state) {
  for (auto _ : state)
    if (!mvbench::TimeConvert("convert stretch", {"-level", "20%,80%"})) state.SkipWithError("convert missing or failed");
}
BENCHMARK(BM_ConvertStretch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_ConvertAutoLevel(benchmark::State& state) {
  for (auto _ : state)
    if (!mvbench::TimeConvert("convert auto-level", {"-auto-level"})) state.SkipWithError("convert missing or failed");
}
BENCHMARK(BM_ConvertAutoLevel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

#ifdef MV_HAVE_VIPS
// vips gamma with the exponent the table uses (1 / 1.1).
void BM_VipsGamma(benchmark::State& state) {
  const mvbench::VipsPicture pic(mvbench::Photo());
  for (auto _ : state)
    mvbench::TimeRun("vips gamma", [&] {
      mvbench::VipsRun(pic, [](VipsImage* in, VipsImage** out) {
        return vips_gamma(in, out, "exponent", 1.0 / 1.1, nullptr);
      });
    });
}
BENCHMARK(BM_VipsGamma)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

// The tables are computed in memory once, outside the timing.
void BM_QuickTick(benchmark::State& state) {
  if (!mytools::LabTablesLoaded() && !mytools::ComputeLabTables()) {
    state.SkipWithError("no Lab tables");
    return;
  }
  const TIEBitmap& photo = mvbench::Photo();
  const quickcorr::TQuickParams p{.Tint = 20, .Exposure = 40, .Contrast = 30};
  TIEBitmap out;
  for (auto _ : state)
    mvbench::TimeRun("quick tick", [&] { benchmark::DoNotOptimize(quickcorr::Tick(photo, p, out)); });
}
BENCHMARK(BM_QuickTick)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

#ifdef MV_HAVE_VIPS
void BM_VipsLabAndBack(benchmark::State& state) {
  const mvbench::VipsPicture pic(mvbench::Photo());
  for (auto _ : state)
    mvbench::TimeRun("vips lab", [&] {
      mvbench::VipsRun(pic, [](VipsImage* in, VipsImage** out) {
        VipsImage* lab = nullptr;
        int rc = vips_colourspace(in, &lab, VIPS_INTERPRETATION_LAB, nullptr);
        if (rc == 0) rc = vips_colourspace(lab, out, VIPS_INTERPRETATION_sRGB, nullptr);
        if (lab) g_object_unref(lab);
        return rc;
      });
    });
}
BENCHMARK(BM_VipsLabAndBack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
#endif

#ifdef MV_HAVE_VIPS
void BM_VipsMaplut(benchmark::State& state) {
  const mvbench::VipsPicture pic(Picture());
  const TIEChannelTables t = Tables();
  std::vector<uint8_t> rgb(256 * 3);
  for (int k = 0; k < 256; ++k) {
    rgb[size_t(k) * 3] = t.R[size_t(k)];
    rgb[size_t(k) * 3 + 1] = t.G[size_t(k)];
    rgb[size_t(k) * 3 + 2] = t.B[size_t(k)];
  }
  mvbench::TimeVipsMaplut(state, pic, rgb);
}
BENCHMARK(BM_VipsMaplut)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace

int main(int argc, char** argv) {
  return mvbench::RunWithReport(argc, argv, "Median times at 6000 x 4000:", [] {
    mvbench::PrintRatio("tone tables vs copy on as many threads", "applier", "copy for applier", "copy", 1.5);
    mvbench::PrintRatio("tone tables, one thread, vs copy on one", "applier 1", "copy for applier 1", "copy");
    mvbench::PrintRatio("tone tables", "applier", "vips maplut", "vips", 1.0);
    mvbench::PrintRatio("curves preview", "curves", "vips maplut", "vips", 1.5);
    mvbench::PrintRatio("levels OK", "levels ok", "convert level", "convert", 1.5);
    mvbench::PrintRatio("black/white stretch", "stretch", "photo copy", "copy");
    mvbench::PrintRatio("black/white stretch", "stretch", "convert stretch", "convert", 1.5);
    mvbench::PrintRatio("automatic levels", "auto levels", "convert auto-level", "convert", 1.5);
    mvbench::PrintRatio("gamma", "gamma", "vips gamma", "vips", 1.5);
    mvbench::PrintRatio("quick-correction tick", "quick tick", "vips lab", "vips", 2.0);
  });
}
