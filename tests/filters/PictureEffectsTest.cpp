// The picture effects against their rules (cases computed here), a sweep of
// every effect at its slider's ends on tiny and thin pictures, and the
// picture-effects dialog (headers, presets, one preview per burst, previews
// from the untouched copy, OK as one step "Effects", Cancel).
#include <gtest/gtest.h>

#include <QTest>

#include "filters/FilterCommandTest.h"
#include "filters/PictureEffects_Unit.h"
#include "filters/qubFX.h"

using mvtest::Texture;

namespace {

TIEBitmap Flat(int w, int h, TRGB c) {
  TIEBitmap b(w, h, ie24RGB);
  b.Fill(c);
  return b;
}

// Every byte of a picture through f (the per-value rules).
int WrongBytes(const TIEBitmap& src, const TIEBitmap& got, const std::function<int(int)>& f) {
  int wrong = 0;
  for (int y = 0; y < src.Height(); ++y)
    for (int i = 0; i < 3 * src.Width(); ++i) wrong += got.ScanLine(y)[i] != f(src.ScanLine(y)[i]);
  return wrong;
}

}  // namespace

TEST(PictureEffectProcedures, ToneRulesOnKnownValues) {
  const TIEBitmap src = Texture(20, 10);
  TIEBitmap b = Flat(2, 1, CreateRGB(200, 200, 200));
  qubfx::FxContrast(b, 100);
  EXPECT_EQ(b.Pixel(0, 0).r, 228);
  b = src;
  qubfx::FxContrast(b, 0);
  EXPECT_TRUE(b.SameContent(src));
  b = src;
  qubfx::FxLightness(b, 60);
  EXPECT_EQ(WrongBytes(src, b, [](int v) { return v + 60 * (255 - v) / 255; }), 0);
  b = src;
  qubfx::FxSaturation(b, 0);
  int notGrey = 0;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) {
      const TRGB s = src.Pixel(x, y), g = b.Pixel(x, y);
      const int m = (s.r + s.g + s.b) / 3;
      notGrey += g.r != m || g.g != m || g.b != m;
    }
  EXPECT_EQ(notGrey, 0);
  TIEBitmap out;
  qubfx::FxPosterize(src, out, 64);
  EXPECT_EQ(WrongBytes(src, out, [](int v) { return std::min(255, 64 * int(std::nearbyint(v / 64.0))); }), 0);
  for (const auto [in, want] : {std::pair{32, 0}, std::pair{96, 128}, std::pair{224, 255}, std::pair{255, 255}}) {
    qubfx::FxPosterize(Flat(1, 1, CreateRGB(in, in, in)), out, 64);
    EXPECT_EQ(out.Pixel(0, 0).r, want) << in;
  }
  qubfx::FxSolarize(src, out, 255);
  EXPECT_TRUE(out.SameContent(src));
  qubfx::FxSolarize(src, out, 0);
  EXPECT_EQ(out.Pixel(3, 3).g, 255 - src.Pixel(3, 3).g);
}

TEST(PictureEffectProcedures, MosaicConvolveSqueezeSharpen) {
  // Mosaic 2 on 3 x 3: a 2 x 2 block, a column, a row and a single pixel.
  TIEBitmap m(3, 3, ie24RGB);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) m.SetPixel(x, y, CreateRGB(x * 10 + y, 0, 0));
  qubfx::FxMosaic(m, 2);
  const int want[3][3] = {{0, 0, 20}, {0, 0, 20}, {2, 2, 22}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(m.Pixel(x, y).r, want[y][x]) << x << "," << y;

  const TIEBitmap flat = Flat(7, 5, CreateRGB(90, 120, 150));
  TIEBitmap b = flat;
  qubfx::FxConvolve(8, 1, b);
  EXPECT_TRUE(b.SameContent(flat));
  qubfx::FxConvolve(0, 1, b);
  EXPECT_TRUE(b.SameContent(Flat(7, 5, CreateRGB(0, 0, 0))));
  // Preset 4 (0 -1 0 / -1 5 -1 / 0 -1 0) against the sum with repeated edges.
  const TIEBitmap src = Texture(13, 9);
  b = src;
  qubfx::FxConvolve(4, 1, b);
  int wrong = 0;
  auto s = [&](int x, int y, int c) { return int(src.ScanLine(std::clamp(y, 0, 8))[3 * std::clamp(x, 0, 12) + c]); };
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 13; ++x)
      for (int c = 0; c < 3; ++c) {
        const int v = 5 * s(x, y, c) - s(x - 1, y, c) - s(x + 1, y, c) - s(x, y - 1, c) - s(x, y + 1, c);
        wrong += b.ScanLine(y)[3 * x + c] != (v <= 0 ? 0 : v > 254 ? 255 : v);
      }
  EXPECT_EQ(wrong, 0);
  // Variant 2 keeps the outermost rows and columns.
  b = src;
  qubfx::FxConvolve(4, 2, b);
  EXPECT_EQ(b.Pixel(0, 4), src.Pixel(0, 4));
  EXPECT_EQ(b.Pixel(6, 8), src.Pixel(6, 8));

  // Squeeze 7 above half the width squeezes by half the width.
  TIEBitmap wide, half;
  qubfx::FxSqueeze(src, wide, 200, 7);
  qubfx::FxSqueeze(src, half, 13 / 2, 7);
  EXPECT_TRUE(wide.SameContent(half));
  qubfx::FxSqueeze(src, wide, -5, 7);
  EXPECT_TRUE(wide.SameContent(src));

  // Sharpen never changes the first and last column, and sharpens where neighbours differ.
  TIEBitmap sharp;
  qubfx::FxSharpen(src, sharp, 3, 1);
  for (int y = 0; y < 9; ++y) {
    EXPECT_EQ(sharp.Pixel(0, y), src.Pixel(0, y));
    EXPECT_EQ(sharp.Pixel(12, y), src.Pixel(12, y));
  }
  EXPECT_FALSE(sharp.SameContent(src));
  qubfx::FxSharpen(flat, sharp, 5, 1);
  EXPECT_TRUE(sharp.SameContent(flat));
}

