// The number and text rules of the document bookkeeping.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/Childwin_rules.h"
#include "app/MainWindow_documents.h"

using namespace docstate;

// Half the grid is the integer 15 / 2 = 7, so 22 with remainder 7 goes up to 30 while 6 falls to
// 0. Below zero the remainder is simply dropped: -23 leaves -8 and lands on -15.
TEST(DocumentRules, SnapToAFifteenPixelGrid) {
  struct Case { int pos, snapped; } cases[] = {
      {7, 15}, {22, 30}, {-8, 0}, {6, 0}, {0, 0}, {15, 15}, {14, 15}, {-22, -15}, {-23, -15} /* negative remainders never round away */, {29, 30}};
  for (auto c : cases) EXPECT_EQ(childwin::SnapToGrid(c.pos, 15), c.snapped) << c.pos;
}

// Grids of 0 and 1 need their own exit. A remainder by 0 is undefined, and with 1 the half is 0,
// so the rounding rule would push 7 on to 8.
TEST(DocumentRules, SnapWithoutAGridLeavesThePosition) {
  EXPECT_EQ(childwin::SnapToGrid(7, 1), 7);
  EXPECT_EQ(childwin::SnapToGrid(-7, 0), -7);
  EXPECT_EQ(childwin::SnapToGrid(3, 2), 4);  // half of 2 is 1: a remainder of 1 rounds up
}

// Below 100 the slider stands at zoom minus 100. Above it nine percent make one step: 190 gives 90
// / 9 = 10, and 800 gives 77.8, rounded to 78. 122.5 is 2.5 steps and ties to the even 2.
TEST(DocumentRules, ZoomSliderFollowsTheZoom) {
  struct Case { double zoom; int pos; } cases[] = {
      {190, 10}, {50, -50}, {100, 0}, {104.5, 0}, {113.5, 2} /* 1.5 ties to even */, {122.5, 2}, {1, -99}, {800, 78}};
  for (auto c : cases) EXPECT_EQ(ZoomSliderPosition(c.zoom), c.pos) << c.zoom;
}

// The size is width times height times the bytes of a pixel, in units of 1024 * 1024: 1000x1000 at
// three bytes is 2.86. One bit a pixel gives 0.125, shown as 0.13, and six bytes bring in the
// thousands separator.
TEST(DocumentRules, ImageSizeTextsByPixelFormat) {
  struct Case { TIEPixelFormat pf; int w, h; bool exif, multi, german; const char* text; } cases[] = {
      {ie24RGB, 1000, 1000, false, false, false, "Image Size 1000x1000xTrueColors=2.86MB  no ExifData"},
      {ie24RGB, 1000, 1000, true, false, false, "Image Size 1000x1000xTrueColors=2.86MB  with ExifData"},
      {ie24RGB, 1000, 1000, false, true, false, "Image Size 1000x1000xTrueColors=2.86MB  MultiImage,  no ExifData"},
      {ie1g, 1024, 1024, false, false, false, "Image Size 1024x1024xBlack&Withe=0.13MB  no ExifData"},
      {ie8g, 1024, 1024, false, false, false, "Image Size 1024x1024x256Colors=1.00MB  no ExifData"},
      {ie48RGB, 20000, 10000, false, false, false, "Image Size 20000x10000x48bitColors=1,144.41MB  no ExifData"},
      {ie24RGB, 1000, 1000, false, false, true, "Bildgröße 1000x1000xTrueColors=2.86MB  ohne Exif-Daten"},
      {ie24RGB, 1000, 1000, true, false, true, "Bildgröße 1000x1000xTrueColors=2.86MB  mit Exif-Daten"},
      {ie24RGB, 1000, 1000, false, true, true, "Bildgröße 1000x1000xTrueColors=2.86MB  Mehrbilddatei,  ohne Exif-Daten"},
  };
  for (auto& c : cases)
    EXPECT_EQ(ImageSizeText(c.w, c.h, ColorDepthOf(c.pf), c.exif, c.multi, c.german).toStdString(), c.text);
  // A format without a known depth must say so through the flag, since the caller would otherwise
  // format a size from it.
  EXPECT_FALSE(ColorDepthOf(ienull).known);
}

