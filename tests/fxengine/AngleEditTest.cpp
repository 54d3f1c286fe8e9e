// The angle edit: the dial's angle from the mouse, the bar, the keys and
// the painted needle and ring, driven with real events offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include "MervaloTest.h"
#include "fxengine/AngleEdit.h"

using namespace fx;

namespace {

// Test fixture that shows one control in an active, focused window, so mouse and key events sent
// by QTest reach it as they would from a user. Timers are held for the whole life of the control,
// and a repeat happens only when a test fires it.
class AngleEdit : public mvtest::MervaloTest {
protected:
  void SetUp() override {
    MervaloTest::SetUp();
    // Timers are held before the control exists and let go only after it is destroyed, so no
    // repeat can tick by itself during a test.
    vcl::testing::HoldTimers(true);
    a = std::make_unique<TqsAngleEdit>();
    a->show();
    // Key events and the in-place editor depend on focus, which a widget gets only inside the
    // active window.
    QApplication::setActiveWindow(a.get());
    a->setFocus();
  }
  void TearDown() override {
    a.reset();
    vcl::testing::HoldTimers(false);
    MervaloTest::TearDown();
  }
  int C() const { return a->DialCenter(); }  // 19 at the height of 40
  // A point 3 pixels above the lower edge, on the bar. x counts from the control's left edge, so
  // the bar itself starts at x = height, to the right of the dial.
  QPoint Bar(int x) const { return QPoint(x, a->height() - 3); }
  // grab() paints the control afresh on every call, so the colour belongs to the value just set
  // and no event loop has to run first.
  QRgb Pixel(int x, int y) const { return a->grab().toImage().pixel(x, y); }

  std::unique_ptr<TqsAngleEdit> a;
};

}  // namespace

TEST_F(AngleEdit, ClickOnTheDialGivesTheAngleSeenFromItsCentre) {
  EXPECT_EQ(a->size(), QSize(150, 40));
  EXPECT_EQ(a->Model().ValueMin(), -180);
  EXPECT_EQ(a->Model().ValueMax(), 180);
  struct TCase {
    QPoint at;
    double angle;
  };
  // Screen y grows downwards while angles grow anticlockwise, so a point above the centre is +90.
  // The point 10 right and 10 up gives 45, and its mirror through the centre gives 45 - 180 =
  // -135.
  const TCase cases[] = {
      {{C(), C() - 12}, 90},   // above
      {{C(), C() + 12}, -90},  // below
      {{C() + 12, C()}, 0},    // right
      {{C() - 12, C()}, 180},  // left
      {{C() + 10, C() - 10}, 45},
      {{C() - 10, C() + 10}, -135},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y());
    QTest::mouseClick(a.get(), Qt::LeftButton, {}, c.at);
    EXPECT_NEAR(a->Value(), c.angle, 1e-9);
  }
  // Just below the left end the angle wraps to the other end of the range.
  EXPECT_LT(a->AngleAt(QPoint(C() - 12, C() + 1)), -175);
  // One pixel up at 12 pixels left is 180 - atan(1/12), about 175.2, and one pixel down is about
  // -175.2.
  EXPECT_GT(a->AngleAt(QPoint(C() - 12, C() - 1)), 175);
}

TEST_F(AngleEdit, DraggingTheDialAndTheBar) {
  QTest::mousePress(a.get(), Qt::LeftButton, {}, QPoint(C() + 12, C()));
  QTest::mouseMove(a.get(), QPoint(C(), C() - 12));
  EXPECT_NEAR(a->Value(), 90, 1e-9);
  QTest::mouseRelease(a.get(), Qt::LeftButton, {}, QPoint(C(), C() - 12));

  // The bar runs from -180 at its left end to 180 at its right.
  const int left = a->height(), width = a->BarWidth();
  QTest::mousePress(a.get(), Qt::LeftButton, {}, Bar(left + width / 2));
  EXPECT_NEAR(a->Value(), 0, 1e-9);
  // A drag that began on the bar stays with the bar. 30 pixels past the right end is held at 180,
  // and x = 5 further down, which lies under the dial, is held at -180 and not read as a dial
  // angle.
  QTest::mouseMove(a.get(), Bar(left + width + 30));
  EXPECT_EQ(a->Value(), 180);
  QTest::mouseMove(a.get(), Bar(5));
  EXPECT_EQ(a->Value(), -180);
  // A quarter of the way along is -180 + 360 / 4 = -90.
  QTest::mouseMove(a.get(), Bar(left + width / 4));
  EXPECT_NEAR(a->Value(), -90, 1e-9);
  QTest::mouseRelease(a.get(), Qt::LeftButton, {}, Bar(left + width / 4));
  EXPECT_FALSE(a->Dragging());
}

