// The slider edit: its value model on its own, then the real control driven
// with key and mouse events offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "MervaloTest.h"
#include "fxengine/SliderEdit.h"

using namespace fx;

namespace {

// One row: the decimals, range, value and default handed to the model, then the divisor and slider
// positions it must give back.
struct TPositionCase {
  int decimals;
  double min, max, value, def;
  int intDiv, posMin, posMax, pos, posDef;
};

}  // namespace

// A position is the value times IntDiv, the power of ten for the decimals in use: 7.5 with one
// decimal sits at 75 in a track from 1 to 2500.
TEST(SliderValue, PositionsAreUnitsOfTheLastDecimal) {
  const TPositionCase cases[] = {
      {0, -100, 100, 50, 10, 1, -100, 100, 50, 10},
      {1, 0.1, 250, 7.5, 7.5, 10, 1, 2500, 75, 75},
      {2, -1, 1, 0.29, 0, 100, -100, 100, 29, 0},  // 0.29 * 100 is 28.999... in binary
      {2, -1, 1, -0.29, 0, 100, -100, 100, -29, 0},
      {4, 0, 1, 0.5, 0.25, 10000, 0, 10000, 5000, 2500},
      {9, 0, 1, 0.5, 0, 10000, 0, 10000, 5000, 0},   // decimals limited to 4
      {-3, 0, 10, 2.7, 0, 1, 0, 10, 2, 0},          // ... and to 0: Trunc
  };
  for (const TPositionCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "decimals " << c.decimals << " value " << c.value);
    TSliderValue m(0, 100, 1);
    m.SetFloatDecimals(c.decimals);
    // The range goes in before the value, because a value is limited on entry: -0.29 set against
    // the starting minimum of 0 would be raised to 0.
    m.SetValueMin(c.min);
    m.SetValueMax(c.max);
    m.SetValue(c.value);
    m.SetDefaultValue(c.def);
    EXPECT_EQ(m.IntDiv(), c.intDiv);
    EXPECT_EQ(m.PosMin(), c.posMin);
    EXPECT_EQ(m.PosMax(), c.posMax);
    EXPECT_EQ(m.Position(), c.pos);
    EXPECT_EQ(m.PosDefault(), c.posDef);
  }
}

TEST(SliderValue, ValueIsLimitedAndEveryDifferingRequestFiresOnce) {
  TSliderValue m(0, 100, 0);
  int changes = 0;
  m.OnChange = [&] { ++changes; };
  m.SetValue(150);
  EXPECT_EQ(m.Value(), 100);
  EXPECT_EQ(changes, 1);
  m.SetValue(100);  // the same value: no change
  EXPECT_EQ(changes, 1);
  m.SetValue(150);  // a request that differs fires, though the value stays
  EXPECT_EQ(changes, 2);
  // -7 is held at the minimum, so the request moves the value from 100 to 0 and fires once.
  m.SetValue(-7);
  EXPECT_EQ(m.Value(), 0);
  EXPECT_EQ(m.Position(), 0);
  EXPECT_EQ(changes, 3);

  // Positions fire only when they move.
  m.SetPosition(500);
  EXPECT_EQ(m.Position(), 100);
  EXPECT_EQ(changes, 4);
  m.SetPosition(100);
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(m.IntValue(), 100);
}

TEST(SliderValue, ANewRangeMovesTheValueToItsNearerEnd) {
  TSliderValue m(0, 100, 0);
  int changes = 0;
  m.OnChange = [&] { ++changes; };
  m.SetValueMin(32);  // the ISO slider is built min first, then its value
  // The value was below the new minimum, so raising the minimum drags it up and counts as one
  // change.
  EXPECT_EQ(m.Value(), 32);
  EXPECT_EQ(changes, 1);
  // The maximum has to rise before the value is set, or 640 would be held at 100.
  m.SetValueMax(1600);
  m.SetValue(640);
  EXPECT_EQ(m.Position(), 640);
  m.SetValueMax(300);
  EXPECT_EQ(m.Value(), 300);
  EXPECT_EQ(m.PosMax(), 300);
  // A range given upside down settles on its maximum rather than anywhere.
  m.SetValueMin(500);
  EXPECT_EQ(m.Value(), 300);
}

