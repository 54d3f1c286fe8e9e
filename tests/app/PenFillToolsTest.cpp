// The pen, fill, pipette and correction tools chosen on the real main
// window: each tool's modes, brush bar, pointer, status text and the undo
// step of its first click, the pen's shapes, the flood fill's window, the
// cursor stamp, warp strokes and the effect brush's retouch window.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>

#include "CanvasToolTest.h"
#include "CursorFixtures.h"
#include "imagepack/io/CursorFiles.h"
#include "mytools/Cursors.h"
#include "mytools/StringTable.h"
#include "text/Fill_Unit.h"
#include "tools/RetouchTool_Unit.h"
#include "views/CursorUnit.h"

namespace {

// Chooses the pen, fill, pipette, stamp, red eye, warp and effect tools through the form's own
// handlers and strokes on a real document. The choice sets mode flags, pointer and status text on
// the form; the stroke then changes the document and its undo list. Pen, fill and stamp paint on
// an action layer, so tests that read their pixels from layer 0 switch to the move tool first,
// which commits it. Windows opened by a tool are reached through global form pointers or through
// dialog handlers queued beforehand.
class PenFillTools : public mvtest::CanvasToolTest {
protected:
  QObject* Item(const char* name) { return Control(name); }
  // The name must belong to a QAction; for another object the cast gives null and the call would
  // crash.
  bool Checked(const char* name) { return qobject_cast<QAction*>(Item(name))->isChecked(); }
};

// One table row per tool: choose switches it on, mode checks the flags on the form, and the
// remaining fields are the expected bar, pointer, status text and undo caption. A new tool needs a
// new row and no new code.
TEST_F(PenFillTools, EachToolSetsItsModesBarPointerStatusAndFirstStep) {
  struct TCase {
    const char* name;
    std::function<void(TForm1&)> choose;
    std::function<bool(const TForm1&)> mode;
    int barShown;  // -1: as it was
    int pointer;   // selcursor
    const char* status;
    std::function<void(TMDIChild*)> prepare;  // before the first click
    Qt::MouseButton button;
    const char* undo;  // null: the click records no step
  } cases[] = {
      {"pen", [](TForm1& f) { f.Pen_AdvGlowButtonClick(f.Pen_AdvGlowButton); },
       [](const TForm1& f) { return f.pendraw && f.drawingtool == dtPoint; }, 1, 1, "zeiche Pixel", {},
       Qt::LeftButton, "Stift"},
      {"flood fill", [](TForm1& f) { f.Fill_AdvGlowButtonMouseDown(Qt::LeftButton); },
       [](const TForm1& f) { return f.filldraw && f.newwork; }, 1, 5, "Fläche mit Farbe füllen", {}, Qt::LeftButton,
       "mit Farbe füllen"},
      {"colour to transparency", [](TForm1& f) { f.Transparent_AdvGlowButtonClick(f.Transparent_AdvGlowButton); },
       [](const TForm1& f) { return f.transparent_color; }, 1, 5, "setze Farbe als Transparent", {}, Qt::LeftButton,
       "mit Transparenz füllen"},
      {"pipette", [](TForm1& f) { f.Pipette_ToolButtonClick(f.Pipette_AdvGlowButton); },
       [](const TForm1& f) { return f.pipcolor; }, -1, 9, "Farbe selektieren 1x1 Px", {}, Qt::LeftButton, nullptr},
      {"cursor stamp", [](TForm1& f) { f.Cursor_AdvGlowButtonMouseDown(Qt::LeftButton); },
       [](const TForm1& f) { return f.CursorStampMode; }, 0, 21, "Cursor einfügen", {}, Qt::LeftButton, "Cursor"},
      {"red eye", [](TForm1& f) { f.RedEye_AdvGlowButtonClick(f.RedEye_AdvGlowButton); },
       [](const TForm1& f) { return f.RedEyeMode && f.newwork; }, 0, 3, "rote Augen auswählen",
       [](TMDIChild* c) { c->ImageEnVect->SelectEllipse(20, 20, 8, 8); }, Qt::RightButton, "Rote Augen"},
      {"warp", [](TForm1& f) { f.Warp1Click(nullptr); }, [](const TForm1& f) { return f.warp; }, 1, -21, "Warp...",
       {}, Qt::LeftButton, "Warp"},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.name);
    TMDIChild* c = Doc();
    // Read before the choice, since the pipette row expects the bar to stay as it was, whichever
    // state that is.
    const bool barBefore = !form->Brush_AdvToolBar->isHidden();
    k.choose(*form);
    EXPECT_TRUE(k.mode(*form));
    EXPECT_EQ(!form->Brush_AdvToolBar->isHidden(), k.barShown < 0 ? barBefore : k.barShown == 1);
    EXPECT_EQ(form->selcursor, k.pointer);
    EXPECT_EQ(form->StatusBar1->PanelText(0), QString::fromUtf8(k.status));
    // Runs after the tool is chosen but before the steps are counted, so a step caused by the
    // preparation would not be taken for the tool's own. The red eye tool needs it for its
    // selection.
    if (k.prepare) k.prepare(c);
    const int steps = c->UndoCount();
    // A short drag of 4 pixels. The button comes from the row because red eye is applied with the
    // right button while the others use the left.
    Stroke(c, 20, 20, 24, 20, k.button);
    if (k.undo) {
      EXPECT_EQ(c->UndoCount(), steps + 1);
      EXPECT_EQ(c->Proc().UndoCaptions(0), QString::fromUtf8(k.undo));
    } else {
      EXPECT_EQ(c->UndoCount(), steps);
    }
    // Leaves the tool and commits its action layer before the document closes, so the next row
    // starts without a mode left over.
    form->Move_AdvGlowButtonClick(form->Move_AdvGlowButton);
    c->Changed = false;
    c->close();
    // Lets the events posted by closing run before the next row makes its document.
    mvtest::ProcessEvents(0);
  }
}

