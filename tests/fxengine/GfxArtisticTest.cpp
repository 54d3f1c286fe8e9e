// The artistic effects: identities and fixtures whose result is known
// without the effect's own code (a brute-force mean, a symmetry, where a
// colour may have come from).
#include <gtest/gtest.h>

#include "FakeEffects.h"
#include "fxengine/GfxArtistic.h"

using namespace fx;
using namespace fxtest;

TEST(GfxArtistic, HalftoneWhiteStaysWhiteAndBlackCloses) {
  for (float e : {2.5f, 6.0f, 17.0f}) {
    SCOPED_TRACE(testing::Message() << "radius " << e);
    const Params p{4, {108, 162, 90}, {e}};
    const auto white = Flat(40, 30, CreateRGB(255, 255, 255));
    EXPECT_TRUE(ThroughEngine(white, Values(p), 4).SameContent(*white));
    const TIEBitmap black = ThroughEngine(Flat(40, 30, CreateRGB(0, 0, 0)), Values(p), 4);
    int open = 0;
    for (int y = 0; y < 30; ++y)
      for (int i = 0; i < 120; ++i) open += black.ScanLine(y)[i] != 0;
    EXPECT_EQ(open, 0) << "the largest dots close over their cells' corners";
  }
  // A mid grey gives dots: both dark and light pixels.
  const TIEBitmap mid = ThroughEngine(Flat(40, 30, CreateRGB(128, 128, 128)), Values({4, {108, 162, 90}, {6}}), 4);
  int dark = 0, light = 0;
  for (int y = 0; y < 30; ++y)
    for (int i = 0; i < 120; ++i) {
      const int v = mid.ScanLine(y)[i];
      dark += v < 64;
      light += v > 192;
    }
  EXPECT_GT(dark, 100);
  EXPECT_GT(light, 100);
}

TEST(GfxArtistic, OilPaintWithoutLevelsIsTheWindowMean) {
  const auto src = Picture(23, 17, 6);
  const int r = 2;
  const TIEBitmap out = ThroughEngine(src, Values({6, {r, 0}, {}}), 4);
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 23; ++x)
      for (int c = 0; c < 3; ++c) {
        int sum = 0, n = 0;
        for (int yy = std::max(0, y - r); yy <= std::min(16, y + r); ++yy)
          for (int xx = std::max(0, x - r); xx <= std::min(22, x + r); ++xx, ++n) sum += src->ScanLine(yy)[3 * xx + c];
        ASSERT_EQ(out.ScanLine(y)[3 * x + c], sum / n) << x << "," << y;
      }
  // Many levels: the most frequent level's mean; a flat picture stays flat.
  const auto flat = Flat(15, 9, CreateRGB(30, 140, 220));
  EXPECT_TRUE(ThroughEngine(flat, Values({6, {3, 250}, {}}), 2).SameContent(*flat));
}

TEST(GfxArtistic, GlassTilesCurvatureZeroIsCurvatureOne) {
  const auto src = Picture(41, 29, 12);
  const TIEBitmap zero = ThroughEngine(src, Values({7, {45, 10, 0}, {}}), 4);
  EXPECT_TRUE(zero.SameContent(ThroughEngine(src, Values({7, {45, 10, 1}, {}}), 4)));
  EXPECT_FALSE(zero.SameContent(*src));  // s = 0.1 still distorts
  EXPECT_FALSE(zero.SameContent(ThroughEngine(src, Values({7, {45, 10, 5}, {}}), 4)));
}

TEST(GfxArtistic, KaleidoscopeWithOneMirrorIsSymmetricAboutTheCentreLine) {
  // One mirror folds once per turn: a point and its mirror image across the
  // vertical centre line read the same source point (to the last bit of the
  // fold's arithmetic, so to one level).
  const auto src = Picture(41, 31, 21);
  for (int s : {100, 40}) {
    const TIEBitmap out = ThroughEngine(src, Values({13, {1, 0, 0, s}, {}}), 4);
    const int cx = 20;
    for (int y = 0; y < 31; ++y)
      for (int d = 1; d <= 20; ++d) {
        const TRGB a = At(out, cx - d, y), b = At(out, cx + d, y);
        ASSERT_LE(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 1) << d << "," << y << " s " << s;
      }
  }
  // More mirrors or turned angles break that symmetry on a random picture.
  const TIEBitmap three = ThroughEngine(src, Values({13, {3, 10, 0, 100}, {}}), 4);
  bool asymmetric = false;
  for (int y = 0; y < 31 && !asymmetric; ++y)
    for (int d = 1; d <= 20; ++d) asymmetric = asymmetric || At(three, 20 - d, y) != At(three, 20 + d, y);
  EXPECT_TRUE(asymmetric);
}

