#include "video/DT_to_AVI_Unit.h"

TDesktop_AVI_Form* Desktop_AVI_Form = nullptr;

TDesktop_AVI_Form::TDesktop_AVI_Form(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("Desktop_AVI_Form"));
  setWindowTitle(QStringLiteral("Desktop Recorder"));
  Record_Timer = new vcl::TTimer(this, 100, false);
}
