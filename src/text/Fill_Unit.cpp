#include "text/Fill_Unit.h"

TFill_Form* Fill_Form = nullptr;

TFill_Form::TFill_Form(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("Fill_Form"));
  setWindowTitle(QStringLiteral("Füllen"));
}
