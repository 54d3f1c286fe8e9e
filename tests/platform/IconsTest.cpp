// The program's own icons: they ship beside the executable, each one draws
// something at the smallest size, in colour or grey with its colour under the
// mouse; a name never reaches outside their folder.
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImage>

#include "MervaloTest.h"
#include "PictureChecks.h"
#include "platform/Icons.h"

namespace {

using Icons = mvtest::MervaloTest;

TEST_F(Icons, TheOwnSetShipsBesideTheProgramAndDrawsAtEverySize) {
  const QStringList files = QDir(platform::IconFolder()).entryList({"*.svg"}, QDir::Files);
  ASSERT_GT(files.size(), 100);
  for (const QString& f : files) {
    SCOPED_TRACE(f.toStdString());
    const QString name = QFileInfo(f).completeBaseName();
    for (int px : {16, 24, 32}) {
      const QIcon icon = platform::ToolbarIcon(name, px, true);
      ASSERT_FALSE(icon.isNull());
      const QImage shown = icon.pixmap(px, px).toImage();
      EXPECT_EQ(shown.size(), QSize(px, px));
      EXPECT_TRUE(mvtest::Drawn(shown)) << "a picture, not a speck";
    }
  }
}

TEST_F(Icons, GreyUntilTheMouseIsOverIt) {
  const QIcon grey = platform::ToolbarIcon("mv-hand", 24, false);
  EXPECT_TRUE(mvtest::AllGrey(grey.pixmap(24, 24, QIcon::Normal).toImage()));
  EXPECT_FALSE(mvtest::AllGrey(grey.pixmap(24, 24, QIcon::Active).toImage()));
  EXPECT_FALSE(mvtest::AllGrey(platform::ToolbarIcon("mv-hand", 24, true).pixmap(24, 24).toImage()));
}

TEST_F(Icons, ANameIsNeverAPath) {
  EXPECT_TRUE(platform::ToolbarIcon("mv-no-such-picture", 16, true).isNull());
  EXPECT_TRUE(platform::ToolbarIcon("../icons/mv-hand", 16, true).isNull());
  EXPECT_TRUE(platform::ToolbarIcon("/usr/share/icons/mv-hand", 16, true).isNull());
  EXPECT_TRUE(platform::ToolbarIcon("mv-hand", 0, true).isNull());
}

}  // namespace
