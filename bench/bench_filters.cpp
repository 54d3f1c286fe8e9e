// The filter commands' whole-picture passes on the 6000 x 4000 photo, as the
// command runs them after OK: the unsharp mask at radius 2 (the Gaussian's
// spread), threshold 0, 100 %, beside libvips' sharpen at the same sigma in
// memory and ImageMagick's convert -unsharp as a process less a plain copy
// (BenchConvert.h); coarse painting, the easy pencil sketch, vintage and
// bleach bypass beside convert -paint, -sketch, -charcoal and the same
// chains in vips; the blur dialog's whole-layer blur at sigma 1, 10 and 100
// beside vips gaussblur and convert -gaussian-blur (sigma 1: convert's
// two-dimensional kernel takes minutes beyond), and the median 5 x 5 and
// 15 x 15 beside vips median and convert -statistic Median (5 x 5); all in
// one run; the relief, USM+, high-pass sharpening, local contrast, smoothing
// and the simple sharpen beside the vips operations that do the same work;
// ratios printed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "BenchConvert.h"
#include "BenchPeers.h"
#include "BenchPhotoRun.h"
#include "filters/CellMosaic.h"
#include "filters/Comic.h"
#include "filters/Displace.h"
#include "filters/HighPass.h"
#include "filters/LayerBlend.h"
#include "filters/LocalContrast.h"
#include "filters/PaintingEffects.h"
#include "filters/Relief.h"
#include "filters/SharpenPlus.h"
#include "filters/TileMosaic.h"
#include "filters/TransparencyBorder.h"
#include "filters/qubFX.h"
#include "imagepack/IEBlur.h"
#include "imagepack/IEGaussian.h"
#include "imagepack/IEConvolve.h"
#include "imagepack/IEEdges.h"
#include "mytools/MyTools.h"

