// The channel mixer's pass: signed weights, truncated terms, the sum held to a byte.
#include <gtest/gtest.h>

#include "adjust/ChannelMixer.h"

namespace {

using namespace channelmix;

TRGB MixOne(TRGB source, TRGB target, TWeights w, TOutput out) {
  TIEBitmap s(1, 1), t(1, 1);
  s.SetPixel(0, 0, source);
  t.SetPixel(0, 0, target);
  Mix(s, t, w, out);
  return t.Pixel(0, 0);
}

TEST(ChannelMixer, WeightsTruncateAndTheSumIsHeldToAByte) {
  struct Case {
    TRGB source;
    TWeights w;
    TOutput out;
    TRGB expected;
  } cases[] = {
      // 100/0/0 into red: the picture as it was.
      {CreateRGB(12, 34, 56), {100, 0, 0}, Red, CreateRGB(12, 34, 56)},
      // Gelbfilter into grey: Trunc(34) + Trunc(132) + 0.
      {CreateRGB(100, 200, 50), {34, 66, 0}, Grey, CreateRGB(166, 166, 166)},
      // Each term truncated: 33 x 0.5 = 16.5 -> 16, 33 x 0.5 -> 16.
      {CreateRGB(33, 33, 0), {50, 50, 0}, Grey, CreateRGB(32, 32, 32)},
      // 400 held to 255; -178 held to 0.
      {CreateRGB(200, 0, 0), {200, 0, 0}, Red, CreateRGB(255, 0, 0)},
      {CreateRGB(255, 0, 0), {-70, 200, -30}, Grey, CreateRGB(0, 0, 0)},
      // Negative terms truncate toward zero: 101 x -0.7 = -70.7 -> -70; 101 + (-70) = 31.
      {CreateRGB(101, 101, 0), {-70, 100, 0}, Blue, CreateRGB(101, 101, 31)},
  };
  for (const Case& k : cases) {
    const TRGB r = MixOne(k.source, k.source, k.w, k.out);
    EXPECT_EQ(r, k.expected) << int(r.r) << "," << int(r.g) << "," << int(r.b);
  }
}

TEST(ChannelMixer, OnlyTheOutputChannelOfTheTargetChanges) {
  // Green from the source's red; the target's red and blue (earlier passes) stay.
  EXPECT_EQ(MixOne(CreateRGB(80, 10, 20), CreateRGB(1, 2, 3), {100, 0, 0}, Green), CreateRGB(1, 80, 3));
  EXPECT_EQ(MixOne(CreateRGB(80, 10, 20), CreateRGB(1, 2, 3), {0, 0, 150}, Blue), CreateRGB(1, 2, 30));
  // Sizes that differ change nothing.
  TIEBitmap s(2, 1), t(1, 1);
  s.Fill(CreateRGB(9, 9, 9));
  t.Fill(CreateRGB(1, 2, 3));
  Mix(s, t, {100, 0, 0}, Grey);
  EXPECT_EQ(t.Pixel(0, 0), CreateRGB(1, 2, 3));
}

}  // namespace

#include "imagepack/IEChannels.h"

namespace {

TEST(ChannelSwap, PatternsCopyTheNamedOldChannels) {
  struct Case {
    const char* pattern;
    TRGB expected;
  } cases[] = {{"RGB", CreateRGB(10, 20, 30)}, {"BGR", CreateRGB(30, 20, 10)}, {"RRG", CreateRGB(10, 10, 20)},
               {"GBB", CreateRGB(20, 30, 30)}, {"BGB", CreateRGB(30, 20, 30)}};
  for (const Case& k : cases) {
    TIEBitmap b(2, 1);
    b.Fill(CreateRGB(10, 20, 30));
    EXPECT_TRUE(IEDisposeChannels(b, k.pattern));
    EXPECT_EQ(b.Pixel(1, 0), k.expected) << k.pattern;
  }
  TIEBitmap b(1, 1);
  b.Fill(CreateRGB(10, 20, 30));
  EXPECT_FALSE(IEDisposeChannels(b, "RGX"));
  EXPECT_FALSE(IEDisposeChannels(b, "RG"));
  EXPECT_EQ(b.Pixel(0, 0), CreateRGB(10, 20, 30));
}

}  // namespace