TEST(PictureEffectProcedures, EveryEffectAtItsEndsOnTinyAndThinPictures) {
  const int indexes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 25, 32, 33, 34, 35, 36, 37, 38,
                         39, 40, 45, 46, 47, 48, 49, 50, 51, 53, 54, 55, 56, 57};
  const int values[] = {-255, 0, 1, 2, 3, 5, 30, 150, 255, 1000};
  for (const auto [w, h] : {std::pair{1, 1}, std::pair{2, 2}, std::pair{3, 150}, std::pair{150, 3}}) {
    const TIEBitmap src = Texture(w, h);
    for (int index : indexes)
      for (int v : values) {
        SCOPED_TRACE(testing::Message() << w << "x" << h << " index " << index << " value " << v);
        TIEBitmap b = src;
        std::mt19937 rng(7);
        qubfx::FxApply(index, b, v, 5, rng);
        EXPECT_EQ(b.Width(), w);
        EXPECT_EQ(b.Height(), h);
      }
  }
  // The fisheye of a narrow picture (R <= 0) leaves it as it is.
  const TIEBitmap narrow = Texture(150, 20);
  TIEBitmap b = narrow;
  std::mt19937 rng(1);
  qubfx::FxApply(11, b, 200, 3, rng);
  EXPECT_TRUE(b.SameContent(narrow));
  // The same seed gives the same noise.
  TIEBitmap n1 = narrow, n2 = narrow;
  std::mt19937 r1(5), r2(5);
  qubfx::FxApply(5, n1, 80, 3, r1);
  qubfx::FxApply(5, n2, 80, 3, r2);
  EXPECT_TRUE(n1.SameContent(n2));
  EXPECT_FALSE(n1.SameContent(narrow));
}

namespace {
class PictureEffectsCommand : public mvtest::FilterCommandTest {};
}  // namespace

TEST_F(PictureEffectsCommand, TreePresetsPreviewsOkAndCancel) {
  QAction* item = form->findChild<QAction*>("Effekte3");
  ASSERT_NE(item, nullptr);
  TMDIChild* c = Picture(60, 40);
  const TIEBitmap before = c->Layers()[0].Bitmap();
  const int undo = c->UndoCount(), layers = c->LayerCount();

  Run<TPictureEffects_Form>([&] { item->trigger(); }, vcl::mrCancel, [&](TPictureEffects_Form& d) {
    // A header does nothing.
    d.E_AdvTrackBar->SetPosition(7);
    d.Timer1->SetEnabled(false);
    d.EListClick(d.FindNode("Verwischen"));
    EXPECT_EQ(d.E_AdvTrackBar->Position(), 7);
    EXPECT_FALSE(d.PreviewPending());
    // "Texturize" runs the contrast with its preset.
    d.EListClick(d.FindNode("Texturize"));
    EXPECT_EQ(d.SelectedIndex(), 0);
    EXPECT_EQ(d.E_AdvTrackBar->maximum(), 100);
    EXPECT_EQ(d.E_AdvTrackBar->Position(), 0);
    // Mosaic: a burst of moves computes once, and twice in a row does not accumulate.
    d.EListClick(d.FindNode("Mosaic"));
    EXPECT_EQ(d.E_AdvTrackBar->Position(), 2);
    const int previews = d.PreviewCount();
    for (int v : {3, 4, 5, 6}) d.E_AdvTrackBar->SetPosition(v);
    d.Timer1->Fire();
    EXPECT_EQ(d.PreviewCount(), previews + 1);
    d.E_AdvTrackBar->SetPosition(5);
    d.Timer1->Fire();
    d.E_AdvTrackBar->SetPosition(6);
    d.Timer1->Fire();
    TIEBitmap want = before;
    qubfx::FxMosaic(want, 6);
    EXPECT_TRUE(d.ImageEnView1->LayerList()[0].Bitmap().SameContent(want));
  });
  EXPECT_EQ(c->UndoCount(), undo);
  EXPECT_EQ(c->LayerCount(), layers);
  EXPECT_TRUE(c->Layers()[0].Bitmap().SameContent(before));

  Run<TPictureEffects_Form>([&] { item->trigger(); }, vcl::mrOk, [&](TPictureEffects_Form& d) {
    d.EListClick(d.FindNode("Posterize"));
    d.E_AdvTrackBar->SetPosition(64);
    d.Timer1->Fire();
  });
  TIEBitmap want;
  qubfx::FxPosterize(before, want, 64);
  EXPECT_TRUE(c->Layers().CurrentLayer().Bitmap().SameContent(want));
  EXPECT_EQ(c->Proc().UndoCaptions(0), "Effects");
  form->UndoClick(nullptr);
  EXPECT_TRUE(c->Layers()[0].Bitmap().SameContent(before));
}