TEST(GfxArtistic, SketchStrengthZeroCopiesAndFullStrengthIsTheStrokeMap) {
  const auto src = Picture(37, 23, 14);
  EXPECT_TRUE(ThroughEngine(src, Values({17, {90, 28, 5, 0}, {}}), 4).SameContent(*src));
  // Full strength (w = 255): every byte is the stroke average, 64..255, and
  // the same for the three channels of a pixel.
  const TIEBitmap out = ThroughEngine(src, Values({17, {90, 28, 5, 100}, {}}), 4);
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 37; ++x) {
      const TRGB p = At(out, x, y);
      ASSERT_GE(p.b, 64);
      ASSERT_EQ(p.b, p.g);
      ASSERT_EQ(p.g, p.r);
    }
  // A flat picture has no strokes: white above the level, 64 below.
  EXPECT_EQ(At(ThroughEngine(Flat(20, 20, CreateRGB(200, 200, 200)), Values({17, {90, 28, 5, 100}, {}}), 2), 9, 9),
            CreateRGB(255, 255, 255));
  EXPECT_EQ(At(ThroughEngine(Flat(20, 20, CreateRGB(20, 20, 20)), Values({17, {90, 28, 5, 100}, {}}), 2), 9, 9),
            CreateRGB(64, 64, 64));
}

TEST(GfxArtistic, DiffuseTakesColoursFromNoFartherThanHalfItsStrength) {
  // Every pixel its own colour: red = x, green = y, so a colour tells where it came from.
  const int W = 60, H = 40;
  auto src = std::make_shared<TIEBitmap>(W, H, ie24RGB);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      uint8_t* p = src->ScanLine(y) + 3 * x;
      p[0] = 77, p[1] = uint8_t(y), p[2] = uint8_t(x);
    }
  for (int S : {3, 10, 25}) {
    SCOPED_TRACE(testing::Message() << "strength " << S);
    const Params p{21, {10, 255, S}, {}};
    const TIEBitmap out = ThroughEngine(src, Values(p), 4);
    int moved = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const TRGB c = At(out, x, y);
        ASSERT_EQ(c.b, 77);
        ASSERT_LE(std::abs(c.r - x), S / 2) << x << "," << y;
        ASSERT_LE(std::abs(c.g - y), S / 2) << x << "," << y;
        moved += c.r != x || c.g != y;
      }
    EXPECT_GT(moved, W * H / 2);
    // The same seed gives the same picture for any thread count.
    EXPECT_TRUE(ThroughEngine(src, Values(p), 1).SameContent(out));
  }
  // A distance of 1 accepts only candidates of the same grey: a picture of
  // two far-apart greys keeps each pixel's own grey.
  auto two = std::make_shared<TIEBitmap>(30, 30, ie24RGB);
  for (int y = 0; y < 30; ++y)
    for (int i = 0; i < 90; ++i) two->ScanLine(y)[i] = (y + i / 3) % 2 ? 200 : 10;
  EXPECT_TRUE(ThroughEngine(two, Values({21, {10, 3, 10}, {}}), 4).SameContent(*two));
}

TEST(GfxArtistic, PaintMedianDiscAndStrength) {
  const TGfxPercentileKernel disc = GfxPercentileKernel(TGfxKernelShape::Circular, 6, 50);
  EXPECT_EQ(disc.samples, 121);
  EXPECT_EQ(disc.rank, 60);
  const auto flat = Flat(30, 24, CreateRGB(90, 160, 20));
  // A flat picture: every stage keeps it (the kernel's weights sum to its divisor).
  EXPECT_TRUE(ThroughEngine(flat, Values({23, {30, 9, 100}, {}}), 4).SameContent(*flat));
  // Narrower than the disc: mirror then clamp keeps the reads inside.
  const auto thin = Picture(4, 19, 3);
  const TIEBitmap t = ThroughEngine(thin, Values({23, {30, 3, 100}, {}}), 4);
  EXPECT_EQ(t.Width(), 4);
  EXPECT_TRUE(t.SameContent(WholePicture(*thin, Values({23, {30, 3, 100}, {}}))));
}
