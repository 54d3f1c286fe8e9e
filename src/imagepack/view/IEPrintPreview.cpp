/*
 * Places pictures on paper and prints them, with a dialog that previews the result.
 * IEPrintPictureRect works out the rectangle in centimetres from the sheet's corner, and drawPage
 * converts it to printer dots. Preview and printing both go through drawPage, so they follow the
 * same layout rules. The dialog's controls are read afresh through Params() for each preview and
 * for the print itself, and every change of a control redraws the preview.
 */
#include "imagepack/view/IEPrintPreview.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "vcl/Dialogs.h"

namespace {

constexpr double kCmPerInch = 2.54;

// The size of the whole sheet, not of its printable area: A4 gives 21.0 x 29.7. The margins are
// therefore measured from the paper's edge.
QSizeF paperCm(const QPrinter& printer) {
  const QRectF mm = printer.pageLayout().fullRect(QPageLayout::Millimeter);
  return mm.size() / 10.0;
}

// The page as the printer (or its preview) draws it.
void drawPage(QPainter& g, QPrinter& printer, const TIEBitmap& pic, const TIEPrintPreviewParams& p) {
  const QRectF cm = IEPrintPictureRect(p, paperCm(printer), QSize(pic.Width(), pic.Height()));
  const int dpi = printer.resolution();
  const double perCm = dpi / kCmPerInch;
  // The painter starts at the printable area's corner, which lies the printer's offset into the paper.
  const QPageLayout l = printer.pageLayout();
  // In full-page mode the painter already starts at the paper's corner, so nothing is subtracted.
  // Otherwise, with 300 dpi and a printable area 50 dots in, a 2 cm margin lies at 2 * 118.11 - 50
  // = 186.2.
  const QPointF origin =
      printer.fullPage() ? QPointF() : QPointF(l.paintRectPixels(dpi).topLeft() - l.fullRectPixels(dpi).topLeft());
  const QRectF target(cm.left() * perCm - origin.x(), cm.top() * perCm - origin.y(), cm.width() * perCm,
                      cm.height() * perCm);
  g.setRenderHint(QPainter::SmoothPixmapTransform, true);
  g.drawImage(target, pic.ToQImage());
}

// The box rounds to two decimals and limits to 0..max, so a value set by SetParams can come back
// from Params() slightly changed. The decimals are set before the range, which is rounded to them.
QDoubleSpinBox* cmEdit(QWidget* owner, const char* name, double max) {
  auto* e = new QDoubleSpinBox(owner);
  e->setObjectName(QString::fromLatin1(name));
  e->setDecimals(2);
  e->setRange(0, max);
  e->setSingleStep(0.1);
  e->setSuffix(QStringLiteral(" cm"));
  return e;
}

}  // namespace

// Works in centimetres throughout. The area inside the margins never becomes negative, even when
// they exceed the paper. A resolution of 0 or less counts as 96 dpi, which avoids a division by
// zero.
QRectF IEPrintPictureRect(const TIEPrintPreviewParams& p, QSizeF pageCm, QSize picture) {
  const double left = p.MarginLeft, top = p.MarginTop;
  const double aw = std::max(0.0, pageCm.width() - p.MarginLeft - p.MarginRight);
  const double ah = std::max(0.0, pageCm.height() - p.MarginTop - p.MarginBottom);
  const double pw = picture.width() * kCmPerInch / (p.DpiX > 0 ? p.DpiX : 96);
  const double ph = picture.height() * kCmPerInch / (p.DpiY > 0 ? p.DpiY : 96);
  double w = pw, h = ph;
  switch (p.Size) {
    // The smaller factor keeps the proportions, and it may enlarge. A 1200 x 600 picture at 300
    // dpi measures 10.16 x 5.08; in an area of 19 x 27.7, k is min(1.87, 5.45), giving 19 x 9.5.
    case 1:
      if (pw > 0 && ph > 0) {
        const double k = std::min(aw / pw, ah / ph);
        w = pw * k;
        h = ph * k;
      }
      break;
    case 2: w = aw; h = ah; break;
    case 3: w = p.Width; h = p.Height; break;
    default: break;
  }
  // Positions run row by row from the top left: 5 gives column 2 and row 1, the middle right. A
  // picture larger than the area gets a negative offset when centred, so it overhangs both sides
  // equally.
  const int col = std::clamp(p.Position, 0, 8) % 3, row = std::clamp(p.Position, 0, 8) / 3;
  const double x = left + (col == 0 ? 0 : col == 1 ? (aw - w) / 2 : aw - w);
  const double y = top + (row == 0 ? 0 : row == 1 ? (ah - h) / 2 : ah - h);
  return QRectF(x, y, w, h);
}

