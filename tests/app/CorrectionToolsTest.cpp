// The correction tools on the real main window: red eyes in two clicks,
// colour to transparency with and without a selection, the fill of a
// selection and the pipette's sample sizes.
#include <gtest/gtest.h>

#include <QAction>

#include "ActionLayerWindowTest.h"

namespace {

class CorrectionTools : public mvtest::WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    mvtest::ProcessEvents(0);
  }
  QObject* Item(const char* name) { return form->DocControl(QString::fromLatin1(name)); }
};

TEST_F(CorrectionTools, TwoRedEyeClicksWithASelectionCorrectItAsOneStepAndReArm) {
  TMDIChild* c = NewDoc(60, 40, TRGB{30, 40, 200});
  TImageEnVect* v = c->ImageEnVect;
  form->RedEye_AdvGlowButtonClick(form->RedEye_AdvGlowButton);
  ASSERT_TRUE(form->RedEyeMode);
  EXPECT_EQ(v->MouseInteractGeneral(), uint32_t(miSelectCircle));
  EXPECT_EQ(v->SelColor1(), 0x00FFFFu);
  const int steps = c->UndoCount();
  v->SelectEllipse(20, 20, 10, 10);
  form->RedEye_AdvGlowButtonClick(form->RedEye_AdvGlowButton);
  EXPECT_EQ(c->UndoCount(), steps + 1);
  EXPECT_EQ(c->Layers()[0].Bitmap().Pixel(20, 20).r, 35);
  EXPECT_EQ(c->Layers()[0].Bitmap().Pixel(2, 2).r, 200);  // outside the eye
  EXPECT_TRUE(form->RedEyeMode);
  EXPECT_FALSE(v->Selected());
  EXPECT_EQ(v->MouseInteractGeneral(), uint32_t(miSelectCircle));
  // The green-channel item keeps its choice across the tool's own reset.
  form->Redeye_MenuItemClick(Item("roteAugenGruen1"));
  EXPECT_TRUE(form->RedEyeGreenMode);
  EXPECT_FALSE(form->RedEyeMode);
  EXPECT_TRUE(qobject_cast<QAction*>(Item("roteAugenGruen2"))->isChecked());
  EXPECT_FALSE(qobject_cast<QAction*>(Item("roteAugenStandard1"))->isChecked());
}

TEST_F(CorrectionTools, ColourToTransparencyAndFillingASelection) {
  TMDIChild* c = NewDoc(40, 30, TRGB{10, 20, 30});
  TImageEnVect* v = c->ImageEnVect;
  // With a selection: the area goes transparent and no tool is chosen.
  v->Select(0, 0, 10, 10);
  form->Transparent_AdvGlowButtonClick(form->Transparent_AdvGlowButton);
  EXPECT_FALSE(form->transparent_color);
  EXPECT_EQ(c->Layers()[0].Bitmap().Alpha(5, 5), 0);
  EXPECT_EQ(c->Layers()[0].Bitmap().Alpha(20, 20), 255);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "Auswahl Transparent");
  EXPECT_FALSE(v->Selected());
  // Without one it becomes the tool, with the wand tolerance of its own.
  form->transp_dif = 12;
  form->Transparent_AdvGlowButtonClick(form->Transparent_AdvGlowButton);
  EXPECT_TRUE(form->transparent_color);
  EXPECT_EQ(v->MagicWandTolerance(), 11);
  // The fill takes the foreground colour inside the selection only.
  SetSwatchColour(form->VShape, 0x0000FF);
  form->FillSelect_AdvGlowButtonClick(Item("Selektionfuellen1"));  // nothing selected: nothing happens
  EXPECT_NE(c->Proc().UndoCaptions(0), "Selektion füllen");
  v->Select(20, 10, 30, 20);
  form->FillSelect_AdvGlowButtonClick(Item("Selektionfuellen1"));
  EXPECT_EQ(c->Layers()[0].Bitmap().Pixel(25, 15), CreateRGB(255, 0, 0));
  EXPECT_EQ(c->Layers()[0].Bitmap().Pixel(35, 25), (TRGB{10, 20, 30}));
  EXPECT_EQ(c->Proc().UndoCaptions(0), "Selektion füllen");
}

TEST_F(CorrectionTools, PipetteSizesAndTheTextLayerRefusal) {
  TMDIChild* c = NewDoc(40, 30);
  form->PipetteSizeClick(Item("N3x31"));
  EXPECT_EQ(form->Pipsize, 3);
  EXPECT_TRUE(form->pipcolor);
  EXPECT_TRUE(form->StatusBar1->PanelText(0).endsWith(" 3x3 Px"));
  EXPECT_TRUE(qobject_cast<QAction*>(Item("N3x32"))->isChecked());
  EXPECT_FALSE(qobject_cast<QAction*>(Item("N1x12"))->isChecked());
  form->PipetteSizeClick(Item("N5x52"));
  EXPECT_TRUE(qobject_cast<QAction*>(Item("N5x51"))->isChecked());
  EXPECT_TRUE(form->StatusBar1->PanelText(0).endsWith(" 5x5 Px"));
  // A simple text layer above the background refuses the pipette.
  form->Move_AdvGlowButtonClick(form->Move_AdvGlowButton);
  TIEBitmap t(10, 10);
  c->Layers().LayersAdd(TIELayer(t));
  c->Layers().CurrentLayer().Name = QStringLiteral("SimpleTextLayer");
  c->Layers().SetLayersCurrent(0);
  Dialogs().Answer(vcl::mrOk);
  form->Pipette_ToolButtonClick(form->Pipette_AdvGlowButton);
  EXPECT_FALSE(form->pipcolor);
  EXPECT_TRUE(Dialogs().Texts().back().contains("Pipette bei aktiven TextLayer"));
}

