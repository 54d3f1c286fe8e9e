// The selections made from the picture's pixels: brightness ranges on a
// generated ramp, hue sectors, channels and the edge map.
#include <gtest/gtest.h>

#include <QSize>

#include "tools/ToneSelection.h"

namespace {

using tonesel::TToneRange;

// One pixel per grey level 0..255: the luminance of grey g is g.
TIEBitmap GreyRamp() {
  TIEBitmap b(256, 1, ie24RGB);
  for (int x = 0; x < 256; ++x) b.SetPixel(x, 0, TRGB{uint8_t(x), uint8_t(x), uint8_t(x)});
  return b;
}

// The plane after the range, with 7 standing for "not written".
tonesel::TPlane Range(TToneRange r, int tolerance) {
  tonesel::TPlane p(256, 7);
  tonesel::SelectToneRange(GreyRamp(), r, tolerance, p);
  return p;
}

TEST(ToneSelection, LuminanceRoundsHalvesToEven) {
  // 0.299 R + 0.587 G + 0.114 B: (0, 0, 5) = 0.57 → 1; (5, 0, 0) = 1.495 → 1; the halves go to the even side.
  EXPECT_EQ(tonesel::Luminance(0, 0, 5), 1);
  EXPECT_EQ(tonesel::Luminance(5, 0, 0), 1);
  EXPECT_EQ(tonesel::Luminance(50, 0, 0), 15);   // 14.95
  EXPECT_EQ(tonesel::Luminance(0, 0, 25), 3);    // 2.85
  EXPECT_EQ(tonesel::Luminance(0, 0, 125), 14);  // 14.25
  // 0.299 × 150 + 0.114 × 25 = 47.7; 0.587 × 250 = 146.75; 0.114 × 125 + 0.299 × 5 = 15.745
  EXPECT_EQ(tonesel::Luminance(150, 0, 25), 48);
  EXPECT_EQ(tonesel::Luminance(0, 250, 0), 147);
  // Exact halves: 0.299 × 50 + 0.114 × 75 = 23.5 → 24; 0.299 × 12 + 0.114 × 8 = 4.5 → 4.
  EXPECT_EQ(tonesel::Luminance(50, 0, 75), 24);
  EXPECT_EQ(tonesel::Luminance(12, 0, 8), 4);
}

TEST(ToneSelection, BrightnessRangesFollowTheirRowsOnARamp) {
  // Shadows at tolerance 0: exactly L <= 64, fully.
  const auto shadows = Range(TToneRange::Shadows, 0);
  for (int L = 0; L < 256; ++L) EXPECT_EQ(shadows[size_t(L)], L <= 64 ? 255 : 7) << L;
  // Shadows at 10: the ramp down 255 - round((L - 64) × 7.5) below 74.
  const auto soft = Range(TToneRange::Shadows, 10);
  EXPECT_EQ(soft[65], 247);  // 255 - round(7.5) = 255 - 8
  EXPECT_EQ(soft[67], 233);  // 255 - round(22.5) = 255 - 22
  EXPECT_EQ(soft[73], 187);
  EXPECT_EQ(soft[74], 7);
  // Midtones at the default 10.
  const auto mid = Range(TToneRange::Midtones, 10);
  struct {
    int L, value;
  } cases[] = {{64, 7}, {70, 45}, {88, 180}, {90, 7}, {98, 7}, {99, 255}, {120, 255}, {162, 255},
               {163, 247}, {180, 120}, {194, 15}, {196, 0}, {198, 0}, {200, 0}, {202, 0}, {203, 7}};
  for (const auto& k : cases) EXPECT_EQ(mid[size_t(k.L)], k.value) << "L = " << k.L;
  // Lights at any tolerance of 0 or more: the ramp from 163 to 191, full from 192.
  for (int e : {0, 10, 200}) {
    const auto lights = Range(TToneRange::Lights, e);
    for (int L = 163; L <= 191; ++L) {
      const double exact = (L - 162) * 7.5;
      EXPECT_EQ(lights[size_t(L)], std::min(255, int(std::nearbyint(exact)))) << e << " " << L;
    }
    for (int L = 192; L < 256; ++L) EXPECT_EQ(lights[size_t(L)], 255);
    EXPECT_EQ(lights[162], 7);
  }
}

TEST(ToneSelection, GreyHueAndChannelSelections) {
  TIEBitmap grey(4, 4, ie24RGB);
  grey.Fill(TRGB{128, 128, 128});
  for (int s = 0; s < tonesel::kHueSectors; ++s) {
    tonesel::TPlane p(16, 0);
    tonesel::SelectHueSector(grey, s, p);
    EXPECT_EQ(std::count(p.begin(), p.end(), 0), 16) << s;
  }
  tonesel::TPlane all(16, 0);
  tonesel::SelectToneRange(grey, TToneRange::Grey, 0, all);
  EXPECT_EQ(std::count(all.begin(), all.end(), 255), 16);
  // Pure red (saturation 99) lies in the red sector only: round(99 × 2.57) = 254.
  TIEBitmap two(2, 1, ie24RGB);
  two.SetPixel(0, 0, TRGB{0, 0, 255});   // red
  two.SetPixel(1, 0, TRGB{255, 0, 0});   // blue, hue 240
  tonesel::TPlane red(2, 0), blue(2, 0);
  tonesel::SelectHueSector(two, 0, red);
  tonesel::SelectHueSector(two, 8, blue);
  EXPECT_EQ(red, (tonesel::TPlane{254, 0}));
  EXPECT_EQ(blue, (tonesel::TPlane{0, 254}));
  // Adding to a plane keeps what the rule does not touch.
  tonesel::SelectHueSector(two, 0, blue);
  EXPECT_EQ(blue, (tonesel::TPlane{254, 254}));
  for (int h = 0; h < 360; ++h) {
    int n = 0;
    for (int s = 0; s < tonesel::kHueSectors; ++s) n += tonesel::InHueSector(s, h);
    EXPECT_EQ(n, 1) << "hue " << h;  // the sectors cover the circle once
  }
  tonesel::TPlane g(2, 0);
  tonesel::SelectChannel(two, tonesel::TChannel::Blue, g);
  EXPECT_EQ(g, (tonesel::TPlane{0, 255}));
  tonesel::SelectChannel(two, tonesel::TChannel::Luminance, g);
  EXPECT_EQ(g, (tonesel::TPlane{76, 29}));
}

// The soft passes as written: row by row, in place.
void SerialSoftPass(tonesel::TPlane& c, int W, int H) {
  for (int y = 0; y < H; ++y) {
    const int t = y > 0 ? y - 1 : y, b = y < H - 1 ? y + 1 : y;
    for (int x = 1; x < W - 1; ++x) {
      uint8_t& v = c[size_t(y) * W + x];
      if (!v) continue;
      int n = 0;
      for (int yy : {t, y, b})
        for (int xx = x - 1; xx <= x + 1; ++xx) n += c[size_t(yy) * W + xx];
      v = uint8_t(std::lround(n / 9.0));
    }
  }
}

TEST(ToneSelection, EdgeMapMarksEdgesAndSoftensLikeARowByRowPass) {
  // A flat picture has no edges.
  TIEBitmap flat(30, 20, ie24RGB);
  flat.Fill(TRGB{90, 90, 90});
  const auto none = tonesel::EdgeMap(flat, nullptr, false, 25);
  EXPECT_EQ(std::count(none.begin(), none.end(), 255), 600);
  // A vertical step of 100 in red: the columns beside it are edges, the rest not.
  TIEBitmap step = flat;
  for (int y = 0; y < 20; ++y)
    for (int x = 15; x < 30; ++x) step.SetPixel(x, y, TRGB{90, 90, 190});
  const auto hard = tonesel::EdgeMap(step, nullptr, false, 25);
  EXPECT_EQ(hard[size_t(10) * 30 + 14], 0);
  EXPECT_EQ(hard[size_t(10) * 30 + 15], 0);
  EXPECT_EQ(hard[size_t(10) * 30 + 13], 255);
  EXPECT_EQ(hard[size_t(10) * 30 + 16], 255);
  // Only larger steps than the value count: 100 is not above 100.
  const auto high = tonesel::EdgeMap(step, nullptr, false, 100);
  EXPECT_EQ(std::count(high.begin(), high.end(), 255), 600);
  // With a selection the outside is black too.
  TIEMask sel(30, 20);
  sel.SelectRect(QRect(0, 0, 10, 20));
  const auto inside = tonesel::EdgeMap(flat, &sel, false, 25);
  EXPECT_EQ(inside[5], 255);
  EXPECT_EQ(inside[20], 0);
  // The soft passes give what two passes row by row give: on pictures big
  // enough for several threads, bands and blocks (sizes that are no multiple
  // of either), and on the smallest ones.
  for (const QSize size : {QSize(1500, 300), QSize(700, 129), QSize(3, 70), QSize(600, 1)}) {
    const int W = size.width(), H = size.height();
    TIEBitmap noisy(W, H, ie24RGB);
    uint32_t seed = 7;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        seed = seed * 1664525u + 1013904223u;
        const uint8_t v = (seed >> 24) < 20 ? uint8_t(seed >> 16) : 100;
        noisy.SetPixel(x, y, TRGB{v, v, v});
      }
    tonesel::TPlane expected = tonesel::EdgeMap(noisy, nullptr, false, 25);
    SerialSoftPass(expected, W, H);
    SerialSoftPass(expected, W, H);
    EXPECT_EQ(tonesel::EdgeMap(noisy, nullptr, true, 25), expected) << W << " x " << H;
  }
}

}  // namespace
