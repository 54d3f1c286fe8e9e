// The tone and colour effects: identities, hand-worked values on small
// fixtures, the whole-picture statistics and a live switch between two
// effects that each gather one.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "FakeEffects.h"
#include "fxengine/GfxTone.h"

using namespace fx;
using namespace fxtest;

namespace {

// Greys in columns: the luma of a grey is its level, and YCbCr leaves it so.
std::shared_ptr<const TIEBitmap> Greys(std::initializer_list<int> levels, int h = 3) {
  auto b = std::make_shared<TIEBitmap>(int(levels.size()), h, ie24RGB);
  int x = 0;
  for (int v : levels) {
    for (int y = 0; y < h; ++y) {
      uint8_t* p = b->ScanLine(y) + 3 * x;
      p[0] = p[1] = p[2] = uint8_t(v);
    }
    ++x;
  }
  return b;
}

int Grey(const TIEBitmap& b, int x) { return b.ScanLine(0)[3 * x]; }

}  // namespace

TEST(GfxTone, NeutralSettingsCopyThePicture) {
  const auto src = Picture(37, 23, 9);
  const Params identities[] = {
      {2, {0, 0, 0, 0}, {}, {false}},
      {2, {0, 0, 0, 0}, {}, {true}},  // the HSV round trip is not exact: must not be taken
      {10, {0, 0, 0}, {}},
      {28, {0, 0}, {}},
      {27, {0}, {}},
      {8, {0}, {}},
  };
  for (const Params& p : identities)
    EXPECT_TRUE(ThroughEngine(src, Values(p), 4).SameContent(*src)) << Row(p.id).routineName << " " << (&p - identities);
}

TEST(GfxTone, ShadowHighlightsCurvesPassTheirPointsAndRise) {
  const auto& C = GfxToneCurves();
  // A few of the given points of each curve.
  EXPECT_EQ(C[0][128], 154);
  EXPECT_EQ(C[1][240], 217);
  EXPECT_EQ(C[4][224], 255);
  EXPECT_EQ(C[5][255], 250);
  EXPECT_EQ(C[7][48], 0);
  EXPECT_EQ(C[7][64], 6);
  for (int c = 0; c < 8; ++c) {
    EXPECT_EQ(C[c][0], 0);
    for (int i = 0; i < 255; ++i) ASSERT_LE(C[c][i], C[c][i + 1]) << "curve " << c << " at " << i;
  }
  // Highlight 100 alone is its curve; the HSV option keeps a grey grey.
  const auto g = Greys({0, 64, 128, 255});
  for (bool hsv : {false, true}) {
    const TIEBitmap out = ThroughEngine(g, Values({2, {100, 0, 0, 0}, {}, {hsv}}), 2);
    EXPECT_EQ(Grey(out, 1), 73);
    EXPECT_EQ(Grey(out, 2), 154);
    EXPECT_EQ(Grey(out, 3), 255);
  }
  // Shadow -50: k = Trunc(127.5 + 0.5) = 128, i + 128 * (C3[i] - i) div 255.
  const TIEBitmap s = ThroughEngine(g, Values({2, {0, -50, 0, 0}, {}, {false}}), 2);
  EXPECT_EQ(Grey(s, 2), 128 + 128 * (102 - 128) / 255);
  // With HSV only the value moves: hue and saturation of a colour stay.
  auto colour = std::make_shared<TIEBitmap>(1, 1, ie24RGB);
  colour->Fill(CreateRGB(200, 100, 0));
  const TIEBitmap c = ThroughEngine(colour, Values({2, {100, 0, 0, 0}, {}, {true}}), 1);
  const TGfxHSV before = GfxRGBToHSV(200, 100, 0);
  const TRGB o = At(c, 0, 0);
  const TGfxHSV after = GfxRGBToHSV(o.r, o.g, o.b);
  EXPECT_EQ(after.V, C[0][200]);
  EXPECT_NEAR(after.H, before.H, 1);
  EXPECT_NEAR(after.S, before.S, 1);
}

