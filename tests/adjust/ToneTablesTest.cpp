#include <algorithm>
#include <cmath>

#include "MervaloTest.h"
#include "adjust/ToneTables.h"
#include "adjust/histogramm_Unit.h"
#include "imagepack/IEParallel.h"

class ToneTables : public mvtest::MervaloTest {};

namespace {
long long roundEven(long double v) { return (long long)std::nearbyintl(v); }
TToneCurve identity() {
  TToneCurve c;
  for (int i = 0; i < 256; ++i) c[size_t(i)] = uint8_t(i);
  return c;
}
}  // namespace

TEST_F(ToneTables, ContrastCurveFollowsThePowerAboutTheToneWidth) {
  // s = 100, T = 100: q = sqrt(sqrt(100) / 2) = sqrt(5), w = Trunc(50 x 2.55) = 127.
  const long double q = std::sqrt(5.0L);
  const TToneCurve c = ContrastCurve(100, 100);
  const long long e64 = roundEven(127.0L * std::pow(64.0L / 127.0L, q));
  EXPECT_EQ(c[64], e64);
  EXPECT_EQ(c[191], 255 - e64);
  EXPECT_EQ(c[0], 0);
  EXPECT_EQ(c[255], 255);
  EXPECT_EQ(c[127], 127);
  EXPECT_LT(c[64], 64);  // steeper: the shadows darker
  // s = -100: the inverse power flattens.
  const TToneCurve f = ContrastCurve(-100, 100);
  EXPECT_EQ(f[64], roundEven(127.0L * std::pow(64.0L / 127.0L, 1.0L / q)));
  EXPECT_GT(f[64], 64);
  // Strengths 1..4 and a tone width of 1 leave every value as it is.
  for (int s : {1, 2, 3, 4, -1, -2, -3, -4}) EXPECT_EQ(ContrastCurve(s, 100), identity()) << s;
  EXPECT_EQ(ContrastCurve(100, 1), identity());
  EXPECT_EQ(ContrastCurve(0, 50), identity());
  // Tone width 50: w = Trunc(25 x 2.55) = 63; the middle stays straight.
  const TToneCurve half = ContrastCurve(50, 50);
  for (int v = 64; v <= 191; ++v) EXPECT_EQ(half[size_t(v)], v);
  EXPECT_EQ(half[30], roundEven(63.0L * std::pow(30.0L / 63.0L, std::sqrt(std::sqrt(50.0L) / 2))));
}

TEST_F(ToneTables, MidtoneCurveLiftsTheMiddleAndMirrorsForNegativeStrength) {
  EXPECT_EQ(MidtoneCurve(0, 75), identity());
  // +100, width 75: c = 50, a = 48; the middle point lies at input 78, output 177.
  const TToneCurve up = MidtoneCurve(100, 75);
  EXPECT_EQ(up[78], 177);
  EXPECT_EQ(up[0], 0);
  EXPECT_EQ(up[255], 255);
  for (int v = 1; v < 255; ++v) EXPECT_GE(up[size_t(v)], v) << v;
  const TToneCurve down = MidtoneCurve(-100, 75);
  for (int v = 0; v < 256; ++v) EXPECT_EQ(down[size_t(v)], 255 - up[size_t(255 - v)]) << v;
}

TEST_F(ToneTables, ApplyingReportsClippingAndKeepsToTheSelection) {
  TIEBitmap pic(4, 4);
  pic.Fill(CreateRGB(100, 150, 200));
  pic.SetPixel(0, 0, CreateRGB(10, 20, 30));
  TToneReport r;
  // The identity changes nothing and reports nothing.
  TIEBitmap same = pic;
  ASSERT_TRUE(ApplyToneTables(pic, same, TIEChannelTables::Identity(), nullptr, &r));
  EXPECT_TRUE(same.SameContent(pic));
  EXPECT_FALSE(r.raised || r.lowered);
  // Values absent from the picture may change: nothing to report.
  TIEChannelTables t = TIEChannelTables::Identity();
  t.R[5] = 250;
  ASSERT_TRUE(ApplyToneTables(pic, same, t, nullptr, &r));
  EXPECT_FALSE(r.raised || r.lowered);
  // One pixel's red raised, another's blue lowered.
  t.R[10] = 11;
  t.B[200] = 199;
  TIEBitmap out(4, 4);
  ASSERT_TRUE(ApplyToneTables(pic, out, t, nullptr, &r));
  EXPECT_TRUE(r.raised);
  EXPECT_TRUE(r.lowered);
  EXPECT_EQ(out.Pixel(0, 0), CreateRGB(11, 20, 30));
  EXPECT_EQ(out.Pixel(3, 3), CreateRGB(100, 150, 199));
  // In place with a selection: only the selected pixels.
  TIEMask sel(4, 4);
  sel.SelectRect(QRect(1, 1, 2, 2));
  TIEBitmap work = pic;
  ASSERT_TRUE(ApplyToneTables(work, work, t, &sel, &r));
  EXPECT_EQ(work.Pixel(1, 1), CreateRGB(100, 150, 199));
  EXPECT_EQ(work.Pixel(3, 3), CreateRGB(100, 150, 200));
  EXPECT_EQ(work.Pixel(0, 0), CreateRGB(10, 20, 30));
  EXPECT_EQ(pic.Pixel(1, 1), CreateRGB(100, 150, 200));  // the copy it shared its pixels with stays
  // Pictures that cannot be mapped are left alone.
  TIEBitmap grey(4, 4, ie8g), small(2, 2);
  EXPECT_FALSE(ApplyToneTables(grey, grey, t, nullptr, &r));
  EXPECT_FALSE(ApplyToneTables(pic, small, t, nullptr, &r));
}

