// The selection tools and commands, the clipboard and the crop on the real
// main window: shapes, rounding, locks, select all; copy, cut and the
// floating paste; the wand and the lasso; cropping to a selection, a frame or
// a perspective frame; cutting photos out of a scanned sheet.
#include <gtest/gtest.h>

#include <QAction>

#include "ActionLayerWindowTest.h"
#include "app/Imageprocessing_Unit.h"
#include "platform/ClipboardStore.h"

namespace {

class SelectionCommands : public mvtest::WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    mvtest::ProcessEvents(0);
  }
  TMDIChild* Doc(int w = 200, int h = 150) {
    TMDIChild* c = NewDoc(w, h, TRGB{40, 80, 120});
    c->ImageEnVect->SetZoom(100);
    c->ImageEnVect->SetViewXY(0, 0);
    return c;
  }
  QAction* Item(const char* name) { return qobject_cast<QAction*>(form->DocControl(QString::fromLatin1(name))); }
};

TEST_F(SelectionCommands, ShapesKeepASelectionAndRoundingTakesTheTypedRadius) {
  TMDIChild* c = Doc();
  TImageEnVect* v = c->ImageEnVect;
  // Without a selection a shape resets every tool first.
  form->brushdraw = true;
  form->SelectShapeClick(Item("Menue_Ellips"));
  EXPECT_FALSE(form->brushdraw);
  EXPECT_EQ(v->MouseInteractGeneral(), uint32_t(miSelectCircle));
  EXPECT_TRUE(form->copyreg);
  // With one it survives the change of shape.
  v->Select(10, 10, 60, 40);
  form->SelectShapeClick(Item("Quadrat1"));
  EXPECT_TRUE(v->Selected());
  EXPECT_EQ(v->MouseInteractGeneral(), uint32_t(miSelect));
  EXPECT_TRUE(v->ForceALTkey());
  EXPECT_EQ(vcl::TagOf(form->Select_AdvGlowButton), 681);
  // The typed radius: no number keeps it, the rest is held to 1..500.
  struct TCase {
    const char* typed;
    int radius;
  } cases[] = {{"abc", 20}, {"0", 1}, {"900", 500}, {"35", 35}};
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.typed);
    Dialogs().Answer(vcl::mrOk, k.typed);
    form->RadiusRundung1Click();
    EXPECT_EQ(form->RundeckRadius(), k.radius);
  }
  // Rounding cuts the corners of a rectangle selection...
  v->Select(10, 10, 110, 90);
  form->Abrunden1Click();
  EXPECT_EQ(v->SelectionPlane().Value(10, 10), 0);
  EXPECT_GT(v->SelectionPlane().Value(60, 50), 0);
  // ...but not while the ellipse is drawn or a paste is pending.
  v->Select(10, 10, 110, 90);
  v->SetMouseInteractGeneral(miSelectCircle);
  form->Abrunden1Click();
  EXPECT_GT(v->SelectionPlane().Value(10, 10), 0);
  v->SetMouseInteractGeneral(miSelect);
  c->SelPaste = true;
  form->Abrunden1Click();
  EXPECT_GT(v->SelectionPlane().Value(10, 10), 0);
  c->SelPaste = false;
}