// The stroke runs along y = 10 from x = 10 to 30, so both ends must be red while (10, 30) stays
// black. Afterwards the shapes are chosen once from the drop-down and once from the menu, and the
// mark must follow in both directions.
TEST_F(PenFillTools, TheFirstPenChoiceDrawsFreeHandPixelsAndTheShapesAreTwins) {
  TMDIChild* c = Doc(60, 40, TRGB{0, 0, 0});
  form->Pen_color = 0x0000FF;  // red
  form->PipetteColorTaken = false;
  form->Pen_AdvGlowButtonClick(form->Pen_AdvGlowButton);
  ASSERT_EQ(form->drawingtool, dtPoint);
  EXPECT_EQ(form->Ra_Label->text(), "Breite  ");
  Stroke(c, 10, 10, 30, 10);
  form->Move_AdvGlowButtonClick(form->Move_AdvGlowButton);  // commits the action layer
  ASSERT_EQ(c->LayerCount(), 1);
  EXPECT_EQ(Px(c, 0, 10, 10), CreateRGB(255, 0, 0));
  EXPECT_EQ(Px(c, 0, 30, 10), CreateRGB(255, 0, 0));
  EXPECT_EQ(Px(c, 0, 10, 30), (TRGB{0, 0, 0}));
  // A shape from the drop-down checks its twin in "Werkzeuge", shows its picture and text.
  form->DrawPixelClick(Item("PenEllipseD"));
  // The handler tells the shape from the object it is given: names ending in D belong to the
  // drop-down, those ending in M to the menu.
  EXPECT_EQ(form->drawingtool, dtEllipse);
  EXPECT_TRUE(Checked("PenEllipseM"));
  // The earlier choice loses its mark, so the shapes behave as one group.
  EXPECT_FALSE(Checked("PenPixelD"));
  EXPECT_EQ(form->Pen_AdvGlowButton->ImageIndex(), 65);
  EXPECT_EQ(form->StatusBar1->PanelText(0), mytools::LoadResText(10803));
  EXPECT_EQ(form->Pen_AdvGlowButton->Hint(), mytools::LoadResText(10803));
  EXPECT_TRUE(form->pendraw);
  form->DrawPixelClick(Item("PenLineM"));
  EXPECT_EQ(form->drawingtool, dtLine);
  EXPECT_TRUE(Checked("PenLineD"));
  EXPECT_EQ(form->Pen_AdvGlowButton->ImageIndex(), 64);
  // The straightening line keeps the tool it is drawn over and says so.
  form->skew = true;
  // A bare object with the right name is enough here, because the handler goes by the sender's
  // name. The form is its parent and deletes it.
  auto* straighten = new QObject(form.get());
  straighten->setObjectName(QStringLiteral("Ausrichten1"));
  form->DrawPixelClick(straighten);
  EXPECT_TRUE(form->skew);
  // dtLine comes from the choice before: straightening changes pointer and status text but not the
  // drawing tool.
  EXPECT_EQ(form->drawingtool, dtLine);
  EXPECT_EQ(form->selcursor, -3);
  EXPECT_EQ(form->StatusBar1->PanelText(0), mytools::LoadResText(10805));
  EXPECT_FALSE(Checked("PenLineD"));
}

