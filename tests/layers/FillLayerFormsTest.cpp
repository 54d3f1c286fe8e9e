/*
 * Checks the arithmetic that tiles a pattern over a picture, and the two windows that fill a layer
 * with a solid colour or a tiled pattern. The tiling tests call the functions directly with small
 * numbers. The window tests reach their picture through the CurrentDocument hook, which the
 * fixture points at a canvas of its own. Pattern files and settings have to be on disk before the
 * pattern window is constructed, because it lists and preselects from them.
 */
#include <QDir>
#include <QTest>

#include "MervaloTest.h"
#include "forms/EffectDialog.h"
#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/TImageEnMView.h"
#include "imagepack/view/TImageEnView.h"
#include "layers/BlendModeMenu.h"
#include "layers/PatternTiling.h"
#include "layers/VollTonFarbe_Unit.h"
#include "platform/Paths.h"
#include "vcl/IniFiles.h"

namespace {
// TRGB lists blue first, so the last member is red; CreateRGB() takes red first.
constexpr TRGB kRed{0, 0, 255}, kWhite{255, 255, 255};
}

// A document the fill windows work on: a canvas with its processing object.
class FillLayerFormsTest : public mvtest::MervaloTest {
protected:
  void SetUp() override {
    MervaloTest::SetUp();
    // The hooks outlive a single test, so the previous set is kept and put back in TearDown().
    saved_ = effect::Hooks();
    canvas_ = std::make_unique<TImageEnView>();
    canvas_->LayerList().Reset(640, 480, CreateRGB(10, 20, 30));
    proc_ = std::make_unique<TImageEnProc>(&canvas_->LayerList(), &canvas_->SelectionPlane());
    // The lambda captures the fixture and hands out raw pointers, so it must be uninstalled before
    // canvas_ and proc_ are destroyed.
    effect::Hooks().CurrentDocument = [this] {
      effect::TDocument d;
      d.Canvas = canvas_.get();
      d.Proc = proc_.get();
      d.Life = proc_->Lifetime();
      return d;
    };
  }
  void TearDown() override {
    effect::Hooks() = saved_;
    // proc_ was built on pointers into canvas_, so it has to go first.
    proc_.reset();
    canvas_.reset();
    MervaloTest::TearDown();
  }
  void writePattern(const QString& name, int w, int h) {
    QDir().mkpath(platform::ProgramFolder() + "Muster");
    TIEBitmap b(w, h);
    b.Fill(CreateRGB(200, 100, 0));
    TImageEnIO io(&b);
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(io.SaveToFile(platform::ProgramFolder() + "Muster/" + name));
  }
  effect::THooks saved_;
  std::unique_ptr<TImageEnView> canvas_;
  std::unique_ptr<TImageEnProc> proc_;
};

TEST_F(FillLayerFormsTest, TilingGeometryIsCentredAndDividesInExtendedPrecision) {
  const TPatternTiling t = PatternTilingFor(640, 480, 100, 100);
  EXPECT_FALSE(t.Resample);
  EXPECT_EQ(t.kx, 6.4);
  EXPECT_EQ(t.ky, 4.8);
  EXPECT_EQ(t.TileWidth, 99);  // 640 / (the Double just above 6.4) is just below 100
  EXPECT_EQ(t.TileHeight, 100);
  EXPECT_EQ(t.Columns, 7);
  EXPECT_EQ(t.Rows, 5);
  // Seven tiles of 99 px make 693, which is 53 more than 640. Half of that goes off the left edge,
  // cut towards zero: -26. Downwards, 5 x 100 - 480 = 20 gives -10.
  EXPECT_EQ(t.OffsetX, -26);
  EXPECT_EQ(t.OffsetY, -10);
  // Wider than half the picture: half its width; narrower than a tenth: a tenth.
  const TPatternTiling wide = PatternTilingFor(640, 480, 400, 200);
  EXPECT_TRUE(wide.Resample);
  EXPECT_EQ(wide.ResampleWidth, 320);
  const TPatternTiling small = PatternTilingFor(640, 480, 50, 50);
  EXPECT_TRUE(small.Resample);
  EXPECT_EQ(small.ResampleWidth, 64);
  // A pattern without width yields no columns instead of a division by zero.
  EXPECT_EQ(PatternTilingFor(640, 480, 0, 10).Columns, 0);
}

