// The colour replacement's hue slots, the replacement rule and the mask.
#include <gtest/gtest.h>

#include "adjust/ColorReplace.h"
#include "imagepack/IEColorOps.h"

namespace {

using namespace colorreplace;

TRGB HSV(int h, int s, int v) {
  TRGB c;
  IEIntHSVToRGB(h, s, v, c.r, c.g, c.b);
  return c;
}

void HSVOf(TRGB c, int& h, int& s, int& v) { IERGBToIntHSV(c.r, c.g, c.b, h, s, v); }

TEST(ColorReplace, RangesWrapThroughZeroAndKeepTheirEdges) {
  struct Case {
    int hue, tolerance, low, high;
    std::vector<int> in, out;
  } cases[] = {
      {5, 10, 355, 15, {0, 355, 359, 15}, {354, 16, 180}},
      {350, 15, 335, 5, {335, 0, 5}, {334, 6}},
      {180, 0, 180, 180, {180}, {179, 181}},
      {100, 200, 260, 300, {260, 280, 300}, {0, 100, 259, 301}},  // wider than the circle: only the arc between the edges
  };
  for (const Case& k : cases) {
    const THueSlot s = THueSlots::Range(k.hue, k.tolerance);
    EXPECT_EQ(s.low, k.low) << k.hue;
    EXPECT_EQ(s.high, k.high) << k.hue;
    for (int h : k.in) EXPECT_TRUE(s.Matches(h)) << k.hue << " " << h;
    for (int h : k.out) EXPECT_FALSE(s.Matches(h)) << k.hue << " " << h;
  }
  EXPECT_FALSE(THueSlot{}.Matches(0));  // an empty slot (-1, 0, 0) matches nothing
}

TEST(ColorReplace, PickModesFillReplaceAndEmptyTheSlots) {
  THueSlots hs;
  int index = -1;
  // Single always writes slot 1.
  EXPECT_EQ(hs.Enter(30, 10, TPickMode::Single, index), TEnter::Entered);
  EXPECT_EQ(hs.Enter(60, 10, TPickMode::Single, index), TEnter::Entered);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(hs.slot[0].hue, 60);
  EXPECT_TRUE(hs.slot[1].Empty());
  // Add fills the next empty slot; the same hue again only takes the new tolerance.
  for (int i = 1; i < kSlotCount; ++i) {
    EXPECT_EQ(hs.Enter(60 + i * 20, 5, TPickMode::Add, index), TEnter::Entered);
    EXPECT_EQ(index, i);
  }
  EXPECT_EQ(hs.Enter(80, 30, TPickMode::Add, index), TEnter::Entered);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(hs.slot[1].low, 50);
  // An eleventh colour: the caller asks; Yes overwrites slot 10.
  EXPECT_EQ(hs.Enter(7, 2, TPickMode::Add, index), TEnter::Full);
  EXPECT_EQ(hs.slot[9].hue, 240);
  hs.Overwrite(7, 2);
  EXPECT_EQ(hs.slot[9].hue, 7);
  EXPECT_EQ(hs.slot[9].low, 5);
  // Remove empties the slot of exactly that hue; another hue changes nothing.
  EXPECT_EQ(hs.Enter(100, 0, TPickMode::Remove, index), TEnter::Removed);
  EXPECT_EQ(index, 2);
  EXPECT_TRUE(hs.slot[2].Empty());
  EXPECT_EQ(hs.Enter(101, 0, TPickMode::Remove, index), TEnter::Nothing);
  // The first matching slot in slot order decides.
  EXPECT_EQ(hs.Match(85), 1);
  EXPECT_EQ(hs.Match(150), -1);
}

TEST(ColorReplace, MatchedPixelsTakeTheNewHueAndGreysStay) {
  THueSlots hs;
  hs.slot[0] = THueSlots::Range(0, 10);
  TIEBitmap pic(4, 1);
  pic.SetPixel(0, 0, HSV(0, 80, 60));    // matched
  pic.SetPixel(1, 0, HSV(355, 40, 90));  // matched across 0
  pic.SetPixel(2, 0, TRGB{128, 128, 128});
  pic.SetPixel(3, 0, HSV(120, 80, 60));  // another hue
  TIEBitmap work = pic;
  Replace(work, pic, 0, 0, hs, {.newHue = 200, .sat = 0, .val = 0});
  // Saturation 80 and value 60: the new hue at saturation 99 (80 - 60 + 99, limited) and value 60.
  int h, s, v;
  HSVOf(pic.Pixel(0, 0), h, s, v);
  ASSERT_EQ(v, 60);
  ASSERT_GE(s - v + 99, 99);
  EXPECT_EQ(work.Pixel(0, 0), HSV(200, 99, 60));
  int h1, s1, v1;
  HSVOf(pic.Pixel(1, 0), h1, s1, v1);
  EXPECT_EQ(work.Pixel(1, 0), HSV(200, s1 - v1 + 99, v1));
  EXPECT_EQ(work.Pixel(2, 0), (TRGB{128, 128, 128}));
  EXPECT_EQ(work.Pixel(3, 0), pic.Pixel(3, 0));
  // The shifts: brightness raises V and lowers the saturation by as much.
  work = pic;
  Replace(work, pic, 0, 0, hs, {.newHue = 90, .sat = -30, .val = 20});
  int h0, s0, v0;
  HSVOf(pic.Pixel(0, 0), h0, s0, v0);
  EXPECT_EQ(work.Pixel(0, 0), HSV(90, s0 - 30 - (v0 + 20) + 99, v0 + 20));
}

TEST(ColorReplace, TheSourceIsReadAtTheOffsetAndOnlyWhereItExists) {
  // A 2 x 1 working layer over the right half of a 4 x 1 source.
  THueSlots hs;
  hs.slot[0] = THueSlots::Range(240, 5);
  TIEBitmap source(4, 1);
  source.Fill(HSV(0, 99, 99));
  source.SetPixel(2, 0, HSV(240, 99, 99));
  TIEBitmap work(3, 1);
  work.Fill(TRGB{1, 2, 3});
  Replace(work, source, 2, 0, hs, {.newHue = 120});
  EXPECT_EQ(work.Pixel(0, 0), HSV(120, 99, 99));  // source x 2
  EXPECT_EQ(work.Pixel(1, 0), (TRGB{1, 2, 3}));   // source x 3 is red: kept
  EXPECT_EQ(work.Pixel(2, 0), (TRGB{1, 2, 3}));   // outside the source
  // Negative offsets leave the rows and columns without a source alone.
  work.Fill(TRGB{1, 2, 3});
  Replace(work, source, -1, -1, hs, {.newHue = 120});
  EXPECT_EQ(work.Pixel(0, 0), (TRGB{1, 2, 3}));
}

TEST(ColorReplace, TheMaskIsAGreyThatGrowsWithSaturationAndFallsWithBrightness) {
  THueSlots hs;
  hs.slot[0] = THueSlots::Range(60, 10);
  TIEBitmap pic(3, 1);
  pic.SetPixel(0, 0, HSV(60, 50, 80));
  pic.SetPixel(1, 0, TRGB{200, 200, 200});
  pic.SetPixel(2, 0, HSV(200, 99, 99));
  TIEBitmap mask(3, 1);
  mask.Fill(TRGB{0, 0, 0});
  DrawMask(mask, pic, hs, 0);
  int h, s, v;
  HSVOf(pic.Pixel(0, 0), h, s, v);
  ASSERT_GT(s, 0);
  EXPECT_EQ(mask.Pixel(0, 0), HSV(h, 0, s - v + 99));
  EXPECT_EQ(mask.Pixel(1, 0), (TRGB{0, 0, 0}));
  EXPECT_EQ(mask.Pixel(2, 0), (TRGB{0, 0, 0}));
  DrawMask(mask, pic, hs, 40);
  EXPECT_EQ(mask.Pixel(0, 0), HSV(h, 0, s - (v + 40) + 99));
}

}  // namespace
