// The shared tool-bar layout file: each window's sections on their own, and
// a hostile file read without trouble.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "vcl/DockLayout.h"
#include "vcl/IniFiles.h"

namespace {

TEST(DockLayout, SectionsRoundTripAndLeaveOthersAlone) {
  QTemporaryDir dir;
  const QString file = dir.filePath("MVToolBar.ini");
  vcl::TDockSection top;
  top.layout = QByteArray("\x00\x01state", 7);
  top.bars = {{"Datei_AdvToolBar", true}, {"Zoom_AdvToolBar", false}};
  top.hiddenButtons.insert("Datei_AdvToolBar", {"Open_AdvGlowButton", "Save_AdvGlowButton"});
  vcl::TDockSection browser;
  browser.bars = {{"TN_Top", true}};
  ASSERT_TRUE(vcl::SaveDockSections(file, {{"Top", top}, {"TN_Top", browser}}));
  // A second window writes its own section; the first one's stay.
  vcl::TDockSection left;
  left.bars = {{"Werkzeug_AdvToolBar", false}};
  ASSERT_TRUE(vcl::SaveDockSections(file, {{"Left", left}}));

  const vcl::TIniFile ini(file);
  const vcl::TDockSection back = vcl::ReadDockSection(ini, "Top");
  EXPECT_EQ(back.layout, top.layout);
  EXPECT_EQ(back.bars, top.bars);
  EXPECT_EQ(back.hiddenButtons.value("Datei_AdvToolBar"), top.hiddenButtons.value("Datei_AdvToolBar"));
  EXPECT_EQ(vcl::ReadDockSection(ini, "TN_Top").bars, browser.bars);
  EXPECT_EQ(vcl::ReadDockSection(ini, "Left").bars, left.bars);
  // Saving a section again replaces it whole: no stale bars or buttons.
  ASSERT_TRUE(vcl::SaveDockSections(file, {{"Top", vcl::TDockSection{}}}));
  const vcl::TDockSection empty = vcl::ReadDockSection(vcl::TIniFile(file), "Top");
  EXPECT_TRUE(empty.bars.isEmpty());
  EXPECT_TRUE(empty.hiddenButtons.isEmpty());
  EXPECT_EQ(vcl::ReadDockSection(vcl::TIniFile(file), "TN_Top").bars, browser.bars);
}

TEST(DockLayout, HostileSectionIsBounded) {
  vcl::TIniFile ini("/nonexistent/MVToolBar.ini");
  const QString longName(500, 'x');
  ini.SetText("[Top]\nLayout=" + QString(300 * 1024, 'A') + "\n" + longName + "=1\nZoom=garbage\n" +
              "Datei.Hidden=a,," + longName + ",b\n.Hidden=c\n");
  const vcl::TDockSection s = vcl::ReadDockSection(ini, "Top");
  EXPECT_TRUE(s.layout.isEmpty());  // far too large to be a layout of ours
  ASSERT_EQ(s.bars.size(), 1);      // the over-long name is dropped
  EXPECT_EQ(s.bars[0].first, "Zoom");
  EXPECT_EQ(s.hiddenButtons.value("Datei"), QStringList({"a", "b"}));
  EXPECT_FALSE(s.hiddenButtons.contains(""));
  EXPECT_TRUE(vcl::ReadDockSection(ini, "Missing").bars.isEmpty());
}

}  // namespace
