// The document canvas driven by real mouse events on the offscreen platform.
#include "MervaloTest.h"
#include "ViewTestSupport.h"
#include "imagepack/TIERenderOperation.h"
#include "imagepack/view/LayerListStack.h"
#include "imagepack/view/TImageEnView.h"

#include <QScrollBar>
#include <gmock/gmock.h>
#include <iostream>
#include <random>

using namespace viewtest;

namespace {

// These tests drive the document canvas through mouse, wheel and key events and check the
// selection, the layers, the events sent to the owner and the painted pixels. CanvasTest gives
// each test a new view with a 400 x 300 client and an 800 x 600 picture at the top-left, so at 100
// % and without scrolling a client point is the picture point of the same numbers. LayerCanvasTest
// builds on it and puts a layer list of its own behind the view. Painted results are read through
// PaintTo or grab. TRGB literals list blue first, so the picture colour reads back as QColor(120,
// 80, 40).
class CanvasTest : public mvtest::MervaloTest {
protected:
  // The base fixture is set up before the view is made and, in TearDown, taken down after the view
  // is gone, so the view lives entirely inside the base fixture's set-up.
  void SetUp() override {
    MervaloTest::SetUp();
    view = std::make_unique<TImageEnView>();
    ShowCanvas(*view, {400, 300}, Filled(800, 600, TRGB{40, 80, 120}));
  }
  void TearDown() override {
    view.reset();
    MervaloTest::TearDown();
  }
  // Mouse events must go to the viewport, the scroll area's inner widget, whose coordinates are
  // the client coordinates used in the tests. Key events go to the view itself.
  QWidget* vp() { return view->viewport(); }
  std::unique_ptr<TImageEnView> view;
};

}  // namespace

TEST_F(CanvasTest, RectangleDragSelectsTheDraggedPixelsAtAnyZoom) {
  struct Case { double zoom; QPoint from, to; QRect expected; };
  // The end point of a drag is exclusive: 10 to 60 selects columns 10 to 59. At 200 % the client
  // points are halved, at 50 % doubled, so (60, 70) to (10, 20) there becomes columns 20 to 119
  // and rows 40 to 139.
  const Case cases[] = {
      {100, {10, 20}, {60, 70}, QRect(QPoint(10, 20), QPoint(59, 69))},
      {200, {20, 40}, {120, 140}, QRect(QPoint(10, 20), QPoint(59, 69))},
      {50, {60, 70}, {10, 20}, QRect(QPoint(20, 40), QPoint(119, 139))},  // dragged up and left
  };
  view->SetMouseInteract(miSelect);
  for (const Case& c : cases) {
    view->Deselect();
    view->SetZoom(c.zoom);
    // Changing the zoom may scroll the view, so it is put back to the origin before client points
    // are turned into picture points.
    view->SetViewXY(0, 0);
    Drag(vp(), c.from, c.to);
    ASSERT_TRUE(view->Selected()) << c.zoom;
    EXPECT_EQ(view->Selection().Bounds(), c.expected) << c.zoom;
    EXPECT_EQ(view->SelX1(), c.expected.left());
    // SelY2 is one past the last selected row, while QRect::bottom() is the last row itself.
    EXPECT_EQ(view->SelY2(), c.expected.bottom() + 1);
  }
  // A plain click removes the selection.
  Press(vp(), {200, 200});
  Release(vp(), {200, 200});
  EXPECT_FALSE(view->Selected());
}

TEST_F(CanvasTest, ShiftDragAddsAndCtrlDragSubtracts) {
  view->SetMouseInteract(miSelect);
  Drag(vp(), {10, 10}, {50, 50});
  Drag(vp(), {100, 100}, {150, 120}, Qt::ShiftModifier);
  // The two-point QRect includes both corners, so this is the union of 10 to 49 and 100 to 149
  // across, and of 10 to 49 and 100 to 119 down.
  EXPECT_EQ(view->Selection().Bounds(), QRect(QPoint(10, 10), QPoint(149, 119)));
  EXPECT_TRUE(view->Selection().IsPointInside(20, 20));
  EXPECT_TRUE(view->Selection().IsPointInside(120, 110));
  EXPECT_FALSE(view->Selection().IsPointInside(70, 70));
  Drag(vp(), {1, 1}, {60, 30}, Qt::ControlModifier);  // (0, 0) would mean "centre" to QTest
  // The Ctrl drag takes away rows 1 to 29 of the first square; its rows from 30 on, such as (20,
  // 40), stay.
  EXPECT_FALSE(view->Selection().IsPointInside(20, 20));
  EXPECT_TRUE(view->Selection().IsPointInside(20, 40));
  // Without a key a new drag outside the selection replaces it.
  Drag(vp(), {300, 200}, {310, 210});
  EXPECT_EQ(view->Selection().Bounds(), QRect(300, 200, 10, 10));
}

TEST_F(CanvasTest, EllipseLassoPolygonAndWandSelect) {
  view->SetMouseInteract(miSelectCircle);
  Drag(vp(), {100, 100}, {200, 160});
  // Pixels whose centres lie inside the ellipse: nearly the whole dragged box.
  EXPECT_TRUE(QRect(100, 100, 100, 60).contains(view->Selection().Bounds()));
  // Rounding at the ellipse's extreme points may cost a pixel on each side, hence two less than
  // the dragged 100 x 60.
  EXPECT_GE(view->Selection().Bounds().width(), 98);
  EXPECT_GE(view->Selection().Bounds().height(), 58);
  EXPECT_TRUE(view->Selection().IsPointInside(150, 130));
  EXPECT_FALSE(view->Selection().IsPointInside(101, 101));  // corner lies outside the ellipse

  view->SetMouseInteract(miSelectPolygon);
  // Each click adds one corner. The double click below closes the shape without adding its own
  // point: with (10, 90) as a fourth corner it would be a square that contains (20, 80).
  for (QPoint p : {QPoint(10, 10), QPoint(90, 10), QPoint(90, 90)}) {
    Press(vp(), p);
    Release(vp(), p);
  }
  QTest::mouseDClick(vp(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 90));
  EXPECT_TRUE(view->Selection().IsPointInside(80, 20));
  EXPECT_FALSE(view->Selection().IsPointInside(20, 80));  // below the diagonal of the triangle
  EXPECT_FALSE(view->Selection().IsPointInside(150, 130)) << "the ellipse was replaced";
  for (QPoint p : {QPoint(200, 10), QPoint(300, 10), QPoint(300, 100), QPoint(250, 250)}) {
    Press(vp(), p);
    Release(vp(), p);
  }
  // With this corner kept, the polygon would reach down to y = 250 and contain (260, 200), which
  // is checked below to be outside.
  QTest::keyClick(view.get(), Qt::Key_Backspace);  // drops (250, 250)
  QTest::keyClick(view.get(), Qt::Key_Return);
  EXPECT_TRUE(view->Selection().IsPointInside(290, 20));
  EXPECT_FALSE(view->Selection().IsPointInside(260, 200));
  Press(vp(), {400, 400});
  Release(vp(), {400, 400});
  // Escape drops the polygon just begun, so Return has nothing to close and the earlier triangle
  // remains.
  QTest::keyClick(view.get(), Qt::Key_Escape);
  QTest::keyClick(view.get(), Qt::Key_Return);
  EXPECT_TRUE(view->Selection().IsPointInside(290, 20)) << "the given-up polygon changed nothing";

  // Wand: a 30 x 30 square of another colour with a hole, and a second square.
  TIEBitmap& b = view->IEBitmap();
  b.FillRect(QRect(300, 300, 30, 30), TRGB{0, 0, 250});
  b.FillRect(QRect(310, 310, 5, 5), TRGB{0, 250, 0});
  b.FillRect(QRect(400, 300, 10, 10), TRGB{0, 0, 245});
  // The squares were written straight into the bitmap, so the view has to be told that its picture
  // changed.
  view->Update();
  // The second square differs from the first by 5 in one channel and is within the tolerance; the
  // hole and the background are far outside it.
  view->SetMagicWandTolerance(10);
  struct Case { TIEMagicWandMode mode; bool hole, other; };
  // Exclusive takes the connected area without its hole, inclusive fills the hole as well, and
  // global takes matching pixels anywhere, which adds the second square but still not the hole.
  for (Case c : {Case{iewExclusive, false, false}, Case{iewInclusive, true, false}, Case{iewGlobal, false, true}}) {
    view->SetMagicWandMode(c.mode);
    view->SelectMagicWand(301, 301);
    EXPECT_EQ(view->Selection().IsPointInside(320, 305), true) << c.mode;
    EXPECT_EQ(view->Selection().IsPointInside(312, 312), c.hole) << c.mode;
    EXPECT_EQ(view->Selection().IsPointInside(405, 305), c.other) << c.mode;
    EXPECT_FALSE(view->Selection().IsPointInside(200, 200));
  }
}

