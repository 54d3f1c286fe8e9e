#include "adjust/tw_new.h"

TTW_Form* TW_Form = nullptr;

TTW_Form::TTW_Form(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("TW_Form"));
  setWindowTitle(QStringLiteral("Tonwertkorrektur"));
}
