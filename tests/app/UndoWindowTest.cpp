// Undo and Redo in the real main window: captions on the menu items and
// buttons, the short form after a document switch, the refusals, tool layers,
// and the action layer discarded by Undo.
#include <QMdiArea>
#include <QToolBar>

#include "ActionLayerWindowTest.h"

namespace {

using UndoWindow = mvtest::WindowTest;

// Each test pushes steps with RunPixelOperation or directly with SaveUndoCaptioned, then clicks
// Undo or Redo on the form and compares pixels, step counts and captions. kBase is the colour
// expected back after Undo, kDone the one painted after a step was taken, so a single pixel tells
// whether the click took effect. Captions are refreshed by UpdateUndoRedoMenu, or by
// UpdateChildUndoRedo for the short form.
constexpr TRGB kBase{10, 20, 30}, kDone{200, 150, 100};

TEST_F(UndoWindow, EmptyStackReadsUndoDisabled) {
  NewDoc();
  form->UpdateUndoRedoMenu();
  EXPECT_EQ(form->Undo2->text(), "&Undo");
  EXPECT_FALSE(form->Undo2->isEnabled());
  EXPECT_EQ(form->Undo_AdvGlowButton->Hint(), "verwerfen ");
  // isEnabledTo leaves out the toolbar's own state, which isEnabled would mix in.
  EXPECT_FALSE(form->Undo_AdvGlowButton->isEnabledTo(form->Undo_AdvToolBar));
  EXPECT_EQ(form->Redo2->text(), "&Redo ");
  EXPECT_FALSE(form->Redo2->isEnabled());
  EXPECT_EQ(form->Undo2->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
}

TEST_F(UndoWindow, AfterARunnerStepTheUndoItemAndHintNameIt) {
  NewDoc();
  ASSERT_TRUE(RunPixelOperation("Sepia", false, true));
  form->UpdateUndoRedoMenu();
  EXPECT_EQ(form->Undo2->text(), "&verwerfen Sepia");
  EXPECT_TRUE(form->Undo2->isEnabled());
  EXPECT_EQ(form->Undo_AdvGlowButton->Hint(), "verwerfen Sepia");
  EXPECT_TRUE(form->Undo_AdvGlowButton->isEnabledTo(form->Undo_AdvToolBar));
}

// Only layer 1 is painted, yet Redo puts kDone on layer 0: the redo step holds the action's pixels
// merged into the picture.
TEST_F(UndoWindow, UndoDiscardsAFreshActionAndRedoBringsItBack) {
  TMDIChild* c = NewDoc();
  ASSERT_TRUE(RunPixelOperation("Sepia", false, true));
  form->SetTemplayer(form.get(), true, false);
  c->Layers()[1].Bitmap().Fill(kDone);
  form->UndoClick(form->Undo_AdvGlowButton);
  ASSERT_EQ(c->LayerCount(), 1);
  EXPECT_FALSE(c->templayer);
  EXPECT_EQ(Px(c, 0, 4, 4), kBase);
  EXPECT_EQ(form->hhTopic, "undo.htm");
  EXPECT_EQ(form->Undo2->text(), "&Undo");
  EXPECT_EQ(form->Redo2->text(), "&rückgängig Sepia");
  EXPECT_EQ(form->Redo_AdvGlowButton->Hint(), "rückgängig Sepia");
  EXPECT_TRUE(form->Redo2->isEnabled());

  form->Redo_ToolButtonClick(form->Redo2);
  EXPECT_EQ(Px(c, 0, 4, 4), kDone);
  EXPECT_EQ(form->hhTopic, "redo.htm");
  EXPECT_EQ(form->Undo2->text(), "&verwerfen Sepia");
  EXPECT_EQ(form->Redo2->text(), "&Redo ");
  EXPECT_FALSE(form->Redo2->isEnabled());
}

TEST_F(UndoWindow, WithoutRedoChangeTheRedoListStaysAsItWas) {
  TMDIChild* c = NewDoc();
  c->Proc().SaveUndoCaptioned("Kontrast");
  c->Layers()[0].Bitmap().Fill(kDone);
  // With this flag false, UndoClick restores the picture but saves no redo step. The click sets it
  // back to true, so it covers one Undo only.
  c->redochange = false;
  form->UndoClick(form->Undo2);
  EXPECT_EQ(Px(c, 0, 1, 1), kBase);
  EXPECT_EQ(c->Proc().RedoCount(), 0);
  EXPECT_TRUE(c->redochange) << "set again for the next Undo";
}

TEST_F(UndoWindow, RefusalsChangeNothing) {
  TMDIChild* c = NewDoc();
  c->Proc().SaveUndoCaptioned("Sepia");
  c->Layers()[0].Bitmap().Fill(kDone);

  EditChannel = QLatin1Char('G');
  // The answer is queued before the click, as the message wants one while UndoClick is still
  // running.
  Dialogs().Answer(vcl::mrOk);
  form->UndoClick(form->Undo2);
  ASSERT_EQ(Dialogs().Requests().size(), 1u);
  EXPECT_TRUE(Dialogs().Texts().join("|").contains("Undo nur im RGB Kanal möglich! Undo only possible in RGB Channel !"));
  EXPECT_EQ(Px(c, 0, 1, 1), kDone);
  EXPECT_EQ(c->Proc().UndoCount(), 1);

  // The refused Undo left no redo step, so one is pushed by hand; otherwise Redo would have
  // nothing to refuse.
  c->Proc().SaveRedoCaptioned("Kontrast");
  Dialogs().Answer(vcl::mrOk);
  form->Redo_ToolButtonClick(form->Redo2);
  EXPECT_EQ(Dialogs().Requests().size(), 2u) << "Redo is refused like Undo";
  EXPECT_EQ(c->Proc().RedoCount(), 1);
  // Back to 'A' before the next case, or the channel refusal would hide the one for the mask
  // layer.
  EditChannel = QLatin1Char('A');

  c->Layers()[0].Name = "Mask";
  form->UndoClick(form->Undo2);
  EXPECT_EQ(Px(c, 0, 1, 1), kDone) << "nothing on the mask layer";
  c->Layers()[0].Name = "Hintergrund";

  // With the steps gone and the layer name restored, an empty stack is the only reason left to
  // refuse.
  c->Proc().ClearAllUndo();
  Dialogs().Answer(vcl::mrOk);
  form->UndoClick(form->Undo2);
  EXPECT_TRUE(Dialogs().Texts().join("|").contains("Nothing to Undo!"));
}

TEST_F(UndoWindow, UndoRemovesToolLayers) {
  TMDIChild* c = NewDoc();
  c->Proc().SaveUndoCaptioned("Pinsel");
  for (const char* n : {"BrushLayer", "FXText"}) {
    c->Layers().LayersAdd(ielkImage);
    c->Layers().CurrentLayer().Name = n;
  }
  // The step itself was taken with both layers present.
  c->Proc().ClearAllUndo();
  // This step holds three layers, the picture and two tool layers. The redo step must hold one,
  // which shows that both were removed before it was saved.
  c->Proc().SaveUndoCaptioned("Pinsel");
  // The picture layer is made current, so the removal cannot rely on a tool layer being selected.
  c->Layers().SetLayersCurrent(0);
  form->UndoClick(form->Undo2);
  EXPECT_EQ(c->Proc().RedoCount(), 1);
  ASSERT_EQ(c->Proc().RedoStep(0).Layers.LayersCount(), 1) << "the tool layers went before the redo step was taken";
  EXPECT_EQ(c->brushlayernr, -1);
}

TEST_F(UndoWindow, ADocumentSwitchShowsTheShortForm) {
  TMDIChild* a = NewDoc();
  ASSERT_TRUE(RunPixelOperation("Sepia", false, true));
  TMDIChild* b = NewDoc();
  ASSERT_TRUE(RunPixelOperation("Kontrast", false, true));
  form->MdiArea->setActiveSubWindow(a);
  // This call writes "Undo Sepia" where UpdateUndoRedoMenu would write "&verwerfen Sepia"; the
  // last lines show the long form returning for the other document.
  form->UpdateChildUndoRedo();
  EXPECT_EQ(form->Undo2->text(), "Undo Sepia");
  EXPECT_EQ(form->Undo_AdvGlowButton->Hint(), "Undo Sepia");
  EXPECT_EQ(form->Redo2->text(), "Redo");
  form->MdiArea->setActiveSubWindow(b);
  form->UpdateUndoRedoMenu();
  EXPECT_EQ(form->Undo2->text(), "&verwerfen Kontrast");
}

}  // namespace

namespace {

// The saved step has two layers and the redo step one, so the "Lupe" layer is dropped before the
// redo step is taken, and LupeActive is cleared with it.
TEST_F(UndoWindow, TheMagnifierLayerGoesFromTheTop) {
  TMDIChild* c = NewDoc();
  c->Layers().LayersAdd(ielkImage);
  c->Layers().CurrentLayer().Name = "Lupe";
  c->Proc().SaveUndoCaptioned("Lupe");
  form->LupeActive = true;
  form->UndoClick(form->Undo2);
  EXPECT_FALSE(form->LupeActive);
  EXPECT_EQ(c->Proc().RedoStep(0).Layers.LayersCount(), 1);
}

}  // namespace
