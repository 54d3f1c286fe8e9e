// The unsharp-mask rule the dialog relies on, against values the test works
// out itself from the rule's definition: the blurred copy is made here with
// the library Gaussian, then each pixel's side, softening factor, halo cap
// and channel choice follow the rule as written.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "imagepack/IEGaussian.h"
#include "mytools/MyTools.h"

using namespace mytools;

namespace {

TIEBitmap Grey(int w, int h, int v) {
  TIEBitmap b(w, h, ie24RGB);
  b.Fill(TRGB{uint8_t(v), uint8_t(v), uint8_t(v)});
  return b;
}

// The rule on one pixel of a grey picture whose blurred value is known:
// the side (a side whose strength is 0 is no side), the factor f and the
// capped change.
int RuleOnGrey(int O, int B, int T, double darkStrength, double lightStrength) {
  double f = 1;
  const bool dark = B - T >= O && darkStrength != 0, light = !dark && B + T <= O && lightStrength != 0;
  if (!dark && !light) return O;
  const double strength = dark ? darkStrength : lightStrength;
  if (T > 3) {
    const int edge = dark ? B - T : B + T, step = dark ? -1 : 1;
    if (O == edge) f = 0.5;
    else if (O == edge + step) f = 0.7;
    else if (O == edge + 2 * step) f = 0.9;
  }
  const int d = int(std::trunc((O - B) * f));
  const double k = std::abs(d) > 45 ? 45.0 / std::abs(d) : 1.0;
  const float s = float(strength / 100);
  return std::clamp(int(std::trunc(d * s * k + O)), 0, 255);
}

// A spot in a flat ground: its own value O and the blur's B at it.
struct Spot {
  static constexpr int W = 31, H = 31, X = 15, Y = 15;
  TIEBitmap pic;
  int O, B;
  Spot(int ground, int spot, double radius) : pic(Grey(W, H, ground)), O(spot) {
    pic.SetPixel(X, Y, TRGB{uint8_t(spot), uint8_t(spot), uint8_t(spot)});
    TIEBitmap blurred = pic;
    IEGaussianBlur(blurred, radius);
    B = blurred.Pixel(X, Y).r;
  }
  int After(const TUnsharpParams& p) const {
    TIEBitmap b = pic;
    UnsharpMaskView(b, p);
    return b.Pixel(X, Y).r;
  }
};

// The spot value whose difference to its own blur is `diff` (negative: a dark spot).
Spot SpotWithDifference(int ground, int diff, double radius) {
  for (int v = 0; v < 256; ++v) {
    Spot s(ground, v, radius);
    if (s.O - s.B == diff) return s;
  }
  ADD_FAILURE() << "no spot differs by " << diff;
  return Spot(ground, ground, radius);
}

}  // namespace

TEST(USMRule, TheHaloCapLimitsAChangeTo45TimesTheStrength) {
  // A light spot 60 above its blur: +45 at 100 %, +90 at 200 %.
  const Spot s = SpotWithDifference(40, 60, 1.0);
  EXPECT_EQ(s.After({.Threshold = 0, .Radius = 1.0, .DarkStrength = 100, .LightStrength = 100}), s.O + 45);
  EXPECT_EQ(s.After({.Threshold = 0, .Radius = 1.0, .DarkStrength = 200, .LightStrength = 200}), s.O + 90);
  // Below the cap the change is the difference times the strength.
  const Spot small = SpotWithDifference(40, 30, 1.0);
  EXPECT_EQ(small.After({.Threshold = 0, .Radius = 1.0, .DarkStrength = 50, .LightStrength = 50}), small.O + 15);
}

TEST(USMRule, ThresholdSoftensTheFirstThreeLevelsAboveIt) {
  // Dark spots 10..13 below their blur with threshold 10: f 0.5, 0.7, 0.9, 1.0.
  struct Case {
    int below;
    double f;
  } cases[] = {{10, 0.5}, {11, 0.7}, {12, 0.9}, {13, 1.0}, {9, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.below);
    const Spot s = SpotWithDifference(200, -c.below, 0.8);
    const int got = s.After({.Threshold = 10, .Radius = 0.8, .DarkStrength = 100, .LightStrength = 100});
    EXPECT_EQ(got, RuleOnGrey(s.O, s.B, 10, 100, 100));
    if (c.f > 0) EXPECT_EQ(got, s.O + int(std::trunc(-c.below * c.f)));
    else EXPECT_EQ(got, s.O);  // within the threshold: no side
  }
  // A threshold of 3 or less never softens.
  const Spot s = SpotWithDifference(200, -3, 0.8);
  EXPECT_EQ(s.After({.Threshold = 3, .Radius = 0.8, .DarkStrength = 100, .LightStrength = 100}), s.O - 3);
}