namespace {

using mvbench::Photo;

void BM_UnsharpMaskRadius2(benchmark::State& s) {
  const mytools::TUnsharpParams p{.Threshold = 0, .Radius = 2, .DarkStrength = 100, .LightStrength = 100};
  mvbench::RunOnPhoto(s, [&p](TIEBitmap& b) { mytools::UnsharpMaskView(b, p); }, "usm2");
}
BENCHMARK(BM_UnsharpMaskRadius2)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

#ifdef MV_HAVE_VIPS
const mvbench::VipsPicture& VipsPhoto() {
  static const mvbench::VipsPicture p(Photo());
  return p;
}
#endif

void BM_CoarsePaintRadius5(benchmark::State& s) {
  mvbench::RunOnPhoto(s, [](TIEBitmap& b) { filters::CoarsePaint(b, 5, 0, false); }, "paint5");
}
BENCHMARK(BM_CoarsePaintRadius5)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_PencilSketchEasy(benchmark::State& s) {
  const TIEPencilSketchParams p = filters::EasyPencilParams(10, 4, false);
  mvbench::RunOnPhoto(s, [&p](TIEBitmap& b) { IEPencilSketch(b, p); }, "pencil");
}
BENCHMARK(BM_PencilSketchEasy)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Vintage(benchmark::State& s) {
  mvbench::RunOnPhoto(s, [](TIEBitmap& b) { filters::VintageLook(b, 15, 150); }, "vintage");
}
BENCHMARK(BM_Vintage)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Bleach(benchmark::State& s) {
  mvbench::RunOnPhoto(s, [](TIEBitmap& b) { filters::BleachBypass(b, 25, filters::BleachGamma(35)); }, "bleach");
}
BENCHMARK(BM_Bleach)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

#ifdef MV_HAVE_VIPS
// Vintage as a vips chain: screen of the picture over itself, a Gaussian
// blur of that multiplied over it at an opacity of 150 / 255.
void BM_VipsVintage(benchmark::State& s) {
  for (auto _ : s) {
    bool ok = true;
    mvbench::TimeRun("vipsvintage", [&] {
      ok = mvbench::VipsRun(VipsPhoto(), [](VipsImage* in, VipsImage** out) {
        VipsImage *scr = nullptr, *blur = nullptr, *mul = nullptr, *mix = nullptr;
        int r = vips_composite2(in, in, &scr, VIPS_BLEND_MODE_SCREEN, nullptr);
        if (!r) r = vips_gaussblur(scr, &blur, 15.0 / 2, nullptr);
        if (!r) r = vips_composite2(scr, blur, &mul, VIPS_BLEND_MODE_MULTIPLY, nullptr);
        if (!r) r = vips_linear1(mul, &mix, 150.0 / 255, 0, nullptr);
        if (!r) r = vips_cast_uchar(mix, out, nullptr);
        for (VipsImage* i : {scr, blur, mul, mix})
          if (i) g_object_unref(i);
        return r;
      });
    });
    if (!ok) s.SkipWithError("vips vintage chain failed");
  }
}
BENCHMARK(BM_VipsVintage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Bleach as a vips chain: less saturation (a linear mix towards the grey
// copy) and the gamma.
void BM_VipsBleach(benchmark::State& s) {
  for (auto _ : s) {
    bool ok = true;
    mvbench::TimeRun("vipsbleach", [&] {
      ok = mvbench::VipsRun(VipsPhoto(), [](VipsImage* in, VipsImage** out) {
        VipsImage *grey = nullptr, *lin = nullptr, *gam = nullptr;
        int r = vips_colourspace(in, &grey, VIPS_INTERPRETATION_B_W, nullptr);
        double a[] = {0.75, 0.75, 0.75};
        if (!r) r = vips_linear(in, &lin, a, a, 3, nullptr);
        if (!r) r = vips_gamma(lin, &gam, "exponent", 50.0 / 40, nullptr);
        if (!r) r = vips_cast_uchar(gam, out, nullptr);
        for (VipsImage* i : {grey, lin, gam})
          if (i) g_object_unref(i);
        return r;
      });
    });
    if (!ok) s.SkipWithError("vips bleach chain failed");
  }
}
BENCHMARK(BM_VipsBleach)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
#endif

// The blur dialog's apply: the whole layer in RGB, every channel.
void BM_ChannelBlur(benchmark::State& s) {
  const int sigma = int(s.range(1));
  mvbench::RunOnPhoto(s, [sigma](TIEBitmap& b) { mytools::ChannelBlur(b, 0, QStringLiteral("RGB"), sigma); },
                      "blur" + std::to_string(sigma));
}
BENCHMARK(BM_ChannelBlur)->Args({0, 1})->Args({0, 10})->Args({0, 100})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The Gaussian of large spreads (three box passes) on one thread and on all
// cores, in turn.
void BM_GaussianThreads(benchmark::State& s) {
  const int sigma = int(s.range(0));
  const std::string key = "gauss" + std::to_string(sigma);
  for (auto _ : s) {
    TIEBitmap one = mvbench::Photo(), all = mvbench::Photo();
    one.Detach();
    all.Detach();
    mvbench::TimePair(
        key + "/1",
        [&] {
          ie::SetMaxThreads(1);
          IEGaussianBlur(one, sigma);
          ie::SetMaxThreads(0);
        },
        key + "/all", [&] { IEGaussianBlur(all, sigma); });
  }
}
BENCHMARK(BM_GaussianThreads)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Median(benchmark::State& s) {
  const int w = int(s.range(1));
  mvbench::RunOnPhoto(s, [w](TIEBitmap& b) { IEMedianFilter(b, {w, w, 0}); }, "median" + std::to_string(w));
}
BENCHMARK(BM_Median)->Args({0, 5})->Args({0, 15})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

#ifdef MV_HAVE_VIPS
// Times op on the photo in memory under key.
template <class Op>
void TimeVips(benchmark::State& s, const std::string& key, Op op, const char* failure) {
  for (auto _ : s) {
    bool ok = true;
    mvbench::TimeRun(key, [&] { ok = mvbench::VipsRun(VipsPhoto(), op); });
    if (!ok) s.SkipWithError(failure);
  }
}

// vips sharpen at a sigma of the argument.
void BM_VipsSharpen(benchmark::State& s) {
  const double sigma = double(s.range(0));
  TimeVips(
      s, "vipssharpen" + std::to_string(s.range(0)),
      [sigma](VipsImage* in, VipsImage** out) { return vips_sharpen(in, out, "sigma", sigma, nullptr); },
      "vips_sharpen failed");
}
BENCHMARK(BM_VipsSharpen)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_VipsGaussblur(benchmark::State& s) {
  const double sigma = double(s.range(0));
  TimeVips(
      s, "vipsblur" + std::to_string(s.range(0)),
      [sigma](VipsImage* in, VipsImage** out) { return vips_gaussblur(in, out, sigma, nullptr); },
      "vips_gaussblur failed");
}
BENCHMARK(BM_VipsGaussblur)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_VipsMedian(benchmark::State& s) {
  const int w = int(s.range(0));
  TimeVips(
      s, "vipsmedian" + std::to_string(w),
      [w](VipsImage* in, VipsImage** out) { return vips_median(in, out, w, nullptr); }, "vips_median failed");
}
BENCHMARK(BM_VipsMedian)->Arg(5)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
#endif

// The sharpening family on the whole photo, as the commands run it after OK.
void BM_Relief(benchmark::State& s) {
  mvbench::RunOnPhoto(s, [](TIEBitmap& b) { filters::Relief(b, {3, 1, 100, false}); }, "relief");
}
BENCHMARK(BM_Relief)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
void BM_USMPlus(benchmark::State& s) {
  const mytools::TUnsharpParams p{.Threshold = 0, .Radius = 2, .DarkStrength = 100, .LightStrength = 100, .Plus = true};
  mvbench::RunOnPhoto(s, [&p](TIEBitmap& b) { mytools::UnsharpMaskView(b, p); }, "usmplus2");
}
BENCHMARK(BM_USMPlus)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
void BM_HighPassSharpen(benchmark::State& s) {
  mvbench::RunOnPhoto(s, [](TIEBitmap& b) { filters::HighPassSharpen(b, 2.0, 0, 0, 100); }, "highpass2");
}
BENCHMARK(BM_HighPassSharpen)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
void BM_LocalContrast(benchmark::State& s) {
  mvbench::RunOnPhoto(s, [](TIEBitmap& b) { filters::fxLocalContrast(b, 10, 50); }, "localcontrast");
}
BENCHMARK(BM_LocalContrast)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
void BM_Soften(benchmark::State& s) {
  const mytools::TSoftenParams p{.Threshold = 15, .Strength = 128, .Radius = 2};
  mvbench::RunOnPhoto(s, [&p](TIEBitmap& b) { mytools::SoftenUSM(b, p); }, "soften2");
}
BENCHMARK(BM_Soften)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
void BM_SimpleSharpen(benchmark::State& s) {
  mvbench::RunOnPhoto(s, [](TIEBitmap& b) { IESharpen(b, 10, 1); }, "sharpen1");
}
BENCHMARK(BM_SimpleSharpen)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// Detail sharpening at its defaults (radius 1 px), and with the mask and both noise reductions.
void BM_SharpenPlus(benchmark::State& s) {
  const bool all = s.range(0) != 0;
  const filters::TSharpenPlusParams p =
      all ? filters::TSharpenPlusParams{.Mask = 50, .Luminanz = 50, .Color = 50} : filters::TSharpenPlusParams{};
  mvbench::RunOnPhoto(s, [&p](TIEBitmap& b) { filters::SharpenPlus(b, p); }, all ? "sharpenplusall" : "sharpenplus");
}
BENCHMARK(BM_SharpenPlus)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// The picture effects with a vips peer, and a plain copy as the memory bound of the posterisation.
void BM_PictureEffect(benchmark::State& s, const char* key, const std::function<void(TIEBitmap&)>& effect) {
  mvbench::RunOnPhoto(s, effect, key);
}
BENCHMARK_CAPTURE(BM_PictureEffect, Convolve, "fxconvolve4", [](TIEBitmap& b) { qubfx::FxConvolve(4, 1, b); })
    ->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_PictureEffect, Emboss, "fxemboss", [](TIEBitmap& b) { qubfx::FxEmboss(b, 1); })
    ->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_PictureEffect, Twist, "fxtwist", [](TIEBitmap& b) { qubfx::FxTwist(b, b, 150); })
    ->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_PictureEffect, Posterize, "fxposterize", [](TIEBitmap& b) { qubfx::FxPosterize(b, b, 64); })
    ->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_PictureEffect, MotionBlur, "motion50", [](TIEBitmap& b) { IEMotionBlur(b, 135, 50, 50 / 3); })
    ->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