// Left and Right move by 1 and the page keys by 10 whatever the decimals; Up and Down move by one
// unit of the last decimal, 0.01 with two decimals. Home goes to the default.
TEST(SliderValue, KeyStepsMoveByWholeUnitsOrOneLastDecimal) {
  using S = TSliderValue::TStep;
  struct TCase {
    int decimals;
    S step;
    double from, to;
  };
  const TCase cases[] = {
      {0, S::Left, 0, -1},     {0, S::Right, 0, 1},     {0, S::PageUp, 0, 10}, {0, S::PageDown, 0, -10},
      {0, S::Up, 0, 1},        {0, S::Down, 0, -1},     {0, S::Home, 42, 5},   {1, S::Left, 2.5, 1.5},
      {1, S::Right, 2.5, 3.5}, {1, S::PageUp, 2.5, 12.5}, {1, S::Up, 2.5, 2.6}, {1, S::Down, 2.5, 2.4},
      {2, S::Up, 0, 0.01},     {0, S::PageUp, 95, 100}, {0, S::PageDown, -95, -100},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "decimals " << c.decimals << " step " << int(c.step) << " from " << c.from);
    // The range spans zero so that downward steps have room, and it ends close enough to 95 and
    // -95 that a page step is cut at the limit.
    TSliderValue m(-100, 100, c.decimals);
    m.SetDefaultValue(5);
    m.SetValue(c.from);
    m.Step(c.step);
    // Steps such as 2.5 + 0.1 are not exact in binary, so the comparison allows a few units in the
    // last place.
    EXPECT_DOUBLE_EQ(m.Value(), c.to);
  }
}

TEST(SliderValue, SpinRepeatAcceleratesDownToTwentyMilliseconds) {
  const int expected[] = {250, 227, 206, 187, 170, 154, 140, 127, 115, 104, 94, 85, 77, 70,
                          63,  57,  51,  46,  41,  37,  33,  30,  27,  24,  21, 20, 20};
  int interval = TSpinRepeat::kStart;
  for (int e : expected) {
    EXPECT_EQ(interval, e);
    interval = TSpinRepeat::Next(interval);
  }
}

TEST(SliderValue, TypedNumbersTakeCommaOrPointWhateverTheLocale) {
  double v = 0;
  EXPECT_TRUE(ParseValue("2,5", v));
  EXPECT_DOUBLE_EQ(v, 2.5);
  EXPECT_TRUE(ParseValue(" -7.25 ", v));
  EXPECT_DOUBLE_EQ(v, -7.25);
  EXPECT_FALSE(ParseValue("abc", v));
  EXPECT_FALSE(ParseValue("", v));
  // Common number parsers accept this word as infinity; here it must be refused, since it is no
  // usable slider value.
  EXPECT_FALSE(ParseValue("inf", v));
  EXPECT_EQ(FormatValue(2.5, 1), "2.5");
  // Rounding to one decimal leaves negative zero, and the text must not show its minus sign.
  EXPECT_EQ(FormatValue(-0.01, 1), "0.0");
  EXPECT_EQ(FormatValue(-3, 0), "-3");
}

// Hue, lightness and saturation run on a scale of 240, lightness before saturation. The primaries
// lie 80 hue steps apart, and hue 239 is one step short of red, which leaves 255 / 40 = 6 of blue.
TEST(SliderColors, DesktopScaleHlsConversion) {
  struct TCase {
    int h, l, s;
    int r, g, b;
  };
  const TCase cases[] = {
      {0, 120, 240, 255, 0, 0},   {40, 120, 240, 255, 255, 0}, {80, 120, 240, 0, 255, 0},
      {160, 120, 240, 0, 0, 255}, {0, 240, 0, 255, 255, 255},  {0, 0, 240, 0, 0, 0},
      {0, 120, 0, 127, 127, 127}, {0, 120, 120, 191, 64, 64},  {239, 120, 240, 255, 0, 6},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.h << "/" << c.l << "/" << c.s);
    EXPECT_EQ(ColorHLSToRGB(c.h, c.l, c.s), vcl::RGBColor(c.r, c.g, c.b));
  }
  // The half mix of grey and white (the contrast track's start).
  EXPECT_EQ(MixColors(0x808080, vcl::clWhite, 50), vcl::RGBColor(191, 191, 191));
  // The percentage is the share of the first colour, so 100 gives the grey unmixed and 0 gives
  // pure white.
  EXPECT_EQ(MixColors(0x808080, vcl::clWhite, 100), vcl::RGBColor(128, 128, 128));
  EXPECT_EQ(MixColors(0x808080, vcl::clWhite, 0), vcl::clWhite);
}