TEST_F(FillLayerFormsTest, NeighbouringTilesMirrorEachOther) {
  TIEBitmap base(100, 100);
  base.Fill(kWhite);
  TIEBitmap pattern(20, 20);
  pattern.Fill(kWhite);
  // One marked corner is enough to show the direction of each tile.
  pattern.SetPixel(0, 0, kRed);
  // 100 / 20: five tiles across, offsets -10; column 0 is mirrored, row 1 flipped.
  const TIEBitmap out = TilePattern(base, pattern, 255);
  // Tiles start at -10, so column 0 ends at x = 9 and, being mirrored, has its red pixel there;
  // column 1 has it at x = 10. Row 1 ends at y = 29 and row 2 starts at 30, so four red pixels
  // meet at that corner.
  for (QPoint p : {QPoint(9, 29), QPoint(10, 29), QPoint(9, 30), QPoint(10, 30), QPoint(49, 69), QPoint(50, 70)})
    EXPECT_EQ(out.Pixel(p.x(), p.y()), kRed) << p.x() << "," << p.y();
  for (QPoint p : {QPoint(11, 29), QPoint(9, 28), QPoint(0, 0), QPoint(30, 30)})
    EXPECT_EQ(out.Pixel(p.x(), p.y()), kWhite) << p.x() << "," << p.y();
  // At an opacity the tiles blend onto the base.
  const TIEBitmap half = TilePattern(base, pattern, 128);
  // Red is 255 in both colours and stays. Green and blue fall from 255 to 0 by 128 / 255, which
  // leaves 127.
  EXPECT_EQ(half.Pixel(9, 29), CreateRGB(255, 127, 127));
}

TEST_F(FillLayerFormsTest, SolidColourFillsTheWholeOffsetLayer) {
  TIELayerList& layers = canvas_->LayerList();
  TIEBitmap empty(30, 20);
  // The layer starts fully transparent and sits away from the picture's origin, so the corner
  // checks below show that the fill covers the layer's own area and sets its alpha.
  empty.EnsureAlphaChannel(0);
  layers.LayersAdd(empty, 50, 40);
  TVollTonFarbeForm f;
  f.ColorSelector->SetSelectedColor(vcl::RGBColor(0, 128, 255));
  f.Deckung_AdvTrackBar->SetPosition(1);
  f.show();
  ASSERT_TRUE(f.Active());
  const TIELayer& l = layers.CurrentLayer();
  EXPECT_EQ(l.Transparency, 2);  // Trunc(1 x 2.55)
  for (QPoint p : {QPoint(0, 0), QPoint(29, 19), QPoint(15, 10)}) {
    EXPECT_EQ(l.Bitmap().Pixel(p.x(), p.y()), CreateRGB(0, 128, 255));
    EXPECT_EQ(l.Bitmap().Alpha(p.x(), p.y()), 255);
  }
  f.Deckung_AdvTrackBar->SetPosition(100);
  EXPECT_EQ(layers.CurrentLayer().Transparency, 255);
  // A colour chosen fills again.
  emit f.ColorSelector->ColorSelected(vcl::clRed);
  f.ColorSelector->SetSelectedColor(vcl::clRed);
  f.FillLayer();
  EXPECT_EQ(layers.CurrentLayer().Bitmap().Pixel(3, 3), kRed);
  QTest::keyClick(&f, Qt::Key_Escape);
  EXPECT_FALSE(f.Active());
  // Read after Escape has closed the window: the last opacity and colour are stored even when the
  // fill is cancelled.
  const vcl::TIniFile ini(platform::SettingsFile());
  EXPECT_EQ(ini.ReadInteger("VollTonFarbe", "Deckung", 0), 100);
  EXPECT_EQ(ini.ReadColor("VollTonFarbe", "Color", 0), vcl::clRed);
}