TEST(GfxTone, SepiaOnWhiteAndStrength) {
  const auto white = Flat(4, 4, CreateRGB(255, 255, 255));
  const TRGB full = At(ThroughEngine(white, Values({8, {100}, {}}), 2), 1, 1);
  EXPECT_EQ(full, CreateRGB(255, 255, 238));  // red and green capped, blue Trunc(0.937 * 255)
  // Half strength on a mid colour, from the matrix by hand:
  // R' = 0.6965*100 + 0.3845*50 + 0.0945*20 = 90.765, G' = 17.45 + 42.15 + 1.68 = 61.28,
  // B' = 13.6 + 13.35 + 11.31 = 38.26.
  const auto mid = Flat(3, 3, CreateRGB(100, 50, 20));
  EXPECT_EQ(At(ThroughEngine(mid, Values({8, {50}, {}}), 2), 0, 0), CreateRGB(90, 61, 38));
}

TEST(GfxTone, AdjustColorSaturationBrightnessAndContrast) {
  const auto px = Flat(2, 2, CreateRGB(200, 100, 30));
  // Saturation -100: every channel becomes the mean (330 div 3).
  EXPECT_EQ(At(ThroughEngine(px, Values({10, {0, 0, -100}, {}}), 1), 0, 0), CreateRGB(110, 110, 110));
  // Brightness 100: fb = 510, so 100 -> 200 and 200 -> clamp(400).
  EXPECT_EQ(At(ThroughEngine(px, Values({10, {100, 0, 0}, {}}), 1), 0, 0), CreateRGB(255, 200, 60));
  // Contrast 100 is limited to 99 (no division by cos 90): a steep but finite
  // curve about 170.
  const auto g = Greys({160, 170, 180});
  const TIEBitmap c = ThroughEngine(g, Values({10, {0, 100, 0}, {}}), 1);
  EXPECT_EQ(Grey(c, 0), 0);
  EXPECT_EQ(Grey(c, 1), 170);
  EXPECT_EQ(Grey(c, 2), 255);
  // Contrast -100: k = cos(pi / 2) = 0 (to rounding), everything goes to the pivot.
  const TIEBitmap flat = ThroughEngine(g, Values({10, {0, -100, 0}, {}}), 1);
  for (int x = 0; x < 3; ++x) EXPECT_EQ(Grey(flat, x), 170);
}

TEST(GfxTone, FilmStockFollowsItsFormula) {
  // Y' = clamp(Trunc((F[Y] - n1) * 255 / (n2 - n1 + 1) + 0.5)), F[Y] = 255 (Y / 255)^e,
  // n1 = 20 and n2 = 200 the picture's luma range.
  const auto g = Greys({20, 110, 200});
  const TIEBitmap iso1600 = ThroughEngine(g, Values({18, {1600}, {}}), 2);  // e = 3
  EXPECT_EQ(Grey(iso1600, 0), 0);
  EXPECT_EQ(Grey(iso1600, 1), 1);
  EXPECT_EQ(Grey(iso1600, 2), 145);
  const TIEBitmap iso32 = ThroughEngine(g, Values({18, {32}, {}}), 2);  // e = 0.3
  EXPECT_EQ(Grey(iso32, 0), 139);
  EXPECT_EQ(Grey(iso32, 1), 251);
  EXPECT_EQ(Grey(iso32, 2), 255);
  // A single level divides by 1.
  const TIEBitmap one = ThroughEngine(Greys({100, 100}), Values({18, {32}, {}}), 1);
  EXPECT_EQ(Grey(one, 0), 255);
  // The range is the whole picture's, not the block's: a tall picture whose
  // blocks each see one level still uses 20..200.
  auto tall = std::make_shared<TIEBitmap>(40, 60, ie24RGB);
  for (int y = 0; y < 60; ++y) {
    uint8_t* p = tall->ScanLine(y);
    for (int i = 0; i < 120; ++i) p[i] = y < 30 ? 20 : 200;
  }
  const TIEBitmap t = ThroughEngine(tall, Values({18, {1600}, {}}), 8);
  EXPECT_EQ(t.ScanLine(59)[0], 145);
}

