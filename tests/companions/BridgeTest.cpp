// MV_Bridge: which arguments reach the launcher (one, unchanged, or none),
// the message for a missing launcher and for a failed start; and the real
// program with a stand-in launcher script beside it.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include "MervaloTest.h"
#include "companions/Bridge.h"
#include "platform/Process.h"

namespace {

// Each test gets a program folder of its own, and starts are recorded instead of carried out. The
// handler captures this, so TearDown has to remove it before the fixture is destroyed.
class Bridge : public mvtest::MervaloTest {
protected:
  void SetUp() override {
    MervaloTest::SetUp();
    folder = TempPath("prog") + "/";
    QDir().mkpath(folder);
    platform::SetStartDetachedHandler([this](const QString& program, const QStringList& args, const QString& dir) {
      // One entry is the program, the working folder and then the arguments, so a split path would
      // show up as extra elements.
      starts << QStringList{program, dir} + args;
      return startWorks;
    });
  }
  void TearDown() override {
    platform::SetStartDetachedHandler({});
    MervaloTest::TearDown();
  }
  // A failed ASSERT leaves only this helper; the test that called it goes on.
  void Launcher() const { ASSERT_TRUE(WriteDummyProgram(folder + "Mervalo")); }
  QString folder;
  QList<QStringList> starts;
  bool startWorks = true;
};

// "a.jpg" has exactly five characters and is still held back. Of two arguments only the first is
// passed on.
TEST_F(Bridge, OnlyAPathLongerThanFiveCharactersIsPassedOnAsOneArgument) {
  Launcher();
  const QString spaced = "/home/u/My Pictures/pic 1.jpg";
  struct TCase {
    QStringList args;
    bool passed;
  } cases[] = {
      {{spaced}, true}, {{spaced, "--extra"}, true}, {{"/C"}, false}, {{"/c"}, false},
      {{"a.jpg"}, false}, {{"upd"}, false},     {{"inst"}, false},  {{}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    // The recorder belongs to the fixture and would otherwise still hold the starts of earlier
    // rounds.
    starts.clear();
    TBridge_Form form(folder);
    form.FormActivate(c.args);
    if (c.passed) EXPECT_EQ(starts, (QList<QStringList>{{folder + "Mervalo", folder, spaced}}));
    else EXPECT_TRUE(starts.isEmpty());
    if (!c.args.isEmpty() && c.args.front() != "/C" && c.args.front() != "/c") EXPECT_EQ(form.Label1->text(), c.args.front());
  }
  EXPECT_TRUE(Dialogs().Texts().isEmpty());
}

TEST_F(Bridge, AMissingLauncherAndAFailedStartAreSaid) {
  Dialogs().Answer(vcl::mrOk);
  TBridge_Form missing(folder);
  missing.FormActivate({"/home/u/picture.jpg"});
  EXPECT_TRUE(starts.isEmpty());
  EXPECT_EQ(Dialogs().Texts(), QStringList{"Mervalo.exe nicht gefunden\rBildbearbeitung nicht möglich !!!"});
  Launcher();
  startWorks = false;
  Dialogs().Answer(vcl::mrOk);
  TBridge_Form failing(folder);
  failing.FormActivate({"/home/u/picture.jpg"});
  // The attempt is counted although it failed, since the handler records before it returns
  // startWorks.
  EXPECT_EQ(starts.size(), 1);
  EXPECT_EQ(Dialogs().Texts().back(), "Mervalo konnte nicht gestartet werden.");
}

TEST_F(Bridge, TheProgramHandsThePathToTheLauncherBesideIt) {
  platform::SetStartDetachedHandler({});
  // The copy makes the temporary folder the program's own, so the launcher it finds beside itself
  // is the script below.
  ASSERT_TRUE(QFile::copy(QStringLiteral(MERVALO_BRIDGE), folder + "MV_Bridge"));
  QFile::setPermissions(folder + "MV_Bridge", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  {
    // The inner block closes the file before it is run. The script writes one argument per line
    // and renames the result at the end, so args.txt never appears half written. Its names are
    // relative, so the launcher must also be started in this folder.
    QFile script(folder + "Mervalo");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> args.tmp; done\nmv args.tmp args.txt\n");
  }
  QFile::setPermissions(folder + "Mervalo", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // Split at its spaces, this path would give several lines in args.txt instead of one.
  const QString path = TempPath("My Pictures") + "/pic -x 1.jpg";
  QProcess bridge;
  bridge.start(folder + "MV_Bridge", {path});
  ASSERT_TRUE(bridge.waitForFinished(20000));
  EXPECT_EQ(bridge.exitCode(), 0);
  // The launcher runs detached and may still be busy when the bridge has ended, so its file is
  // polled for up to ten seconds.
  QElapsedTimer clock;
  clock.start();
  while (!QFile::exists(folder + "args.txt") && clock.elapsed() < 10000) QThread::msleep(20);
  QFile seen(folder + "args.txt");
  ASSERT_TRUE(seen.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(seen.readAll()), path + "\n");
}

}  // namespace
