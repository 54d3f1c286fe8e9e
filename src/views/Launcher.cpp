/*
 * Prepares and starts the editor. LauncherMain first either installs a waiting update or hands
 * over a picture path, then sets RunOK and starts MervaloPro. The hand-over values have to be
 * written before the start, because the editor reads them. A refused or missing update is reported
 * but does not stop the start. Program start and messages go through the seams, either of which
 * may be empty.
 */
#include "views/Launcher.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include "platform/Download.h"
#include "platform/HandOver.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/SingleInstance.h"
#include "vcl/Dialogs.h"
#include "vcl/IniFiles.h"

namespace views {

namespace {

// Texts fills these by position, so the order here must match both of its lists.
struct TTexts {
  QString noServer, noPackage, notStarted, installed, refused;
};

TTexts Texts(bool german) {
  if (german)
    return {QStringLiteral("Kein Download-Server eingestellt: Mervalo startet ohne Update."),
            QStringLiteral("Es liegt kein geprüftes Update bereit: Mervalo startet ohne Update."),
            QStringLiteral("MervaloPro konnte nicht gestartet werden."),
            QStringLiteral("Das Update ist installiert."),
            QStringLiteral("Das Update wird nicht installiert: ")};
  return {QStringLiteral("No download server set: Mervalo starts without an update."),
          QStringLiteral("No checked update is ready: Mervalo starts without an update."),
          QStringLiteral("MervaloPro could not be started."),
          QStringLiteral("The update is installed."),
          QStringLiteral("The update is not installed: ")};
}

// The word must stand alone: "upd" with a second argument counts as a picture path with a blank in
// it.
bool UpdateMode(const QStringList& args) {
  return args.size() == 1 && (args[0] == QLatin1String("upd") || args[0] == QLatin1String("inst"));
}

}  // namespace

TLauncherSeams DefaultLauncherSeams() {
  TLauncherSeams s;
  s.Start = [](const QString& program, const QStringList& args, const QString& dir, bool wait) {
    if (wait) return platform::RunAndWait(program, args, -1, dir);
    return platform::StartDetached(program, args, dir) ? 0 : -1;
  };
  s.Tell = [](const QString& text) { vcl::MessageDlg(text, vcl::TMsgDlgType::mtInformation, vcl::mbOK); };
  return s;
}

int LauncherMain(const QStringList& args, const TLauncherSeams& seams) {
  const QString progdir = platform::ProgramFolder();
  vcl::TIniFile ini(platform::SettingsFile());
  const TTexts texts = Texts(ini.ReadBool(QStringLiteral("Ver"), QStringLiteral("german"), true));

  if (UpdateMode(args)) {
    // Nothing is fetched here: the editor fetched the program file and kept
    // it only when it matched its published checksum; it is checked once
    // more before it takes MervaloPro's place. The editor that started us is
    // still closing: its lock goes with it.
    platform::SingleInstanceLock editor(QStringLiteral("Mervalo"));
    // Waits up to about ten seconds (100 tries, 100 ms apart), then goes on whether or not it got
    // the lock. The release below leaves the lock free for the editor started at the end.
    for (int i = 0; i < 100 && !editor.TryAcquire(); ++i) QThread::msleep(100);
    editor.Release();
    const bool ready = QFileInfo::exists(platform::UpdatePackageFile(progdir));
    const bool server = !ini.ReadString(QStringLiteral("Update"), QStringLiteral("Server"), QString()).isEmpty();
    QString why;
    if (ready && platform::InstallCheckedPackage(progdir, &why)) {
      if (seams.Tell) seams.Tell(texts.installed);
    } else if (seams.Tell) {
      // A package that is there but refused gives the reason; with no package, the text depends on
      // whether a server is set.
      seams.Tell(ready ? texts.refused + why : server ? texts.noPackage : texts.noServer);
    }
  } else if (!args.isEmpty()) {
    // The hand-over program passes the path unquoted: its blanks part it.
    const QString picture = args.join(QLatin1Char(' '));
    // Made absolute here because the editor starts in progdir, where a relative name would point
    // elsewhere.
    platform::WriteHandOver(QStringLiteral("ImgName"), QFileInfo(picture).absoluteFilePath());
  }
  platform::WriteHandOverBool(QStringLiteral("RunOK"), true);

  const bool wait = qEnvironmentVariable("MERVALO_LAUNCHER_WAIT") == QLatin1String("1");
  // An empty Start counts as not started: the user is told and the exit code is 1. The editor's
  // own code is passed on only when waiting.
  const int code = seams.Start ? seams.Start(QStringLiteral("MervaloPro"), {QStringLiteral("RunOK")}, progdir, wait) : -1;
  if (code < 0) {
    if (seams.Tell) seams.Tell(texts.notStarted);
    return 1;
  }
  return wait ? code : 0;
}

}  // namespace views