TEST(GfxTone, HistogramEqualizeFullAndGentle) {
  // Two levels, 3 : 1: full strength maps them to the cumulative share.
  const auto g = Greys({50, 50, 50, 200}, 5);
  const TIEBitmap full = ThroughEngine(g, Values({22, {100}, {}}), 2);
  EXPECT_EQ(Grey(full, 0), 191);  // Trunc(0.75 * 255)
  EXPECT_EQ(Grey(full, 3), 255);
  // Strength 1: weights count^0.01 are nearly equal, the two levels nearly
  // halve the range whatever their counts.
  const TIEBitmap gentle = ThroughEngine(g, Values({22, {1}, {}}), 2);
  EXPECT_NEAR(Grey(gentle, 0), 127, 2);
  // Each channel has its own table.
  auto rgb = std::make_shared<TIEBitmap>(2, 1, ie24RGB);
  uint8_t* p = rgb->ScanLine(0);
  p[0] = 10, p[1] = 10, p[2] = 10;
  p[3] = 10, p[4] = 20, p[5] = 30;
  const TIEBitmap out = ThroughEngine(rgb, Values({22, {100}, {}}), 1);
  EXPECT_EQ(At(out, 0, 0), CreateRGB(127, 127, 255));  // blue: one level of count 2
  EXPECT_EQ(At(out, 1, 0), CreateRGB(255, 255, 255));
}

TEST(GfxTone, VignetteDarkensTowardTheEdgesByTheHalfWidth) {
  const auto g = Flat(41, 21, CreateRGB(128, 128, 128));
  const TIEBitmap out = ThroughEngine(g, Values({27, {100}, {}}), 4);
  EXPECT_EQ(At(out, 20, 10), CreateRGB(128, 128, 128));  // the centre
  // (20^2 + 10^2) / (2 * 20^2) = 0.625 of 255 -> d = 159 at the corner.
  EXPECT_EQ(At(out, 0, 0).r, 0);
  EXPECT_EQ(At(out, 0, 10).r, 128 - 127);  // 400 / 800 * 255 = 127.5
  const TIEBitmap bright = ThroughEngine(g, Values({27, {-100}, {}}), 4);
  EXPECT_EQ(At(bright, 0, 10).r, 255);
  // One column: no half width to normalise by, the picture stays.
  const auto narrow = Flat(1, 9, CreateRGB(10, 20, 30));
  EXPECT_TRUE(ThroughEngine(narrow, Values({27, {100}, {}}), 2).SameContent(*narrow));
}

TEST(GfxTone, ExposureAndContrastTable) {
  const auto g = Greys({0, 100, 200, 255});
  const TIEBitmap ex = ThroughEngine(g, Values({28, {50, 0}, {}}), 1);
  EXPECT_EQ(Grey(ex, 1), 124);  // 100 * 255 / 205
  EXPECT_EQ(Grey(ex, 3), 255);
  const TIEBitmap co = ThroughEngine(g, Values({28, {0, 50}, {}}), 1);
  // e = sqrt 2, f = 127 - 127 e: 100 -> 88, 200 -> 230, 0 -> 0 (clamped).
  EXPECT_EQ(Grey(co, 0), 0);
  EXPECT_EQ(Grey(co, 1), 88);
  EXPECT_EQ(Grey(co, 2), 230);
}

TEST(GfxTone, SwitchingFromFilmStockToEqualizeMidRunUsesItsOwnStatistics) {
  const auto src = Picture(211, 157, 3);
  TGfxValues hist = Values({22, {60}, {}});
  const TIEBitmap alone = ThroughEngine(src, hist, 4);
  for (int attempt = 0; attempt < 5; ++attempt) {
    Rig rig(4, src, GfxDispatchTable());
    ASSERT_EQ(rig.engine.StartEffect(Values({18, {900}, {}})), TGfxEngine::TStart::Started);
    std::this_thread::sleep_for(std::chrono::microseconds(200 * attempt));
    ASSERT_EQ(rig.engine.StartEffect(hist), TGfxEngine::TStart::Started);
    const uint32_t run = rig.engine.RunNo();
    bool done = false;
    for (int i = 0; i < 2000 && !done; ++i) {
      for (const Recorder::Event& e : rig.rec.Log()) done = done || (e.kind == 'd' && e.run == run);
      if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(done);
    rig.engine.StopThreads();
    EXPECT_TRUE(rig.engine.LockResult()->SameContent(alone)) << "attempt " << attempt;
  }
}
