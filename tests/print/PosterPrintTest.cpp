// The poster and thumbnail-sheet dialog printing to PDF printers.
#include <gtest/gtest.h>

#include <QFile>
#include <poppler/qt6/poppler-qt6.h>

#include "MervaloTest.h"
#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/TImageEnMView.h"
#include "imagepack/view/TImageEnView.h"
#include "print/PosterPrint_Unit.h"
#include "print/PrintSetup.h"
#include "print/PrintUnit.h"

namespace {

using namespace printlayout::poster;

// Works the poster dialog through its controls, prints into a PDF file and counts or renders the
// pages with Poppler. Pictures reach the form either as a layer of ImageEnView2 or, with
// PosterFromBrowser set, as the files BrowserSelection returns; FormActivate has to follow either
// step. Every job writes to the same file, so Pages() tells about the last job only. The printer
// itself comes from a factory shared by all print paths, which the fixture installs before it
// makes the form.
class PosterPrint : public mvtest::MervaloTest {
protected:
  void SetUp() override {
    MervaloTest::SetUp();
    pdf = TempPath("poster.pdf");
    SetPrinterFactory([this] {
      auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
      p->setOutputFormat(QPrinter::PdfFormat);
      p->setOutputFileName(pdf);
      p->setResolution(300);
      p->setPageSize(QPageSize(QPageSize::A4));
      // 4.2 mm are about 50 pixels at 300 dpi and round to an offset of 0 cm, which the tests rely
      // on.
      p->setPageMargins(QMarginsF(4.2, 4.2, 4.2, 4.2), QPageLayout::Millimeter);
      return p;
    });
    form = std::make_unique<TPosterPrint_Form>();
    form->resize(950, 750);
  }
  void TearDown() override {
    // The form goes first, while the printer factory is still in place. The factory captures this
    // fixture, so it must not outlive the test either.
    form.reset();
    SetPrinterFactory(nullptr);
    // A global flag: left set, it would carry over into the next test's form.
    PosterFromBrowser = false;
    MervaloTest::TearDown();
  }
  QStringList Pictures(int n) {
    QStringList files;
    for (int i = 0; i < n; ++i) {
      TIEBitmap b(300, 200, ie24RGB);
      b.Fill(TRGB{20, 20, 20});
      files << TempPath(QString("p%1.png").arg(i));
      TImageEnIO io(&b);
      EXPECT_TRUE(io.SaveToFile(files.last()));
    }
    return files;
  }
  // -1 stands for a file that cannot be loaded, so a failed print is not mistaken for an empty
  // document.
  int Pages() {
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(pdf);
    return doc ? doc->numPages() : -1;
  }
  QString pdf;
  std::unique_ptr<TPosterPrint_Form> form;
};

TEST_F(PosterPrint, APosterOfThreeByTwoIsSixPagesInOneJobAndCopiesAreJobs) {
  TIEBitmap b(3000, 2000, ie24RGB);
  b.Fill(TRGB{20, 20, 20});
  form->ImageEnView2->LayerList().Reset(b);
  form->FormActivate();
  EXPECT_EQ(form->Metrics.offXcm, 0);  // 4.2 mm rounds to 0 cm
  EXPECT_DOUBLE_EQ(form->PicAspect, 1.5);
  form->PrintSize_AdvComboBox->SetItemIndex(smPoster);
  form->PageWide_AdvSpinEdit->SetValue(3);
  form->PageHeight_AdvSpinEdit->SetValue(2);
  form->PrintClick();
  EXPECT_EQ(form->JobsPrinted, 1);
  EXPECT_EQ(Pages(), 6);
  form->PrintSize_AdvComboBox->SetItemIndex(smFit);
  form->PrintCount_AdvSpinEdit->SetValue(2);
  form->PrintClick();
  // The counter covers one PrintClick: it reads 2 here, not 3 with the job before. The second copy
  // overwrites the first, so the file holds a single page.
  EXPECT_EQ(form->JobsPrinted, 2);  // each copy a job of its own
  EXPECT_EQ(Pages(), 1);
}

TEST_F(PosterPrint, TheFittedPictureLandsWhereTheLayoutSays) {
  TIEBitmap b(3000, 2000, ie24RGB);
  b.Fill(TRGB{20, 20, 20});
  form->ImageEnView2->LayerList().Reset(b);
  form->FormActivate();
  form->Format_RadioGroup->SetItemIndex(0);  // portrait
  form->PrintSize_AdvComboBox->SetItemIndex(smFit);
  form->Position_AdvComboBox->SetItemIndex(0);
  form->PrintClick();
  std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(pdf);
  ASSERT_TRUE(doc);
  // Rendered at 300 dpi, so a millimetre is 300 / 25.4, about 11.8, pixels in the image.
  const QImage img = doc->page(0)->renderToImage(300, 300);
  // Grows to the bounding box of all dark pixels; the picture's grey of 20 lies well under the
  // threshold of 128, the white paper above it.
  QRect ink;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (qGray(img.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
  // The expected place comes from the layout functions, fed with the form's own metrics, so this
  // checks the printing and not the arithmetic.
  const QRectF want = PlacePicture(smFit, QSizeF(3000, 2000), QSizeF(form->Metrics.sheetWmm, form->Metrics.sheetHmm),
                                   PrintedMargins({}, form->Metrics), 0, {});
  const double P = 300 / 25.4;
  EXPECT_NEAR(ink.left(), want.left() * P, 1.5);
  EXPECT_NEAR(ink.top(), want.top() * P, 1.5);
  // QRect::right() is the last pixel inside, left + width - 1; adding 1 gives the outer edge that
  // QRectF reports.
  EXPECT_NEAR(ink.right() + 1, want.right() * P, 1.5);
}

TEST_F(PosterPrint, ThumbnailSheetsNeedTwoPicturesAndPrintEverySheet) {
  // The answer has to be queued before the mode changes, since SetItemIndex itself brings up the
  // message.
  Dialogs().Answer(vcl::mrOk);
  form->FormActivate();
  form->PrintSize_AdvComboBox->SetItemIndex(smThumbnails);
  ASSERT_EQ(Dialogs().Texts().size(), 1);
  EXPECT_TRUE(Dialogs().Texts()[0].startsWith("Vorschau nur bei mehreren Bildern"));
  // With too few pictures the choice does not stay on thumbnails but goes back to fitting.
  EXPECT_EQ(form->PrintSize_AdvComboBox->ItemIndex(), smFit);

  const QStringList five = Pictures(5);
  PosterFromBrowser = true;
  form->BrowserSelection = [five] { return five; };
  // A second activation makes the form read the flag and the selection set just above.
  form->FormActivate();
  EXPECT_EQ(form->ImageEnMView1->ImageCount(), 5);
  form->PrintSize_AdvComboBox->SetItemIndex(smThumbnails);
  form->PageWide_AdvSpinEdit->SetValue(2);
  form->PageHeight_AdvSpinEdit->SetValue(2);
  form->PrintClick();
  EXPECT_EQ(form->JobsPrinted, 1);
  // 2 x 2 cells hold four pictures, so the fifth needs a second sheet.
  EXPECT_EQ(Pages(), 2);
}

TEST_F(PosterPrint, SettingsAreWrittenButTheSizeIsOnlyRead) {
  form->FormActivate();
  form->Position_AdvComboBox->SetItemIndex(7);
  form->Gamma_AdvSpinEdit->setValue(1.5);
  // Closing writes the settings, so the file is read only after this.
  form->FormClose();
  QFile ini(ProgramDir() + "Mervalo.ini");
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  const QByteArray text = ini.readAll();
  EXPECT_TRUE(text.contains("[PosterPrint]"));
  EXPECT_TRUE(text.contains("Position=7"));
  EXPECT_FALSE(text.contains("Form_Height"));
  // A second form shows that the values come back from the file, not from the first form's
  // controls.
  TPosterPrint_Form again;
  again.FormActivate();
  EXPECT_EQ(again.Position_AdvComboBox->ItemIndex(), 7);
  EXPECT_DOUBLE_EQ(again.Gamma_AdvSpinEdit->value(), 1.5);
}

// The print window, the poster dialog and the print commands share the one
// printer: what one of them sets on it the others see.
TEST_F(PosterPrint, EveryPrintPathUsesTheOnePrinter) {
  QPrinter* one = CurrentPrinter();
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(form->Printer(), one);
  TPrint_form window;
  EXPECT_EQ(window.Printer(), one);
  // The change is made through one window and then looked for on the shared printer and through
  // the other form.
  window.OrientationClick(true);
  EXPECT_EQ(one->pageLayout().orientation(), QPageLayout::Landscape);
  EXPECT_EQ(form->Printer()->pageLayout().orientation(), QPageLayout::Landscape);
  // A new printer reaches every path at once.
  SetPrinterFactory([] { return std::unique_ptr<QPrinter>(); });
  // The new factory yields no printer. Both windows then return null as well, so neither holds on
  // to a pointer of its own; the pointer taken at the start is not used from here on.
  EXPECT_EQ(CurrentPrinter(), nullptr);
  EXPECT_EQ(form->Printer(), nullptr);
  EXPECT_EQ(window.Printer(), nullptr);
}

}  // namespace
