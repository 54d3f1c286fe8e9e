// System routines of MyTools: processes, hand-over, dialog geometry, files, system facts.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include "MervaloTest.h"
#include "mytools/MyTools.h"
#include "platform/HandOver.h"
#include "platform/Paths.h"
#include "vcl/IniFiles.h"

using namespace mytools;

class MyToolsSystem : public mvtest::MervaloTest {};

TEST_F(MyToolsSystem, RunAndWaitResults) {
  // A program that cannot be started gives -1 whether or not the caller waits. A successful start
  // without waiting gives 0, so 0 there says nothing about the program's exit code.
  EXPECT_EQ(RunAndWait("open", "no-such-program-mervalo", "", "", 1, true), -1);
  EXPECT_EQ(RunAndWait("open", "no-such-program-mervalo", "", "", 1, false), -1);
  EXPECT_EQ(RunAndWait("open", "true", "", "", 1, false), 0);
  // Quoted parameters reach the program as one argument each.
  EXPECT_EQ(RunAndWait("open", "sh", "-c \"exit 3\"", "", 1, true), 3);
  // The "runas" verb still starts the program and returns its exit code when waiting.
  EXPECT_EQ(RunAndWait("runas", "sh", "-c \"exit 0\"", "", 1, true), 0);
  // The folder is the program's working folder.
  const QString dir = TempPath("work");
  QDir().mkpath(dir);
  // This overload takes the arguments as a list. "here" is a relative name, so the file lands in
  // dir only if the child starts there, and the wait makes sure it exists before the check.
  EXPECT_EQ(RunAndWait("sh", {"-c", "touch here"}, dir, true), 0);
  EXPECT_TRUE(QFileInfo::exists(dir + "/here"));
}

TEST_F(MyToolsSystem, ParametersAreNeverRunThroughAShell) {
  const QString marker = TempPath("marker");
  // A shell would create the marker twice over, through $(...) and after the semicolon. Passed
  // straight to echo, both are only text to print.
  EXPECT_EQ(RunAndWait("open", "echo", "$(touch " + marker + ") ; touch " + marker, "", 1, true), 0);
  EXPECT_FALSE(QFileInfo::exists(marker));
}

TEST_F(MyToolsSystem, IsProcessRunningFindsThisProgram) {
  // The test looks for itself, the one process certain to be running.
  const QString me = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  EXPECT_TRUE(IsProcessRunning(me));
  // Letter case and an .exe ending don't matter to the match, and the next call shows that a full
  // path works too.
  EXPECT_TRUE(IsProcessRunning(me.toUpper() + ".exe"));
  EXPECT_TRUE(IsProcessRunning(QCoreApplication::applicationFilePath()));
  EXPECT_FALSE(IsProcessRunning("no-such-process-mervalo"));
  EXPECT_FALSE(IsProcessRunning(""));
}

TEST_F(MyToolsSystem, RW_ParamRoundTrip) {
  bool ok = true;
  QString img = "keep";
  // True reads and false writes. Nothing has been handed over yet, so the read must overwrite both
  // seeded values, true and "keep", instead of leaving them alone.
  RW_Param(true, ok, img);
  EXPECT_FALSE(ok);
  EXPECT_EQ(img, "");
  ok = true;
  img = "/pictures/a b;c.jpg";
  RW_Param(false, ok, img);
  // Both variables are reset so that the values checked below can come only from the store. The
  // path holds a space and a semicolon to show that neither cuts it short.
  ok = false;
  img.clear();
  RW_Param(true, ok, img);
  EXPECT_TRUE(ok);
  EXPECT_EQ(img, "/pictures/a b;c.jpg");
  EXPECT_TRUE(QFileInfo::exists(platform::HandOverFile()));
}

TEST_F(MyToolsSystem, RW_FormPosMissingSectionGivesDefaultPosition) {
  QWidget w;
  w.resize(321, 123);
  // With no saved section the load moves the window to (100, 80) and leaves its size alone.
  RW_FormPos(&w, "MedianForm", true);
  EXPECT_EQ(w.pos(), QPoint(100, 80));
  EXPECT_EQ(w.size(), QSize(321, 123));
}

