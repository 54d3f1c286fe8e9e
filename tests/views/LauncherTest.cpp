// The launcher: what it hands over, what it starts, what it tells; once
// through its seams and once as the real program with a stand-in editor.
#include <QDir>
#include <QFile>
#include <QProcess>

#include "MervaloTest.h"
#include "platform/Download.h"
#include "platform/HandOver.h"
#include "platform/Paths.h"
#include "views/Launcher.h"
#include "vcl/IniFiles.h"

namespace {

// Checks the launcher from its arguments to the start of the editor. In most tests the launcher's
// main function runs inside the test process with two replaced functions, one recording each start
// and one collecting the messages to the user. The picture's path travels separately, through
// hand-over values that the tests read back afterwards. The last test runs the real executable
// instead, with a shell script in the editor's place, and learns from a text file how the script
// was called.
struct TStarted {
  QString program;
  QStringList args;
  QString dir;
  bool wait = false;
};

class Launcher : public mvtest::MervaloTest {
protected:
  // The given result is what the recorded start reports back: 0 for an editor that started, -1 for
  // one that did not. Both lambdas write into the fixture, so the seams must not outlive it.
  views::TLauncherSeams Seams(int result = 0) {
    views::TLauncherSeams s;
    s.Start = [this, result](const QString& p, const QStringList& a, const QString& d, bool w) {
      started.push_back({p, a, d, w});
      return result;
    };
    s.Tell = [this](const QString& text) { told << text; };
    return s;
  }
  std::vector<TStarted> started;
  QStringList told;
};

TEST_F(Launcher, APictureWithBlanksIsHandedOverAndTheEditorStartsWithRunOK) {
  // The hand-over program passes the path unquoted: it arrives in pieces.
  const QString picture = TempPath("Urlaub 2024/Strand am Meer.jpg");
  // Three blanks give four pieces, ending in "2024/Strand", "am" and "Meer.jpg", and the launcher
  // has to join them with blanks again. The count holds only while the temporary folder's own path
  // has no blank, hence the check.
  const QStringList pieces = picture.split(' ');
  ASSERT_EQ(pieces.size(), 4);
  EXPECT_EQ(views::LauncherMain(pieces, Seams()), 0);
  EXPECT_EQ(platform::ReadHandOver("ImgName"), picture);
  EXPECT_TRUE(platform::ReadHandOverBool("RunOK", false));
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].program, "MervaloPro");
  EXPECT_EQ(started[0].args, QStringList{"RunOK"});
  EXPECT_EQ(started[0].dir, platform::ProgramFolder());
  EXPECT_FALSE(started[0].wait) << "the launcher does not wait for the editor";
  EXPECT_TRUE(told.isEmpty());
}

TEST_F(Launcher, ARelativePictureIsHandedOverAsAFullPath) {
  const QString old = QDir::currentPath();
  ASSERT_TRUE(QDir().mkpath(TempPath("pics")));
  QDir::setCurrent(TempPath("pics"));
  views::LauncherMain({"bild.png"}, Seams());
  // The current folder belongs to the whole process, so it is restored before the result is
  // checked.
  QDir::setCurrent(old);
  EXPECT_EQ(platform::ReadHandOver("ImgName"), TempPath("pics/bild.png"));
}

TEST_F(Launcher, WithoutAPictureNothingIsHandedOver) {
  platform::WriteHandOver("ImgName", "");
  EXPECT_EQ(views::LauncherMain({}, Seams()), 0);
  // The default "unset" would come back if the entry were missing, which tells a removed entry
  // from one left as it was.
  EXPECT_EQ(platform::ReadHandOver("ImgName", "unset"), "");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].args, QStringList{"RunOK"});
}

TEST_F(Launcher, AnUpdateWithoutServerSaysSoAndStartsTheEditor) {
  for (const char* mode : {"upd", "inst"}) {
    told.clear();
    started.clear();
    EXPECT_EQ(views::LauncherMain({mode}, Seams()), 0) << mode;
    EXPECT_EQ(told, QStringList{"Kein Download-Server eingestellt: Mervalo startet ohne Update."}) << mode;
    ASSERT_EQ(started.size(), 1u) << mode;
    EXPECT_EQ(platform::ReadHandOver("ImgName", ""), "") << "\"" << mode << "\" is no picture";
  }
  {
    vcl::TIniFile ini(platform::SettingsFile());
    ini.WriteString("Update", "Server", "https://updates.example");
    // With this switch off, the next message is expected in English. A server is now set as well,
    // so the launcher gets past the first complaint and finds that no package is stored.
    ini.WriteBool("Ver", "german", false);
    ASSERT_TRUE(ini.UpdateFile());
  }
  told.clear();
  views::LauncherMain({"upd"}, Seams());
  EXPECT_EQ(told, QStringList{"No checked update is ready: Mervalo starts without an update."});
}