TEST_F(SelectionCommands, SelectAllLocksAndFill) {
  TMDIChild* c = Doc();
  TImageEnVect* v = c->ImageEnVect;
  // A smaller layer: only its bitmap is selected.
  TIEBitmap small(50, 30);
  small.Fill(TRGB{1, 2, 3});
  const int i = c->Layers().LayersAdd(small, 20, 10);
  c->Layers().SetLayersCurrent(i);
  form->Select_All(v);
  EXPECT_EQ(v->Selection().Bounds(), QRect(20, 10, 50, 30));
  // The locks: both twins alike, the two pairs exclusive, the view adds or subtracts.
  Item("Auswahlerweitern1")->trigger();
  EXPECT_TRUE(Item("Auswahlerweitern2")->isChecked());
  EXPECT_EQ(v->ShiftKeyLock(), TImageEnView::iessShift_AddToSel);
  Item("Auswahlverkleinern2")->trigger();
  EXPECT_TRUE(Item("Auswahlverkleinern1")->isChecked());
  EXPECT_FALSE(Item("Auswahlerweitern1")->isChecked());
  EXPECT_FALSE(Item("Auswahlerweitern2")->isChecked());
  EXPECT_EQ(v->ShiftKeyLock(), TImageEnView::iessCtrl_SubFromSel);
  form->Move_AdvGlowButtonClick(form->Move_AdvGlowButton);
  EXPECT_FALSE(Item("Auswahlverkleinern1")->isChecked());
  EXPECT_EQ(v->ShiftKeyLock(), TImageEnView::iessNone);
  // Fill with the foreground colour, one step.
  c->Layers().SetLayersCurrent(0);
  v->Select(0, 0, 10, 10);
  QPalette p = form->VShape->palette();
  p.setColor(QPalette::Window, QColor(255, 0, 0));
  form->VShape->setPalette(p);
  form->SelektionmitVordergrundfarbefllen1Click();
  EXPECT_EQ(Px(c, 0, 5, 5), CreateRGB(255, 0, 0));
  EXPECT_EQ(Px(c, 0, 15, 15), (TRGB{40, 80, 120}));
  EXPECT_EQ(c->Proc().UndoCaptions(0), "Selektion mit Vordergrund Farbe füllen");
}

TEST_F(SelectionCommands, CopyAndPasteComeBackAtTheCopiedCorner) {
  TMDIChild* c = Doc();
  TImageEnVect* v = c->ImageEnVect;
  for (bool ellipse : {false, true}) {
    SCOPED_TRACE(ellipse);
    if (ellipse) v->SelectEllipse(70, 60, 40, 30);
    else v->Select(30, 20, 80, 60);
    const QRect box = v->Selection().Bounds();
    form->Copy_SelektionClick();
    ASSERT_TRUE(platform::HasClipboardPicture());
    form->Paste_AdvGlowMenuButtonClick(nullptr);
    ASSERT_TRUE(c->SelPaste);
    const TIELayer& pasted = c->Layers().CurrentLayer();
    EXPECT_EQ(pasted.Name, "LayerFromSel");
    EXPECT_EQ(QPoint(pasted.PosX, pasted.PosY), box.topLeft());
    EXPECT_EQ(pasted.Bitmap().Width(), box.width());
    // A second paste replaces the pending one without a question.
    form->Paste_AdvGlowMenuButtonClick(nullptr);
    EXPECT_EQ(c->Layers().LayersCount(), 2);
    EXPECT_TRUE(Dialogs().Requests().empty());
    form->Selinsert_MenuItemClick();
    EXPECT_FALSE(c->SelPaste);
    EXPECT_EQ(c->Layers().LayersCount(), 1);
  }
}

