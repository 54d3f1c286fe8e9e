#include <QSignalSpy>
#include <QTest>

#include "MervaloTest.h"
#include "vcl/RangeSlider.h"

using vcl::TAdvRangeSlider;
using TThumb = vcl::TAdvRangeSlider::TThumb;

class RangeSliderTest : public mvtest::MervaloTest {};

TEST_F(RangeSliderTest, ThumbsStayInsideTheRangeAndNeverCross) {
  TAdvRangeSlider s(nullptr, 0, 255, 0, 255);
  QSignalSpy changed(&s, &TAdvRangeSlider::Changed);
  s.SetPositionLeft(300);
  EXPECT_EQ(s.PositionLeft(), 255);  // held by the right thumb at the end
  s.SetPositionRight(10);
  EXPECT_EQ(s.PositionRight(), 255);  // cannot go below the left one
  s.SetPositions(10, 245);
  EXPECT_EQ(s.PositionLeft(), 10);
  EXPECT_EQ(s.PositionRight(), 245);
  s.SetPositions(250, 252);  // the left request lies above the old right thumb
  EXPECT_EQ(s.PositionLeft(), 250);
  EXPECT_EQ(s.PositionRight(), 252);
  s.SetPositionLeft(-5);
  EXPECT_EQ(s.PositionLeft(), 0);
  // Which thumb moved is told with every change; setting a position it has tells nothing.
  const int before = changed.count();
  s.SetPositionLeft(0);
  EXPECT_EQ(changed.count(), before);
  s.SetPositionRight(100);
  ASSERT_EQ(changed.count(), before + 1);
  EXPECT_EQ(changed.last().at(0).value<TThumb>(), TThumb::Right);
  // A range that shrinks under both thumbs takes them along.
  s.SetRange(0, 50);
  EXPECT_EQ(s.PositionLeft(), 0);
  EXPECT_EQ(s.PositionRight(), 50);
  s.SetRange(80, 60);  // ends swapped
  EXPECT_EQ(s.Min(), 60);
  EXPECT_EQ(s.Max(), 80);
  EXPECT_EQ(s.PositionLeft(), 60);
  EXPECT_EQ(s.PositionRight(), 60);
}

TEST_F(RangeSliderTest, LabelFollowsTheCaptionFormat) {
  TAdvRangeSlider s(nullptr, 0, 8500, 12, 8000);
  s.SetCaption("PosLeft: %d  PosRight: %d");
  EXPECT_EQ(s.LabelText(), "PosLeft: 12  PosRight: 8000");
  s.SetCaption("%d %% bis %d %%");
  EXPECT_EQ(s.LabelText(), "12 % bis 8000 %");
  s.SetCaption("");
  EXPECT_EQ(s.LabelText(), "");
}

TEST_F(RangeSliderTest, MouseDragsTheNearerThumbAndRightClickResets) {
  TAdvRangeSlider s(nullptr, 0, 100, 20, 80);
  s.resize(210, 40);
  s.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
  QSignalSpy released(&s, &TAdvRangeSlider::Released);
  // A press near the right thumb takes it; the drag follows the mouse.
  const int y = 30;
  QTest::mousePress(&s, Qt::LeftButton, {}, QPoint(s.PositionToX(75), y));
  EXPECT_EQ(s.PositionRight(), 75);
  QMouseEvent move(QEvent::MouseMove, QPointF(s.PositionToX(90), y), s.mapToGlobal(QPointF(s.PositionToX(90), y)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&s, &move);
  EXPECT_EQ(s.PositionRight(), 90);
  // Dragged past the left thumb it stops there.
  QMouseEvent back(QEvent::MouseMove, QPointF(2, y), s.mapToGlobal(QPointF(2, y)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(&s, &back);
  EXPECT_EQ(s.PositionRight(), 20);
  QTest::mouseRelease(&s, Qt::LeftButton, {}, QPoint(2, y));
  EXPECT_EQ(released.count(), 1);
  EXPECT_EQ(s.PositionLeft(), 20);
  // Coinciding thumbs: a press left of them takes the left one.
  QTest::mouseClick(&s, Qt::LeftButton, {}, QPoint(s.PositionToX(5), y));
  EXPECT_EQ(s.PositionLeft(), 5);
  EXPECT_EQ(s.PositionRight(), 20);
  QTest::mouseClick(&s, Qt::RightButton, {}, QPoint(100, y));
  EXPECT_EQ(s.PositionLeft(), 20);
  EXPECT_EQ(s.PositionRight(), 80);
  s.ResetOnRightClick = false;
  s.SetPositions(1, 2);
  QTest::mouseClick(&s, Qt::RightButton, {}, QPoint(100, y));
  EXPECT_EQ(s.PositionRight(), 2);
}

TEST_F(RangeSliderTest, KeysMoveTheFocusedThumb) {
  TAdvRangeSlider s(nullptr, 0, 100, 20, 80);
  s.resize(210, 40);
  QTest::keyClick(&s, Qt::Key_Right);
  EXPECT_EQ(s.PositionLeft(), 21);
  QTest::keyClick(&s, Qt::Key_Tab);
  QTest::keyClick(&s, Qt::Key_PageUp);
  EXPECT_EQ(s.PositionRight(), 90);
}

