// The blur, median, sharpening and edge effects: every effect block by block
// equals the effect on one block covering the picture, for any thread count;
// then identities and fixtures worked out by hand or by brute force.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "FakeEffects.h"
#include "fxengine/GfxBlur.h"
#include "fxengine/GfxDetail.h"

using namespace fx;
using namespace fxtest;

namespace {

// Ids, integer slots and float slots as the catalogue's controls fill them.
const Params kEffects[] = {
    {0, {0, 3, 50}, {}},      {0, {1, 2, 0}, {}},          {0, {0, 10, 100}, {}},
    {1, {10, 3}, {}},         {1, {2, 1}, {}},             {1, {30, 2}, {}},
    {3, {2, 20}, {0, 0}},     {3, {0, 100}, {0.5f, -0.3f}}, {3, {7, 60}, {-1, 1}},
    {5, {15, 45}, {0.5f}},    {5, {5, 0}, {1}},            {5, {10, 90}, {0}},
    {11, {3, 20}, {0, 0}},    {11, {5, 2}, {-1, 1}},
    {14, {2}, {7.5f}},        {14, {1}, {0.5f}},           {14, {4}, {40}},
    {16, {22, 10}, {}},       {16, {90, 1}, {}},           {16, {-135, 30}, {}},
    {19, {8}, {7.5f}},        {19, {100}, {0.3f}},
    {20, {0, 15, 45}, {0.5f}}, {20, {2, 5, 10}, {0.2f}},
    {24, {22, 25}, {}},       {24, {0, 3}, {}},
    {9, {2}, {}},             {9, {7}, {}},
    {12, {5}, {}},            {12, {1}, {}},
    {15, {2, 10}, {}},        {15, {10, 100}, {}},
    {26, {50}, {}},           {26, {-100}, {}},
    // Tone and colour.
    {2, {40, -30, 70, -100}, {}, {false}}, {2, {-60, 80, -20, 30}, {}, {true}},
    {8, {50}, {}},            {8, {100}, {}},              {8, {0}, {}},
    {10, {30, -40, 60}, {}},  {10, {-100, 100, -100}, {}},
    {18, {640}, {}},          {18, {32}, {}},              {18, {1600}, {}},
    {22, {30}, {}},           {22, {100}, {}},             {22, {1}, {}},
    {27, {60}, {}},           {27, {-100}, {}},
    {28, {40, -30}, {}},      {28, {-100, 100}, {}},
    // Artistic.
    {4, {108, 162, 90}, {2.5f}}, {4, {0, 45, 90}, {6}},
    {6, {3, 20}, {}},         {6, {1, 0}, {}},             {6, {2, 250}, {}},
    {7, {45, 50, 0}, {}},     {7, {10, 8, -7}, {}},
    {13, {3, 0, 0, 100}, {}}, {13, {1, 30, 20, 50}, {}},
    {17, {90, 28, 5, 50}, {}}, {17, {200, 0, 2, 100}, {}},
    {21, {3, 10, 10}, {}},    {21, {10, 255, 50}, {}},
    {23, {30, 9, 50}, {}},    {23, {0, 1, 100}, {}},
};

}  // namespace

TEST(GfxEffects, BlockByBlockEqualsWholePictureForAnyThreadCount) {
  for (auto [w, h] : {std::pair{37, 23}, std::pair{101, 37}}) {
    const auto src = Picture(w, h, unsigned(w * 31 + h));
    for (const Params& p : kEffects) {
      const TGfxValues v = Values(p);
      const TIEBitmap one = ThroughEngine(src, v, 1);
      const TIEBitmap whole = WholePicture(*src, v);
      // The recursive Gaussian's tails reach past any margin: its family may
      // differ by one level where a block's margin cut them off.
      const bool recursive = p.id == 14 || p.id == 15 || p.id == 26;
      // Diffuse draws from each block's own generator: its pattern follows
      // the grid (the thread count must still not matter).
      if (p.id != 21)
        EXPECT_LE(Diff(one, whole), recursive ? 1 : 0)
          << Row(p.id).routineName << " " << w << "x" << h << " (param set " << (&p - kEffects) << ")";
      EXPECT_TRUE(ThroughEngine(src, v, 8).SameContent(one)) << Row(p.id).routineName << " with 8 threads";
    }
  }
}

