#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QTimer>
#include <sys/stat.h>
#include <unistd.h>

#include "MervaloTest.h"
#include "platform/ClipboardStore.h"
#include "platform/HandOver.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/SingleInstance.h"
#include "platform/SystemStatus.h"

class PlatformTest : public mvtest::MervaloTest {};

TEST_F(PlatformTest, ProgramFolderFollowsMervaloHome) {
  const QString home = QString::fromLocal8Bit(qgetenv("MERVALO_HOME"));
  EXPECT_EQ(platform::ProgramFolder(), home + "/");
  qunsetenv("MERVALO_HOME");
  platform::ResetPathCache();
  // The test program's folder (the build tree) is writable, so it is the program folder.
  EXPECT_EQ(platform::ProgramFolder(), QCoreApplication::applicationDirPath() + "/");
  qputenv("MERVALO_HOME", home.toLocal8Bit());
  platform::ResetPathCache();
}

TEST_F(PlatformTest, HandOverStoreRoundTrip) {
  EXPECT_EQ(platform::ReadHandOver("ImgName"), "");
  EXPECT_FALSE(platform::ReadHandOverBool("RunOK", false));
  platform::WriteHandOver("ImgName", "/tmp/a b.jpg");
  platform::WriteHandOverBool("RunOK", true);
  EXPECT_EQ(platform::ReadHandOver("imgname"), "/tmp/a b.jpg");
  EXPECT_TRUE(platform::ReadHandOverBool("RunOK", false));
  QFile f(platform::HandOverFile());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().contains("[Software\\Mervalo\\Param]"));
}

TEST_F(PlatformTest, LockRefusesSecondHolderAndIgnoresStaleOne) {
  platform::SingleInstanceLock first;
  ASSERT_TRUE(first.TryAcquire());
  platform::SingleInstanceLock second;
  EXPECT_FALSE(second.TryAcquire());
  first.Release();
  EXPECT_TRUE(second.TryAcquire());
  second.Release();

  // A lock file left by a process that no longer runs.
  QFile stale(first.FileName());
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.write("999999\nMervaloPro\n" + QSysInfo::machineHostName().toUtf8() + "\n");
  stale.close();
  platform::SingleInstanceLock third;
  EXPECT_TRUE(third.TryAcquire());
}

TEST_F(PlatformTest, RunAndWaitReturnsExitCodesWhileTimersFire) {
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(20);
  // Events are processed every 100 ms while the child runs.
  EXPECT_EQ(platform::RunAndWait("sh", {"-c", "sleep 0.5; exit 0"}), 0);
  EXPECT_GE(ticks, 3);
  EXPECT_EQ(platform::RunAndWait("sh", {"-c", "exit 1"}), 1);
  EXPECT_EQ(platform::RunAndWait("no-such-program-mervalo", {}), -1);
  // Arguments are passed as they are, never through a shell.
  EXPECT_EQ(platform::RunAndWait("test", {"a;b", "=", "a;b"}), 0);
}

TEST_F(PlatformTest, RunAndWaitRefusesReentry) {
  bool busySeen = false;
  int inner = 99;
  QTimer::singleShot(50, [&] {
    busySeen = platform::ProcessWaitGuard::Busy();
    inner = platform::RunAndWait("true", {});
  });
  EXPECT_EQ(platform::RunAndWait("sh", {"-c", "sleep 0.4"}), 0);
  EXPECT_TRUE(busySeen);
  EXPECT_EQ(inner, -1);
  EXPECT_FALSE(platform::ProcessWaitGuard::Busy());
}

