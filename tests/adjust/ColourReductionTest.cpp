// Posterize, colour count and dithering from the picture menu on the real
// main window: what OK writes, what Cancel leaves, the grey-picture refusal.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QTest>
#include <set>

#include "ColourSet.h"
#include "adjust/ColourReduction.h"
#include "app/ActionLayerWindowTest.h"
#include "app/Language.h"
#include "imagepack/view/TImageEnVect.h"
#include "mytools/StringTable.h"

namespace {

using mvtest::ColoursOf;

// A dialog's answer is set up before the menu item fires, because triggering the item runs the
// dialog to its end. Each test then looks at three results: the rendered picture, the undo list
// and, after Cancel, the number of layers.
class ColourReduction : public mvtest::ToneWindowTest {
protected:
  // A failed ASSERT leaves only this helper, so the calling test goes on after it. The enabled
  // check comes first because trigger() on a disabled QAction does nothing, which would later look
  // like a filter without effect.
  void Trigger(const char* item) {
    auto* a = form->findChild<QAction*>(item);
    ASSERT_NE(a, nullptr) << item;
    ASSERT_TRUE(a->isEnabled()) << item;
    a->trigger();
  }
  // Rendering the whole layer stack makes the checks independent of which layer holds the result.
  TIEBitmap Shown(TMDIChild* c) {
    TIEBitmap shown;
    c->Layers().Render(shown);
    return shown;
  }
};

TEST_F(ColourReduction, PosterizeMapsTheCheckedChannelsThroughTheBandTable) {
  TMDIChild* c = Ramp();
  // Blue is unchecked, so its values must come through untouched while red and green go through
  // the table.
  Answer<TTwStufen_Form>(true, [](TTwStufen_Form& d) {
    d.TWSt_TrackBar->SetPosition(5);
    d.Blue_CheckBox->SetChecked(false);
  });
  Trigger("AnzahlTWStufebnndern1");
  EXPECT_EQ(c->Proc().UndoCaptions(0), "TW_Stufen");
  const TIEBitmap shown = Shown(c);
  // 256 / 5 is 51.2, so 51 and 52, and likewise 102 and 103, lie on either side of a multiple of
  // the band width, where an error of one would show.
  const auto t = IEPosterizeTable(5);
  for (int x : {0, 51, 52, 102, 103, 200, 255}) {
    EXPECT_EQ(shown.Pixel(x, 0), CreateRGB(t[size_t(x)], t[size_t(x)], x)) << x;
    // Row 1 of the ramp holds (x, 255 - x, x / 2), so each channel has its own input and swapped
    // channels would be noticed.
    EXPECT_EQ(shown.Pixel(x, 1), CreateRGB(t[size_t(x)], t[size_t(255 - x)], x / 2)) << x;
  }
  form->UndoClick(form->Undo_AdvGlowButton);
  EXPECT_EQ(Shown(c).Pixel(103, 0), CreateRGB(103, 103, 103));
}

TEST_F(ColourReduction, PosterizeWithASelectionChangesOnlyTheSelectedArea) {
  TMDIChild* c = Ramp(4);
  // The selection starts at x 100 and row 1, so row 0 and column 50 serve as untouched neighbours.
  c->ImageEnVect->Select(100, 1, 200, 3);
  Answer<TTwStufen_Form>(true, [](TTwStufen_Form& d) { d.TWSt_TrackBar->SetPosition(2); });
  Trigger("TW_Reduction");
  const TIEBitmap shown = Shown(c);
  // Two levels leave only 0 and 255: 150 goes up, 105 and 75 go down.
  EXPECT_EQ(shown.Pixel(150, 1), CreateRGB(255, 0, 0));            // 150, 105, 75 inside
  EXPECT_EQ(shown.Pixel(150, 0), CreateRGB(150, 150, 150));        // above it
  EXPECT_EQ(shown.Pixel(50, 1), CreateRGB(50, 205, 25));           // left of it
}

TEST_F(ColourReduction, PosterizeCancelLeavesPixelsAndUndoList) {
  TMDIChild* c = Ramp();
  // The count is compared with its value before the dialog, so steps left by the setup do not
  // matter.
  const int steps = c->Proc().UndoCount();
  Answer<TTwStufen_Form>(false, [](TTwStufen_Form& d) { d.TWSt_TrackBar->SetPosition(3); });
  Trigger("AnzahlTWStufebnndern1");
  EXPECT_EQ(c->LayerCount(), 1);
  EXPECT_EQ(c->Proc().UndoCount(), steps);
  // At x 40 the ramp's second row is 255 - 40 = 215 in green and 40 / 2 = 20 in blue.
  EXPECT_EQ(Shown(c).Pixel(40, 1), CreateRGB(40, 215, 20));
}

TEST_F(ColourReduction, ColourCountOf256LeavesAtMost256ColoursAndCancelKeepsAll) {
  TMDIChild* c = NewDoc(300, 200);
  TIEBitmap& b = c->Layers()[0].Bitmap();
  // Red and green alone give 256 x 200 = 51200 different pairs, far more than the 256 colours
  // allowed afterwards.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) b.SetPixel(x, y, CreateRGB(x % 256, y, (x * y) % 251));
  const TIEBitmap before = b;
  const int steps = c->Proc().UndoCount();
  Answer<TCustom_Form>(false, [](TCustom_Form& d) { d.Color_TrackBar->SetPosition(3); });
  Trigger("Special1");
  EXPECT_EQ(c->LayerCount(), 1);
  EXPECT_EQ(c->Proc().UndoCount(), steps);
  // Compares the sets of colours, so it tells whether a colour was lost or added, not where it
  // sits.
  EXPECT_EQ(ColoursOf(Shown(c)), ColoursOf(before));

  Answer<TCustom_Form>(true, [](TCustom_Form& d) {
    d.Color_TrackBar->SetPosition(256);
    EXPECT_EQ(d.Colors, 256);
  });
  Trigger("Special1");
  EXPECT_EQ(c->Proc().UndoCaptions(0), "Custom_colors");
  const size_t n = ColoursOf(Shown(c)).size();
  EXPECT_LE(n, 256u);
  // The lower bound keeps a picture collapsed to a few colours from passing the limit above.
  EXPECT_GT(n, 100u);
}

TEST_F(ColourReduction, DitherListsKeepRefusedLinesEmptyAndOkGivesPaletteColours) {
  TMDIChild* c = Ramp(16);
  // An ASSERT in here ends only this function; the dialog is still answered with OK and the checks
  // after Trigger still run.
  Answer<TDitherForm>(true, [](TDitherForm& d) {
    // Opened with palette colour, median cut, solid.
    EXPECT_EQ(d.dpf, 2);
    EXPECT_EQ(d.dpt, 0);
    EXPECT_EQ(d.ddt, 0);
    EXPECT_NE(d.LabelPaletteSize->Caption(), QStringLiteral("Error!"));
    // 1-bit: only Fixed BW carries a name, every line keeps its place.
    d.ListBoxPixelFormat->setCurrentRow(0);
    d.ListBoxPixelFormatClick();
    // Rows stand for type numbers, so the list must keep its full length even when most lines are
    // blank.
    ASSERT_EQ(d.ListBoxPaletteType->count(), kIEPaletteTypes);
    for (int p = 0; p < kIEPaletteTypes; ++p)
      EXPECT_EQ(d.ListBoxPaletteType->item(p)->text().isEmpty(), p != 1) << p;
    EXPECT_EQ(d.LabelPaletteSize->Caption(), QStringLiteral("None"));
    // A refused line chosen anyway: Error!.
    d.Apply(0, 6, 0);
    EXPECT_EQ(d.LabelPaletteSize->Caption(), QStringLiteral("Error!"));
    // Palette colour, median cut: the ordered lines are empty.
    d.ListBoxPixelFormat->setCurrentRow(2);
    d.ListBoxPixelFormatClick();
    ASSERT_EQ(d.ListBoxDitherType->count(), kIEDitherTypes);
    // Row 2 is the ordered dither that becomes available again below, once the web palette is
    // chosen.
    EXPECT_TRUE(d.ListBoxDitherType->item(2)->text().isEmpty());
    EXPECT_EQ(d.ListBoxDitherType->item(8)->text(), QStringLiteral("Error Diffusion"));
    // Web palette, ordered 8 x 8.
    d.ListBoxPaletteType->setCurrentRow(6);
    d.ListBoxPaletteTypeClick();
    d.ListBoxDitherType->setCurrentRow(2);
    d.ListBoxDitherTypeClick();
    EXPECT_EQ(d.ddt, 2);
  });
  Trigger("Dithering1");
  EXPECT_EQ(c->Proc().UndoCaptions(0), "Dithering");
  std::set<uint32_t> web;
  for (TRGB p : IEFixedPalette(TIEPaletteType::Web)) web.insert(mvtest::ColourKey(p));
  const std::set<uint32_t> got = ColoursOf(Shown(c));
  // The ramp must spread over several palette entries; otherwise one flat web colour would satisfy
  // the loop below.
  EXPECT_GT(got.size(), 4u);
  // Only membership is asked for, since the ramp need not use the whole web palette.
  for (uint32_t p : got) EXPECT_TRUE(web.count(p)) << std::hex << p;
}

TEST_F(ColourReduction, DitherCancelLeavesPixelsAndUndoList) {
  TMDIChild* c = Ramp();
  const int steps = c->Proc().UndoCount();
  Answer<TDitherForm>(false, [](TDitherForm& d) { d.Apply(1, 11, 8); });
  Trigger("Dithering1");
  EXPECT_EQ(c->LayerCount(), 1);
  EXPECT_EQ(c->Proc().UndoCount(), steps);
  EXPECT_EQ(Shown(c).Pixel(40, 1), CreateRGB(40, 215, 20));
}

TEST_F(ColourReduction, GreyPicturesAreRefusedWithTheTrueColourText) {
  TMDIChild* c = NewDoc(8, 8);
  c->Layers()[0].Bitmap().ConvertTo(ie8g);
  const int steps = c->Proc().UndoCount();
  for (const char* item : {"AnzahlTWStufebnndern1", "Special1"}) {
    // Each pass raises its own message box, so each needs its own answer before the trigger.
    Dialogs().Answer(vcl::mrOk);
    Trigger(item);
    // The expected text is looked up with the current language offset instead of being spelled
    // out, so it follows the language in use.
    EXPECT_TRUE(Dialogs().Texts().contains(mytools::LoadResText(170 + LangOffset))) << item << " " << Dialogs().Texts().join("|").toStdString();
    EXPECT_EQ(c->LayerCount(), 1);
    EXPECT_EQ(c->Proc().UndoCount(), steps);
    // Refusing must not convert the picture to true colour on the way.
    EXPECT_EQ(c->Layers()[0].Bitmap().PixelFormat(), ie8g);
  }
}

}  // namespace
