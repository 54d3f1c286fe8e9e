// Colour temperature, saturation, channel tables, the integer HSV model and
// the hue histogram of the picture library.
#include <gtest/gtest.h>

#include <cmath>

#include "imagepack/IEColorOps.h"
#include "imagepack/TImageEnProc.h"

namespace {

// The Planckian locus as published for the CIE 1931 observer: checks the
// observer table and the black-body sums together.
TEST(ColorTemperature, BlackBodyChromaticityFollowsThePlanckianLocus) {
  struct TPoint {
    int kelvin;
    double x, y;
  } locus[] = {{1000, 0.6528, 0.3444}, {2000, 0.5267, 0.4133}, {3000, 0.4369, 0.4041},
               {4000, 0.3805, 0.3768}, {6500, 0.3135, 0.3236}, {10000, 0.2807, 0.2884}};
  for (const TPoint& p : locus) {
    SCOPED_TRACE(p.kelvin);
    const TIEXYZ c = IEBlackBodyXYZ(p.kelvin);
    const double sum = c.X + c.Y + c.Z;
    EXPECT_NEAR(c.X / sum, p.x, 6e-4);
    EXPECT_NEAR(c.Y / sum, p.y, 6e-4);
  }
}

// The tables computed here straight from Planck's law: spectral radiance
// 2hc^2 / l^5 / (exp(hc / (l k T)) - 1) under the observer, the sRGB
// primaries, gains against 5500 K with green kept, the sRGB curve.
std::array<std::array<int, 256>, 3> expectedTables(int kelvin) {
  const double h = 6.62607015e-34, c = 2.99792458e8, k = 1.380649e-23;
  auto rgb = [&](double t, double out[3]) {
    double X = 0, Y = 0, Z = 0;
    for (const TIEObserverRow& r : IECIE1931Observer()) {
      const double l = r.nm * 1e-9;
      const double radiance = 2 * h * c * c / std::pow(l, 5) / (std::exp(h * c / (l * k * t)) - 1);
      X += radiance * r.x;
      Y += radiance * r.y;
      Z += radiance * r.z;
    }
    out[0] = 3.2404542 * X - 1.5371385 * Y - 0.4985314 * Z;
    out[1] = -0.9692660 * X + 1.8760108 * Y + 0.0415560 * Z;
    out[2] = 0.0556434 * X - 0.2040259 * Y + 1.0572252 * Z;
  };
  double w[3], n[3];
  rgb(kelvin, w);
  rgb(5500, n);
  const double green = w[1] / n[1];
  std::array<std::array<int, 256>, 3> t{};
  for (int ch = 0; ch < 3; ++ch) {
    const double gain = std::max(0.0, w[ch] / n[ch] / green);
    for (int i = 0; i < 256; ++i) {
      const double v = i / 255.0;
      const double lin = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
      const double o = std::min(1.0, lin * gain);
      const double e = o <= 0.0031308 ? 12.92 * o : 1.055 * std::pow(o, 1 / 2.4) - 0.055;
      t[size_t(ch)][size_t(i)] = int(std::lround(e * 255));
    }
  }
  return t;
}

TEST(ColorTemperature, TablesFollowPlanckWithGreenKeptAnd5500Neutral) {
  for (int kelvin : {1000, 3500, 5500, 10000}) {
    SCOPED_TRACE(kelvin);
    const TIEChannelTables t = IETemperatureTables(kelvin);
    const auto want = expectedTables(kelvin);
    for (int i = 0; i < 256; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(t.R[size_t(i)], want[0][size_t(i)]);
      EXPECT_EQ(t.G[size_t(i)], want[1][size_t(i)]);
      EXPECT_EQ(t.B[size_t(i)], want[2][size_t(i)]);
    }
  }
  // Neutral exactly; lower is warmer, higher colder; green is never touched.
  const TIEChannelTables id = IETemperatureTables(5500), warm = IETemperatureTables(3500),
                         cold = IETemperatureTables(10000);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(id.R[size_t(i)], i);
    EXPECT_EQ(id.B[size_t(i)], i);
    EXPECT_EQ(warm.G[size_t(i)], i);
    EXPECT_GE(warm.R[size_t(i)], i);
    EXPECT_LE(warm.B[size_t(i)], i);
    EXPECT_LE(cold.R[size_t(i)], i);
    EXPECT_GE(cold.B[size_t(i)], i);
  }
  // Below about 1900 K the black body's blue lies outside sRGB: no blue at all.
  EXPECT_EQ(IETemperatureTables(1000).B[255], 0);
  // Out of range temperatures take the nearest bound.
  EXPECT_EQ(IETemperatureTables(50).R, IETemperatureTables(1000).R);
  EXPECT_EQ(IETemperatureTables(99999).B, IETemperatureTables(10000).B);
}