// A selection counts three bytes a pixel whatever the colour name says: 100 * 50 * 3 / 1024 =
// 14.65, also for Black&Withe.
TEST(DocumentRules, SelectionZoomAndLayerTextsInBothLanguages) {
  EXPECT_EQ(SelectionSizeText(100, 50, "TrueColors", false).toStdString(), "Selection Size 100x50xTrueColors=14.65KB");
  EXPECT_EQ(SelectionSizeText(100, 50, "Black&Withe", true).toStdString(), "Auswahlgröße 100x50xBlack&Withe=14.65KB");
  EXPECT_EQ(ZoomText(190, true).toStdString(), "Zoomfaktor = 190.0%");
  EXPECT_EQ(ZoomText(33.333, false).toStdString(), "Zoom factor = 33.3%");
  EXPECT_EQ(ImageZoomText(50, true).toStdString(), "Bild-Zoomfaktor = 50.0%");
  EXPECT_EQ(LayerStatusText(2, 3, false).toStdString(), "Layer=2 LCount=3");
  EXPECT_EQ(LayerStatusText(0, 1, true).toStdString(), "Ebene=0 Ebenen=1");
  EXPECT_EQ(FadeReminderText(true).toStdString(), "Aktion abschwächen !");
  EXPECT_EQ(FadeReminderText(false).toStdString(), "Fade the action !");
}

// The counter belongs to the caller and is changed through the argument. Ten active calls stay
// quiet, later ones answer true, and one inactive call sets it back to 0.
TEST(DocumentRules, FadeReminderFromTheEleventhTick) {
  int ticks = 0;
  for (int i = 1; i <= 10; ++i) EXPECT_FALSE(FadeReminderTick(ticks, true)) << i;
  EXPECT_TRUE(FadeReminderTick(ticks, true));
  EXPECT_TRUE(FadeReminderTick(ticks, true));
  EXPECT_FALSE(FadeReminderTick(ticks, false));
  EXPECT_EQ(ticks, 0);
  EXPECT_FALSE(FadeReminderTick(ticks, true));  // the count starts again
}

// The page question needs a PDF or TIF name in either letter case, exactly one listed line and a
// change. The last flag alone is enough too, even for a PNG with no line.
TEST(DocumentRules, CloseQuestionConditionsAndTexts) {
  EXPECT_TRUE(childwin::AsksPageSetQuestion("/p/a.pdf", 1, true, false));
  EXPECT_TRUE(childwin::AsksPageSetQuestion("/p/a.TIF", 1, true, false));
  EXPECT_FALSE(childwin::AsksPageSetQuestion("/p/a.tif", 2, true, false));
  EXPECT_FALSE(childwin::AsksPageSetQuestion("/p/a.tif", 1, false, false));
  EXPECT_FALSE(childwin::AsksPageSetQuestion("/p/a.png", 1, true, false));
  EXPECT_TRUE(childwin::AsksPageSetQuestion("/p/a.png", 0, false, true));
  EXPECT_EQ(childwin::SaveQuestionText("/p/a.png", true).toStdString(), "Bild speichern unter \"/p/a.png\" ?");
  EXPECT_EQ(childwin::SaveQuestionText("Neu1", false).toStdString(), "Save picture as \"Neu1\" ?");
}

// insert().second is false for a name already in the set, which exposes a duplicate row.
TEST(DocumentRules, EveryDocumentControlIsListedOnceWithARule) {
  std::set<std::string> names;
  for (const auto& c : DocControlTable()) {
    EXPECT_TRUE(names.insert(c.name).second) << c.name;
    EXPECT_NE(c.rules, 0u) << c.name;
    // a control that opening enables by the clipboard is never also enabled unconditionally
    EXPECT_FALSE((c.rules & dcEnable) && (c.rules & dcPasteable)) << c.name;
  }
  // The caption names the next action, so a Maximize wording, here the German one, means that the
  // window is minimized now.
  EXPECT_EQ(MinimizeCaptionMeansRestore("&Minimize"), false);
  EXPECT_EQ(MinimizeCaptionMeansRestore("&Maximieren"), true);
}
