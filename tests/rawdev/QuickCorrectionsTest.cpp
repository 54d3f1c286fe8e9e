// The quick corrections on the tone-curve model: the curve points of each
// step, which picture each stage works on, and runs that repeat exactly.
#include <map>

#include "MervaloTest.h"
#include "mytools/MyTools.h"
#include "rawdev/QuickCorrections.h"

using namespace rawdev;

namespace {

using TPoints = std::vector<QPoint>;

// The points of every curve application of one run, by step.
std::map<int, TPoints> curvesOf(const TQuickSliders& s, bool* used = nullptr) {
  TIEBitmap pic(16, 8, ie24RGB);
  pic.Fill(TRGB{90, 120, 150});
  TIntensityCurveModel curve;
  std::map<int, TPoints> steps;
  // The map keeps one entry a step. Step 6 can report twice in a run, and then its second set of
  // points replaces the first.
  const TQuickResult r = RunQuickCorrections(pic, s, curve, [&](int step, const TPoints& p) { steps[step] = p; });
  if (used) *used = r.curveUsed;
  return steps;
}

TEST(QuickCorrections, CurvePointsOfTheSteps) {
  struct Case {
    const char* name;
    TQuickSliders s;
    int step;
    // Each point is input, then output, from 0 to 255. Exposure +40 shifts by 1.5 x 40 = 60, so
    // input 0 gives 60 and input 195 already gives 255. Brightness +49 moves both values of its
    // middle point 22 away from 175, to 153 and 197. Repeated end points belong to the expected
    // list.
    TPoints points;
  } cases[] = {
      {"exposure +40", {.exposure = 40}, 5, {{0, 0}, {0, 60}, {195, 255}, {255, 255}}},
      {"exposure -40", {.exposure = -40}, 5, {{0, 0}, {60, 0}, {255, 195}, {255, 255}}},
      {"contrast +50", {.contrast = 50}, 8, {{0, 0}, {15, 15}, {95, 75}, {160, 180}, {240, 240}, {255, 255}, {255, 255}}},
      {"contrast -50", {.contrast = -50}, 8, {{0, 0}, {15, 15}, {75, 95}, {180, 160}, {240, 240}, {255, 255}, {255, 255}}},
      {"highlights 50", {.highlights = 50}, 3, {{0, 0}, {60, 60}, {210, 190}, {255, 255}}},
      {"fill light 50", {.fillLight = 50}, 4, {{0, 0}, {50, 90}, {192, 197}, {255, 255}}},
      {"brightness +49", {.brightness = 49}, 7, {{0, 0}, {153, 197}, {255, 255}, {255, 255}}},
      {"brightness -49", {.brightness = -49}, 7, {{0, 0}, {197, 153}, {255, 255}, {255, 255}}},
      {"brightness +100", {.brightness = 100}, 7, {{0, 0}, {130, 220}, {253, 255}, {255, 255}}},
      {"black 100 white 200", {.black = 100, .white = 200}, 6, {{0, 0}, {90, 0}, {206, 255}, {255, 255}}},
  };
  for (const Case& c : cases) {
    const auto steps = curvesOf(c.s);
    // One moved slider must report one step; the sliders left at their defaults report nothing.
    ASSERT_EQ(steps.size(), 1u) << c.name;
    // Stops here if the step is absent, since at() below would throw.
    ASSERT_TRUE(steps.count(c.step)) << c.name;
    EXPECT_EQ(steps.at(c.step), c.points) << c.name;
  }
}

TEST(QuickCorrections, WhitePointFrom250WithBlackZeroSkipsTheStep) {
  for (int white : {250, 251, 255}) {
    // Starts as true, so the check for false shows that the run really reported it.
    bool used = true;
    EXPECT_TRUE(curvesOf({.white = white}, &used).empty()) << white;
    EXPECT_FALSE(used) << white;
  }
  // Either slider is enough: white just under 250, or black just above 0, brings step 6 back.
  EXPECT_EQ(curvesOf({.white = 249}).count(6), 1u);
  EXPECT_EQ(curvesOf({.black = 1}).count(6), 1u);
}

TEST(QuickCorrections, AllStepsRunInOrderOnTheResultOfTheLast) {
  // Every slider with a curve step is off its neutral value, and white 240 with black 10 makes
  // step 6 run.
  TQuickSliders s{.exposure = 20, .highlights = 30, .fillLight = 20, .contrast = 30, .brightness = 60, .black = 10, .white = 240};
  std::vector<int> order;
  TIEBitmap pic(8, 8, ie24RGB);
  pic.Fill(TRGB{40, 100, 200});
  TIntensityCurveModel curve;
  const TQuickResult r = RunQuickCorrections(pic, s, curve, [&](int step, const TPoints&) { order.push_back(step); });
  EXPECT_EQ(order, (std::vector<int>{3, 4, 5, 6, 6, 7, 8}));
  EXPECT_TRUE(r.curveUsed);
  // The same curves applied one after the other by hand give the same picture.
  TIEBitmap by = pic;
  TIntensityCurveModel c2;
  std::vector<TPoints> curves;
  RunQuickCorrections(pic, s, c2, [&](int, const TPoints& p) { curves.push_back(p); });
  curves.erase(curves.begin() + 3);  // the first of step 6 is replaced by its second
  for (const TPoints& p : curves) {
    TIntensityCurveModel one;
    std::vector<TFixedPoint> nodes;
    // The reported points count output upwards, while the model's nodes count it downwards from
    // the top, hence 255 - y: the point (0, 60) becomes the node (0, 195).
    for (const QPoint& q : p) nodes.push_back({FixedOf(q.x()), FixedOf(255 - q.y())});
    one.SetNodes(0, nodes);
    one.SetEdited(0, true);
    // Each curve reads a copy of the previous result and writes into the picture itself, which
    // chains the steps as the run does.
    const TIEBitmap from = by;
    ASSERT_TRUE(one.Apply(from, by));
  }
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(r.picture.Pixel(x, y).g, by.Pixel(x, y).g);
}

// The channels differ and vary over the picture, so saturation has something to change. The
// largest values are 230, 175 and 200, so none wraps in its byte.
TIEBitmap colourful() {
  TIEBitmap b(24, 16, ie24RGB);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 24; ++x) b.SetPixel(x, y, TRGB{uint8_t(x * 10), uint8_t(100 + y * 5), uint8_t(200 - x * 5)});
  return b;
}