TEST(GfxEffects, EffectsHandedOutInStripsEqualTheWholePicture) {
  // Blocks of 260 rows: every effect with a reach is claimed in strips
  // (several per block, as its margin allows); the strips must join up to
  // the whole picture's result, on any number of threads.
  const auto src = Picture(40, 1300, 77);
  int split = 0;
  for (const Params& p : kEffects) {
    if (!Row(p.id).reach) continue;
    ++split;
    const TGfxValues v = Values(p);
    const TIEBitmap one = ThroughEngine(src, v, 1);
    const bool recursive = p.id == 14 || p.id == 15 || p.id == 26;
    EXPECT_LE(Diff(one, WholePicture(*src, v)), recursive ? 1 : 0)
        << Row(p.id).routineName << " (param set " << (&p - kEffects) << ")";
    EXPECT_TRUE(ThroughEngine(src, v, 7).SameContent(one)) << Row(p.id).routineName << " with 7 threads";
  }
  EXPECT_GE(split, 10);
}

TEST(GfxEffects, CannyGivesTheSameBytesForAnyThreadCount) {
  const auto src = Picture(101, 37, 5);
  TGfxValues v;
  v.GfxId = 25;
  v.GfxInt = {30, 60};
  v.GfxFloat[0] = 2;
  EXPECT_TRUE(ThroughEngine(src, v, 1).SameContent(ThroughEngine(src, v, 8)));
}

TEST(GfxEffects, IdentitySettingsCopyThePicture) {
  const auto src = Picture(37, 23, 4);
  const Params identities[] = {
      {3, {2, 0}, {0.3f, 0.1f}},  // ZoomBlur strength 0
      {1, {1, 5}, {}},            // BoxBlur radius 1
      {26, {0}, {}},              // Clarity 0
      {11, {3, 1}, {0, 0}},       // Point blur length 1: nothing to weigh
  };
  for (const Params& p : identities)
    EXPECT_TRUE(ThroughEngine(src, Values(p), 4).SameContent(*src)) << Row(p.id).routineName;
  const auto flat = Flat(30, 20, CreateRGB(200, 90, 17));
  for (int s : {1, 5, 20}) EXPECT_TRUE(ThroughEngine(flat, Values({12, {s}, {}}), 4).SameContent(*flat)) << "Sharpen " << s;
}

TEST(GfxEffects, BoxBlurRadiusTwoIsTheThreeByThreeMean) {
  const auto src = Picture(30, 20, 8);
  const TIEBitmap out = ThroughEngine(src, Values({1, {2, 1}, {}}), 4);
  // Inside, and before the last two rows and columns: the line's last sample
  // is never read (the one before it stands in).
  for (int y = 1; y < 18; ++y)
    for (int x = 1; x < 28; ++x)
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) sum += src->ScanLine(y + dy)[3 * (x + dx) + c];
        // 16.16 reciprocal of 3 (21845) in each of the two passes: each pass
        // truncates, so the result lies up to two levels below the mean.
        const int got = out.ScanLine(y)[3 * x + c];
        ASSERT_LE(got, (sum + 4) / 9) << x << "," << y;
        ASSERT_GE(got, sum / 9 - 2) << x << "," << y;
      }
}

TEST(GfxEffects, MotionAmountOneAveragesTheTwoNeighboursAlongTheDirection) {
  const auto src = Picture(25, 15, 2);
  // (At 45 degrees the 16.16 step 0.707 truncates to 0: the pixel itself.)
  for (auto [angle, dx, dy] : {std::tuple{0, 1, 0}, std::tuple{90, 0, 1}, std::tuple{180, 1, 0}}) {
    const TIEBitmap out = ThroughEngine(src, Values({16, {angle, 1}, {}}), 2);
    for (int y = 1; y < 14; ++y)
      for (int x = 1; x < 24; ++x)
        for (int c = 0; c < 3; ++c) {
          const int a = src->ScanLine(y - dy)[3 * (x - dx) + c], b = src->ScanLine(y + dy)[3 * (x + dx) + c];
          ASSERT_EQ(out.ScanLine(y)[3 * x + c], (a + b) / 2) << "angle " << angle << " at " << x << "," << y;
        }
  }
}

