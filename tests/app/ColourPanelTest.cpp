// The colour panel of the real main window: the HSV box's buttons, the
// swatches and the swap writing the active tool's colour field, the white
// and black buttons, the read-outs, the panel's lock and the Lab/HSV box.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QColorDialog>

#include "ActionLayerWindowTest.h"
#include "vcl/HSVBox.h"

namespace {

class ColourPanel : public mvtest::WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    mvtest::ProcessEvents(0);
  }
  static uint32_t Swatch(const QWidget* w) { return uint32_t(vcl::FromQColor(w->palette().color(QPalette::Window))); }
  // A point of the box's field whose colour is c's (the box shows c's hue).
  QPoint FieldPointOf(vcl::TColor c) {
    vcl::THSVBox* box = form->HSVBox1;
    box->SetColor(c);
    const QRect f = box->FieldRect();
    return QPoint(f.left() + (f.width() - 1) * box->Saturation() / 99,
                  f.top() + (f.height() - 1) * (99 - box->Value()) / 99);
  }
};

TEST_F(ColourPanel, RightClickInTheBoxSetsOnlyTheBackground) {
  NewDoc();
  form->Pen_AdvGlowButtonClick(form->Pen_AdvGlowButton);
  SetSwatchColour(form->VShape, 0x00FF00);
  form->HSVBox1Change(form->VShape);
  const int pen = form->Pen_color;
  const QPoint red = FieldPointOf(vcl::TColor(0x0000FF));
  form->HSVBox1MouseDown(Qt::RightButton, red);
  EXPECT_EQ(Swatch(form->HShape), 0x0000FFu);
  EXPECT_EQ(form->back_color, 0x0000FF);
  EXPECT_EQ(Swatch(form->VShape), 0x00FF00u);
  EXPECT_EQ(form->Pen_color, pen);
  EXPECT_TRUE(form->HSV_Label->text().startsWith("HSV:0/99/99"));
  // The left button makes the box's colour the foreground and the pen's.
  form->HSVBox1->SetColor(vcl::TColor(0xFF0000));
  form->HSVBox1MouseDown(Qt::LeftButton, {});
  EXPECT_EQ(Swatch(form->VShape), 0xFF0000u);
  EXPECT_EQ(form->Pen_color, 0xFF0000);
  EXPECT_EQ(form->Brush_ColorSelector->SelectedColor(), vcl::TColor(0xFF0000));
}

TEST_F(ColourPanel, TheBackgroundSwatchGivesTheSprayItsColourTheSelectorKeepsTheForeground) {
  TMDIChild* c = NewDoc(60, 40, TRGB{0, 0, 0});
  c->ImageEnVect->SetZoom(100);
  form->Spray_AdvGlowButtonClick(form->Spray_AdvGlowButton);
  SetSwatchColour(form->VShape, 0xFFFFFF);
  SetSwatchColour(form->HShape, 0x0000FF);
  form->HShapeMouseDown();
  EXPECT_EQ(form->spray_color, 0x0000FF);
  EXPECT_EQ(form->Brush_ColorSelector->SelectedColor(), vcl::TColor(0xFFFFFF));
  // And the spray paints red.
  form->SprayRandom = [](int) { return 0; };  // every dot lands
  const QPoint p(int(c->ImageEnVect->XBmp2Scr(30.5)), int(c->ImageEnVect->YBmp2Scr(20.5)));
  form->ImageEnVect1MouseDown(Qt::LeftButton, {}, p.x(), p.y());
  form->ImageEnVect1MouseMove({}, p.x() + 3, p.y());
  form->ImageEnVect1MouseUp(Qt::LeftButton, {}, p.x() + 3, p.y());
  bool red = false;
  const TIEBitmap& layer = c->Layers()[c->templayernr > 0 ? c->templayernr : 0].Bitmap();
  for (int y = 10; y < 30; ++y)
    for (int x = 20; x < 40; ++x) {
      const TRGB q = layer.Pixel(x, y);
      red |= q.r > 0 && q.g == 0 && q.b == 0;
      ASSERT_FALSE(q.g > 0) << x << "," << y;  // never the white foreground
    }
  EXPECT_TRUE(red);
}

