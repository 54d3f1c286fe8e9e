// The palette's Channels page and mask commands in the real main window:
// choosing a channel, writing an edit of it back, the extra channel, channel
// and selection, and the masks with their names, places and results.
#include <memory>

#include "LayerTestDocs.h"
#include "app/Childwin.h"
#include "app/Imageprocessing_Unit.h"
#include "app/LayerPaletteLink.h"
#include "app/MainWindow.h"
#include "app/MainWindowTestSupport.h"
#include "imagepack/view/TImageEnMView.h"
#include "layers/Layer_option_Unit.h"
#include "mytools/MyTools.h"

namespace {

// The tests drive the palette as a user would and then look at three places: the global
// EditChannel, the document's layers and the palette's own views. The member original keeps the
// picture as it was before any channel was chosen, so a result can be compared plane by plane.
class PaletteChannels : public mvtest::LayerPaletteWindowTest {
protected:
  // A document whose background holds a different colour in every pixel.
  TMDIChild* ColourDoc(int w = 16, int h = 8) {
    TMDIChild* c = mvtest::AdoptLayerDoc(*form, w, h);
    TIEBitmap& b = c->Layers()[0].Bitmap();
    // Red grows with the column and green falls with the row, so no two pixels are alike. The
    // default size stays within a byte: red reaches 10 + 15 * 15 = 235 and green falls to 200 - 7
    // * 20 = 60. At 18 columns red would pass 255.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) b.SetPixel(x, y, CreateRGB(10 + x * 15, 200 - y * 20, (x * 37 + y * 11) % 256));
    // Copied once the pixels are written and before the palette sees them. Tests that change
    // single pixels afterwards must not compare with this copy.
    original = b;
    palette->RefreshLayerControls();
    return c;
  }
  void ShowChannels() { palette->LCO_AdvPageControl->SetActivePageIndex(1); }
  TIEBitmap original;
};

TEST_F(PaletteChannels, ChoosingGreenMakesTheGreyChannelLayerAndTheCompositeEndsIt) {
  TMDIChild* c = ColourDoc();
  ShowChannels();
  ASSERT_EQ(palette->ImageEnMView1->ImageCount(), 4);
  EXPECT_EQ(palette->ImageEnMView1->ImageTopText(2), QStringLiteral("Farbkanal Gruen"));
  // Entry 0 is the composite and entry 2 is green. Selecting an entry is enough to set EditChannel
  // and to put a grey layer for that channel on the document as its current layer.
  palette->ImageEnMView1->SetSelectedImage(2);
  EXPECT_EQ(EditChannel, QLatin1Char('G'));
  const TIELayer& l = c->Layers().CurrentLayer();
  EXPECT_EQ(l.Name, QStringLiteral("ChannelLayerG"));
  EXPECT_EQ(palette->Channel_LED->Color(), vcl::TColor(0x00FF00));
  for (int x : {0, 7, 15}) {
    // The plane's value stands in all three components: green in row 3 is 200 - 3 * 20 = 140, so
    // the layer shows grey 140.
    const TRGB p = l.Bitmap().Pixel(x, 3), o = original.Pixel(x, 3);
    EXPECT_EQ(p, TRGB(o.g, o.g, o.g)) << x;
  }
  EXPECT_EQ(c->Proc().UndoCaptions(0), QStringLiteral("ChannelLayer_T"));
  // Going back to the composite removes the channel layer. As the channel was not edited, the
  // background must come out identical to the original.
  palette->ImageEnMView1->SetSelectedImage(0);
  EXPECT_EQ(EditChannel, QLatin1Char('A'));
  EXPECT_EQ(c->Layers().LayersCount(), 1);
  EXPECT_TRUE(c->Layers()[0].Bitmap().SameContent(original));
}

TEST_F(PaletteChannels, AnEditOfOneChannelChangesOnlyThatPlane) {
  TMDIChild* c = ColourDoc();
  ShowChannels();
  palette->ImageEnMView1->SetSelectedImage(2);
  // An operation on the grey channel: its negative.
  TIEBitmap& g = c->Layers().CurrentLayer().Bitmap();
  for (int y = 0; y < g.Height(); ++y)
    for (int x = 0; x < g.Width(); ++x) {
      const TRGB p = g.Pixel(x, y);
      // TRGB takes blue first, while CreateRGB takes red first. On a grey pixel both orders give
      // the same result.
      g.SetPixel(x, y, TRGB(uint8_t(255 - p.b), uint8_t(255 - p.g), uint8_t(255 - p.r)));
    }
  // The write-back gets the letter of the channel being left, and it runs while the grey layer
  // still exists; selecting the composite takes that layer away.
  palette->ImageEnMView1ImageBackSelect(QLatin1Char('G'));
  palette->ImageEnMView1->SetSelectedImage(0);
  const TIEBitmap& done = c->Layers()[0].Bitmap();
  for (int y = 0; y < 8; y += 3)
    for (int x = 0; x < 16; x += 5) {
      // Traced at (5, 3): the original is red 85, green 140, blue 218, and the result must be 85,
      // 115, 218.
      const TRGB p = done.Pixel(x, y), o = original.Pixel(x, y);
      EXPECT_EQ(p.r, o.r);
      EXPECT_EQ(p.g, 255 - o.g);
      EXPECT_EQ(p.b, o.b);
    }
}

TEST_F(PaletteChannels, LabWriteBackKeepsThePictureWithinTheTables) {
  TMDIChild* c = ColourDoc();
  ShowChannels();
  palette->Lab_AdvOfficeCheckBox->SetChecked(true);
  // The handler is called with the box that was ticked. It must switch the colour space to 2 and
  // untick RGB, so that entry 1 now means L instead of red.
  palette->ColorSpaceClick(palette->Lab_AdvOfficeCheckBox);
  ASSERT_EQ(palette->ChannelColorSpace, 2);
  EXPECT_FALSE(palette->RGB_AdvOfficeCheckBox->isChecked());
  palette->ImageEnMView1->SetSelectedImage(1);
  EXPECT_EQ(EditChannel, QLatin1Char('L'));
  palette->ImageEnMView1ImageBackSelect(QLatin1Char('L'));
  palette->ImageEnMView1->SetSelectedImage(0);
  // What comes back is what the Lab routines give for an untouched channel, nothing worse.
  TIEBitmap grey, tables;
  // A trip through Lab need not return the exact RGB values, so the original is no fair yardstick.
  // The expected picture is made by the same split and merge, and both sides carry the same
  // rounding.
  ASSERT_TRUE(mytools::SplitLab(original, grey, QLatin1Char('L'), true));
  ASSERT_TRUE(mytools::MergeLab(grey, tables, QStringLiteral("L")));
  EXPECT_TRUE(c->Layers()[0].Bitmap().SameContent(tables));
}

TEST_F(PaletteChannels, ChannelCopyMakesOneGreyExtraChannel) {
  TMDIChild* c = ColourDoc();
  // This colour tells rounding from cutting off: its weighted sum 62.8 must become 63, not 62.
  c->Layers()[0].Bitmap().SetPixel(0, 2, CreateRGB(101, 50, 25));
  c->Layers()[0].Bitmap().SetPixel(1, 2, CreateRGB(0, 255, 0));
  ShowChannels();
  // Copying while the composite is chosen mixes the three colours into one grey. The extra channel
  // becomes entry 4 of the list, and its caption ends in the letter of the channel it was copied
  // from.
  palette->ChannelCopy_MenuItemClick();
  EXPECT_EQ(EditChannel, QLatin1Char('X'));
  ASSERT_EQ(palette->ImageEnMView1->ImageCount(), 5);
  EXPECT_EQ(palette->ImageEnMView1->ImageTopText(4), QStringLiteral("Kopie Kanal A"));
  // 0.3 R + 0.6 G + 0.1 B, rounded: 62.8 -> 63, 153 -> 153.
  const TIEBitmap& extra = palette->AlphaChannels_ImageEnView->IEBitmap();
  EXPECT_EQ(extra.Pixel(0, 2), TRGB(63, 63, 63));
  EXPECT_EQ(extra.Pixel(1, 2).r, 153);
  EXPECT_EQ(c->Layers().CurrentLayer().Name, QStringLiteral("ChannelLayerX"));
  palette->ChannelCopy_MenuItemClick();  // replaces the entry
  EXPECT_EQ(palette->ImageEnMView1->ImageCount(), 5);
  // With the composite chosen again, deleting the extra channel leaves the four standard entries.
  palette->ImageEnMView1->SetSelectedImage(0);
  palette->AlphaChannelDelete_MenuItemClick();
  EXPECT_EQ(palette->ImageEnMView1->ImageCount(), 4);
}

TEST_F(PaletteChannels, ChannelToSelectionAndBack) {
  TMDIChild* c = ColourDoc();
  c->Layers()[0].Bitmap().SetPixel(9, 4, CreateRGB(101, 50, 25));
  c->Layers()[0].Bitmap().SetPixel(10, 4, CreateRGB(0, 255, 0));
  ShowChannels();
  palette->ChannelSelection_GlowButtonClick();
  ASSERT_TRUE(c->ImageEnVect->Selected());
  // The mask holds a grey level per pixel, not just in or out. Its weights differ from those of
  // the channel copy, and it cuts off instead of rounding: the colour 101, 50, 25 gives 64 here
  // and 63 there.
  const TIEMask& sel = c->ImageEnVect->Selection().Mask();
  // Trunc(0.33 R + 0.56 G + 0.11 B): 64.08 -> 64, 142.8 -> 142.
  EXPECT_EQ(sel.ScanLine(4)[9], 64);
  EXPECT_EQ(sel.ScanLine(4)[10], 142);
  EXPECT_TRUE(palette->ChannelSelectionSave_AdvGlowButton->isEnabled());
  // The selection kept as the extra channel.
  palette->ChannelSelectionSave_AdvGlowButtonClick();
  EXPECT_EQ(palette->AlphaChannels_ImageEnView->IEBitmap().Pixel(9, 4), TRGB(64, 64, 64));
  EXPECT_EQ(EditChannel, QLatin1Char('X'));
  // 'X' reads the extra channel only where it lies over the layer.
  palette->ImageEnMView1->SetSelectedImage(0);
  // Set by hand after the composite is selected, because selecting entry 0 puts 'A' into
  // EditChannel. The order of these two lines matters.
  EditChannel = QLatin1Char('X');
  // Half as wide as the 16-pixel layer: column 3 is covered and takes the grey 90, column 12 lies
  // outside and must be 0, that is, not selected.
  TIEBitmap narrow(8, 8);
  narrow.Fill(TRGB(90, 90, 90));
  palette->AlphaChannels_ImageEnView->IEBitmap() = narrow;
  palette->ChannelSelection_GlowButtonClick();
  EXPECT_EQ(c->ImageEnVect->Selection().Mask().ScanLine(4)[3], 90);
  EXPECT_EQ(c->ImageEnVect->Selection().Mask().ScanLine(4)[12], 0);
}

TEST_F(PaletteChannels, MasksSitAboveTheirLayerHiddenAndLocked) {
  TMDIChild* c = mvtest::AdoptLayerDoc(*form, 30, 20, {QRect(2, 3, 10, 10), QRect(5, 6, 10, 10)});
  palette->RefreshLayerControls();
  // Layer 0 is the background and the two rectangles are layers 1 and 2. The mask goes in directly
  // above the current layer, here at index 3, and takes over its position.
  c->Layers().SetLayersCurrent(2);
  palette->newMask_menuitemClick();
  ASSERT_EQ(c->Layers().LayersCount(), 4);
  const TIELayer& m = c->Layers()[3];
  EXPECT_EQ(m.Name, QStringLiteral("Maske Ebene 2"));
  EXPECT_TRUE(m.IsMask);
  EXPECT_FALSE(m.Visible);
  EXPECT_TRUE(m.Locked);
  EXPECT_EQ(QPoint(m.PosX, m.PosY), QPoint(5, 6));
  // White lets the whole layer show: applied with grey 255, a mask changes no colour and leaves
  // full alpha.
  EXPECT_EQ(m.Bitmap().Pixel(0, 0), TRGB(255, 255, 255));
  // The second mask goes in at index 2 and pushes the old layer 2 and its mask up to 3 and 4. This
  // command starts with black, which hides everything.
  c->Layers().SetLayersCurrent(1);
  palette->Mask_AdvGlowMenuButtonClick();
  EXPECT_EQ(c->Layers()[2].Name, QStringLiteral("Maske Ebene 1"));
  EXPECT_EQ(c->Layers()[2].Bitmap().Pixel(3, 3), TRGB(0, 0, 0));
  EXPECT_EQ(c->Layers().LayersCount(), 5);
}

TEST_F(PaletteChannels, ApplyingAGreyMaskGivesAlphaAndLightensTowardsWhite) {
  TMDIChild* c = mvtest::AdoptLayerDoc(*form, 30, 20, {QRect(0, 0, 10, 10)});
  palette->RefreshLayerControls();
  c->Layers()[1].Bitmap().Fill(CreateRGB(0, 100, 255));
  c->Layers().SetLayersCurrent(1);
  palette->MaskFromLayer_menuitemClick();
  TIELayer& m = c->Layers().CurrentLayer();
  ASSERT_TRUE(m.IsMask);
  m.Bitmap().Fill(TRGB(128, 128, 128));
  // Counted after the mask was made, so the difference is the cost of applying it alone: one step,
  // which brings back the mask layer when undone.
  const int steps = c->Proc().UndoCount();
  palette->Maskeanwenden_menuitemClick();
  ASSERT_EQ(c->Layers().LayersCount(), 2);
  const TIEBitmap& b = c->Layers()[1].Bitmap();
  EXPECT_EQ(b.Alpha(4, 4), 128);
  EXPECT_EQ(b.Pixel(4, 4).r, 127);  // 0 - Round(-255 * (1 - 128 / 255))
  EXPECT_EQ(b.Pixel(4, 4).b, 255);
  EXPECT_EQ(c->Proc().UndoCount(), steps + 1);
  EXPECT_EQ(c->Proc().UndoCaptions(0), QStringLiteral("Maske anwenden"));
  c->Proc().Undo();
  EXPECT_EQ(c->Layers().LayersCount(), 3);
  // A layer turned into a mask.
  c->Layers().SetLayersCurrent(1);
  // The layer becomes a mask in place: it keeps its index and gets a new name. The background
  // refuses the same command.
  palette->EbenealsMaskeverwenden1Click();
  EXPECT_EQ(c->Layers()[1].Name, QStringLiteral("Maskenebene 1"));
  EXPECT_TRUE(c->Layers()[1].IsMask);
  c->Layers().SetLayersCurrent(0);
  palette->EbenealsMaskeverwenden1Click();
  EXPECT_FALSE(c->Layers()[0].IsMask);
}

TEST_F(PaletteChannels, ApplyingAMaskLightensByTheHiddenShare) {
  // v' = v - Round((v - 255) * (1 - a / 255)) for a mask grey a.
  struct Case {
    // Traced for value 100 and grey 128: (100 - 255) * (1 - 128 / 255) = -77.2, rounded -77, so
    // the result is 177. Grey 0 gives pure white, grey 255 leaves the value alone, and white stays
    // white at any grey.
    int v, a, lightened;
  } cases[] = {{0, 128, 127}, {0, 0, 255}, {0, 255, 0}, {100, 128, 177}, {200, 64, 241}, {255, 10, 255}};
  for (const Case& k : cases) {
    // Both inputs in one number: 100128 means value 100 and grey 128.
    SCOPED_TRACE(k.v * 1000 + k.a);
    TMDIChild* c = mvtest::AdoptLayerDoc(*form, 8, 8, {QRect(0, 0, 4, 4)});
    palette->RefreshLayerControls();
    c->Layers()[1].Bitmap().Fill(CreateRGB(k.v, k.v, k.v));
    c->Layers().SetLayersCurrent(1);
    palette->MaskFromLayer_menuitemClick();
    c->Layers().CurrentLayer().Bitmap().Fill(TRGB(uint8_t(k.a), uint8_t(k.a), uint8_t(k.a)));
    palette->Maskeanwenden_menuitemClick();
    EXPECT_EQ(c->Layers()[1].Bitmap().Alpha(1, 1), k.a);
    EXPECT_EQ(c->Layers()[1].Bitmap().Pixel(1, 1).g, k.lightened);
    // Each case has a document of its own, closed with Changed cleared, so that no case builds on
    // the alpha left by the one before.
    c->Changed = false;
    c->close();
  }
}

}  // namespace
