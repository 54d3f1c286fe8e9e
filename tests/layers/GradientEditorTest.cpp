#include <QDir>
#include <QFile>
#include <QTest>

#include "MervaloTest.h"
#include "imagepack/view/TImageEnMView.h"
#include "imagepack/view/TImageEnView.h"
#include "layers/GradientColor_Unit.h"
#include "layers/GradientFiles.h"
#include "layers/GradientUnit.h"
#include "vcl/IniFiles.h"

class GradientEditorTest : public mvtest::MervaloTest {
protected:
  void SetUp() override {
    MervaloTest::SetUp();
    vcl::testing::HoldTimers(true);
    QDir().mkpath(layers::GradientsFolder());
  }
  void TearDown() override {
    vcl::testing::HoldTimers(false);
    MervaloTest::TearDown();
  }
  // A window shown for a picture, its first activation done.
  std::unique_ptr<TGradientForm> open(const QString& caption, const TIEBitmap& pic, bool gradientMode) {
    auto f = std::make_unique<TGradientForm>();
    f->setWindowTitle(caption);
    f->PreparePicture(pic, gradientMode);
    f->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    return f;
  }
  static TIEBitmap picture(int w, int h) {
    TIEBitmap b(w, h);
    b.Fill(CreateRGB(90, 120, 150));
    return b;
  }
  // A left-button drag of a marker: press, then moves to window x positions.
  static void drag(TGradientForm& f, int index, std::initializer_list<int> xs, int y = 45) {
    QWidget* m = f.ControlPoint[size_t(index)];
    QTest::mousePress(m, Qt::LeftButton, {}, QPoint(8, 13));
    for (int x : xs) {
      const QPointF local(x - m->x(), y - m->y());
      QMouseEvent e(QEvent::MouseMove, local, m->mapToGlobal(local), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(m, &e);
    }
    const int last = *(xs.end() - 1);
    QTest::mouseRelease(m, Qt::LeftButton, {}, QPoint(last - m->x(), y - m->y()));
  }
};

TEST_F(GradientEditorTest, NewStopsFillTheWidestGapUpToNine) {
  auto f = open("GradientForm", picture(40, 30), true);
  ASSERT_EQ(f->Model().N, 2);
  QTest::mouseClick(f->AddControlPoint, Qt::LeftButton);
  // Between the blue and the white end: at 0.5, coloured as the strip is at
  // column 290 (the colour computed at 289 with 512 colour steps: 255 x 289 / 580).
  const TControlPoint& p = f->Model().ControlPoint[2];
  EXPECT_TRUE(p.Active);
  EXPECT_DOUBLE_EQ(p.Alpha, 0.5);
  EXPECT_EQ(p.Color, vcl::RGBColor(127, 127, 255));
  EXPECT_EQ(f->ControlPoint[2]->x(), 290);  // Trunc(580 x 0.5) + 8 - 17 div 2
  EXPECT_TRUE(f->ControlPoint[2]->isVisible());
  EXPECT_EQ(vcl::TagOf(f->ControlPoint[2]), int(vcl::RGBColor(127, 127, 255)));
  for (int i = 3; i <= 8; ++i) QTest::mouseClick(f->AddControlPoint, Qt::LeftButton);
  EXPECT_EQ(f->Model().N, 9);
  EXPECT_FALSE(f->AddControlPoint->isEnabled());
  // "Farben löschen" twice leaves the two ends; nine can be added again.
  QTest::mouseClick(f->AdvGlowButton1, Qt::LeftButton);
  QTest::mouseClick(f->AdvGlowButton1, Qt::LeftButton);
  EXPECT_EQ(f->Model().N, 2);
  EXPECT_TRUE(f->AddControlPoint->isEnabled());
  EXPECT_FALSE(f->ControlPoint[5]->isVisible());
  for (int i = 2; i <= 8; ++i) QTest::mouseClick(f->AddControlPoint, Qt::LeftButton);
  EXPECT_EQ(f->Model().N, 9);
}

TEST_F(GradientEditorTest, DraggingMovesWithinTheStripAndTheRemoveButtonTakesTheStop) {
  auto f = open("GradientForm", picture(40, 30), true);
  for (int i = 0; i < 8; ++i) QTest::mouseClick(f->AddControlPoint, Qt::LeftButton);
  ASSERT_FALSE(f->AddControlPoint->isEnabled());
  const int before = f->ControlPoint[2]->x();
  // The first move only leaves the start state; 8 and 586 lie outside the strip.
  drag(*f, 2, {400, 8, 586});
  EXPECT_EQ(f->ControlPoint[2]->x(), before);
  EXPECT_DOUBLE_EQ(f->Model().ControlPoint[2].Alpha, 0.5);
  EXPECT_EQ(f->DragState(), TGradientForm::TDragState::Idle);
  EXPECT_FALSE(f->RemoveControlPoint->isVisible());
  drag(*f, 2, {400, 9, 300});
  EXPECT_EQ(f->ControlPoint[2]->x(), 292);
  EXPECT_DOUBLE_EQ(f->Model().ControlPoint[2].Alpha, 292.0 / 580.0);
  // The ends cannot be dragged.
  const int end = f->ControlPoint[1]->x();
  drag(*f, 1, {400, 300});
  EXPECT_EQ(f->ControlPoint[1]->x(), end);
  // Dropped on the remove button (it follows the marker along the strip, above it).
  drag(*f, 2, {300, 300, 300}, 45);
  const QRect rb = f->RemoveControlPoint->geometry();
  drag(*f, 3, {rb.center().x(), rb.center().x()}, rb.center().y());
  EXPECT_FALSE(f->Model().ControlPoint[3].Active);
  EXPECT_FALSE(f->ControlPoint[3]->isVisible());
  EXPECT_EQ(f->Model().N, 8);
  EXPECT_TRUE(f->AddControlPoint->isEnabled());
}

TEST_F(GradientEditorTest, MarkerColourComesFromThePickerOnlyOnOK) {
  auto f = open("GradientForm", picture(40, 30), true);
  Dialogs().Handle([](const vcl::TDialogRequest& rq) {
    auto* picker = qobject_cast<TGradientColor_Form*>(rq.dialog);
    EXPECT_TRUE(picker);
    EXPECT_EQ(picker->HSVBox1->Color(), vcl::clBlue);  // preset with the marker's colour
    picker->HSVBox1->SetColor(vcl::RGBColor(10, 200, 30));
    picker->HSVBox1Change();
    return vcl::TDialogAnswer{vcl::mrOk, {}, {}, 1};
  });
  QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(8, 13), f->ControlPoint[0]->mapToGlobal(QPoint(8, 13)));
  QApplication::sendEvent(f->ControlPoint[0], &menu);
  EXPECT_EQ(f->Model().ControlPoint[0].Color, vcl::RGBColor(10, 200, 30));
  EXPECT_EQ(f->grImage->Picture.Pixel(0, 5), CreateRGB(10, 200, 30));
  // Cancel (Esc in the picker) keeps the colour.
  Dialogs().Answer(vcl::mrCancel);
  QApplication::sendEvent(f->ControlPoint[0], &menu);
  EXPECT_EQ(f->Model().ControlPoint[0].Color, vcl::RGBColor(10, 200, 30));
  // The glyph draws white as FFFFFE and outlines in colour 1.
  const QImage g = f->ControlPoint[1]->Glyph();
  EXPECT_EQ(g.pixel(g.width() / 2, 3), vcl::ToQColor(0xFFFFFE).rgb());
  EXPECT_EQ(g.pixel(0, 0), QColor(1, 0, 0).rgb());
}

