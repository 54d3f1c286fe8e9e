// The print window on PDF printers: the metrics and the preview sheet,
// [Print], the pages of the browser's selection and the print run with Stop.
#include <gtest/gtest.h>

#include <QFile>
#include <QTimer>
#include <poppler/qt6/poppler-qt6.h>

#include "MervaloTest.h"
#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/TImageEnView.h"
#include "print/PrintSetup.h"
#include "print/PrintUnit.h"

namespace {

// Hands a fresh printer over to the caller, as QPrinter cannot be copied. The margins set here are
// what the window later reports as its smallest left and top margins, so tests that pass other
// values change those metrics.
std::unique_ptr<QPrinter> PdfPrinter(const QString& file, int dpi, QMarginsF margins = {4.2, 4.2, 4.2, 4.2}) {
  auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
  p->setOutputFormat(QPrinter::PdfFormat);
  p->setOutputFileName(file);
  p->setResolution(dpi);
  p->setPageSize(QPageSize(QPageSize::A4));
  p->setPageMargins(margins, QPageLayout::Millimeter);
  return p;
}

// Gives -1 when the file is missing or not a readable PDF, so a comparison with an expected page
// count fails instead of following a null document.
int PdfPages(const QString& file) {
  std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(file);
  return doc ? doc->numPages() : -1;
}

// Each test gets its own form and its own PDF path. The form takes its printer from the installed
// factory, so the factory has to be in place before a form is built.
class PrintWindow : public mvtest::MervaloTest {
protected:
  void SetUp() override {
    MervaloTest::SetUp();
    // The path needs the base fixture set up and must be known before Use(), because the factory
    // reads it whenever it makes a printer.
    pdf = TempPath("print.pdf");
    Use(300);
  }
  void TearDown() override {
    // The form goes first and then the factory, whose lambda holds a pointer to this fixture and
    // must not outlive it.
    form.reset();
    SetPrinterFactory(nullptr);
    MervaloTest::TearDown();
  }
  // Replaces printer and form together, which the tests also use as a restart. The new form is
  // built before the old one is destroyed, and callbacks set on the old form's Target are gone
  // afterwards.
  void Use(int dpi, QMarginsF margins = {4.2, 4.2, 4.2, 4.2}) {
    SetPrinterFactory([this, dpi, margins] { return PdfPrinter(pdf, dpi, margins); });
    form = std::make_unique<TPrint_form>();
  }
  // Picture i is 60 + 10 i pixels wide, so a bitmap's width tells which file was loaded. The red
  // value wraps past 255 from i = 6 on, but with green 100 and blue 200 every colour stays dark
  // enough for InkBox to see. A second call writes the same names again.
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
  // Acts on the present form only, so it has to be called again after Use(). An empty list stands
  // for a visible browser with nothing selected.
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
  // 600 / 25.4 = 23.622 pixels a mm; MMproPixelX is the reciprocal.
  EXPECT_NEAR(form->PpMMx, 23.622, 0.001);
  EXPECT_NEAR(form->MMproPixelX, 0.04233, 0.00001);
  EXPECT_NEAR(form->PpMMy, 23.622, 0.001);

  Use(300);
  // A4 (595 x 842 pt) at 300 dpi: 2479 x 3508 printer pixels.
  EXPECT_EQ(form->PhysicalSize, QSize(2479, 3508));
  // Whole points and whole pixels make the sheet 209.89 mm wide instead of 210, so the expectation
  // is worked out from the pixels.
  EXPECT_NEAR(form->blattbreite, 2479 * 25.4 / 300, 0.01);
  EXPECT_NEAR(form->blatthoehe, 3508 * 25.4 / 300, 0.01);
  EXPECT_NEAR(form->minLRand, 4.2, 0.1);
  EXPECT_NEAR(form->minORand, 4.2, 0.1);
  EXPECT_NEAR(form->druckbreite, 210 - 8.4, 0.1);
  EXPECT_TRUE(form->PortraitButton_AdvOfficeRadioButton->Checked());
  EXPECT_NEAR(form->LRandbreite_AdvSpinEdit->value(), form->minLRand, 0.05);  // raised to the printable edge