TEST_F(AngleEdit, KeysStayInsideTheRange) {
  a->SetFloatDecimals(0);
  a->SetDefaultValue(45);
  a->SetValue(175);
  // A page step is 10, so 175 would become 185 and stops at 180. It does not wrap round to -175 as
  // a turn of the dial would.
  QTest::keyClick(a.get(), Qt::Key_PageUp);
  EXPECT_EQ(a->Value(), 180);
  a->SetValue(-20);
  QTest::keyClick(a.get(), Qt::Key_PageUp);
  EXPECT_EQ(a->Value(), -10);
  QTest::keyClick(a.get(), Qt::Key_Home);
  EXPECT_EQ(a->Value(), 45);
  // 45 - 30 * 10 would be -255. The lower end is reached at the 23rd press and the remaining
  // presses must leave it there.
  for (int i = 0; i < 30; ++i) QTest::keyClick(a.get(), Qt::Key_PageDown);
  EXPECT_EQ(a->Value(), -180);
  // A right click brings back the default value, as Home does.
  QTest::mouseClick(a.get(), Qt::RightButton, {}, QPoint(5, 5));
  EXPECT_EQ(a->Value(), 45);
}

TEST_F(AngleEdit, SpinStripRepeatsWithItsOwnInterval) {
  a->SetFloatDecimals(0);
  // On this strip the lower part raises the value and the upper part lowers it, hence the larger y
  // for up.
  const QPoint up(a->width() - 7, a->EditHeight() - 2), down(a->width() - 7, 2);
  QTest::mousePress(a.get(), Qt::LeftButton, {}, up);
  EXPECT_EQ(a->Value(), 1);
  // The press itself makes the first step, and each firing of the held timer adds one more: 1, 2,
  // 3.
  a->RepeatTimer().Fire();
  a->RepeatTimer().Fire();
  EXPECT_EQ(a->Value(), 3);
  EXPECT_EQ(a->RepeatTimer().Interval(), 206);
  QTest::mouseRelease(a.get(), Qt::LeftButton, {}, up);
  QTest::mousePress(a.get(), Qt::LeftButton, {}, down);
  EXPECT_EQ(a->Value(), 2);
  QTest::mouseRelease(a.get(), Qt::LeftButton, {}, down);
}

TEST_F(AngleEdit, ValueFieldOpensTheEditor) {
  a->SetFloatDecimals(0);
  QTest::mouseClick(a.get(), Qt::LeftButton, {}, QPoint(a->FieldLeft() + 10, 5));
  ASSERT_TRUE(a->Editing());
  // With the old text selected, the typed text replaces it and is not added to it. Return then
  // takes the value over and closes the editor.
  a->Editor()->selectAll();
  QTest::keyClicks(a->Editor(), "-33");
  QTest::keyClick(a->Editor(), Qt::Key_Return);
  EXPECT_EQ(a->Value(), -33);
  EXPECT_FALSE(a->Editing());
}

TEST_F(AngleEdit, NeedlePointsAtTheValueAndTheRingHasItsColour) {
  const int r = a->height() / 2;  // the dial picture stands at (1, 1)
  const QRgb black = qRgb(0, 0, 0);
  a->SetValue(0);  // right
  EXPECT_EQ(a->NeedleEnd(0), QPoint(r - 1 + r - 6, r - 1));
  // The needle is 14 pixels long here (r - 6 with r = 20), so a point 10 from the centre lies on
  // it. The point 10 above the centre must stay clear, or the needle would be pointing the wrong
  // way.
  EXPECT_EQ(Pixel(1 + r - 1 + 10, 1 + r - 1), black);
  EXPECT_NE(Pixel(1 + r - 1, 1 + r - 1 - 10), black);
  a->SetValue(90);  // up
  EXPECT_EQ(Pixel(1 + r - 1, 1 + r - 1 - 10), black);
  EXPECT_NE(Pixel(1 + r - 1 + 10, 1 + r - 1), black);
  a->SetValue(45);  // a slanted needle is blended across its line
  const QPoint end = a->NeedleEnd(45);
  EXPECT_EQ(end, QPoint(r - 1 + 10, r - 1 - 10));  // Round(cos 315 * 14) = 10
  // Blending leaves no exact colour to compare, so a point halfway along only has to be dark.
  EXPECT_LT(qGray(Pixel(1 + r - 1 + 5, 1 + r - 1 - 5)), 40);

  // Full ring colour at radius r - 3 from the dial's centre, soft outside it.
  const QRgb ring = qRgb(0x56, 0x67, 0x8D);
  // The needle points down, away from the left and top points that are read next for the ring and
  // the ground.
  a->SetValue(-90);
  EXPECT_EQ(Pixel(1 + r - 1 - (r - 3), 1 + r - 1), ring);
  EXPECT_EQ(Pixel(1 + r - 1, 1 + r - 1 - (r - 3)), ring);
  const QRgb ground = qRgb(255, 255, 255);  // ColorShade1
  EXPECT_EQ(Pixel(1 + r - 1 - (r - 6), 1 + r - 1), ground);
  EXPECT_EQ(Pixel(1 + r - 2, 1 + r - 2), black);  // the centre dot
}
