// The batch rename's naming rules: number widths, names, the date parts from
// EXIF and their fall-backs, and the names refused.
#include <gtest/gtest.h>

#include "browser/RenameRules.h"

namespace {

using namespace renaming;

TEST(RenameRules, TheRunningNumberIsAsWideAsTheCount) {
  struct Case {
    int count, width;
    const char *first, *last;
  } cases[] = {{5, 1, "Urlaub1.jpg", "Urlaub5.jpg"},
               {12, 2, "Urlaub01.jpg", "Urlaub12.jpg"},
               {150, 3, "Urlaub001.jpg", "Urlaub150.jpg"},
               {1000, 4, "Urlaub0001.jpg", "Urlaub1000.jpg"}};
  for (const Case& c : cases) {
    EXPECT_EQ(NumberWidth(c.count), c.width);
    EXPECT_EQ(NewName(TRenameMode::Standard, "Urlaub", "", ".jpg", 0, c.width), c.first);
    EXPECT_EQ(NewName(TRenameMode::Standard, "Urlaub", "", ".jpg", c.count - 1, c.width), c.last);
  }
}

TEST(RenameRules, DateModesAndRenamingAgain) {
  QDateTime last;
  const QString exif = PictureDatePart(true, "2010:12:03 15:12:25", "", QDateTime(), 0, last);
  EXPECT_EQ(exif, "20101203_151225");
  const QString once = NewName(TRenameMode::NameExifDate, "Berge", exif, ".jpg", 0, 1);
  EXPECT_EQ(once, "Berge_20101203_151225.jpg");
  EXPECT_EQ(NewName(TRenameMode::NameExifDate, "Berge_20101203_151225", exif, ".jpg", 0, 1), once)
      << "the date part is not repeated";
  const QString front = NewName(TRenameMode::ExifDateName, "Dars", exif, ".jpg", 0, 1);
  EXPECT_EQ(front, "20101203_151225_Dars.jpg");
  EXPECT_EQ(NewName(TRenameMode::ExifDateName, "20101203_151225_Dars", exif, ".jpg", 0, 1), front);
  // The current date: its day and a counter from 0.
  const QString today = DatePart(QDateTime(QDate(2024, 11, 6), QTime(9, 30, 0)));
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(NewName(TRenameMode::CurrentDate, "Berge", today, ".png", i, 1), QString("Berge_20241106_%1.png").arg(i));
}

TEST(RenameRules, MissingDatesFallBack) {
  QDateTime last(QDate(2010, 12, 3), QTime(15, 12, 25));
  // A blank original date takes the modification date.
  EXPECT_EQ(PictureDatePart(true, " ", "2011:01:02 03:04:05", QDateTime(), 1, last), "20110102_030405");
  // An empty EXIF date is no date: just after the last one used.
  EXPECT_EQ(PictureDatePart(true, "0000:00:00 00:00:00", "", QDateTime(), 2, last), "20110102_030406");
  // Without EXIF, the file's time.
  EXPECT_EQ(PictureDatePart(false, "", "", QDateTime(QDate(2020, 5, 6), QTime(7, 8, 9)), 3, last), "20200506_070809");
  // A date of another century gets "20" in front.
  QDateTime old(QDate(1999, 12, 31), QTime(23, 59, 0));
  EXPECT_EQ(PictureDatePart(true, "garbage", "", QDateTime(), 4, old), "20991231_235901");
}

TEST(RenameRules, ANameIsOnePathComponent) {
  for (const char* ok : {"Urlaub", "", "a b", ".hidden", "x..y"}) EXPECT_TRUE(IsOneNameComponent(ok)) << ok;
  for (const char* bad : {"../x", "a/b", "/abs", ".", ".."}) EXPECT_FALSE(IsOneNameComponent(bad)) << bad;
  EXPECT_FALSE(IsOneNameComponent(QString("a") + QChar(0) + "b"));
}

}  // namespace