TEST(ColorTemperature, ProcessingObjectWarmsOnlyTheSelection) {
  TIELayerList layers;
  layers.Reset(4, 2, TRGB{128, 128, 128});
  TIEMask sel(4, 2);
  sel.SetValue(1, 0, 255);
  TImageEnProc proc(&layers, &sel);
  proc.AutoUndo = false;
  ASSERT_TRUE(proc.AdjustTemperature(3500));
  const TIEChannelTables t = IETemperatureTables(3500);
  EXPECT_EQ(layers[0].Bitmap().Pixel(1, 0), (TRGB{t.B[128], t.G[128], t.R[128]}));
  EXPECT_EQ(layers[0].Bitmap().Pixel(0, 0), (TRGB{128, 128, 128}));
  EXPECT_EQ(proc.UndoCount(), 0);
}

TEST(Saturation, MinusFullGivesTheChannelsMeanAndOtherFormatsAreRefused) {
  TIEBitmap b(2, 1);
  b.SetPixel(0, 0, CreateRGB(200, 100, 1));  // mean 100 (301 div 3)
  b.SetPixel(1, 0, CreateRGB(0, 0, 255));    // mean 85
  ASSERT_TRUE(IESaturateBitmap(b, b, -255));
  EXPECT_EQ(b.Pixel(0, 0), (TRGB{100, 100, 100}));
  EXPECT_EQ(b.Pixel(1, 0), (TRGB{85, 85, 85}));
  TIEBitmap grey(2, 1, ie8g), target(1, 1);
  EXPECT_FALSE(IESaturateBitmap(target, grey, -255));
  EXPECT_EQ(target.Width(), 1);
  // Positive amounts move away from the mean and clamp.
  TIEBitmap c(1, 1);
  c.SetPixel(0, 0, CreateRGB(200, 100, 0));
  ASSERT_TRUE(IESaturateBitmap(c, c, 255));
  EXPECT_EQ(c.Pixel(0, 0), CreateRGB(255, 100, 0));
}

TEST(IntegerHSV, ConversionsAndRangesOfTheColourDialogs) {
  struct TCase {
    uint8_t r, g, b;
    int h, s, v;
  } cases[] = {{255, 0, 0, 0, 99, 99},   {255, 255, 0, 60, 99, 99}, {0, 255, 255, 180, 99, 99},
               {0, 0, 255, 240, 99, 99}, {255, 0, 255, 300, 99, 99}, {128, 128, 128, 0, 0, 50},
               {0, 0, 0, 0, 0, 0},       {2, 2, 3, 0, 0, 1}};  // channels equal once scaled: grey
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.r) << "," << int(c.g) << "," << int(c.b));
    int h, s, v;
    IERGBToIntHSV(c.r, c.g, c.b, h, s, v);
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(s, c.s);
    EXPECT_EQ(v, c.v);
  }
  uint8_t r, g, b;
  IEIntHSVToRGB(0, 99, 99, r, g, b);
  EXPECT_EQ(CreateRGB(r, g, b), CreateRGB(255, 0, 0));
  IEIntHSVToRGB(120, 0, 50, r, g, b);  // Round(50 / 99 * 255) = 128.79
  EXPECT_EQ(CreateRGB(r, g, b), CreateRGB(129, 129, 129));
  IEIntHSVToRGB(480, 120, -5, r, g, b);  // hue wrapped once, S and V clamped
  EXPECT_EQ(CreateRGB(r, g, b), CreateRGB(0, 0, 0));
}

TEST(Histogram, HueCountsOnlyColouredPixelsAndOnlyWhenAsked) {
  TIEBitmap b(4, 1);
  b.SetPixel(0, 0, CreateRGB(255, 0, 0));
  b.SetPixel(1, 0, CreateRGB(0, 0, 255));
  b.SetPixel(2, 0, CreateRGB(0, 0, 255));
  b.SetPixel(3, 0, CreateRGB(90, 90, 90));
  const TIEHistogram h = IEGetHistogram(b, nullptr, true);
  EXPECT_EQ(h.Hue[0], 1u);
  EXPECT_EQ(h.Hue[240], 2u);
  uint64_t hued = 0;
  for (uint32_t n : h.Hue) hued += n;
  EXPECT_EQ(hued, 3u);  // the grey pixel has no hue
  EXPECT_EQ(h.Count, 4u);
  EXPECT_EQ(h.Gray[90], 1u);
  const TIEHistogram plain = IEGetHistogram(b);
  EXPECT_EQ(plain.Hue[240], 0u);
}

}  // namespace
