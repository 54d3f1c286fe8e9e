#pragma once
// The picture hand-over with a companion program (a plug-in host, the
// radial blur), written once for every caller: the picture goes into our
// clipboard store, the program is started with an argument list and waited
// for, and exit code 0 with a picture written anew into the store during
// the run is the result; exit code 1 is the user's cancel; anything else (0
// without a fresh picture, another code, a program that cannot be started)
// is a failure with a reason. The store's earlier picture is put back
// afterwards. The user's clipboard is never read, cleared or replaced.
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>

namespace companion {

enum class TResult { Applied, Cancelled, Failed };

struct TOutcome {
  TResult result = TResult::Failed;
  QImage picture;      // Applied: the companion's result
  QString message;     // Failed: why, in the interface language
  bool startFailed = false;  // Failed because the program could not be started
};

// How the program is started and waited for: its exit code, -1 when it
// could not be started (tests put a stand-in here).
using TStarter = std::function<int(const QString& program, const QStringList& args, const QString& folder)>;

// program may be a starter such as "wine" with the host as the first
// argument; name is what messages call the companion. starter empty:
// RunAndWait, which keeps the interface alive.
TOutcome RunCompanion(const QString& program, const QStringList& args, const QImage& picture, const QString& name,
                      const TStarter& starter = {});

// The program folder with a trailing '/': where the companions live and run.
QString CompanionFolder();

}  // namespace companion
