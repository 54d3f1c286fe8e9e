// The colour-count and posterize dialogs: the band tables against the bands
// written out here, and both commands on a real document.
#include "MenuCommandTest.h"
#include "app/ToneReduction.h"
#include "imagepack/IEPixelEffects.h"
#include "imagepack/view/TImageEnVect.h"

namespace {

// The expected table from its bands: values up to each bound map to what follows it.
std::array<uint8_t, 256> Bands(std::initializer_list<std::pair<int, int>> bands) {
  // Bounds are inclusive and must ascend, since each band starts one past the previous bound.
  // {{127, 0}, {255, 255}} writes 0 to entries 0 to 127 and 255 to 128 to 255. The int counter can
  // step past 255 and end the loop, where a uint8_t would wrap to 0.
  std::array<uint8_t, 256> t{};
  int from = 0;
  for (auto [to, value] : bands) {
    for (int i = from; i <= to; ++i) t[size_t(i)] = uint8_t(value);
    from = to + 1;
  }
  return t;
}

TEST(Posterize, BandTables) {
  EXPECT_EQ(PosterizeTable(2), Bands({{127, 0}, {255, 255}}));
  // Each band but the first maps to its own upper bound, and the first maps to 0: with five levels
  // 52 to 102 all become 102, while 51 becomes 0.
  EXPECT_EQ(PosterizeTable(5), Bands({{51, 0}, {102, 102}, {153, 153}, {204, 204}, {255, 255}}));
  EXPECT_EQ(PosterizeTable(8), Bands({{31, 0}, {63, 63}, {95, 95}, {127, 127}, {159, 159}, {191, 191}, {223, 223},
                                      {255, 255}}));
  // 255 levels are one short of the 256 values, so a single value has to give way: 1 drops to 0,
  // and from 2 upwards the table is the identity.
  const std::array<uint8_t, 256> t = PosterizeTable(255);
  EXPECT_EQ(t[1], 0);
  for (int i = 2; i < 256; ++i) EXPECT_EQ(t[size_t(i)], i) << i;
}

using ToneReductionCommands = mvtest::MenuCommandTest;

TEST_F(ToneReductionCommands, PosterizeMapsOnlyTheSelectedPartAsOneStep) {
  TMDIChild* c = Doc(60, 40);
  // An object of its own, not a reference, because the checks below compare it with the layer
  // after the command has run.
  const TIEBitmap before = c->Layers()[0].Bitmap();
  c->ImageEnVect->Select(20, 10, 40, 30);
  const int steps = c->Proc().UndoCount();
  Run<TTwStufen_Form>([&] { Trigger("AnzahlTWStufebnndern1"); }, vcl::mrOk,
                      [](TTwStufen_Form& d) { d.TWSt_TrackBar->SetPosition(2); });
  // The result is read from layer 0, so the temporary layer has to be merged before the pixels are
  // fetched.
  form->MergeTemplayer(true);
  const TIEBitmap& after = c->Layers()[0].Bitmap();
  const TRGB in = before.Pixel(25, 15), out = after.Pixel(25, 15);
  EXPECT_EQ(out.r, in.r > 127 ? 255 : 0);
  EXPECT_EQ(out.b, in.b > 127 ? 255 : 0);
  EXPECT_EQ(after.Pixel(5, 5), before.Pixel(5, 5)) << "outside the selection";
  // This point shares its row with the selection but lies right of it: the arguments are corners,
  // so x runs from 20 to 40. Read as a width, 40 would reach x = 60 and take in 45.
  EXPECT_EQ(after.Pixel(45, 15), before.Pixel(45, 15));
  EXPECT_EQ(c->Proc().UndoCount(), steps + 1);
}

TEST_F(ToneReductionCommands, ColourCountLeavesAtMost256AndCancelChangesNothing) {
  TMDIChild* c = Doc(120, 90);
  const TIEBitmap before = c->Layers()[0].Bitmap();
  // Without more than 256 colours at the start, the limit checked at the end would hold even if
  // the command did nothing.
  ASSERT_GT(IECalcImageNumColors(before), 256);
  const int steps = c->Proc().UndoCount();
  Run<TCustom_Form>([&] { Trigger("Special1"); }, vcl::mrCancel, [](TCustom_Form& d) {
    d.Color_TrackBar->SetPosition(8);
    // The timer is fired by hand, so the test need not wait for it. The loop ends when the dialog
    // switches the timer off, and after six rounds at the latest.
    for (int i = 0; i < 6 && d.Timer1->Enabled(); ++i) d.Timer1->Fire();
    EXPECT_LE(IECalcImageNumColors(d.ImageEnView1->IEBitmap()), 8) << "the preview";
  });
  EXPECT_EQ(c->LayerCount(), 1);
  EXPECT_EQ(c->Proc().UndoCount(), steps);
  EXPECT_EQ(c->Layers()[0].Bitmap().Pixel(7, 7), before.Pixel(7, 7));
  Run<TCustom_Form>([&] { Trigger("Special1"); }, vcl::mrOk, [](TCustom_Form& d) { d.Color_TrackBar->SetPosition(256); });
  form->MergeTemplayer(true);
  EXPECT_LE(IECalcImageNumColors(c->Layers()[0].Bitmap()), 256);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "Custom_colors");
}

}  // namespace

namespace {

TEST_F(ToneReductionCommands, CrossProcessingLiftsRedAndGreenAndLowersBlue) {
  TMDIChild* c = Doc(10, 10);
  // Equal channels in mid grey leave room both ways, so any difference between them afterwards
  // comes from the curves.
  c->Layers()[0].Bitmap().Fill(CreateRGB(128, 128, 128));
  c->PictureChanged();
  const int steps = c->Proc().UndoCount();
  Trigger("Crossentwicklung1");
  form->MergeTemplayer(true);
  const TRGB p = c->Layers()[0].Bitmap().Pixel(5, 5);
  EXPECT_GT(p.r, 128);
  EXPECT_EQ(p.g, p.r) << "red and green share a curve";
  EXPECT_LT(p.b, 128);
  EXPECT_EQ(c->Proc().UndoCount(), steps + 1);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "CrossEntwicklung");
}

}  // namespace
