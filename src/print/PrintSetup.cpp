#include "print/PrintSetup.h"

#include <QHBoxLayout>
#include <QPageLayout>
#include <QPrinter>
#include <memory>

#include "vcl/Controls.h"
#include "vcl/Dialogs.h"

QPrinter& CurrentPrinter() {
  static std::unique_ptr<QPrinter> printer;
  if (!printer) printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer;
}

TPrinterOffsets PrinterOffsets(const QPrinter& printer) {
  const int dpi = printer.resolution() > 0 ? printer.resolution() : 300;
  const QPageLayout l = printer.pageLayout();
  const QRect full = l.fullRectPixels(dpi), paint = l.paintRectPixels(dpi);
  // Centimetres with two decimals, as the settings show them.
  auto cm = [dpi](int px) { return QString::number(px * 2.54 / dpi, 'f', 2).toDouble(); };
  return {cm(paint.left() - full.left()), cm(paint.top() - full.top())};
}

vcl::TAdvGlowButton* AddPrintButtons(QDialog* window, QBoxLayout* column, std::function<bool()> print) {
  auto* ok = new vcl::TAdvGlowButton(window, QStringLiteral("Drucken"));
  ok->setObjectName(QStringLiteral("Print_AdvGlowButton"));
  auto* cancel = new vcl::TAdvGlowButton(window, QStringLiteral("Abbrechen"));
  QObject::connect(ok, &QToolButton::clicked, window, [window, print = std::move(print)] {
    if (print()) {
      window->accept();
      return;
    }
    vcl::MessageDlg(QStringLiteral("Drucken nicht möglich: der Drucker nimmt die Seite nicht an."),
                    vcl::TMsgDlgType::mtError, vcl::mbOK);
  });
  QObject::connect(cancel, &QToolButton::clicked, window, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  column->addLayout(buttons);
  return ok;
}
