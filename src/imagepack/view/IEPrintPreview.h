#pragma once
// Printing one picture on one page: where it lands (placement and size in
// centimetres between the page's margins), the page drawn onto a printer,
// and the large print preview, a dialog with the page preview and those
// settings, which prints through the printer it is given.
#include <QDialog>
#include <QRectF>
#include <QSizeF>
#include <vector>

#include "imagepack/TIEBitmap.h"

class QComboBox;
class QDoubleSpinBox;
class QPrinter;
class QPrintPreviewWidget;

struct TIEPrintPreviewParams {
  // 0..8: top left, top centre, top right, centre left, centre, centre right,
  // bottom left, bottom centre, bottom right (within the margins).
  int Position = 0;
  // 0 the picture's own size at its resolution, 1 fitted into the margins
  // (proportions kept), 2 stretched to the margins, 3 Width x Height.
  int Size = 0;
  double MarginTop = 0, MarginBottom = 0, MarginLeft = 0, MarginRight = 0;  // cm
  double Width = 11, Height = 15;  // cm
  int DpiX = 96, DpiY = 96;  // the picture's resolution, for size 0 (0 counts as 96)
};

// The picture's place on a page of pageCm, in centimetres from the page's top-left corner.
QRectF IEPrintPictureRect(const TIEPrintPreviewParams& p, QSizeF pageCm, QSize picture);

// Draws the picture at its place (from the paper's corner) onto the
// printer's page. False when the printer could not be started.
bool IEPrintPicture(QPrinter& printer, const TIEBitmap& pic, const TIEPrintPreviewParams& p);
// Each picture on a page of its own, in order, as one print job.
bool IEPrintPictures(QPrinter& printer, const std::vector<TIEBitmap>& pages, const TIEPrintPreviewParams& p);

class TIEPrintPreviewDialog : public QDialog {
  Q_OBJECT
public:
  TIEPrintPreviewDialog(QWidget* owner, QPrinter& printer, const TIEBitmap& pic, const TIEPrintPreviewParams& p);
  TIEPrintPreviewParams Params() const;
  void SetParams(const TIEPrintPreviewParams& p);
  // Prints with the settings shown; closes with OK when the printer took the page.
  void PrintNow();

  QComboBox *Position_ComboBox = nullptr, *Size_ComboBox = nullptr;
  QDoubleSpinBox *Top_Edit = nullptr, *Bottom_Edit = nullptr, *Left_Edit = nullptr, *Right_Edit = nullptr,
                 *Width_Edit = nullptr, *Height_Edit = nullptr;
  QPrintPreviewWidget* Preview = nullptr;

private:
  QPrinter& printer_;
  const TIEBitmap& pic_;
  TIEPrintPreviewParams shown_;
};

// Runs the dialog modally; true, and p takes the dialog's settings, when the
// user printed. Cancel keeps p.
bool IEDoPrintPreviewDialog(QWidget* owner, QPrinter& printer, const TIEBitmap& pic, TIEPrintPreviewParams& p);
