#include "print/PosterPrint_Unit.h"

TPosterPrint_Form* PosterPrint_Form = nullptr;
bool PosterFromBrowser = false;

TPosterPrint_Form::TPosterPrint_Form(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("PosterPrint_Form"));
  setWindowTitle(QStringLiteral("Posterdruck"));
}
