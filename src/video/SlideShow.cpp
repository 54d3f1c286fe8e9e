#include "video/SlideShow.h"

TSnap_Form* Snap_Form = nullptr;

TSnap_Form::TSnap_Form(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("Snap_Form"));
  setWindowTitle(QStringLiteral("Diashow"));
  snap_Timer1 = new vcl::TTimer(this, 15000, false);
}