bool same(const TIEBitmap& a, const TIEBitmap& b) {
  // Sizes are compared first, as the loops read b at a's coordinates.
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      const TRGB p = a.Pixel(x, y), q = b.Pixel(x, y);
      if (p.r != q.r || p.g != q.g || p.b != q.b) return false;
    }
  return true;
}

TEST(QuickCorrections, SaturationAndVibranceAlone) {
  const TIEBitmap pic = colourful();
  TIntensityCurveModel curve;
  // Saturation alone: the work picture (the picture unchanged by curves) saturated.
  TQuickResult r = RunQuickCorrections(pic, {.saturation = 40}, curve);
  EXPECT_FALSE(r.curveUsed);
  TIEBitmap expected = pic;
  mytools::SaturateBitmap(expected, pic, 102);  // trunc(2.55 x 40)
  EXPECT_TRUE(same(r.picture, expected));
  // Vibrance alone: the main picture itself through the saturation curve.
  r = RunQuickCorrections(pic, {.vibrance = -30}, curve);
  // The saturation curve works in place, so it needs a fresh copy, not the result of the
  // saturation check above.
  expected = pic;
  mytools::ApplySaturationCurve(expected, -30);
  EXPECT_TRUE(same(r.picture, expected));
  // Guards the comparison before it: if the curve did nothing, both sides would equal the source
  // and still match.
  EXPECT_FALSE(same(r.picture, pic));
  // Neutral sliders leave the picture as developed.
  EXPECT_TRUE(same(RunQuickCorrections(pic, {}, curve).picture, pic));
}

TEST(QuickCorrections, ClarityBlursOrSharpensAndRunsRepeatExactly) {
  const TIEBitmap pic = colourful();
  TIntensityCurveModel curve;
  const TQuickResult soft = RunQuickCorrections(pic, {.clarity = -15}, curve);
  const TQuickResult sharp = RunQuickCorrections(pic, {.clarity = 12}, curve);
  // Clarity alone sets curveUsed as well, in both directions, although no curve slider was moved.
  EXPECT_TRUE(soft.curveUsed);
  EXPECT_TRUE(sharp.curveUsed);
  EXPECT_FALSE(same(soft.picture, pic));
  EXPECT_FALSE(same(sharp.picture, pic));
  EXPECT_FALSE(same(soft.picture, sharp.picture));
  const TQuickSliders all{.exposure = 10, .highlights = 20, .fillLight = 30, .contrast = 40, .brightness = -60,
                          .black = 5, .white = 230, .saturation = 25, .clarity = 7, .vibrance = 33};
  std::vector<int> progress;
  // This run and the next share one curve model that the clarity runs have already used, so nodes
  // left over from an earlier run would show up as a difference.
  const TQuickResult a = RunQuickCorrections(pic, all, curve, {}, [&](int p) { progress.push_back(p); });
  const TQuickResult b = RunQuickCorrections(pic, all, curve);
  EXPECT_TRUE(same(a.picture, b.picture)) << "every run starts again from the developed picture";
  // The progress ends with 0, not 100, so whoever displays it must take 0 as the end of the run.
  EXPECT_EQ(progress, (std::vector<int>{10, 50, 70, 90, 0}));
}

}  // namespace
