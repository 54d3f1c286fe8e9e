/*
 * Keeps one printer for the whole run and gives the small print windows their button row, their
 * error message and the printer's paper offsets. CurrentPrinter makes the printer on first use and
 * keeps it in a function-local static, which SetPrinterFactory empties, so a pointer fetched
 * earlier dangles once a new factory is set. A run without a printer is remembered too, and the
 * system is not asked again.
 */
#include "print/PrintSetup.h"

#include <QHBoxLayout>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <memory>

#include "vcl/Controls.h"
#include "vcl/Dialogs.h"

namespace {
struct TPrinterSeam {
  TPrinterFactory factory;
  std::unique_ptr<QPrinter> printer;
  bool made = false;  // a null printer stays null until the factory changes
};
TPrinterSeam& Seam() {
  static TPrinterSeam s;
  return s;
}
}  // namespace

QPrinter* CurrentPrinter() {
  TPrinterSeam& s = Seam();
  if (!s.made) {
    s.made = true;
    if (s.factory) {
      s.printer = s.factory();
    } else {
      const QPrinterInfo info = QPrinterInfo::defaultPrinter();
      if (!info.isNull()) s.printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
  }
  return s.printer.get();
}

void SetPrinterFactory(TPrinterFactory factory) {
  TPrinterSeam& s = Seam();
  s.factory = std::move(factory);
  s.printer.reset();
  s.made = false;
}

TPrinterOffsets PrinterOffsets(const QPrinter& printer) {
  // A resolution of zero or less would make cm below divide by zero or turn the sign, so 300 is
  // used then.
  const int dpi = printer.resolution() > 0 ? printer.resolution() : 300;
  const QPageLayout l = printer.pageLayout();
  const QRect full = l.fullRectPixels(dpi), paint = l.paintRectPixels(dpi);
  // Centimetres with two decimals, as the settings show them.
  auto cm = [dpi](int px) { return QString::number(px * 2.54 / dpi, 'f', 2).toDouble(); };
  // At 300 dpi a printable area starting 50 pixels in gives 50 * 2.54 / 300 = 0.4233, returned as
  // 0.42.
  return {cm(paint.left() - full.left()), cm(paint.top() - full.top())};
}

vcl::TAdvGlowButton* AddPrintButtons(QDialog* window, QBoxLayout* column, std::function<bool()> print) {
  auto* ok = new vcl::TAdvGlowButton(window, QStringLiteral("Drucken"));
  ok->setObjectName(QStringLiteral("Print_AdvGlowButton"));
  auto* cancel = new vcl::TAdvGlowButton(window, QStringLiteral("Abbrechen"));
  QObject::connect(ok, &QToolButton::clicked, window, [window, print = std::move(print)] {
    // When print returns false the window stays open behind the message, so the user can try
    // again.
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

void NoPrinterMessage() {
  vcl::MessageDlg(QStringLiteral("Kein Drucker eingerichtet: Drucken ist nicht möglich"), vcl::TMsgDlgType::mtError,
                  vcl::mbOK);
}