// All pictures are checked before the painter begins, so an empty one never starts a print job.
// begin() opens the first page itself, hence newPage() only from the second on.
bool IEPrintPictures(QPrinter& printer, const std::vector<TIEBitmap>& pages, const TIEPrintPreviewParams& p) {
  if (pages.empty()) return false;
  for (const TIEBitmap& b : pages)
    if (b.IsEmpty()) return false;
  QPainter g;
  if (!g.begin(&printer)) return false;
  for (size_t i = 0; i < pages.size(); ++i) {
    if (i > 0 && !printer.newPage()) return false;
    drawPage(g, printer, pages[i], p);
  }
  return g.end();
}

bool IEPrintPicture(QPrinter& printer, const TIEBitmap& pic, const TIEPrintPreviewParams& p) {
  return IEPrintPictures(printer, {pic}, p);
}

TIEPrintPreviewDialog::TIEPrintPreviewDialog(QWidget* owner, QPrinter& printer, const TIEBitmap& pic,
                                             const TIEPrintPreviewParams& p)
    : QDialog(owner), printer_(printer), pic_(pic) {
  setObjectName(QStringLiteral("IEPrintPreviewDialog"));
  setWindowTitle(QStringLiteral("Druckvorschau"));
  Position_ComboBox = new QComboBox(this);
  Position_ComboBox->setObjectName(QStringLiteral("Position_ComboBox"));
  // The order of the entries is the meaning of the numbers: the index goes unchanged into
  // Position, and that of the size list into Size, where IEPrintPictureRect interprets them.
  Position_ComboBox->addItems({"Oben links", "Oben Mitte", "Oben rechts", "Mitte links", "Mitte", "Mitte rechts",
                               "Unten links", "Unten Mitte", "Unten rechts"});
  Size_ComboBox = new QComboBox(this);
  Size_ComboBox->setObjectName(QStringLiteral("Size_ComboBox"));
  Size_ComboBox->addItems({"Originalgröße", "Einpassen", "Seite füllen", "Breite x Höhe"});
  Top_Edit = cmEdit(this, "Top_Edit", 50);
  Bottom_Edit = cmEdit(this, "Bottom_Edit", 50);
  Left_Edit = cmEdit(this, "Left_Edit", 50);
  Right_Edit = cmEdit(this, "Right_Edit", 50);
  Width_Edit = cmEdit(this, "Width_Edit", 500);
  Height_Edit = cmEdit(this, "Height_Edit", 500);
  Preview = new QPrintPreviewWidget(&printer_, this);
  Preview->setObjectName(QStringLiteral("Preview"));
  // The widget passes the printer to paint on, and its resolution and layout are used for the
  // drawing. Reading Params() at this moment makes each redraw show the current controls.
  connect(Preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* target) {
    QPainter g(target);
    drawPage(g, *target, pic_, Params());
  });

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Position"), Position_ComboBox);
  form->addRow(QStringLiteral("Größe"), Size_ComboBox);
  form->addRow(QStringLiteral("Breite"), Width_Edit);
  form->addRow(QStringLiteral("Höhe"), Height_Edit);
  form->addRow(QStringLiteral("Rand oben"), Top_Edit);
  form->addRow(QStringLiteral("Rand unten"), Bottom_Edit);
  form->addRow(QStringLiteral("Rand links"), Left_Edit);
  form->addRow(QStringLiteral("Rand rechts"), Right_Edit);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* print = buttons->addButton(QStringLiteral("Drucken"), QDialogButtonBox::AcceptRole);
  print->setObjectName(QStringLiteral("Print_Button"));
  buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
  // The button runs PrintNow instead of accepting directly, so the dialog closes with OK only
  // after the printing has succeeded.
  connect(print, &QPushButton::clicked, this, &TIEPrintPreviewDialog::PrintNow);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* side = new QVBoxLayout;
  side->addLayout(form);
  side->addStretch(1);
  side->addWidget(buttons);
  auto* row = new QHBoxLayout(this);
  row->addWidget(Preview, 1);
  row->addLayout(side);
  resize(900, 640);

  // The controls are filled before refresh is connected; otherwise each value set here would
  // redraw the preview.
  SetParams(p);
  auto refresh = [this] { Preview->updatePreview(); };
  connect(Position_ComboBox, &QComboBox::currentIndexChanged, this, refresh);
  connect(Size_ComboBox, &QComboBox::currentIndexChanged, this, refresh);
  for (QDoubleSpinBox* e : {Top_Edit, Bottom_Edit, Left_Edit, Right_Edit, Width_Edit, Height_Edit})
    connect(e, &QDoubleSpinBox::valueChanged, this, refresh);
}

