// The atomic writer and write-protected files: refused unasked, replaced
// only while the user's yes covers that very file, and a failed write keeps
// both the bytes and the protection.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

#include "MervaloTest.h"
#include "vcl/AtomicFile.h"

namespace {

class AtomicFile : public mvtest::MervaloTest {
protected:
  void SetUp() override {
    MervaloTest::SetUp();
    dir = TempPath("files");
    QDir().mkpath(dir);
  }
  QString Protected(const QString& name, const QByteArray& bytes) {
    const QString path = dir + "/" + name;
    EXPECT_TRUE(vcl::WriteFileAtomic(path, bytes));
    EXPECT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));  // 0440
    return path;
  }
  static QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static unsigned Mode(const QString& path) {
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
  }
  int Files() const { return int(QDir(dir).entryList(QDir::Files | QDir::Hidden).size()); }
  QString dir;
};

TEST_F(AtomicFile, AWriteProtectedFileIsReplacedOnlyUnderTheUsersYes) {
  const QString path = Protected("locked.txt", "old");
  const QString other = Protected("other.txt", "other");
  ASSERT_TRUE(vcl::IsWriteProtected(path));
  QString error;
  EXPECT_FALSE(vcl::WriteFileAtomic(path, "new", &error));
  EXPECT_TRUE(error.contains("write-protected")) << error.toStdString();
  EXPECT_EQ(Bytes(path), "old");
  EXPECT_EQ(Mode(path), 0440u);
  {
    vcl::TReplaceProtected yes(path);
    EXPECT_FALSE(vcl::WriteFileAtomic(other, "new")) << "a yes covers only its own file";
    EXPECT_TRUE(vcl::WriteFileAtomic(path, "new", &error)) << error.toStdString();
    EXPECT_EQ(Bytes(path), "new");
    EXPECT_EQ(Mode(path), 0440u);  // lifting the protection is the caller's step
  }
  EXPECT_FALSE(vcl::WriteFileAtomic(path, "newer")) << "the yes ends with its scope";
  EXPECT_EQ(Bytes(path), "new");
  EXPECT_EQ(Bytes(other), "other");
  EXPECT_EQ(Files(), 2) << "no temporary file is left";
}

TEST_F(AtomicFile, AFailedWriteUnderTheYesKeepsBytesAndProtection) {
  const QString path = Protected("locked.txt", "old");
  vcl::TReplaceProtected yes(dir + "/../files/locked.txt");  // the same file by another spelling
  vcl::testing::FailNextWrites(1);
  EXPECT_FALSE(vcl::WriteFileAtomic(path, "new"));
  EXPECT_EQ(Bytes(path), "old");
  EXPECT_EQ(Mode(path), 0440u);
  EXPECT_TRUE(vcl::WriteFileAtomic(path, "new"));
  EXPECT_EQ(Files(), 1);
}

TEST_F(AtomicFile, OrdinaryFilesAndNewFilesAreWrittenAsBefore) {
  const QString path = dir + "/plain.txt";
  EXPECT_FALSE(vcl::IsWriteProtected(path));
  EXPECT_TRUE(vcl::WriteFileAtomic(path, "one"));
  ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));  // 0640
  EXPECT_TRUE(vcl::WriteFileAtomic(path, "two"));
  EXPECT_EQ(Bytes(path), "two");
  EXPECT_EQ(Mode(path), 0640u);  // the replaced file's permissions are kept
  EXPECT_FALSE(vcl::IsWriteProtected(dir)) << "a folder is no protected file";
}

// A sink in memory behaves as a file does: writes, seeks back to patch a
// header, reads back, and Data() holds exactly what was written.
TEST(FileSinkInMemory, WritesSeeksAndReadsLikeAFile) {
  vcl::TFileSink m;
  EXPECT_TRUE(m.InMemory());
  ASSERT_TRUE(m.Write(QByteArray("header..body")));
  ASSERT_TRUE(m.Seek(6));
  ASSERT_TRUE(m.Write(QByteArray("--")));
  EXPECT_EQ(m.Pos(), 8);
  EXPECT_EQ(m.Size(), 12);
  ASSERT_TRUE(m.Seek(0));
  char head[6];
  EXPECT_EQ(m.Read(head, 6), 6);
  EXPECT_EQ(QByteArray(head, 6), "header");
  ASSERT_TRUE(m.Seek(10));
  char tail[8];
  EXPECT_EQ(m.Read(tail, 8), 2);  // only what was written
  const QByteArray big(200000, 'x');
  ASSERT_TRUE(m.Seek(12));
  ASSERT_TRUE(m.Write(big));
  EXPECT_TRUE(m.Close());
  EXPECT_EQ(m.Data(), QByteArray("header--body") + big);
}

}  // namespace
