// The curves of the shadows/highlights dialog: where the sliders put the
// nodes, and the lightness table they make one after the other.
#include <gtest/gtest.h>

#include "adjust/TL_Unit.h"

namespace {

using Nodes = std::vector<std::pair<int, int>>;

Nodes pairs(const std::vector<TTLNode>& n) {
  Nodes out;
  for (const TTLNode& k : n) out.emplace_back(k.input, k.output);
  return out;
}

TEST(TLCurves, NodesFollowTheSliders) {
  struct Case {
    TTLParams p;
    Nodes shadows, contrast, brightness;
  } cases[] = {
      // The stored defaults: two separate ranges, b = 112, d = 143.
      {{}, {{32, 60}, {112, 112}, {143, 143}, {223, 223}}, {}, {}},
      // Narrow ranges: the feet come from the widths (b = 75, c = 75).
      {{100, 50, 100, 50, 0, 0, 0}, {{20, 57}, {75, 75}, {180, 180}, {234, 197}}, {}, {}},
      // Full widths meet: one middle node at b = 150 - 45 / 2 = 128.
      {{50, 100, 40, 100, 0, 0, 0}, {{32, 67}, {128, 128}, {223, 195}}, {}, {}},
      // Midtone contrast 100 (lo 28) and brightness -100 (lo -29, lo / 3 = -9).
      {{0, 75, 0, 75, 100, -100, 0},
       {{32, 32}, {112, 112}, {143, 143}, {223, 223}},
       {{0, 0}, {80, 51}, {128, 127}, {176, 203}, {255, 255}},
       {{32, 32}, {80, 70}, {128, 98}, {176, 166}, {223, 223}}},
  };
  for (const Case& k : cases) {
    TTLCurves c;
    ASSERT_TRUE(TLCurves(k.p, c));
    EXPECT_EQ(pairs(c.shadowsHighlights), k.shadows) << k.p.ST << " " << k.p.TT;
    EXPECT_EQ(pairs(c.midtoneContrast), k.contrast);
    EXPECT_EQ(pairs(c.midtoneBrightness), k.brightness);
  }
}

TEST(TLCurves, NeutralSlidersKeepTheLightnessAndTheCurvesFollowEachOther) {
  TTLCurves c;
  ASSERT_TRUE(TLCurves({0, 75, 0, 75, 0, 0, 0}, c));
  for (int v = 0; v < 256; ++v) EXPECT_NEAR(c.lightness[size_t(v)], v, 1) << v;
  // Contrast alone: the curve passes its nodes.
  ASSERT_TRUE(TLCurves({0, 75, 0, 75, 100, 0, 0}, c));
  EXPECT_NEAR(c.lightness[80], 51, 1);
  EXPECT_NEAR(c.lightness[176], 203, 1);
  // Shadows lifted, then the contrast curve maps the lifted values.
  TTLCurves lifted, both;
  ASSERT_TRUE(TLCurves({100, 75, 0, 75, 0, 0, 0}, lifted));
  ASSERT_TRUE(TLCurves({100, 75, 0, 75, 100, 0, 0}, both));
  for (int v : {20, 60, 100}) {
    EXPECT_GT(lifted.lightness[size_t(v)], v);
    EXPECT_EQ(both.lightness[size_t(v)], c.lightness[lifted.lightness[size_t(v)]]) << v;
  }
}

}  // namespace
