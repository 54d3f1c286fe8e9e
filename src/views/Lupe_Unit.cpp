#include "views/Lupe_Unit.h"

TLupe_Form* Lupe_Form = nullptr;

TLupe_Form::TLupe_Form(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setObjectName(QStringLiteral("Lupe_Form"));
  setWindowTitle(QStringLiteral("Lupe"));
  resize(240, 240);
}
