#pragma once
// Starting other programs. Always an argument list, never a shell command line.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace platform {

// Starts program with args and waits for it to end, keeping the interface
// alive (events are processed every 100 ms). Returns the exit code, or -1
// when the program could not be started (or crashed). While it waits,
// ProcessWaitGuard::Busy() is true and a second call is refused with -1, so a
// command cannot re-enter through the events processed during the wait.
// timeoutMs < 0: wait as long as it takes.
int RunAndWait(const QString& program, const QStringList& args, int timeoutMs = -1,
               const QString& workingDir = QString());

// Starts a program and does not wait. False when it could not be started.
bool StartDetached(const QString& program, const QStringList& args, const QString& workingDir = QString());

// Tests answer StartDetached here, with the program as asked for (null: real starts again).
void SetStartDetachedHandler(std::function<bool(const QString&, const QStringList&, const QString&)> handler);

// Opens a document, folder or address with the desktop's handler.
bool ShellOpen(const QString& pathOrUrl);

// Tests answer ShellOpen here instead of the desktop (null: the desktop again).
void SetShellOpenHandler(std::function<bool(const QUrl&)> handler);

// Finds a companion program: the program folder's executables first, then PATH.
QString FindProgram(const QString& name);

// Tells interested windows when a wait starts and ends, so they can disable
// the commands that could re-enter.
class ProcessWaitGuard : public QObject {
  Q_OBJECT
public:
  static ProcessWaitGuard* Instance();
  static bool Busy();

signals:
  void BusyChanged(bool busy);

private:
  friend int RunAndWait(const QString&, const QStringList&, int, const QString&);
  bool busy_ = false;
};

}  // namespace platform
