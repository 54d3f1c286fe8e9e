// The edit scope: a step kept only on Commit, everything else puts the
// picture, the selection and both lists back.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "imagepack/TIEEditScope.h"

namespace {

const TRGB kWhite = CreateRGB(255, 255, 255);

// A picture whose state is one number (pixel (0, 0) of layer 0), with a
// selection and two steps on the lists: "Sepia" to undo, "Kontrast" to redo.
struct Doc {
  TIELayerList layers;
  TIEMask sel;
  TImageEnProc proc{&layers, &sel};
  int restored = 0, selectionShown = 0;
  Doc() {
    layers.Reset(6, 4, kWhite);
    sel.SetSize(6, 4);
    proc.OnRestored = [this](bool selectionChanged) {
      ++restored;
      if (selectionChanged) ++selectionShown;
    };
    set(1);
    proc.SaveUndoCaptioned("Sepia");
    set(2);
    proc.SaveUndoCaptioned("Kontrast");
    set(3);
    proc.UndoAndSaveRedo();  // back at 2, "Kontrast" to redo
    sel.SelectRect(QRect(1, 1, 2, 2));
    restored = 0;
  }
  void set(int v) { layers[0].Bitmap().SetPixel(0, 0, CreateRGB(v, v, v)); }
  int get() const { return layers[0].Bitmap().Pixel(0, 0).r; }
  // Changes everything a step holds.
  void edit() {
    set(99);
    layers.LayersAdd(ielkImage);
    sel.SelectRect(QRect(3, 0, 3, 4));
  }
  void expectAsAtStart() const {
    EXPECT_EQ(get(), 2);
    EXPECT_EQ(layers.LayersCount(), 1);
    EXPECT_EQ(sel.BoundingBox(), QRect(1, 1, 2, 2));
    ASSERT_EQ(proc.UndoCount(), 1);
    EXPECT_EQ(proc.UndoCaptions(0), "Sepia");
    ASSERT_EQ(proc.RedoCount(), 1);
    EXPECT_EQ(proc.RedoCaptions(0), "Kontrast");
  }
};

}  // namespace

TEST(EditScope, AnExceptionInsideAScopeLeavesPictureSelectionAndListsAsBefore) {
  Doc d;
  try {
    TIEEditScope step(d.proc, "Negativ");
    EXPECT_EQ(d.proc.UndoCaptions(0), "Negativ");
    EXPECT_EQ(d.proc.RedoCount(), 0) << "recording clears the redo list";
    d.edit();
    throw std::runtime_error("kaputt");
  } catch (const std::runtime_error&) {
  }
  d.expectAsAtStart();
  EXPECT_EQ(d.restored, 1) << "the owner is told to show the picture again";
  EXPECT_EQ(d.selectionShown, 1) << "and the selection";
  // The redo list that came back still redoes.
  d.proc.RedoAndSaveUndo();
  EXPECT_EQ(d.get(), 3);
}

TEST(EditScope, HowAScopeEnds) {
  enum Ending { Commit, EarlyReturn, Rollback, Fold };
  struct Case {
    const char* name;
    Ending ending;
    bool changeKept, stepKept;
  };
  for (const Case& c : {Case{"Commit", Commit, true, true}, Case{"early return", EarlyReturn, false, false},
                        Case{"Rollback", Rollback, false, false}, Case{"Fold", Fold, true, false}}) {
    SCOPED_TRACE(c.name);
    Doc d;
    [&] {
      TIEEditScope step(d.proc, "Negativ");
      EXPECT_TRUE(step.IsOpen());
      d.edit();
      switch (c.ending) {
        case Commit: step.Commit(); break;
        case EarlyReturn: return;
        case Rollback: EXPECT_TRUE(step.Rollback()); break;
        case Fold: step.Fold(); break;
      }
      EXPECT_FALSE(step.IsOpen());
    }();
    if (c.changeKept) {
      EXPECT_EQ(d.get(), 99);
      EXPECT_EQ(d.layers.LayersCount(), 2);
      EXPECT_EQ(d.sel.BoundingBox(), QRect(3, 0, 3, 4));
      EXPECT_EQ(d.proc.UndoCount(), c.stepKept ? 2 : 1);
      EXPECT_EQ(d.proc.UndoCaptions(0), c.stepKept ? "Negativ" : "Sepia");
      EXPECT_EQ(d.proc.RedoCount(), 0);
    } else {
      d.expectAsAtStart();
    }
  }
}