// The colour border of 100 pixels around the same shape.
BENCHMARK_CAPTURE(BM_PictureEffect, Border, "border100",
                  [](TIEBitmap& b) {
                    b.EnsureAlphaChannel(0);
                    for (int y = 1200; y < 2800; ++y) std::memset(b.AlphaScanLine(y) + 2000, 255, 2000);
                    filters::TransparencyBorder(b, {.Width = 100, .Softness = 0});
                  })
    ->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
// The contour dialog's Shen-Castan edges at its stored defaults.
BENCHMARK_CAPTURE(BM_PictureEffect, Contours, "contours",
                  [](TIEBitmap& b) { IEEdgeDetectShenCastan(b, {.Ratio = 0.99, .Smooth = 0.7, .WindowSize = 7}); })
    ->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
// The cell mosaic at full size as OK computes it (size 15 x 5 for a preview
// of 1200 of 6000 pixels, randomness 50, no edges or relief).
BENCHMARK_CAPTURE(BM_PictureEffect, CellMosaic, "cellmosaic",
                  [](TIEBitmap& b) {
                    std::mt19937 rng(1);
                    filters::CellMosaic(b, {.Size = 75, .Randomness = 50}, rng);
                  })
    ->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
// The tile mosaic: 20-pixel tiles of the centre square over the picture,
// then the layer blended over it in hard light at 150, as the view merges it.
BENCHMARK_CAPTURE(BM_PictureEffect, TileMosaic, "tilemosaic",
                  [](TIEBitmap& b) {
                    static const TIEBitmap original = b;
                    const TIEBitmap tile = filters::CentreSquare(b, 20);
                    filters::TileMosaic(b, tile, 20);
                    TIEBitmap under = original;
                    filters::BlendOver(under, b, ielHardLight, 150);
                    benchmark::DoNotOptimize(under.Bits());
                  })
    ->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// Displacement at 15 % by a vertical gradient mask (white at the top to