TEST(GfxEffects, PointBlurAtTheOriginLooksStraightUp) {
  auto pic = std::make_shared<TIEBitmap>(21, 21, ie24RGB);
  pic->Fill(CreateRGB(0, 0, 255));
  for (int y = 0; y < 10; ++y) pic->SetPixel(10, y, CreateRGB(255, 0, 0));
  const TIEBitmap out = ThroughEngine(pic, Values({11, {3, 8}, {0, 0}}), 2);
  EXPECT_EQ(out.Pixel(10, 10), CreateRGB(255, 0, 0));
  EXPECT_EQ(out.Pixel(10, 15), CreateRGB(0, 0, 255));  // below the origin: it looks down, away from the red
}

TEST(GfxEffects, MedianAgainstBruteForce) {
  const auto src = Picture(9, 7, 11);
  auto brute = [&](int x, int y, int c, int r, bool circular, int p) {
    std::vector<int> s;
    auto map = [](int i, int n) { return std::min(i < 0 ? -i : i, n - 1); };
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx)
        if (!circular || dx * dx + dy * dy <= r * r + 1) s.push_back(src->ScanLine(map(y + dy, 7))[3 * map(x + dx, 9) + c]);
    std::sort(s.begin(), s.end());
    return s[size_t(((int(s.size()) - 1) * p * 2 + 100) / 200)];
  };
  struct Case { int shape, r, p; } cases[] = {{1, 1, 0}, {1, 1, 100}, {0, 2, 50}, {1, 2, 50}, {1, 100, 50}, {0, 100, 30}};
  for (const Case& k : cases) {
    const TIEBitmap out = ThroughEngine(src, Values({0, {k.shape, k.r, k.p}, {}}), 3);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 9; ++x)
        for (int c = 0; c < 3; ++c)
          ASSERT_EQ(out.ScanLine(y)[3 * x + c], brute(x, y, c, k.r, k.shape == 0, k.p))
              << "shape " << k.shape << " r " << k.r << " p " << k.p << " at " << x << "," << y;
  }
}

TEST(GfxEffects, HybridMedianKeepsLinesAndRemovesDots) {
  auto pic = std::make_shared<TIEBitmap>(15, 15, ie24RGB);
  pic->Fill(CreateRGB(0, 0, 0));
  for (int y = 0; y < 15; ++y) pic->SetPixel(4, y, CreateRGB(255, 255, 255));  // a straight line
  pic->SetPixel(11, 7, CreateRGB(255, 255, 255));                               // an isolated dot
  const TIEBitmap out = ThroughEngine(pic, Values({9, {1}, {}}), 2);
  for (int y = 0; y < 15; ++y) EXPECT_EQ(out.Pixel(4, y), CreateRGB(255, 255, 255)) << y;
  EXPECT_EQ(out.Pixel(11, 7), CreateRGB(0, 0, 0));
}

TEST(GfxEffects, CannyFlatIsWhiteAndAStepIsOneBlackLine) {
  TGfxValues v;
  v.GfxId = 25;
  v.GfxInt = {30, 60};
  v.GfxFloat[0] = 1.5f;
  const auto flat = Flat(40, 30, CreateRGB(120, 60, 200));
  EXPECT_TRUE(ThroughEngine(flat, v, 4).SameContent(*Flat(40, 30, CreateRGB(255, 255, 255))));

  auto step = std::make_shared<TIEBitmap>(40, 30, ie24RGB);
  step->Fill(CreateRGB(0, 0, 0));
  step->FillRect(QRect(20, 0, 20, 30), CreateRGB(255, 255, 255));
  const TIEBitmap out = ThroughEngine(step, v, 4);
  for (int y = 3; y < 27; ++y) {
    int black = 0, column = -1;
    for (int x = 0; x < 40; ++x)
      if (out.Pixel(x, y).r == 0) ++black, column = x;
    EXPECT_EQ(black, 1) << "row " << y;
    EXPECT_TRUE(column == 19 || column == 20) << "row " << y << " column " << column;
  }
}
