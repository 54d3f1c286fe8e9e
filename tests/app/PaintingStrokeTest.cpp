// Strokes on the real main window: the dab trigger, a brush stroke from press
// to release, the shape boxes, straightening, the double click and the
// pointer read-outs.
#include <gtest/gtest.h>

#include "ActionLayerWindowTest.h"
#include "tools/BrushTables.h"

namespace {

// Drives the main form's canvas mouse handlers directly and checks what reaches the layer, the dab
// position, the undo list and the labels. A test makes a grey document with Doc, sets the tool
// flags on the form by hand or through Brush and Straighten, then sends Press, Move and Release in
// that order. Picture coordinates pass through View on their way to the handlers. The tool state
// lives on the form and not on the document, which is why Brush and Straighten begin with
// AllToolsOff.
class PaintingStroke : public mvtest::WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    mvtest::ProcessEvents(0);
  }
  // The added half aims at the middle of the picture pixel, so cutting the result to int does not
  // slip into the neighbour when the conversion comes out a hair under a whole number.
  QPoint View(TMDIChild* c, int bx, int by) {
    TImageEnVect* v = c->ImageEnVect;
    return QPoint(int(v->XBmp2Scr(bx + 0.5)), int(v->YBmp2Scr(by + 0.5)));
  }
  TMDIChild* Doc(int w = 60, int h = 40) {
    TMDIChild* c = NewDoc(w, h, TRGB{100, 100, 100});
    // A fixed zoom and origin make the mapping in View the same for each test document.
    c->ImageEnVect->SetZoom(100);
    c->ImageEnVect->SetViewXY(0, 0);
    return c;
  }
  void Press(TMDIChild* c, int bx, int by, Qt::KeyboardModifiers m = {}) {
    const QPoint p = View(c, bx, by);
    // The handler is called directly, so no Qt mouse event has to be made or delivered.
    form->ImageEnVect1MouseDown(Qt::LeftButton, m, p.x(), p.y());
  }
  void Move(TMDIChild* c, int bx, int by, Qt::KeyboardModifiers m = {}) {
    const QPoint p = View(c, bx, by);
    form->ImageEnVect1MouseMove(m, p.x(), p.y());
  }
  void Release(TMDIChild* c, int bx, int by) {
    const QPoint p = View(c, bx, by);
    form->ImageEnVect1MouseUp(Qt::LeftButton, {}, p.x(), p.y());
  }
  // A straightening line drawn with the pen from one point to another.
  void Straighten(TMDIChild* c, QPoint from, QPoint to) {
    form->AllToolsOff();
    // Both flags are needed: pendraw makes the line a pen shape, and skew marks it as the line to
    // straighten by. The release clears skew again.
    form->pendraw = form->skew = true;
    form->drawingtool = dtLine;
    form->newwork = true;
    c->ImageEnVect->SetMouseInteractGeneral(0);
    Press(c, from.x(), from.y());
    Move(c, to.x(), to.y());
    // Has to be read between Move and Release, because the release takes the rubber band away and
    // the shape is 0 afterwards.
    EXPECT_EQ(c->ImageEnVect->RubberBandShape(), int(dtLine));  // the band is the canvas's
    Release(c, to.x(), to.y());
  }
  void Brush(TMDIChild* c, int radius = 4) {
    form->AllToolsOff();
    form->brushdraw = true;
    form->newwork = true;
    // The red part sits in the lowest byte, so 0x0000FF paints CreateRGB(255, 0, 0).
    form->brush_color = 0x0000FF;
    form->ra_brush = radius;
    form->STEP = 5;
    form->Deckung = 100;
    // Ueberg works on the two captions, so they must be set before it is called. A transition of 0
    // lies under the cap for the radii used here and gives a hard edge.
    form->Ra_AdvGlowButton->SetCaption(QString::number(radius));
    form->Uebergang_AdvGlowButton->SetCaption("0");
    form->Ueberg();
    c->ImageEnVect->SetMouseInteractGeneral(0);
  }
};