TEST(USMRule, WholePicturesFollowTheRuleAsWritten) {
  // Every pixel of a grey picture (so lightness is the value) against the rule.
  std::mt19937 rng(11);
  TIEBitmap src(40, 30, ie24RGB);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const uint8_t v = uint8_t(60 + (x / 5) * 20 + int(rng() % 7));
      src.SetPixel(x, y, TRGB{v, v, v});
    }
  struct Case {
    int T;
    double radius, dark, light;
  } cases[] = {{0, 1.0, 100, 100}, {5, 1.6, 150, 60}, {12, 2.5, 300, 0}, {2, 0.4, 0, 80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.T);
    TIEBitmap blurred = src, got = src;
    IEGaussianBlur(blurred, c.radius);
    UnsharpMaskView(got, {.Threshold = c.T, .Radius = c.radius, .DarkStrength = c.dark, .LightStrength = c.light});
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) {
        const int O = src.Pixel(x, y).r, B = blurred.Pixel(x, y).r;
        // The first and the last row stay as they are.
        const int want = y > 0 && y < 29 ? RuleOnGrey(O, B, c.T, c.dark, c.light) : O;
        ASSERT_EQ(got.Pixel(x, y).r, want) << x << "," << y;
      }
  }
}

TEST(USMRule, NothingToDoLeavesThePicture) {
  const TIEBitmap flat = Grey(20, 20, 128);
  TIEBitmap b = flat;
  UnsharpMaskView(b, {.Threshold = 0, .Radius = 3, .DarkStrength = 500, .LightStrength = 500});
  EXPECT_TRUE(b.SameContent(flat));  // B = O passes the dark test with a difference of 0
  const Spot s(40, 200, 1.0);
  EXPECT_EQ(s.After({.Radius = 0, .DarkStrength = 100, .LightStrength = 100}), 200);
  TIEBitmap two = Grey(5, 2, 80);
  two.SetPixel(2, 0, TRGB{250, 250, 250});
  const TIEBitmap twoBefore = two;
  UnsharpMaskView(two, {.Radius = 1});  // fewer than three rows: every row is an edge row
  EXPECT_TRUE(two.SameContent(twoBefore));
}

TEST(USMRule, ChannelLettersDecideWhatIsDarkenedAndLightened) {
  // A coloured spot on a lighter ground (a dark edge) and on a darker one (a light edge).
  for (bool darkEdge : {true, false}) {
    SCOPED_TRACE(darkEdge);
    TIEBitmap pic(31, 31, ie24RGB);
    pic.Fill(darkEdge ? TRGB{220, 220, 220} : TRGB{20, 20, 20});
    pic.SetPixel(15, 15, TRGB{120, 110, 100});
    auto run = [&](const char* letters) {
      TIEBitmap b = pic;
      UnsharpMaskView(b, {.Channels = BlurDiffChannels(letters), .Radius = 1.0});
      return b.Pixel(15, 15);
    };
    const TRGB all = run("RGB"), green = run("G");
    // Only "Grün" ticked: red is lightened at a light edge, never darkened at a dark one.
    if (darkEdge) EXPECT_EQ(green.r, 100);
    else EXPECT_GT(green.r, 100);
    EXPECT_EQ(green.g, all.g);
    EXPECT_EQ(green.b, all.b);
    EXPECT_NE(all.r, 100);
  }
}

TEST(USMRule, CMYKAndLabChangeOnlyTheirGreyChannel) {
  std::mt19937 rng(5);
  TIEBitmap pic(24, 18, ie24RGB);
  for (int y = 0; y < 18; ++y)
    for (int x = 0; x < 24; ++x)
      pic.SetPixel(x, y, CreateRGB(int(rng() % 200) + 30, int(rng() % 200) + 30, (x / 4) * 40));
  // CMY(K): C, M and Y of every pixel stay; K changes somewhere.
  TIEBitmap grey;
  ASSERT_TRUE(SplitCMYK(pic, grey, QChar('K'), true));
  const TCMYKPicture before = CMYKWorkPicture();
  TIEBitmap k = pic;
  UnsharpMaskView(k, {.Model = TBlurDiffModel::CMYK, .Channels = BlurDiffChannels("K"), .Radius = 1.5});
  const TCMYKPicture& after = CMYKWorkPicture();
  bool kMoved = false;
  for (int y = 0; y < 18; ++y)
    for (int x = 0; x < 24; ++x) {
      for (int c = 0; c < 3; ++c) ASSERT_EQ(before.ScanLine(y)[x * 4 + c], after.ScanLine(y)[x * 4 + c]);
      kMoved |= before.ScanLine(y)[x * 4 + 3] != after.ScanLine(y)[x * 4 + 3];
    }
  EXPECT_TRUE(kMoved);
  // (L)ab: a and b of the Lab work picture stay; L changes somewhere.
  static const bool tables = ComputeLabTables();  // in memory: nothing written beside the tests
  ASSERT_TRUE(tables);
  ASSERT_TRUE(SplitLab(pic, grey, QChar('L'), true));
  const TIEBitmap labBefore = LabWorkPicture();
  TIEBitmap l = pic;
  UnsharpMaskView(l, {.Model = TBlurDiffModel::Lab, .Channels = BlurDiffChannels("L"), .Radius = 1.5});
  const TIEBitmap& labAfter = LabWorkPicture();
  bool lMoved = false;
  for (int y = 0; y < 18; ++y)
    for (int x = 0; x < 24; ++x) {
      const TRGB p = labBefore.Pixel(x, y), q = labAfter.Pixel(x, y);
      ASSERT_EQ(p.b, q.b);  // b*
      ASSERT_EQ(p.g, q.g);  // a*
      lMoved |= p.r != q.r;
    }
  EXPECT_TRUE(lMoved);
}
