// The tile mosaic's grid and tiling against positions worked out in the
// test, and the command on the real main window: the live layer blend, OK as
// the undo step "Mosaic", Cancel, and tile files that cannot be read.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include "filters/FilterCommandTest.h"
#include "filters/TileMosaic.h"
#include "filters/TileMosaic_Unit.h"

namespace {

// Every pixel of its own colour.
TIEBitmap Numbered(int w, int h) {
  // Red holds x and green holds y, so up to 256 x 256 no two pixels are equal, and a tile shifted
  // by a single pixel fails the comparisons below.
  TIEBitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, CreateRGB(x % 256, y % 256, (x * 7 + y * 3) % 256));
  return b;
}

}  // namespace

// The expected numbers are the index of the last column and row, one less than the tiles needed:
// 61 wide at 20 gives 3 for tiles starting at 0, 20, 40 and 60, the last of them one pixel wide.
TEST(TileMosaic, GridCoversThePictureAndCutsTheLastTiles) {
  for (const auto& [w, h, size, cols, rows] : std::vector<std::tuple<int, int, int, int, int>>{
           {100, 100, 30, 3, 3}, {10, 10, 30, 0, 0}, {61, 45, 20, 3, 2}, {1, 1, 5, 0, 0}}) {
    const filters::TTileGrid g = filters::TileGrid(w, h, size);
    EXPECT_EQ(g.columns, cols) << w << " " << size;
    EXPECT_EQ(g.rows, rows) << h << " " << size;
  }
  // Size 0 has to come back as 0 columns, the same answer as for a picture that fits into one
  // tile.
  EXPECT_EQ(filters::TileGrid(100, 100, 0).columns, 0);
  // 100 x 100 at 30: 4 x 4 tiles, each pixel the tile's pixel at (x mod 30, y mod 30).
  const TIEBitmap tile = Numbered(30, 30);
  TIEBitmap pic(100, 100);
  // The tile's pixel with red 1 and green 2 has blue 13, so this fill colour does not occur in it
  // and a pixel the tiling skipped cannot pass.
  pic.Fill(TRGB{1, 2, 3});
  filters::TileMosaic(pic, tile, 30);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) ASSERT_EQ(pic.Pixel(x, y), tile.Pixel(x % 30, y % 30)) << x << "," << y;
}

TEST(TileMosaic, CentreSquareIsClippedToThePicture) {
  const TIEBitmap pic = Numbered(100, 80);
  const TIEBitmap sq = filters::CentreSquare(pic, 20);
  ASSERT_EQ(sq.Width(), 20);
  ASSERT_EQ(sq.Height(), 20);
  // The square starts at ((100 - 20) / 2, (80 - 20) / 2) = (40, 30), so its last pixel (19, 19) is
  // the picture's (59, 49).
  EXPECT_EQ(sq.Pixel(0, 0), pic.Pixel(40, 30));
  EXPECT_EQ(sq.Pixel(19, 19), pic.Pixel(59, 49));
  // When the size exceeds both sides, the whole 10 x 6 picture comes back unscaled, so callers
  // must read the width and height instead of assuming a square.
  const TIEBitmap big = filters::CentreSquare(Numbered(10, 6), 30);
  EXPECT_EQ(big.Width(), 10);
  EXPECT_EQ(big.Height(), 6);
  // A tile larger than the picture: the picture is covered by its part.
  TIEBitmap small(8, 5);
  filters::TileMosaic(small, Numbered(30, 30), 30);
  EXPECT_EQ(small.Pixel(7, 4), Numbered(30, 30).Pixel(7, 4));
}

namespace {
class MosaicCommand : public mvtest::FilterCommandTest {};
}  // namespace