TEST_F(FillLayerFormsTest, PatternWindowTilesTheStoredPatternAndKeepsItAcrossBlendModes) {
  writePattern("a.png", 100, 100);
  writePattern("b.png", 60, 60);
  vcl::TIniFile ini(platform::SettingsFile());
  ini.WriteInteger("Muster", "Idx", 0);
  ini.WriteInteger("Muster", "Deckung", 100);
  // Index and opacity must be written out before the window below is constructed.
  ASSERT_TRUE(ini.UpdateFile());
  TMusterForm f;
  ASSERT_EQ(f.ImageEnMView1->ImageCount(), 2);
  EXPECT_EQ(f.ImageEnMView1->ImageBottomText(0), "a.png");
  f.show();
  EXPECT_EQ(f.ChosenIndex(), 0);
  EXPECT_TRUE(f.filename.endsWith("a.png"));
  EXPECT_TRUE(f.OK_AdvGlowButton->isEnabled());
  TIELayerList& prev = f.ImageEnView1()->LayerList();
  // The preview holds the picture as layer 0 and the tiles as layer 1, so the tiles can be blended
  // without touching the picture.
  ASSERT_EQ(prev.LayersCount(), 2);
  EXPECT_EQ(prev.LayersCurrent(), 1);
  // Tiles 99 x 100 from x = -26: the tile colour covers the picture, the base stays below.
  EXPECT_EQ(prev.CurrentLayer().Bitmap().Pixel(0, 0), CreateRGB(200, 100, 0));
  EXPECT_EQ(prev[0].Bitmap().Pixel(0, 0), CreateRGB(10, 20, 30));
  QAction* multiply = blendmenu::FindItem(f.Operation_AdvPopupMenu, ielMul);
  ASSERT_TRUE(multiply);
  multiply->trigger();
  EXPECT_EQ(NewLayerOperation, ielMul);
  // Changing the operation must not drop the chosen pattern, and the rebuilt or updated tile layer
  // must carry the new operation.
  EXPECT_EQ(f.ChosenIndex(), 0);
  EXPECT_EQ(f.ImageEnView1()->LayerList().CurrentLayer().Operation, ielMul);
  f.LayerDeckung_AdvTrackBar->SetPosition(1);
  EXPECT_EQ(f.ImageEnView1()->LayerList().CurrentLayer().Transparency, 2);
  // The chosen operation outlives the window, so it is reset for later tests.
  NewLayerOperation = ielNormal;
}

TEST_F(FillLayerFormsTest, AStoredIndexOutsideTheListChoosesNothing) {
  writePattern("a.png", 100, 100);
  vcl::TIniFile ini(platform::SettingsFile());
  // With a single pattern only index 0 is valid; 7 has to lead to no choice, OK disabled and a
  // preview with just the picture.
  ini.WriteInteger("Muster", "Idx", 7);
  ASSERT_TRUE(ini.UpdateFile());
  TMusterForm f;
  f.show();
  EXPECT_EQ(f.ChosenIndex(), -1);
  EXPECT_FALSE(f.OK_AdvGlowButton->isEnabled());
  EXPECT_EQ(f.ImageEnView1()->LayerList().LayersCount(), 1);
  // Removes the folder itself, so the second window has to cope with a missing directory and not
  // only an empty one.
  QDir(platform::ProgramFolder() + "Muster").removeRecursively();
  TMusterForm none;
  none.show();
  EXPECT_EQ(none.ImageEnMView1->ImageCount(), 0);
  EXPECT_FALSE(none.OK_AdvGlowButton->isEnabled());
}
