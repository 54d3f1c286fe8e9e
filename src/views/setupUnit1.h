#pragma once
// Capture set-up. In capture mode its timer, on the third tick, hides the
// window, puts up the tray icon and enters capture mode.
#include <QWidget>
#include <QSystemTrayIcon>
#include <functional>

#include "vcl/Timers.h"

class TSetup_Form : public QWidget {
  Q_OBJECT
public:
  explicit TSetup_Form(QWidget* parent = nullptr);
  void Timer1Timer();
  vcl::TTimer* Timer1;
  // Set by the main window: whether the start asked for capture mode, and how to enter it.
  std::function<bool()> SnapWanted;
  std::function<void()> EnterCaptureMode;
  // A click on the tray icon: take a capture (the desktop has no global hot key for us).
  std::function<void()> CaptureNow;
  // Without a tray there is no way back to a hidden editor, so capture mode is not entered.
  std::function<bool()> TrayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
  QSystemTrayIcon* TrayIcon = nullptr;

private:
  int ticks_ = 0;
};

extern TSetup_Form* Setup_Form;
