// The main window's pixel effects: the routines on known pictures, and the
// commands on a real document through their menu items.
#include <QAction>

#include "MenuCommandTest.h"
#include "adjust/SW_Unit.h"
#include "imagepack/IEPixelEffects.h"
#include "imagepack/view/TImageEnVect.h"

namespace {

// Checks the pixel routines first on small bitmaps made by Flat, where the result can be worked
// out by hand, then the menu commands that use such effects on a document. A command puts its
// result on an action layer, so the tests call MergeTemplayer before they read layer 0. Questions
// are answered from a queue in the order they appear, which means the answers go in before
// Trigger. The last part follows one command through three questions, with a cancel at each of
// them.
TIEBitmap Flat(int w, int h, TRGB c) {
  TIEBitmap b(w, h);
  b.Fill(c);
  return b;
}

// Counts pure white and rounds down; the product is taken in long, before the division, so small
// shares are not lost.
int WhiteShare(const TIEBitmap& b) {  // in per cent
  long white = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) white += b.Pixel(x, y) == TRGB{255, 255, 255};
  return int(white * 100 / (long(b.Width()) * b.Height()));
}

TEST(PixelDistribution, BlackWhiteAndGrey) {
  TIEBitmap black = Flat(40, 30, TRGB{0, 0, 0});
  ASSERT_TRUE(IEPixelDistribution(black));
  EXPECT_EQ(WhiteShare(black), 0);
  TIEBitmap white = Flat(40, 30, TRGB{255, 255, 255});
  IEPixelDistribution(white);
  // The first pixel's 255 is not above 255, so it turns black and passes its value on; the pixel
  // below then goes over the limit.
  EXPECT_EQ(white.Pixel(0, 0), (TRGB{0, 0, 0})) << "only sums above 255 turn white";
  EXPECT_EQ(white.Pixel(0, 1), (TRGB{255, 255, 255}));
  EXPECT_GE(WhiteShare(white), 95);
  TIEBitmap grey = Flat(64, 64, CreateRGB(128, 128, 128));
  IEPixelDistribution(grey);
  // 128 of 255 is about half, so half the pixels should be white. The tolerance of 3 allows for
  // the start at the borders.
  EXPECT_NEAR(WhiteShare(grey), 50, 3);
  for (int y = 0; y < grey.Height(); ++y)
    for (int x = 0; x < grey.Width(); ++x) {
      const TRGB p = grey.Pixel(x, y);
      ASSERT_TRUE(p == (TRGB{0, 0, 0}) || p == (TRGB{255, 255, 255})) << x << "," << y;
    }
}

TEST(PixelDistribution, ColumnsAsTallAsThePicture) {
  // Taller than the fixed error columns of old (10,500 rows).
  TIEBitmap tall = Flat(40, 12000, CreateRGB(128, 128, 128));
  ASSERT_TRUE(IEPixelDistribution(tall));
  EXPECT_NEAR(WhiteShare(tall), 50, 3);
  // The other pixel format must be refused with false.
  TIEBitmap grey8(4, 4, ie8g);
  EXPECT_FALSE(IEPixelDistribution(grey8)) << "24-bit only";
}

// The left half is 40 and the right half 200, so a useful threshold lies above 40 and at most at
// 200. A picture with a single level has nothing to separate and gives the fixed value 128.
TEST(EntropyThreshold, LiesBetweenTwoLevels) {
  TIEBitmap b = Flat(10, 10, CreateRGB(40, 40, 40));
  for (int y = 0; y < 10; ++y)
    for (int x = 5; x < 10; ++x) b.SetPixel(x, y, CreateRGB(200, 200, 200));
  const int t = IEEntropyThreshold(b);
  EXPECT_GT(t, 40);
  EXPECT_LE(t, 200);
  EXPECT_EQ(IEEntropyThreshold(Flat(4, 4, CreateRGB(7, 7, 7))), 128);
}

