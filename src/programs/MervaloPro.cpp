// MervaloPro: the multiple-document picture editor.
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

#include "app/Version.h"

int main(int argc, char** argv) {
  QApplication a(argc, argv);
  a.setApplicationName(app::kApplicationTitle);
  QMainWindow w;
  w.setWindowTitle(app::kApplicationTitle);
  w.setCentralWidget(new QMdiArea(&w));
  w.resize(1024, 768);
  w.show();
  return a.exec();
}
