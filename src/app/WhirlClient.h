#pragma once
// The radial-blur companion program MV_Whirl, seen from the editor: the
// picture goes over in our clipboard store, the program is started with the
// token "MV_Whirlr" and the style name as separate arguments and waited for;
// exit code 0 with a new picture in the store is the result, exit code 1 is
// the user's cancel, and anything else (0 without a picture, another code, a
// program that cannot be started) is a failure with a message. The user's
// clipboard picture is put back afterwards.
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>

namespace whirl {

enum class TWhirlResult { Applied, Cancelled, Failed };

struct TWhirlOutcome {
  TWhirlResult result = TWhirlResult::Failed;
  QImage picture;   // Applied: the companion's result
  QString message;  // Failed: why, in the interface language
};

// How the program is started and waited for (tests put a stand-in here).
using TStarter = std::function<int(const QString& program, const QStringList& args, const QString& folder)>;

// The program's path: MV_Whirl in the program folder.
QString WhirlProgram();
// The arguments for a style name ("Windows" is the receiver's business).
QStringList WhirlArguments(const QString& styleName);

// Runs the hand-over for picture. starter empty: MyTools' RunAndWait.
TWhirlOutcome RunWhirl(const QImage& picture, const QString& styleName, const TStarter& starter = {});

}  // namespace whirl