TEST_F(ToneTables, HistogramVerdictsBoundsAndLists) {
  // A uniform grey of 128: darkest and brightest 128; the last matching
  // verdict is that of a high darkest value.
  TIEHistogram grey;
  grey.R[128] = grey.G[128] = grey.B[128] = 1000;
  const THistogramAnalysis a = AnalyseHistogram(grey, {true, true, true, true});
  EXPECT_EQ(a.Lo, 128);
  EXPECT_EQ(a.Hi, 128);
  EXPECT_EQ(a.Verdict, "Überbelichtet !!!");
  EXPECT_EQ(a.Y[128], 1000u);  // 0.33 + 0.56 + 0.11 of equal counts
  EXPECT_DOUBLE_EQ(double(a.Mean), 128.0);
  // The full range with enough pixels at both ends: 0 and 255, no verdict.
  TIEHistogram full;
  for (int v = 0; v < 256; ++v) full.R[size_t(v)] = full.G[size_t(v)] = full.B[size_t(v)] = 100;
  const THistogramAnalysis b = AnalyseHistogram(full, {true, true, true, true});
  EXPECT_EQ(b.Lo, 0);
  EXPECT_EQ(b.Hi, 255);  // 252 occupied counts as 255
  EXPECT_TRUE(b.Verdict.isEmpty());
  // Bins under 1.5 % of the tallest do not count.
  TIEHistogram dark;
  dark.R[40] = dark.G[40] = dark.B[40] = 1000;
  dark.R[240] = 14;
  const THistogramAnalysis c = AnalyseHistogram(dark, {true, false, false, false});
  EXPECT_EQ(c.Hi, 40);
  EXPECT_EQ(c.Verdict, "Überbelichtet !!!");
  dark.R[240] = 15;
  EXPECT_EQ(AnalyseHistogram(dark, {true, false, false, false}).Hi, 240);
  EXPECT_EQ(AnalyseHistogram(dark, {true, false, false, false}).Verdict, "Überbelichtet !!!");
  const QStringList csv = HistogramCsvLines(b), list = HistogramListLines(b);
  EXPECT_EQ(csv.size(), 257);
  EXPECT_EQ(csv[0], "Value;Red;Green;Blue");
  EXPECT_EQ(csv[256], "255;100;100;100");
  EXPECT_EQ(list[1], "     0\t100\t100\t100");
}

TEST_F(ToneTables, ApplyingMapsEveryByteOfAPictureOfManyChunks) {
  // Rows enough for many chunks of rows, on all cores and on one.
  TIEBitmap pic(257, 1500);
  unsigned s = 17;
  for (int y = 0; y < pic.Height(); ++y) {
    uint8_t* p = pic.ScanLine(y);
    for (int i = 0; i < pic.RowLen(); ++i) p[i] = uint8_t((s = s * 1103515245u + 12345u) >> 16);
  }
  TIEChannelTables t;
  for (int v = 0; v < 256; ++v) {
    t.R[size_t(v)] = uint8_t(255 - v);
    t.G[size_t(v)] = uint8_t(v / 2);
    t.B[size_t(v)] = uint8_t(std::min(255, v + 40));
  }
  for (int threads : {0, 1}) {
    ie::SetMaxThreads(threads);
    TIEBitmap out(pic.Width(), pic.Height());
    TToneReport r;
    ASSERT_TRUE(ApplyToneTables(pic, out, t, nullptr, &r));
    ie::SetMaxThreads(0);
    EXPECT_TRUE(r.raised && r.lowered);
    for (int y = 0; y < pic.Height(); ++y)
      for (int x = 0; x < pic.Width(); ++x) {
        const TRGB a = pic.Pixel(x, y), b = out.Pixel(x, y);
        ASSERT_EQ(b, CreateRGB(t.R[a.r], t.G[a.g], t.B[a.b])) << threads << " threads at " << x << "," << y;
      }
  }
}