TEST_F(MyToolsSystem, RW_FormPosRestoresGeometryAfterRestart) {
  {
    QWidget w;
    w.setGeometry(140, 90, 410, 260);
    w.show();
    // The geometry changes once more after showing, so the save must take the current bounds, not
    // those first set: top 95 instead of 90, width 420 instead of 410.
    w.move(150, 95);
    w.resize(420, 270);
    RW_FormPos(&w, "SWForm", false);
  }
  EXPECT_EQ(QFileInfo(FormPosFile()).fileName(), "MervaloPro.ini");
  EXPECT_EQ(QFileInfo(FormPosFile()).absolutePath() + "/", platform::ProgramFolder());
  vcl::TIniFile ini(FormPosFile());
  EXPECT_EQ(ini.ReadInteger("SWForm", "Form_Top", 0), 95);
  EXPECT_EQ(ini.ReadInteger("SWForm", "Form_width", 0), 420);

  QWidget again;  // a new window, as after the program was started again
  again.resize(100, 100);
  // Loading comes before show(), and showing the window must not disturb the restored bounds.
  RW_FormPos(&again, "SWForm", true);
  again.show();
  EXPECT_EQ(again.pos(), QPoint(150, 95));
  EXPECT_EQ(again.size(), QSize(420, 270));
  // Other sections are untouched.
  QWidget other;
  other.resize(50, 60);
  RW_FormPos(&other, "TintForm", true);
  EXPECT_EQ(other.size(), QSize(50, 60));
}

TEST_F(MyToolsSystem, RW_FormPosOfMaximisedDialogKeepsNormalBounds) {
  QWidget w;
  w.setGeometry(120, 70, 300, 200);
  w.show();
  // Taken before maximising, because geometry() afterwards describes the maximised window.
  const QRect normal = w.geometry();
  w.showMaximized();
  // The window system reports the new state through events, so they need to run before the save.
  mvtest::ProcessEvents(20);
  RW_FormPos(&w, "TextForm", false);
  vcl::TIniFile ini(FormPosFile());
  EXPECT_EQ(ini.ReadInteger("TextForm", "Form_width", 0), normal.width());
  EXPECT_EQ(ini.ReadInteger("TextForm", "Form_height", 0), normal.height());
}

TEST_F(MyToolsSystem, SetFileDateTimeSetsAccessAndWriteTimes) {
  const QString f = TempPath("stamp.txt");
  QFile file(f);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("x");
  file.close();
  const QDateTime when(QDate(2011, 6, 5), QTime(7, 8, 9));
  // The second argument picks the stamp: 1 is the write time, 0 the access time. The third says
  // whether the value is read as UTC instead of local time.
  EXPECT_TRUE(SetFileDateTime(f, 1, false, QtToDateTime(when)));
  EXPECT_EQ(QFileInfo(f).lastModified(), when);
  EXPECT_TRUE(SetFileDateTime(f, 0, true, QtToDateTime(when)));
  // The same clock reading, 07:08:09, is now expected in UTC, hence the expected value is rebuilt
  // from its date and time with Qt::UTC.
  EXPECT_EQ(QFileInfo(f).lastRead().toUTC(), QDateTime(when.date(), when.time(), Qt::UTC));
  EXPECT_EQ(QFileInfo(f).lastModified(), when);  // the other stamp stays
  // Folders work too.
  const QString dir = TempPath("folder");
  QDir().mkpath(dir);
  EXPECT_TRUE(SetFileDateTime(dir, 1, false, QtToDateTime(when)));
  EXPECT_EQ(QFileInfo(dir).lastModified(), when);
  EXPECT_FALSE(SetFileDateTime(f, 2, false, QtToDateTime(when)));  // creation time: not on this platform
  EXPECT_FALSE(SetFileDateTime(f, 3, false, QtToDateTime(when)));
  EXPECT_FALSE(SetFileDateTime(TempPath("missing"), 1, false, QtToDateTime(when)));
}

TEST_F(MyToolsSystem, GetFileSizeByName) {
  const QString f = TempPath("size.bin");
  QFile file(f);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(1234, 'a'));
  file.close();
  EXPECT_EQ(GetFileSizeByName(f), 1234);
  // The name may hold wildcards: "?" stands for the "e" and "*" for "in", which finds size.bin.
  EXPECT_EQ(GetFileSizeByName(QFileInfo(f).path() + "/siz?.b*"), 1234);
  EXPECT_EQ(GetFileSizeByName(TempPath("missing")), 0);
  // A folder counts as 0, just like a missing file, so 0 does not prove that an empty file exists.
  EXPECT_EQ(GetFileSizeByName(QFileInfo(f).path()), 0);
}

