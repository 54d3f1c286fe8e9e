// Vector objects over the canvas, drawn and edited with real mouse events.
#include "MervaloTest.h"
#include "ViewTestSupport.h"
#include "imagepack/view/TImageEnVect.h"

using namespace viewtest;

namespace {

class VectTest : public mvtest::MervaloTest {
protected:
  void SetUp() override {
    MervaloTest::SetUp();
    v = std::make_unique<TImageEnVect>();
    ShowCanvas(*v, {300, 200}, Filled(300, 200, TRGB{255, 255, 255}));
  }
  void TearDown() override {
    v.reset();
    MervaloTest::TearDown();
  }
  QWidget* vp() { return v->viewport(); }
  std::unique_ptr<TImageEnVect> v;
};

}  // namespace

TEST_F(VectTest, DrawingABoxCreatesOneObjectWithTheNextObjectsLook) {
  std::vector<int> created;
  v->OnNewObject = [&](int h) { created.push_back(h); };
  v->NewObject.PenColor = 0x0000FF;
  v->NewObject.PenWidth = 3;
  v->SetMouseInteractVt(miPutBox);
  v->SetZoom(200);
  v->SetViewXY(0, 0);
  Drag(vp(), {20, 20}, {120, 80});
  ASSERT_EQ(created.size(), 1u);
  ASSERT_EQ(v->ObjectsCount(), 1);
  const TIEVObject& o = v->Object(created[0]);
  EXPECT_EQ(o.Kind, iekBOX);
  EXPECT_EQ(o.Rect(), QRectF(10, 10, 50, 30));
  EXPECT_EQ(o.PenWidth, 3);
  // A click without a drag makes no empty box.
  Press(vp(), {200, 150});
  Release(vp(), {200, 150});
  EXPECT_EQ(v->ObjectsCount(), 1);
  EXPECT_EQ(created.size(), 1u);
}

