// The cell mosaic against cells worked out from its rule: the regular grid
// without randomness, equal neighbours one level apart, the jitter and edge
// opacity, the kernel's truncation and repeated edges; and the dialog on the
// real main window (reduced preview, full size on OK as one undo step, Cancel).
#include <gtest/gtest.h>

#include "filters/CellMosaic.h"
#include "filters/CellMosaic_Unit.h"
#include "filters/FilterCommandTest.h"
#include "vcl/IniFiles.h"

namespace {

TIEBitmap Uniform(int w, int h, TRGB c) {
  TIEBitmap b(w, h);
  b.Fill(c);
  return b;
}

}  // namespace

TEST(CellMosaic, JitterAndEdgeOpacity) {
  for (const auto& [size, randomness, jitter] :
       std::vector<std::tuple<int, int, int>>{{15, 50, 8}, {25, 50, 13}, {6, 0, 0}, {50, 100, 50}, {7, 10, 1}})
    EXPECT_EQ(filters::CellJitter(size, randomness), jitter) << size << " " << randomness;
  for (const auto& [deckung, opacity] : std::vector<std::pair<int, int>>{{5, 12}, {50, 127}, {100, 255}})
    EXPECT_EQ(filters::CellEdgeOpacity(deckung), opacity) << deckung;
}

TEST(CellMosaic, KernelTruncatesTowardZeroAndRepeatsTheEdges) {
  // The 2 x 2 mean of the effect: the right and lower neighbours repeat at the edges.
  TIEBitmap b(2, 2);
  b.SetPixel(0, 0, TRGB{0, 0, 0});
  b.SetPixel(1, 0, TRGB{40, 40, 40});
  b.SetPixel(0, 1, TRGB{80, 80, 80});
  b.SetPixel(1, 1, TRGB{120, 120, 120});
  filters::Kernel3x3(b, {0, 0, 0, 0, 1, 1, 0, 1, 1}, 4);
  EXPECT_EQ(b.Pixel(0, 0).g, 60);
  EXPECT_EQ(b.Pixel(1, 0).g, 80);   // 40 + 40 + 120 + 120
  EXPECT_EQ(b.Pixel(1, 1).g, 120);
  // Emboss with an offset: -6 / 4 is -1 (toward zero), not -2.
  TIEBitmap e(3, 1);
  e.Fill(TRGB{0, 0, 0});
  e.SetPixel(0, 0, TRGB{3, 3, 3});
  filters::Kernel3x3(e, {-1, -1, 0, -1, 4, 1, 0, 1, 1}, 4, 128);
  EXPECT_EQ(e.Pixel(1, 0).r, 127);
}

TEST(CellMosaic, WithoutRandomnessTheCellsFormARegularGrid) {
  // Every cell's top-left pixel has a colour of its own; the centres lie at
  // (size div 2 + x0 + 1, size div 2 + y0 + 1), where the 2 x 2 mean keeps the cell's colour.
  TIEBitmap pic(40, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) pic.SetPixel(x, y, CreateRGB(x * 6, y * 6, (x + y) * 3));
  TIEBitmap out = pic;
  std::mt19937 rng(7);
  filters::CellMosaic(out, {.Size = 10, .Randomness = 0}, rng);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      for (const auto& [dx, dy] : {std::pair{0, 0}, std::pair{-2, -2}, std::pair{2, 1}})
        EXPECT_EQ(out.Pixel(6 + 10 * c + dx, 6 + 10 * r + dy), pic.Pixel(10 * c, 10 * r)) << r << "," << c;
}