TEST_F(SelectionCommands, CutSoftPasteNewDocumentsAndAlpha) {
  TMDIChild* c = Doc();
  TImageEnVect* v = c->ImageEnVect;
  // A cut while one channel is edited records no step.
  const int steps = c->UndoCount();
  EditChannel = QLatin1Char('R');
  v->Select(0, 0, 20, 20);
  form->Cut_SelektionClick();
  EXPECT_EQ(c->UndoCount(), steps);
  EditChannel = QLatin1Char('A');
  // The soft paste feathers a rim of weicheKante.
  TIEBitmap block(100, 60);
  block.Fill(TRGB{200, 10, 10});
  ASSERT_TRUE(platform::PutClipboardPicture(block.ToQImage()));
  form->SelShape = TIEMask();
  form->SoftFactor = 10;
  form->Paste_AdvGlowMenuButtonClick(form->DocControl("mitweicherKanteeinfuegen1"));
  ASSERT_TRUE(c->SelPaste);
  EXPECT_TRUE(qobject_cast<QAction*>(form->DocControl("variablenderung1"))->isVisible());
  const TIEBitmap& soft = c->Layers().CurrentLayer().Bitmap();
  EXPECT_EQ(QPoint(c->Layers().CurrentLayer().PosX, c->Layers().CurrentLayer().PosY), QPoint(0, 0));
  EXPECT_EQ(soft.Alpha(0, 0), 0);
  EXPECT_EQ(soft.Alpha(50, 30), 255);
  EXPECT_GT(soft.Alpha(10, 30), 0);
  EXPECT_LT(soft.Alpha(10, 30), 255);
  Dialogs().Answer(vcl::mrYes);
  ASSERT_TRUE(form->SelPasteOK());
  // New documents from the clipboard, and a transparent 1 x 1 keeps its alpha.
  TIEBitmap dot(1, 1);
  dot.Fill(TRGB{1, 2, 3});
  dot.FillAlpha(0);
  ASSERT_TRUE(platform::PutClipboardPicture(dot.ToQImage()));
  form->PasteintonewimageClick();
  ASSERT_TRUE(ActiveChild);
  EXPECT_TRUE(ActiveChild->Caption().startsWith("Clipboard"));
  EXPECT_EQ(ActiveChild->Layers()[0].Bitmap().Alpha(0, 0), 0);
}

TEST_F(SelectionCommands, WandAndLasso) {
  TMDIChild* c = Doc();
  TImageEnVect* v = c->ImageEnVect;
  form->Magic_toleranz = 20;
  form->Zauberstab_AdvGlowButtonMouseDown(Qt::LeftButton);
  EXPECT_EQ(v->MagicWandTolerance(), 19);
  EXPECT_EQ(v->MouseInteractGeneral(), uint32_t(miSelectMagicWand));
  EXPECT_TRUE(form->WandActive);
  EXPECT_EQ(form->Ra_AdvGlowButton->Caption(), "20");
  form->Move_AdvGlowButtonClick(form->Move_AdvGlowButton);
  form->Zauberstab_AdvGlowButtonMouseDown(Qt::RightButton);
  EXPECT_EQ(v->MouseInteractGeneral(), 0u);
  EXPECT_TRUE(form->WandDragMode);
  EXPECT_FALSE(form->WandActive);
  Item("P2PLasso1")->trigger();
  EXPECT_EQ(v->MouseInteractGeneral(), uint32_t(miSelectPolygon));
  EXPECT_EQ(form->Lasso_AdvGlowButton->Caption(), "2");
  Item("Lasso1")->trigger();
  EXPECT_EQ(v->MouseInteractGeneral(), uint32_t(miSelectLasso));
}

TEST_F(SelectionCommands, CropToTheSelectionOrTheFrame) {
  TMDIChild* c = Doc(100, 80);
  TImageEnVect* v = c->ImageEnVect;
  // Armed and finished without a drag: nothing, and no step.
  const int steps = c->UndoCount();
  form->Cutto_AdvGlowButtonClick();
  ASSERT_TRUE(v->MouseInteractGeneral() & miCropTool);
  form->Cutto_AdvGlowButtonClick();
  EXPECT_EQ(c->UndoCount(), steps);
  EXPECT_EQ(c->PictureWidth(), 100);
  // A selection wins over a frame.
  form->Cutto_AdvGlowButtonClick();
  v->SetCropFrame(QRect(0, 0, 90, 70));
  v->Select(10, 10, 40, 30);
  form->Cutto_AdvGlowButtonClick();
  EXPECT_EQ(QSize(c->PictureWidth(), c->PictureHeight()), QSize(30, 20));
  // Beyond all four sides: a border in the foreground colour.
  QPalette p = form->VShape->palette();
  p.setColor(QPalette::Window, QColor(0, 0, 255));
  form->VShape->setPalette(p);
  form->Cutto_AdvGlowButtonClick();
  form->CropToolUsed = true;
  v->SetCropFrame(QRect(-5, -5, 40, 30));
  form->Cutto_AdvGlowButtonClick();
  EXPECT_EQ(QSize(c->PictureWidth(), c->PictureHeight()), QSize(40, 30));
  EXPECT_EQ(Px(c, 0, 0, 0), CreateRGB(0, 0, 255));
  EXPECT_EQ(c->Layers()[0].Bitmap().Alpha(0, 0), 255);
  EXPECT_EQ(Px(c, 0, 10, 10), (TRGB{40, 80, 120}));
  EXPECT_EQ(c->Proc().UndoCaptions(0), "CropSel");
  // Beyond one side only: the added strip stays transparent.
  form->Cutto_AdvGlowButtonClick();
  v->SetCropFrame(QRect(0, 0, 50, 30));
  form->Cutto_AdvGlowButtonClick();
  EXPECT_EQ(c->PictureWidth(), 50);
  EXPECT_EQ(c->Layers()[0].Bitmap().Alpha(45, 10), 0);
  EXPECT_EQ(c->Layers()[0].Bitmap().Alpha(5, 10), 255);
}

