#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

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
