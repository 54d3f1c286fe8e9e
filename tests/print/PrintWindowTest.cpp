// The print window on PDF printers: the metrics and the preview sheet,
// [Print], the pages of the browser's selection and the print run with Stop.
#include <gtest/gtest.h>

#include <QFile>
#include <QTimer>
#include <poppler/qt6/poppler-qt6.h>

#include "MervaloTest.h"
#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/TImageEnView.h"
#include "print/PrintUnit.h"

namespace {

std::unique_ptr<QPrinter> PdfPrinter(const QString& file, int dpi, QMarginsF margins = {4.2, 4.2, 4.2, 4.2}) {
  auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
  p->setOutputFormat(QPrinter::PdfFormat);
  p->setOutputFileName(file);
  p->setResolution(dpi);
  p->setPageSize(QPageSize(QPageSize::A4));
  p->setPageMargins(margins, QPageLayout::Millimeter);
  return p;
}

int PdfPages(const QString& file) {
  std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(file);
  return doc ? doc->numPages() : -1;
}

class PrintWindow : public mvtest::MervaloTest {
protected:
  void SetUp() override {
    MervaloTest::SetUp();
    pdf = TempPath("print.pdf");
    Use(300);
  }
  void TearDown() override {
    form.reset();
    printwin::SetPrinterFactory(nullptr);
    MervaloTest::TearDown();
  }
  void Use(int dpi, QMarginsF margins = {4.2, 4.2, 4.2, 4.2}) {
    printwin::SetPrinterFactory([this, dpi, margins] { return PdfPrinter(pdf, dpi, margins); });
    form = std::make_unique<TPrint_form>();
  }
  QStringList Pictures(int n) {
    QStringList files;
    for (int i = 0; i < n; ++i) {
      TIEBitmap b(60 + 10 * i, 40, ie24RGB);
      b.Fill(TRGB{uint8_t(50 * i), 100, 200});
      files << TempPath(QString("p%1.png").arg(i));
      TImageEnIO io(&b);
      EXPECT_TRUE(io.SaveToFile(files.last()));
    }
    return files;
  }
  void Browser(const QStringList& selection) {
    form->Target.BrowserVisible = [] { return true; };
    form->Target.Selection = [selection] { return selection; };
  }
  QString pdf;
  std::unique_ptr<TPrint_form> form;
};

TEST_F(PrintWindow, MetricsOfThePrinterAndItsPage) {
  Use(600);
  EXPECT_EQ(form->DPI, 600);
  EXPECT_NEAR(form->PpMMx, 23.622, 0.001);
  EXPECT_NEAR(form->MMproPixelX, 0.04233, 0.00001);
  EXPECT_NEAR(form->PpMMy, 23.622, 0.001);

  Use(300);
  // A4 (595 x 842 pt) at 300 dpi: 2479 x 3508 printer pixels.
  EXPECT_EQ(form->PhysicalSize, QSize(2479, 3508));
  EXPECT_NEAR(form->blattbreite, 2479 * 25.4 / 300, 0.01);
  EXPECT_NEAR(form->blatthoehe, 3508 * 25.4 / 300, 0.01);
  EXPECT_NEAR(form->minLRand, 4.2, 0.1);
  EXPECT_NEAR(form->minORand, 4.2, 0.1);
  EXPECT_NEAR(form->druckbreite, 210 - 8.4, 0.1);
  EXPECT_TRUE(form->PortraitButton_AdvOfficeRadioButton->Checked());
  EXPECT_NEAR(form->LRand_AdvSpinEdit->value(), form->minLRand, 0.05);  // raised to the printable edge

  // After turning, the metrics are the landscape page's (not the last page's).
  Use(300, {4.2, 10, 4.2, 10});
  EXPECT_NEAR(form->minORand, 10, 0.1);
  form->OrientationClick(true);
  const QRect paint = form->Printer()->pageLayout().paintRectPixels(300);
  EXPECT_NEAR(form->blattbreite, 3508 * 25.4 / 300, 0.01);
  EXPECT_NEAR(form->blatthoehe, 2479 * 25.4 / 300, 0.01);
  EXPECT_NEAR(form->minLRand, paint.left() * 25.4 / 300, 1e-3);
  EXPECT_NEAR(form->minORand, paint.top() * 25.4 / 300, 1e-3);
  EXPECT_TRUE(form->LandscapeButton_AdvOfficeRadioButton->Checked());
}

TEST_F(PrintWindow, PreviewSheetGeometryAndLabels) {
  const double w = 2479 * 25.4 / 300, h = 3508 * 25.4 / 300;
  const auto portrait = printwin::SheetGeometry(w, h, QSize(400, 400), 0);
  EXPECT_EQ(portrait.width, 268);
  EXPECT_EQ(portrait.height, 380);
  EXPECT_EQ(portrait.left, 65);
  EXPECT_EQ(portrait.top, 10);
  EXPECT_NEAR(portrait.scaleY, 380 / h, 1e-9);
  const auto landscape = printwin::SheetGeometry(h, w, QSize(400, 400), 7);
  EXPECT_EQ(landscape.width, 380);
  EXPECT_EQ(landscape.height, 268);
  EXPECT_EQ(landscape.left, 17);
  EXPECT_EQ(landscape.top, 65);

  int sheetW = 0, sheetH = 0;
  form->Target.SheetPixels = [&](int pw, int ph) { sheetW = pw, sheetH = ph; };
  form->blattanpassen();
  EXPECT_EQ(form->ImageEnView1->geometry(), QRect(65, 10, 268, 380));
  EXPECT_EQ(form->Label10->Caption(), "DPI : 300 x 300");
  EXPECT_EQ(form->PageSizeLabel->Caption(), "Seitengröße : 210 x 297mm");
  EXPECT_EQ(QSize(sheetW, sheetH), QSize(2479, 3508));
  EXPECT_NEAR(form->ORand_AdvSpinEdit->maximum(), form->druckhoehe - 10, 1e-3);
}

TEST_F(PrintWindow, SettingsAreReadAtTheShowingAndWrittenAtTheClose) {
  struct {
    int stored, checked;
  } sizes[] = {{2, 2}, {7, -1}, {9, 10}, {10, 8}};
  for (const auto& s : sizes) {
    form->PhotoSizeIndex = s.stored;
    form->SoftSize1_AdvSpinEdit->SetValue(12);
    form->LRand_AdvSpinEdit->setValue(15.5);
    form->Fit_AdvOfficeCheckBox->SetChecked(false);
    form->FormActivate();  // reads [Print] (nothing stored yet the first time)
    form->PhotoSizeIndex = s.stored;
    form->SoftSize1_AdvSpinEdit->SetValue(12);
    form->LRand_AdvSpinEdit->setValue(15.5);
    form->Fit_AdvOfficeCheckBox->SetChecked(false);
    form->FormClose();
    Use(300);  // as after a restart
    form->FormActivate();
    for (int i = 0; i < int(form->Size_Buttons.size()); ++i)
      EXPECT_EQ(form->Size_Buttons[size_t(i)]->Checked(), i == s.checked) << s.stored << " button " << i;
    EXPECT_EQ(form->SoftSize1_AdvSpinEdit->Value(), 12);
    EXPECT_DOUBLE_EQ(form->LRand_AdvSpinEdit->value(), 15.5);
    EXPECT_FALSE(form->Fit_AdvOfficeCheckBox->Checked());
  }
  // The tool bar's place went into the tool-bar layout file, and comes back.
  form->AdvToolBar1->hide();
  form->FormClose();
  QFile layout(TPrint_form::DockLayoutFile());
  ASSERT_TRUE(layout.open(QIODevice::ReadOnly));
  const QByteArray text = layout.readAll();
  EXPECT_TRUE(text.contains("[Pr_Top]"));
  EXPECT_TRUE(text.contains("AdvToolBar1=0"));
  Use(300);
  form->FormActivate();
  EXPECT_TRUE(form->AdvToolBar1->isHidden());
}

TEST_F(PrintWindow, PagesOfTheSelectionAndTheCurrentDocument) {
  // Browser hidden: the current document's picture.
  form->Target.CurrentPicture = [](TIEBitmap& p) {
    p = TIEBitmap(33, 22, ie24RGB);
    p.Fill(TRGB{1, 2, 3});
    return true;
  };
  form->FormActivate();
  EXPECT_EQ(form->ImageEnView3->LayerList()[0].Bitmap().Width(), 33);
  EXPECT_FALSE(form->Next_AdvGlowButton->isEnabled());
  form->FormClose();

  Browser(Pictures(3));
  form->FormActivate();
  EXPECT_EQ(form->ImageEnView3->LayerList()[0].Bitmap().Width(), 60);
  EXPECT_TRUE(form->Next_AdvGlowButton->isEnabled());
  EXPECT_TRUE(form->allPages_AdvToolBarButton->isEnabled());
  form->NextClick();
  form->NextClick();
  EXPECT_EQ(form->Blatt_nr->text(), "3");
  EXPECT_EQ(form->NormalIndex, 2);
  EXPECT_EQ(form->ImageEnView3->LayerList()[0].Bitmap().Width(), 80);
  EXPECT_FALSE(form->Next_AdvGlowButton->isEnabled());
  form->BackClick();
  EXPECT_EQ(form->NormalIndex, 1);
  form->Blatt_nr->setText("9");
  form->Blatt_nrChange();
  EXPECT_EQ(form->Blatt_nr->text(), "3");
  form->Blatt_nr->setText("0");
  form->Blatt_nrChange();
  EXPECT_EQ(form->Blatt_nr->text(), "1");
  EXPECT_FALSE(form->Back_AdvGlowButton->isEnabled());
}

TEST_F(PrintWindow, PrintingAllPagesWritesOnePageAPictureAndStopDiscardsTheJob) {
  Browser(Pictures(3));
  form->FormActivate();
  form->allPages_AdvToolBarButton->SetChecked(true);
  form->PrintButtonClick();
  EXPECT_EQ(PdfPages(pdf), 3);
  EXPECT_TRUE(form->Status_Label->Caption().startsWith("3 Seite(n)"));

  QFile::remove(pdf);
  form->NormalIndex = 0;
  Dialogs().Answer(vcl::mrYes);  // "Druckauftrag jetzt abbrechen ?"
  QTimer::singleShot(0, form.get(), [this] { form->Stop_AdvGlowButton->click(); });
  form->PrintButtonClick();
  ASSERT_EQ(Dialogs().Texts().size(), 1);
  EXPECT_EQ(Dialogs().Texts()[0], "Druckauftrag jetzt abbrechen ?");
  EXPECT_FALSE(QFile::exists(pdf));
  EXPECT_EQ(form->Status_Label->Caption(), "Druckauftrag abgebrochen, nichts gedruckt");
  EXPECT_TRUE(form->Print_AdvGlowButton->isEnabled());
  EXPECT_FALSE(form->Printing());
}

TEST_F(PrintWindow, WithoutAPrinterTheMetricsStayZeroAndPrintingIsOff) {
  printwin::SetPrinterFactory([] { return std::unique_ptr<QPrinter>(); });
  form = std::make_unique<TPrint_form>();
  EXPECT_EQ(form->DPI, 0);
  EXPECT_EQ(form->PpMMx, 0);
  EXPECT_FALSE(form->Print_AdvGlowButton->isEnabled());
  EXPECT_FALSE(form->Printersetup_AdvGlowButton->isEnabled());
  EXPECT_FALSE(form->Status_Label->Caption().isEmpty());
  form->PrintButtonClick();  // nothing happens, nothing is claimed
  EXPECT_FALSE(QFile::exists(pdf));
}

}  // namespace