// A checked package is put in place before the editor starts; an altered one is not.
TEST_F(Launcher, ACheckedUpdateIsInstalledBeforeTheEditorStarts) {
  const QString progdir = platform::ProgramFolder();
  {
    QFile old(progdir + "MervaloPro");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
  }
  ASSERT_TRUE(platform::StoreCheckedPackage(progdir, "new", platform::Sha256Hex("new")));
  EXPECT_EQ(views::LauncherMain({"upd"}, Seams()), 0);
  EXPECT_EQ(told, QStringList{"Das Update ist installiert."});
  QFile now(progdir + "MervaloPro");
  ASSERT_TRUE(now.open(QIODevice::ReadOnly));
  EXPECT_EQ(now.readAll(), "new");
  ASSERT_EQ(started.size(), 1u);

  ASSERT_TRUE(platform::StoreCheckedPackage(progdir, "newer", platform::Sha256Hex("newer")));
  {
    // The package is changed after it was stored with its checksum, so its bytes no longer match.
    // The launcher must therefore check again when installing, and the program file keeps "new"
    // from the first round.
    QFile p(platform::UpdatePackageFile(progdir));
    ASSERT_TRUE(p.open(QIODevice::WriteOnly));
    p.write("tampered");
  }
  told.clear();
  views::LauncherMain({"inst"}, Seams());
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].startsWith("Das Update wird nicht installiert: "));
  QFile still(progdir + "MervaloPro");
  ASSERT_TRUE(still.open(QIODevice::ReadOnly));
  EXPECT_EQ(still.readAll(), "new");
}

TEST_F(Launcher, AnEditorThatCannotStartIsTold) {
  EXPECT_EQ(views::LauncherMain({}, Seams(-1)), 1);
  EXPECT_EQ(told, QStringList{"MervaloPro konnte nicht gestartet werden."});
}

TEST_F(Launcher, TheRealLauncherStartsTheEditorOfTheProgramFolder) {
  // A stand-in editor in the program folder writes down how it was started.
  const QString record = TempPath("started.txt");
  QFile editor(ProgramDir() + "MervaloPro");
  ASSERT_TRUE(editor.open(QIODevice::WriteOnly));
  // The script writes its working folder as the first line and its arguments as the second. Both
  // %1 marks are filled by the single arg call, and exit code 7 is one the launcher would hardly
  // return by itself.
  editor.write(QString("#!/bin/sh\npwd > '%1'\necho \"$@\" >> '%1'\nexit 7\n").arg(record).toUtf8());
  // Closing writes out the buffered text, and Linux refuses to execute a file that is still open
  // for writing.
  editor.close();
  editor.setPermissions(editor.permissions() | QFileDevice::ExeOwner);

  QProcess launcher;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("MERVALO_LAUNCHER_WAIT", "1");  // as ./run starts it
  env.insert("QT_QPA_PLATFORM", "offscreen");
  launcher.setProcessEnvironment(env);
  launcher.start(MERVALO_LAUNCHER, {TempPath("mein bild.jpg")});
  ASSERT_TRUE(launcher.waitForFinished(20000));
  EXPECT_EQ(launcher.exitCode(), 7) << "waiting, it ends with the editor's code";
  QFile f(record);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(f.readAll()).trimmed().split('\n');
  ASSERT_EQ(lines.size(), 2);
  // Canonical paths are compared because pwd may spell the folder differently when a symbolic link
  // is on the way.
  EXPECT_EQ(QDir(lines[0]).canonicalPath(), QDir(ProgramDir()).canonicalPath());
  EXPECT_EQ(lines[1], "RunOK");
  EXPECT_EQ(platform::ReadHandOver("ImgName"), TempPath("mein bild.jpg"));
}

}  // namespace