TEST_F(GradientEditorTest, RightClickOnTheOpacityBarResetsOnlyTheRotation) {
  auto f = open("GradientForm", picture(40, 30), true);
  f->Gradient_Style_combobox->SetItemIndex(gsRotation);
  f->Rotation->SetPosition(40);
  f->Deckung_Gradient->SetPosition(60);
  QTest::mouseClick(f->Deckung_Gradient, Qt::RightButton, {}, QPoint(20, 10));
  EXPECT_EQ(f->Rotation->Position(), 0);
  EXPECT_EQ(f->Deckung_Gradient->Position(), 60);
  f->Rotation->SetPosition(-30);
  QTest::mouseClick(f->Rotation, Qt::RightButton, {}, QPoint(20, 10));
  EXPECT_EQ(f->Rotation->Position(), 0);
  // The render target carries the opacity: 60 % is 153.
  f->Timer1->Fire();
  EXPECT_EQ(f->Gradient_ImageEnView()->LayerList().CurrentLayer().Transparency, 153);
}

TEST_F(GradientEditorTest, CaptionsChooseTheMode) {
  auto fixed = open("Verlaufsumsetzung", picture(40, 30), false);
  EXPECT_TRUE(fixed->MapMode());
  EXPECT_EQ(fixed->Deckung_Gradient->Position(), 100);
  EXPECT_FALSE(fixed->Deckung_Gradient->isEnabled());
  EXPECT_FALSE(fixed->Tr_AdvRangeSlider->isEnabled());
  auto slot = open("Verlaufsumsetzung LayerNr. 3", picture(40, 30), false);
  EXPECT_TRUE(slot->MapMode());
  EXPECT_TRUE(slot->Deckung_Gradient->isEnabled());
  auto plain = open("GradientForm", picture(40, 30), true);
  EXPECT_FALSE(plain->MapMode());
  // The ramp spans the picture: its right thumb at the last column.
  EXPECT_EQ(plain->Tr_AdvRangeSlider->Max(), 39);
  EXPECT_EQ(plain->Tr_AdvRangeSlider->PositionRight(), 39);
  // A picture narrower than 8 pixels keeps the left thumb at 0.
  auto narrow = open("GradientForm", picture(5, 30), true);
  EXPECT_EQ(narrow->Tr_AdvRangeSlider->PositionLeft(), 0);
  EXPECT_EQ(narrow->Tr_AdvRangeSlider->PositionRight(), 4);
}

