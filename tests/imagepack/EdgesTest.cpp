// Shen-Castan edges on pictures whose edges are known: a flat picture has
// none, a straight step gives one solid line on its dark side, the thinning
// keeps the chain points its factor names, and the result is the same on one
// thread and on many.
#include <gtest/gtest.h>

#include "imagepack/IEEdges.h"
#include "imagepack/IEParallel.h"

#include <set>
#include <vector>

namespace {

// Dark left of column split, light from it on.
TIEBitmap Step(int w, int h, int split, uint8_t dark = 50, uint8_t light = 200) {
  TIEBitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t v = x < split ? dark : light;
      b.SetPixel(x, y, TRGB{v, v, v});
    }
  return b;
}

// The black pixels, as the set of (x, y).
std::vector<std::pair<int, int>> Black(const TIEBitmap& b) {
  std::vector<std::pair<int, int>> out;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const TRGB p = b.Pixel(x, y);
      EXPECT_TRUE(p == (TRGB{0, 0, 0}) || p == (TRGB{255, 255, 255})) << x << "," << y;
      if (p.r == 0) out.emplace_back(x, y);
    }
  return out;
}

}  // namespace

TEST(ShenCastan, FlatPicturesAndOtherFormats) {
  for (const TRGB c : {TRGB{0, 0, 0}, TRGB{37, 140, 221}, TRGB{255, 255, 255}}) {
    TIEBitmap b(33, 21);
    b.Fill(c);
    ASSERT_TRUE(IEEdgeDetectShenCastan(b));
    EXPECT_TRUE(Black(b).empty());
  }
  TIEBitmap grey(10, 10, ie8g), none;
  EXPECT_FALSE(IEEdgeDetectShenCastan(grey));
  EXPECT_FALSE(IEEdgeDetectShenCastan(none));
}

TEST(ShenCastan, AStepGivesOneSolidLineOnItsDarkSide) {
  // Across smoothing and window sizes, at the picture's edges too (no false border edges).
  for (const double smooth : {0.1, 0.5, 0.9})
    for (const int window : {1, 7, 50}) {
      SCOPED_TRACE(testing::Message() << smooth << " " << window);
      TIEBitmap b = Step(40, 30, 20);
      b.EnsureAlphaChannel(77);
      ASSERT_TRUE(IEEdgeDetectShenCastan(b, {.Smooth = smooth, .WindowSize = window}));
      const auto black = Black(b);
      ASSERT_EQ(black.size(), 30u);
      for (const auto& [x, y] : black) EXPECT_EQ(x, 19) << y;
      EXPECT_EQ(b.AlphaScanLine(5)[5], 77);  // the alpha plane stays
    }
  // Light on the left: the line is still on the dark side.
  TIEBitmap b = Step(40, 30, 20, 200, 50);
  ASSERT_TRUE(IEEdgeDetectShenCastan(b));
  const auto black = Black(b);
  ASSERT_EQ(black.size(), 30u);
  for (const auto& [x, y] : black) EXPECT_EQ(x, 20) << y;
}

TEST(ShenCastan, ThinningKeepsEveryFactorthPointAndTheChainEnds) {
  // The chain runs from the seed (19, 0) down to (19, 29): depth d = y.
  for (const auto& [thin, kept] : std::vector<std::pair<int, std::vector<int>>>{
           {1, {}}, {3, {0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 29}}, {12, {0, 12, 24, 29}}}) {
    SCOPED_TRACE(thin);
    TIEBitmap b = Step(40, 30, 20);
    ASSERT_TRUE(IEEdgeDetectShenCastan(b, {.ThinFactor = thin}));
    std::vector<int> rows;
    for (const auto& [x, y] : Black(b)) {
      EXPECT_EQ(x, 19);
      rows.push_back(y);
    }
    if (thin == 1) EXPECT_EQ(rows.size(), 30u);
    else EXPECT_EQ(rows, kept);
  }
}

TEST(ShenCastan, ThresholdsFromTheGradientsShare) {
  // A strong and a weak step: with a ratio that lets only the strongest share
  // seed chains and no hysteresis, the weak step goes; a ratio of 1 leaves nothing.
  TIEBitmap two(160, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 160; ++x) {
      const uint8_t v = x < 40 ? 40 : x < 120 ? 200 : 215;
      two.SetPixel(x, y, TRGB{v, v, v});
    }
  TIEBitmap both = two, strong = two, nothing = two;
  ASSERT_TRUE(IEEdgeDetectShenCastan(both, {.Ratio = 0.5}));
  ASSERT_TRUE(IEEdgeDetectShenCastan(strong, {.Ratio = 0.995, .Hysteresis = false}));
  ASSERT_TRUE(IEEdgeDetectShenCastan(nothing, {.Ratio = 1.0}));
  std::set<int> cols;
  for (const auto& [x, y] : Black(both)) cols.insert(x);
  EXPECT_EQ(cols, (std::set<int>{39, 119}));
  cols.clear();
  for (const auto& [x, y] : Black(strong)) cols.insert(x);
  EXPECT_EQ(cols, (std::set<int>{39}));
  EXPECT_TRUE(Black(nothing).empty());
}

TEST(ShenCastan, SameResultOnOneThreadAndOnMany) {
  TIEBitmap pic(301, 257);
  for (int y = 0; y < pic.Height(); ++y)
    for (int x = 0; x < pic.Width(); ++x)
      pic.SetPixel(x, y, CreateRGB((x * 7 + y * 3) % 256, ((x - 150) * (x - 150) + (y - 128) * (y - 128)) % 256,
                                   ((x / 17 + y / 13) % 2) * 180 + 30));
  TIEBitmap one = pic, many = pic;
  ie::SetMaxThreads(1);
  ASSERT_TRUE(IEEdgeDetectShenCastan(one, {.Smooth = 0.7, .WindowSize = 9, .ThinFactor = 2}));
  ie::SetMaxThreads(0);
  ASSERT_TRUE(IEEdgeDetectShenCastan(many, {.Smooth = 0.7, .WindowSize = 9, .ThinFactor = 2}));
  EXPECT_TRUE(one.SameContent(many));
  EXPECT_FALSE(Black(one).empty());
}

TEST(ShenCastan, HysteresisFollowsAWeakerPartOfAStrongLine) {
  // Column 19 is the dark side of a step of 160 levels in the upper half and of 100 below.
  TIEBitmap b(40, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const uint8_t v = x < 20 ? 40 : y < 15 ? 200 : 140;
      b.SetPixel(x, y, TRGB{v, v, v});
    }
  TIEBitmap with = b, without = b;
  ASSERT_TRUE(IEEdgeDetectShenCastan(with, {.Ratio = 0.99}));
  ASSERT_TRUE(IEEdgeDetectShenCastan(without, {.Ratio = 0.99, .Hysteresis = false}));
  std::set<int> rowsWith, rowsWithout;
  for (const auto& [x, y] : Black(with))
    if (x == 19) rowsWith.insert(y);
  for (const auto& [x, y] : Black(without))
    if (x == 19) rowsWithout.insert(y);
  EXPECT_EQ(rowsWith.size(), 30u);
  ASSERT_FALSE(rowsWithout.empty());
  EXPECT_LT(*rowsWithout.rbegin(), 16);
  EXPECT_GE(rowsWithout.size(), 12u);
}