// The step is 5. From the dab at 10 a move to 15 is a difference of 5, which is not more than the
// step; a move to 16 is 6 and dabs. The probe at (18, 18) lies 8 pixels per axis from the first
// dab, outside the radius of 4, and 2 per axis from the second, inside it.
TEST_F(PaintingStroke, ABrushStrokeDabsWhenThePointerMovedMoreThanTheStep) {
  TMDIChild* c = Doc();
  Brush(c);
  Press(c, 10, 10);
  EXPECT_EQ(QPoint(form->LastDabX, form->LastDabY), QPoint(10, 10));  // the first dab at the press
  const TIELayer& paint = c->Layers().CurrentLayer();
  EXPECT_EQ(paint.Bitmap().Pixel(10, 10), CreateRGB(255, 0, 0));
  Move(c, 15, 15);  // 5 on each axis: no dab
  EXPECT_EQ(QPoint(form->LastDabX, form->LastDabY), QPoint(10, 10));
  EXPECT_EQ(c->Layers().CurrentLayer().Bitmap().Pixel(18, 18), (TRGB{100, 100, 100}));
  Move(c, 16, 16);  // 6: a dab
  EXPECT_EQ(QPoint(form->LastDabX, form->LastDabY), QPoint(16, 16));
  EXPECT_EQ(c->Layers().CurrentLayer().Bitmap().Pixel(18, 18), CreateRGB(255, 0, 0));
  Release(c, 16, 16);
  EXPECT_FALSE(form->ToolMouseDown);
  EXPECT_FALSE(form->Drawing);
  // Two dabs were set, yet the newest undo caption is that of the stroke; index 0 is the latest
  // step.
  EXPECT_EQ(c->Proc().UndoCaptions(0), "Brush");
}

// With radius 8 a transition of 20 is cut to 8. The same captions stay untouched while the magic
// wand is active, because the field then holds its tolerance.
TEST_F(PaintingStroke, TransitionCapsAtTheRadiusAndTheShapeBoxesSetTheFootprint) {
  TMDIChild* c = Doc();
  form->Ra_AdvGlowButton->SetCaption("8");
  form->Uebergang_AdvGlowButton->SetCaption("20");
  form->Ueberg();
  EXPECT_EQ(form->Uebergang_AdvGlowButton->Caption(), "8");
  c->ImageEnVect->SetMouseInteractGeneral(miSelectMagicWand);  // the wand shows its tolerance: no cap
  form->Uebergang_AdvGlowButton->SetCaption("20");
  form->Ueberg();
  EXPECT_EQ(form->Uebergang_AdvGlowButton->Caption(), "20");

  form->Rundheit = 100;
  // click() toggles the box and runs its handler in one go. On sets Rundheit from 100 to 75, and
  // the second click puts it back.
  form->EllipseBrush_AdvOfficeCheckBox->click();
  EXPECT_EQ(form->Rundheit, 75);
  EXPECT_EQ(tools::Brushes().Distance(150, 0), tools::kOutsideBrush);  // squeezed across
  form->EllipseBrush_AdvOfficeCheckBox->click();
  EXPECT_EQ(form->Rundheit, 100);
  EXPECT_EQ(tools::Brushes().Distance(150, 0), 150);
  form->Quadratbrush_AdvOfficeCheckBox->click();
  EXPECT_EQ(form->Prefs.CursorStyle, 1);
  // The square measures by the larger offset: (150, 150) gives 150, where a straight-line distance
  // would be about 212.
  EXPECT_EQ(tools::Brushes().Distance(150, 150), 150);
  EXPECT_EQ(form->Ra_AdvGlowButton->Hint(), "Radius für Pinsel");
  form->Quadratbrush_AdvOfficeCheckBox->click();
  EXPECT_EQ(form->Prefs.CursorStyle, 0);
}

