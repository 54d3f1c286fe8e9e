// Undo steps in the real main window as edit scopes: they hold the selection
// with the layers, and a step that fails half-way leaves the document as it was.
#include <QTest>
#include <stdexcept>

#include "ActionLayerWindowTest.h"
#include "forms/EffectDialog.h"

namespace {

using EditScopeWindow = mvtest::WindowTest;

constexpr TRGB kBase{10, 20, 30}, kDone{200, 150, 100};

QRect selectionOf(const TImageEnVect* v) { return QRect(QPoint(v->SelX1(), v->SelY1()), QPoint(v->SelX2() - 1, v->SelY2() - 1)); }

// The colour the canvas shows at picture point (x, y).
QColor shownAt(TImageEnVect* v, int x, int y) {
  QImage frame;
  v->PaintTo(frame);
  return QColor(frame.pixel(int(v->XBmp2Scr(x + 0.5)), int(v->YBmp2Scr(y + 0.5))));
}

TEST_F(EditScopeWindow, AnUndoStepRestoresTheSelection) {
  TMDIChild* c = NewDoc();
  TImageEnVect* v = c->ImageEnVect;
  v->Select(5, 4, 20, 15);
  ASSERT_TRUE(RunPixelOperation("Sepia", false, true));
  c->Layers()[0].Bitmap().Fill(kDone);
  v->Select(0, 0, 8, 8);  // selecting is no step of its own

  form->UndoClick(form->Undo2);
  EXPECT_EQ(Px(c, 0, 4, 4), kBase);
  ASSERT_TRUE(v->Selected());
  EXPECT_EQ(selectionOf(v), QRect(5, 4, 15, 11));
  // The marching ants run along the restored selection.
  EXPECT_EQ(v->Selection().Outline().boundingRect(), QRectF(5, 4, 15, 11));

  form->Redo_ToolButtonClick(form->Redo2);
  EXPECT_EQ(Px(c, 0, 4, 4), kDone);
  EXPECT_EQ(selectionOf(v), QRect(0, 0, 8, 8)) << "Redo brings back the selection the undone state had";
  EXPECT_EQ(v->Selection().Outline().boundingRect(), QRectF(0, 0, 8, 8));

  // A step taken without a selection takes the selection away again.
  v->Deselect();
  ASSERT_TRUE(RunPixelOperation("Kontrast", false, true));
  v->Select(1, 1, 3, 3);
  form->UndoClick(form->Undo2);
  EXPECT_FALSE(v->Selected());
  EXPECT_TRUE(v->Selection().Outline().isEmpty());
}

TEST_F(EditScopeWindow, UndoOfDelBringsBackThePixelsAndTheSelection) {
  TMDIChild* c = NewDoc();
  TImageEnVect* v = c->ImageEnVect;
  v->Select(10, 10, 30, 20);
  QTest::keyClick(v, Qt::Key_Delete);
  ASSERT_EQ(c->Layers()[0].Bitmap().Alpha(12, 12), 0);
  ASSERT_FALSE(v->Selected());
  form->UndoClick(form->Undo2);
  EXPECT_TRUE(c->Layers()[0].Bitmap().IsAlphaOpaque());
  ASSERT_TRUE(v->Selected());
  EXPECT_EQ(selectionOf(v), QRect(10, 10, 20, 10));
}

TEST_F(EditScopeWindow, AnExceptionInsideTheRunnerLeavesPictureAndListsAsBefore) {
  TMDIChild* c = NewDoc();
  TImageEnVect* v = c->ImageEnVect;
  c->Proc().SaveUndoCaptioned("Kontrast");
  c->Proc().SaveRedoCaptioned("Tint");
  v->Select(2, 2, 12, 12);
  // The high-pass render shows its half-done picture, then fails.
  RunnerHooks().RenderHighPass = [c, v] {
    c->Layers()[0].Bitmap().Fill(kDone);
    v->Deselect();
    c->PictureChanged();
    EXPECT_EQ(shownAt(v, 20, 20), QColor(100, 150, 200));
    throw std::runtime_error("kaputt");
  };
  EXPECT_THROW(RunPixelOperation("HochpassSharpen", false, true), std::runtime_error);
  RunnerHooks() = TRunnerHooks();

  EXPECT_EQ(Px(c, 0, 20, 20), kBase);
  EXPECT_EQ(shownAt(v, 20, 20), QColor(30, 20, 10)) << "the canvas shows the picture that came back";
  EXPECT_EQ(selectionOf(v), QRect(2, 2, 10, 10));
  ASSERT_EQ(c->UndoCount(), 1);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "Kontrast");
  ASSERT_EQ(c->Proc().RedoCount(), 1);
  EXPECT_EQ(c->Proc().RedoCaptions(0), "Tint");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "no wait cursor is left behind";
}

TEST_F(EditScopeWindow, AStepHandedOverByTheRunnerIsKeptOnlyOnCommit) {
  TMDIChild* c = NewDoc();
  for (const bool commit : {false, true}) {
    SCOPED_TRACE(commit);
    {
      TIEEditScope step;
      ASSERT_TRUE(RunPixelOperation("Negativ", false, true, &step));
      ASSERT_TRUE(step.IsOpen());
      c->Layers()[0].Bitmap().Fill(kDone);  // the command's own change
      if (commit) step.Commit();
    }
    EXPECT_EQ(Px(c, 0, 1, 1), commit ? kDone : kBase);
    EXPECT_EQ(c->UndoCount(), commit ? 1 : 0);
  }
  // While one colour channel is edited the runner records no step: nothing to hand over.
  EditChannel = QLatin1Char('R');
  TIEEditScope step;
  ASSERT_TRUE(RunPixelOperation("Negativ", false, true, &step));
  EXPECT_FALSE(step.IsOpen());
  EXPECT_EQ(c->UndoCount(), 1);
}

// A live-preview dialog that goes without being closed (an error unwound past
// it) takes its preview with it.
class TPaintDialog : public EffectDialog {
public:
  explicit TPaintDialog(QWidget* owner) : EffectDialog(owner, "Paint_Form", "") { SetVariant(effect::TVariant::LivePreview); }
  void Preview() override {
    if (TIELayer* l = WorkLayer()) l->Bitmap().Fill(kDone);
  }
};

TEST_F(EditScopeWindow, ALivePreviewDialogDestroyedUnclosedPutsThePictureBack) {
  TMDIChild* c = NewDoc();
  auto* d = new TPaintDialog(form.get());
  d->FormActivate();
  ASSERT_EQ(Px(c, 0, 1, 1), kDone);
  ASSERT_EQ(c->UndoCount(), 1);
  delete d;
  EXPECT_EQ(Px(c, 0, 1, 1), kBase);
  EXPECT_EQ(c->UndoCount(), 0);
}

}  // namespace
