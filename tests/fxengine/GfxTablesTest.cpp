// The engine's numeric core: colour conversions, the recursive Gaussian and
// the percentile filter, each against values worked out by hand or against a
// brute-force computation.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "fxengine/GfxTables.h"

using namespace fx;

namespace {

TIEBitmap RandomPicture(int w, int h, unsigned seed) {
  TIEBitmap b(w, h, ie24RGB);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y) {
    uint8_t* p = b.ScanLine(y);
    for (int x = 0; x < w * 3; ++x) p[x] = uint8_t(rng());
  }
  return b;
}

TGfxPlane PlaneOf(const TIEBitmap& b) { return TGfxPlane{b.ScanLine(0), b.Width(), b.Height(), b.RowLen()}; }

}  // namespace

TEST(GfxTables, YCbCrRoundTripOfEveryColourIsWithinOneLevel) {
  int worst = 0;
  for (int r = 0; r < 256; ++r)
    for (int g = 0; g < 256; ++g)
      for (int b = 0; b < 256; ++b) {
        const TGfxYCrCb c = GfxToYCbCr(r, g, b);
        ASSERT_EQ(c.Y, GfxLuma(r, g, b));
        const TRGB back = GfxFromYCbCr(c.Y, c.Cr, c.Cb);
        worst = std::max({worst, std::abs(back.r - r), std::abs(back.g - g), std::abs(back.b - b)});
      }
  EXPECT_LE(worst, 1);
}

TEST(GfxTables, KnownConversionsAndClamp) {
  // (19595 * 255 + 32768) >> 16 = 76: luma rounds to nearest.
  EXPECT_EQ(GfxLuma(255, 0, 0), 76);
  EXPECT_EQ(GfxLuma(255, 255, 255), 255);
  EXPECT_EQ(GfxLuma(0, 0, 0), 0);
  const TGfxYCrCb grey = GfxToYCbCr(100, 100, 100);
  EXPECT_EQ(grey.Cr, 128);
  EXPECT_EQ(grey.Cb, 128);
  EXPECT_EQ(GfxClamp(-255), 0);
  EXPECT_EQ(GfxClamp(512), 255);
  EXPECT_EQ(GfxClamp(100), 100);
  EXPECT_EQ(GfxClamp(-100000), 0);
  EXPECT_EQ(GfxClamp(100000), 255);

  struct HSV { int r, g, b, h, s, v; } hsv[] = {
      {255, 0, 0, 0, 255, 255},  {0, 255, 0, 85, 255, 255}, {0, 0, 0, 0, 0, 0},
      {0, 0, 255, 171, 255, 255},  // -85 wraps to 171
      {255, 0, 128, 235, 255, 255},  // (0 - 128) * 43 div 255 = -21 (toward zero), wraps to 235
      {90, 90, 90, 0, 0, 90},
  };
  for (const HSV& c : hsv) {
    const TGfxHSV got = GfxRGBToHSV(c.r, c.g, c.b);
    EXPECT_EQ(got.H, c.h) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(got.S, c.s);
    EXPECT_EQ(got.V, c.v);
  }
  EXPECT_EQ(GfxHSVToRGB(0, 255, 255), CreateRGB(255, 0, 0));
  // Sector 1, f = 42: q = 255 * (255 - 252) div 255 = 3.
  EXPECT_EQ(GfxHSVToRGB(85, 255, 255), CreateRGB(3, 255, 0));
  for (int h = 0; h < 256; ++h)
    for (int v = 0; v < 256; v += 17) ASSERT_EQ(GfxHSVToRGB(h, 0, v), CreateRGB(v, v, v)) << h << " " << v;
}

TEST(GfxTables, MarginRegionIsClippedToThePicture) {
  EXPECT_EQ(GfxMarginRegion(TGfxRect{2, 3, 5, 6}, 4, 10, 8), (TGfxRect{0, 0, 9, 7}));
  EXPECT_EQ(GfxMarginRegion(TGfxRect{4, 4, 5, 5}, 1, 10, 8), (TGfxRect{3, 3, 6, 6}));
  EXPECT_EQ(GfxMirrorClamp(-1, 9), 1);
  EXPECT_EQ(GfxMirrorClamp(-12, 9), 8);  // mirrored past the far edge, then clamped
  EXPECT_EQ(GfxMirrorClamp(11, 9), 8);
  EXPECT_EQ(GfxMirrorClamp(-1, 1), 0);
}

TEST(GfxTables, CircularKernelSampleCounts) {
  EXPECT_EQ(GfxPercentileKernel(TGfxKernelShape::Circular, 6, 50).samples, 121);
  EXPECT_EQ(GfxPercentileKernel(TGfxKernelShape::Circular, 1, 50).samples, 9);  // r^2 + 1 takes the corners
  EXPECT_EQ(GfxPercentileKernel(TGfxKernelShape::Square, 3, 50).samples, 49);
  EXPECT_EQ(GfxPercentileKernel(TGfxKernelShape::Square, 1, 50).rank, 4);
  EXPECT_EQ(GfxPercentileKernel(TGfxKernelShape::Square, 1, 100).rank, 8);
}

