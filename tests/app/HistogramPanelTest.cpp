// The histogram panel of the main window: the tonal range read-out, the
// histogram box and its options, the page change and the navigator.
#include <gtest/gtest.h>

#include <QMdiArea>

#include "ActionLayerWindowTest.h"
#include "imagepack/view/THistogramBox.h"
#include "imagepack/view/TIENavigator.h"
#include "vcl/IniFiles.h"

namespace {

// Fixture for the read-out tests: Grey paints a picture whose level counts are known, and Readout
// gives back the label the window fills from it.
class HistogramPanel : public mvtest::WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    mvtest::ProcessEvents(0);
  }
  // A grey picture of 100 pixels: `count` of them at each level given, the rest at `rest`.
  TMDIChild* Grey(std::initializer_list<std::pair<int, int>> levels, int rest) {
    // The counts may add up to 100 at most, since i / 10 would otherwise leave the ten rows. The
    // index i runs on across the levels, so {0, 11} and {40, 12} fill pixels 0 to 10 and 11 to 22
    // row by row, and 77 pixels keep the level `rest`.
    TMDIChild* c = NewDoc(10, 10, TRGB{uint8_t(rest), uint8_t(rest), uint8_t(rest)});
    int i = 0;
    for (const auto& [level, count] : levels)
      for (int n = 0; n < count; ++n, ++i) {
        const uint8_t v = uint8_t(level);
        c->Layers()[0].Bitmap().SetPixel(i % 10, i / 10, TRGB{v, v, v});
      }
    // The pixels were written straight into the bitmap, so the window has to be told to work out
    // its read-out again.
    form->Active_Child(false);
    return c;
  }
  QString Readout() const { return form->StaticText2->text(); }
};