TEST_F(GradientEditorTest, MapPreviewRecoloursThePictureThroughTheStrip) {
  TIEBitmap pic(4, 1, ie8g);
  pic.SetPixel(0, 0, CreateRGB(0, 0, 0));
  pic.SetPixel(1, 0, CreateRGB(255, 255, 255));
  pic.SetPixel(2, 0, CreateRGB(128, 128, 128));
  auto f = open("Verlaufsumsetzung", pic, false);
  // A grey source is made 24-bit before the map.
  EXPECT_TRUE(f->SourceWasGrey());
  f->Timer3->Fire();
  const TIEBitmap& mapped = f->Gradient_ImageEnView()->LayerList()[0].Bitmap();
  EXPECT_EQ(mapped.PixelFormat(), ie24RGB);
  // Black takes the strip's first entry, white its last (the strip's last
  // column is one step short of white).
  const TGradientLut lut = GradientLutFrom(f->grImage->Picture);
  EXPECT_EQ(mapped.Pixel(0, 0), CreateRGB(0, 0, 255));
  EXPECT_EQ(mapped.Pixel(0, 0), lut[0]);
  EXPECT_EQ(mapped.Pixel(1, 0), lut[255]);
  EXPECT_GE(mapped.Pixel(1, 0).r, 250);
  const TRGB mid = mapped.Pixel(2, 0);
  EXPECT_GT(mid.r, 100);
  EXPECT_LT(mid.r, 160);
  EXPECT_EQ(mid.b, 255);
  // Every refresh starts from the picture again.
  f->Timer3->Fire();
  EXPECT_EQ(f->Gradient_ImageEnView()->LayerList()[0].Bitmap().Pixel(1, 0), lut[255]);
}

TEST_F(GradientEditorTest, AnwendenWritesTheLastGradientAndTheSettings) {
  auto f = open("GradientForm", picture(40, 30), true);
  QTest::mouseClick(f->AddControlPoint, Qt::LeftButton);
  f->Colors->SetValue(300);
  f->Deckung_Gradient->SetPosition(50);
  QTest::mouseClick(f->Beenden, Qt::LeftButton);
  EXPECT_EQ(f->result(), vcl::mrOk);
  QFile last(layers::LastGradientPath());
  ASSERT_TRUE(last.open(QIODevice::ReadOnly));
  EXPECT_EQ(last.readAll(), QByteArray("0,16711680\r\n580,16777215\r\n290,16744319\r\n300\r\n"));
  // The render target holds the gradient at 50 %, Trunc(50 x 2.55) = 127.
  const TIELayer& target = f->Gradient_ImageEnView()->LayerList().CurrentLayer();
  EXPECT_EQ(target.Transparency, 127);
  EXPECT_EQ(target.Bitmap().Pixel(0, 10), CreateRGB(0, 0, 255));
  const vcl::TIniFile ini(forms::FormPosFile());
  EXPECT_EQ(ini.ReadInteger("Gradient", "Colors", 0), 300);
  EXPECT_EQ(ini.ReadInteger("Gradient", "Deckung", 0), 50);
  EXPECT_TRUE(ini.ValueExists("Gradient", "Blending"));
  // A new window starts with the stored settings and the last gradient.
  auto again = open("GradientForm", picture(40, 30), true);
  EXPECT_EQ(again->Colors->Value(), 300);
  EXPECT_EQ(again->Model().N, 3);
  EXPECT_EQ(again->Model().ControlPoint[2].Color, vcl::TColor(16744319));
}

TEST_F(GradientEditorTest, SavedGradientsListAndDeleting) {
  const QString dir = layers::GradientsFolder();
  TFunkyGradient model;
  ASSERT_TRUE(layers::WriteGradientFile(dir + "Rot.grd", model, TGradientSettings()));
  TIEBitmap thumb(10, 10);
  thumb.Fill(CreateRGB(255, 0, 0));
  ASSERT_TRUE(layers::WriteGradientThumbnail(dir + "Rot.grd", thumb));
  ASSERT_TRUE(layers::WriteGradientThumbnail(dir + "Waise.grd", thumb));  // a picture without its gradient
  auto f = open("GradientForm", picture(40, 30), true);
  ASSERT_EQ(f->ImageEnMView1->ImageCount(), 1);
  f->ImageEnMView1->SetSelectedImage(0);
  Dialogs().Answer(vcl::mrYes);
  QTest::mouseClick(f->ImageEnMView1->viewport(), Qt::RightButton, {}, QPoint(10, 10));
  ASSERT_EQ(Dialogs().Requests().size(), 1u);
  EXPECT_EQ(Dialogs().Requests()[0].text, "Ausgewählten Gradient jetzt entfernnen ?");
  EXPECT_FALSE(QFile::exists(dir + "Rot.grd"));
  EXPECT_TRUE(QFile::exists(dir + "Rot.jpg"));
  EXPECT_EQ(f->ImageEnMView1->ImageCount(), 0);
}
