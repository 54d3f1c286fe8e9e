#include "views/setupUnit1.h"

#include <QSystemTrayIcon>

TSetup_Form* Setup_Form = nullptr;

TSetup_Form::TSetup_Form(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("Setup_Form"));
  setWindowTitle(QStringLiteral("Screen capture"));
  Timer1 = new vcl::TTimer(this, 500, false);
  Timer1->OnTimer = [this] { Timer1Timer(); };
}

void TSetup_Form::Timer1Timer() {
  if (++ticks_ < 3) return;
  ticks_ = 0;
  Timer1->SetEnabled(false);
  hide();
  if (!TrayAvailable || !TrayAvailable()) {
    qInfo("no system tray: capture mode needs one, the editor stays visible");
    return;
  }
  if (!TrayIcon) {
    TrayIcon = new QSystemTrayIcon(this);
    TrayIcon->setToolTip(QStringLiteral("Mervalo: Klick = Bildschirmkopie"));
    connect(TrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
      if (r == QSystemTrayIcon::Trigger && CaptureNow) CaptureNow();
    });
  }
  TrayIcon->show();
  if (SnapWanted && SnapWanted() && EnterCaptureMode) EnterCaptureMode();
}
