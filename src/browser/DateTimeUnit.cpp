#include "browser/DateTimeUnit.h"

TDateTime_Form* DateTime_Form = nullptr;

TDateTime_Form::TDateTime_Form(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("DateTime_Form"));
  setWindowTitle(QStringLiteral("Datum / Zeit"));
}
