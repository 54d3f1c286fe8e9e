// The gradient brush on the real main window: chosen from the brush menu, its
// fill and paint menus and the brush bar set the canvas's brush and clone
// tools; a press on the canvas paints with them; the text bar's gradient list
// shows the current layer's fill colours.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMouseEvent>

#include "CanvasToolTest.h"

namespace {

class GradientBrush : public mvtest::CanvasToolTest {
protected:
  TMDIChild* Choose() {
    TMDIChild* c = Doc();
    Item("SpezPinselD")->trigger();
    return c;
  }
  QAction* Item(const char* name) { return qobject_cast<QAction*>(Control(name)); }
  TIEBrushTool& Brush(TMDIChild* c) { return c->ImageEnVect->BrushTool(); }
  TIECloneTool& Clone(TMDIChild* c) { return c->ImageEnVect->CloneTool(); }
  // A real press and release on the canvas at picture point (x, y).
  void Click(TMDIChild* c, int x, int y, Qt::KeyboardModifiers m = {}) {
    QWidget* vp = c->ImageEnVect->viewport();
    const QPointF at(View(c, x, y));
    QMouseEvent press(QEvent::MouseButtonPress, at, vp->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, m);
    QCoreApplication::sendEvent(vp, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, vp->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, m);
    QCoreApplication::sendEvent(vp, &release);
  }
  static bool Near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 && std::abs(a.blue() - b.blue()) <= 8;
  }
  int HintCount() {
    return int(Dialogs().Texts().count(QStringLiteral("Farbstärke steuert ChromaKey Effektstärke !")));
  }
};

TEST_F(GradientBrush, TheBrushMenuChoosesItAndTheBarSetsTheBrushTool) {
  TMDIChild* c = Choose();
  ASSERT_TRUE(form->gradbrushdraw);
  EXPECT_TRUE(Item("SpezPinselM")->isChecked());
  EXPECT_EQ(c->ImageEnVect->MouseInteractGeneral(), uint32_t(miBrushTool));
  EXPECT_TRUE(form->Gradient_ColorSelector->isEnabled());
  // Transition 20: a fifth of it for the spray, all of it for the standard fill and the clone tool.
  form->ueberg_brush = 20;
  Item("Spray2")->trigger();
  EXPECT_EQ(form->fillindex, 2);
  EXPECT_EQ(Brush(c).Fill, iebfSpray);
  EXPECT_EQ(Brush(c).Dab.Feathering, 4);
  EXPECT_EQ(form->FillMode_AdvGlowButton->Caption(), "Spray");
  Item("Standard1")->trigger();
  EXPECT_EQ(Brush(c).Fill, iebfSolid);
  EXPECT_EQ(Brush(c).Dab.Feathering, 20);
  EXPECT_EQ(Clone(c).Dab.Feathering, 20);
  // Opacity 50 through the slider's release.
  form->Deckung = 50;
  form->ra_brush = 17;
  form->STEP = 6;
  form->Slider_AdvTrackBarMouseUp();
  EXPECT_EQ(Brush(c).Dab.Transparency, 127);
  EXPECT_EQ(Clone(c).Dab.Transparency, 127);
  EXPECT_DOUBLE_EQ(Brush(c).EraserOpacity, 0.5);
  EXPECT_EQ(Brush(c).Dab.Size, 17);
  EXPECT_EQ(Clone(c).Dab.Size, 17);
  EXPECT_EQ(Brush(c).Step, -6);
  // The paint mode, the shape, the blend operation and the two colours.
  Item("Stempel1")->trigger();
  EXPECT_EQ(form->paintindex, 2);
  EXPECT_EQ(Brush(c).PaintMode, iepmStamp);
  EXPECT_EQ(form->PaintMode_AdvGlowButton->Caption(), "Stempel");
  form->Quadratbrush_AdvOfficeCheckBox->SetChecked(true);
  form->QuadratBrush_AdvOfficeCheckBoxClick();
  EXPECT_EQ(Brush(c).Dab.Shape, iedsRectangle);
  EXPECT_EQ(Clone(c).Dab.Shape, iedsRectangle);
  form->brushmod = ielMul;
  form->GradBrushControlsChange();
  EXPECT_EQ(Brush(c).Dab.Operation, ielMul);
  form->Gradient_ColorSelector->SetSelectedColor(vcl::TColor(0x00FF00));
  form->Gradient_ColorSelectorSelectColor(vcl::TColor(0x00FF00));
  EXPECT_EQ(Brush(c).Color2, 0x00FF00u);
  EXPECT_EQ(Brush(c).Color1, uint32_t(form->gradbrush_color));
  // The bar runs from the second colour (left) to the first.
  const QImage bar = form->IEGradientBar2->pixmap().toImage();
  EXPECT_TRUE(Near(bar.pixelColor(0, 4), QColor(0, 255, 0)));
  EXPECT_TRUE(Near(bar.pixelColor(bar.width() - 1, 4), vcl::ToQColor(vcl::TColor(form->gradbrush_color))));
}

