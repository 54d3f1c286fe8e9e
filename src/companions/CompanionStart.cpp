/*
 * Takes the style name from the arguments after the first, joining two words and replacing
 * "Windows".
 */
#include "companions/CompanionStart.h"

namespace companions {

QString StyleFromArguments(const QStringList& args) {
  if (args.size() < 2) return QString();
  const QString style = args.size() == 3 ? args[1] + QLatin1Char(' ') + args[2] : args[1];
  return style == QLatin1String("Windows") ? QString::fromLatin1(kDefaultStyle) : style;
}

}  // namespace companions