TEST_F(VectTest, SelectingMovingAndResizingObjectsFireTheirEvents) {
  const int box = v->AddNewObject(iekBOX, QRectF(10, 10, 40, 30));
  const int line = v->AddNewObject(iekLINE, QRectF(100, 100, 50, -40));
  int selects = 0, clicks = 0, moves = 0, resizes = 0;
  v->OnSelectObject = [&](int) { ++selects; };
  v->OnObjectClick = [&](int h) { ++clicks; EXPECT_EQ(h, box); };
  v->OnObjectMoveResize = [&](int, int grip) { grip < 0 ? ++moves : ++resizes; };
  v->SetMouseInteractVt(miObjectSelect);
  Drag(vp(), {20, 20}, {40, 30});
  EXPECT_EQ(selects, 1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(moves, 2);
  EXPECT_TRUE(v->IsSelObject(box));
  EXPECT_EQ(v->Object(box).Rect(), QRectF(30, 20, 40, 30));
  // Bottom-right grip of the selected box.
  Drag(vp(), {70, 50}, {90, 60});
  EXPECT_EQ(v->Object(box).Rect(), QRectF(30, 20, 60, 40));
  EXPECT_EQ(resizes, 2);
  // Lines are hit along the line, not in their box.
  EXPECT_EQ(v->FindObjectAt(125, 80), line);
  EXPECT_EQ(v->FindObjectAt(105, 65), -1);
  v->SetMouseInteractVt(0);
  EXPECT_EQ(v->SelObjectsCount(), 0) << "no object interaction, no selected objects";
  v->RemoveObject(box);
  EXPECT_FALSE(v->IsObject(box));
  EXPECT_EQ(v->ObjKind(box), iekNONE);
  EXPECT_EQ(v->GetObjFromIndex(0), line);
}

TIEVObject object(TIEVObjectKind k, QRectF r) {
  TIEVObject o;
  o.Kind = k;
  o.Left = r.x();
  o.Top = r.y();
  o.Width = r.width();
  o.Height = r.height();
  return o;
}

TEST_F(VectTest, MergingDrawsTheObjectsIntoThePictureAndRemovesThem) {
  TIEVObject o = object(iekBOX, QRectF(10, 10, 20, 20));
  o.PenWidth = 0;
  o.BrushStyle = Qt::SolidPattern;
  o.BrushColor = 0x00FF00;
  o.AntiAlias = false;
  v->AddNewObject(o);
  TIEVObject t = object(iekTEXT, QRectF(100, 50, 150, 40));
  t.FontHeight = 30;
  t.Text = QStringLiteral("Mervalo");
  t.PenColor = 0x000000;
  v->AddNewObject(t);
  int drawn = 0;
  v->OnBeforeDrawObject = [&](int) { ++drawn; };
  QImage shot = v->grab().toImage();
  EXPECT_EQ(drawn, 2);
  EXPECT_EQ(QColor(shot.pixel(15, 15)), QColor(0, 255, 0));
  int undo = 0;
  v->OnSaveUndo = [&](const QString&) { ++undo; };
  v->CopyObjectsToBack();
  EXPECT_EQ(undo, 1);
  EXPECT_EQ(v->ObjectsCount(), 0);
  EXPECT_EQ(v->IEBitmap().Pixel(15, 15), (TRGB{0, 255, 0}));
  EXPECT_EQ(v->IEBitmap().Pixel(35, 15), (TRGB{255, 255, 255}));
  int dark = 0;
  for (int y = 50; y < 90; ++y)
    for (int x = 100; x < 250; ++x) dark += v->IEBitmap().Pixel(x, y).g < 128;
  EXPECT_GT(dark, 100) << "the text went into the picture";
}

TEST_F(VectTest, DoubleClickOnAMemoOpensAnEditorThatWritesTheText) {
  const int memo = v->AddNewObject(iekMEMO, QRectF(20, 20, 200, 100));
  int changes = 0;
  v->OnObjectTextChange = [&](int h) { ++changes; EXPECT_EQ(h, memo); };
  v->SetMouseInteractVt(miObjectSelect);
  QTest::mouseDClick(vp(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 60));
  ASSERT_TRUE(v->IsEditingText());
  QTest::keyClicks(v->TextEditor(), "Hallo");
  v->EndTextEdit();
  EXPECT_EQ(v->Object(memo).Text, "Hallo");
  EXPECT_EQ(changes, 1);
  // Esc leaves the text as it was.
  v->EditObjectText(memo);
  QTest::keyClicks(v->TextEditor(), " Welt");
  QTest::keyClick(v->TextEditor(), Qt::Key_Escape);
  EXPECT_FALSE(v->IsEditingText());
  EXPECT_EQ(v->Object(memo).Text, "Hallo");
  // A new text object can go straight into editing.
  v->EditOnNewText = true;
  v->SetMouseInteractVt(miPutText);
  Press(vp(), {150, 150});
  Release(vp(), {150, 150});
  EXPECT_TRUE(v->IsEditingText());
  EXPECT_EQ(v->ObjectsCount(), 2);
}

namespace {

void Click(QWidget* w, QPoint p) {
  Press(w, p);
  Release(w, p);
}

}  // namespace

TEST_F(VectTest, PointObjectsTakeAPointPerClickAndEndAsTheirKindSays) {
  std::vector<int> created;
  v->OnNewObject = [&](int h) { created.push_back(h); };
  v->SetZoom(100);
  v->SetViewXY(0, 0);
  // An area: three clicks and a double click on the third point; the area is the triangle's.
  v->SetMouseInteractVt(miArea);
  Click(vp(), {10, 10});
  Click(vp(), {110, 10});
  Click(vp(), {110, 60});
  EXPECT_TRUE(created.empty()) << "the area stays open until the double click";
  QTest::mouseDClick(vp(), Qt::LeftButton, Qt::NoModifier, QPoint(110, 60));
  ASSERT_EQ(created.size(), 1u);
  const TIEVObject& area = v->Object(created[0]);
  EXPECT_EQ(area.Kind, iekAREA);
  ASSERT_EQ(area.Points.size(), 3);
  EXPECT_DOUBLE_EQ(IEVObjectArea(area), 2500);
  EXPECT_EQ(IEVObjectMeasureText(area), QStringLiteral("2500 px\u00B2"));
  EXPECT_EQ(area.Rect(), QRectF(10, 10, 100, 50));
  // An angle ends at its third point by itself.
  v->SetMouseInteractVt(miPutAngle);
  Click(vp(), {200, 20});
  Click(vp(), {150, 20});
  Click(vp(), {150, 70});
  ASSERT_EQ(created.size(), 2u);
  EXPECT_NEAR(IEVObjectAngle(v->Object(created[1])), 90.0, 1e-9);
  EXPECT_EQ(IEVObjectMeasureText(v->Object(created[1])), QStringLiteral("90.0\u00B0"));
  // A length of two segments; the point under the pointer follows it before the click.
  v->SetMouseInteractVt(miLineLen);
  Click(vp(), {10, 100});
  QTest::mouseMove(vp(), QPoint(40, 140));
  EXPECT_EQ(v->Object(v->BuildingObject()).Points.last(), QPointF(40, 140));
  Click(vp(), {40, 140});
  QTest::mouseDClick(vp(), Qt::LeftButton, Qt::NoModifier, QPoint(80, 140));
  ASSERT_EQ(created.size(), 3u);
  EXPECT_DOUBLE_EQ(IEVObjectLength(v->Object(created[2])), 90);
  // A single point is no polyline: a double click at once makes nothing.
  v->SetMouseInteractVt(miPutPolyLine);
  Click(vp(), {250, 150});
  QTest::mouseDClick(vp(), Qt::LeftButton, Qt::NoModifier, QPoint(250, 150));
  EXPECT_EQ(created.size(), 3u);
  EXPECT_EQ(v->ObjectsCount(), 3);
}

TEST_F(VectTest, ALabelIsPlacedByAClickOrLedByADrag) {
  std::vector<int> created;
  v->OnNewObject = [&](int h) { created.push_back(h); };
  v->SetZoom(100);
  v->SetViewXY(0, 0);
  v->NewObject.Text = QStringLiteral("Label Text ?");
  v->SetMouseInteractVt(miPutLineLabel);
  Click(vp(), {50, 100});
  ASSERT_EQ(created.size(), 1u);
  const TIEVObject& a = v->Object(created[0]);
  EXPECT_EQ(a.Kind, iekLINELABEL);
  // The leader ends at the clicked point.
  EXPECT_EQ(QPointF(a.Left + a.Width, a.Top + a.Height), QPointF(50, 100));
  EXPECT_EQ(QPointF(a.Left, a.Top), QPointF(80, 70));
  v->SetMouseInteractVt(miPutLineLabel);
  Drag(vp(), {200, 150}, {240, 60});
  ASSERT_EQ(created.size(), 2u);
  const TIEVObject& b = v->Object(created[1]);
  EXPECT_EQ(QPointF(b.Left, b.Top), QPointF(240, 60));
  EXPECT_EQ(QPointF(b.Left + b.Width, b.Top + b.Height), QPointF(200, 150));
  // The label's box is picked as well as its leader.
  EXPECT_EQ(v->FindObjectAt(240, 60), created[1]);
}

TEST_F(VectTest, ArrowsShadowsAndTheHighlighterDrawWhereTheySay) {
  // An outer arrow at the end of a line fills the tip's side; the begin stays bare.
  TIEVObject line;
  line.Kind = iekLINE;
  line.Left = 20;
  line.Top = 100;
  line.Width = 200;
  line.Height = 0;
  line.PenColor = 0x0000FF;
  line.PenWidth = 4;
  line.EndShape = ieaOuter;
  v->AddNewObject(line);
  // A soft shadow under a white box, offset down and right.
  TIEVObject box;
  box.Kind = iekBOX;
  box.Left = 40;
  box.Top = 20;
  box.Width = 40;
  box.Height = 30;
  box.PenWidth = 0;
  box.BrushStyle = Qt::SolidPattern;
  box.BrushColor = 0xFFFFFF;
  box.SoftShadow = true;
  box.ShadowRadius = 4;
  box.ShadowOffsetX = 10;
  box.ShadowOffsetY = 10;
  v->AddNewObject(box);
  // A highlighter box tints the picture by its colour (multiplied).
  TIEVObject marker;
  marker.Kind = iekBOX;
  marker.Left = 150;
  marker.Top = 20;
  marker.Width = 40;
  marker.Height = 40;
  marker.PenWidth = 0;
  marker.BrushColor = 0x00FFFF;  // yellow
  marker.BoxHighlight = true;
  v->AddNewObject(marker);
  v->CopyObjectsToBack(false);
  const TIEBitmap& bmp = v->IEBitmap();
  auto px = [&](int x, int y) { return bmp.Pixel(x, y); };
  // Arrow: beside the line just before the tip, not at the start.
  EXPECT_EQ(px(211, 103).r, 255);
  EXPECT_LT(px(211, 103).g, 100);
  EXPECT_EQ(px(24, 104).g, 255) << "no arrow at the begin";
  // Shadow below the box's lower right corner, none above its top left.
  EXPECT_LT(px(85, 55).r, 200);
  EXPECT_EQ(px(38, 18).r, 255);
  EXPECT_EQ(px(60, 35).r, 255) << "the box covers its shadow";
  // Highlighter: white becomes yellow.
  EXPECT_EQ(px(170, 40).r, 255);
  EXPECT_EQ(px(170, 40).g, 255);
  EXPECT_EQ(px(170, 40).b, 0);
}
