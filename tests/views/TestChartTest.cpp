// The test chart at sample points against its drawing rules (away from the
// text), its document names, and the JPEG quality preview from the main
// window (no document: no window).
#include <QAction>
#include <QCoreApplication>

#include "app/MainWindowTestSupport.h"
#include "views/JpegQualityPreview.h"
#include "views/TestChart.h"

namespace {

using Chart = mvtest::MainWindowTest<>;

QColor At(const QImage& img, int x, int y) { return img.pixelColor(x, y); }

// The blend from a to b at pos of range, per channel, as the chart draws it.
QColor Blend(QColor a, QColor b, int pos, int range) {
  const auto ch = [&](int ca, int cb) { return (ca * (range - pos) + cb * pos) / range; };
  return QColor(ch(a.red(), b.red()), ch(a.green(), b.green()), ch(a.blue(), b.blue()));
}

TEST(TestChart, SamplePointsFollowTheDrawingRules) {
  const QImage img = testchart::Draw("Printer", TFont3D());
  ASSERT_EQ(img.size(), QSize(580, 420));
  const QColor silver(192, 192, 192);
  // The background's blend by row, left of everything else.
  for (int y : {1, 210, 418}) EXPECT_EQ(At(img, 3, y), Blend(Qt::white, silver, y, 420)) << y;
  EXPECT_EQ(At(img, 0, 210), QColor(128, 128, 128));  // the outer frame
  for (int i = 0; i < 16; ++i) EXPECT_EQ(At(img, testchart::StepLeft(i) + 17, 310), QColor(i * 17, i * 17, i * 17)) << i;
  for (int i = 0; i < 13; ++i) {
    const testchart::TBar& b = testchart::kBars[i];
    EXPECT_EQ(At(img, testchart::BarLeft(i) + 17, 125), QColor(b.r, b.g, b.b)) << i;
  }
  // The ramps at both ends.
  const std::tuple<int, QColor, QColor> ramps[] = {
      {212, Qt::white, QColor(255, 0, 0)}, {242, QColor(0, 255, 0), Qt::white}, {272, Qt::white, QColor(0, 0, 255)}};
  for (const auto& [y, from, to] : ramps)
    for (int x : {10, 300, 569}) EXPECT_EQ(At(img, x, y), Blend(from, to, x, 570)) << x << "," << y;
}

TEST_F(Chart, ChartsAreNumberedByTheChartsOpen) {
  form->Testbild_AdvGlowButtonClick();
  form->Testbild_AdvGlowButtonClick();
  ASSERT_EQ(form->MDIChildren().size(), 2u);
  EXPECT_EQ(form->MDIChildren()[0]->Caption(), "Testbild1");
  EXPECT_EQ(form->MDIChildren()[1]->Caption(), "Testbild2");
  TMDIChild* second = form->MDIChildren()[1];
  EXPECT_EQ(second->Layers()[0].Name, "Hintergrund");
  EXPECT_EQ(second->Layers()[0].Bitmap().Width(), 580);
  EXPECT_EQ(second->Layers()[0].Bitmap().Height(), 420);
  EXPECT_EQ(second->Layers()[0].Bitmap().Pixel(testchart::StepLeft(15) + 17, 310), (TRGB{255, 255, 255}));
  EXPECT_EQ(second->openfilename, "Testbild2");
  form->MDIChildren()[0]->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  form->Testbild_AdvGlowButtonClick();
  EXPECT_EQ(form->MDIChildren().back()->Caption(), "Testbild2");
  // Reached from the view menu as well.
  EXPECT_NE(form->findChild<QAction*>("Testbild1"), nullptr);
}

TEST_F(Chart, TheJpegPreviewNeedsADocument) {
  form->showJPGQuality1Click();
  EXPECT_TRUE(Dialogs().Requests().empty());
  form->Testbild_AdvGlowButtonClick();
  QString bmp;
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    auto* d = qobject_cast<TShowJPG_Form*>(rq.dialog);
    EXPECT_NE(d, nullptr);
    if (d) {
      d->show();
      bmp = d->BMP_Size->text();
    }
    return vcl::TDialogAnswer{vcl::mrCancel};
  });
  form->findChild<QAction*>("showJPGQuality1")->trigger();
  EXPECT_TRUE(bmp.startsWith("BMP Dateigröße = ")) << bmp.toStdString();
  EXPECT_EQ(form->hhTopic, "jpgqualität.htm");
}

// The banner and collage commands make their checks before any window.
TEST_F(Chart, BannerAndCollageCheckFirst) {
  Dialogs().AnswerAllWith(vcl::mrOk);
  form->Banner_AdvGlowButtonClick();
  EXPECT_EQ(Dialogs().Texts().back(), "Erst Bild laden oder neu erzeugen !");
  form->Testbild_AdvGlowButtonClick();
  TMDIChild* doc = form->MDIChildren().back();
  doc->Layers().LayersAdd(TIEBitmap(20, 20), 5, 5);
  form->Banner_AdvGlowButtonClick();
  EXPECT_EQ(Dialogs().Texts().back(), "Banner nur ohne Ebenen möglich !");
  doc->SelPaste = true;
  form->Collageerstellen1Click(nullptr);
  EXPECT_EQ(Dialogs().Texts().back(), "Selektionsebene erst einfügen oder löschen !");
  doc->SelPaste = false;
}

}  // namespace
