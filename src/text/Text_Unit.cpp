#include "text/Text_Unit.h"

TText_Form* Text_Form = nullptr;

TText_Form::TText_Form(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("Text_Form"));
  setWindowTitle(QStringLiteral("Text"));
  FontDialog1.Font = QFont(QStringLiteral("Arial"), 28);
}