// ---------------------------------------------------------------------------
// The control itself.

namespace {

// Gives each test a shown, focused slider edit with whole-number steps and a default of 5, plus a
// spy counting its Changed signals.
class SliderEdit : public mvtest::MervaloTest {
protected:
  void SetUp() override {
    MervaloTest::SetUp();
    vcl::testing::HoldTimers(true);  // the spin repeat ticks only through Fire()
    s = std::make_unique<TqsSliderEdit>();
    s->SetFloatDecimals(0);
    s->SetDefaultValue(5);
    s->show();
    // A widget only reports focus while its window is active, so the window is activated before
    // focus is requested.
    QApplication::setActiveWindow(s.get());
    s->setFocus();
    // Attached last, so signals from the setup calls above are not counted.
    changes = std::make_unique<QSignalSpy>(s.get(), &TqsValueEdit::Changed);
  }
  // Undoes SetUp in reverse: the spy goes before the control it watches, and the timers are
  // released only once the control is gone.
  void TearDown() override {
    changes.reset();
    s.reset();
    vcl::testing::HoldTimers(false);
    MervaloTest::TearDown();
  }
  // The value field starts where the track ends; this is its centre.
  QPoint InValueField() const { return QPoint(s->SliderWidth() + s->EditSize() / 2, s->height() / 2); }
  // 7 pixels in from the right is the middle of the 14 pixel spin strip.
  QPoint SpinUp() const { return QPoint(s->width() - 7, s->height() - 4); }  // the lower half steps up
  QPoint SpinDown() const { return QPoint(s->width() - 7, 3); }
  // Renders the control anew on every call, so the result reflects the latest value and colours.
  QRgb Pixel(int x, int y) const { return s->grab().toImage().pixel(x, y); }

  std::unique_ptr<TqsSliderEdit> s;
  std::unique_ptr<QSignalSpy> changes;
};

}  // namespace

TEST_F(SliderEdit, StartsWithTheDesignedProperties) {
  // A new control is needed because SetUp has already changed the decimals and default of the
  // shared one.
  TqsSliderEdit fresh;
  EXPECT_EQ(fresh.size(), QSize(150, 25));
  EXPECT_EQ(fresh.ValueMin(), 0);
  EXPECT_EQ(fresh.ValueMax(), 100);
  EXPECT_EQ(fresh.FloatDecimals(), 1);
  EXPECT_EQ(fresh.EditSize(), 32);
  EXPECT_TRUE(fresh.EditVisible() && fresh.AllowEdit && fresh.AllowKeyNav);
  EXPECT_EQ(fresh.focusPolicy(), Qt::StrongFocus);
  // The track gets what the value field and the 14 pixel spin strip leave over: 104 of 150. Hiding
  // the field hands its 32 pixels back.
  EXPECT_EQ(fresh.SliderWidth(), 150 - 32 - 14);
  fresh.SetEditVisible(false);
  EXPECT_EQ(fresh.SliderWidth(), 150 - 14);
}