// The ground is 50 and the fill difference 20. The left block of 60 is 10 away and is filled along
// with the ground; the right block of 200 is 150 away and stays.
TEST_F(PenFillTools, FloodFillTakesItsDifferenceTheRightButtonShowsItsWindow) {
  TMDIChild* c = Doc(60, 40, TRGB{50, 50, 50});
  // A block a little apart in colour, and one far apart.
  c->Layers()[0].Bitmap().FillRect(QRect(0, 0, 10, 40), TRGB{60, 60, 60});
  // QRect takes a width, so this block covers columns 50 to 59 and the other one columns 0 to 9.
  c->Layers()[0].Bitmap().FillRect(QRect(50, 0, 10, 40), TRGB{200, 200, 200});
  form->fill_dif = 20;
  form->fill_color = 0x00FF00;
  form->PipetteColorTaken = false;
  // The fill window lives from program start on; here the test makes it.
  TFill_Form fillWindow;
  // The form reaches the window through this global pointer. It is set back to null right after
  // the click, so that it does not outlive the local window.
  Fill_Form = &fillWindow;
  form->Fill_AdvGlowButtonMouseDown(Qt::RightButton);
  Fill_Form = nullptr;
  ASSERT_TRUE(form->filldraw);
  EXPECT_TRUE(fillWindow.isVisible());
  EXPECT_EQ(fillWindow.RedEdit1->value(), 20);
  // The wand gets the difference less one: 20 gives 19. The button's caption still shows 20.
  EXPECT_EQ(c->ImageEnVect->MagicWandTolerance(), 19);
  EXPECT_EQ(form->Ra_AdvGlowButton->Caption(), "20");
  // Start and end are the same point, so this is a plain click on the ground between the blocks.
  Stroke(c, 30, 20, 30, 20);
  form->Move_AdvGlowButtonClick(form->Move_AdvGlowButton);
  EXPECT_EQ(Px(c, 0, 30, 20), CreateRGB(0, 255, 0));
  EXPECT_EQ(Px(c, 0, 5, 20), CreateRGB(0, 255, 0));   // within the difference
  EXPECT_EQ(Px(c, 0, 55, 20), (TRGB{200, 200, 200}));  // beyond it
  // A click outside the layer's picture fills nothing.
  form->Flchefllen1Click(Item("Flchefllen1"));
  // The picture is 60 wide, so x = 70 lies to the right of it.
  const QPoint out = View(c, 70, 20);
  form->ImageEnVect1MouseDown(Qt::LeftButton, {}, out.x(), out.y());
  form->ImageEnVect1MouseUp(Qt::LeftButton, {}, out.x(), out.y());
  form->Move_AdvGlowButtonClick(form->Move_AdvGlowButton);
  // The click outside must leave the far block as it was, even after the move tool has committed
  // whatever the click may have left.
  EXPECT_EQ(Px(c, 0, 55, 20), (TRGB{200, 200, 200}));
  // Not a 24-bit picture: text 170, and no tool.
  c->Layers()[0].Bitmap().ConvertTo(ie8g);
  // Queued first, because the message opens inside the handler and needs its answer there.
  Dialogs().Answer(vcl::mrOk);
  form->Fill_AdvGlowButtonMouseDown(Qt::LeftButton);
  EXPECT_FALSE(form->filldraw);
  // The text numbers carry an offset in the table: text 170 is asked for as 10170.
  EXPECT_EQ(Dialogs().Texts().back(), mytools::LoadResText(10170));
}