// black at the bottom), merged back over the picture.
const TIEBitmap& GradientMask() {
  static const TIEBitmap m = [] {
    TIEBitmap b(mvbench::kPhotoW, mvbench::kPhotoH);
    for (int y = 0; y < b.Height(); ++y) {
      const uint8_t v = uint8_t(255 - y * 255 / (b.Height() - 1));
      std::memset(b.ScanLine(y), v, size_t(b.Width()) * 3);
    }
    return b;
  }();
  return m;
}
BENCHMARK_CAPTURE(BM_PictureEffect, Displace, "displace",
                  [](TIEBitmap& b) {
                    const TIEBitmap work = filters::DisplaceArea(b, 0, 0, GradientMask(), nullptr, {});
                    filters::MergeDisplaced(b, work, 0, 0, nullptr, false, TRGB{});
                  })
    ->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
// The convolution dialog's kernels: "HighPass1" (3 x 3) and a 5 x 5 mean.
BENCHMARK_CAPTURE(BM_PictureEffect, Convolve3, "convolve3",
                  [](TIEBitmap& b) { IEConvolve(b, {0, -1, 0, -1, 5, -1, 0, -1, 0}, 3, 1); })
    ->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_PictureEffect, Convolve5, "convolve5",
                  [](TIEBitmap& b) { IEConvolve(b, std::vector<double>(25, 1), 5, 1.0 / 25); })
    ->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// The comic command's outlines: Sobel, negative, blur 1.0, the cast of all
// but near white to black, 3 x 3 cells.
BENCHMARK_CAPTURE(BM_PictureEffect, Comic, "comic", [](TIEBitmap& b) { filters::ComicPicture(b); })
    ->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// Every row read once and written once, into a picture allocated before.
BENCHMARK_CAPTURE(BM_PictureEffect, Copy, "plaincopy",
                  [](TIEBitmap& b) {
                    static TIEBitmap target(b.Width(), b.Height(), ie24RGB);
                    const size_t n = size_t(b.Width()) * 3;
                    ie::ParallelRows(target, b.Height(), [&](int y0, int y1) {
                      for (int y = y0; y < y1; ++y) std::memcpy(target.ScanLine(y), b.ConstScanLine(y), n);
                    });
                    benchmark::DoNotOptimize(target.Bits());
                  })
    ->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

