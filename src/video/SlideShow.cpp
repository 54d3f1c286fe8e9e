#include "video/SlideShow.h"

#include "imagepack/view/TImageEnView.h"

TSnap_Form* Snap_Form = nullptr;

TSnap_Form::TSnap_Form(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("Snap_Form"));
  setWindowTitle(QStringLiteral("Diashow"));
  snap_Timer1 = new vcl::TTimer(this, 15000, false);
  ImageEnView1 = new TImageEnView(this);
  ImageEnView1->setObjectName(QStringLiteral("ImageEnView1"));
  ImageEnView1->hide();
}
