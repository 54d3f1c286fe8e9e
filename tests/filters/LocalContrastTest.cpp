// Local contrast: the box passes' half-widths, the blur against running sums
// written out here, the contrast rule at its ends, thin pictures, and the
// command's copy of the dialog's full-size result into the action layer.
#include <gtest/gtest.h>

#include "filters/FilterCommandTest.h"
#include "filters/LocalContrast.h"
#include "filters/LocalKontrast_Unit.h"

using mvtest::Texture;

// The radius is split into at most three half-widths that differ by no more than 1, larger ones
// first, and their sum is the radius: 10 gives 4 + 3 + 3, 11 gives 4 + 4 + 3. Parts that would be
// 0 are left out, so radius 1 needs one pass and radius 0 none.
TEST(LocalContrast, HalfWidthsByRadius) {
  const struct {
    int radius;
    std::vector<int> widths;
  } cases[] = {{0, {}}, {1, {1}}, {2, {1, 1}}, {3, {1, 1, 1}}, {4, {2, 1, 1}}, {5, {2, 2, 1}}, {10, {4, 3, 3}}, {11, {4, 4, 3}}};
  for (const auto& k : cases) EXPECT_EQ(filters::LocalContrastHalfWidths(k.radius), k.widths) << k.radius;
}

TEST(LocalContrast, TheBlurIsThreeBoxPassesEachWayWithEdgesRepeated) {
  const TIEBitmap src = Texture(23, 17);
  TIEBitmap got = src;
  filters::LocalContrastBlur(got, 10);
  // The passes as written: rows, then columns, weight Round(65536 / width).
  const int w = 23, h = 17;
  std::vector<int> v(size_t(w * h * 3));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * 3; ++x) v[size_t(y * w * 3 + x)] = src.ScanLine(y)[x];
  // One box pass over v. A half-width m covers 2m - 1 pixels, so m = 4 averages 7 with weight 9362
  // and m = 3 averages 5 with weight 13107.
  auto pass = [&](bool rows, int m) {
    const int width = 2 * m - 1, weight = int(std::lround(65536.0 / width));
    // The sums read v while the results go to out; writing into v directly would feed averaged
    // pixels into the next sums.
    std::vector<int> out = v;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c) {
          long sum = 0;
          for (int i = -(m - 1); i <= m - 1; ++i) {
            const int xx = rows ? std::clamp(x + i, 0, w - 1) : x, yy = rows ? y : std::clamp(y + i, 0, h - 1);
            sum += v[size_t((yy * w + xx) * 3 + c)];
          }
          // The shift truncates: seven values of 255 give (1785 * 9362) >> 16 = 254, not 255. An
          // average that rounds would fail the byte comparison below.
          out[size_t((y * w + x) * 3 + c)] = int(std::min<long>(255, (sum * weight) >> 16));
        }
    v = out;
  };
  // 4, 3, 3 are the half-widths of radius 10. Since each pass truncates, the order of the passes
  // is part of the expected result.
  for (int m : {4, 3, 3}) pass(true, m);
  for (int m : {4, 3, 3}) pass(false, m);
  int wrong = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * 3; ++x) wrong += got.ScanLine(y)[x] != v[size_t(y * w * 3 + x)];
  EXPECT_EQ(wrong, 0);
}

TEST(LocalContrast, ZeroIsIdentityAndTheEndsFollowTheRule) {
  const TIEBitmap src = Texture(30, 20);
  TIEBitmap same = src;
  filters::fxLocalContrast(same, 10, 0);
  EXPECT_TRUE(same.SameContent(src));
  TIEBitmap blurred = src;
  filters::LocalContrastBlur(blurred, 10);
  for (int contrast : {100, -100, -33}) {
    SCOPED_TRACE(contrast);
    const int k = contrast == 100 ? -255 : contrast == -100 ? 127 : 40;  // Trunc(16 x 2.55) = 40
    TIEBitmap got = src;
    filters::fxLocalContrast(got, 10, contrast);
    int wrong = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 90; ++x) {
        const int s = src.ScanLine(y)[x], b = blurred.ScanLine(y)[x];
        // The general rule with k = -255 becomes 2s - b, away from the blur. A positive k pulls
        // towards it: s = 100, b = 150, k = 127 gives 127 * 50 / 255 = 24, so 124.
        const int want = contrast == 100 ? std::clamp(2 * s - b, 0, 255) : std::clamp(k * (b - s) / 255 + s, 0, 255);
        wrong += got.ScanLine(y)[x] != want;
      }
    EXPECT_EQ(wrong, 0);
  }
  // One pixel wide or high: the edges repeat, nothing reads outside.
  for (const QSize size : {QSize(1, 12), QSize(12, 1), QSize(1, 1)}) {
    TIEBitmap thin = Texture(size.width(), size.height());
    filters::fxLocalContrast(thin, 10, 100);
    EXPECT_EQ(thin.Width(), size.width());
  }
}

namespace {
class LocalContrastCommand : public mvtest::FilterCommandTest {};
}  // namespace

TEST_F(LocalContrastCommand, OkCopiesTheFullSizeResultIntoTheActionLayerAndCancelChangesNothing) {
  QAction* item = form->findChild<QAction*>("LocalKontrastKorrektur1");
  ASSERT_NE(item, nullptr);
  TMDIChild* c = Picture(50, 36);
  const TIEBitmap before = c->Layers()[0].Bitmap();
  const int undo = c->UndoCount(), layers = c->LayerCount();
  Run<TLocalKontrast_Form>([&] { item->trigger(); }, vcl::mrCancel,
                           [](TLocalKontrast_Form& d) { d.LocalKontrast_TrackBar->SetPosition(70); });
  EXPECT_EQ(c->UndoCount(), undo);
  EXPECT_EQ(c->LayerCount(), layers);
  EXPECT_TRUE(c->Layers()[0].Bitmap().SameContent(before));
  // The slider moves after Run has let the first preview finish, and OK is clicked while the new
  // countdown still stands at 3. The layer must hold the result for 70 all the same.
  Run<TLocalKontrast_Form>([&] { item->trigger(); }, vcl::mrOk, [](TLocalKontrast_Form& d) {
    d.LocalKontrast_TrackBar->SetPosition(70);
    EXPECT_EQ(d.Countdown(), 3);  // three ticks of 100 ms
  });
  TIEBitmap want = before;
  filters::fxLocalContrast(want, 10, 70);
  EXPECT_TRUE(c->Layers().CurrentLayer().Bitmap().SameContent(want));
  EXPECT_EQ(c->Proc().UndoCaptions(0), "LocalKontrast");
}
