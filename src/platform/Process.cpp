/*
 * Finds and starts companion programs and hands files or addresses to the desktop. RunAndWait and
 * StartDetached both resolve the name through FindProgram; the first then polls the process while
 * pumping Qt events, with the shared ProcessWaitGuard marking the wait. Handlers set beforehand
 * take the place of the real detached start and the real desktop call.
 */
#include "platform/Process.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include "platform/Paths.h"

namespace platform {

ProcessWaitGuard* ProcessWaitGuard::Instance() {
  static ProcessWaitGuard g;
  return &g;
}

bool ProcessWaitGuard::Busy() { return Instance()->busy_; }

int RunAndWait(const QString& program, const QStringList& args, int timeoutMs, const QString& workingDir) {
  ProcessWaitGuard* guard = ProcessWaitGuard::Instance();
  // The events pumped below can trigger another command that gets here again; it is turned away
  // before any process is made.
  if (guard->busy_) return -1;
  QString exe = FindProgram(program);
  if (exe.isEmpty()) return -1;

  QProcess proc;
  proc.setProgram(exe);
  proc.setArguments(args);
  proc.setProcessChannelMode(QProcess::ForwardedChannels);
  if (!workingDir.isEmpty()) proc.setWorkingDirectory(workingDir);
  proc.start();
  if (!proc.waitForStarted(10000)) return -1;

  guard->busy_ = true;
  emit guard->BusyChanged(true);
  QElapsedTimer clock;
  clock.start();
  // Poll every 100 ms and let the interface breathe in between.
  while (proc.state() != QProcess::NotRunning) {
    if (proc.waitForFinished(100)) break;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (timeoutMs >= 0 && clock.elapsed() > timeoutMs) {
      proc.kill();
      proc.waitForFinished(2000);
      break;
    }
  }
  guard->busy_ = false;
  emit guard->BusyChanged(false);

  // A process killed on timeout ends as CrashExit, so the caller gets -1 just as for a crash.
  if (proc.exitStatus() != QProcess::NormalExit) return -1;
  return proc.exitCode();
}

namespace {
std::function<bool(const QString&, const QStringList&, const QString&)>& StartHandler() {
  static std::function<bool(const QString&, const QStringList&, const QString&)> handler;
  return handler;
}
}  // namespace

void SetStartDetachedHandler(std::function<bool(const QString&, const QStringList&, const QString&)> handler) {
  StartHandler() = std::move(handler);
}

bool StartDetached(const QString& program, const QStringList& args, const QString& workingDir) {
  // The handler comes before FindProgram, so a test needs no installed program.
  if (StartHandler()) return StartHandler()(program, args, workingDir);
  QString exe = FindProgram(program);
  if (exe.isEmpty()) return false;
  return QProcess::startDetached(exe, args, workingDir);
}

namespace {
std::function<bool(const QUrl&)>& ShellOpenHandler() {
  static std::function<bool(const QUrl&)> handler;
  return handler;
}
}  // namespace

void SetShellOpenHandler(std::function<bool(const QUrl&)> handler) { ShellOpenHandler() = std::move(handler); }

bool ShellOpen(const QString& pathOrUrl) {
  // An existing path wins over reading the text as a URL, so a file named "a#b.html" is opened
  // whole and not cut at the '#'.
  QUrl url = QFileInfo::exists(pathOrUrl) ? QUrl::fromLocalFile(QFileInfo(pathOrUrl).absoluteFilePath())
                                          : QUrl(pathOrUrl);
  if (!url.isValid()) return false;
  if (ShellOpenHandler()) return ShellOpenHandler()(url);
  return QDesktopServices::openUrl(url);
}

// "tool.exe" is looked for as "tool". A name with a '/' is taken as a path and never searched for;
// a bare name is tried in the program folder, then beside the executable, then on PATH. Empty
// means not found.
QString FindProgram(const QString& name) {
  if (name.isEmpty()) return QString();
  QString n = name;
  if (n.endsWith(".exe", Qt::CaseInsensitive)) n.chop(4);
  if (n.contains('/')) {
    QFileInfo fi(n);
    return fi.isFile() && fi.isExecutable() ? fi.absoluteFilePath() : QString();
  }
  for (const QString& dir : {ProgramFolder(), QCoreApplication::applicationDirPath() + "/"}) {
    QFileInfo fi(dir + n);
    if (fi.isFile() && fi.isExecutable()) return fi.absoluteFilePath();
  }
  return QStandardPaths::findExecutable(n);
}

}  // namespace platform
