// MV_PlugHost64: the plug-in host the main program starts to list the filter
// plug-ins and to run one on the clipboard store's picture.
#include <QApplication>

#include "plughost/PlugHost.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("MV_PlugHost64"));
  return plughost::RunHost(plughost::THost::Host64, QApplication::arguments().mid(1));
}