// The pointer's exact picture is not compared. More than 10 changed pixels prove that something
// was stamped, and the untouched corner proves that the layer was not simply filled.
TEST_F(PenFillTools, TheCursorStampPutsThePointerPictureAtTheClick) {
  TMDIChild* c = Doc(80, 60, TRGB{0, 128, 0});
  form->Cursor_AdvGlowButtonMouseDown(Qt::LeftButton);
  ASSERT_TRUE(form->CursorStampMode);
  ASSERT_FALSE(form->CursorBitmap.isNull());
  Stroke(c, 40, 30, 40, 30);
  form->Move_AdvGlowButtonClick(form->Move_AdvGlowButton);
  // Something of the pointer landed around the click, and the far corner is untouched.
  int changed = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 80; ++x) changed += Px(c, 0, x, y) != (TRGB{0, 128, 0});
  EXPECT_GT(changed, 10);
  EXPECT_EQ(Px(c, 0, 0, 0), (TRGB{0, 128, 0}));
  EXPECT_EQ(c->Proc().UndoCaptions(0), "Cursor");
}

// A white stripe one pixel wide at x = 40 on black makes the push visible: after a stroke from 40
// to 46 the white is found at 46, and black has moved in at 40.
TEST_F(PenFillTools, WarpMakesOneStepPerStrokeAndPushesThePicture) {
  TMDIChild* c = Doc(80, 60, TRGB{0, 0, 0});
  for (int y = 0; y < 60; ++y) c->Layers()[0].Bitmap().SetPixel(40, y, TRGB{255, 255, 255});
  // Must be set before the tool is chosen, since the choice copies it to the button's caption.
  form->ra_warp = 12;
  form->Warp1Click(Item("Warp1"));
  ASSERT_TRUE(form->warp);
  EXPECT_EQ(c->ImageEnVect->MouseInteractGeneral(), uint32_t(miRetouchTool));
  EXPECT_EQ(form->Ra_AdvGlowButton->Caption(), "12");
  EXPECT_EQ(form->Ra_Label->text(), "Breite  ");
  const int steps = c->UndoCount();
  Stroke(c, 40, 30, 46, 30);
  EXPECT_EQ(c->UndoCount(), steps + 1);
  // A lower bound instead of pure white leaves room for blending while the stripe is moved.
  EXPECT_GT(Px(c, 0, 46, 30).r, 200);  // the stripe went along to the end of the stroke
  EXPECT_EQ(Px(c, 0, 40, 30).r, 0);
  // Row 5 is 25 rows above the stroke, beyond the brush size of 12.
  EXPECT_EQ(Px(c, 0, 40, 5), (TRGB{255, 255, 255}));  // outside the brush
  // A second stroke at another height must add its own step and not join the first.
  Stroke(c, 40, 20, 44, 20);
  EXPECT_EQ(c->UndoCount(), steps + 2);
  // A right click is no stroke.
  const QPoint p = View(c, 30, 30);
  // Down and up are sent by hand at one point with the right button; the step count must stay at
  // two more than at the start.
  form->ImageEnVect1MouseDown(Qt::RightButton, {}, p.x(), p.y());
  form->ImageEnVect1MouseUp(Qt::RightButton, {}, p.x(), p.y());
  EXPECT_EQ(c->UndoCount(), steps + 2);
}

// Paints one brightening stroke in the retouch window the effect brush opens, then answers it.
vcl::TDialogAnswer PaintInRetouchWindow(const vcl::TDialogRequest& rq, int answer, const TIEBitmap& layer) {
  auto* d = qobject_cast<TRetouchTool_Form*>(rq.dialog);
  EXPECT_TRUE(d);
  // The failed expectation above is already recorded; returning here keeps the following lines
  // from using a null window.
  if (!d) return {};
  EXPECT_EQ(d->windowTitle(), "Pinsel Effect Tools");
  EXPECT_EQ(d->Picture().Pixel(10, 10), layer.Pixel(10, 10));  // a copy of the current layer
  // Captioned in the current language: the read-outs keep their number.
  EXPECT_EQ(d->findChild<QLabel*>("lblBrushWidth")->text(), "Breite: 35");
  EXPECT_EQ(d->trkBrushWidth->toolTip(), "Pinselbreite");
  EXPECT_EQ(d->OK_AdvGlowButton->text(), "Übernehmen");
  // Auto fit goes off before zoom and origin are set, so that the view keeps the mapping used for
  // the click below.
  d->chkAutoFit->SetChecked(false);
  d->ImageEnView1->SetZoom(100);
  d->ImageEnView1->SetViewXY(0, 0);
  // The settings together make the result exact: a brightness of 50 at full opacity and without
  // feathering turns 100 into 150 at the centre of the dab.
  d->cmbRetouchMode->SetItemIndex(8);
  d->trkBrightnessAdjustment->SetPosition(50);
  d->Deckung_AdvTrackBar->SetPosition(100);
  d->edtFeathering->SetValue(0);
  TImageEnView* v = d->ImageEnView1;
  // The half aims at the middle of pixel (20, 20), as the main canvas tests do.
  const int x = int(v->XBmp2Scr(20.5)), y = int(v->YBmp2Scr(20.5));
  v->OnMouseDown(Qt::LeftButton, {}, x, y);
  v->OnMouseUp(Qt::LeftButton, {}, x, y);
  // Checked while the window is still open: the stroke works on the window's own picture, whatever
  // answer follows.
  EXPECT_EQ(d->Picture().Pixel(20, 20).g, layer.Pixel(20, 20).g + 50);
  // The answer is the caller's, so the same painting serves both the accepted and the cancelled
  // case.
  return vcl::TDialogAnswer{answer};
}

