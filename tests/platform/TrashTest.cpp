// The desktop's trash: files keep their names and a note of their place;
// without a usable trash folder the file stays where it is.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "MervaloTest.h"
#include "platform/Trash.h"

#include <QUrl>

namespace {

class Trash : public mvtest::MervaloTest {
protected:
  QString Make(const QString& name, const QByteArray& bytes = "data") {
    const QString path = TempPath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // EXPECT is used because ASSERT cannot return from a function with a result. The file is
    // closed on leaving, so its bytes are written before a test moves it.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  QString Home() const { return qEnvironmentVariable("XDG_DATA_HOME") + "/Trash"; }
  static QByteArray Read(const QString& p) {
    QFile f(p);
    // A file that cannot be opened reads as empty, so comparisons need content that isn't empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

TEST_F(Trash, FilesMoveWithANoteAndNamesNeverClash) {
  // Equal names from different folders force a clash: the second becomes pic.2.jpg, with the
  // number before the ending, and its note takes the same new name.
  const QString first = Make("one/pic.jpg", "first"), second = Make("two/pic.jpg", "second");
  EXPECT_EQ(platform::TrashFolderFor(first), Home());
  QString why;
  ASSERT_TRUE(platform::MoveToTrash(first, &why)) << why.toStdString();
  ASSERT_TRUE(platform::MoveToTrash(second, &why)) << why.toStdString();
  EXPECT_FALSE(QFileInfo::exists(first));
  EXPECT_EQ(Read(Home() + "/files/pic.jpg"), "first");
  EXPECT_EQ(Read(Home() + "/files/pic.2.jpg"), "second");
  const QByteArray note = Read(Home() + "/info/pic.2.jpg.trashinfo");
  // Slashes are kept out of the escaping, and the check stops before the date because that varies.
  EXPECT_TRUE(note.startsWith("[Trash Info]\nPath=" + QUrl::toPercentEncoding(second, "/") + "\nDeletionDate="))
      << note.toStdString();
  // A name with characters a URL escapes is noted escaped.
  const QString odd = Make("three/a b%.png");
  // Only the path inside the note is escaped; the note's own file name keeps the space and percent
  // sign.
  ASSERT_TRUE(platform::MoveToTrash(odd, &why));
  EXPECT_TRUE(Read(Home() + "/info/a b%.png.trashinfo").contains("a%20b%25.png"));
}

TEST_F(Trash, WithoutAUsableTrashFolderTheFileStays) {
  const QString pic = Make("pic.jpg", "keep me");
  QDir().mkpath(qEnvironmentVariable("XDG_DATA_HOME"));
  {
    // An ordinary file now occupies the trash folder's path, so no folder can be made there.
    QFile blocker(Home());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("not a folder");
  }
  QString why;
  EXPECT_FALSE(platform::MoveToTrash(pic, &why));
  EXPECT_FALSE(why.isEmpty());
  EXPECT_EQ(Read(pic), "keep me");
  EXPECT_EQ(Read(Home()), "not a folder") << "nothing was written over what stands in the trash's place";
  // A link put where files/ belongs is no trash folder either.
  QFile::remove(Home());
  QDir().mkpath(Home() + "/info");
  // The link leads to an existing folder, so the refusal comes from its being a link, not from a
  // missing target.
  ASSERT_TRUE(QFile::link(TempPath(""), Home() + "/files"));
  EXPECT_FALSE(platform::MoveToTrash(pic, &why));
  EXPECT_EQ(Read(pic), "keep me");
  EXPECT_FALSE(platform::MoveToTrash(TempPath("missing.jpg"), &why));
}

}  // namespace