  // After turning, the metrics are the landscape page's (not the last page's).
  Use(300, {4.2, 10, 4.2, 10});
  // The two axes have different margins here; with equal ones, values kept from before the turn
  // could pass unnoticed.
  EXPECT_NEAR(form->minORand, 10, 0.1);
  form->OrientationClick(true);
  // The expected edges come from the turned printer's own layout, as the sheet is now 3508 pixels
  // wide and 2479 high.
  const QRect paint = form->Printer()->pageLayout().paintRectPixels(300);
  EXPECT_NEAR(form->blattbreite, 3508 * 25.4 / 300, 0.01);
  EXPECT_NEAR(form->blatthoehe, 2479 * 25.4 / 300, 0.01);
  EXPECT_NEAR(form->minLRand, paint.left() * 25.4 / 300, 1e-3);
  EXPECT_NEAR(form->minORand, paint.top() * 25.4 / 300, 1e-3);
  EXPECT_TRUE(form->LandscapeButton_AdvOfficeRadioButton->Checked());
}

TEST_F(PrintWindow, PreviewSheetGeometryAndLabels) {
  const double w = 2479 * 25.4 / 300, h = 3508 * 25.4 / 300;
  // A border of 10 pixels leaves 380 for the longer side, and 380 x 2479 / 3508 = 268.5 is
  // truncated to 268.
  const auto portrait = printwin::SheetGeometry(w, h, QSize(400, 400), 0);
  EXPECT_EQ(portrait.width, 268);
  EXPECT_EQ(portrait.height, 380);
  // Centred with the width before truncation: (400 - 268.5) / 2 = 65.7 gives 65, whereas the
  // truncated 268 would give 66.
  EXPECT_EQ(portrait.left, 65);
  EXPECT_EQ(portrait.top, 10);
  EXPECT_NEAR(portrait.scaleY, 380 / h, 1e-9);
  // The last argument moves the sheet sideways only: left is 10 + 7, while top stays at the
  // centred 65.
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
  // The top margin can be set at most to 10 mm less than the printable height.
  EXPECT_NEAR(form->ORandbreite_AdvSpinEdit->maximum(), form->druckhoehe - 10, 1e-3);
}

TEST_F(PrintWindow, SettingsAreReadAtTheShowingAndWrittenAtTheClose) {
  // The stored number is not always the button's index: 9 checks button 10 and 10 checks button 8.
  // For 7, the -1 matches no button, so all must be unchecked.
  struct {
    int stored, checked;
  } sizes[] = {{2, 2}, {7, -1}, {9, 10}, {10, 8}};
  for (const auto& s : sizes) {
    form->PhotoSizeIndex = s.stored;
    form->SoftBorder_AdvSpinEdit1->SetValue(12);
    form->LRandbreite_AdvSpinEdit->setValue(15.5);
    form->Fit_AdvOfficeCheckBox->SetChecked(false);
    form->FormActivate();  // reads [Print] (nothing stored yet the first time)
    // The values are set again because the activation has just loaded the stored ones, which from
    // the second round on are those of the round before.
    form->PhotoSizeIndex = s.stored;
    form->SoftBorder_AdvSpinEdit1->SetValue(12);
    form->LRandbreite_AdvSpinEdit->setValue(15.5);
    form->Fit_AdvOfficeCheckBox->SetChecked(false);
    form->FormClose();
    // A new form holds none of the values set above, so what appears after its activation was read
    // back from the store.
    Use(300);  // as after a restart
    form->FormActivate();
    for (int i = 0; i < int(form->Size_Buttons.size()); ++i)
      EXPECT_EQ(form->Size_Buttons[size_t(i)]->Checked(), i == s.checked) << s.stored << " button " << i;
    EXPECT_EQ(form->SoftBorder_AdvSpinEdit1->Value(), 12);
    EXPECT_DOUBLE_EQ(form->LRandbreite_AdvSpinEdit->value(), 15.5);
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
  // isHidden() is true for a child only when it was hidden itself; a test for not visible would
  // also pass while the window is simply not shown.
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
  // The selection is taken up at the activation, so the window is closed and activated again once
  // the browser has been given its pictures.
  form->FormClose();

  Browser(Pictures(3));
  form->FormActivate();
  EXPECT_EQ(form->ImageEnView3->LayerList()[0].Bitmap().Width(), 60);
  EXPECT_TRUE(form->Next_AdvGlowButton->isEnabled());
  EXPECT_TRUE(form->allPages_AdvToolBarButton->isEnabled());
  form->NextClick();
  form->NextClick();
  // The sheet number in the field counts from 1, NormalIndex from 0: two steps forward show sheet
  // 3, index 2, the picture 80 pixels wide.
  EXPECT_EQ(form->Blatt_nr->text(), "3");
  EXPECT_EQ(form->NormalIndex, 2);
  EXPECT_EQ(form->ImageEnView3->LayerList()[0].Bitmap().Width(), 80);
  EXPECT_FALSE(form->Next_AdvGlowButton->isEnabled());
  form->BackClick();
  EXPECT_EQ(form->NormalIndex, 1);
  // Numbers outside the selection are pulled to the nearest sheet: 9 becomes 3 and 0 becomes 1.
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

  // The finished PDF of the first run has to go, or the later check that no file exists would find
  // it.
  QFile::remove(pdf);
  form->NormalIndex = 0;
  // The answer is queued beforehand, because PrintButtonClick() does not return until the question
  // has been dealt with.
  Dialogs().Answer(vcl::mrYes);  // "Druckauftrag jetzt abbrechen ?"
  // The timer fires as soon as events are processed, which happens inside the print run. The click
  // therefore lands in the middle of the job, and the test depends on the run letting events
  // through. With the form as context, the call is dropped if the form is gone.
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
  SetPrinterFactory([] { return std::unique_ptr<QPrinter>(); });
  // The form built in SetUp() already has a printer, so a new one must be made under the factory
  // that returns none.
  form = std::make_unique<TPrint_form>();
  EXPECT_EQ(form->DPI, 0);
  EXPECT_EQ(form->PpMMx, 0);
  EXPECT_FALSE(form->Print_AdvGlowButton->isEnabled());
  EXPECT_FALSE(form->Printersetup_AdvGlowButton->isEnabled());
  EXPECT_FALSE(form->Status_Label->Caption().isEmpty());
  form->PrintButtonClick();  // nothing happens, nothing is claimed
  EXPECT_FALSE(QFile::exists(pdf));
}

// The bounding box of what is not white on a page rendered at 300 dpi.
QRect InkBox(const QString& file, int page) {
  std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(file);
  // A missing file or page gives an empty rectangle.
  if (!doc || page >= doc->numPages()) return {};
  // At 300 dpi one image pixel is one pixel of the 300 dpi printer, so the box can be compared
  // with layout rectangles directly. The image covers the whole sheet, unprintable edges included.
  const QImage img = doc->page(page)->renderToImage(300, 300);
  QRect box;
  // Gray below 200 counts as ink, which leaves out the pale fringe of smoothed edges but takes in
  // dark text as well as pictures.
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (qGray(img.pixel(x, y)) < 200) box |= QRect(x, y, 1, 1);
  return box;
}

QString PageText(const QString& file, int page) {
  std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(file);
  // A null rectangle asks poppler for the text of the whole page. A missing file or page gives an
  // empty string.
  return doc && page < doc->numPages() ? doc->page(page)->text(QRectF()) : QString();
}

TEST_F(PrintWindow, NormalPrintPutsThePictureOnPaperWhereThePreviewShowsIt) {
  // One dark picture, no browser: the current document.
  form->Target.CurrentPicture = [](TIEBitmap& p) {
    p = TIEBitmap(300, 200, ie24RGB);
    p.Fill(TRGB{20, 20, 20});
    return true;
  };
  form->FormActivate();
  // NormalLayout.printer counts from the printable area but the rendered page from the sheet's
  // corner, so the expected rectangle is shifted by this offset.
  const QPoint origin = form->Printer()->pageLayout().paintRectPixels(300).topLeft();
  struct {
    bool centreTop, centrePage, fit;
    double lrand, orand;
  } cases[] = {{true, false, true, 0, 20}, {false, true, true, 0, 0}, {false, false, false, 30, 40}};
  for (const auto& c : cases) {
    form->Center_AdvOfficeCheckBox->SetChecked(c.centrePage);
    form->CenterTop_AdvOfficeCheckBox->SetChecked(c.centreTop);
    form->Fit_AdvOfficeCheckBox->SetChecked(c.fit);
    // With the fit on, the slider starts at 1000, where 300 pixels would be 300 mm wide and the
    // fit has to lower it. Without it, 300 gives a picture of 90 x 60 mm.
    form->Zoom_AdvTrackBar->SetPosition(c.fit ? 1000 : 300);
    form->LRandbreite_AdvSpinEdit->setValue(c.lrand);
    form->ORandbreite_AdvSpinEdit->setValue(c.orand);
    // Brings NormalLayout up to date with the controls set above; it must come before the expected
    // rectangle is read.
    form->ZoomClick();
    const QRect want = form->NormalLayout.printer.translated(origin);
    QFile::remove(pdf);
    form->PrintButtonClick();
    ASSERT_EQ(PdfPages(pdf), 1);
    const QRect ink = InkBox(pdf, 0);
    SCOPED_TRACE(c.centrePage ? "centre page" : c.centreTop ? "centre top" : "margins");
    EXPECT_LE(std::abs(ink.left() - want.left()), 1);
    EXPECT_LE(std::abs(ink.top() - want.top()), 1);
    EXPECT_LE(std::abs(ink.right() - want.right()), 1);
    EXPECT_LE(std::abs(ink.bottom() - want.bottom()), 1);
  }
  // Too big for the page: the warning, and it still prints.
  form->Fit_AdvOfficeCheckBox->SetChecked(false);
  form->Center_AdvOfficeCheckBox->SetChecked(false);
  form->CenterTop_AdvOfficeCheckBox->SetChecked(false);
  // 300 pixels at 900 are 270 mm, wider than the roughly 201.6 mm that can be printed.
  form->Zoom_AdvTrackBar->SetPosition(900);
  form->ZoomClick();
  EXPECT_EQ(form->CutLabel->Caption(), "Bildausdruck beschnitten !!!");
}

TEST_F(PrintWindow, PhotoSheetsAndOverviewsOnPaper) {
  Browser(Pictures(4));
  form->FormActivate();
  form->AdvPageControl->SetActivePageIndex(1);  // "Photo Print"
  ASSERT_TRUE(form->Foto_AdvOfficeCheckBox->Checked());
  form->Size_Buttons[printlayout::ps9x13]->click();
  EXPECT_EQ(form->Label5->Caption(), "Imagesize: 9x13");
  EXPECT_EQ(form->PhotoSizeIndex, 2);
  form->anz_bilder->SetValue(2);
  QFile::remove(pdf);
  form->PrintButtonClick();
  EXPECT_EQ(PdfPages(pdf), 1);  // the sheet once; the printer makes the copies
  EXPECT_EQ(form->Printer()->copyCount(), 2);
  // Cell 0 of the sheet begins 11 mm from the sheet's left edge.
  EXPECT_NEAR(InkBox(pdf, 0).left(), 11 * 300 / 25.4, 2);

  // One picture more than the 20 an overview sheet holds, so p20.png, counted from 0, has to move
  // to the second sheet.
  const QStringList many = Pictures(21);
  Browser(many);
  form->Size_Buttons[printlayout::psOverview]->click();
  form->anz_bilder->SetValue(1);
  QFile::remove(pdf);
  form->PrintButtonClick();
  ASSERT_EQ(PdfPages(pdf), 2);
  EXPECT_TRUE(PageText(pdf, 0).contains("Blatt: 1"));
  EXPECT_TRUE(PageText(pdf, 1).contains("Blatt: 2"));
  EXPECT_TRUE(PageText(pdf, 1).contains("p20.png"));

  // The browser still has 21 pictures selected, yet the passport sheet is a single page with the
  // first picture on it eight times.
  form->Size_Buttons[printlayout::psPass]->click();
  QFile::remove(pdf);
  form->PrintButtonClick();
  EXPECT_EQ(PdfPages(pdf), 1);
  EXPECT_EQ(PageText(pdf, 0).count("p0.png"), 8);

  // One picture in 7x10: eight copies fill one sheet, two across and four down.
  Browser({many[0]});
  form->Size_Buttons[printlayout::ps7x10]->click();
  QFile::remove(pdf);
  form->PrintButtonClick();
  ASSERT_EQ(PdfPages(pdf), 1);
  const QRect ink = InkBox(pdf, 0);
  const double P = 300 / 25.4;
  // One column is at most 100 mm wide and three rows at most 210 mm high, so passing 150 and 250
  // mm takes both columns and all four rows.
  EXPECT_GT(ink.width(), 150 * P);
  EXPECT_GT(ink.height(), 250 * P);

  // A picture that cannot be read ends the run and nothing is left printed.
  QFile::remove(many[2]);
  Browser(many);
  form->Size_Buttons[printlayout::psOverview]->click();
  // Without this, the sheet printed just before would still be there and the check for no file
  // would fail.
  QFile::remove(pdf);
  form->PrintButtonClick();
  EXPECT_FALSE(QFile::exists(pdf));
  EXPECT_TRUE(form->Status_Label->Caption().startsWith("p2.png: "));
  // Passport photos without a selection are refused.
  Browser({});
  form->Size_Buttons[printlayout::psPass]->click();
  Dialogs().Answer(vcl::mrOk);
  form->PrintButtonClick();
  EXPECT_TRUE(Dialogs().Texts().last().startsWith("Für Passfotos"));
}

}  // namespace
