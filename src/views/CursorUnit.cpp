#include "views/CursorUnit.h"

TCursor_Form* Cursor_Form = nullptr;

TCursor_Form::TCursor_Form(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("Cursor_Form"));
  setWindowTitle(QStringLiteral("Cursor"));
}