TEST_F(PenFillTools, TheEffectBrushTakesThePaintedPictureOnOkAsOneStep) {
  TMDIChild* c = Doc();
  const int steps = c->UndoCount();
  // A copy and not a reference, because the command replaces pixels of this very layer.
  const TIEBitmap before = c->Layers().CurrentLayer().Bitmap();
  // The handler is called from inside EffektPinsel1Click, while the command waits for its window.
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) { return PaintInRetouchWindow(rq, vcl::mrOk, before); });
  form->EffektPinsel1Click(Item("EffektPinsel1"));
  // Zero pending proves that the window really opened and used up the handler; without this the
  // checks in it could be skipped unnoticed.
  EXPECT_EQ(Dialogs().Pending(), 0);
  EXPECT_EQ(c->UndoCount(), steps + 1);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "EffectBrush");
  const TIEBitmap& after = c->Layers().CurrentLayer().Bitmap();
  EXPECT_EQ(after.Pixel(20, 20), (TRGB{150, 150, 150}));
  // (50, 5) is more than 30 pixels from the dab, far outside a brush 35 wide.
  EXPECT_EQ(after.Pixel(50, 5), before.Pixel(50, 5));
}

// The painting happens exactly as in the accepted case, then the window answers cancel. Undo
// count, layer count and pixels must match the state before, and no action layer may be left.
TEST_F(PenFillTools, TheEffectBrushCancelledAfterPaintingLeavesTheDocumentAsItWas) {
  TMDIChild* c = Doc();
  const int steps = c->UndoCount(), layers = c->LayerCount();
  const TIEBitmap before = c->Layers().CurrentLayer().Bitmap();
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) { return PaintInRetouchWindow(rq, vcl::mrCancel, before); });
  form->EffektPinsel1Click(Item("EffektPinsel1"));
  EXPECT_EQ(Dialogs().Pending(), 0);
  EXPECT_EQ(c->UndoCount(), steps);
  // Looks through the whole list, since an unchanged count alone would not show a replaced entry.
  for (int i = 0; i < c->UndoCount(); ++i) EXPECT_NE(c->Proc().UndoCaptions(i), "EffectBrush");
  EXPECT_EQ(c->LayerCount(), layers);
  EXPECT_FALSE(c->templayer);
  const TIEBitmap& after = c->Layers().CurrentLayer().Bitmap();
  for (int y = 0; y < after.Height(); ++y)
    for (int x = 0; x < after.Width(); ++x) ASSERT_EQ(after.Pixel(x, y), before.Pixel(x, y)) << x << "," << y;
}

// Looks the controls up by object name, so renaming a button or menu action breaks this test even
// where the tool itself still works.
TEST_F(PenFillTools, TheToolsAreReachableFromTheBarTheDropDownsAndTheMenu) {
  Doc();
  for (const char* name : {"Pen_AdvGlowButton", "Fill_AdvGlowButton", "Cursor_AdvGlowButton"}) {
    auto* b = qobject_cast<QWidget*>(Item(name));
    ASSERT_TRUE(b) << name;
    EXPECT_TRUE(b->isEnabled()) << name;
  }
  for (const char* name : {"PenPixelD", "PenRoundRectD", "PenPixelM", "PenRoundRectM", "Flchefllen1",
                           "Cursoreinfgen1", "Warp1", "EffektPinsel1"}) {
    auto* a = qobject_cast<QAction*>(Item(name));
    ASSERT_TRUE(a) << name;
    EXPECT_TRUE(a->isEnabled()) << name;
  }
  // The right button on the cursor button opens its window as well.
  TCursor_Form cursorWindow;
  // The global pointer refers to a local window, so it has to be set to null again before the
  // function ends.
  Cursor_Form = &cursorWindow;
  auto* cursor = qobject_cast<QWidget*>(Item("Cursor_AdvGlowButton"));
  // A real event is sent to the button instead of calling the form's handler, so the test covers
  // the wiring from the right button to the handler too. The event carries both the local and the
  // global position.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), cursor->mapToGlobal(QPointF(2, 2)), Qt::RightButton,
                    Qt::RightButton, {});
  QCoreApplication::sendEvent(cursor, &press);
  EXPECT_TRUE(form->CursorStampMode);
  Cursor_Form = nullptr;
  EXPECT_TRUE(cursorWindow.isVisible());
}

