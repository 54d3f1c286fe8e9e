// Mervalo: the launcher of the editor (see views/Launcher.h).
#include <QApplication>

#include "views/Launcher.h"

int main(int argc, char** argv) {
  // A message may be needed (no update source, editor missing), so the
  // launcher is a widget application, though it shows no window of its own.
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Mervalo"));
  QApplication::setQuitOnLastWindowClosed(false);
  return views::LauncherMain(QApplication::arguments().mid(1), views::DefaultLauncherSeams());
}
