// Choosing the painting tools on the real main window: the modes, the
// action layer, the help page and the first stroke's undo step of every
// tool, the variants of the brush, dodge and burn, the refusals, and the
// clone source marker that the user drags.
#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>

#include "CanvasToolTest.h"
#include "app/Language.h"
#include "mytools/StringTable.h"

namespace {

using PaintTools = mvtest::CanvasToolTest;

// Each tool goes through the same sequence: choose it, check the state it leaves on the form and
// document, then draw one stroke and read the newest undo caption. The mode is held as a member
// pointer into TToolState, so one loop can check a different flag for each tool. The eraser is the
// one case that must not create an action layer.
TEST_F(PaintTools, EachToolSetsItsModesLayerPageAndUndoStep) {
  struct TCase {
    const char* name;
    std::function<void(TForm1&)> choose;
    bool TToolState::*mode;
    bool actionLayer;
    const char* help;
    const char* undo;
  } cases[] = {
      {"blur", [](TForm1& f) { f.Soft_AdvGlowButtonClick(f.Soft_AdvGlowButton); }, &TToolState::softdraw, true,
       "pinselweichzeichnen.htm", "Weichzeichnen"},
      {"sharpen", [](TForm1& f) { f.Sharpen_AdvGlowButtonClick(f.Sharpen_AdvGlowButton); }, &TToolState::sharpdraw,
       true, "pinselschärfen.htm", "Schärfen"},
      {"grey", [](TForm1& f) { f.Gray_AdvGlowButtonClick(nullptr); }, &TToolState::graydraw, true, "pinselgray.htm",
       "Grau"},
      {"colourise", [](TForm1& f) { f.Kolorieren1Click(nullptr); }, &TToolState::gray2color, true, "pinsel.htm",
       "Kolorieren"},
      {"spray", [](TForm1& f) { f.Spray_AdvGlowButtonClick(f.Spray_AdvGlowButton); }, &TToolState::spraydraw, true,
       "spray.htm", "Spray"},
      {"smudge", [](TForm1& f) { f.Daub_AdvGlowButtonClick(nullptr); }, &TToolState::DaubMode, true,
       "wischfinger.htm", "Verschmieren"},
      {"sponge", [](TForm1& f) { f.Schwamm_AdvGlowButtonClick(f.Schwamm_AdvGlowButton); }, &TToolState::SpongeMode,
       true, "xxpinselgray.htm", "Schwamm"},
      {"eraser", [](TForm1& f) { f.Erase_AdvGlowButtonMouseDown(Qt::LeftButton); }, &TToolState::imgrubber, false,
       "rubber.htm", "Radiergummi"},
      {"brush", [](TForm1& f) { f.BrushToolButtonClick(f.Brush_AdvGlowButton); }, &TToolState::brushdraw, true,
       "pinsel.htm", "Brush"},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.name);
    // A new document for every tool keeps the undo caption at index 0 and the action layer from
    // being those of the tool before.
    TMDIChild* c = Doc();
    k.choose(*form);
    EXPECT_TRUE(form.get()->*k.mode);
    EXPECT_EQ(form->hhTopic, k.help);
    EXPECT_EQ(c->templayer, k.actionLayer);
    // The view's own mouse interactions have to be off, as mouse input now belongs to the tool.
    EXPECT_EQ(c->ImageEnVect->MouseInteractGeneral(), 0u);
    EXPECT_FALSE(form->Brush_AdvToolBar->isHidden());
    Stroke(c, 20, 20, 30, 20);
    EXPECT_EQ(c->Proc().UndoCaptions(0), k.undo);
    // Choosing the move tool ends the painting tool before its document goes. Clearing Changed
    // keeps close() from seeing an edited picture, for which no dialog answer is queued.
    form->Move_AdvGlowButtonClick(form->Move_AdvGlowButton);
    c->Changed = false;
    c->close();
    // Qt holds back deferred deletes in ordinary event processing until control returns to the
    // right loop level. Sending them explicitly removes the closed child before the next case
    // starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// In overlay mode a middle grey of 0x80 leaves the picture practically as it is, darker values
// darken and lighter ones lighten it. The layer therefore starts grey; burn paints it black (0)
// and dodge white (0xFFFFFF).
TEST_F(PaintTools, BurnPaintsBlackOnAGreyOverlayAndDodgeWhite) {
  TMDIChild* c = Doc();
  form->ra_dodging = 6;
  form->dodging_tr = 100;
  form->Abwedler2_MenuItemClick(Control("Nachbelichten1"));
  EXPECT_TRUE(form->brushdraw && form->dodgingdraw);
  EXPECT_EQ(form->dodging_color, 0);
  EXPECT_EQ(form->ueberg_dodging, 3);
  ASSERT_TRUE(c->templayer);
  const TIELayer& grey = c->Layers()[c->templayernr];
  EXPECT_EQ(grey.Operation, ielOverlay);
  EXPECT_EQ(grey.Bitmap().Pixel(50, 35), (TRGB{0x80, 0x80, 0x80}));
  Stroke(c, 20, 20, 30, 20);
  // The layer is looked up again after the stroke. At the start of the stroke its red must have
  // dropped from 0x80 to below 0x40, clearly towards black.
  const TRGB burnt = c->Layers()[c->templayernr].Bitmap().Pixel(20, 20);
  EXPECT_LT(burnt.r, 0x40);
  EXPECT_EQ(form->StatusBar1->PanelText(0), "nachbelichten (abdunkeln) mit Pinsel");
  form->Abwedler2_MenuItemClick(Control("AbwedlenD"));
  EXPECT_EQ(form->dodging_color, 0xFFFFFF);
}

TEST_F(PaintTools, ThePipettesColourGoesToTheNextTool) {
  Doc();
  QPalette p = form->VShape->palette();
  p.setColor(QPalette::Window, QColor(10, 200, 30));
  form->VShape->setPalette(p);
  // The flag makes the picked colour a one-time gift: the next tool takes it from the palette of
  // VShape as its own colour and clears the flag. Later choices then work in the other direction.
  form->PipetteColorTaken = true;
  form->Spray_AdvGlowButtonClick(nullptr);
  EXPECT_EQ(form->spray_color, int(vcl::FromQColor(QColor(10, 200, 30))));
  EXPECT_FALSE(form->PipetteColorTaken);
  // Without a pick the tool's colour becomes the foreground.
  form->spray_color = 0x00FFFF;
  form->Spray_AdvGlowButtonClick(nullptr);
  EXPECT_EQ(form->VShape->palette().color(QPalette::Window), QColor(255, 255, 0));
}

// Each refusal must show its text and also leave the mode flag off. The cases run on one document,
// so each condition is undone before the next; the last case is a warning that still lets the tool
// start.
TEST_F(PaintTools, RefusalsAndTheirTexts) {
  TMDIChild* c = Doc();
  // The history brush only right after an action.
  ASSERT_FALSE(form->Aktionabschwaechen->isEnabled());
  Dialogs().Answer(vcl::mrOk);
  form->Brush_MenuItemClick(Control("ProtokollPinselD"));
  EXPECT_TRUE(Dialogs().Texts().last().startsWith("Protokollpinsel ist nur unmittelbar nach einer Aktion"));
  EXPECT_FALSE(form->protocolbrushdraw);
  // The menu click may already have ticked the refused entry, so the tick has to be back on the
  // ordinary brush.
  EXPECT_FALSE(qobject_cast<QAction*>(Control("ProtokollPinselD"))->isChecked());
  EXPECT_TRUE(qobject_cast<QAction*>(Control("PinselD"))->isChecked());
  // The quick mask is still on.
  form->quickmaskdraw = true;
  Dialogs().Answer(vcl::mrOk);
  form->Soft_AdvGlowButtonClick(nullptr);
  EXPECT_EQ(Dialogs().Texts().last(), "Maskierungsmodus noch aktiv !!!");
  EXPECT_FALSE(form->softdraw);
  // If the mask flag stayed on, the calls below could be refused for the mask instead of for the
  // pixel format.
  form->quickmaskdraw = false;
  // Not a true-colour picture: the sharpen brush says it its own way.
  c->Layers().CurrentLayer().Bitmap().ConvertTo(ie8g);
  Dialogs().Answer(vcl::mrOk);
  form->Sharpen_AdvGlowButtonClick(nullptr);
  EXPECT_EQ(Dialogs().Texts().last(), "Das ist kein TrueColor Bild !");
  EXPECT_FALSE(form->sharpdraw);
  Dialogs().Answer(vcl::mrOk);
  form->Soft_AdvGlowButtonClick(nullptr);
  // The blur brush takes its text from the string table, where LangOffset selects the language;
  // the sharpen brush above has a fixed text for the same grey picture.
  EXPECT_EQ(Dialogs().Texts().last(), mytools::LoadResText(170 + LangOffset));
  EXPECT_FALSE(form->softdraw);
  // A weak colour strength on the layer brush is worth a warning.
  c->Layers().CurrentLayer().Bitmap().ConvertTo(ie24RGB);
  form->Farbst = 10;
  Dialogs().Answer(vcl::mrOk);
  form->Brush_MenuItemClick(Control("LayerPinselM"));
  EXPECT_TRUE(Dialogs().Texts().last().startsWith("Achtung sehr schwache Farbstärke"));
  EXPECT_TRUE(form->layerbrushdraw);
}

TEST_F(PaintTools, TheEraserRunsTheFullResetTheBlurBrushDoesNot) {
  TMDIChild* c = Doc();
  // Adds a marker layer named RepStamp and makes the picture layer current again, so the tool
  // chosen next works on the picture and not on the marker.
  auto stamp = [&] {
    const int i = c->Layers().LayersAdd(ielkImage);
    c->Layers()[i].Name = "RepStamp";
    c->Layers().SetLayersCurrent(0);
  };
  stamp();
  form->Soft_AdvGlowButtonClick(nullptr);
  // Any index from 1 up will do: the layer only has to survive above the picture, while the blur
  // brush adds an action layer of its own.
  EXPECT_GE(c->Layers().LayersIndexOf("RepStamp"), 1);
  // The right button starts the eraser too and additionally sets TrImgrubber. Its full reset
  // removes the marker layer, so the search by name gives -1.
  form->Erase_AdvGlowButtonMouseDown(Qt::RightButton);
  EXPECT_EQ(c->Layers().LayersIndexOf("RepStamp"), -1);
  EXPECT_TRUE(form->imgrubber && form->TrImgrubber);
  EXPECT_FALSE(c->Proc().AutoUndo);
  EXPECT_TRUE(form->Erase_AdvGlowButton->Down());
}

// The order of the steps matters, because settings made by one tool carry over. The smudge clears
// the step box, and only with the box cleared does the sponge show its fixed step of 4.
TEST_F(PaintTools, StepsPointersAndTheWayIn) {
  Doc();
  // The smudge sets its step by hand.
  form->BrushStep_AdvOfficeCheckBox->SetChecked(true);
  form->Daub_Step = 7;
  form->Daub_AdvGlowButtonClick(nullptr);
  EXPECT_FALSE(form->BrushStep_AdvOfficeCheckBox->Checked());
  EXPECT_EQ(form->Step_AdvGlowButton->Caption(), "7");
  // The sponge's step is 4 unless the box recomputes it.
  form->Schwamm_AdvGlowButtonClick(nullptr);
  EXPECT_EQ(form->Step_AdvGlowButton->Caption(), "4");
  // The spray takes its pointer choice from Werkzeugspitze.
  form->Prefs.Werkzeugspitze = 1;
  form->Spray_AdvGlowButtonClick(nullptr);
  EXPECT_EQ(form->lastcursor, 6);
  EXPECT_EQ(form->selcursor, 6);
  EXPECT_TRUE(form->NonBrushTool);
  form->Prefs.Werkzeugspitze = 2;
  form->Spray_AdvGlowButtonClick(nullptr);
  EXPECT_EQ(form->selcursor, -3);
  EXPECT_EQ(form->StatusBar1->PanelText(0), QString("Farbe sprühen\rRundheit=%1%").arg(form->Rundheit));
  // The button, the tool bar's drop-down and the menu lead there.
  QTest::mouseClick(form->Brush_AdvGlowButton, Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_TRUE(form->brushdraw);
  EXPECT_TRUE(form->Brush_AdvGlowButton->Down());
  qobject_cast<QAction*>(Control("Schwamm1"))->trigger();
  EXPECT_TRUE(form->SpongeMode);
  EXPECT_FALSE(form->brushdraw);
  // Drop-down and main menu have separate actions for one tool. Triggering the D entry must tick
  // its M counterpart too, so both menus agree.
  qobject_cast<QAction*>(Control("LayerPinselD"))->trigger();
  EXPECT_TRUE(form->layerbrushdraw);
  EXPECT_TRUE(qobject_cast<QAction*>(Control("LayerPinselM"))->isChecked());
  EXPECT_EQ(form->Brush_AdvGlowButton->ImageIndex(), 62);
  qobject_cast<QAction*>(Control("SpezPinselD"))->trigger();
  EXPECT_TRUE(form->gradbrushdraw);
  EXPECT_TRUE(qobject_cast<QAction*>(Control("SpezPinselM"))->isChecked());
}

TEST_F(PaintTools, TheCloneMarkerIsDraggedWithinThePicture) {
  TMDIChild* c = Doc(60, 40);
  form->AllToolsOff();
  form->clone = true;
  form->newwork = true;
  c->ImageEnVect->SetMouseInteractGeneral(0);
  // The source click.
  const QPoint src = View(c, 10, 10);
  form->ImageEnVect1MouseDown(Qt::RightButton, {}, src.x(), src.y());
  form->ImageEnVect1MouseUp(Qt::RightButton, {}, src.x(), src.y());
  ASSERT_EQ(CloneSourceChild.data(), c);
  vcl::TLabel* marker = c->CloneLabel;
  // The marker's hot point lies at (6, 12) inside the label, so the label's position plus that
  // offset must meet picture point (10, 10) on the screen.
  EXPECT_EQ(marker->pos() + QPoint(6, 12), QPoint(int(c->ImageEnVect->XBmp2Scr(10)), int(c->ImageEnVect->YBmp2Scr(10))));
  // Grab the marker at its hot point and drag it.
  form->CloneLabelMouseDown(Qt::LeftButton, {}, 6, 15);
  const QPoint grabbed = marker->pos();
  // Mouse coordinates are relative to the label. Grabbed at (6, 15), a move to (26, 20) shifts it
  // by 20 and 5.
  form->CloneLabelMouseMove({}, 6 + 20, 15 + 5);  // 20 right, 5 down
  EXPECT_EQ(marker->pos(), grabbed + QPoint(20, 5));
  const QPoint inside = marker->pos();
  // A move that would take the marker out of the picture is ignored as a whole; it is not clamped
  // to the edge, so the last position inside remains.
  form->CloneLabelMouseMove({}, 6 + 2000, 15);  // far beyond the right edge
  EXPECT_EQ(marker->pos(), inside);
  form->CloneLabelMouseUp(Qt::LeftButton, {}, 0, 0);
  EXPECT_TRUE(form->CloneLabelFixed);
  // Releasing turns the hot point back into picture coordinates. Rounding down gives the pixel
  // that contains the point.
  const int sx = int(std::floor(c->ImageEnVect->XScr2Bmp(inside.x() + 6)));
  const int sy = int(std::floor(c->ImageEnVect->YScr2Bmp(inside.y() + 12)));
  EXPECT_EQ(form->CloneSourceX, sx);
  EXPECT_EQ(form->CloneSourceY, sy);
  // The next stroke takes its source from the dragged point on.
  const QPoint press = View(c, 40, 30);
  form->ImageEnVect1MouseDown(Qt::LeftButton, {}, press.x(), press.y());
  form->ImageEnVect1MouseUp(Qt::LeftButton, {}, press.x(), press.y());
  EXPECT_EQ(form->CloneOffsetX, sx - 40);
  EXPECT_EQ(form->CloneOffsetY, sy - 30);
  // Hovering, the marker shows where the source would be.
  const QPoint hover = View(c, 43, 31);
  form->ImageEnVect1MouseMove({}, hover.x(), hover.y());
  EXPECT_EQ(marker->pos() + QPoint(6, 12),
            QPoint(int(c->ImageEnVect->XBmp2Scr(sx + 3)), int(c->ImageEnVect->YBmp2Scr(sy + 1))));
}

}  // namespace