// A level counts towards the range once 12 of the 100 pixels have it. The three exclamation marks
// appear when the range starts above 1 or ends below 254, which is why the cases sit on both sides
// of each limit.
TEST_F(HistogramPanel, TonalRangeCountsLevelsThatTwelvePixelsShare) {
  struct TCase {
    const char* name;
    std::initializer_list<std::pair<int, int>> levels;
    int rest;
    int min, max;
    const char* text;
  } cases[] = {
      {"11 black pixels do not count", {{0, 11}, {40, 12}}, 200, 40, 200, "Tonwertumfang: 40 - 200 !!!"},
      {"12 at both ends", {{0, 12}, {255, 12}}, 128, 0, 255, "Tonwertumfang: 0 - 255"},
      {"1 and 254 use the whole range", {{1, 12}, {254, 12}}, 128, 1, 254, "Tonwertumfang: 1 - 254"},
      {"2 does not", {{2, 12}, {254, 12}}, 128, 2, 254, "Tonwertumfang: 2 - 254 !!!"},
      {"uniform", {}, 128, 128, 128, "Tonwertumfang: 128 - 128 !!!"},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.name);
    TMDIChild* c = Grey(t.levels, t.rest);
    EXPECT_EQ(TonalRangeMin, t.min);
    EXPECT_EQ(TonalRangeMax, t.max);
    EXPECT_EQ(Readout(), t.text);
    // No level is -1, so a value that gethist failed to set would show up here.
    int lo = -1, hi = -1;
    form->gethist(lo, hi);
    EXPECT_EQ(lo, t.min);
    EXPECT_EQ(hi, t.max);
    // A changed document would ask whether to save it on closing, so the mark is cleared first.
    c->Changed = false;
    c->close();
    // Runs the deletion that closing has only posted, so the next case starts without this
    // document.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The picture itself would give 0 and 100, so 7 and 9 coming back unchanged show that gethist
// wrote to neither argument.
TEST_F(HistogramPanel, ALayerWithoutPixelsLeavesTheReadOutAsItWas) {
  TMDIChild* c = Grey({{0, 20}}, 100);
  const QString before = Readout();
  TIELayer text(ielkText);
  text.Width = 5;
  text.Height = 5;
  // The text layer must be the current one when gethist is called, hence the index from LayersAdd
  // goes straight on.
  c->Layers().SetLayersCurrent(c->Layers().LayersAdd(text));
  int lo = 7, hi = 9;
  form->gethist(lo, hi);
  EXPECT_EQ(lo, 7);
  EXPECT_EQ(hi, 9);
  EXPECT_EQ(Readout(), before);
}

TEST_F(HistogramPanel, TheBoxFollowsTheDocumentAndCountsOncePerChange) {
  TMDIChild* a = Grey({}, 30);
  TMDIChild* b = NewDoc(8, 8, TRGB{0, 0, 250});
  THistogramBox* box = form->HistogramBox;
  EXPECT_EQ(box->AttachedImageEnProc(), &b->Proc());
  form->Hist_AdvPageControl->setCurrentWidget(form->Hist_AdvTabSheet);
  mvtest::ProcessEvents(0);
  b->ImageEnVect->Select(0, 0, 8, 8);  // the status read-out reports the change once more
  mvtest::ProcessEvents(0);
  // Taken after the events are handled, so that counts caused by the page change and the selection
  // are not charged to the fill below.
  const int runs = box->CountRuns();
  b->Layers()[0].Bitmap().Fill(TRGB{0, 250, 0});
  form->Active_Child(false);  // the refresh after a change: read-out and box
  box->repaint();
  EXPECT_EQ(box->CountRuns(), runs + 1);
  // All 8 x 8 pixels are the same green, so one entry holds all 64.
  EXPECT_EQ(box->Histogram().G[250], 64u);
  EXPECT_EQ(TonalRangeMin, IELuma601(TRGB{0, 250, 0}));
  // What the box shows: the channel's colour in the plot, the grid lines over it.
  const QImage pic = box->Picture();
  EXPECT_EQ(pic.pixelColor(37, 60), QColor(0x70, 0x70, 0x70));
  EXPECT_EQ(pic.pixelColor(75, 125), QColor(124, 124, 124));  // the background below the plot
  form->MdiArea->setActiveSubWindow(a);
  mvtest::ProcessEvents(0);
  EXPECT_EQ(box->AttachedImageEnProc(), &a->Proc());
  b->Changed = false;
  b->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  a->Changed = false;
  a->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The box belongs to the form and outlives both documents, so it must let go of the last one and
  // drop its counts.
  EXPECT_EQ(box->AttachedImageEnProc(), nullptr);
  EXPECT_EQ(box->Histogram().Count, 0u);
}

// The channel kinds combine as flags, whereas hue replaces them all and locks their four boxes.
// The boxes keep their state meanwhile: blue, switched off before hue, is still off after it.
TEST_F(HistogramPanel, HueStandsAloneAndTheOptionsSetStyleAndScale) {
  NewDoc(4, 4, TRGB{0, 0, 255});
  THistogramBox* box = form->HistogramBox;
  EXPECT_EQ(box->HistogramKind(), THistogramKind(hkRed | hkGreen | hkBlue | hkGray));
  form->HistBlue_AdvOfficeCheckBox->click();  // blue off
  EXPECT_EQ(box->HistogramKind(), THistogramKind(hkRed | hkGreen | hkGray));
  form->AdvOfficeCheckBox1->click();  // hue on
  EXPECT_EQ(box->HistogramKind(), THistogramKind(hkHue));
  for (vcl::TCheckBox* c : {form->HistRed_AdvOfficeCheckBox, form->HistGreen_AdvOfficeCheckBox,
                            form->HistBlue_AdvOfficeCheckBox, form->HistGray_AdvOfficeCheckBox})
    EXPECT_FALSE(c->isEnabled());
  EXPECT_EQ(box->Histogram().Hue[0], 16u);  // pure red, all 16 pixels
  form->AdvOfficeCheckBox1->click();        // hue off: the kind from the four boxes again
  EXPECT_TRUE(form->HistRed_AdvOfficeCheckBox->isEnabled());
  EXPECT_EQ(box->HistogramKind(), THistogramKind(hkRed | hkGreen | hkGray));

  EXPECT_EQ(box->HistogramStyle(), hsBars);
  form->Bar_AdvOfficeCheckBox->click();
  EXPECT_EQ(box->HistogramStyle(), hsFilledLines);
  EXPECT_EQ(box->HistogramScale(), iehsLinear);
  form->LinLog_AdvOfficeCheckBox->click();
  EXPECT_EQ(box->HistogramScale(), iehsLogarithmic);
}

TEST_F(HistogramPanel, PagesShowTheSelectionSizeAndTheNavigatorAndTheIndexIsKept) {
  TMDIChild* c = NewDoc(300, 200);
  // The corners give the size expected below: 110 - 10 = 100 wide and 70 - 20 = 50 high.
  c->ImageEnVect->Select(10, 20, 110, 70);  // 100 x 50
  // Qt reports no page change when the page is already current, so another page is shown before
  // the one under test.
  form->Hist_AdvPageControl->setCurrentWidget(form->Hist_AdvTabSheet);
  form->Hist_AdvPageControl->setCurrentWidget(form->Info_AdvTabSheet);
  EXPECT_EQ(form->Selx_Label->text(), "B: 100");
  EXPECT_EQ(form->Sely_label->text(), "H: 50");
  form->Hist_AdvPageControl->setCurrentWidget(form->Navi_AdvTabSheet);
  EXPECT_EQ(form->Navigator->Attached(), c->ImageEnVect);
  EXPECT_EQ(form->Navigator->LayerList()[0].Bitmap().Width(), 300);
  form->RW_Ini(false);
  vcl::TIniFile ini(IniFile());
  // The navigator page was shown last and has index 2; the default -1 would reveal a key that was
  // not written.
  EXPECT_EQ(ini.ReadInteger("View", "HistPageindex", -1), 2);
}

}  // namespace
