// The false-colour maps: which stored map each index takes, the fixed rows
// of every map, HotIron and PET20Step against their rules written out here
// on their own, and the mapping of a picture by its grey values.
#include <gtest/gtest.h>

#include <cstring>

#include "imagepack/IEColorOps.h"
#include "imagepack/IEParallel.h"

namespace {

TRGB At(const TIEColorMap& m, int i) { return m.at(size_t(i)); }

// The index is narrowed to a byte, so callers here stay within 0..255. The map starts empty, so
// the entries the tests read were put there by BuildGrayColorMap.
TIEColorMap Map(int index) {
  TIEColorMap m;
  BuildGrayColorMap(uint8_t(index), m);
  return m;
}

TEST(GrayColorMaps, TheIndicesTakeTheirStoredMaps) {
  // 0..2 the first three maps, 3 the fifth (PET20Step), 4 the fourth (HotMetalBlue).
  const int stored[] = {0, 1, 2, 4, 3};
  // The order is crossed at the end: index 3 reads stored table 4 and index 4 reads stored table
  // 3.
  for (int index = 0; index < 5; ++index) {
    SCOPED_TRACE(index);
    const TIEColorMap m = Map(index);
    // The length is asserted first, because the loop below reads all 256 entries.
    ASSERT_EQ(m.size(), 256u);
    for (int i = 0; i < 256; ++i)
      ASSERT_EQ(At(m, i), CreateRGB(GrayColorMapTables[stored[index]][0][i], GrayColorMapTables[stored[index]][1][i],
                                    GrayColorMapTables[stored[index]][2][i]));
  }
  // Index 5 is the grey ramp turned round, so entry 10 is 245 in each channel, and index 6 is
  // black throughout.
  const TIEColorMap inverted = Map(5), none = Map(6);
  ASSERT_EQ(inverted.size(), 256u);
  ASSERT_EQ(none.size(), 256u);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(At(inverted, i), CreateRGB(255 - i, 255 - i, 255 - i));
    EXPECT_EQ(At(none, i), CreateRGB(0, 0, 0));
  }
  // A map handed in with other entries is set anew.
  TIEColorMap old(7, CreateRGB(1, 2, 3));
  // Index 200 lies past the last map and must give the same black map as index 6. Comparing whole
  // maps also shows that the seven old entries are gone and the length has become 256.
  BuildGrayColorMap(200, old);
  EXPECT_EQ(old, none);
}

TEST(GrayColorMaps, HotIronAndPet20StepFollowTheirRules) {
  const TIEColorMap hot = Map(1), steps = Map(3);
  for (int i = 0; i < 256; ++i) {
    SCOPED_TRACE(i);
    // Entry 255 is set apart because the ramps don't end on white: green would stop at 2 * 127 =
    // 254 and blue would reach 4 * 64 = 256, one more than a byte holds.
    const int r = i == 255 ? 255 : i <= 127 ? 2 * i : 255;
    const int g = i == 255 ? 255 : i <= 128 ? 0 : 2 * (i - 128);
    const int b = i == 255 ? 255 : i <= 191 ? 0 : 4 * (i - 191);
    EXPECT_EQ(At(hot, i), CreateRGB(r, g, b));
  }
  // Worked values, one in each span, guard the formulas above: 64 gives red 128, 160 gives green 2
  // * 32 = 64, and 224 gives green 192 and blue 4 * 33 = 132.
  EXPECT_EQ(At(hot, 64), CreateRGB(128, 0, 0));
  EXPECT_EQ(At(hot, 160), CreateRGB(255, 64, 0));
  EXPECT_EQ(At(hot, 224), CreateRGB(255, 192, 132));
  // Each row holds from its own start up to the entry before the next row's start. The row at 256
  // only closes the white band 243..255, and its colour is never compared.
  struct Step {
    int from, r, g, b;
  } table[] = {{0, 0, 0, 0},        {13, 96, 0, 80},     {26, 48, 48, 80},    {39, 48, 48, 112},   {51, 80, 80, 128},
               {64, 96, 96, 176},   {77, 112, 112, 192}, {90, 128, 128, 224}, {102, 48, 96, 48},   {115, 48, 144, 48},
               {128, 80, 192, 80},  {141, 64, 224, 64},  {153, 224, 224, 80}, {166, 208, 208, 96}, {179, 208, 176, 64},
               {192, 208, 144, 0},  {204, 192, 96, 0},   {217, 176, 48, 0},   {230, 255, 0, 0},    {243, 255, 255, 255},
               {256, 0, 0, 0}};
  for (int s = 0; s + 1 < int(std::size(table)); ++s)
    for (int i = table[s].from; i < table[s + 1].from; ++i)
      EXPECT_EQ(At(steps, i), CreateRGB(table[s].r, table[s].g, table[s].b)) << i;
  for (int i = 230; i <= 242; ++i) EXPECT_EQ(At(steps, i), CreateRGB(255, 0, 0));
}