#ifdef MV_HAVE_VIPS
// A 3 x 3 mask with its scale and offset, as vips_conv takes it.
VipsImage* Mask3(const double (&m)[9], double scale, double offset) {
  VipsImage* mask = vips_image_new_matrixv(3, 3, m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]);
  if (mask) {
    vips_image_set_double(mask, "scale", scale);
    vips_image_set_double(mask, "offset", offset);
  }
  return mask;
}
// The relief's work: one pixel against its lower-right neighbour, plus 128.
void BM_VipsEmboss(benchmark::State& s) {
  TimeVips(
      s, "vipsemboss",
      [](VipsImage* in, VipsImage** out) {
        VipsImage* mask = Mask3({0, 0, 0, 0, 1, 0, 0, 0, -1}, 1, 128);
        const int r = mask ? vips_conv(in, out, mask, "precision", VIPS_PRECISION_INTEGER, nullptr) : -1;
        if (mask) g_object_unref(mask);
        return r;
      },
      "vips_conv failed");
}
BENCHMARK(BM_VipsEmboss)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// The simple sharpen's work: a 3 x 3 sharpening mask.
void BM_VipsConvSharpen(benchmark::State& s) {
  TimeVips(
      s, "vipsconv3",
      [](VipsImage* in, VipsImage** out) {
        VipsImage* mask = Mask3({-1, -1, -1, -1, 17, -1, -1, -1, -1}, 9, 0);
        const int r = mask ? vips_conv(in, out, mask, "precision", VIPS_PRECISION_INTEGER, nullptr) : -1;
        if (mask) g_object_unref(mask);
        return r;
      },
      "vips_conv failed");
}
BENCHMARK(BM_VipsConvSharpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// The picture effects' 3 x 3 convolution (preset 4) with the same matrix.
void BM_VipsConvPreset4(benchmark::State& s) {
  TimeVips(
      s, "vipsconvpreset4",
      [](VipsImage* in, VipsImage** out) {
        VipsImage* mask = Mask3({0, -1, 0, -1, 5, -1, 0, -1, 0}, 1, 0);
        const int r = mask ? vips_conv(in, out, mask, "precision", VIPS_PRECISION_INTEGER, nullptr) : -1;
        if (mask) g_object_unref(mask);
        return r;
      },
      "vips_conv failed");
}
BENCHMARK(BM_VipsConvPreset4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// The twist's coordinate map (amount 150), made once, resampled bilinearly by vips.
void BM_VipsTwist(benchmark::State& s) {
  static VipsImage* const map = [] {
    const int w = mvbench::kPhotoW, h = mvbench::kPhotoH;
    std::vector<float> xy(size_t(w) * size_t(h) * 2);
    const float cx = (w - 1) / 2.0f, cy = (h - 1) / 2.0f;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const float dx = x - cx, dy = y - cy, r = std::sqrt(dx * dx + dy * dy);
        const float t = std::atan2(dy, dx) - r / 150.0f + 1.5707964f;
        float* p = &xy[(size_t(y) * w + x) * 2];
        p[0] = std::clamp(cx + r * std::cos(t), 0.0f, float(w - 1));
        p[1] = std::clamp(cy + r * std::sin(t), 0.0f, float(h - 1));
      }
    return vips_image_new_from_memory_copy(xy.data(), xy.size() * sizeof(float), w, h, 2, VIPS_FORMAT_FLOAT);
  }();
  TimeVips(
      s, "vipstwist", [](VipsImage* in, VipsImage** out) { return map ? vips_mapim(in, out, map, nullptr) : -1; },
      "vips_mapim failed");
}
BENCHMARK(BM_VipsTwist)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// The displacement's map as vips gathers it: each pixel from (x + dx, y + dy)
// of the same gradient mask at 15 %, resampled bilinearly.
void BM_VipsDisplace(benchmark::State& s) {
  static VipsImage* const map = [] {
    const TIEBitmap& m = GradientMask();
    const int w = m.Width(), h = m.Height();
    std::vector<float> xy(size_t(w) * size_t(h) * 2);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const TRGB p = m.Pixel(x, y);
        float* q = &xy[(size_t(y) * w + x) * 2];
        q[0] = std::clamp(float(x + filters::DisplaceShift(p.r, 15)), 0.0f, float(w - 1));
        q[1] = std::clamp(float(y + filters::DisplaceShift(p.g, 15)), 0.0f, float(h - 1));
      }
    return vips_image_new_from_memory_copy(xy.data(), xy.size() * sizeof(float), w, h, 2, VIPS_FORMAT_FLOAT);
  }();
  TimeVips(
      s, "vipsdisplace", [](VipsImage* in, VipsImage** out) { return map ? vips_mapim(in, out, map, nullptr) : -1; },
      "vips_mapim failed");
}
BENCHMARK(BM_VipsDisplace)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// The motion blur's line kernel (r 50 at 135 degrees, Gaussian weights of r div 3) as a 51 x 51 mask.
void BM_VipsMotionBlur(benchmark::State& s) {
  static VipsImage* const mask = [] {
    const int n = 51, half = 25;
    std::vector<double> m(size_t(n) * n, 0.0);
    const double a = 135 * M_PI / 180, dx = std::cos(a), dy = -std::sin(a);
    double total = 0;
    for (int i = -half; i < n - half; ++i) {
      const double w = std::exp(-double(i) * i / (2.0 * 16 * 16));
      m[size_t(half + std::lround(i * dy)) * n + size_t(half + std::lround(i * dx))] += w;
      total += w;
    }
    VipsImage* v = vips_image_new_matrix_from_array(n, n, m.data(), int(m.size()));
    if (v) vips_image_set_double(v, "scale", total);
    return v;
  }();
  TimeVips(
      s, "vipsmotion50",
      [](VipsImage* in, VipsImage** out) { return mask ? vips_conv(in, out, mask, nullptr) : -1; }, "vips_conv failed");
}
BENCHMARK(BM_VipsMotionBlur)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
// Growing a shape by 100 pixels: a 201 x 201 square dilation of a one-band mask.
void BM_VipsDilate(benchmark::State& s) {
  static const mvbench::VipsPicture shape([] {
    TIEBitmap b(mvbench::kPhotoW, mvbench::kPhotoH, ie24RGB);
    b.Fill(CreateRGB(0, 0, 0));
    b.FillRect(QRect(2000, 1200, 2000, 1600), CreateRGB(255, 255, 255));
    return b;
  }());
  for (auto _ : s) {
    bool ok = true;
    mvbench::TimeRun("vipsdilate100", [&] {
      ok = mvbench::VipsRun(shape, [](VipsImage* in, VipsImage** out) {
        VipsImage* band = nullptr;
        VipsImage* mask = vips_image_new_matrix(201, 201);
        int r = mask ? vips_extract_band(in, &band, 0, nullptr) : -1;
        if (!r) {
          for (int i = 0; i < 201 * 201; ++i) VIPS_MATRIX(mask, i % 201, i / 201)[0] = 255;
          r = vips_morph(band, out, mask, VIPS_OPERATION_MORPHOLOGY_DILATE, nullptr);
        }
        for (VipsImage* i : {band, mask})
          if (i) g_object_unref(i);
        return r;
      });
    });
    if (!ok) s.SkipWithError("vips_morph failed");
  }
}
BENCHMARK(BM_VipsDilate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
// High pass: picture minus its Gaussian blur, centred on 128; local contrast:
// the picture pushed away from its blur (src + 0.5 (src - blur)).
void BM_VipsHighPass(benchmark::State& s) {
  const bool local = s.range(0) == 1;
  TimeVips(
      s, local ? "vipslocal" : "vipshighpass",
      [local](VipsImage* in, VipsImage** out) {
        VipsImage *blur = nullptr, *diff = nullptr, *lin = nullptr, *sum = nullptr;
        int r = vips_gaussblur(in, &blur, local ? 3.3 : 2.0, nullptr);
        if (!r) r = vips_subtract(in, blur, &diff, nullptr);
        if (!r) r = vips_linear1(diff, &lin, local ? 0.5 : 1.0, local ? 0.0 : 128.0, nullptr);
        if (!r && local) r = vips_add(in, lin, &sum, nullptr);
        if (!r) r = vips_cast_uchar(local ? sum : lin, out, nullptr);
        for (VipsImage* i : {blur, diff, lin, sum})
          if (i) g_object_unref(i);
        return r;
      },
      "vips high-pass chain failed");
}
BENCHMARK(BM_VipsHighPass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// vips' own edge detector at its defaults (Gaussian sigma 1.4, gradient, non-maximum suppression).
void BM_VipsCanny(benchmark::State& s) {
  TimeVips(
      s, "vipscanny", [](VipsImage* in, VipsImage** out) { return vips_canny(in, out, nullptr); },
      "vips_canny failed");
}
BENCHMARK(BM_VipsCanny)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// The same 5 x 5 mean in vips (its 3 x 3 peer is the preset-4 matrix above).
void BM_VipsConv5(benchmark::State& s) {
  TimeVips(
      s, "vipsconv5",
      [](VipsImage* in, VipsImage** out) {
        VipsImage* mask = vips_image_new_matrix(5, 5);
        if (!mask) return -1;
        for (int i = 0; i < 25; ++i) *VIPS_MATRIX(mask, i % 5, i / 5) = 1;
        vips_image_set_double(mask, "scale", 25);
        const int r = vips_conv(in, out, mask, "precision", VIPS_PRECISION_INTEGER, nullptr);
        g_object_unref(mask);
        return r;
      },
      "vips_conv failed");
}
BENCHMARK(BM_VipsConv5)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// The comic chain in vips: sobel, invert, gaussblur at the blur's sigma, a
// threshold at 246, and the cells as a shrink and zoom by 2.
void BM_VipsComic(benchmark::State& s) {
  TimeVips(
      s, "vipscomic",
      [](VipsImage* in, VipsImage** out) {
        VipsImage *edges = nullptr, *neg = nullptr, *blur = nullptr, *cut = nullptr, *small = nullptr;
        int r = vips_sobel(in, &edges, nullptr);
        if (!r) r = vips_invert(edges, &neg, nullptr);
        if (!r) r = vips_gaussblur(neg, &blur, IEBlurSigma(1.0), nullptr);
        if (!r) r = vips_moreeq_const1(blur, &cut, 246, nullptr);
        if (!r) r = vips_shrink(cut, &small, 2, 2, nullptr);
        if (!r) r = vips_zoom(small, out, 2, 2, nullptr);
        for (VipsImage* i : {edges, neg, blur, cut, small})
          if (i) g_object_unref(i);
        return r;
      },
      "vips comic chain failed");
}
BENCHMARK(BM_VipsComic)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// The tile mosaic in vips: the centre square replicated over the picture's
// size, composited over it in hard light at 150 / 255.
void BM_VipsTileMosaic(benchmark::State& s) {
  TimeVips(
      s, "vipstilemosaic",
      [](VipsImage* in, VipsImage** out) {
        const int w = in->Xsize, h = in->Ysize;
        VipsImage *tile = nullptr, *rep = nullptr, *crop = nullptr, *alpha = nullptr;
        int r = vips_extract_area(in, &tile, w / 2 - 10, h / 2 - 10, 20, 20, nullptr);
        if (!r) r = vips_replicate(tile, &rep, w / 20 + 1, h / 20 + 1, nullptr);
        if (!r) r = vips_extract_area(rep, &crop, 0, 0, w, h, nullptr);
        if (!r) r = vips_bandjoin_const1(crop, &alpha, 150, nullptr);
        if (!r) r = vips_composite2(in, alpha, out, VIPS_BLEND_MODE_HARD_LIGHT, nullptr);
        for (VipsImage* i : {tile, rep, crop, alpha})
          if (i) g_object_unref(i);
        return r;
      },
      "vips tile mosaic failed");
}
BENCHMARK(BM_VipsTileMosaic)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
#endif

// convert as a process on the photo, its output thrown away (BenchConvert.h).
void BM_Convert(benchmark::State& s, const char* key, const QStringList& args, int runs) {
  for (auto _ : s)
    if (!mvbench::TimeConvert(key, args, runs)) s.SkipWithError("convert missing or failed");
}
BENCHMARK_CAPTURE(BM_Convert, GaussianBlur, "convertblur1", QStringList{"-gaussian-blur", "0x1"}, 1)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_Convert, Median, "convertmedian5", QStringList{"-statistic", "Median", "5x5"}, 1)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_Convert, Emboss, "convertemboss1", QStringList{"-emboss", "1"}, 1)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_Convert, Paint, "convertpaint5", QStringList{"-paint", "5"}, 1)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_Convert, Sketch, "convertsketch", QStringList{"-sketch", "0x10+120"}, 1)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_Convert, Charcoal, "convertcharcoal", QStringList{"-charcoal", "2"}, 1)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_Convert, Unsharp, "convertunsharp2", QStringList{"-unsharp", "0x2+1+0"}, 2)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_Convert, Swirl, "convertswirl", QStringList{"-swirl", "180"}, 1)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_Convert, Displace, "convertdisplace",
                  QStringList{"(", "-size", "6000x4000", "gradient:", ")", "-compose", "displace", "-define",
                              "compose:args=15x15", "-composite"},
                  1)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_Convert, Convolve3, "convertconvolve3",
                  QStringList{"-morphology", "Convolve", "3x3:0,-1,0,-1,5,-1,0,-1,0"}, 1)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_Convert, Convolve5, "convertconvolve5",
                  QStringList{"-define", "convolve:scale=!", "-morphology", "Convolve", "5x5:1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1"}, 1)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_Convert, MotionBlur, "convertmotion50", QStringList{"-motion-blur", "0x50+135"}, 1)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  char heading[80];
  std::snprintf(heading, sizeof heading, "All-core times on %d x %d:", mvbench::kPhotoW, mvbench::kPhotoH);
  return mvbench::RunWithReport(argc, argv, heading, [] {
    mvbench::PrintRatio("unsharp mask r 2 vs vips sharpen sigma 2", "usm2", "vipssharpen2", "vips", 1.5);
    // convert as a process: its best time less a plain copy, against our best.
    auto vsConvert = [](const char* label, const char* oursKey, const char* imKey) {
      const double ours = mvbench::Best(oursKey), im = mvbench::Best(imKey);
      if (ours > 0 && im > 0)
        std::printf("  %-44s ours %8.1f ms   convert        %8.1f ms   ours/convert = %.2f (target < 1)\n", label,
                    ours * 1e3, im * 1e3, ours / im);
    };
    vsConvert("unsharp mask r 2 vs -unsharp 0x2+1+0", "usm2", "convertunsharp2");
    vsConvert("coarse painting r 5 vs -paint 5", "paint5", "convertpaint5");
    vsConvert("pencil sketch easy vs -sketch 0x10+120", "pencil", "convertsketch");
    vsConvert("pencil sketch easy vs -charcoal 2", "pencil", "convertcharcoal");
    mvbench::PrintRatio("vintage vs vips screen/blur/multiply", "vintage", "vipsvintage", "vips", 1.5);
    mvbench::PrintRatio("bleach vs vips linear/gamma", "bleach", "vipsbleach", "vips", 1.5);
    for (const char* sigma : {"1", "10", "100"})
      mvbench::PrintRatio((std::string("blur sigma ") + sigma + " vs vips gaussblur").c_str(),
                          std::string("blur") + sigma, std::string("vipsblur") + sigma, "vips", 1.5);
    vsConvert("blur sigma 1 vs -gaussian-blur 0x1", "blur1", "convertblur1");
    for (const char* sigma : {"10", "100"})
      mvbench::PrintScaling((std::string("Gaussian sigma ") + sigma + ", one thread vs all").c_str(),
                            std::string("gauss") + sigma + "/1", std::string("gauss") + sigma + "/all", ie::MaxThreads(),
                            0.5 * ie::MaxThreads());
    for (const char* w : {"5", "15"})
      mvbench::PrintRatio((std::string("median ") + w + " x " + w + " vs vips median").c_str(),
                          std::string("median") + w, std::string("vipsmedian") + w, "vips", 1.5);
    vsConvert("median 5 x 5 vs -statistic Median 5x5", "median5", "convertmedian5");
    mvbench::PrintRatio("relief vs vips conv emboss", "relief", "vipsemboss", "vips", 1.5);
    vsConvert("relief vs -emboss 1", "relief", "convertemboss1");
    mvbench::PrintRatio("USM+ r 2 vs vips sharpen sigma 2", "usmplus2", "vipssharpen2", "vips", 1.5);
    mvbench::PrintRatio("high-pass sharpen r 2 vs vips blur/subtract/linear", "highpass2", "vipshighpass", "vips", 1.5);
    mvbench::PrintRatio("local contrast vs vips blur/subtract/linear/add", "localcontrast", "vipslocal", "vips", 1.5);
    mvbench::PrintRatio("smoothing r 2 vs vips sharpen sigma 2", "soften2", "vipssharpen2", "vips", 1.5);
    mvbench::PrintRatio("simple sharpen vs vips conv 3 x 3", "sharpen1", "vipsconv3", "vips", 1.5);
    mvbench::PrintRatio("sharpen plus r 1 vs vips sharpen sigma 1", "sharpenplus", "vipssharpen1", "vips", 1.5);
    mvbench::PrintRatio("sharpen plus, mask + noise vs vips sharpen sigma 1", "sharpenplusall", "vipssharpen1", "vips", 1.5);
    mvbench::PrintRatio("effects convolve 3 x 3 vs vips conv", "fxconvolve4", "vipsconvpreset4", "vips", 1.5);
    mvbench::PrintRatio("effects emboss vs vips conv emboss", "fxemboss", "vipsemboss", "vips", 1.5);
    mvbench::PrintRatio("effects twist 150 vs vips mapim", "fxtwist", "vipstwist", "vips", 1.5);
    vsConvert("effects twist 150 vs -swirl 180", "fxtwist", "convertswirl");
    mvbench::PrintRatio("effects posterize 64 vs a plain copy", "fxposterize", "plaincopy", "copy", 1.5);
    mvbench::PrintRatio("motion blur r 50 vs vips conv line kernel", "motion50", "vipsmotion50", "vips", 1.5);
    vsConvert("motion blur r 50 vs -motion-blur 0x50+135", "motion50", "convertmotion50");
    mvbench::PrintRatio("colour border n 100 vs vips morph dilate", "border100", "vipsdilate100", "vips", 1.5);
    mvbench::PrintRatio("Shen-Castan contours vs vips canny", "contours", "vipscanny", "vips", 1.5);
    mvbench::PrintRatio("displacement 15 % vs vips mapim, same map", "displace", "vipsdisplace", "vips", 1.5);
    vsConvert("displacement 15 % vs -compose displace 15x15", "displace", "convertdisplace");
    mvbench::PrintRatio("convolution 3 x 3 vs vips conv", "convolve3", "vipsconvpreset4", "vips", 1.5);
    mvbench::PrintRatio("convolution 5 x 5 vs vips conv", "convolve5", "vipsconv5", "vips", 1.5);
    vsConvert("convolution 3 x 3 vs -morphology Convolve", "convolve3", "convertconvolve3");
    vsConvert("convolution 5 x 5 vs -morphology Convolve", "convolve5", "convertconvolve5");
    mvbench::PrintRatio("comic outlines vs vips sobel/invert/gaussblur/threshold/shrink/zoom", "comic", "vipscomic", "vips", 1.5);
    mvbench::PrintRatio("cell mosaic vs one vips conv 3 x 3", "cellmosaic", "vipsconv3", "vips", 3);
    mvbench::PrintRatio("tile mosaic vs vips replicate + composite", "tilemosaic", "vipstilemosaic", "vips", 1.5);
  });
}
