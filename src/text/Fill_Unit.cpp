#include "text/Fill_Unit.h"

#include <QVBoxLayout>

TFill_Form* Fill_Form = nullptr;

TFill_Form::TFill_Form(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("Fill_Form"));
  setWindowTitle(QStringLiteral("Füll_Farbe"));
  auto* v = new QVBoxLayout(this);
  RedEdit1 = new vcl::TAdvSpinEdit(this, 1, 255, 1);
  RedEdit1->setObjectName(QStringLiteral("RedEdit1"));
  v->addWidget(RedEdit1);
}