TEST(Sharpening, MedianAndAutoSharpLeaveFlatAreasAndRaiseEdges) {
  TIEBitmap flat = Flat(9, 9, CreateRGB(100, 100, 100));
  // The routines change the bitmap they are given, so each gets its own copy and flat stays for
  // comparison.
  TIEBitmap a = flat, m = flat;
  IEAutoSharp(a, 68, 0.035);
  IEMedianSharpen(m, 5, 5, 1, 10);
  EXPECT_EQ(a.Pixel(4, 4), flat.Pixel(4, 4));
  EXPECT_EQ(m.Pixel(4, 4), flat.Pixel(4, 4));
  // A single bright pixel: the median does not see it, so it is pushed up.
  TIEBitmap spike = flat;
  spike.SetPixel(4, 4, CreateRGB(150, 150, 150));
  TIEBitmap ms = spike;
  IEMedianSharpen(ms, 5, 5, 1, 10);
  EXPECT_EQ(ms.Pixel(4, 4), CreateRGB(200, 200, 200)) << "150 + (150 - 100)";
  // The 105.56 used below is the mean of the 3 x 3 block around the spike: (8 x 100 + 150) / 9.
  IEAutoSharp(spike, 68, 0.035);
  // 150 + 0.68 x (150 - 105.56) = 180.2
  EXPECT_EQ(spike.Pixel(4, 4), CreateRGB(180, 180, 180));
  EXPECT_EQ(spike.Pixel(0, 0), flat.Pixel(0, 0));
}

TEST(ColourCount, DistinctColoursOfAnyFormat) {
  TIEBitmap b(16, 16);
  // Red is x * 16 + y, which runs from 0 to 255 without a repeat over 16 x 16 pixels, so the count
  // must be 256.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) b.SetPixel(x, y, CreateRGB(x * 16 + y, 3, 9));
  EXPECT_EQ(IECalcImageNumColors(b), 256);
  EXPECT_EQ(IECalcImageNumColors(Flat(5, 5, TRGB{1, 2, 3})), 1);
}

TEST(SelectedAreaAlpha, FollowsTheCoverage) {
  TIEBitmap b = Flat(4, 1, TRGB{1, 2, 3});
  TIEMask sel(4, 1);
  sel.SetValue(1, 0, 255);
  sel.SetValue(2, 0, 128);
  // Alpha moves towards the given value by the mask's share: coverage 0 keeps 255, 255 gives 0,
  // and 128 leaves 255 - 128 = 127.
  ASSERT_TRUE(IESetSelectedAreaAlpha(b, sel, 0));
  EXPECT_EQ(b.Alpha(0, 0), 255);
  EXPECT_EQ(b.Alpha(1, 0), 0);
  EXPECT_EQ(b.Alpha(2, 0), 127);
  EXPECT_FALSE(IESetSelectedAreaAlpha(b, TIEMask(3, 1), 0)) << "a mask of another size";
}

// ---- the commands ----

using PixelEffectCommands = mvtest::MenuCommandTest;

// A fresh document per item keeps the layers and undo steps of one variant out of the next.
// Sobelfarbig1 is the one expected to blend by multiplying.
TEST_F(PixelEffectCommands, SobelColouredMultipliesTheOthersStayNormal) {
  for (const char* item : {"Sobel", "Sobel2", "Sobel1", "Sobelfarbig1"}) {
    TMDIChild* c = Doc();
    const int steps = c->Proc().UndoCount();
    Trigger(item);
    ASSERT_GT(c->LayerCount(), 1) << item << ": the action layer";
    const TIELayer& action = c->Layers().CurrentLayer();
    EXPECT_EQ(action.Operation, QLatin1String(item) == "Sobelfarbig1" ? ielMul : ielNormal) << item;
    EXPECT_EQ(c->Proc().UndoCount(), steps + 1) << item;
    EXPECT_EQ(c->Proc().UndoCaptions(0), "Sobel");
    // Merged at the end, so that no action layer is open when the next document is made.
    form->MergeTemplayer(true);
  }
}