// The animation is stepped by firing the canvas clock by hand, so the test does not wait for real
// time. A file is loaded through the picker in the way a user would, with the file dialog's answer
// queued.
TEST_F(PenFillTools, AnAnimatedPointerFileAnimatesTheStampPointer) {
  TMDIChild* c = Doc();
  TCursor_Form cursorWindow;
  Cursor_Form = &cursorWindow;
  // Comes after the global pointer is set, since it connects the form to the picker found there.
  form->WireCursorPicker();
  form->Cursor_AdvGlowButtonMouseDown(Qt::LeftButton);
  // Reads one pixel of the pointer now set on the canvas. The frames are plain in colour, so a
  // single pixel tells which one is shown.
  auto colourShown = [&] {
    return c->ImageEnVect->viewport()->cursor().pixmap().toImage().pixelColor(10, 10);
  };
  // Writes the bytes to a temporary file, queues its path as the answer, then presses the right
  // button on the first picker button, which asks for the file. The assertion leaves just this
  // lambda on failure, not the test.
  auto load = [&](const QByteArray& bytes, const char* name) {
    const QString path = TempPath(QString::fromLatin1(name));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // Closed before the press, so that the bytes are on disk when the picker reads the file.
    f.close();
    Dialogs().Answer(vcl::mrOk, path);
    QTest::mousePress(cursorWindow.SpeedButtons[0], Qt::RightButton);
  };
  // Steps 1, 0, 1 of a blue and a red frame, for 100, 200 and 500 ms.
  load(mvtest::TwoFrames().Bytes(), "turn.ani");
  vcl::TTimer& clock = c->ImageEnVect->ViewCursorClock();
  EXPECT_EQ(form->crcursor, 20);
  EXPECT_TRUE(clock.Enabled());
  EXPECT_EQ(colourShown(), QColor(0, 0, 255));
  EXPECT_EQ(clock.Interval(), 100);
  // After the first step, blue for 100 ms, come red for 200 and blue for 500; the fourth picture
  // is blue with 100 again, which shows that the sequence starts over.
  const std::pair<QColor, int> next[] = {{QColor(255, 0, 0), 200}, {QColor(0, 0, 255), 500}, {QColor(0, 0, 255), 100}};
  for (const auto& [colour, ms] : next) {
    // Fire moves on by one step and sets the interval for the step it now shows.
    clock.Fire();
    EXPECT_EQ(colourShown(), colour);
    EXPECT_EQ(clock.Interval(), ms);
  }
  // The stamp and the picker's face take the first step's picture.
  EXPECT_EQ(cursorWindow.SpeedButtons[0]->icon().pixmap(32, 32).toImage().pixelColor(16, 16), QColor(0, 0, 255));
  // Another tool's pointer ends the animation.
  form->Pen_AdvGlowButtonClick(form->Pen_AdvGlowButton);
  EXPECT_FALSE(clock.Enabled());
  // A still pointer file as pointer 20 does not animate.
  form->Cursor_AdvGlowButtonMouseDown(Qt::LeftButton);
  load(mvtest::Cursor(32, qRgba(0, 255, 0, 255), 2, 2), "still.cur");
  EXPECT_FALSE(clock.Enabled());
  EXPECT_EQ(colourShown(), QColor(0, 255, 0));
  // The stamp pointer is kept outside the form, so it is emptied here; otherwise the next test
  // would start with this file's pointer.
  mytools::SetFirstStampCursor(ieio::TCursorFile());
  Cursor_Form = nullptr;
}

}  // namespace