// Cancel runs first and must leave no trace, so the OK run after it can count from the same layers
// and undo steps.
TEST_F(MosaicCommand, OkKeepsTheTiledActionLayerCancelNothing) {
  QAction* item = form->findChild<QAction*>("Mosaic1");
  ASSERT_NE(item, nullptr);
  TMDIChild* c = Picture(70, 50);
  const TIEBitmap before = c->Layers()[0].Bitmap();
  const int undo = c->UndoCount(), layers = c->LayerCount();
  Run<TMosaic_Form>([&] { item->trigger(); }, vcl::mrCancel, [&](TMosaic_Form& d) {
    d.Size_AdvSpinEdit->setValue(7);
    // The preview has run before Cancel, so whatever it put into the document has to be taken out
    // again.
    d.PreviewNow();
  });
  EXPECT_EQ(c->UndoCount(), undo);
  EXPECT_EQ(c->LayerCount(), layers);
  EXPECT_TRUE(c->Layers()[0].Bitmap().SameContent(before));

  Run<TMosaic_Form>([&] { item->trigger(); }, vcl::mrOk, [&](TMosaic_Form& d) {
    EXPECT_EQ(d.Layer_action_ComboBox->count(), 38);
    // The index is compared with the blend enumerator itself, which means the combo's entries have
    // to follow the order of the enum.
    EXPECT_EQ(d.Layer_action_ComboBox->ItemIndex(), int(ielHardLight));
    d.Size_AdvSpinEdit->setValue(12);
    d.PreviewNow();
    // Transparency and blend change after the preview, and OK still has to leave both values on
    // the layer.
    d.Transparent_TrackBar->SetPosition(200);
    d.Layer_action_ComboBox->SetItemIndex(int(ielMul));
  });
  ASSERT_EQ(c->LayerCount(), layers + 1);
  const TIELayer& action = c->Layers().CurrentLayer();
  EXPECT_EQ(action.Transparency, 200);
  EXPECT_EQ(action.Operation, ielMul);
  const TIEBitmap tile = filters::CentreSquare(before, 12);  // from (29, 19)
  // These points cover the origin, other tiles and the last pixel: (69, 49) must show tile pixel
  // (9, 1), and (35, 24) must show (11, 0).
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{13, 5}, std::pair{69, 49}, std::pair{35, 24}})
    EXPECT_EQ(action.Bitmap().Pixel(x, y), tile.Pixel(x % 12, y % 12)) << x << "," << y;
  // The mosaic lives in the added layer alone; the picture's own pixels stay, which is why one
  // undo only has to remove that layer.
  EXPECT_TRUE(c->Layers()[0].Bitmap().SameContent(before));
  EXPECT_EQ(c->Proc().UndoCaptions(0), "Mosaic");
  form->UndoClick(nullptr);
  EXPECT_EQ(c->LayerCount(), layers);
  EXPECT_TRUE(c->Layers()[0].Bitmap().SameContent(before));
}

TEST_F(MosaicCommand, UnreadableTileFilesAreRefusedAndChangeNothing) {
  Picture(40, 30);
  // Dropping the last path section leaves the directory of the test's settings file, where the
  // broken files are put.
  const QString dir = IniFile().section('/', 0, -2);
  const QString empty = dir + "/empty.png", cut = dir + "/cut.png", big = dir + "/big.png";
  { QFile f(empty); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); }
  {
    // A PNG header claiming 30000 x 30000, then nothing.
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const unsigned char head[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                  0, 0, 0x75, 0x30, 0, 0, 0x75, 0x30, 8, 2, 0, 0, 0, 0, 0, 0, 0};
    f.write(reinterpret_cast<const char*>(head), sizeof head);
  }
  {
    QFile f(cut);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    QImage(64, 64, QImage::Format_RGB32).save(&buf, "PNG");
    // Half of the data still begins with the PNG signature, so the file looks like a picture until
    // its content runs out.
    f.write(png.left(png.size() / 2));
  }
  TMosaic_Form d(form.get());
  Dialogs().AnswerAllWith(vcl::mrOk);
  // The list ends with a file that does not exist and with the directory itself, so opening can
  // fail as well as decoding.
  for (const QString& path : {empty, cut, big, dir + "/missing.png", dir}) {
    SCOPED_TRACE(path.toStdString());
    // Counting around each call shows that a refused file raises exactly one message.
    const size_t before = Dialogs().Requests().size();
    EXPECT_FALSE(d.LoadTileFile(path));
    ASSERT_EQ(Dialogs().Requests().size(), before + 1);
    EXPECT_TRUE(Dialogs().Texts().last().contains(QFileInfo(path).fileName()));
    EXPECT_TRUE(d.ImageEnView->IEBitmap().IsEmpty());
  }
}
