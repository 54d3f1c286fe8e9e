#include "video/fplay.h"

Tffplay* ffplay = nullptr;

Tffplay::Tffplay(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("ffplay"));
  setWindowTitle(QStringLiteral("Player"));
}
