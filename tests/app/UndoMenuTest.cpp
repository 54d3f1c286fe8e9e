// Undo and Redo over a document's stacks: captions, hints and enabled states,
// tool layers, and one step each way.
#include <gtest/gtest.h>

#include "app/MainWindow_undo.h"
#include "imagepack/TImageEnProc.h"

namespace {

// A one-layer black document with its undo processor and no window. The processor is given the
// addresses of layers and sel, so it must stay declared after them: members are built in order and
// destroyed in reverse.
struct Doc {
  TIELayerList layers;
  TIEMask sel;
  TImageEnProc proc{&layers, &sel};
  Doc() {
    layers.Reset(4, 4, TRGB{0, 0, 0});
    sel.SetSize(4, 4);
  }
  // Fills the layer without recording a step, so a test has to save one before calling it. As the
  // fill is uniform, value() needs only one channel of one pixel.
  void change(uint8_t v) { layers[0].Bitmap().Fill(TRGB{v, v, v}); }
  uint8_t value() { return layers[0].Bitmap().Pixel(0, 0).b; }
};

TEST(UndoMenu, CaptionsHintsAndEnabledStatesFollowTheNewestSteps) {
  // Null stands for no open document. The hint then ends in a space, since it is the prefix with
  // no step name after it.
  auto s = undomenu::MenuState(nullptr);
  EXPECT_EQ(s.undo.caption, "&Undo");
  EXPECT_FALSE(s.undo.enabled);
  EXPECT_EQ(s.undo.hint, "verwerfen ");
  EXPECT_FALSE(s.undo.buttonEnabled);
  EXPECT_EQ(s.redo.caption, "&Redo ");
  EXPECT_FALSE(s.redo.enabled);

  Doc d;
  d.proc.SaveUndoCaptioned("Kontrast");
  d.proc.SaveUndoCaptioned("Sepia");
  s = undomenu::MenuState(&d.proc);
  EXPECT_EQ(s.undo.caption, "&verwerfen Sepia");
  EXPECT_EQ(s.undo.hint, "verwerfen Sepia");
  EXPECT_TRUE(s.undo.enabled);
  EXPECT_TRUE(s.undo.buttonEnabled);
  EXPECT_EQ(s.redo.caption, "&Redo ");
  EXPECT_EQ(s.redo.hint, "rückgängig ");
  // The newest step moves across: Sepia becomes the redo entry and Kontrast the next one to undo.
  d.proc.UndoAndSaveRedo();
  s = undomenu::MenuState(&d.proc);
  EXPECT_EQ(s.undo.caption, "&verwerfen Kontrast");
  EXPECT_EQ(s.redo.caption, "&rückgängig Sepia");
  EXPECT_EQ(s.redo.hint, "rückgängig Sepia");
  EXPECT_TRUE(s.redo.enabled);
  EXPECT_TRUE(s.redo.buttonEnabled);

  // These captions carry no ampersand, and without a step they are the bare word, with no trailing
  // space as in the menu's hint.
  const auto c = undomenu::ChildState(&d.proc);
  EXPECT_EQ(c.undo.caption, "Undo Kontrast");
  EXPECT_EQ(c.undo.hint, "Undo Kontrast");
  EXPECT_EQ(c.redo.caption, "Redo Sepia");
  const auto e = undomenu::ChildState(nullptr);
  EXPECT_EQ(e.undo.caption, "Undo");
  EXPECT_EQ(e.redo.caption, "Redo");
  EXPECT_FALSE(e.undo.enabled);
}

TEST(UndoMenu, UndoKeepsARedoStepOnlyWhenAskedAndRedoRestoresUnderTheSameCaption) {
  Doc d;
  d.proc.SaveUndoCaptioned("Sepia");
  d.change(7);
  ASSERT_TRUE(undomenu::UndoOnce(d.proc, false));
  EXPECT_EQ(d.value(), 0);
  EXPECT_EQ(d.proc.RedoCount(), 0) << "redochange clear: the redo list stays as it was";

  // A step holds the state at the time it is saved, so it is taken again before the second change.
  d.proc.SaveUndoCaptioned("Sepia");
  d.change(7);
  ASSERT_TRUE(undomenu::UndoOnce(d.proc, true));
  EXPECT_EQ(d.value(), 0);
  ASSERT_EQ(d.proc.RedoCount(), 1);
  EXPECT_EQ(d.proc.RedoCaptions(0), "Sepia");
  ASSERT_TRUE(undomenu::RedoOnce(d.proc));
  EXPECT_EQ(d.value(), 7);
  EXPECT_EQ(d.proc.UndoCaptions(0), "Sepia");
  // The single redo entry was used up above, so this returns false, as undo does on a document
  // without steps.
  EXPECT_FALSE(undomenu::RedoOnce(d.proc));
  Doc empty;
  EXPECT_FALSE(undomenu::UndoOnce(empty.proc, true));
}

TEST(UndoMenu, EachStepRemembersTheLayerStackItWasTakenFrom) {
  Doc d;
  d.proc.SaveUndoCaptioned("Ebene");
  d.layers.LayersAdd(ielkImage);
  d.layers.LayersAdd(ielkImage);
  // The undo has to store the three-layer stack as its redo step before it goes back to one layer;
  // otherwise the redo could not restore the count of 3.
  ASSERT_TRUE(undomenu::UndoOnce(d.proc, true));
  EXPECT_EQ(d.layers.LayersCount(), 1);
  ASSERT_TRUE(undomenu::RedoOnce(d.proc));
  EXPECT_EQ(d.layers.LayersCount(), 3);
}

TEST(UndoMenu, ToolLayersGoFromTheTopDownAndTheMagnifierOnlyFromTheTop) {
  Doc d;
  // Listed from the bottom up, above the picture layer, so Lupe is on top. All but Keep are
  // removed. Going from the top down, a removal does not shift the layers still to be visited.
  for (const char* n : {"BrushLayer", "Keep", "FXText", "RepStamp", "Lupe"}) {
    d.layers.LayersAdd(ielkImage);
    d.layers.CurrentLayer().Name = n;
  }
  bool magnifier = true;
  int closed = 0, looked = 0;
  EXPECT_EQ(undomenu::RemoveToolLayers(d.layers, magnifier, [&] { ++closed; }, [&] { ++looked; }), 4);
  EXPECT_FALSE(magnifier);
  EXPECT_EQ(closed, 1);
  // The second callback runs for each of the five added layers, Keep included, but not for the
  // picture layer; the first runs once, for the magnifier.
  EXPECT_EQ(looked, 5);
  ASSERT_EQ(d.layers.LayersCount(), 2);
  EXPECT_EQ(d.layers[1].Name, "Keep");
}

}  // namespace

// The edit menu with Undo is there before any document is opened.
#include "MainWindowTestSupport.h"
namespace {
class EditMenuAtStart : public mvtest::ShellTest {};
TEST_F(EditMenuAtStart, UndoItemExistsDisabledWithoutADocument) {
  TForm1 f;
  ASSERT_NE(f.Undo2, nullptr);
  // Called with no document open, so the menu has to cope with a missing undo processor.
  f.UpdateUndoRedoMenu();
  EXPECT_EQ(f.Undo2->text(), "&Undo");
  EXPECT_FALSE(f.Undo2->isEnabled());
  EXPECT_EQ(f.Undo2->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
}
}  // namespace