// The stored width cannot be read directly. The command is therefore called once more and
// cancelled, and the value offered in that question shows what was kept: 20 became 15, and 0
// became 1.
TEST_F(PixelEffectCommands, GrowthWidthIsHeldToOneToFifteenAndALetterChangesNothing) {
  TMDIChild* c = Doc();
  const TIEBitmap before = c->Layers()[0].Bitmap();
  // Two answers are queued: the text that is no number, then OK for the message it causes.
  Dialogs().Answer(vcl::mrOk, QStringLiteral("abc"));
  Dialogs().Answer(vcl::mrOk);  // the message
  Trigger("dunkleBereicheerweitern");
  EXPECT_EQ(c->LayerCount(), 1) << "no action layer";
  EXPECT_EQ(Dialogs().Requests().back().kind, vcl::TDialogRequest::Message);
  Dialogs().Answer(vcl::mrOk, QStringLiteral("20"));
  Trigger("dunkleBereicheerweitern");
  // Merges the action layer of the accepted run, so that the next call starts from a plain
  // picture.
  form->MergeTemplayer(true);
  Dialogs().Answer(vcl::mrCancel);
  Trigger("dunkleBereicheerweitern");
  EXPECT_EQ(Dialogs().Requests().back().value, "15") << "20 is stored as 15";
  Dialogs().Answer(vcl::mrOk, QStringLiteral("0"));
  Trigger("HelleBereichevergroessern1");
  form->MergeTemplayer(true);
  Dialogs().Answer(vcl::mrCancel);
  Trigger("HelleBereichevergroessern1");
  EXPECT_EQ(Dialogs().Requests().back().value, "1") << "0 is stored as 1";
}

TEST_F(PixelEffectCommands, DarkAreasSpreadByTheGivenWidth) {
  TMDIChild* c = Doc(20, 20);
  c->Layers()[0].Bitmap().Fill(TRGB{200, 200, 200});
  c->Layers()[0].Bitmap().SetPixel(10, 10, TRGB{0, 0, 0});
  // The pixels were written straight into the bitmap, so the document has to be told before the
  // command runs.
  c->PictureChanged();
  Dialogs().Answer(vcl::mrOk, QStringLiteral("2"));
  Trigger("dunkleBereicheerweitern");
  form->MergeTemplayer(true);
  // The diagonal neighbour two steps out is black as well, so the dark area grows as a square and
  // not as a disc.
  EXPECT_EQ(Px(c, 0, 12, 12), (TRGB{0, 0, 0})) << "two pixels out";
  EXPECT_EQ(Px(c, 0, 13, 10), (TRGB{200, 200, 200})) << "not three";
}

// The selection runs from (10, 10) to (30, 20): (2, 2) lies outside and must keep its colour, (15,
// 15) inside must become black or white.
TEST_F(PixelEffectCommands, PixelDistributionChangesOnlyTheSelectionAndKeepsIt) {
  TMDIChild* c = Doc(40, 30);
  const TRGB outside = Px(c, 0, 2, 2);
  c->ImageEnVect->Select(10, 10, 30, 20);
  Trigger("Pixeldistribution");
  form->MergeTemplayer(true);
  EXPECT_EQ(Px(c, 0, 2, 2), outside);
  const TRGB in = Px(c, 0, 15, 15);
  EXPECT_TRUE(in == (TRGB{0, 0, 0}) || in == (TRGB{255, 255, 255}));
  ASSERT_TRUE(c->ImageEnVect->Selected());
  EXPECT_EQ(c->ImageEnVect->SelX1(), 10);
  EXPECT_EQ(c->ImageEnVect->SelY2(), 20);
}

