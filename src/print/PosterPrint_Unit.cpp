#include "print/PosterPrint_Unit.h"

#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

#include "imagepack/IEGeometry.h"
#include "imagepack/view/IEPrintPreview.h"
#include "imagepack/view/TImageEnView.h"
#include "print/PrintSetup.h"
#include "vcl/Controls.h"

TPosterPrint_Form* PosterPrint_Form = nullptr;
bool PosterFromBrowser = false;

TPosterPrint_Form::TPosterPrint_Form(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PosterPrint_Form"));
  setWindowTitle(QStringLiteral("Posterdruck"));
  ImageEnView2 = new TImageEnView(this);
  ImageEnView2->setObjectName(QStringLiteral("ImageEnView2"));
  ImageEnView2->hide();
  Columns_SpinEdit = new QSpinBox(this);
  Columns_SpinEdit->setObjectName(QStringLiteral("Columns_SpinEdit"));
  Columns_SpinEdit->setRange(1, 10);
  Columns_SpinEdit->setValue(2);
  Rows_SpinEdit = new QSpinBox(this);
  Rows_SpinEdit->setObjectName(QStringLiteral("Rows_SpinEdit"));
  Rows_SpinEdit->setRange(1, 10);
  Rows_SpinEdit->setValue(2);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Blätter waagrecht"), Columns_SpinEdit);
  form->addRow(QStringLiteral("Blätter senkrecht"), Rows_SpinEdit);
  auto* column = new QVBoxLayout(this);
  column->addLayout(form);
  Print_AdvGlowButton = AddPrintButtons(this, column, [this] {
    const TIEBitmap& pic = ImageEnView2->IEBitmap();
    const int cols = Columns_SpinEdit->value(), rows = Rows_SpinEdit->value();
    std::vector<TIEBitmap> parts;
    // Row by row; the last column and row take what the division leaves.
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        const int x0 = pic.Width() * c / cols, x1 = pic.Width() * (c + 1) / cols;
        const int y0 = pic.Height() * r / rows, y1 = pic.Height() * (r + 1) / rows;
        parts.push_back(IECrop(pic, QRect(x0, y0, x1 - x0, y1 - y0)));
      }
    TIEPrintPreviewParams fit;
    fit.Position = 4;
    fit.Size = 1;
    return IEPrintPictures(CurrentPrinter(), parts, fit);
  });
}

void TPosterPrint_Form::Print_AdvGlowButtonClick() { Print_AdvGlowButton->click(); }
