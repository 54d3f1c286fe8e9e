/*
 * Writes ini files through TIniFile and reads them back through a second object, so that what is
 * checked comes from the disk and not from memory. Changes stay in the object until UpdateFile, or
 * its destructor, writes them out. The other tests feed it hand-written and garbled text, where a
 * value that can't be parsed gives the caller's default, and make writes fail on purpose to see
 * that the old file survives.
 */
#include <QFile>

#include "MervaloTest.h"
#include "vcl/AtomicFile.h"
#include "vcl/IniFiles.h"

using vcl::TIniFile;

class IniFilesTest : public mvtest::MervaloTest {};

TEST_F(IniFilesTest, RoundTripsEveryValueType) {
  const QString path = TempPath("a.ini");
  {
    TIniFile ini(path);
    ini.WriteString("Main", "Name", QString::fromUtf8("Größe äöü"));
    ini.WriteInteger("Main", "Neg", -42);
    ini.WriteBool("Main", "On", true);
    ini.WriteBool("Main", "Off", false);
    ini.WriteFloat("Main", "Pi", 3.25);
    ini.WriteColor("Main", "Colour", 0x0000FFu);  // red
    ini.WriteInteger("Second", "X", 7);
    ASSERT_TRUE(ini.UpdateFile());
  }
  TIniFile ini(path);
  // Sections and keys are found whatever their case, though the file keeps the spelling they were
  // written with.
  EXPECT_EQ(ini.ReadString("main", "name", ""), QString::fromUtf8("Größe äöü"));
  EXPECT_EQ(ini.ReadInteger("MAIN", "NEG", 0), -42);
  EXPECT_TRUE(ini.ReadBool("Main", "On", false));
  EXPECT_FALSE(ini.ReadBool("Main", "Off", true));
  EXPECT_DOUBLE_EQ(ini.ReadFloat("Main", "Pi", 0), 3.25);
  EXPECT_EQ(ini.ReadColor("Main", "Colour", 0), 0x0000FFu);
  EXPECT_EQ(ini.ReadSections(), (QStringList{"Main", "Second"}));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray text = f.readAll();
  EXPECT_TRUE(text.startsWith("[Main]\n"));  // no byte-order mark, first section first
  EXPECT_TRUE(text.contains("On=1\n"));
  EXPECT_TRUE(text.contains("Pi=3.25\n"));
}

TEST_F(IniFilesTest, ReadsHandWrittenFileWithOddCaseAndSpaces) {
  const QString path = TempPath("b.ini");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("\xEF\xBB\xBF[ VIEW ]\r\n  StyleName =  Glow  \r\n; comment\r\nscanCount=5\r\nBig = 17\r\nFlag= -1\r\n"
          "Dec=1,5\r\n\r\n[view]\r\nScanCount=9\r\n");
  f.close();
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadString("View", "stylename", "x"), "Glow");
  EXPECT_EQ(ini.ReadInteger("view", "ScanCount", 0), 5);  // one key whatever its case; first wins
  EXPECT_TRUE(ini.ReadBool("View", "Big", false));          // any non-zero integer is true
  EXPECT_TRUE(ini.ReadBool("View", "Flag", false));
  // A decimal comma is accepted on reading, while WriteFloat writes a point.
  EXPECT_DOUBLE_EQ(ini.ReadFloat("View", "Dec", 0), 1.5);
  // "[ VIEW ]" and "[view]" are one section: blanks inside the brackets and case don't count.
  EXPECT_EQ(ini.ReadSections().size(), 1);
}

TEST_F(IniFilesTest, DefaultsForMissingOrGarbledFileAndValues) {
  TIniFile missing(TempPath("none.ini"));
  EXPECT_EQ(missing.ReadInteger("A", "b", 11), 11);
  EXPECT_EQ(missing.ReadString("A", "b", "d"), "d");

  const QString path = TempPath("garbled.ini");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray("\x00\xff\xfe garbage [[ =\n[S]\nI=12abc\nB=yes\nF=abc\nHuge=99999999999\n", 60));
  f.close();
  TIniFile ini(path);
  // A number must parse as a whole: "12abc" gives the default 3, not 12.
  EXPECT_EQ(ini.ReadInteger("S", "I", 3), 3);
  // "yes" is no integer, so the default decides; asking with both defaults shows that the text
  // itself is ignored.
  EXPECT_TRUE(ini.ReadBool("S", "B", true));
  EXPECT_FALSE(ini.ReadBool("S", "B", false));
  EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "F", 2.5), 2.5);
  // 99999999999 exceeds the 32-bit maximum of 2147483647 and gives the default instead of being
  // clipped or wrapped.
  EXPECT_EQ(ini.ReadInteger("S", "Huge", 4), 4);
}

TEST_F(IniFilesTest, InterruptedWriteLeavesOldFileWhole) {
  const QString path = TempPath("c.ini");
  {
    TIniFile ini(path);
    ini.WriteString("Main", "Keep", "old");
    ASSERT_TRUE(ini.UpdateFile());
  }
  {
    TIniFile ini(path);
    ini.WriteString("Main", "Keep", "new");
    // Exactly one write fails. The object keeps its change after that, which is why the destructor
    // can still save "new".
    vcl::testing::FailNextWrites(1);
    QString err;
    EXPECT_FALSE(ini.UpdateFile(&err));
    EXPECT_FALSE(err.isEmpty());
  }  // the destructor's second try succeeds
  TIniFile after(path);
  EXPECT_EQ(after.ReadString("Main", "Keep", ""), "new");

  TIniFile ini(path);
  ini.WriteString("Main", "Keep", "lost");
  vcl::testing::FailNextWrites(1);
  EXPECT_FALSE(ini.UpdateFile());
  // Read while ini is still alive: it holds the unsaved "lost", and its destructor would try to
  // write that at the end of the test.
  TIniFile check(path);
  EXPECT_EQ(check.ReadString("Main", "Keep", ""), "new");
  // No temporary files are left behind.
  EXPECT_EQ(QDir(TempPath("")).entryList(QDir::Files | QDir::Hidden).size(), 1);
  // The count is shared by later writes, so it is cleared before ini's destructor and other tests
  // write again.
  vcl::testing::FailNextWrites(0);
}

TEST_F(IniFilesTest, EraseAndDeleteAndValuesStayOnOneLine) {
  TIniFile ini(TempPath("d.ini"));
  ini.WriteString("A", "x", "line1\nline2");
  ini.WriteString("A", "y", "2");
  ini.WriteString("B", "z", "3");
  // Deleting works across case too: "a" and "X" remove the key written as "x" in "A".
  ini.DeleteKey("a", "X");
  EXPECT_FALSE(ini.ValueExists("A", "x"));
  EXPECT_EQ(ini.ReadSection("A"), QStringList{"y"});
  ini.EraseSection("b");
  EXPECT_FALSE(ini.SectionExists("B"));
  ini.WriteString("A", "m", "one\ntwo");
  ASSERT_TRUE(ini.UpdateFile());
  TIniFile back(TempPath("d.ini"));
  // The line break became one space; written raw, "two" would have started a line of its own in
  // the file.
  EXPECT_EQ(back.ReadString("A", "m", ""), "one two");
}