// Takes one small document through several commands in turn, each building on the last: count the
// colours, clear one colour, clear a selection, then fill the clear parts.
TEST_F(PixelEffectCommands, TransparencyCommandsAndTheColourCount) {
  TMDIChild* c = Doc(8, 6);
  TIEBitmap& b = c->Layers()[0].Bitmap();
  b.Fill(TRGB{10, 20, 30});
  b.SetPixel(0, 5, CreateRGB(1, 2, 3));  // bottom left
  // The same colour as bottom left, but at the top right: it shows that the command matches by
  // colour and not by place.
  b.SetPixel(7, 0, CreateRGB(1, 2, 3));
  b.SetPixel(7, 5, CreateRGB(9, 9, 9));  // bottom right
  c->PictureChanged();
  Dialogs().Answer(vcl::mrOk);
  Trigger("AnzahlFarben2");
  EXPECT_EQ(Dialogs().Requests().back().text, "3 Farben im aktiven Bild !");
  Trigger("setzeFarbeuntenrechtsalsTransparent2");
  ASSERT_TRUE(b.HasAlphaChannel());
  EXPECT_EQ(b.Alpha(7, 0), 0) << "the bottom-left colour";
  EXPECT_EQ(b.Alpha(7, 5), 255);
  // (3, 3) lies in this selection and (5, 3) outside it; the two are compared after the command.
  c->ImageEnVect->Select(2, 2, 4, 4);
  Trigger("setzeselektiertenBerechTransparent2");
  EXPECT_EQ(c->Layers()[0].Bitmap().Alpha(3, 3), 0);
  EXPECT_EQ(c->Layers()[0].Bitmap().Alpha(5, 3), 255);
  c->ImageEnVect->Deselect();
  form->back_color = 0x0000FF;  // red
  Trigger("tranzparenzmitHintergrundfuellen1");
  // The pixel cleared before takes the background colour and is opaque again.
  EXPECT_EQ(Px(c, 0, 3, 3), CreateRGB(255, 0, 0));
  EXPECT_EQ(c->Layers()[0].Bitmap().Alpha(3, 3), 255);
}

// The border is one pixel on each side, so 20 x 10 becomes 22 x 12. The corner of the new border
// must be fully clear while the middle keeps some cover.
TEST_F(PixelEffectCommands, SoftEdgeAddsAClearBorder) {
  TMDIChild* c = Doc(20, 10);
  Dialogs().Answer(vcl::mrCancel);  // the width question: the command goes on
  Trigger("weicheKante1");
  ASSERT_EQ(c->PictureWidth(), 22);
  ASSERT_EQ(c->PictureHeight(), 12);
  const TIEBitmap& b = c->Layers()[0].Bitmap();
  ASSERT_TRUE(b.HasAlphaChannel());
  EXPECT_EQ(b.Alpha(0, 0), 0);
  EXPECT_GT(b.Alpha(11, 6), 0);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "weiche Kante");
}

}  // namespace

