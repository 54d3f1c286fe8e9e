// The colour curve: its text form (what is read, what is refused and left as
// it was), the straight lines between points and the order of the curves.
#include <gtest/gtest.h>

#include <cmath>

#include "imagepack/IEColorCurve.h"

namespace {

TEST(ColorCurve, ReadsTheTextAndDrawsStraightLinesBetweenThePoints) {
  TIEColorCurve c;
  ASSERT_TRUE(c.SetCurveString("0,64,127,127,255,191|0,0,255,255|0,0,255,255|0,0,255,255"));
  const TIEColorCurve::TTable t = TIEColorCurve::Polyline(c.Points(TIEColorCurve::AllChannels));
  for (int x = 0; x < 256; ++x) {
    const double y = x <= 127 ? 64 + 63.0 * x / 127 : 127 + 64.0 * (x - 127) / 128;
    EXPECT_EQ(t[size_t(x)], int(std::floor(y + 0.5))) << x;
  }
  EXPECT_EQ(t[0], 64);
  EXPECT_EQ(t[127], 127);
  EXPECT_EQ(t[255], 191);
  // Flat before the first point and after the last; unsorted points are sorted.
  ASSERT_TRUE(c.SetCurveString("200,10, 100,50"));
  const TIEColorCurve::TTable u = TIEColorCurve::Polyline(c.Points(TIEColorCurve::AllChannels));
  EXPECT_EQ(u[0], 50);
  EXPECT_EQ(u[100], 50);
  EXPECT_EQ(u[150], 30);
  EXPECT_EQ(u[255], 10);
  // Curves left out are the identity.
  EXPECT_EQ(c.ChannelTable(TIEColorCurve::Blue)[150], 30);
}

TEST(ColorCurve, TheChannelCurveComesBeforeTheCurveOfAllChannels) {
  TIEColorCurve c;
  // All channels: halve; red: invert.
  ASSERT_TRUE(c.SetCurveString("0,0,254,127|0,255,255,0||"));
  EXPECT_EQ(c.ChannelTable(TIEColorCurve::Red)[10], 245 / 2 + 1);  // 245 -> 122.5, rounded up
  EXPECT_EQ(c.ChannelTable(TIEColorCurve::Green)[10], 5);
  TIEBitmap b(2, 1);
  b.SetPixel(0, 0, TRGB{.b = 100, .g = 50, .r = 10});
  c.Apply(b);
  EXPECT_EQ(b.Pixel(0, 0), (TRGB{.b = 50, .g = 25, .r = 123}));
  // An 8-bit grey picture takes the curve of all channels only.
  TIEBitmap g(1, 1, ie8g);
  g.ScanLine(0)[0] = 10;
  c.Apply(g);
  EXPECT_EQ(g.ScanLine(0)[0], 5);
}

TEST(ColorCurve, RefusesBadTextAndKeepsTheCurveItHad) {
  std::string manyPoints;
  for (int i = 0; i <= 256; ++i) manyPoints += (i ? "," : "") + std::to_string(i % 256) + ",1";
  const std::string cases[] = {
      "0,10,255",              // odd count of numbers
      "0,10,256,20",           // beyond a byte
      "0,-1,255,255",          // negative
      "0,1.5,255,255",         // not whole
      "0,a,255,255",           // not a number
      "0,,255,255",            // empty number
      "0,0,255,255|||||",      // more than four curves
      manyPoints,              // more than 256 points in one curve
      std::string(TIEColorCurve::kMaxTextLength + 1, ' '),
  };
  for (const std::string& text : cases) {
    TIEColorCurve c;
    ASSERT_TRUE(c.SetCurveString("0,9,255,99"));
    EXPECT_FALSE(c.SetCurveString(text)) << text.substr(0, 40);
    EXPECT_EQ(c.CurveString(), "0,9,255,99|0,0,255,255|0,0,255,255|0,0,255,255");
  }
}

TEST(ColorCurve, AddedPointsReplaceOneAtTheSameXAndAreClamped) {
  TIEColorCurve c;
  c.AddPoint(TIEColorCurve::Green, 127, 127);
  c.AddPoint(TIEColorCurve::Green, 127, 200);
  c.AddPoint(TIEColorCurve::Green, 300, -5);
  ASSERT_EQ(c.Points(TIEColorCurve::Green).size(), 2u);
  EXPECT_EQ(c.Points(TIEColorCurve::Green)[0], (std::pair<int, int>{127, 200}));
  EXPECT_EQ(c.Points(TIEColorCurve::Green)[1], (std::pair<int, int>{255, 0}));
  // The text form reads back as it was written.
  TIEColorCurve d;
  ASSERT_TRUE(d.SetCurveString(c.CurveString()));
  EXPECT_EQ(d.CurveString(), c.CurveString());
}

}  // namespace