TEST(EditScope, RecordsNothingWhenToldNotToOrWithoutAPicture) {
  Doc d;
  {
    TIEEditScope step(d.proc, "Maske", false);
    EXPECT_FALSE(step.IsOpen());
    d.set(50);
    EXPECT_FALSE(step.Rollback());
  }
  EXPECT_EQ(d.get(), 50) << "a scope without a step puts nothing back";
  EXPECT_EQ(d.proc.UndoCount(), 1);
  EXPECT_EQ(d.proc.RedoCount(), 1);

  TImageEnProc none;
  TIEEditScope step(none, "Sepia");
  EXPECT_FALSE(step.IsOpen());
  EXPECT_EQ(none.UndoCount(), 0);
}

TEST(EditScope, AStepThatIsNoLongerTheNewestIsLeftAlone) {
  // With the list full every new step drops the oldest, so the number of
  // steps cannot tell whose step is on top; the scope still can.
  Doc d;
  d.proc.SetUndoLimit(2);
  d.proc.SaveUndoCaptioned("Tint");
  ASSERT_EQ(d.proc.UndoCount(), 2);
  TIEEditScope outer(d.proc, "Negativ");
  d.set(60);
  d.proc.SaveUndoCaptioned("Pinsel");  // someone else's step on top
  d.set(70);
  ASSERT_EQ(d.proc.UndoCount(), 2);
  EXPECT_FALSE(outer.Restore());
  EXPECT_FALSE(outer.Rollback());
  EXPECT_EQ(d.get(), 70);
  EXPECT_EQ(d.proc.UndoCaptions(0), "Pinsel");
  EXPECT_EQ(d.proc.UndoCount(), 2);

  // The Undo command took the step away: nothing left to roll back.
  Doc e;
  TIEEditScope step(e.proc, "Negativ");
  e.set(80);
  e.proc.UndoAndSaveRedo();
  e.set(81);
  EXPECT_FALSE(step.Rollback());
  EXPECT_EQ(e.get(), 81);
  EXPECT_EQ(e.proc.RedoCaptions(0), "Negativ");
}

TEST(EditScope, AScopeOutlivingItsPictureTouchesNothing) {
  TIELayerList layers;
  layers.Reset(2, 2, kWhite);
  auto proc = std::make_unique<TImageEnProc>(&layers);
  auto step = std::make_unique<TIEEditScope>(*proc, "Sepia");
  ASSERT_TRUE(step->IsOpen());
  proc.reset();  // the document closed while its dialog was open
  EXPECT_FALSE(step->Rollback());
  step.reset();

  // A processing object re-attached to another picture forgets the steps.
  TImageEnProc p(&layers);
  TIEEditScope s(p, "Sepia");
  TIELayerList other;
  other.Reset(3, 3, kWhite);
  p.Attach(&other, nullptr);
  EXPECT_FALSE(s.Rollback());
  EXPECT_EQ(other.Width(), 3);
}

TEST(EditScope, AStepHandedOverOpenEndsWithItsNewOwner) {
  Doc d;
  TIEEditScope taken;
  EXPECT_FALSE(taken.IsOpen());
  {
    TIEEditScope step(d.proc, "Negativ");
    d.edit();
    taken = std::move(step);
    EXPECT_FALSE(step.IsOpen());
  }
  EXPECT_EQ(d.get(), 99) << "the scope that handed its step over rolls nothing back";
  ASSERT_TRUE(taken.IsOpen());
  EXPECT_EQ(taken.Caption(), "Negativ");
  // Taking another step over rolls the open one back first.
  taken = TIEEditScope(d.proc, "Nothing", false);
  EXPECT_FALSE(taken.IsOpen());
  d.expectAsAtStart();
}

TEST(EditScope, RestoreStartsEachPreviewFromTheSameState) {
  Doc d;
  TIEEditScope preview(d.proc, "Bright_Form");
  for (int strength : {40, 70}) {
    EXPECT_TRUE(preview.Restore());
    d.set(d.get() + strength);
  }
  EXPECT_EQ(d.get(), 72);
  EXPECT_TRUE(preview.IsOpen());
  EXPECT_EQ(d.proc.UndoCaptions(0), "Bright_Form");
  preview.Fold();
  EXPECT_EQ(d.get(), 72);
  EXPECT_EQ(d.proc.UndoCaptions(0), "Sepia");
}
