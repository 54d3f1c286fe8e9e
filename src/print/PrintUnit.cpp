#include "print/PrintUnit.h"

#include <QPrinterInfo>

TPrint_form* Print_form = nullptr;

TPrint_form::TPrint_form(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("Print_form"));
  setWindowTitle(QStringLiteral("Druckvorschau"));
}

void TPrint_form::blattanpassen() {
  const QPrinterInfo p = QPrinterInfo::defaultPrinter();
  if (p.isNull()) return;
  // Printers report their resolutions per device; 300 dpi is the common default.
  DPI = 300;
  PpMMx = PpMMy = float(DPI / 25.4);
}

void TPrint_form::SaveDockLayout() {}