TEST_F(MyToolsSystem, MemoryAndDiskTexts) {
  QString a, b, c;
  GetMemoryStatusText(a, b, c);
  // The first amount is the sum of available RAM, available virtual memory and page file, not the RAM alone.
  EXPECT_GE(a.toULongLong(), b.toULongLong() + c.toULongLong());
  EXPECT_GE(b.toULongLong(), c.toULongLong());
  // toULongLong() gives 0 for text that isn't a plain number, so this also fails if a unit is
  // added to the text.
  EXPECT_GT(b.toULongLong(), 0u);

  TMemoryStatusEx s;
  ASSERT_TRUE(GetMemoryStatusEx(s));
  EXPECT_EQ(s.dwLength, 64u);
  EXPECT_GT(s.ullTotalPhys, 0u);
  EXPECT_LE(s.ullAvailPhys, s.ullTotalPhys);
  QString total;
  GetTotalMemoryText(total);
  // The text is the byte count with ".0" appended, so 1024 bytes would read "1024.0".
  EXPECT_EQ(total, QString::number(s.ullTotalPhys) + ".0");

  const QStringList space = GetDriveSpaceText(platform::ProgramFolder()).split(' ');
  ASSERT_EQ(space.size(), 2);
  EXPECT_GE(space[0].toULongLong(), space[1].toULongLong());  // total first, then free
  EXPECT_TRUE(IsDriveReady("/"));
  EXPECT_FALSE(IsDriveReady(TempPath("no/such/folder")));
}

TEST_F(MyToolsSystem, MachineFacts) {
  EXPECT_FALSE(GetProcessorName().isEmpty());
  EXPECT_GT(GetCPUSpeedMHz(), 0);
  EXPECT_TRUE(GetTempDir().endsWith('/'));
  EXPECT_TRUE(QFileInfo(GetTempDir()).isDir());
  EXPECT_GT(GetScreenDPI(), 0);
  EXPECT_TRUE(IsUserAdmin());
  EXPECT_TRUE(IsBuiltinGroupMember(544));
}

TEST_F(MyToolsSystem, CreateShellLinkWritesAndDeletesDesktopEntry) {
  const QString target = TempPath("my tools/Mervalo Pro");
  const QString link = TempPath("desk/Mervalo 7.lnk");
  // The last argument selects writing (true) or deleting (false). The .lnk ending is replaced by
  // .desktop, and the base name becomes the entry's Name.
  ASSERT_TRUE(CreateShellLink(target, link, "Picture $editor", true));
  const QString file = TempPath("desk/Mervalo 7.desktop");
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  f.close();
  EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
  EXPECT_TRUE(text.contains("Name=Mervalo 7\n"));
  EXPECT_TRUE(text.contains("Comment=Picture $editor\n"));
  // The target's folder contains a space, so Exec needs quotes around the path, while Path below
  // takes the folder unquoted.
  EXPECT_TRUE(text.contains("Exec=\"" + QFileInfo(target).absoluteFilePath() + "\"\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("Path=" + QFileInfo(target).absolutePath() + "\n"));
  EXPECT_TRUE(QFileInfo(file).permissions() & QFileDevice::ExeOwner);
  // Deleting needs the same link name, from which the .desktop file is found again.
  EXPECT_TRUE(CreateShellLink(target, link, "", false));
  EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(MyToolsSystem, SetFormStyleWindowsPaintsTheColour) {
  QWidget w;
  SetFormStyle(&w, "Windows", vcl::RGBColor(10, 20, 30));
  EXPECT_EQ(w.palette().color(QPalette::Window), QColor(10, 20, 30));
  EXPECT_TRUE(w.autoFillBackground());
  // The same widget is used again, so switching to another style must undo both the background
  // filling and the colour set above.
  SetFormStyle(&w, "Auric", vcl::RGBColor(10, 20, 30));
  EXPECT_FALSE(w.autoFillBackground());
  EXPECT_NE(w.palette().color(QPalette::Window), QColor(10, 20, 30));
}