TEST(CloneTools, AreaFeatherFollowsTheSmallerSide) {
  struct {
    int w, h, width;
  } cases[] = {{15, 600, 2}, {19, 19, 2}, {20, 20, 5}, {600, 600, 14}, {2000, 1600, 18}, {1499, 3000, 14}};
  for (const auto& k : cases) EXPECT_EQ(RepairFeatherWidth(k.w, k.h), k.width) << k.w << " x " << k.h;
}

TEST_F(CorrectionTools, CloneVariantsKeepTheirLayerRulesAndHideTheOutline) {
  TMDIChild* c = NewDoc(60, 40);
  c->Layers().LayersAdd(ielkImage);
  c->Layers().SetLayersCurrent(0);
  // "Reparatur Pinsel" on two layers: the message, and nothing else changes.
  Dialogs().Answer(vcl::mrOk);
  form->ClonePinsel_MenuItemClick(Item("ReparaturPinsel1"));
  EXPECT_TRUE(Dialogs().Texts().back().contains("Ebene0"));
  EXPECT_FALSE(form->CloneBrushMode);
  EXPECT_EQ(c->LayerCount(), 2);
  // On one layer the repair brush takes a third of the radius as its transition.
  c->Layers().LayersRemove(1);
  TMDIChild* one = c;
  form->ra_brush = 25;
  form->ClonePinsel_MenuItemClick(Item("ReparaturPinsel1"));
  EXPECT_TRUE(form->CloneBrushMode);
  EXPECT_EQ(form->ueberg_brush, 8);
  EXPECT_TRUE(qobject_cast<QAction*>(Item("ReparaturPinsel2"))->isChecked());
  // The clone brush never shows the brush outline.
  form->ClonePinsel_MenuItemClick(Item("ClonePinsel1"));
  EXPECT_TRUE(form->clone);
  EXPECT_TRUE(form->CloneUndoPending);
  TImageEnVect* v = one->ImageEnVect;
  if (one->brushobj >= 0 && v->IsObject(one->brushobj)) EXPECT_FALSE(v->Object(one->brushobj).Style & ievsVisible);
  // The area tools arm the lasso first.
  form->ClonePinsel_MenuItemClick(Item("CloneWerkzeug1"));
  EXPECT_TRUE(form->reptool);
  EXPECT_EQ(v->MouseInteractGeneral(), uint32_t(miSelectLasso));
}

TEST_F(CorrectionTools, AFullAreaRepairLeavesOneLayerWithThePixelsOfTheDraggedPlace) {
  // Green, with a red blot to repair on the left.
  TMDIChild* c = NewDoc(100, 60, TRGB{0, 160, 0});
  c->Layers()[0].Bitmap().FillRect(QRect(20, 20, 10, 10), TRGB{0, 0, 220});
  c->Layers()[0].Bitmap().FillRect(QRect(60, 10, 30, 40), TRGB{200, 100, 50});  // the place the stamp goes to
  TImageEnVect* v = c->ImageEnVect;
  form->ClonePinsel_MenuItemClick(Item("CloneWerkzeug1"));
  ASSERT_TRUE(form->reptool);
  // The lasso closes around the blot; the timer then makes the stamp layers.
  v->Select(16, 16, 34, 34);
  form->ImageEnVect1MouseUp(Qt::LeftButton, {}, 0, 0);
  EXPECT_TRUE(form->Reptool_Timer->Enabled());
  form->Reptool_TimerTimer();
  ASSERT_EQ(c->LayerCount(), 3);
  EXPECT_EQ(c->Layers()[1].Name, "RepStamp1");
  EXPECT_EQ(c->Layers()[2].Name, "RepStamp");
  // The stamp is dragged onto the brown place: layer 1 shows what lies under it.
  c->Layers().SetLayersCurrent(2);
  c->Layers()[2].PosX += 50;
  c->ImageEnVectLayerNotify(2, ielMoved);
  form->ImageEnVect1MouseUp(Qt::LeftButton, {}, 0, 0);
  ASSERT_EQ(c->LayerCount(), 1);
  EXPECT_EQ(Px(c, 0, 25, 25), (TRGB{200, 100, 50}));  // the blot took the pixels of the dragged place
  EXPECT_EQ(Px(c, 0, 5, 5), (TRGB{0, 160, 0}));        // outside the area nothing changed
  EXPECT_EQ(Px(c, 0, 75, 30), (TRGB{200, 100, 50}));
  EXPECT_EQ(c->Proc().UndoCaptions(0), "BereichsReparatur");
}

}  // namespace
