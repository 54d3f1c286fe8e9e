// MV_Bridge: passes a picture path on to the launcher beside it.
#include <QApplication>
#include <QTimer>

#include "companions/Bridge.h"
#include "vcl/Themes.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("MV_Bridge"));
  vcl::TStyleManager::TrySetStyle(QStringLiteral("Glow"));
  TBridge_Form form(QCoreApplication::applicationDirPath() + QLatin1Char('/'));
  form.show();
  // The work runs once the window is up, as on its activation.
  QTimer::singleShot(0, &form, [&form] {
    form.FormActivate(QApplication::arguments().mid(1));
    QApplication::quit();
  });
  return QApplication::exec();
}