TEST_F(GradientBrush, ChromaKeyShowsItsHintOnceAndTakesTheToleranceFromTheColourStrength) {
  TMDIChild* c = Choose();
  EXPECT_FALSE(form->Farbst_AdvGlowButton->isEnabled());
  form->Farbst = 40;
  Dialogs().Answer(vcl::mrOk);
  Item("ChromaKey1")->trigger();
  Item("ChromaKey1")->trigger();
  EXPECT_EQ(HintCount(), 1);
  EXPECT_EQ(Brush(c).Fill, iebfSmartEraser);
  EXPECT_DOUBLE_EQ(c->ImageEnVect->ChromaKeyTolerance(), 0.2);
  EXPECT_TRUE(form->Farbst_AdvGlowButton->isEnabled());
  Item("RadiergummiFill1")->trigger();
  EXPECT_EQ(Brush(c).Fill, iebfEraser);
  EXPECT_FALSE(form->Farbst_AdvGlowButton->isEnabled());
}

TEST_F(GradientBrush, ClonenSwitchesToTheCloneToolAndDisablesTheGradientColour) {
  TMDIChild* c = Choose();
  Item("Klonen1")->trigger();
  EXPECT_EQ(c->ImageEnVect->MouseInteractGeneral(), uint32_t(miCloneTool));
  EXPECT_FALSE(form->Gradient_ColorSelector->isEnabled());
  EXPECT_EQ(Brush(c).Fill, iebfSolid);  // the brush keeps its fill
  // Ctrl + click sets the source, the next click copies from it.
  TIEBitmap& layer = c->Layers().CurrentLayer().Bitmap();
  layer.FillRect(QRect(0, 0, 10, 40), TRGB{0, 0, 255});
  form->Deckung = 100;
  form->ueberg_brush = 0;
  form->ra_brush = 2;
  form->GradBrushControlsChange();
  Click(c, 4, 20, Qt::ControlModifier);
  Click(c, 40, 20);
  EXPECT_EQ(c->Layers().CurrentLayer().Bitmap().Pixel(40, 20), (TRGB{0, 0, 255}));
  Item("Standard1")->trigger();
  EXPECT_EQ(c->ImageEnVect->MouseInteractGeneral(), uint32_t(miBrushTool));
  EXPECT_TRUE(form->Gradient_ColorSelector->isEnabled());
}

TEST_F(GradientBrush, APressPaintsTheFillIntoTheActionLayerAsOneUndoStep) {
  TMDIChild* c = Choose();
  ASSERT_TRUE(c->templayer);
  form->gradbrush_color = 0x0000FF;
  form->Deckung = 100;
  form->ra_brush = 5;
  form->ueberg_brush = 0;
  Item("Gradient1")->trigger();
  Click(c, 30, 20);
  const TIEBitmap& painted = c->Layers().CurrentLayer().Bitmap();
  EXPECT_EQ(painted.Pixel(30, 20), TColor2TRGB(0x0000FF));  // the first colour at the centre
  const TRGB rim = painted.Pixel(35, 20);
  EXPECT_EQ(rim, TColor2TRGB(uint32_t(form->Gradient_ColorSelector->SelectedColor())));  // the second at the rim
  EXPECT_EQ(painted.Pixel(36, 20), (TRGB{100, 100, 100}));
  EXPECT_EQ(c->Proc().UndoCaptions(0), "GradientBrush");
}

TEST_F(GradientBrush, TheImageFillLoadsAPictureAndKeepsItWhenTheDialogIsCancelled) {
  TMDIChild* c = Choose();
  QImage png(6, 4, QImage::Format_RGB32);
  png.fill(QColor(10, 20, 30));
  const QString file = TempPath(QStringLiteral("brush.png"));
  ASSERT_TRUE(png.save(file));
  Dialogs().Answer(vcl::mrOk, file);
  Item("BildPinsel1")->trigger();
  EXPECT_EQ(Dialogs().Requests().back().caption, "Pinsel laden von");
  EXPECT_EQ(Dialogs().Requests().back().filter, "Pinsel/Brush|*.png");
  EXPECT_EQ(Brush(c).Fill, iebfImage);
  ASSERT_EQ(Brush(c).BrushImage.Width(), 6);
  EXPECT_EQ(Brush(c).BrushImage.Pixel(0, 0), CreateRGB(10, 20, 30));
  Item("Standard1")->trigger();
  Dialogs().Answer(vcl::mrCancel);
  Item("BildPinsel1")->trigger();
  EXPECT_EQ(Brush(c).Fill, iebfImage);
  EXPECT_EQ(Brush(c).BrushImage.Width(), 6);
}

TEST_F(GradientBrush, TheGradientListDrawsEachKindBetweenTheLayersFillColours) {
  Doc();
  ASSERT_EQ(form->Gradient_ComboBox->count(), 17);
  for (int i = 0; i < 17; ++i) form->Gradient_ComboBoxDrawItem(i);
  // A layer without fill colours: silver runs into grey, left to right for "Horizontal".
  const QImage h = form->Gradient_ComboBox->itemIcon(1).pixmap(32, 14).toImage();
  EXPECT_TRUE(Near(h.pixelColor(1, 7), QColor(0xC0, 0xC0, 0xC0)));
  EXPECT_TRUE(Near(h.pixelColor(30, 7), QColor(0x80, 0x80, 0x80)));
  const QImage v = form->Gradient_ComboBox->itemIcon(2).pixmap(32, 14).toImage();
  EXPECT_TRUE(Near(v.pixelColor(16, 1), QColor(0xC0, 0xC0, 0xC0)));
  EXPECT_TRUE(Near(v.pixelColor(16, 12), QColor(0x80, 0x80, 0x80)));
}

}  // namespace
