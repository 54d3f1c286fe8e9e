// The glow button with an image list: the picture of its image index alone,
// its caption where the list has no picture or the button shows a value, and
// a name for screen readers and the tool tip from its hint or its caption.
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QTest>
#include <QToolTip>

#include "MervaloTest.h"
#include "vcl/Controls.h"

namespace {

using GlowButton = mvtest::MervaloTest;

QIcon Swatch(QColor c) {
  QPixmap p(16, 16);
  p.fill(c);
  return QIcon(p);
}

TEST_F(GlowButton, ShowsThePictureOfItsImageIndexAndItsCaptionWhereThereIsNone) {
  vcl::TAdvGlowButton b(nullptr, QStringLiteral("1"));
  // Index 3 has no picture in this list.
  b.SetImages([](int i) { return i == 3 ? QIcon() : Swatch(i == 2 ? Qt::red : Qt::blue); }, 16);
  EXPECT_EQ(b.toolButtonStyle(), Qt::ToolButtonIconOnly);
  EXPECT_EQ(b.iconSize(), QSize(16, 16));
  b.SetImageIndex(2);
  EXPECT_EQ(b.icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
  b.SetImageIndex(5);
  EXPECT_EQ(b.icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::blue));
  b.SetImageIndex(3);
  EXPECT_TRUE(b.icon().isNull());
  EXPECT_EQ(b.toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
  // A value stays beside its picture.
  b.SetImageIndex(2);
  b.SetShowCaption(true);
  EXPECT_EQ(b.toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
  EXPECT_FALSE(b.icon().isNull());
}

TEST_F(GlowButton, APictureAloneIsNamedByItsHintOrElseByItsCaption) {
  vcl::TAdvGlowButton b(nullptr, QStringLiteral("Fill"));
  b.SetImages([](int) { return Swatch(Qt::green); }, 16);
  EXPECT_EQ(b.accessibleName(), "Fill");
  b.SetHint(QStringLiteral("Fläche füllen\r\nrechte Maustaste: Einstellungen"));
  EXPECT_EQ(b.accessibleName(), "Fläche füllen") << "the hint's first line";
  b.SetHint(QString());
  b.SetCaption(QStringLiteral("Füllen"));
  EXPECT_EQ(b.accessibleName(), "Füllen");
  // Without a hint the mouse shows the caption.
  b.resize(24, 22);
  b.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
  QHelpEvent tip(QEvent::ToolTip, QPoint(5, 5), b.mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(&b, &tip);
  EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 2000));
  EXPECT_EQ(QToolTip::text(), "Füllen");
  QToolTip::hideText();
  // With its caption shown the button needs no name of its own.
  b.SetShowCaption(true);
  EXPECT_TRUE(b.accessibleName().isEmpty());
}

}  // namespace
