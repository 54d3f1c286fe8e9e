#include "plughost/PlugHostCommand.h"

namespace plughost {

TCommand ParseCommandLine(const QStringList& args) {
  TCommand c;
  if (args.isEmpty()) return c;
  const QString& token = args.front();
  if (token == QLatin1String("MVItems")) c.mode = TMode::List;
  else if (token == QLatin1String("MVPspi")) c.mode = TMode::Run;
  else if (token == QLatin1String("MVPspiTest")) c.mode = TMode::Test;
  else return c;
  if (c.mode == TMode::List) return c;
  if (args.size() < 2) {
    // A run needs its index; the test window runs nothing without one.
    c.badIndex = c.mode == TMode::Run;
    return c;
  }
  bool ok = false;
  const int n = args[1].toInt(&ok);
  if (!ok || n < 0) c.badIndex = true;
  else c.index = n;
  return c;
}

QString InvalidIndexText() { return QStringLiteral("Ungültiger Plugin-Index"); }
QString RefusedText() { return QStringLiteral("Only work with Mervalo :-( !"); }

}  // namespace plughost
