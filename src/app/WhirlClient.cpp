// The hand-over to the radial-blur companion program.
#include "app/WhirlClient.h"

#include "app/CompanionRunner.h"

namespace whirl {

QString WhirlProgram() { return companion::CompanionFolder() + QStringLiteral("MV_Whirl"); }

QStringList WhirlArguments(const QString& styleName) {
  // One argument for the style, whatever blanks it holds: the receiver joins
  // what follows the token with blanks, so both spellings arrive the same.
  return {QStringLiteral("MV_Whirlr"), styleName};
}

TWhirlOutcome RunWhirl(const QImage& picture, const QString& styleName, const TStarter& starter) {
  return companion::RunCompanion(WhirlProgram(), WhirlArguments(styleName), picture, QStringLiteral("MV_Whirl"), starter);
}

}  // namespace whirl