// Brute force: gather every sample of the window with mirror-then-clamp,
// sort, pick the rank rounded half up.
TEST(GfxTables, PercentileMatchesBruteForce) {
  const TIEBitmap pic = RandomPicture(9, 7, 3);
  const TGfxPlane plane = PlaneOf(pic);
  for (TGfxKernelShape shape : {TGfxKernelShape::Circular, TGfxKernelShape::Square})
    for (int r : {1, 2, 3, 12})  // 12: wider than the picture
      for (int p : {0, 37, 50, 100}) {
        // A sub-rectangle as output, so the column mapping is exercised off 0.
        for (TGfxRect out : {TGfxRect{0, 0, 8, 6}, TGfxRect{3, 2, 7, 5}}) {
          std::vector<uint8_t> dst(size_t(out.Width() * out.Height() * 3));
          const TGfxPercentileKernel k = GfxPercentileKernel(shape, r, p);
          GfxPercentile(plane, out, dst.data(), out.Width() * 3, k);
          for (int y = out.top; y <= out.bottom; ++y)
            for (int x = out.left; x <= out.right; ++x)
              for (int c = 0; c < 3; ++c) {
                std::vector<int> s;
                for (int dy = -r; dy <= r; ++dy)
                  for (int dx = -r; dx <= r; ++dx) {
                    if (shape == TGfxKernelShape::Circular && dx * dx + dy * dy > r * r + 1) continue;
                    auto map = [](int i, int n) { return std::min(i < 0 ? -i : i, n - 1); };
                    s.push_back(pic.ScanLine(map(y + dy, 7))[3 * map(x + dx, 9) + c]);
                  }
                std::sort(s.begin(), s.end());
                const int n1 = int(s.size()) - 1, rank = (n1 * p * 2 + 100) / 200;
                ASSERT_EQ(dst[size_t((y - out.top) * out.Width() * 3 + (x - out.left) * 3 + c)], s[size_t(rank)])
                    << "r " << r << " p " << p << " at " << x << "," << y << " c " << c
                    << (shape == TGfxKernelShape::Circular ? " circular" : " square");
              }
        }
      }
}

TEST(GfxTables, RecursiveGaussianKeepsFlatPicturesFlat) {
  for (int level : {0, 1, 77, 128, 200, 254, 255})
    for (double r : {0.0, 0.7, 3.0, 40.0})
      for (int variant = 0; variant < 3; ++variant) {
        const TGfxIIR c = variant == 0 ? GfxIIRTwoPass(r) : GfxIIRIterations(r, variant == 1 ? 1 : 4);
        for (auto [w, h] : {std::pair{13, 9}, std::pair{1, 20}, std::pair{1, 1}}) {
          std::vector<uint8_t> px(size_t(w * h * 3), uint8_t(level));
          GfxGaussIIR(px.data(), w, h, w * 3, 3, 3, c);
          ASSERT_TRUE(std::all_of(px.begin(), px.end(), [&](uint8_t v) { return v == level; }))
              << "level " << level << " r " << r << " variant " << variant << " " << w << "x" << h;
        }
      }
}

TEST(GfxTables, RecursiveGaussianSmoothsSymmetricallyAndRadiusZeroKeepsValues) {
  // An impulse in the middle of a flat line spreads evenly to both sides.
  const int w = 41, h = 41;
  std::vector<uint8_t> px(size_t(w * h), 0);
  px[size_t(20 * w + 20)] = 255;
  GfxGaussIIR(px.data(), w, h, w, 1, 1, GfxIIRIterations(6, 3));
  const int peak = px[size_t(20 * w + 20)];
  EXPECT_GT(peak, 0);
  EXPECT_LT(peak, 255);
  for (int d = 1; d < 20; ++d) {
    EXPECT_NEAR(px[size_t(20 * w + 20 - d)], px[size_t(20 * w + 20 + d)], 1) << d;
    EXPECT_NEAR(px[size_t((20 - d) * w + 20)], px[size_t((20 + d) * w + 20)], 1) << d;
    EXPECT_LE(px[size_t(20 * w + 20 + d)], px[size_t(20 * w + 20 + d - 1)]) << d;
  }
  // One channel of three (step 3) leaves the other two alone.
  TIEBitmap pic = RandomPicture(17, 11, 5);
  const TIEBitmap before = pic;
  GfxGaussIIR(pic.Bits() + 1, 17, 11, pic.RowLen(), 3, 1, GfxIIRTwoPass(0));
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 17; ++x) {
      const TRGB a = *before.PPixels_ie24RGB(x, y), b = *pic.PPixels_ie24RGB(x, y);
      ASSERT_EQ(a.b, b.b);
      ASSERT_EQ(a.r, b.r);
      // Radius 0 (sigma 0.01): neighbours weigh next to nothing; each of the
      // two passes truncates, so a value can lose at most a level per pass.
      ASSERT_LE(b.g, a.g) << x << "," << y;
      ASSERT_GE(b.g, a.g - 2) << x << "," << y;
    }
}
