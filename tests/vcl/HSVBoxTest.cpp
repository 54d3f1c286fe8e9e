#include <QSignalSpy>
#include <QTest>

#include "MervaloTest.h"
#include "vcl/HSVBox.h"

class HSVBoxTest : public mvtest::MervaloTest {};

TEST_F(HSVBoxTest, KeepsTheGivenColourAndPicksFromFieldAndBar) {
  vcl::THSVBox box;
  box.resize(300, 362);
  box.SetColor(vcl::RGBColor(12, 200, 77));
  EXPECT_EQ(box.Color(), vcl::RGBColor(12, 200, 77));  // no round trip through HSV
  box.SetColor(vcl::clRed);
  EXPECT_EQ(box.Hue(), 0);
  EXPECT_EQ(box.Saturation(), 99);
  EXPECT_EQ(box.Value(), 99);
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  QSignalSpy changed(&box, &vcl::THSVBox::Changed);
  QSignalSpy hover(&box, &vcl::THSVBox::Hover);
  // The hue bar's middle is cyan's hue; the field's top right corner is full colour.
  const QRect bar = box.HueBarRect(), field = box.FieldRect();
  QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(bar.left() + bar.width() / 2, bar.center().y()));
  EXPECT_EQ(box.Hue(), 180);
  EXPECT_EQ(box.Color(), vcl::RGBColor(0, 255, 255));
  // The bottom row is black at any saturation; the left column grey at any hue.
  QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(field.width() / 2, field.bottom()));
  EXPECT_EQ(box.Color(), vcl::clBlack);
  QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(0, 1));  // (0, 0) would mean the middle
  EXPECT_EQ(box.Color(), vcl::clWhite);
  EXPECT_EQ(box.Hue(), 180);  // the grey kept the hue
  EXPECT_EQ(changed.count(), 3);
  // Hovering reports the colour under the mouse and chooses nothing.
  QTest::mouseMove(&box, QPoint(field.right(), 0));
  ASSERT_GE(hover.count(), 1);
  EXPECT_EQ(hover.last().at(0).value<vcl::TColor>(), vcl::RGBColor(0, 255, 255));
  EXPECT_EQ(box.Color(), vcl::clWhite);
  QSignalSpy dbl(&box, &vcl::THSVBox::DoubleClicked);
  QTest::mouseDClick(&box, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(dbl.count(), 1);
}