TEST(CellMosaic, EqualNeighboursEndOneLevelApartInAOneRowGrid) {
  // 20 x 10 at size 10: one row of two cells; the search stays in that row,
  // so the corners take the nearest real cell, not a black spare entry.
  for (const auto& [grey, next] : std::vector<std::pair<uint8_t, uint8_t>>{{100, 101}, {255, 254}}) {
    SCOPED_TRACE(int(grey));
    TIEBitmap b = Uniform(20, 10, TRGB{grey, grey, grey});
    std::mt19937 rng(1);
    filters::CellMosaic(b, {.Size = 10, .Randomness = 0}, rng);
    EXPECT_EQ(b.Pixel(6, 6), (TRGB{grey, grey, grey}));
    EXPECT_EQ(b.Pixel(16, 6), (TRGB{next, next, next}));
    EXPECT_EQ(b.Pixel(0, 0), (TRGB{grey, grey, grey}));
    EXPECT_EQ(b.Pixel(19, 0), (TRGB{next, next, next}));
  }
  // One pixel high or wide: no cell, nothing changes (and nothing is read outside).
  for (const auto& [w, h] : {std::pair{1, 30}, std::pair{30, 1}}) {
    TIEBitmap b = Uniform(w, h, TRGB{9, 8, 7});
    std::mt19937 rng(1);
    filters::CellMosaic(b, {.Size = 6, .Randomness = 100, .Edges = true, .Emboss = true}, rng);
    EXPECT_TRUE(b.SameContent(Uniform(w, h, TRGB{9, 8, 7})));
  }
}

TEST(CellMosaic, EdgesDarkenTheCellBorders) {
  TIEBitmap plain = Uniform(60, 40, TRGB{200, 200, 200}), edged = plain;
  std::mt19937 a(3), b(3);
  filters::CellMosaic(plain, {.Size = 10, .Randomness = 0}, a);
  filters::CellMosaic(edged, {.Size = 10, .Randomness = 0, .Edges = true, .Deckung = 100, .EdgeColor = 0}, b);
  // A pixel looks at its own cell column and the two after it, so without
  // randomness the cells are the grid squares: the border lies between x = 9 and 10.
  EXPECT_LT(edged.Pixel(8, 6).g, 120);
  EXPECT_GT(edged.Pixel(5, 5).g, 180);
  EXPECT_EQ(plain.Pixel(10, 6), (TRGB{201, 201, 201}));  // one level apart
  EXPECT_EQ(plain.Pixel(8, 6), (TRGB{200, 200, 200}));
}

namespace {
class CellMosaicCommand : public mvtest::FilterCommandTest {};
}  // namespace

TEST_F(CellMosaicCommand, PreviewReducedOkAtFullSizeCancelNothing) {
  QAction* item = form->findChild<QAction*>("MosaikEffekte1");
  ASSERT_NE(item, nullptr);
  TMDIChild* c = Picture(1500, 60);
  const TIEBitmap before = c->Layers()[0].Bitmap();
  const int undo = c->UndoCount(), layers = c->LayerCount();
  Run<TMosaikeffekt_Form>([&] { item->trigger(); }, vcl::mrCancel, [&](TMosaikeffekt_Form& d) {
    EXPECT_EQ(d.imgView->IEBitmap().Width(), 1200);  // the reduced copy
    d.Size_AdvTrackBar->SetPosition(20);
    EXPECT_EQ(d.FullSize(), 25);                        // Trunc(20 x 1500 / 1200)
  });
  EXPECT_EQ(c->UndoCount(), undo);
  EXPECT_EQ(c->LayerCount(), layers);
  EXPECT_TRUE(c->Layers()[0].Bitmap().SameContent(before));

  // OK: the whole layer, regular cells without randomness.
  Run<TMosaikeffekt_Form>([&] { item->trigger(); }, vcl::mrOk, [&](TMosaikeffekt_Form& d) {
    d.Random_AdvTrackBar->SetPosition(0);
    d.Size_AdvTrackBar->SetPosition(8);
    for (int i = 0; i < 5 && d.Timer1->Enabled(); ++i) d.Timer1->Fire();
  });
  const TIEBitmap& result = c->Layers().CurrentLayer().Bitmap();
  ASSERT_EQ(result.Width(), 1500);
  const int size = 10;  // Trunc(8 x 1500 / 1200)
  for (const int col : {0, 7, 140})
    EXPECT_EQ(result.Pixel(size / 2 + size * col + 1, size / 2 + 1), before.Pixel(size * col, 0)) << col;
  EXPECT_EQ(c->Proc().UndoCaptions(0), "MosaikEffekte");
  vcl::TIniFile ini(IniFile());
  EXPECT_EQ(ini.ReadInteger("MosaikEffekt", "Size", 0), 8);
  EXPECT_EQ(ini.ReadInteger("MosaikEffekt", "Random", -1), 0);
  form->UndoClick(nullptr);
  for (int i = 0; i < c->LayerCount(); ++i) EXPECT_TRUE(c->Layers()[i].Bitmap().SameContent(before)) << i;
}