// The same line is drawn once from a to b and once from b to a. It runs 40 across and 10 down;
// both directions must give the same angle, or the drawing direction would decide which way the
// picture turns.
TEST_F(PaintingStroke, StraighteningTakesTheLineFromItsLeftEnd) {
  double angles[2];
  for (int dir = 0; dir < 2; ++dir) {
    TMDIChild* c = Doc(80, 60);
    const QPoint a(10, 20), b(50, 30);
    Straighten(c, dir == 0 ? a : b, dir == 0 ? b : a);
    angles[dir] = form->StraightenAngle;
    EXPECT_FALSE(form->skew);
    EXPECT_EQ(c->ImageEnVect->RubberBandShape(), 0);
    // Clearing Changed lets the document close without counting as edited.
    c->Changed = false;
    c->close();
    // Runs the pending deleteLater calls now, so the closed document is gone before the next round
    // makes its own.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_DOUBLE_EQ(angles[0], angles[1]);
  EXPECT_NE(angles[0], 0.0);
}

// The rotation reads the live preferences: with clearing, the transparent
// corners of the turned picture are cut away; without, they stay.
TEST_F(PaintingStroke, StraighteningFollowsTheRotationPreferences) {
  QSize turned[2];
  // The bool doubles as the index: turned[0] holds the size without clearing, turned[1] the size
  // with it.
  for (bool clear : {false, true}) {
    form->Prefs.ClearAfterRotation = clear;
    TMDIChild* c = Doc(80, 60);
    Straighten(c, QPoint(10, 20), QPoint(50, 30));
    const TIEBitmap& pic = c->Layers()[0].Bitmap();
    turned[clear] = QSize(pic.Width(), pic.Height());
    c->Changed = false;
    c->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // An 80 x 60 picture turned by the line's slope of about 14 degrees needs a box of roughly 92 x
  // 78.
  EXPECT_NE(turned[0], QSize(80, 60));  // turned, with its transparent corners
  EXPECT_LT(turned[1].width(), turned[0].width());
  EXPECT_LT(turned[1].height(), turned[0].height());
}

// The rectangle runs from (10, 10) to (30, 25). The probe (10, 18) lies on its left side and (20,
// 18) well inside, so the pair tells an outline from a filled shape.
TEST_F(PaintingStroke, ThePensShapeIsDrawnAtTheRelease) {
  TMDIChild* c = Doc();
  form->AllToolsOff();
  form->pendraw = true;
  form->drawingtool = dtRectangle;
  form->Pen_color = 0x00FF00;
  form->ra_pen = 2;
  form->newwork = true;
  c->ImageEnVect->SetMouseInteractGeneral(0);
  Press(c, 10, 10);
  Move(c, 30, 25);
  EXPECT_EQ(c->Layers().CurrentLayer().Bitmap().Pixel(10, 18), (TRGB{100, 100, 100}));  // not yet
  Release(c, 30, 25);
  EXPECT_EQ(c->Layers().CurrentLayer().Bitmap().Pixel(10, 18), CreateRGB(0, 255, 0));
  EXPECT_EQ(c->Layers().CurrentLayer().Bitmap().Pixel(20, 18), (TRGB{100, 100, 100}));  // the inside: clear brush
}

// The added layer makes two, so a merge would show in the layer count. The first double click
// finds SelPaste unset and must leave both counts alone.
TEST_F(PaintingStroke, ADoubleClickWithoutAPendingPasteChangesNothing) {
  TMDIChild* c = Doc();
  c->Layers().SetLayersCurrent(c->Layers().LayersAdd(TIEBitmap(10, 10)));
  const int undo = c->UndoCount(), layers = c->LayerCount();
  form->ImageEnVect1DblClick();
  EXPECT_EQ(c->UndoCount(), undo);
  EXPECT_EQ(c->LayerCount(), layers);
  // A pending paste goes into the picture as one step.
  c->Layers().CurrentLayer().Name = "LayerFromSel";
  // The flag goes together with the layer name set just before; with both in place the double
  // click merges the layer and clears the flag again.
  c->SelPaste = true;
  form->ImageEnVect1DblClick();
  EXPECT_EQ(c->LayerCount(), layers - 1);
  EXPECT_FALSE(c->SelPaste);
  // The caption carries a running number: one more than the count of undo steps before the paste.
  EXPECT_EQ(c->Proc().UndoCaptions(0), QStringLiteral("Ebene einfügen %1").arg(undo + 1));
}

TEST_F(PaintingStroke, ReadOutsOfThePixelUnderThePointer) {
  // The box switches the three lower labels between H, S, V and L, a, b; the C, M, Y, K labels are
  // filled in either way.
  form->HSV_Lab_AdvOfficeCheckBox->SetChecked(true);
  form->ShowPixelReadout(TRGB{255, 255, 255}, 3, 4);
  for (vcl::TLabel* l : {form->Cyan_label, form->Magenta_Label, form->Yellow_label, form->luminance_label})
    EXPECT_TRUE(l->text().endsWith(": 0")) << l->text().toStdString();
  EXPECT_EQ(form->X_Label->text(), "X: 3");
  form->ShowPixelReadout(TRGB{0, 0, 0}, 0, 0);
  // Black goes wholly into K, so the three colour parts stay at 0.
  EXPECT_EQ(form->luminance_label->text(), "K: 100");
  EXPECT_EQ(form->Cyan_label->text(), "C: 0");
  form->ShowPixelReadout(CreateRGB(255, 0, 0), 0, 0);
  EXPECT_EQ(form->L_Label->text(), "H: 0");
  // Full red is expected to read 99 here and for V, not 100.
  EXPECT_EQ(form->A_Label->text(), "S: 99");
  EXPECT_EQ(form->b_Label->text(), "V: 99");
  form->HSV_Lab_AdvOfficeCheckBox->SetChecked(false);
  form->ShowPixelReadout(TRGB{255, 255, 255}, 0, 0);
  EXPECT_EQ(form->L_Label->text(), "L: 100");
  EXPECT_EQ(form->A_Label->text(), "a: 0");
}

}  // namespace
