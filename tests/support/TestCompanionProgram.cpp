// A companion program for the hand-over tests, standing in for a plug-in
// host: it reads the picture from our clipboard store and ends with what its
// arguments ask for.
//   MVPspi 0   writes the picture back inverted, exit 0
//   MVPspi 1   writes nothing, exit 0 (a false success)
//   MVPspi 2   empties the store, exit 1 (the user's cancel)
//   MVPspi 3   empties the store, exit 2 (a plug-in error)
// Anything else: exit 3. It also writes the arguments it was given, one a
// line, to args.txt in its working folder.
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QStringList>

#include "platform/ClipboardStore.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  QFile seen(QStringLiteral("args.txt"));
  if (seen.open(QIODevice::WriteOnly)) seen.write(args.join('\n').toUtf8());
  seen.close();
  if (args.size() != 2 || args[0] != QLatin1String("MVPspi")) return 3;
  QImage picture = platform::GetStorePicture();
  if (picture.isNull()) return 2;
  switch (args[1].toInt()) {
    case 0:
      picture.invertPixels();
      return platform::PutStorePicture(picture) ? 0 : 2;
    case 1: return 0;
    case 2: platform::ClearStorePicture(); return 1;
    default: platform::ClearStorePicture(); return 2;
  }
}
