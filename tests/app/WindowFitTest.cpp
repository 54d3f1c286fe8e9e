// Windows that fit the screen: a big picture's document window stays inside
// the work area with its title bar and close button, the main window is
// placed by its frame, and the status bar's panels never overlap.
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>
#include <memory>

#include "MainWindowTestSupport.h"
#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "app/MainWindow_documents.h"
#include "layers/NewPicture_Unit.h"

namespace {

class WindowFit : public mvtest::ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    form = std::make_unique<TForm1>(QStringList{});
    form->resize(1100, 800);
    form->show();
    mvtest::ProcessEvents();
  }
  void TearDown() override {
    if (form)
      for (TMDIChild* c : form->MDIChildren()) c->Changed = false;
    form.reset();
    ShellTest::TearDown();
  }
  // The window lies in the work area, its frame (title bar, close button) inside.
  void ExpectFits(TMDIChild* c) {
    const QRect area(QPoint(0, 0), form->MdiArea->viewport()->size());
    EXPECT_TRUE(area.contains(c->geometry())) << "window " << c->geometry().x() << "," << c->geometry().y() << " "
                                              << c->width() << "x" << c->height() << " in " << area.width() << "x"
                                              << area.height();
    TImageEnVect* v = c->ImageEnVect;
    EXPECT_LE(v->IdealComponentWidth(), v->viewport()->width() + 1) << "the whole picture shows";
    EXPECT_LE(v->IdealComponentHeight(), v->viewport()->height() + 1);
    EXPECT_LT(v->Zoom(), 100);
  }
  std::unique_ptr<TForm1> form;
};

TEST_F(WindowFit, AnOpenedBigPictureGetsAWindowInsideTheWorkArea) {
  const QString file = TempPath("gross.png");
  QImage big(6000, 4000, QImage::Format_RGB32);
  big.fill(Qt::darkCyan);
  ASSERT_TRUE(big.save(file));
  LoadFileName = file;
  TMDIChild* c = form->CreateMDIChild(file, false);
  ASSERT_NE(c, nullptr);
  mvtest::ProcessEvents();
  ExpectFits(c);
  EXPECT_EQ(form->Zoom_AdvTrackBar->Position(), docstate::ZoomSliderPosition(c->ImageEnVect->Zoom()));
}

TEST_F(WindowFit, ANewBigPictureGetsAWindowInsideTheWorkArea) {
  TNew_Image_Form* dialog = form->NewImageForm();
  dialog->Width_AdvSpinEdit->setValue(6000);
  dialog->Height_AdvSpinEdit->setValue(4000);
  TMDIChild* c = form->CreateMDIChild(QStringLiteral("Neu1"), true);
  ASSERT_NE(c, nullptr);
  mvtest::ProcessEvents();
  ExpectFits(c);
}

TEST_F(WindowFit, TheMainWindowIsPlacedByItsFrame) {
  // The stored top and left are the frame's: at 0, 0 the title bar is on the screen.
  form.reset();
  WriteIni("[Main]\nWinState=2\nForm_Top=0\nForm_Left=0\nForm_Height=720\nForm_Width=910\n");
  form = std::make_unique<TForm1>(QStringList{});
  form->show();
  mvtest::ProcessEvents();
  EXPECT_EQ(form->frameGeometry().topLeft(), QPoint(0, 0));
  EXPECT_EQ(form->pos(), QPoint(0, 0));
  // Moved, it stores where its frame is.
  form->move(40, 30);
  mvtest::ProcessEvents();
  EXPECT_EQ(form->NormalBounds.topLeft(), QPoint(40, 30));
}

TEST_F(WindowFit, StatusPanelsDoNotOverlapAt1024Pixels) {
  form->resize(1024, 740);
  mvtest::ProcessEvents();
  const QString longText = QStringLiteral("Bildgröße 6000x4000xTrueColors=68.66MB und noch viel mehr Text dahinter");
  for (int i = 0; i < form->StatusBar1->PanelCount(); ++i) form->StatusBar1->SetPanelText(i, longText);
  mvtest::ProcessEvents();
  EXPECT_LE(form->width(), 1024) << "long texts do not widen the window";
  QList<QRect> boxes;
  for (QLabel* l : form->StatusBar1->findChildren<QLabel*>())
    if (l->isVisible()) boxes << l->geometry();
  ASSERT_GE(boxes.size(), 5);
  for (int i = 0; i < boxes.size(); ++i) {
    EXPECT_LE(boxes[i].right(), form->StatusBar1->width()) << i;
    for (int j = i + 1; j < boxes.size(); ++j) EXPECT_FALSE(boxes[i].intersects(boxes[j])) << i << " and " << j;
  }
  EXPECT_EQ(form->StatusBar1->findChildren<QLabel*>().first()->toolTip(), longText) << "the whole text stays readable";
}

}  // namespace