namespace {

// Starting from neutral grey, where the three channels are equal, each shift comes from the curves
// alone.
TEST_F(PixelEffectCommands, CrossProcessingLiftsRedAndGreenAndLowersBlue) {
  TMDIChild* c = Doc(10, 10);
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

namespace {

// The variant of the line drawing asks three things on its way: the area
// protection's threshold, the threshold dialog, the width of the dark areas.
class LineDrawingVariant : public PixelEffectCommands {
protected:
  // Dark grey on the left, light grey on the right: one edge at x = 20.
  TMDIChild* Halves() {
    TMDIChild* c = Doc(40, 30);
    TIEBitmap& b = c->Layers()[0].Bitmap();
    // Columns 0 to 19 are dark and 20 to 39 light, so the edge falls between 19 and 20.
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) b.SetPixel(x, y, x < 20 ? CreateRGB(60, 60, 60) : CreateRGB(200, 200, 200));
    c->PictureChanged();
    return c;
  }
  // Queues the answers; the threshold dialog is shown, its preview run, then left with `dialog`.
  void Script(int protection, int dialog, int width) {
    Dialogs().Answer(protection, QStringLiteral("25"));
    // After a cancel here no further question comes. A queued rest would stay pending and fail the
    // check for zero in the tests.
    if (protection != vcl::mrOk) return;
    // The dialog code is captured by value, because the handler runs after Script has returned.
    Dialogs().Handle([this, dialog](const vcl::TDialogRequest& rq) {
      auto* d = dynamic_cast<TSW_Form*>(rq.dialog);
      EXPECT_NE(d, nullptr) << "the threshold dialog comes second";
      if (!d) return vcl::TDialogAnswer{vcl::mrCancel};
      d->show();
      mvtest::ProcessEvents(0);
      // Fires the preview timer by hand until it switches itself off, at most 30 times so that a
      // timer that stays on cannot hang the test.
      for (int i = 0; i < 30 && d->Timer1->Enabled(); ++i) d->Timer1->Fire();
      // The dialog is left through its real button or the Escape key, so its own closing code runs
      // as well.
      if (dialog == vcl::mrOk) QTest::mouseClick(d->OK_AdvGlowButton, Qt::LeftButton);
      else QTest::keyClick(d, Qt::Key_Escape);
      return vcl::TDialogAnswer{dialog};
    });
    // The width is asked only after the threshold dialog was accepted, so an answer is queued just
    // for that case.
    if (dialog == vcl::mrOk) Dialogs().Answer(width, QStringLiteral("1"));
  }
};

TEST_F(LineDrawingVariant, DrawsTheEdgeBlackOnWhiteInOneLayerAndOneUndoRestores) {
  TMDIChild* c = Halves();
  // A copy, since the undo at the end is compared with the state before the command.
  const TIEBitmap before = c->Layers()[0].Bitmap();
  const int steps = c->Proc().UndoCount();
  Script(vcl::mrOk, vcl::mrOk, vcl::mrOk);
  Trigger("Strichzeichnung1");
  EXPECT_EQ(Dialogs().Pending(), 0) << "all three questions were asked";
  ASSERT_EQ(c->LayerCount(), 1) << "the drawing is merged into the picture";
  EXPECT_FALSE(c->templayer);
  const TIEBitmap& b = c->Layers()[0].Bitmap();
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const TRGB p = b.Pixel(x, y);
      ASSERT_TRUE(p == CreateRGB(0, 0, 0) || p == CreateRGB(255, 255, 255)) << x << "," << y;
    }
  // Both columns next to the edge are black, one on each side of it.
  EXPECT_EQ(b.Pixel(19, 15), CreateRGB(0, 0, 0)) << "the edge is a black line";
  EXPECT_EQ(b.Pixel(20, 15), CreateRGB(0, 0, 0));
  EXPECT_EQ(b.Pixel(5, 15), CreateRGB(255, 255, 255)) << "flat areas are white";
  EXPECT_EQ(b.Pixel(34, 15), CreateRGB(255, 255, 255));
  EXPECT_EQ(c->Proc().UndoCount(), steps + 1);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "Strichzeichnung var.");
  EXPECT_FALSE(c->ImageEnVect->Selected()) << "the turned selection does not stay";
  // A single undo must bring back the picture and the old step count, although the command works
  // in several stages.
  form->UndoClick(form->Undo_AdvGlowButton);
  ASSERT_EQ(c->LayerCount(), 1);
  EXPECT_EQ(c->Layers()[0].Bitmap().Pixel(5, 15), before.Pixel(5, 15));
  EXPECT_EQ(c->Layers()[0].Bitmap().Pixel(34, 15), before.Pixel(34, 15));
  EXPECT_EQ(c->Proc().UndoCount(), steps);
}

// The three rows cancel one question later each time. A 0 marks a question that is not reached, so
// Script does not use that value.
TEST_F(LineDrawingVariant, ACancelOnTheWayLeavesPictureLayersAndUndoListAsBefore) {
  struct Case {
    const char* what;
    int protection, dialog, width;
  };
  for (const Case& k : {Case{"the protection's threshold", vcl::mrCancel, 0, 0},
                        Case{"the threshold dialog", vcl::mrOk, vcl::mrCancel, 0},
                        Case{"the width of the dark areas", vcl::mrOk, vcl::mrOk, vcl::mrCancel}}) {
    SCOPED_TRACE(k.what);
    TMDIChild* c = Halves();
    // The command works with a selection of its own, so one is set beforehand to see that the
    // user's selection comes back after a cancel.
    c->ImageEnVect->Select(2, 2, 10, 10);
    const int steps = c->Proc().UndoCount();
    Script(k.protection, k.dialog, k.width);
    Trigger("Strichzeichnung1");
    EXPECT_EQ(Dialogs().Pending(), 0);
    EXPECT_EQ(c->LayerCount(), 1);
    EXPECT_FALSE(c->templayer);
    EXPECT_EQ(Px(c, 0, 5, 15), CreateRGB(60, 60, 60));
    EXPECT_EQ(Px(c, 0, 34, 15), CreateRGB(200, 200, 200));
    EXPECT_EQ(c->Proc().UndoCount(), steps);
    ASSERT_TRUE(c->ImageEnVect->Selected());
    EXPECT_EQ(c->ImageEnVect->SelX1(), 2);
    EXPECT_EQ(c->ImageEnVect->SelY2(), 10);
  }
}

}  // namespace
