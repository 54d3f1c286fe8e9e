/*
 * Checks the layer blend operations at three levels: the table that describes them, the rule for a
 * single pixel, and the row routines that add opacity, layer alpha, mask and backdrop alpha. Known
 * values pin the pixel rule first; later tests then use that rule as the reference for IEBlendRow,
 * and IEBlendRow as the reference for the lookup-table path. The row routines write their result
 * over the backdrop, so each comparison starts from its own copy of it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "imagepack/TIERenderOperation.h"

namespace {
// Equal channels let one number stand for a whole pixel, so the case tables can list plain
// integers.
TRGB grey(int v) { return CreateRGB(v, v, v); }
}

TEST(BlendTable, CoversEveryOperationInOrder) {
  std::set<std::string> names;
  for (int i = 0; i < IERenderOperationCount; ++i) {
    const TIEBlendInfo& info = IEBlendTable()[i];
    // An entry's position must equal its operation's number, because the tests below cast a loop
    // index to the operation and also use it to index the table.
    EXPECT_EQ(int(info.Op), i);
    // Exactly one of the two rules is set: an operation works either channel by channel or on the
    // whole pixel.
    EXPECT_TRUE((info.Channel != nullptr) != (info.Pixel != nullptr)) << info.Name;
    EXPECT_GT(std::string(info.Definition).size(), 0u);
    names.insert(info.Name);
  }
  // The set drops duplicates, so a name used twice would make it smaller than the count.
  EXPECT_EQ(names.size(), size_t(IERenderOperationCount));
  EXPECT_STREQ(IEBlendInfo(ielLuminosity).Name, "ielLuminosity");
  // These numbers are pinned because IEToRenderOperation turns plain integers into operations; 44
  // is the highest valid one, and 45 and -1 fall back to ielNormal.
  EXPECT_EQ(int(ielLuminosity), 37);
  EXPECT_EQ(int(ielLuminosity2), 43);
  EXPECT_EQ(int(ielStereoRedGreen), 44);
  EXPECT_EQ(IEToRenderOperation(45), ielNormal);
  EXPECT_EQ(IEToRenderOperation(-1), ielNormal);
}

// Separable operations on grey pixels: backdrop 100, layer 200 (and a second
// pair where one value decides a branch).
struct SepCase {
  TIERenderOperation op;
  int b, s, expected;
};

TEST(BlendTable, SeparableOperationsOnKnownValues) {
  const SepCase cases[] = {
      {ielNormal, 100, 200, 200},        {ielAdd, 100, 200, 255},          {ielAdd, 50, 60, 110},
      {ielSub, 100, 200, 100},           {ielSub, 200, 100, 100},          {ielDiv, 100, 200, 127},
      {ielDiv, 100, 0, 255},             {ielMul, 100, 200, 78},           {ielOR, 100, 200, 236},
      {ielAND, 100, 200, 64},            {ielXOR, 100, 200, 172},          {ielMAX, 100, 200, 200},
      {ielMIN, 100, 200, 100},           {ielAverage, 100, 201, 150},      {ielScreen, 100, 200, 222},
      {ielNegation, 100, 200, 210},      {ielExclusion, 100, 200, 143},    {ielOverlay, 100, 200, 157},
      {ielHardLight, 100, 200, 188},     {ielHardLight, 200, 100, 157},    {ielSoftLight, 100, 200, 134},
      {ielSoftLight, 200, 100, 191},     {ielXFader, 100, 200, 178},       {ielColorEdge, 100, 200, 255},
      {ielColorEdge, 0, 255, 0},         {ielColorBurn, 100, 200, 57},     {ielColorBurn, 255, 0, 255},
      {ielInverseColorDodge, 100, 200, 255}, {ielInverseColorBurn, 100, 200, 115},
      {ielSoftDodge, 100, 200, 185},     {ielSoftDodge, 50, 100, 41},      {ielSoftBurn, 100, 200, 156},
      {ielSoftBurn, 50, 100, 62},        {ielReflect, 100, 200, 182},      {ielReflect, 100, 255, 255},
      {ielGlow, 100, 200, 255},          {ielFreeze, 100, 200, 135},       {ielFreeze, 100, 0, 0},
      {ielEat, 100, 200, 225},           {ielSubtractive, 100, 200, 45},   {ielSubtractive, 100, 100, 0},
      {ielInterpolation, 100, 200, 156}, {ielStamp, 100, 200, 245},        {ielStamp, 100, 50, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IEBlendPixel(c.op, grey(c.b), grey(c.s)), grey(c.expected))
        << IEBlendInfo(c.op).Name << " b=" << c.b << " s=" << c.s;
    // At opacity 127 (50 %) the result lies 127/255 of the way from the backdrop.
    TRGB src = grey(c.s), dst = grey(c.b);
    IEBlendRow(c.op, &src, nullptr, 127, nullptr, &dst, nullptr, 1, 0);
    // The expectation starts from the already rounded full-strength result. For ielMul with 100
    // and 200 that is 78, so the step is -22 * 127 / 255 = -10.96, rounded to -11, giving 89.
    const int half = c.b + int(std::lround((c.expected - c.b) * 127 / 255.0));
    EXPECT_EQ(dst, grey(half)) << IEBlendInfo(c.op).Name << " at opacity 127";
  }
}

struct PixCase {
  TIERenderOperation op;
  TRGB b, s;
  // Row number of the pixel; ielStereoEven takes the layer on even rows and ielStereoOdd on odd
  // ones, so their cases come in pairs.
  int y;
  TRGB expected;
};

// The ielColor case shows the clipping. Red has luminosity 0.3 * 255 = 76.5 and the grey backdrop
// 128, so 51.5 is added to each channel, giving 306.5, 51.5, 51.5. As 306.5 is too large, the
// channels are pulled towards 128 by 127 / 178.5, which leaves 255, 74, 74.
TEST(BlendTable, WholePixelOperationsOnKnownValues) {
  const TRGB b = CreateRGB(10, 20, 30), s = CreateRGB(200, 150, 100);
  const PixCase cases[] = {
      {ielRed, b, s, 0, CreateRGB(200, 20, 30)},
      {ielGreen, b, s, 0, CreateRGB(10, 150, 30)},
      {ielBlue, b, s, 0, CreateRGB(10, 20, 100)},
      // W3C values worked by hand.
      {ielColor, grey(128), CreateRGB(255, 0, 0), 0, CreateRGB(255, 74, 74)},
      {ielLuminosity, CreateRGB(255, 0, 0), grey(128), 0, CreateRGB(255, 74, 74)},
      {ielSaturation, CreateRGB(200, 100, 0), grey(50), 0, grey(119)},
      {ielHue, CreateRGB(200, 100, 0), CreateRGB(0, 0, 255), 0, CreateRGB(102, 102, 255)},
      {ielStereoColor, b, s, 0, CreateRGB(10, 150, 100)},
      {ielStereoBW, b, s, 0, CreateRGB(18, 159, 159)},
      {ielStereoRedGreen, b, s, 0, CreateRGB(18, 159, 0)},
      {ielStereoEven, b, s, 0, s},
      {ielStereoEven, b, s, 1, b},
      {ielStereoOdd, b, s, 1, s},
      {ielStereoOdd, b, s, 2, b},
      // Grey anaglyph pair: Dubois gives a red-cyan mix of both eyes.
      {ielStereoColorDubois, grey(255), grey(0), 0, CreateRGB(255, 0, 0)},
      // HSL lightness: a grey backdrop takes the layer's lightness as grey.
      {ielLuminosity2, grey(10), CreateRGB(255, 0, 0), 0, grey(128)},
      // A saturated backdrop keeps hue and saturation: pure red at lightness 0.25.
      {ielLuminosity2, CreateRGB(255, 0, 0), CreateRGB(0, 0, 128), 0, CreateRGB(128, 0, 0)},
  };
  for (const auto& c : cases) {
    TRGB r = IEBlendPixel(c.op, c.b, c.s, c.y);
    // The casts print the channels as numbers; a byte-sized channel would be streamed as a
    // character.
    EXPECT_EQ(r, c.expected) << IEBlendInfo(c.op).Name << " got " << int(r.r) << "," << int(r.g) << "," << int(r.b);
  }
}

struct RowCase {
  const char* what;
  TIERenderOperation op;
  int b, s, srcAlpha, opacity, mask, dstAlpha;  // -1: no plane/mask
  int expected, expectedAlpha;
};

// Coverage is the product of layer alpha, opacity and mask: alpha 128 with opacity 127 gives 64.
// Over a fully transparent backdrop the layer's own colour comes through even for ielMul, as there
// is nothing to multiply with. In "half onto half" the layer weighs 128 and the backdrop 128 * 127
// / 255 = 63.75, so alpha is 192 and the colour (100 * 128 + 200 * 63.75) / 191.75 = 133.
TEST(BlendRow, OpacityAlphaAndMaskCompose) {
  const RowCase cases[] = {
      {"opaque normal", ielNormal, 0, 255, -1, 255, -1, -1, 255, -1},
      {"opacity 127", ielNormal, 0, 255, -1, 127, -1, -1, 127, -1},
      {"opacity 0 leaves backdrop", ielNormal, 40, 255, -1, 0, -1, -1, 40, -1},
      {"mul at opacity 127", ielMul, 200, 100, -1, 127, -1, -1, 139, -1},
      {"layer alpha 128", ielNormal, 0, 255, 128, 255, -1, -1, 128, -1},
      {"alpha 128 and opacity 127", ielNormal, 0, 255, 128, 127, -1, -1, 64, -1},
      {"mask half", ielNormal, 0, 255, -1, 255, 128, -1, 128, -1},
      {"mask zero", ielScreen, 10, 255, -1, 255, 0, -1, 10, -1},
      {"onto transparent backdrop", ielMul, 0, 100, -1, 255, -1, 0, 100, 255},
      {"half onto transparent", ielNormal, 0, 100, 128, 255, -1, 0, 100, 128},
      {"half onto half", ielNormal, 200, 100, 128, 255, -1, 128, 133, 192},
      {"onto opaque plane", ielNormal, 0, 255, -1, 127, -1, 255, 127, 255},
  };
  for (const auto& c : cases) {
    TRGB src = grey(c.s), dst = grey(c.b);
    // A -1 wraps to 255 here, which does no harm: the call below tests the case's own value and
    // passes a null pointer instead.
    uint8_t sa = uint8_t(c.srcAlpha), m = uint8_t(c.mask), da = uint8_t(c.dstAlpha);
    IEBlendRow(c.op, &src, c.srcAlpha >= 0 ? &sa : nullptr, c.opacity, c.mask >= 0 ? &m : nullptr, &dst,
               c.dstAlpha >= 0 ? &da : nullptr, 1, 0);
    EXPECT_EQ(dst, grey(c.expected)) << c.what << ": got " << int(dst.r);
    // Without a backdrop alpha plane there is no resulting alpha to compare.
    if (c.expectedAlpha >= 0) {
      EXPECT_EQ(int(da), c.expectedAlpha) << c.what;
    }
  }
}

TEST(BlendRow, EveryOperationAtFullCoverageEqualsItsPixelRule) {
  // The row path (lookup tables) and the pixel rule agree for all 45.
  const TRGB bs[] = {CreateRGB(0, 128, 255), CreateRGB(17, 200, 90), CreateRGB(255, 255, 0)};
  // Both sets contain the channel extremes 0 and 255, where divisions and clamping take their
  // special branches.
  const TRGB ss[] = {CreateRGB(255, 0, 128), CreateRGB(64, 64, 64), CreateRGB(3, 250, 199)};
  for (int op = 0; op < IERenderOperationCount; ++op)
    for (const TRGB& b : bs)
      for (const TRGB& s : ss)
        for (int y = 0; y < 2; ++y) {
          TRGB d = b;
          // The layer comes before the backdrop here, while IEBlendPixel takes the backdrop first.
          // Rows 0 and 1 reach both branches of the operations that depend on the row's parity.
          IEBlendRow(TIERenderOperation(op), &s, nullptr, 255, nullptr, &d, nullptr, 1, y);
          EXPECT_EQ(d, IEBlendPixel(TIERenderOperation(op), b, s, y)) << IEBlendTable()[op].Name;
        }
}

TEST(BlendRow, CoverageTablesGiveTheSameBytesAsTheGeneralPath) {
  // Room for one byte for each pairing of two byte values, 256 * 256.
  std::vector<uint8_t> lut(65536);
  std::vector<TRGB> src, dst;
  for (int i = 0; i < 256; ++i) {
    // Since 7 and 13 are odd, multiplying by them modulo 256 only reorders the values, so those
    // channels still pass through all 256 bytes; for example, 20 * 13 = 260 becomes 4.
    src.push_back(CreateRGB(i, 255 - i, (i * 7) & 255));
    dst.push_back(CreateRGB((i * 13) & 255, i, 128));
  }
  for (int op = 0; op < IERenderOperationCount; ++op)
    for (int opacity : {0, 1, 127, 255}) {
      // A table holds results per channel value, so only an operation with a whole-pixel rule may
      // refuse one; a refusal by a channel operation fails the test.
      if (!IEBuildCoverageLut(TIERenderOperation(op), opacity, lut.data())) {
        EXPECT_NE(IEBlendTable()[op].Pixel, nullptr);
        continue;
      }
      std::vector<TRGB> a = dst, b = dst;
      IEBlendRow(TIERenderOperation(op), src.data(), nullptr, opacity, nullptr, a.data(), nullptr, 256, 0);
      // Operation and opacity are not passed because they are already built into the table, which
      // therefore has to be rebuilt for each combination.
      IEBlendRowLut(lut.data(), src.data(), b.data(), 256);
      EXPECT_TRUE(a == b) << IEBlendTable()[op].Name << " opacity " << opacity;
    }
}
