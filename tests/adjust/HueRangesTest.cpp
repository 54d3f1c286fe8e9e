// The hue ranges of the colour dialogs, the integer HSV and double HSL
// models against versions written out here, HSLvar, and the selective
// colour correction's pixel rule.
#include <gtest/gtest.h>

#include <cmath>

#include "adjust/HueRanges.h"

namespace {

// The integer HSV model as the design states it, step by step.
struct Hsv {
  // Hue runs from 0 to 359, saturation and value from 0 to 99, all as whole numbers.
  int h, s, v;
};
// Channels are scaled to 0..99 first and each later division truncates. Example: (230, 140, 60)
// scales to (89, 54, 23), so v is 89, d is 66, s is 66 * 99 / 89 = 73 and h is 31 * 60 / 66 = 28.
Hsv refHSV(int R, int G, int B) {
  auto scale = [](int c) { return int(std::lround(c * 99.0 / 255.0)); };  // never a tie: 198c is even, 255 odd
  const int r = scale(R), g = scale(G), b = scale(B);
  const int v = std::max(r, std::max(g, b)), d = v - std::min(r, std::min(g, b));
  const int s = v == 0 ? 0 : d * 99 / v;
  // Since v is at most 99, a d of 1 or more gives s of at least 1. So s is 0 exactly when d is 0,
  // and this return also guards the divisions by d below.
  if (s == 0) return {0, 0, v};
  // On a tie red is taken before green and green before blue. Only the red case can go negative:
  // magenta gives -60, which the next line turns into 300.
  int h = r == v ? (g - b) * 60 / d : g == v ? (b - r) * 60 / d + 120 : (r - g) * 60 / d + 240;
  if (h < 0) h += 360;
  return {h, s, v};
}
// Needs h below 360, because h / 60 picks one of six rows. The trip back is not exact: (28, 73,
// 89) from the example above gives (89, 54, 24) and so (229, 139, 62), not (230, 140, 60).
TRGB refRGB(int h, int s, int v) {
  auto byte = [](int c) { return uint8_t(std::lround(c * 255.0 / 99.0)); };
  if (s == 0) return CreateRGB(byte(v), byte(v), byte(v));
  // 5940 is 99 * 60, so saturation and position within the sector are divided out in one step and
  // truncated once. p is the lowest channel, q falls and t rises across the sector.
  const int f = h % 60, p = v - s * v / 99, q = v - s * v * f / 5940, t = v - s * v * (60 - f) / 5940;
  const int sector = h / 60;
  const int rgb[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
  return CreateRGB(byte(rgb[sector][0]), byte(rgb[sector][1]), byte(rgb[sector][2]));
}

TEST(HueRanges, TheTableOfColoursAndEdges) {
  struct Case {
    TRGB c;
    // Range -1 means that the colour has no hue and belongs to none of the twelve ranges; its h is
    // then reported as 0.
    int h, range;
  } cases[] = {
      {CreateRGB(255, 0, 0), 0, 0},     {CreateRGB(255, 255, 0), 60, 2},  {CreateRGB(0, 255, 255), 180, 6},
      {CreateRGB(0, 0, 255), 240, 8},   {CreateRGB(255, 0, 255), 300, 10}, {CreateRGB(128, 128, 128), 0, -1},
      {CreateRGB(0, 0, 0), 0, -1},      {CreateRGB(101, 100, 100), 0, -1},  // equal after scaling to 0..99
  };
  for (const Case& k : cases) {
    int h, s, v;
    EXPECT_EQ(hue::RangeOf(k.c.r, k.c.g, k.c.b, h, s, v), k.range) << int(k.c.r) << "," << int(k.c.g);
    EXPECT_EQ(h, k.h);
  }
  // The pairs sit on both sides of the edges: 15 still counts as range 0, 16 begins range 1, and
  // range 0 starts again at 346.
  for (auto [h, range] : {std::pair{15, 0}, {16, 1}, {345, 11}, {346, 0}, {359, 0}, {75, 2}, {76, 3}})
    EXPECT_EQ(hue::RangeOfHue(h), range) << h;
  // Every hue in exactly the range of the table.
  for (int h = 0; h < 360; ++h) {
    const hue::THueRange& r = hue::kRanges[size_t(hue::RangeOfHue(h))];
    // A range whose lo is greater than its hi runs through 359 to 0, so a hue belongs to it when
    // it passes either limit, not both.
    EXPECT_TRUE(r.lo <= r.hi ? h >= r.lo && h <= r.hi : h >= r.lo || h <= r.hi) << h;
  }
  uint8_t r, g, b;
  IEIntHSVToRGB(0, 99, 99, r, g, b);
  EXPECT_EQ(CreateRGB(r, g, b), CreateRGB(255, 0, 0));
  // With saturation 0 the hue of 120 has no influence: 50 * 255 / 99 = 128.8 gives 129 in each
  // channel.
  IEIntHSVToRGB(120, 0, 50, r, g, b);
  EXPECT_EQ(CreateRGB(r, g, b), CreateRGB(129, 129, 129));
}

TEST(HueRanges, EveryColourThereAndBackAsTheStepsSay) {
  // Mismatches are counted and checked once, since a failure message for each of 16.7 million
  // colours would be unusable.
  int wrong = 0;
  for (int R = 0; R < 256; ++R)
    for (int G = 0; G < 256; ++G)
      for (int B = 0; B < 256; ++B) {
        int h, s, v;
        IERGBToIntHSV(uint8_t(R), uint8_t(G), uint8_t(B), h, s, v);
        const Hsv e = refHSV(R, G, B);
        uint8_t r, g, b;
        IEIntHSVToRGB(h, s, v, r, g, b);
        // The way back is compared with refRGB and not with the starting colour, because scaling
        // to 0..99 loses values.
        if (h != e.h || s != e.s || v != e.v || CreateRGB(r, g, b) != refRGB(e.h, e.s, e.v)) ++wrong;
      }
  EXPECT_EQ(wrong, 0);
}

// HSL in doubles as the standard model has it, and the variation of HSLvar;
// each channel rounded once, in extended precision (ties to even).
TRGB refHSLvar(TRGB c, double dh, int ds, int dl) {
  const double r = c.r / 255.0, g = c.g / 255.0, b = c.b / 255.0;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  // A grey keeps h and s at 0, so raising its saturation without a hue shift pulls it toward red.
  double h = 0, s = 0, l = (mx + mn) / 2;
  if (mx > mn) {
    const double d = mx - mn;
    s = l < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
    // Hue is kept as a fraction of a full turn, hence the division by 6; the same channel order as
    // above settles ties.
    h = (r == mx ? (g - b) / d : g == mx ? 2 + (b - r) / d : 4 + (r - g) / d) / 6;
    if (h < 0) h += 1;
  }
  h += dh / 360;
  // Taking away the floor wraps in both directions: a hue of 0 shifted by -45 degrees is -0.125
  // and becomes 0.875.
  h -= std::floor(h);
  // A positive offset closes that share of the gap to 1, a negative one removes that share of the
  // value itself: 0.5 becomes 0.65 at +30 and 0.35 at -30. Neither can leave 0..1.
  s = ds < 0 ? s * (1 + ds / 100.0) : s + (1 - s) * ds / 100.0;
  l = dl < 0 ? l * (1 + dl / 100.0) : l + (1 - l) * dl / 100.0;
  auto byte = [](double x) { return uint8_t(std::clamp(std::nearbyintl(x * 255.0L), 0.0L, 255.0L)); };
  if (s == 0) return CreateRGB(byte(l), byte(l), byte(l));
  // m2 is the highest and m1 the lowest channel level; the three channels read the same curve a
  // third of a turn apart.
  const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s, m1 = 2 * l - m2;
  auto ch = [&](double x) {
    // One correction is enough, because h is within 0..1 and is moved by no more than a third.
    x = x < 0 ? x + 1 : x > 1 ? x - 1 : x;
    const double v = x < 1.0 / 6 ? m1 + (m2 - m1) * x * 6 : x < 0.5 ? m2 : x < 2.0 / 3 ? m1 + (m2 - m1) * (2.0 / 3 - x) * 6 : m1;
    return byte(v);
  };
  return CreateRGB(ch(h + 1.0 / 3), ch(h), ch(h - 1.0 / 3));
}

TEST(HueRanges, HSLvarMovesHueSaturationAndLightnessTowardTheirEnds) {
  const TRGB colours[] = {CreateRGB(200, 40, 40), CreateRGB(30, 180, 90), CreateRGB(128, 128, 128),
                          CreateRGB(250, 240, 10), CreateRGB(5, 10, 60), CreateRGB(255, 255, 255)};
  // Besides the neutral case, the list covers both ends of saturation and lightness, a negative
  // hue and mixed offsets.
  struct Var {
    double h;
    int s, l;
  } vars[] = {{0, 0, 0}, {120, 0, 0}, {-45, 30, -20}, {0, -100, 0}, {0, 100, 0}, {0, 0, 100}, {0, 0, -100}, {200, 50, 40}};
  for (TRGB c : colours)
    for (const Var& v : vars) {
      TRGB p = c;
      IEHSLvarPixel(p.r, p.g, p.b, v.h, v.s, v.l);
      EXPECT_EQ(p, refHSLvar(c, v.h, v.s, v.l)) << int(c.r) << "," << int(c.g) << "," << int(c.b) << " h " << v.h;
    }
  TRGB p = CreateRGB(200, 40, 40);
  IEHSLvarPixel(p.r, p.g, p.b, 0, -100, 0);
  EXPECT_EQ(p.r, p.g);  // no saturation left
  EXPECT_EQ(p.g, p.b);
}

TEST(HueRanges, SelectiveColourChangesOnlyTheRangesThatAreNotNeutral) {
  TIEBitmap b(4, 1);
  const TRGB yellow = CreateRGB(255, 255, 0), blue = CreateRGB(0, 0, 255), grey = CreateRGB(90, 90, 90),
             orange = CreateRGB(230, 140, 60);
  const TRGB row[] = {yellow, blue, grey, orange};
  for (int x = 0; x < 4; ++x) b.SetPixel(x, 0, row[x]);
  // Each call works on a fresh copy of the row, so the cases do not build on each other.
  auto run = [&](int range, int hueP, int satP, int lumP) {
    std::array<int, hue::kRangeCount> h{}, s{}, l{};
    h[size_t(range)] = hueP;
    s[size_t(range)] = satP;
    l[size_t(range)] = lumP;
    TIEBitmap out = b;
    hue::SelectiveColour(out, hue::CorrectionOf(h, s, l));
    return out;
  };
  // All neutral: bit for bit.
  TIEBitmap same = run(2, 0, 0, 0);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(same.Pixel(x, 0), b.Pixel(x, 0));
  // Hue +90 on the yellows: H 60 turns 90; the others stay.
  TIEBitmap turned = run(2, 90, 0, 0);
  int h, s, v;
  IERGBToIntHSV(turned.Pixel(0, 0).r, turned.Pixel(0, 0).g, turned.Pixel(0, 0).b, h, s, v);
  // The setting is not in degrees: +90 moves this hue by 30.
  EXPECT_EQ(h, 90);
  for (int x = 1; x < 4; ++x) EXPECT_EQ(turned.Pixel(x, 0), b.Pixel(x, 0)) << x;
  // Saturation -100 on the blues: grey at their value.
  EXPECT_EQ(run(8, 0, -100, 0).Pixel(1, 0), CreateRGB(255, 255, 255));  // V 99
  // Brightness +100 on the oranges: no saturation and the value doubled, to white.
  EXPECT_EQ(run(1, 0, 0, 100).Pixel(3, 0), CreateRGB(255, 255, 255));
  // Brightness -100: black.
  EXPECT_EQ(run(1, 0, 0, -100).Pixel(3, 0), CreateRGB(0, 0, 0));
}

}  // namespace

namespace {

// The own range reaches 15 degrees to each side of ownHue and wraps: 350 - 15 = 335 and 350 + 15 =
// 365, which is 5. Low and High themselves are outside, which leaves 29 hues, here 336 to 4.
TEST(HueRanges, TheOwnRangeExcludesItsEdgesAndWrapsAroundZero) {
  hue::THSLCorrection c;
  c.ownHue = 350;
  EXPECT_EQ(c.Low(), 335);
  EXPECT_EQ(c.High(), 5);
  for (int h = 0; h < 360; ++h) EXPECT_EQ(c.InOwnRange(h), h >= 336 || h <= 4) << h;
  c.ownHue = 0;
  EXPECT_EQ(c.Low(), 345);
  EXPECT_EQ(c.High(), 15);
  EXPECT_TRUE(c.InOwnRange(0));
  EXPECT_FALSE(c.InOwnRange(15));
  c.ownHue = 120;
  for (int h : {105, 135}) EXPECT_FALSE(c.InOwnRange(h)) << h;
  EXPECT_TRUE(c.InOwnRange(106));
}

TEST(HueRanges, HSLOffsetsActPerRangeAndTheOwnRangeTakesOver) {
  const TRGB cyan = CreateRGB(60, 150, 150), red = CreateRGB(230, 150, 150), grey = CreateRGB(100, 100, 100);
  auto run = [&](const hue::THSLCorrection& c, bool mark) {
    TIEBitmap b(3, 1);
    b.SetPixel(0, 0, cyan);
    b.SetPixel(1, 0, red);
    b.SetPixel(2, 0, grey);
    hue::HSLCorrection(b, c, mark);
    return b;
  };
  // Offsets are added to the HSL values and limited: cyan starts at a saturation of 0.43, so
  // adding 1.0 ends at 1.
  hue::THSLCorrection c;
  c.sat[6] = 1.0;  // +99 on the cyans
  TIEBitmap b = run(c, true);
  double h, s, l;
  IERGBToHSL(b.Pixel(0, 0).r, b.Pixel(0, 0).g, b.Pixel(0, 0).b, h, s, l);
  EXPECT_NEAR(s, 1.0, 0.01);
  EXPECT_EQ(b.Pixel(2, 0), grey);
  EXPECT_EQ(b.Alpha(2, 0), 0);  // greys marked for the picture below
  EXPECT_EQ(b.Alpha(0, 0), 255);
  // Lightness -99 takes half the lightness away.
  hue::THSLCorrection d;
  // -99 / 198 is -0.5, an amount taken off the lightness: this red falls from about 0.745 to
  // 0.245.
  d.lum[0] = -99 / 198.0;
  b = run(d, false);
  // Without marking, the bitmap must not gain an alpha channel.
  EXPECT_FALSE(b.HasAlphaChannel());
  IERGBToHSL(b.Pixel(1, 0).r, b.Pixel(1, 0).g, b.Pixel(1, 0).b, h, s, l);
  double h0, s0, l0;
  IERGBToHSL(red.r, red.g, red.b, h0, s0, l0);
  EXPECT_NEAR(l, std::max(0.0, l0 - 0.5), 0.01);
  // A red in the own range, once it has offsets, takes only those.
  d.ownHue = 0;
  // Index 12 is the own range, after the twelve fixed ones at 0 to 11. The -0.5 in lum[0] is still
  // set, so an unchanged lightness below shows that the fixed range no longer acts on this red.
  d.sat[12] = 0.2;
  b = run(d, false);
  IERGBToHSL(b.Pixel(1, 0).r, b.Pixel(1, 0).g, b.Pixel(1, 0).b, h, s, l);
  EXPECT_NEAR(l, l0, 0.01);
  EXPECT_NEAR(s, std::min(1.0, s0 + 0.2), 0.01);
}

}  // namespace

namespace {

TEST(HueRanges, SaturationPerRangeScalesTheIntegerSaturationAndMarksWhatChanged) {
  // A red of S 60, a blue-green and a grey.
  TIEBitmap b(3, 1);
  uint8_t r, g, bl;
  IEIntHSVToRGB(0, 60, 80, r, g, bl);
  const TRGB red = CreateRGB(r, g, bl), teal = CreateRGB(20, 160, 110), grey = CreateRGB(70, 70, 70);
  const TRGB row[] = {red, teal, grey};
  auto run = [&](int range, int percent, bool mark) {
    TIEBitmap out(3, 1);
    for (int x = 0; x < 3; ++x) out.SetPixel(x, 0, row[x]);
    std::array<int, hue::kRangeCount> p;
    // 100 percent is the neutral setting, so only the range under test can change.
    p.fill(100);
    p[size_t(range)] = percent;
    hue::ScaleSaturation(out, p, mark);
    return out;
  };
  TIEBitmap same = run(0, 100, true);
  for (int x = 0; x < 3; ++x) {
    EXPECT_EQ(same.Pixel(x, 0), row[x]);
    EXPECT_EQ(same.Alpha(x, 0), 0);  // nothing changed: the action layer is clear
  }
  TIEBitmap more = run(0, 199, true);
  int h, s, v;
  IERGBToIntHSV(more.Pixel(0, 0).r, more.Pixel(0, 0).g, more.Pixel(0, 0).b, h, s, v);
  EXPECT_EQ(s, 99);  // Trunc(60 x 1.99) = 119, clamped
  EXPECT_EQ(more.Alpha(0, 0), 255);
  EXPECT_EQ(more.Pixel(1, 0), teal);
  // One percent of a saturation of at most 99 is below 1 and truncates to 0, while the value stays
  // at 80.
  TIEBitmap less = run(0, 1, false);
  EXPECT_FALSE(less.HasAlphaChannel());
  IERGBToIntHSV(less.Pixel(0, 0).r, less.Pixel(0, 0).g, less.Pixel(0, 0).b, h, s, v);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(v, 80);
}

TEST(HueRanges, LoweringSaturationHalvesTheHSLSaturationOfOneRangeOnly) {
  const TRGB teal = CreateRGB(20, 160, 110), blue = CreateRGB(30, 40, 200);
  int h, s, v;
  ASSERT_EQ(hue::RangeOf(teal.r, teal.g, teal.b, h, s, v), 5);
  TIEBitmap b(2, 1);
  b.SetPixel(0, 0, teal);
  b.SetPixel(1, 0, blue);
  std::array<int, hue::kRangeCount> p;
  p.fill(100);
  // 50 percent here acts on the HSL saturation, not the integer one: teal goes from about 0.78 to
  // 0.39 at the same lightness.
  p[5] = 50;
  hue::LowerSaturation(b, p);
  double h0, s0, l0, h1, s1, l1;
  IERGBToHSL(teal.r, teal.g, teal.b, h0, s0, l0);
  IERGBToHSL(b.Pixel(0, 0).r, b.Pixel(0, 0).g, b.Pixel(0, 0).b, h1, s1, l1);
  EXPECT_NEAR(s1, s0 / 2, 0.01);
  EXPECT_NEAR(l1, l0, 0.01);
  EXPECT_EQ(b.Pixel(1, 0), blue);
  p[5] = 0;
  // The bitmap was changed in place, so this call starts from the halved teal; 0 percent must
  // still find it in range 5 and make it grey.
  hue::LowerSaturation(b, p);
  EXPECT_EQ(b.Pixel(0, 0).r, b.Pixel(0, 0).g);
}

}  // namespace
