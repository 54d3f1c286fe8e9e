#pragma once
// The radial-blur companion program MV_Whirl, seen from the editor: the
// picture goes over in our clipboard store, the program is started with the
// token "MV_Whirlr" and the style name as separate arguments and waited for;
// exit code 0 with a new picture in the store is the result, exit code 1 is
// the user's cancel, and anything else (0 without a picture, another code, a
// program that cannot be started) is a failure with a message: the rule of
// companion::RunCompanion, which it uses. The user's clipboard is untouched.
#include "app/CompanionRunner.h"

namespace whirl {

using TWhirlResult = companion::TResult;
using TWhirlOutcome = companion::TOutcome;
using TStarter = companion::TStarter;  // tests put a stand-in here

// The program's path: MV_Whirl in the program folder.
QString WhirlProgram();
// The arguments for a style name ("Windows" is the receiver's business).
QStringList WhirlArguments(const QString& styleName);

// Runs the hand-over for picture. starter empty: MyTools' RunAndWait.
TWhirlOutcome RunWhirl(const QImage& picture, const QString& styleName, const TStarter& starter = {});

}  // namespace whirl