TEST_F(ColourPanel, SwapWhiteAndBlackWriteTheToolFields) {
  NewDoc();
  form->Pen_AdvGlowButtonClick(form->Pen_AdvGlowButton);
  SetSwatchColour(form->VShape, 0x123456);
  SetSwatchColour(form->HShape, 0x654321);
  form->Change_Color_ImageClick();
  EXPECT_EQ(form->Pen_color, 0x654321);
  EXPECT_EQ(Swatch(form->VShape), 0x654321u);
  EXPECT_EQ(Swatch(form->HShape), 0x123456u);
  EXPECT_EQ(form->back_color, 0x123456);
  EXPECT_EQ(form->Brush_ColorSelector->SelectedColor(), vcl::TColor(0x654321));
  // White with the right button is the background only; black with the left the foreground.
  form->Shape1MouseDown(Qt::RightButton);
  EXPECT_EQ(Swatch(form->HShape), 0xFFFFFFu);
  EXPECT_EQ(form->back_color, 0xFFFFFF);
  EXPECT_EQ(form->Pen_color, 0x654321);
  form->Shape2MouseDown(Qt::LeftButton);
  EXPECT_EQ(Swatch(form->VShape), 0x000000u);
  EXPECT_EQ(form->Pen_color, 0x000000);
  // The tool-colour selector makes its colour the foreground and the pen's.
  form->Brush_ColorSelectorSelectColor(vcl::TColor(0x00AA00));
  EXPECT_EQ(Swatch(form->VShape), 0x00AA00u);
  EXPECT_EQ(form->HSVBox1->Color(), vcl::TColor(0x00AA00));
  EXPECT_EQ(form->Pen_color, 0x00AA00);
}

TEST_F(ColourPanel, ReadOutsOfTheBoxAndTheLabOrHsvBox) {
  const QPoint red = FieldPointOf(vcl::TColor(0x0000FF));
  form->HSVBox1MouseMove(red);
  EXPECT_EQ(form->RL->text(), "R: 255");
  EXPECT_EQ(form->GL->text(), "G: 0");
  EXPECT_EQ(form->BL->text(), "B: 0");
  EXPECT_EQ(form->HL->text(), "H: FF0000");
  EXPECT_EQ(form->CShape->Color(), vcl::TColor(0x0000FF));
  form->HSVBox1Change(form->HSVBox1);
  EXPECT_EQ(form->HexColor_Label->text(), "H: FF0000");
  // White under the pointer reads L 100; the box switches to H, S, V of the same colour.
  form->ShowPixelReadout(TRGB{255, 255, 255}, 1, 1);
  EXPECT_EQ(form->L_Label->text(), "L: 100");
  form->HSV_Lab_AdvOfficeCheckBox->SetChecked(true);
  form->HSV_Lab_AdvOfficeCheckBoxClick();
  EXPECT_EQ(form->L_Label->text(), "H: 0");
  EXPECT_EQ(form->A_Label->text(), "S: 0");
}

TEST_F(ColourPanel, TheLockIsKeptAndTheDoubleClickLocksAndChoosesExactly) {
  ASSERT_TRUE(form->PanelLocks[1]);  // locked by default
  form->Color_AdvToolPanelPin->setChecked(false);
  EXPECT_FALSE(form->PanelLocks[1]);
  Dialogs().Handle([](const vcl::TDialogRequest& rq) {
    if (auto* d = qobject_cast<QColorDialog*>(rq.dialog)) d->setCurrentColor(QColor(1, 2, 3));
    return vcl::TDialogAnswer{vcl::mrOk};
  });
  form->HSVBox1DblClick();
  EXPECT_TRUE(form->PanelLocks[1]);
  EXPECT_EQ(Swatch(form->VShape), uint32_t(vcl::FromQColor(QColor(1, 2, 3))));
  EXPECT_EQ(form->HSVBox1->Color(), vcl::FromQColor(QColor(1, 2, 3)));
}

}  // namespace