TEST(GrayColorMaps, TheRampsPassThroughTheirListedColours) {
  // The field map is the index handed to BuildGrayColorMap, not the stored table's number, so 4
  // means HotMetalBlue here.
  struct Row {
    int map, i, r, g, b;
  } rows[] = {
      // PET
      {2, 32, 0, 65, 63}, {2, 64, 1, 126, 127}, {2, 96, 65, 63, 191}, {2, 128, 128, 0, 255}, {2, 160, 191, 64, 128},
      {2, 192, 255, 128, 0}, {2, 224, 255, 192, 129}, {2, 254, 255, 252, 250}, {2, 255, 255, 255, 255},
      // HotMetalBlue
      {4, 0, 0, 0, 0}, {4, 64, 0, 0, 125}, {4, 96, 32, 0, 188}, {4, 102, 48, 0, 200}, {4, 128, 116, 17, 97},
      {4, 160, 217, 77, 0}, {4, 192, 255, 137, 65}, {4, 224, 255, 198, 159}, {4, 255, 255, 255, 255},
      // Rainbow
      {0, 0, 0, 0, 0}, {0, 32, 87, 0, 144}, {0, 64, 0, 16, 255}, {0, 96, 0, 178, 255}, {0, 128, 0, 255, 170},
      {0, 160, 0, 255, 0}, {0, 192, 165, 255, 0}, {0, 224, 255, 170, 0}, {0, 255, 255, 0, 0},
  };
  for (const Row& row : rows) EXPECT_EQ(At(Map(row.map), row.i), CreateRGB(row.r, row.g, row.b)) << row.map << " " << row.i;
  // HotMetalBlue: red rises from 85 to 255 at 170, green from 119, blue is 0 from 153 to 170.
  const TIEColorMap metal = Map(4);
  // Each pair of checks pins a turning point: the last entry still at 0 and the first one above
  // it.
  EXPECT_EQ(At(metal, 85).r, 0);
  EXPECT_GT(At(metal, 86).r, 0);
  EXPECT_EQ(At(metal, 170).r, 255);
  EXPECT_EQ(At(metal, 119).g, 0);
  EXPECT_GT(At(metal, 120).g, 0);
  for (int i = 153; i <= 170; ++i) EXPECT_EQ(At(metal, i).b, 0) << i;
  for (int i = 0; i <= 170; ++i) EXPECT_LE(At(metal, i).b, 200) << i;  // its first peak
}

TEST(GrayColorMaps, EveryPixelTakesTheColourOfItsGreyValue) {
  TIEBitmap pic(300, 70, ie24RGB);
  for (int y = 0; y < 70; ++y)
    for (int x = 0; x < 300; ++x) pic.SetPixel(x, y, CreateRGB((x * 7) & 255, (y * 13) & 255, (x + y) & 255));
  const TIEColorMap hot = Map(1);
  TIEBitmap out = pic;
  // The mapping works in place, so it runs on a copy and pic keeps the colours from which the
  // expected greys are computed.
  MapGrayToColor(out, hot);
  for (int y = 0; y < 70; y += 7)
    for (int x = 0; x < 300; x += 11) ASSERT_EQ(out.Pixel(x, y), At(hot, IELuma601(pic.Pixel(x, y)))) << x << "," << y;
  // One thread gives the same bytes.
  ie::SetMaxThreads(1);
  TIEBitmap one = pic;
  MapGrayToColor(one, hot);
  ie::SetMaxThreads(0);
  EXPECT_EQ(std::memcmp(one.Bits(), out.Bits(), out.ByteSize()), 0);
  // A grey picture becomes colour; a map of another length changes nothing.
  TIEBitmap grey(4, 1, ie8g);
  // Grey 224 must pick entry 224, whose colour (255, 192, 132) is worked out in the HotIron test.
  grey.ScanLine(0)[2] = 224;
  MapGrayToColor(grey, hot);
  EXPECT_EQ(grey.PixelFormat(), ie24RGB);
  EXPECT_EQ(grey.Pixel(2, 0), CreateRGB(255, 192, 132));
  TIEBitmap kept = pic;
  // Ten entries can't serve 256 grey values, so the call must leave every byte alone.
  MapGrayToColor(kept, TIEColorMap(10));
  EXPECT_EQ(std::memcmp(kept.Bits(), pic.Bits(), pic.ByteSize()), 0);
}

}  // namespace