TEST_F(CanvasTest, ProgrammedSelectionsCombineLikeDrawnOnes) {
  view->SelectRoundRect(10, 10, 110, 60, 20, 20);
  // The right and bottom arguments are exclusive: 10 to 110 gives a width of 100, 10 to 60 a
  // height of 50.
  EXPECT_EQ(view->Selection().Bounds(), QRect(10, 10, 100, 50));
  EXPECT_FALSE(view->Selection().IsPointInside(10, 10)) << "the corner is rounded off";
  TIEMask m(800, 600);
  m.SelectRect(QRect(200, 200, 10, 10));
  view->SelectCustom(m, iespAdd);
  EXPECT_EQ(view->Selection().Bounds(), QRect(QPoint(10, 10), QPoint(209, 209)));
  view->SelectCustom(TIEMask(20, 20), iespReplace);  // wrong size: ignored
  EXPECT_TRUE(view->Selected());
  // The mask can also be painted as an ordinary picture: white selects and black does not.
  // SelectCustom without a mask argument then reads it from there.
  view->SelectionMask() = Filled(800, 600, TRGB{0, 0, 0});
  view->SelectionMask().FillRect(QRect(5, 5, 3, 3), TRGB{255, 255, 255});
  view->SelectCustom(iespReplace);
  EXPECT_EQ(view->Selection().Bounds(), QRect(5, 5, 3, 3));
  view->InvertSelection();
  EXPECT_FALSE(view->Selection().IsPointInside(6, 6));
  EXPECT_TRUE(view->Selection().IsPointInside(600, 500));
}

TEST_F(CanvasTest, DraggingInsideTheSelectionMovesItAndGripsResizeIt) {
  view->SetMouseInteract(miSelect);
  // A drag that starts inside the selection moves it only with the moveable option, and the grips
  // need the sizeable one.
  view->SetSelectionOptions(iesoMoveable | iesoSizeable);
  Drag(vp(), {10, 10}, {50, 50});
  Drag(vp(), {30, 30}, {130, 80});
  // The drag runs by (100, 50), so the 40 x 40 square goes from (10, 10) to (110, 60) and keeps
  // its size.
  EXPECT_EQ(view->Selection().Bounds(), QRect(110, 60, 40, 40));
  // Bottom-right grip.
  Drag(vp(), {150, 100}, {170, 140});
  // The grip sits at the exclusive corner (110 + 40, 60 + 40). Pulling it by (20, 40) adds that
  // much to the size and leaves the top-left corner alone.
  EXPECT_EQ(view->Selection().Bounds(), QRect(110, 60, 60, 80));
}