TEST_F(SelectionCommands, PerspectiveCropStraightensTheFreeCorners) {
  TMDIChild* c = Doc(100, 80);
  TImageEnVect* v = c->ImageEnVect;
  form->freistellenPerspektive1Click();
  ASSERT_TRUE(v->MouseInteractGeneral() & miCropTool);
  EXPECT_EQ(v->CropMode(), TImageEnView::iecmPerspective);
  EXPECT_EQ(v->CropLockAspectRatio(), 1);
  EXPECT_EQ(v->CropPolygon()[2], QPointF(100, 80));  // the whole picture to start with
  EXPECT_TRUE(form->freistellen);
  v->SetCropPolygon({QPointF(20, 10), QPointF(80, 10), QPointF(90, 70), QPointF(10, 70)});
  form->freistellenPerspektive1Click();
  EXPECT_EQ(QSize(c->PictureWidth(), c->PictureHeight()), QSize(80, 61));
  EXPECT_EQ(Px(c, 0, 40, 30), (TRGB{40, 80, 120}));
  EXPECT_EQ(c->Proc().UndoCaptions(0), "CropSel");
  EXPECT_FALSE(v->MouseInteractGeneral() & miCropTool);
  EXPECT_FALSE(form->freistellen);
  // The crop button arms the rectangle again, free of any ratio.
  form->Cutto_AdvGlowButtonClick();
  EXPECT_EQ(v->CropMode(), TImageEnView::iecmRectangle);
  EXPECT_EQ(v->CropLockAspectRatio(), -1);
}

TEST_F(SelectionCommands, ScannedSheetCutOutSkipsObjectsOfTenPixels) {
  TMDIChild* sheet = Doc(200, 150);
  TIEBitmap b(200, 150);
  b.Fill(TRGB{255, 255, 255});
  for (int y = 40; y < 80; ++y) {
    for (int x = 30; x < 40; ++x) b.SetPixel(x, y, TRGB{20, 20, 20});    // 10 wide: dust
    for (int x = 100; x < 111; ++x) b.SetPixel(x, y, TRGB{20, 90, 20});  // 11 wide: a photo
  }
  sheet->SetPicture(b);
  EXPECT_FALSE(Item("freistellengescannterBilder1")->isVisible());
  const size_t before = form->MDIChildren().size();
  form->freistellengescannterBilder1Click();
  ASSERT_EQ(form->MDIChildren().size(), before + 1);
  ASSERT_TRUE(ActiveChild);
  EXPECT_EQ(ActiveChild->Caption(), "Scan freistellen1");
  EXPECT_TRUE(ActiveChild->Changed);
  EXPECT_EQ(ActiveChild->PictureWidth(), 11);
  EXPECT_EQ(ActiveChild->PictureHeight(), 40);
  EXPECT_EQ(Px(ActiveChild, 0, 5, 20), (TRGB{20, 90, 20}));
  EXPECT_EQ(platform::GetClipboardPicture().size(), QSize(11, 40));
}

}  // namespace