TEST_F(SliderEdit, KeysStepTheValue) {
  s->SetValueMin(-100);
  ASSERT_TRUE(s->hasFocus());
  QTest::keyClick(s.get(), Qt::Key_Left);
  EXPECT_EQ(s->Value(), -1);
  QTest::keyClick(s.get(), Qt::Key_PageUp);
  EXPECT_EQ(s->Value(), 9);
  QTest::keyClick(s.get(), Qt::Key_Up);
  QTest::keyClick(s.get(), Qt::Key_Right);
  EXPECT_EQ(s->Value(), 11);
  QTest::keyClick(s.get(), Qt::Key_PageDown);
  QTest::keyClick(s.get(), Qt::Key_Down);
  EXPECT_EQ(s->Value(), 0);
  QTest::keyClick(s.get(), Qt::Key_Home);
  EXPECT_EQ(s->Value(), 5);
  // Seven keys, seven signals; lowering the minimum fired none because the value 0 was still in
  // range.
  EXPECT_EQ(changes->count(), 7);
  s->AllowKeyNav = false;
  QTest::keyClick(s.get(), Qt::Key_Right);
  EXPECT_EQ(s->Value(), 5);
}

TEST_F(SliderEdit, RightClickResetsAndFiresOnlyWhenItMoves) {
  s->SetValue(70);
  // Drops anything SetValue recorded, so the counts below belong to the clicks alone.
  changes->clear();
  QTest::mouseClick(s.get(), Qt::RightButton, {}, QPoint(20, 10));
  EXPECT_EQ(s->Value(), 5);
  EXPECT_EQ(changes->count(), 1);
  QTest::mouseClick(s.get(), Qt::RightButton, {}, QPoint(20, 10));
  EXPECT_EQ(changes->count(), 1);
}