TEST_F(CanvasTest, SelectionEventsFireOnceWithTheFinalSelection) {
  view->SetMouseInteract(miSelect);
  int changing = 0, change = 0, downs = 0, ups = 0, clicks = 0;
  QRect atChange;
  QPoint downAt, upAt;
  Qt::KeyboardModifiers downMods;
  view->OnSelectionChanging = [&] { ++changing; };
  // The handler reads the selection while it is being called, which proves that the new selection
  // is already in place when the event fires.
  view->OnSelectionChange = [&] { ++change; atChange = view->Selection().Bounds(); };
  view->OnMouseDown = [&](Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
    ++downs;
    EXPECT_EQ(b, Qt::LeftButton);
    downMods = m;
    downAt = QPoint(x, y);
  };
  view->OnMouseUp = [&](Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) { ++ups; upAt = QPoint(x, y); };
  view->OnClick = [&] { ++clicks; };
  // Drag sends a press, two moves and a release, so the changing event is expected twice and the
  // final one once. With nothing selected before, Shift gives the same area as a plain drag.
  Drag(vp(), {10, 20}, {60, 70}, Qt::ShiftModifier);
  EXPECT_EQ(change, 1);
  EXPECT_EQ(changing, 2);  // one per move
  EXPECT_EQ(atChange, QRect(QPoint(10, 20), QPoint(59, 69)));
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(downAt, QPoint(10, 20));
  EXPECT_EQ(upAt, QPoint(60, 70));
  EXPECT_EQ(downMods, Qt::ShiftModifier);
  EXPECT_EQ(clicks, 0) << "a drag is no click";
  // With no interaction mode the same press and release at one point count as a click for the
  // owner.
  view->SetMouseInteract(0);
  Press(vp(), {5, 5});
  Release(vp(), {5, 5});
  EXPECT_EQ(clicks, 1);
  int dbl = 0;
  view->OnDblClick = [&] { ++dbl; };
  QTest::mouseDClick(vp(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(dbl, 1);
  view->Deselect();
  EXPECT_EQ(change, 2) << "removing the selection is a change too";
  view->Deselect();
  EXPECT_EQ(change, 2) << "removing nothing is not";
}

TEST_F(CanvasTest, ZoomKeepsThePicturePointUnderThePointer) {
  view->SetZoom(100);
  // Away from the edges of the scroll range, so that no clamping can shift the point during the
  // zooms.
  view->SetViewXY(100, 100);
  const QPoint at(123, 87);
  // Taken before any zoom; the later checks compare with this one point, also after three zooms in
  // a row.
  const double bx = view->XScr2Bmp(at.x()), by = view->YScr2Bmp(at.y());
  int viewChanges = 0;
  double asked = 0;
  view->OnViewChange = [&] { ++viewChanges; };
  // The handler receives the proposed zoom by reference and could change it; this one only records
  // it.
  view->OnZoomIn = [&](double& z) { asked = z; };
  Wheel(vp(), at, 1, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(view->Zoom(), 150);
  EXPECT_DOUBLE_EQ(asked, 150);
  // Zooming also scrolls the view, yet the owner hears of both in a single event.
  EXPECT_EQ(viewChanges, 1);
  EXPECT_NEAR(view->XScr2Bmp(at.x()), bx, 1.0);
  EXPECT_NEAR(view->YScr2Bmp(at.y()), by, 1.0);
  // The zoom mode: left click zooms in, right click out, both around the click.
  view->SetMouseInteract(miZoom);
  view->OnZoomOut = [](double& z) { z = 75; };  // a handler may choose another zoom
  Press(vp(), at, Qt::NoModifier, Qt::RightButton);
  EXPECT_DOUBLE_EQ(view->Zoom(), 75);
  // Zooming in goes from 75 to 100 here and from 100 to 150 with the wheel above, so a step is no
  // fixed factor.
  Press(vp(), at);
  Release(vp(), at);
  EXPECT_DOUBLE_EQ(view->Zoom(), 100);
  EXPECT_NEAR(view->XScr2Bmp(at.x()), bx, 1.5);
  EXPECT_NEAR(view->YScr2Bmp(at.y()), by, 1.5);
}

TEST_F(CanvasTest, ScrollModeDragsThePictureAndFitShowsItAll) {
  view->SetMouseInteract(miScroll);
  view->SetViewXY(100, 100);
  Drag(vp(), {200, 200}, {150, 170});
  // The picture follows the pointer: dragging it 50 to the left and 30 up raises the scroll
  // position by the same amounts.
  EXPECT_EQ(view->ViewX(), 150);
  EXPECT_EQ(view->ViewY(), 130);
  view->Fit();
  // 400 / 800 and 300 / 600 are both 50 %, and a picture that fits exactly leaves nothing to
  // scroll.
  EXPECT_DOUBLE_EQ(view->Zoom(), 50);
  EXPECT_EQ(view->ViewX(), 0);
  view->SetAutoFit(true);
  // With auto fit on, the resize alone must choose the new zoom: 200 / 800 is 25 % and 300 / 600
  // is 50 %, and the smaller one wins.
  view->resize(200, 300);
  mvtest::ProcessEvents();
  EXPECT_DOUBLE_EQ(view->Zoom(), 25);
  // The ideal width is the picture's zoomed width, 800 at 25 %.
  EXPECT_EQ(view->IdealComponentWidth(), 200);
}

TEST_F(CanvasTest, LockPaintDefersRenderingUntilTheLastUnlock) {
  QImage frame;
  // The first paint builds the composite, so the count taken next already includes it and later
  // differences come from the test's own steps.
  view->PaintTo(frame);
  const int before = view->CompositeCount();
  // Locks nest: after two of them, a single unlock must still hold the rendering back.
  view->LockPaint();
  view->LockPaint();
  view->IEBitmap().Fill(TRGB{0, 0, 255});
  view->Update();
  mvtest::ProcessEvents();
  view->UnlockPaint();
  mvtest::ProcessEvents();
  EXPECT_EQ(view->CompositeCount(), before);
  view->UnlockPaint();
  view->PaintTo(frame);
  // The update made during the lock is not lost: it leads to exactly one new composite once the
  // last lock is gone.
  EXPECT_EQ(view->CompositeCount(), before + 1);
  EXPECT_EQ(QColor(frame.pixel(10, 10)), QColor(255, 0, 0));
  // Overlays alone (the ants) reuse the composite.
  view->Select(0, 0, 10, 10);
  view->PaintTo(frame);
  view->PaintTo(frame);
  EXPECT_EQ(view->CompositeCount(), before + 1);
}

TEST_F(CanvasTest, QualityFilterFollowsTheFastOneAfterTheDelay) {
  view->SetZoomFilter(rfLanczos3);
  view->SetDelayZoomFilter(true);
  view->SetDelayZoomTime(50);
  EXPECT_EQ(view->EffectiveFilter(), rfLanczos3);
  // A zoom change switches to the fast filter at once and starts the delay; the quality filter
  // comes back when it has run out.
  view->SetZoom(33);
  EXPECT_EQ(view->EffectiveFilter(), rfFastLinear);
  // qWait keeps the event loop running, which the delay's timer needs, and waits three times the
  // delay of 50 ms.
  QTest::qWait(150);
  EXPECT_EQ(view->EffectiveFilter(), rfLanczos3);
  view->SetDelayZoomFilter(false);
  view->SetZoom(50);
  EXPECT_EQ(view->EffectiveFilter(), rfLanczos3);
}

TEST_F(CanvasTest, HiddenSelectionDrawsNoOutline) {
  QImage plain, withSel, hidden;
  view->PaintTo(plain);
  view->Select(10, 10, 100, 100);
  view->PaintTo(withSel);
  view->HideSelection();
  view->PaintTo(hidden);
  // Compared with the plain frame, only the outline can differ, because the default display
  // options are still in force; hiding it must give back the plain frame exactly.
  EXPECT_NE(plain, withSel);
  EXPECT_EQ(plain, hidden);
  EXPECT_TRUE(view->Selected());
  // The display options mark the outside darker or show the selection inverted.
  view->ShowSelection();
  view->SetSelectionOptions(iesoMarkOuter);
  QImage marked;
  view->PaintTo(marked);
  EXPECT_EQ(QColor(marked.pixel(50, 50)), QColor(120, 80, 40));
  // The outside is drawn at half brightness: (120, 80, 40) becomes (60, 40, 20), while the
  // selected pixels keep their colour.
  EXPECT_EQ(QColor(marked.pixel(200, 200)), QColor(60, 40, 20));
  view->SetSelectionOptions(iesoFilled);
  view->PaintTo(marked);
  EXPECT_EQ(QColor(marked.pixel(50, 50)), QColor(255 - 120, 255 - 80, 255 - 40));
  EXPECT_EQ(QColor(marked.pixel(200, 200)), QColor(120, 80, 40));
}

// This fixture puts a list of its own behind the view, so a test can change layers directly and
// read back what mouse input did to them. Layer 0 is a 200 x 150 grey background and layer 1 a red
// 40 x 20 box at (50, 60). Both notification callbacks are recorded apart, since some events reach
// only the extended one.
class LayerCanvasTest : public CanvasTest {
protected:
  // The base SetUp makes the view, so it has to run before the stack and the handlers are
  // attached.
  void SetUp() override {
    CanvasTest::SetUp();
    list.Reset(Filled(200, 150, TRGB{200, 200, 200}));
    list[0].Locked = true;
    list.LayersAdd(Filled(40, 20, TRGB{0, 0, 255}), 50, 60);
    list.SetLayersCurrent(0);
    view->SetLayerStack(&stack);
    view->SetMouseInteractLayers(mlMoveLayers | mlResizeLayers | mlRotateLayers);
    view->OnLayerNotify = [this](int l, TIELayerEvent e) { basic.push_back({l, e}); };
    view->OnLayerNotifyEx = [this](int l, TIELayerEvent e) { ex.push_back({l, e}); };
  }
  void TearDown() override {
    // The view lets go of the stack before the base TearDown destroys the view; list and stack
    // belong to the fixture and are still alive then.
    view->SetLayerStack(nullptr);
    CanvasTest::TearDown();
  }
  // Counts one kind of event whatever layer it was sent for; tests that care about the layer look
  // at the pairs themselves.
  int count(const std::vector<std::pair<int, TIELayerEvent>>& v, TIELayerEvent e) const {
    return int(std::count_if(v.begin(), v.end(), [e](auto& p) { return p.second == e; }));
  }
  QRect rect(int i) const { return list[i].Rect(); }
  TIELayerList list;
  // Built from list, so list must stay declared before it: members are initialised in the order of
  // their declaration.
  view::LayerListStack stack{list};
  std::vector<std::pair<int, TIELayerEvent>> basic, ex;
};

TEST_F(LayerCanvasTest, DraggingALayerMovesItsPositionAndNotifies) {
  std::vector<QRectF> moveSizes;
  int undo = 0, selChanges = 0;
  view->OnLayerMoveSize = [&](int l, const QRectF& r) { EXPECT_EQ(l, 1); moveSizes.push_back(r); };
  view->OnSaveUndo = [&](const QString&) { ++undo; };
  view->OnLayerSelectionChange = [&] { ++selChanges; };
  // The press lands on layer 1 while layer 0 is current, so one drag both selects the layer and
  // moves it, here by (30, -20).
  Drag(vp(), {60, 70}, {90, 50});
  EXPECT_EQ(rect(1), QRect(80, 40, 40, 20));
  EXPECT_EQ(list[1].PosX, 80);
  EXPECT_EQ(list[1].PosY, 40);
  EXPECT_EQ(view->LayersCurrent(), 1);
  EXPECT_EQ(selChanges, 1);
  EXPECT_EQ(undo, 1);
  // One report for each of the two moves that Drag sends; the last one already has the final
  // rectangle.
  ASSERT_EQ(moveSizes.size(), 2u);
  EXPECT_EQ(moveSizes.back(), QRectF(80, 40, 40, 20));
  EXPECT_EQ(count(basic, ielSelected), 1);
  EXPECT_EQ(count(basic, ielDeselected), 1);
  EXPECT_EQ(count(ex, ielLeftClicked), 1);
  EXPECT_EQ(count(basic, ielLeftClicked), 0) << "clicks go only to the extended notification";
  EXPECT_EQ(count(ex, ielBeginMoving), 1);
  EXPECT_EQ(count(basic, ielMoving), 2);
  EXPECT_EQ(count(basic, ielMoved), 1);
  // The moved event closes the sequence: nothing may follow it in the extended notification.
  EXPECT_EQ(ex.back(), std::make_pair(1, ielMoved));
  // At 200 % the same screen distance is half the picture distance.
  view->SetZoom(200);
  view->SetViewXY(0, 0);
  // At 200 % layer 1 starts at client (160, 80), so the press hits it; a drag of 20 client pixels
  // is 10 in the picture.
  Drag(vp(), {170, 90}, {190, 110});
  EXPECT_EQ(rect(1), QRect(90, 50, 40, 20));
}

TEST_F(LayerCanvasTest, CornerGripResizesAndAltKeepsTheAspectRatio) {
  view->SetLayersCurrent(1);
  basic.clear();
  // The grip is the layer's exclusive corner, (50 + 40, 60 + 20). Dragged by (20, 40), it makes
  // the box 60 x 60.
  Drag(vp(), {90, 80}, {110, 120});  // bottom-right grip, free
  EXPECT_EQ(rect(1), QRect(50, 60, 60, 60));
  EXPECT_EQ(count(ex, ielBeginResizing), 1);
  EXPECT_EQ(count(basic, ielResized), 1);
  // Setting the size directly puts the box back to 40 x 20, and with it the grip to (90, 80) for
  // the next drag.
  list[1].Width = 40;
  list[1].Height = 20;
  // The drag adds 40 to the width and only 5 to the height. With the ratio of 2:1 held, the width
  // decides, which gives 80 x 40 and not 80 x 25.
  Drag(vp(), {90, 80}, {130, 85}, Qt::AltModifier);
  EXPECT_EQ(rect(1), QRect(50, 60, 80, 40));
  // Rotating outside a corner.
  Drag(vp(), {50 + 80 + 8, 60 + 40 + 8}, {90, 140});
  EXPECT_NE(list[1].Rotate, 0.0);
  EXPECT_EQ(count(basic, ielRotated), 1);
  EXPECT_EQ(count(ex, ielBeginRotating), 1);
}

TEST_F(LayerCanvasTest, HoverAndDoubleClickReachTheExtendedNotification) {
  QTest::mouseMove(vp(), QPoint(60, 70));
  MoveHeld(vp(), QPoint(61, 70), Qt::NoModifier);  // still the same layer: one notification
  EXPECT_EQ(count(ex, ielMouseOver), 1);
  EXPECT_EQ(count(basic, ielMouseOver), 1);
  QTest::mouseDClick(vp(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 70));
  EXPECT_EQ(count(ex, ielDoubleClicked), 1);
  EXPECT_EQ(count(basic, ielDoubleClicked), 0);
}

TEST_F(LayerCanvasTest, OwnerDrawnLayerBoxesGetTheLayerRectangle) {
  std::vector<std::pair<int, QRect>> boxes;
  list[1].VisibleBox = true;
  view->OnDrawLayerBox = [&](QPainter& p, int l, const QRect& r) {
    boxes.push_back({l, r});
    p.setPen(QPen(QColor(0, 255, 0), 1));
    // With a pen one pixel wide, this frame runs just outside the layer: its left edge lies in
    // column 49, where the pixel check below reads it.
    p.drawRect(r.adjusted(-1, -1, 0, 0));
  };
  QImage img = view->grab().toImage();
  // Only layer 1 has its box turned on, so a single paint asks the owner once and not for the
  // background.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], std::make_pair(1, QRect(50, 60, 40, 20)));
  EXPECT_EQ(QColor(img.pixel(49, 70)), QColor(0, 255, 0));
}

// Dragging on the background makes an image layer of the dragged rectangle
// (a click makes none); the aspect lock holds a layer's ratio without Alt.
TEST_F(CanvasTest, DragOnTheBackgroundCreatesALayerAndTheAspectLockHoldsItsRatio) {
  std::vector<std::pair<int, TIELayerEvent>> ex;
  view->OnLayerNotifyEx = [&](int l, TIELayerEvent e) { ex.push_back({l, e}); };
  view->SetAutoUndo(false);
  view->SetMouseInteractLayers(mlMoveLayers | mlResizeLayers | mlCreateImageLayers);
  QTest::mouseClick(vp(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
  EXPECT_EQ(view->LayersCount(), 1) << "a click makes no layer";
  // Dragging towards the top-left must still give a rectangle with positive size, from the smaller
  // coordinates: (40, 20) with 60 x 40.
  Drag(vp(), {100, 60}, {40, 20});  // up and left
  ASSERT_EQ(view->LayersCount(), 2);
  EXPECT_EQ(view->LayerList()[1].Rect(), QRect(40, 20, 60, 40));
  EXPECT_EQ(view->LayersCurrent(), 1);
  // Counts events of one kind sent for layer 1, so an event reported with a wrong index would be
  // missed and fail the check.
  auto has = [&](TIELayerEvent e) { return std::count(ex.begin(), ex.end(), std::make_pair(1, e)); };
  EXPECT_EQ(has(ielNewLayer), 1);
  EXPECT_EQ(has(ielBeginCreating), 1);
  EXPECT_EQ(has(ielCreated), 1);
  // A drag on the new layer moves it; one beside it makes another.
  Drag(vp(), {50, 30}, {60, 40});
  EXPECT_EQ(view->LayerList()[1].Rect(), QRect(50, 30, 60, 40));
  Drag(vp(), {200, 200}, {240, 220});
  ASSERT_EQ(view->LayersCount(), 3);
  EXPECT_EQ(view->LayerList()[2].Rect(), QRect(200, 200, 40, 20));
  // The bottom-right grip of layer 2, dragged wider only: free, then locked.
  Drag(vp(), {240, 220}, {280, 220});
  EXPECT_EQ(view->LayerList()[2].Rect(), QRect(200, 200, 80, 20));
  view->SetShiftKeyLock(TImageEnView::iessAlt_MaintainAR);
  // The layer is now 80 x 20, a ratio of 4. Pulling the grip 80 to the right doubles the width to
  // 160, and the lock doubles the height to 40 without any key.
  Drag(vp(), {280, 220}, {360, 220});
  EXPECT_EQ(view->LayerList()[2].Rect(), QRect(200, 200, 160, 40));
  // Without the set, a drag on the background makes nothing.
  view->SetMouseInteractLayers(mlMoveLayers);
  Drag(vp(), {350, 250}, {380, 280});
  EXPECT_EQ(view->LayersCount(), 3);
}

// Owner-drawn layers are painted by the owner between the layers below and
// above them; their own pixels are never shown.
TEST_F(CanvasTest, OwnerDrawnLayersPaintBetweenTheLayersBelowAndAbove) {
  view->resize(40, 30);
  view->IEBitmap() = Filled(40, 30, TRGB{40, 80, 120});
  view->LayersAdd(Filled(10, 10, TRGB{255, 255, 255}), 5, 5);  // owner-drawn
  view->LayersAdd(Filled(4, 4, TRGB{0, 255, 0}), 8, 8);         // above it
  view->SetZoom(100);
  std::vector<std::pair<int, QRectF>> drawn;
  // This callback decides which layers the owner paints; OnDrawLayer is then called for those
  // instead of their pixels being shown.
  view->OwnerDrawsLayer = [](int l) { return l == 1; };
  view->OnDrawLayer = [&](QPainter& p, int l, const QRectF& box) {
    drawn.push_back({l, box});
    p.fillRect(box, QColor(255, 0, 0));
  };
  view->Update();
  QImage shot;
  view->PaintTo(shot);
  ASSERT_EQ(drawn.size(), 1u);
  // The box is the layer's rectangle on the canvas, which at 100 % and without scrolling equals
  // its place in the picture.
  EXPECT_EQ(drawn[0], std::make_pair(1, QRectF(5, 5, 10, 10)));
  // Red comes from the handler; the layer's own white must not show.
  EXPECT_EQ(QColor(shot.pixel(6, 6)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(shot.pixel(9, 9)), QColor(0, 255, 0)) << "the layer above covers the owner's paint";
  EXPECT_EQ(QColor(shot.pixel(20, 20)), QColor(120, 80, 40));
  // A hidden owner-drawn layer is not asked for.
  view->LayerList()[1].Visible = false;
  view->Update();
  view->PaintTo(shot);
  EXPECT_EQ(drawn.size(), 1u);
  EXPECT_EQ(QColor(shot.pixel(6, 6)), QColor(120, 80, 40));
}

// The composite of a small two-layer picture, as the screen shows it.
TEST_F(LayerCanvasTest, ScreenshotShowsTheCompositeOverTheChessboard) {
  TIEBitmap base(8, 6, ie24RGB);
  base.Fill(TRGB{0, 0, 255});           // red
  base.FillRect(QRect(4, 0, 4, 6), TRGB{255, 0, 0});  // right half blue
  base.EnsureAlphaChannel(255);
  base.SetAlpha(0, 5, 0);               // one transparent pixel shows the chessboard
  TIEBitmap top(2, 2, ie24RGB);
  top.Fill(TRGB{0, 255, 0});            // green, half transparent
  list.Reset(base);
  // The green square covers columns 3 and 4 and rows 2 and 3, so it lies half on red and half on
  // blue.
  list.LayersAdd(top, 3, 2);
  list[1].Transparency = 128;
  view->SetMouseInteractLayers(0);
  view->resize(16, 12);
  view->SetZoom(100);
  view->SetBackgroundStyle(iebsChessboard);
  // The cells are anchored at the picture's corner, which is at the client's origin here, so the
  // plain x / 6 + y / 6 below gives the same pattern.
  view->SetChessboardSize(6);
  view->Update();
  mvtest::ProcessEvents();
  QImage expected(16, 12, QImage::Format_RGB32);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) expected.setPixel(x, y, ((x / 6 + y / 6) % 2) ? qRgb(204, 204, 204) : qRgb(255, 255, 255));
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      // The transparent pixel keeps the chessboard colour written by the loop before.
      if (x == 0 && y == 5) continue;
      QRgb c = x < 4 ? qRgb(255, 0, 0) : qRgb(0, 0, 255);
      if (x >= 3 && x < 5 && y >= 2 && y < 4) {
        // Mixes with 128 of 255 parts of green, rounded: over red this gives (127, 128, 0).
        auto m = [](int d, int s) { return (d * 127 + s * 128 + 127) / 255; };
        c = qRgb(m(qRed(c), 0), m(qGreen(c), 255), m(qBlue(c), 0));
      }
      expected.setPixel(x, y, c);
    }
  QImage shot = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shot.size(), expected.size());
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(QColor(shot.pixel(x, y)), QColor(expected.pixel(x, y))) << x << "," << y;
  // The screen agrees with the picture model's own composite wherever the picture is opaque.
  TIEBitmap model;
  list.Render(model);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      // The model renders without the chessboard behind it, so its colour can be compared with the
      // screen only where nothing shines through.
      if (model.Alpha(x, y) != 255) continue;
      const TRGB m = model.Pixel(x, y);
      EXPECT_EQ(QColor(shot.pixel(x, y)), QColor(m.r, m.g, m.b)) << x << "," << y;
    }
}

TEST_F(LayerCanvasTest, BlendOperationsMasksAndRotationShowAsTheModelDefinesThem) {
  list.Reset(Filled(20, 10, TRGB{100, 150, 200}));
  list.LayersAdd(Filled(10, 10, TRGB{50, 100, 250}), 0, 0);
  list[1].Operation = ielMul;
  // A mask layer above layer 1 hides its right half.
  TIEBitmap mask(10, 10, ie8g);
  // 255 lets the layer below the mask show and 0 hides it, so columns 5 to 9 fall back to the
  // background.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) mask.ScanLine(y)[x] = x < 5 ? 255 : 0;
  list.LayersAdd(mask, 0, 0);
  list[2].IsMask = true;
  view->SetMouseInteractLayers(0);
  view->SetZoom(100);
  view->Update();
  QImage shot = view->grab().toImage();
  // The expected colour comes from the model's own blend function, with the lower layer's colour
  // first. This ties the canvas to the model instead of to a fixed number.
  const TRGB mul = IEBlendPixel(ielMul, TRGB{100, 150, 200}, TRGB{50, 100, 250});
  EXPECT_EQ(QColor(shot.pixel(2, 2)), QColor(mul.r, mul.g, mul.b));
  EXPECT_EQ(QColor(shot.pixel(7, 2)), QColor(200, 150, 100)) << "masked out";
  EXPECT_EQ(QColor(shot.pixel(15, 2)), QColor(200, 150, 100));
  // A rotated layer is drawn turned: a 90 degree turn of a wide layer makes it tall.
  list.LayersRemove(2);
  list[1].Operation = ielNormal;
  list[1].Bitmap() = Filled(10, 2, TRGB{0, 0, 255});
  list[1].Width = 10;
  list[1].Height = 2;
  list[1].PosX = 5;
  list[1].PosY = 4;
  // The layer turns about its centre (10, 5): the 10 x 2 bar then covers columns 9 and 10 and rows
  // 0 to 9. So (10, 1) becomes red, and (6, 5), which the unturned bar covered, shows the
  // background.
  list[1].Rotate = 90;
  view->Update();
  shot = view->grab().toImage();
  EXPECT_EQ(QColor(shot.pixel(10, 1)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(shot.pixel(6, 5)), QColor(200, 150, 100));
}

TEST_F(CanvasTest, EveryBackgroundStylePaintsAroundThePicture) {
  TIEBitmap pic = Filled(100, 50, TRGB{0, 0, 255});
  pic.EnsureAlphaChannel(255);
  pic.SetAlpha(0, 0, 0);  // at client (150, 125): shows what lies beneath
  view->IEBitmap() = pic;
  // Centred in the 400 x 300 client, the 100 x 50 picture starts at (150, 125), which leaves
  // background on all sides.
  view->SetCenter(true);
  view->SetZoom(100);
  view->SetBackground(0x00FF00);
  view->SetBackgroundGradientEndColor(0xFF0000);
  view->Update();
  QImage solid;
  // The solid style has to come first: its frame is the one that the other styles are compared
  // with.
  for (int s = iebsSolid; s < iebsStyleCount; ++s) {
    view->SetBackgroundStyle(TIEBackgroundStyle(s));
    QImage frame;
    view->PaintTo(frame);
    EXPECT_EQ(QColor(frame.pixel(200, 150)), QColor(255, 0, 0)) << "picture stays on top, style " << s;
    if (s == iebsSolid) {
      solid = frame;
      EXPECT_EQ(QColor(frame.pixel(5, 5)), QColor(0, 255, 0));
      EXPECT_EQ(QColor(frame.pixel(150, 125)), QColor(0, 255, 0));
    } else if (s == iebsPhotoLike) {
      EXPECT_EQ(QColor(frame.pixel(5, 5)), QColor(0, 255, 0)) << "plain around the picture";
      EXPECT_EQ(QColor(frame.pixel(150, 125)), QColor(255, 255, 255)) << "chessboard inside";
    } else {
      // For the remaining styles it is enough that they differ somewhere from the solid frame, so
      // a style that fell back to a plain fill would be noticed.
      EXPECT_NE(frame, solid) << "style " << s << " looks like the solid one";
    }
  }
}

TEST_F(CanvasTest, KeysProgressAndAutoScrollReachTheOwner) {
  std::vector<int> keys, progress;
  int finished = 0;
  view->OnKeyDown = [&](int k, Qt::KeyboardModifiers) { keys.push_back(k); };
  // Key releases are stored as negative codes, so one list shows both the kind and the order of
  // the events.
  view->OnKeyUp = [&](int k, Qt::KeyboardModifiers) { keys.push_back(-k); };
  view->setFocus();
  QTest::keyClick(view.get(), Qt::Key_Delete);
  EXPECT_EQ(keys, (std::vector<int>{Qt::Key_Delete, -Qt::Key_Delete}));
  view->OnProgress = [&](int p) { progress.push_back(p); };
  view->OnFinishWork = [&] { ++finished; };
  view->SelectMagicWand(10, 10);
  EXPECT_FALSE(progress.empty());
  // The percentages may repeat but never go back, and the finish event comes once for the whole
  // run.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(finished, 1);
  // A selection dragged past the right edge scrolls the picture and keeps growing.
  view->SetMouseInteract(miSelect);
  view->SetSelectionOptions(iesoCanScroll);
  Press(vp(), {300, 100});
  MoveHeld(vp(), {350, 120});
  // This point is 50 pixels past the right edge of the 400 wide client, which makes the view
  // scroll.
  MoveHeld(vp(), {450, 140});
  Release(vp(), {450, 140});
  EXPECT_GT(view->ViewX(), 0);
  // The start of the drag is held in picture coordinates, so it stays at 300 while the view
  // scrolls under it.
  EXPECT_EQ(view->SelX1(), 300);
  EXPECT_GT(view->SelX2(), 400);
}

TEST_F(CanvasTest, LayerCommandsNotifyTheirKinds) {
  std::vector<TIELayerEvent> ev;
  view->OnLayerNotifyEx = [&](int, TIELayerEvent e) { ev.push_back(e); };
  const int l = view->LayersAdd(Filled(10, 10, TRGB{1, 2, 3}), 5, 5);
  EXPECT_EQ(l, 1);
  view->LayersAdd(Filled(10, 10, TRGB{1, 2, 3}), 50, 5);
  // Layers are numbered from the bottom, so this moves the top layer one place down; the order
  // changes but not the count.
  view->LayersMove(2, 1);
  view->LayersRemove(1);
  view->LayersMergeAll();
  // Removing sends two events, one before and one after the layer goes; the other commands send
  // one each.
  EXPECT_EQ(ev, (std::vector<TIELayerEvent>{ielNewLayer, ielNewLayer, ielArranged, ielBeforeRemove, ielRemoved, ielMerged}));
  EXPECT_EQ(view->LayersCount(), 1);
  EXPECT_FALSE(view->LayersRemove(0)) << "the last layer stays";
}

TEST_F(CanvasTest, SelectedAreaAlphaWritesOnlyTheSelectedPixelsOfTheCurrentLayer) {
  view->Select(10, 10, 20, 20);
  view->SetSelectedAreaAlpha(0);
  const TIEBitmap& b = view->IEBitmap();
  // The selection covers 10 to 19 on both axes, since its right and bottom arguments are
  // exclusive; (19, 19) is the last pixel written and (20, 20) the first one spared.
  EXPECT_EQ(b.Alpha(10, 10), 0);
  EXPECT_EQ(b.Alpha(19, 19), 0);
  EXPECT_EQ(b.Alpha(20, 20), 255);
  EXPECT_EQ(b.Alpha(9, 15), 255);
  // On a layer placed elsewhere the selection keeps its picture position.
  const int l = view->LayersAdd(Filled(50, 50, TRGB{1, 1, 1}), 5, 5);
  view->SetLayersCurrent(l);
  view->SetSelectedAreaAlpha(100);
  // The layer starts at (5, 5), so the picture's pixel (10, 10) is its own pixel (5, 5), and its
  // (4, 4) already lies outside the selection.
  EXPECT_EQ(view->LayerList()[l].Bitmap().Alpha(5, 5), 100);
  EXPECT_EQ(view->LayerList()[l].Bitmap().Alpha(4, 4), 255);
  EXPECT_EQ(view->LayerList()[0].Bitmap().Alpha(10, 10), 0) << "the background keeps what it had";
}

TEST_F(CanvasTest, ExtremeZoomsEmptyPicturesAndOtherFormatsRenderSafely) {
  QImage frame;
  // Zooms below and above the allowed range, even a negative one, have to be clamped, and so does
  // a scroll position far beyond any picture.
  for (double z : {0.01, 0.5, 3.0, 6400.0, 1e9, -5.0}) {
    view->SetZoom(z);
    view->SetViewXY(1 << 30, 1 << 30);
    EXPECT_NO_THROW(view->PaintTo(frame)) << z;
    EXPECT_GE(view->Zoom(), view::ViewGeometry::MinZoom);
    EXPECT_LE(view->Zoom(), view::ViewGeometry::MaxZoom);
  }
  TIEBitmap grey(30, 20, ie8g);
  // An ie8g row holds one byte per pixel, and the screen must show that value in all three
  // channels.
  for (int y = 0; y < 20; ++y) std::fill(grey.ScanLine(y), grey.ScanLine(y) + 30, uint8_t(77));
  view->IEBitmap() = grey;
  view->Update();
  view->SetZoom(100);
  view->SetViewXY(0, 0);
  view->PaintTo(frame);
  EXPECT_EQ(QColor(frame.pixel(5, 5)), QColor(77, 77, 77));
  // With an empty picture there is nothing to select, so neither a drag nor the wand may leave a
  // selection behind.
  view->IEBitmap() = TIEBitmap();
  view->Update();
  view->SetMouseInteract(miSelect);
  EXPECT_NO_THROW(view->PaintTo(frame));
  Drag(vp(), {10, 10}, {50, 50});
  EXPECT_FALSE(view->Selected());
  view->SelectMagicWand(3, 3);
  EXPECT_FALSE(view->Selected());
}

TEST_F(LayerCanvasTest, TurnedLayersAreHitAndResizedAlongTheirOwnSides) {
  list[1].Rotate = 90;  // 40 x 20 at (50, 60), centre (70, 70): now stands 20 wide and 40 high
  view->SetLayersCurrent(1);
  view->Update();
  // Above the unturned rectangle but inside the turned one.
  EXPECT_EQ(view->Cursor(QPoint(63, 58)), Qt::SizeAllCursor);
  // The right-hand grip has turned to the top; pulling it up makes the layer longer
  // while the grip opposite stays where it was.
  Drag(vp(), {70, 50}, {70, 40});
  // The turned layer now reaches from y 40 to 90, so its centre has moved to (70, 65) and its
  // length has grown to 50. Rect() describes it unturned around that centre: 70 - 25 = 45 and 65 -
  // 10 = 55.
  EXPECT_EQ(rect(1), QRect(45, 55, 50, 20));
  // Moving it by a point of the turned area.
  Drag(vp(), {75, 50}, {85, 60});
  EXPECT_EQ(rect(1), QRect(55, 65, 50, 20));
}

TEST_F(CanvasTest, ScaledScreensGetOneCompositePixelPerDevicePixel) {
  view->IEBitmap().SetPixel(10, 10, TRGB{0, 0, 255});
  view->Update();
  // Without a filter the single red pixel keeps hard edges and fills exactly the device pixels 20
  // and 21 on both axes; their neighbours must keep the picture's colour.
  view->SetZoomFilter(rfNone);
  view->SetRenderScale(2);
  QImage frame;
  view->PaintTo(frame);
  EXPECT_EQ(frame.size(), view->viewport()->size() * 2);
  // The ratio set on the frame makes Qt treat it as the size of the client although it has twice
  // the pixels each way.
  EXPECT_DOUBLE_EQ(frame.devicePixelRatio(), 2.0);
  for (QPoint d : {QPoint(20, 20), QPoint(21, 21)}) EXPECT_EQ(QColor(frame.pixel(d)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(frame.pixel(22, 22)), QColor(120, 80, 40));
  EXPECT_EQ(QColor(frame.pixel(19, 19)), QColor(120, 80, 40));
  // Overlays are placed in client coordinates: a selection from (5, 5) has its border at device pixel 10.
  view->SetSelectionOptions(0);
  view->Select(5, 5, 50, 50);
  view->PaintTo(frame);
  EXPECT_NE(QColor(frame.pixel(10, 30)), QColor(120, 80, 40));
  // Device pixel 30 is client point 15, inside the selection but off its border; with all display
  // options off it stays unchanged.
  EXPECT_EQ(QColor(frame.pixel(30, 30)), QColor(120, 80, 40));
}

// Random mouse input in every mode keeps the canvas consistent (fixed seed: repeatable).
TEST_F(LayerCanvasTest, RandomMouseInputKeepsSelectionAndLayersConsistent) {
  list.LayersAdd(Filled(30, 30, TRGB{9, 9, 9}), 120, 20);
  list[2].Rotate = 30;
  const TIEMouseInteract modes[] = {miSelect, miSelectCircle, miSelectPolygon, miSelectLasso, miSelectMagicWand,
                                    miZoom, miScroll, 0};
  std::mt19937 rng(12345);
  // Takes the generator's raw numbers, whose sequence for a given seed is laid down by the C++
  // standard, unlike the results of the library's distributions.
  auto rnd = [&](int n) { return int(rng() % unsigned(n)); };
  const Qt::KeyboardModifiers mods[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier};
  for (int step = 0; step < 400; ++step) {
    // The mode, the layer editing and the zoom change every 40 steps, so each of the ten settings
    // meets a run of mixed input, including what the previous one left unfinished.
    if (step % 40 == 0) {
      view->SetMouseInteract(modes[rnd(8)]);
      view->SetMouseInteractLayers(rnd(2) ? 7 : 0);
      view->SetZoom(std::array<double, 4>{25, 100, 150, 400}[size_t(rnd(4))]);
    }
    // Coordinates run from -10 to 409 and from -10 to 309, so some events fall outside the 400 x
    // 300 client.
    const QPoint a(rnd(420) - 10, rnd(320) - 10), b(rnd(420) - 10, rnd(320) - 10);
    const Qt::KeyboardModifiers m = mods[rnd(4)];
    switch (rnd(4)) {
      case 0: Drag(vp(), a, b, m); break;
      case 1: Press(vp(), a, m); Release(vp(), a, m); break;
      case 2: QTest::mouseDClick(vp(), Qt::LeftButton, m, a); break;
      case 3: Press(vp(), a, m, Qt::RightButton); Release(vp(), a, m, Qt::RightButton); break;
    }
    // The step number is printed on failure; with the fixed seed it tells how far the loop has to
    // run to get there again.
    if (view->Selected()) ASSERT_TRUE(QRect(0, 0, 200, 150).contains(view->Selection().Bounds())) << step;
    for (int i = 0; i < list.LayersCount(); ++i) {
      // Grips may be dragged past the opposite side, and the layer must still keep a size of at
      // least one pixel.
      ASSERT_GE(list[i].Width, 1) << step;
      ASSERT_GE(list[i].Height, 1) << step;
    }
    ASSERT_GE(view->Zoom(), view::ViewGeometry::MinZoom);
  }
  QImage frame;
  view->PaintTo(frame);
  EXPECT_FALSE(frame.isNull());
}

// Wherever the picture is partly transparent, the screen shows the model's
// composite (colour and alpha) over the background colour.
TEST_F(LayerCanvasTest, ScreenEqualsTheModelCompositeOverTheBackground) {
  TIEBitmap base = Filled(12, 8, TRGB{30, 60, 90});
  base.EnsureAlphaChannel(255);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x) base.SetAlpha(x, y, uint8_t(x * 20));
  list.Reset(base);
  TIEBitmap top = Filled(8, 6, TRGB{200, 100, 50});
  top.EnsureAlphaChannel(200);
  list.LayersAdd(top, 2, 1);
  struct Case { TIERenderOperation op; int opacity; };
  for (Case c : {Case{ielNormal, 255}, Case{ielMul, 255}, Case{ielScreen, 150}, Case{ielHue, 90}}) {
    list[1].Operation = c.op;
    list[1].Transparency = c.opacity;
    view->SetMouseInteractLayers(0);
    view->SetBackgroundStyle(iebsSolid);
    view->SetBackground(0x405060);  // red 0x60, green 0x50, blue 0x40
    view->SetZoom(100);
    view->SetViewXY(0, 0);
    view->Update();
    QImage shot;
    view->PaintTo(shot);
    TIEBitmap model;
    // The model gives a colour and an alpha without any background; over() then lays it on the
    // background colour, with rounding to the nearest value.
    list.Render(model);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 12; ++x) {
        const TRGB m = model.Pixel(x, y);
        const int a = model.Alpha(x, y);
        auto over = [a](int bg, int v) { return (bg * (255 - a) + v * a + 127) / 255; };
        const QColor want(over(0x60, m.r), over(0x50, m.g), over(0x40, m.b));
        const QColor got(shot.pixel(x, y));
        // The model's colour has been rounded once before over() rounds it again, so the three
        // channels together may be off by one step.
        ASSERT_LE(std::abs(got.red() - want.red()) + std::abs(got.green() - want.green()) + std::abs(got.blue() - want.blue()), 1)
            << "operation " << c.op << " at " << x << "," << y;
      }
  }
}

TEST_F(LayerCanvasTest, UncroppedLayersShowBeyondThePictureAndDrawOuterDarkensTheRest) {
  list.Reset(Filled(100, 80, TRGB{200, 200, 200}));
  list.LayersAdd(Filled(40, 20, TRGB{0, 0, 255}), 80, 70);  // hangs over the bottom-right corner
  view->SetMouseInteractLayers(0);
  view->SetBackgroundStyle(iebsSolid);
  view->SetBackground(0x000000);
  view->Update();
  QImage frame;
  list[1].Cropped = true;
  view->Update();
  view->PaintTo(frame);
  // This point lies beyond the 100 x 80 picture but inside the layer, which covers 80 to 119
  // across and 70 to 89 down. It changes when the cropping is turned off below, while (130, 85) is
  // outside both and stays background.
  EXPECT_EQ(QColor(frame.pixel(110, 85)), QColor(0, 0, 0)) << "cropped: nothing beyond the picture";
  EXPECT_EQ(QColor(frame.pixel(90, 75)), QColor(255, 0, 0));
  list[1].Cropped = false;
  view->Update();
  view->PaintTo(frame);
  EXPECT_EQ(QColor(frame.pixel(110, 85)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(frame.pixel(130, 85)), QColor(0, 0, 0));
  list[1].DrawOuter = true;
  view->Update();
  view->PaintTo(frame);
  // Everything outside the layer is drawn at half brightness, 200 becoming 100, and the layer
  // itself keeps its colour.
  EXPECT_EQ(QColor(frame.pixel(10, 10)), QColor(100, 100, 100));
  EXPECT_EQ(QColor(frame.pixel(90, 75)), QColor(255, 0, 0));
}

TEST_F(CanvasTest, CropFrameGripsResizeMoveAndPerspectiveCornersMoveFreely) {
  view->SetMouseInteract(miCropTool);
  // A frame may start and end outside the picture's own edges only on screen here; grips resize it.
  Drag(vp(), {20, 20}, {120, 80});
  EXPECT_EQ(view->CropFrame(), QRect(20, 20, 100, 60));
  // The press is on the frame's exclusive bottom-right corner and therefore resizes it; the next
  // drag starts well inside and moves it instead.
  Drag(vp(), {120, 80}, {160, 100});  // bottom-right grip
  EXPECT_EQ(view->CropFrame(), QRect(20, 20, 140, 80));
  Drag(vp(), {60, 50}, {70, 60});  // inside: moves it
  EXPECT_EQ(view->CropFrame(), QRect(30, 30, 140, 80));
  // A locked ratio holds width / height on a new frame.
  view->SetCropLockAspectRatio(2);
  // The start lies outside the old frame, so a new one is drawn. The drag is 100 wide and only 20
  // high; with a ratio of 2 the width decides and the height becomes 50.
  Drag(vp(), {200, 200}, {300, 220});
  EXPECT_EQ(view->CropFrame(), QRect(200, 200, 100, 50));
  // Perspective: each corner goes where it is dropped, the others stay.
  view->SetCropMode(TImageEnView::iecmPerspective);
  // The corners are given clockwise from the top-left, and the indexes below follow that order.
  view->SetCropPolygon({QPointF(10, 10), QPointF(200, 10), QPointF(200, 150), QPointF(10, 150)});
  Drag(vp(), {200, 10}, {230, 40});
  Drag(vp(), {10, 150}, {2, 170});
  // Read after both drags, so that untouched corners 0 and 2 are checked against either of them.
  const TIEQuad& q = view->CropPolygon();
  EXPECT_EQ(q[0], QPointF(10, 10));
  EXPECT_EQ(q[1], QPointF(230, 40));
  EXPECT_EQ(q[2], QPointF(200, 150));
  EXPECT_EQ(q[3], QPointF(2, 170));
  // The crop rectangle and the perspective polygon are kept apart: editing one leaves the other as
  // it was.
  EXPECT_TRUE(view->CropFrame() == QRect(200, 200, 100, 50));  // the rectangle is left alone
}
