#include "print/PrintUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QVBoxLayout>
#include <memory>

#include "imagepack/view/IEPrintPreview.h"
#include "imagepack/view/TImageEnView.h"
#include "vcl/Controls.h"
#include "vcl/Dialogs.h"

TPrint_form* Print_form = nullptr;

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

TPrint_form::TPrint_form(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Print_form"));
  setWindowTitle(QStringLiteral("Druckvorschau"));
  ImageEnView3 = new TImageEnView(this);
  ImageEnView3->setObjectName(QStringLiteral("ImageEnView3"));
  ImageEnView3->hide();
  auto* note = new QLabel(QStringLiteral("Das Bild wird eingepasst auf eine Seite gedruckt."), this);
  auto* column = new QVBoxLayout(this);
  column->addWidget(note);
  Print_AdvGlowButton = AddPrintButtons(this, column, [this] {
    TIEPrintPreviewParams fit;
    fit.Position = 4;
    fit.Size = 1;
    fit.MarginTop = fit.MarginBottom = fit.MarginLeft = fit.MarginRight = 1;
    return IEPrintPicture(CurrentPrinter(), ImageEnView3->IEBitmap(), fit);
  });
}

void TPrint_form::Print_AdvGlowButtonClick() { Print_AdvGlowButton->click(); }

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

void TPrint_form::blattanpassen() {
  const QPrinterInfo p = QPrinterInfo::defaultPrinter();
  if (p.isNull()) return;
  // Printers report their resolutions per device; 300 dpi is the common default.
  DPI = 300;
  PpMMx = PpMMy = float(DPI / 25.4);
}

void TPrint_form::SaveDockLayout() {}