TIEPrintPreviewParams TIEPrintPreviewDialog::Params() const {
  // Starts from the last parameters set, so fields without a control, such as DpiX and DpiY, keep
  // their values.
  TIEPrintPreviewParams p = shown_;
  p.Position = Position_ComboBox->currentIndex();
  p.Size = Size_ComboBox->currentIndex();
  p.MarginTop = Top_Edit->value();
  p.MarginBottom = Bottom_Edit->value();
  p.MarginLeft = Left_Edit->value();
  p.MarginRight = Right_Edit->value();
  p.Width = Width_Edit->value();
  p.Height = Height_Edit->value();
  return p;
}

void TIEPrintPreviewDialog::SetParams(const TIEPrintPreviewParams& p) {
  shown_ = p;
  // Numbers outside the lists are brought to the nearest entry; an invalid index would leave the
  // box without a selection and give -1 back.
  Position_ComboBox->setCurrentIndex(std::clamp(p.Position, 0, 8));
  Size_ComboBox->setCurrentIndex(std::clamp(p.Size, 0, 3));
  Top_Edit->setValue(p.MarginTop);
  Bottom_Edit->setValue(p.MarginBottom);
  Left_Edit->setValue(p.MarginLeft);
  Right_Edit->setValue(p.MarginRight);
  Width_Edit->setValue(p.Width);
  Height_Edit->setValue(p.Height);
}

void TIEPrintPreviewDialog::PrintNow() {
  // On failure the dialog stays open after the message, so the user can change something and try
  // again or cancel.
  if (IEPrintPicture(printer_, pic_, Params())) {
    accept();
    return;
  }
  vcl::MessageDlg(QStringLiteral("Drucken nicht möglich: der Drucker nimmt die Seite nicht an."),
                  vcl::TMsgDlgType::mtError, vcl::mbOK);
}

// Returns true only when the picture has been printed, as PrintNow is what accepts the dialog. p
// then receives the settings used; after a cancel it is unchanged.
bool IEDoPrintPreviewDialog(QWidget* owner, QPrinter& printer, const TIEBitmap& pic, TIEPrintPreviewParams& p) {
  TIEPrintPreviewDialog dlg(owner, printer, pic, p);
  if (vcl::ShowModal(&dlg) != vcl::mrOk) return false;
  p = dlg.Params();
  return true;
}