TEST_F(PlatformTest, SystemFactsAndClipboardStore) {
  EXPECT_GT(platform::AvailableMemory(), 0u);
  EXPECT_GT(platform::DiskFree(ProgramDir()), 0u);
  EXPECT_GE(platform::CpuCount(), 1);
  QImage img(4, 3, QImage::Format_RGB888);
  img.fill(QColor(10, 20, 30));
  ASSERT_TRUE(platform::PutClipboardPicture(img));
  EXPECT_EQ(QFileInfo(platform::ClipboardStoreFile()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
            QFile::Permissions());
  QImage back = platform::GetClipboardPicture();
  ASSERT_EQ(back.size(), img.size());
  EXPECT_EQ(back.pixelColor(1, 1), QColor(10, 20, 30));
  platform::ClearClipboardPicture();
  EXPECT_FALSE(QFile::exists(platform::ClipboardStoreFile()));
}

// Without a runtime folder the store takes a folder of its own in the temp
// folder, and refuses one that someone else made ready, a planted link, or a
// FIFO in place of its picture.
class ClipboardStoreFolder : public mvtest::MervaloTest {
protected:
  void SetUp() override {
    mvtest::MervaloTest::SetUp();
    oldTmp_ = qgetenv("TMPDIR");
    tmp_ = TempPath("tmp");
    QDir().mkpath(tmp_);
    qputenv("TMPDIR", QFile::encodeName(tmp_));
    qunsetenv("XDG_RUNTIME_DIR");
  }
  void TearDown() override {
    if (oldTmp_.isNull()) qunsetenv("TMPDIR");
    else qputenv("TMPDIR", oldTmp_);
    mvtest::MervaloTest::TearDown();
  }
  QString Own() const { return tmp_ + QStringLiteral("/Mervalo-%1").arg(getuid()); }
  static mode_t Mode(const QString& p) {
    struct stat st;
    return ::lstat(QFile::encodeName(p).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
  static QImage Picture() {
    QImage img(5, 4, QImage::Format_RGB888);
    img.fill(QColor(200, 100, 50));
    return img;
  }
  QByteArray oldTmp_;
  QString tmp_;
};

TEST_F(ClipboardStoreFolder, IsAFolderOfOursClosedToOthers) {
  EXPECT_EQ(platform::ClipboardStoreFolder(), Own() + "/clipboard/");
  EXPECT_EQ(Mode(Own()), mode_t(0700));
  EXPECT_EQ(Mode(Own() + "/clipboard"), mode_t(0700));
  ASSERT_TRUE(platform::PutClipboardPicture(Picture()));
  EXPECT_EQ(platform::GetClipboardPicture().pixelColor(2, 2), QColor(200, 100, 50));
  // One of ours left open to others is closed again before use.
  ASSERT_EQ(chmod(QFile::encodeName(Own()).constData(), 0777), 0);
  EXPECT_FALSE(platform::ClipboardStoreFolder().isEmpty());
  EXPECT_EQ(Mode(Own()), mode_t(0700));
}

TEST_F(ClipboardStoreFolder, RefusesAPlantedLinkOrAForeignFolder) {
  // A link to a folder someone prepared.
  const QString bait = TempPath("bait");
  QDir().mkpath(bait);
  ASSERT_EQ(symlink(QFile::encodeName(bait).constData(), QFile::encodeName(Own()).constData()), 0);
  QString why;
  EXPECT_TRUE(platform::ClipboardStoreFolder(&why).isEmpty());
  EXPECT_TRUE(why.contains("not a folder")) << why.toStdString();
  EXPECT_FALSE(platform::PutClipboardPicture(Picture()));
  EXPECT_TRUE(QDir(bait).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
      << "nothing is written through the link";
  ASSERT_TRUE(QFile::remove(Own()));
  // A folder of another user (only root can make one here).
  if (getuid() == 0) {
    QDir().mkpath(Own());
    ASSERT_EQ(chown(QFile::encodeName(Own()).constData(), 65534, 65534), 0);
    EXPECT_TRUE(platform::ClipboardStoreFolder(&why).isEmpty());
    EXPECT_TRUE(why.contains("another user")) << why.toStdString();
    EXPECT_FALSE(platform::PutClipboardPicture(Picture()));
  }
}

TEST_F(ClipboardStoreFolder, AFifoInPlaceOfThePictureIsNotRead) {
  const QString dir = platform::ClipboardStoreFolder();
  ASSERT_FALSE(dir.isEmpty());
  platform::ClearClipboardPicture();
  ASSERT_EQ(mkfifo(QFile::encodeName(dir + "picture.png").constData(), 0600), 0);
  // Opening the FIFO for reading would block for ever: the child would time out.
  const mvtest::TCappedRun run = mvtest::RunWithMemoryCap(64 << 20, [] { return platform::GetClipboardPicture().isNull(); }, 10);
  EXPECT_TRUE(run.finished && run.result) << run.what;
  // Putting a picture replaces the FIFO by a file.
  ASSERT_TRUE(platform::PutClipboardPicture(Picture()));
  EXPECT_TRUE(QFileInfo(dir + "picture.png").isFile());
  EXPECT_EQ(platform::GetClipboardPicture().pixelColor(0, 0), QColor(200, 100, 50));
}
