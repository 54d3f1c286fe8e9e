// Tervane: the camera-raw developer of the Mervalo set (see rawdev/RawForm.h).
#include <QApplication>

#include "rawdev/RawForm.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tervane"));
  // No command-line parameters are read.
  rawdev::TRAW_Form form;
  form.show();
  return app.exec();
}
