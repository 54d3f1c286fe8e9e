// The own look's files: every property survives a save and a load, and a
// damaged or foreign file costs only what is wrong in it.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "MervaloTest.h"
#include "views/ToolbarLook.h"

namespace {

class ToolbarLookFiles : public mvtest::MervaloTest {
protected:
  // The folder must already exist, because QFile creates the file but not its parents. A failed
  // open ends only this helper; the calling test records the failure and runs on. The file is
  // closed, and so flushed, when f goes out of scope.
  void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
};

// Gives every property of a table a value of its own, unlike its default.
void Scramble(const std::vector<looks::TLookProperty>& props) {
  int i = 1;
  for (const looks::TLookProperty& p : props) {
    switch (p.kind) {
      // The mask keeps the product within 24 bits: i = 1 gives 0x0A0B0C, and from i = 26 on the
      // product would be larger than 0xFFFFFF.
      case looks::TLookProperty::Color: *p.color = (0x0A0B0Cu * i) & 0xFFFFFF; break;
      // max is itself a valid choice, so the step wraps past it: with max 2, 1 becomes 2 and 2
      // becomes 0.
      case looks::TLookProperty::Choice: *p.number = (*p.number + 1) % (p.max + 1); break;
      // Stays between min and max - 1, and needs max greater than min, or the remainder divides by
      // zero.
      case looks::TLookProperty::Number: *p.number = p.min + i % (p.max - p.min); break;
      case looks::TLookProperty::Flag: *p.flag = !*p.flag; break;
      case looks::TLookProperty::FontName: *p.text = QStringLiteral("Font %1").arg(i); break;
    }
    ++i;
  }
}

TEST_F(ToolbarLookFiles, EveryPropertySurvivesSaveAndLoad) {
  looks::TToolbarLook toolbar;
  looks::TMenuLook menu;
  Scramble(looks::ToolbarProperties(toolbar));
  Scramble(looks::MenuProperties(menu));
  // If scrambling changed nothing, the comparisons after loading would pass even for a load that
  // read nothing.
  ASSERT_FALSE(toolbar == looks::TToolbarLook{});
  ASSERT_FALSE(menu == looks::TMenuLook{});
  const QString sty = TempPath("mine.sty");
  QDir().mkpath(QFileInfo(sty).path());
  ASSERT_TRUE(looks::SaveToolbarLook(sty, toolbar));
  ASSERT_TRUE(looks::SaveMenuLook(looks::MenuFile(sty), menu));
  EXPECT_TRUE(QFile::exists(TempPath("mine.mty")));
  looks::TToolbarLook toolbarBack;
  looks::TMenuLook menuBack;
  QStringList rejected;
  ASSERT_TRUE(looks::LoadToolbarLook(sty, toolbarBack, &rejected));
  ASSERT_TRUE(looks::LoadMenuLook(TempPath("mine.mty"), menuBack, &rejected));
  EXPECT_TRUE(rejected.isEmpty()) << rejected.join(' ').toStdString();
  EXPECT_TRUE(toolbarBack == toolbar);
  EXPECT_TRUE(menuBack == menu);
  // The keys are declared once: no two properties share a key.
  QStringList keys;
  for (const auto& p : looks::ToolbarProperties(toolbar)) keys << QString::fromLatin1(p.key);
  for (const auto& p : looks::MenuProperties(menu)) keys << QString::fromLatin1(p.key);
  // removeDuplicates returns how many entries it dropped, so 0 means the keys are unique across
  // both tables together.
  EXPECT_EQ(keys.removeDuplicates(), 0);
}

TEST_F(ToolbarLookFiles, ADamagedFileIsRefusedKeyByKey) {
  const QString sty = TempPath("bad.sty");
  QDir().mkpath(QFileInfo(sty).path());
  // Five values are refused: abc is no number, -5 is negative, 16777216 is one above 0xFFFFFF, and
  // Grip and ToolbarSteps are out of range. The unknown key and the garbage line are skipped
  // without being reported.
  Write(sty, "[Look]\nVersion=1\nButtonColor=abc\nGrip=9\nToolbarSteps=1\nToolbarColor=-5\nPanelColor=255\n"
             "ButtonHotColor=16777216\nNoSuchKey=3\nPanelSteps=100\n\x01\x02garbage\n");
  looks::TToolbarLook look;
  look.PanelSteps = 7;  // a load starts from the defaults, not from what was there
  QStringList rejected;
  ASSERT_TRUE(looks::LoadToolbarLook(sty, look, &rejected));
  // Sorted so that the check doesn't depend on the order in which keys are refused.
  rejected.sort();
  EXPECT_EQ(rejected, QStringList({"ButtonColor", "ButtonHotColor", "Grip", "ToolbarColor", "ToolbarSteps"}));
  const looks::TToolbarLook defaults;
  EXPECT_EQ(look.PanelColor, 255u);
  EXPECT_EQ(look.PanelSteps, 100);
  EXPECT_EQ(look.Normal.Color, defaults.Normal.Color);
  EXPECT_EQ(look.Grip, defaults.Grip);
  EXPECT_EQ(look.ToolbarSteps, defaults.ToolbarSteps);
}

TEST_F(ToolbarLookFiles, FilesThatAreNoLookFilesAreRefusedWhole) {
  // Makes a directory with a look file's name, and with it the parent folder the writes below
  // need.
  QDir().mkpath(TempPath("dir.sty"));
  const struct { const char* name; QByteArray bytes; } cases[] = {
      {"none.sty", "[Look]\nPanelColor=255\n"},
      {"later.sty", "[Look]\nVersion=2\nPanelColor=255\n"},
      {"big.sty", "[Look]\nVersion=1\nPanelColor=255\n" + QByteArray(70 * 1024, ' ')},
  };
  for (const auto& c : cases) Write(TempPath(c.name), c.bytes);
  for (const char* name : {"none.sty", "later.sty", "big.sty", "dir.sty", "missing.sty"}) {
    looks::TToolbarLook look;
    // Differs from the 255 in the written files, so even a partly applied load would show.
    look.PanelColor = 42;
    EXPECT_FALSE(looks::LoadToolbarLook(TempPath(name), look)) << name;
    EXPECT_EQ(look.PanelColor, 42u) << name << ": left untouched";
  }
}

}  // namespace