TEST_F(SliderEdit, ClickAndDragOnTheTrack) {
  const int sw = s->SliderWidth();  // 104
  QTest::mouseClick(s.get(), Qt::LeftButton, {}, QPoint(sw / 2, 10));
  EXPECT_EQ(s->Value(), 50);
  QTest::mousePress(s.get(), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(s->Dragging());
  EXPECT_EQ(s->Value(), 10);  // MulDiv(100, 10, 104) rounds to 10
  QTest::mouseMove(s.get(), QPoint(sw + 40, 10));
  EXPECT_EQ(s->Value(), 100);  // past the track: the maximum
  QTest::mouseMove(s.get(), QPoint(-30, 10));
  EXPECT_EQ(s->Value(), 0);
  QTest::mouseRelease(s.get(), Qt::LeftButton, {}, QPoint(-30, 10));
  EXPECT_FALSE(s->Dragging());
  // Were the drag still active, this move to the middle would set 50.
  QTest::mouseMove(s.get(), QPoint(sw / 2, 10));
  EXPECT_EQ(s->Value(), 0);  // no longer dragging
}

TEST_F(SliderEdit, SpinStripStepsAndRepeatsFaster) {
  s->SetValue(10);
  // The press itself makes the first step and starts the repeat timer at its slowest interval.
  QTest::mousePress(s.get(), Qt::LeftButton, {}, SpinUp());
  EXPECT_EQ(s->Value(), 11);
  EXPECT_TRUE(s->RepeatTimer().Enabled());
  EXPECT_EQ(s->RepeatTimer().Interval(), 250);
  const int intervals[] = {227, 206, 187, 170};
  for (int i = 0; i < 4; ++i) {
    // Each tick makes one step and then shortens the wait before the next.
    s->RepeatTimer().Fire();
    EXPECT_EQ(s->Value(), 12 + i);
    EXPECT_EQ(s->RepeatTimer().Interval(), intervals[i]);
  }
  // One interval for all slider edits.
  TqsSliderEdit other;
  // This control was never pressed, yet it reads the interval the first one has reached.
  EXPECT_EQ(other.RepeatInterval(), 170);
  for (int i = 0; i < 40; ++i) s->RepeatTimer().Fire();
  EXPECT_EQ(s->RepeatTimer().Interval(), 20);
  QTest::mouseRelease(s.get(), Qt::LeftButton, {}, SpinUp());
  EXPECT_FALSE(s->RepeatTimer().Enabled());
  // 11 after the press, plus 4 and 40 ticks, makes 55; the release adds no step.
  EXPECT_EQ(s->Value(), 55);

  QTest::mousePress(s.get(), Qt::LeftButton, {}, SpinDown());
  EXPECT_EQ(s->Value(), 54);
  EXPECT_EQ(s->RepeatTimer().Interval(), 250);  // each press starts slow again
  QTest::mouseRelease(s.get(), Qt::LeftButton, {}, SpinDown());
}

TEST_F(SliderEdit, InPlaceEditorTakesANumberOrGivesTheDefault) {
  s->SetFloatDecimals(1);
  s->SetValue(20);
  QTest::mouseClick(s.get(), Qt::LeftButton, {}, InValueField());
  ASSERT_TRUE(s->Editing());
  EXPECT_EQ(s->Editor()->text(), "20.0");
  // Selecting first makes the typed text replace the 20.0 instead of joining it.
  s->Editor()->selectAll();
  QTest::keyClicks(s->Editor(), "2,5");
  QTest::keyClick(s->Editor(), Qt::Key_Return);
  EXPECT_FALSE(s->Editing());
  EXPECT_EQ(s->Value(), 2.5);
  EXPECT_TRUE(s->hasFocus());

  QTest::keyClick(s.get(), Qt::Key_Space);  // Space edits too
  ASSERT_TRUE(s->Editing());
  s->Editor()->selectAll();
  QTest::keyClicks(s->Editor(), "abc");
  QTest::keyClick(s->Editor(), Qt::Key_Enter);
  // Text that is no number gives the default 5, not the 2.5 held before editing.
  EXPECT_EQ(s->Value(), 5);

  QTest::keyClick(s.get(), Qt::Key_Space);
  ASSERT_TRUE(s->Editing());
  QTest::keyClicks(s->Editor(), "77");
  // Escape closes the editor and discards what was typed.
  QTest::keyClick(s->Editor(), Qt::Key_Escape);
  EXPECT_FALSE(s->Editing());
  EXPECT_EQ(s->Value(), 5);

  s->AllowEdit = false;
  QTest::mouseClick(s.get(), Qt::LeftButton, {}, InValueField());
  EXPECT_FALSE(s->Editing());
}

TEST_F(SliderEdit, PaintsTheValueBarAndTheTrackBackground) {
  s->ColorShade1 = vcl::clRed;
  s->ColorShade2 = vcl::clBlue;
  s->SetValue(50);
  // The bar ends at this x: ColorShade1 fills the track to its left and ColorShade2 the rest.
  const int e = 52;  // MulDiv(104, 50, 100)
  EXPECT_EQ(Pixel(e / 2, 4), qRgb(255, 0, 0));
  EXPECT_EQ(Pixel(e + 20, 4), qRgb(0, 0, 255));
  // With the value at the minimum the bar is empty, so the pixel that was red shows the second
  // shade.
  s->SetValue(0);
  EXPECT_EQ(Pixel(e / 2, 4), qRgb(0, 0, 255));

  s->SetBackground(TqsSliderEdit::TSliderStyle::seHue);
  // In the bottom row the ground is still the blue ColorShade2: red becomes 255 * 96 >> 8 = 95,
  // and blue becomes 255 + (-255 * 96 >> 8) = 255 - 96 = 159, as the shift rounds down.
  const QImage back = s->TrackBackground();
  ASSERT_EQ(back.width(), s->SliderWidth());
  EXPECT_EQ(back.pixel(0, 0), qRgb(255, 0, 0));
  // The lowest rows are toned toward the ground: s + (p - s) * 96 >> 8.
  EXPECT_EQ(back.pixel(0, s->height() - 1), qRgb(95, 0, 159));
  s->SetBackground(TqsSliderEdit::TSliderStyle::seSaturation);
  EXPECT_EQ(s->TrackBackground().pixel(0, 0), qRgb(128, 128, 128));  // grey on the left

  // The three colours land at the left end, the middle and the right end of the track.
  s->SetGradientColors(vcl::clBlack, vcl::clWhite, vcl::clRed);
  s->SetBackground(TqsSliderEdit::TSliderStyle::seTrigradient);
  const QImage tri = s->TrackBackground();
  EXPECT_EQ(tri.pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(tri.pixel(tri.width() / 2, 0), qRgb(255, 255, 255));
  EXPECT_EQ(tri.pixel(tri.width() - 1, 0), qRgb(255, 0, 0));
  // The value is still 0, so no bar covers the background at this point.
  EXPECT_EQ(Pixel(3, 4), tri.pixel(3, 4));  // the control shows it
}
