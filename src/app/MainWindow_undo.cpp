// Undo and Redo of the main window: the commands, the caption refresh of the
// menu items and buttons, and the stack work they share.
#include "app/MainWindow_undo.h"

#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "app/Childwin.h"
#include "app/Imageprocessing_Unit.h"
#include "app/MainWindow.h"
#include "imagepack/TImageEnProc.h"
#include "vcl/Dialogs.h"
#include "views/Lupe_Unit.h"

namespace undomenu {

// The two counts choose the captions and the button states. A null proc gives zero counts and
// empty texts, so the result is the plain captions with everything disabled. With two undo steps
// and "Blur" as caption 0, the item reads "&verwerfen Blur" and the hint "verwerfen Blur".
TUndoRedoState MenuState(const TImageEnProc* proc) {
  const int undoCount = proc ? proc->UndoCount() : 0, redoCount = proc ? proc->RedoCount() : 0;
  const QString u = proc ? proc->UndoCaptions(0) : QString(), r = proc ? proc->RedoCaptions(0) : QString();
  TUndoRedoState s;
  s.undo.caption = undoCount > 0 ? QStringLiteral("&verwerfen ") + u : QStringLiteral("&Undo");
  s.undo.enabled = proc && proc->CanUndo();
  s.undo.hint = QStringLiteral("verwerfen ") + u;
  s.undo.buttonEnabled = undoCount > 0;
  s.redo.caption = redoCount > 0 ? QStringLiteral("&rückgängig ") + r : QStringLiteral("&Redo ");
  s.redo.enabled = redoCount > 0;
  s.redo.hint = QStringLiteral("rückgängig ") + r;
  s.redo.buttonEnabled = redoCount > 0;
  return s;
}

// The enabled flags are set first because the captions depend on them: a true flag implies a
// non-null proc, so the caption lines may dereference it.
TUndoRedoState ChildState(const TImageEnProc* proc) {
  TUndoRedoState s;
  s.undo.enabled = proc && proc->CanUndo();
  s.undo.caption = s.undo.enabled ? QStringLiteral("Undo ") + proc->UndoCaptions(0) : QStringLiteral("Undo");
  s.undo.hint = s.undo.caption;
  s.redo.enabled = proc && proc->CanRedo();
  s.redo.caption = s.redo.enabled ? QStringLiteral("Redo ") + proc->RedoCaptions(0) : QStringLiteral("Redo");
  s.redo.hint = s.redo.caption;
  return s;
}

bool IsToolLayerName(const QString& name) {
  // The match is exact and case-sensitive. "Lupe" is missing on purpose of this list's use:
  // RemoveToolLayers handles it in its own branch.
  for (const char* n : {"RepStamp", "RepStamp1", "BrushLayer", "RepBrush", "FXText"})
    if (name == QLatin1String(n)) return true;
  return false;
}

int RemoveToolLayers(TIELayerList& layers, bool& magnifierShown, const std::function<void()>& closeMagnifier,
                     const std::function<void()>& afterEach) {
  int removed = 0;
  // Counting down keeps the indices still to visit valid when a layer goes, and layer 0 is never
  // touched. With layers 0 to 3, "BrushLayer" at 1, "Lupe" at 3 and the magnifier shown, 3 and
  // then 1 go and the result is 2.
  for (int i = layers.LayersCount() - 1; i >= 1; --i) {
    const QString name = layers[i].Name;
    if (magnifierShown) {
      // The magnifier's layer is always the top one; below it nothing else is tested.
      if (name == QLatin1String("Lupe") && layers.LayersRemove(i)) ++removed;
      // This is the caller's own flag. Clearing it sends the lower layers to the tool name test
      // and lets closeMagnifier run at most once.
      magnifierShown = false;
      if (closeMagnifier) closeMagnifier();
    } else if (IsToolLayerName(name) && layers.LayersRemove(i)) {
      ++removed;
    }
    // The test is needed because calling an empty std::function throws.
    if (afterEach) afterEach();
  }
  return removed;
}

bool UndoOnce(TImageEnProc& proc, bool redoChange) {
  if (!proc.CanUndo()) return false;
  if (redoChange) {
    proc.UndoAndSaveRedo();
  } else {
    // Undo must run before ClearUndo, which drops the step being restored.
    proc.Undo();
    proc.ClearUndo();
  }
  return true;
}

bool RedoOnce(TImageEnProc& proc) {
  if (!proc.CanRedo()) return false;
  proc.RedoAndSaveUndo();
  return true;
}

}  // namespace undomenu

// ---- the main window's commands ------------------------------------------------------

namespace {

// Either pointer may be null. buttonState must be false for a ChildState result, whose
// buttonEnabled stays false and would disable the button.
void apply(vcl::TMenuItem* item, vcl::TAdvGlowButton* button, const undomenu::TItemState& s, bool buttonState) {
  if (item) {
    item->SetCaption(s.caption);
    item->setEnabled(s.enabled);
  }
  if (button) {
    button->SetHint(s.hint);
    if (buttonState) button->setEnabled(s.buttonEnabled);
  }
}

}  // namespace

// The short form (after a document switch) leaves the buttons' enabled states alone.
static void showUndoRedo(TForm1* f, bool shortForm) {
  // Active_Child is asked before ActiveChild is dereferenced; without a document both state
  // functions get null.
  const TImageEnProc* proc = f->Active_Child(true) ? &ActiveChild->Proc() : nullptr;
  const undomenu::TUndoRedoState s = shortForm ? undomenu::ChildState(proc) : undomenu::MenuState(proc);
  apply(f->Undo2, f->Undo_AdvGlowButton, s.undo, !shortForm);
  apply(f->Redo2, f->Redo_AdvGlowButton, s.redo, !shortForm);
}

void TForm1::UpdateUndoRedoMenu() { showUndoRedo(this, false); }
void TForm1::UpdateChildUndoRedo() { showUndoRedo(this, true); }

void TForm1::UndoClick(QObject* Sender) {
  TMDIChild* c = CommandDocument();
  if (!c) return;
  if (c->Layers().CurrentLayer().Name == QLatin1String("Mask")) return;
  // An open quick correction is discarded as a whole.
  if (QuickCorrOpen) {
    RawReset_AdvGlowButtonClick(Move_AdvGlowButton);
    return;
  }
  if (EditChannel != QLatin1Char('A')) {
    vcl::MessageDlg(QStringLiteral("Undo nur im RGB Kanal möglich! Undo only possible in RGB Channel !"),
                    vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    return;
  }
  // Asked before any layer is merged or removed, so a click with nothing to undo leaves the
  // document as it is.
  if (!c->Proc().CanUndo()) {
    vcl::MessageDlg(QStringLiteral("Nothing to Undo!"), vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    return;
  }
  if (c->templayer) {
    MergeTemplayer(Sender, true);
    UpdateUndoRedoMenu();
  }
  TIELayerList& layers = c->Layers();
  TIELayer& cur = layers.CurrentLayer();
  // One negative coordinate resets both: (-5, 30) becomes (0, 0). This comes before the removal
  // below, after which cur may refer to a layer that is gone.
  if (cur.PosX < 0 || cur.PosY < 0) cur.PosX = cur.PosY = 0;
  c->brushlayernr = -1;
  undomenu::RemoveToolLayers(layers, LupeActive, [] {
    if (Lupe_Form) Lupe_Form->close();
  });
  // redochange is read here as it stood before the click. It is set to true further down, so the
  // next Undo keeps a redo step unless other code resets it.
  undomenu::UndoOnce(c->Proc(), c->redochange);
  if (Sender == Undo_AdvGlowButton) {
    Move_AdvGlowButtonClick(Move_AdvGlowButton);
    hhTopic = QStringLiteral("undo.htm");
  }
  if (softdraw || sharpdraw || imgrubber) newwork = true;
  c->redochange = true;
  // templayer is tested again because the merge and the undo step lie between the two tests.
  if (c->templayer) ReSetTemplayer(Sender, LastNewTmpLayer, LastLeer);
  c->PictureChanged();
  info(c, c->PixelFormat());
  UpdateUndoRedoMenu();
  Refresh_Channel(EditChannel.unicode());
  Active_Child(false);
}

void TForm1::Redo_ToolButtonClick(QObject* Sender) {
  if (Active_Child(true) && DocumentBusy(ActiveChild)) return;
  // A channel view shows a grey picture; restoring a colour step into it would mix the two.
  if (EditChannel != QLatin1Char('A')) {
    if (!Active_Child(true)) return;
    vcl::MessageDlg(QStringLiteral("Undo nur im RGB Kanal möglich! Undo only possible in RGB Channel !"),
                    vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    return;
  }
  RemoveTemplayer(Sender);
  // The document is asked for again after RemoveTemplayer, and only then is ActiveChild taken.
  if (!Active_Child(false)) return;
  TMDIChild* c = ActiveChild;
  // An empty redo list shows no message, unlike Undo; only the menu is refreshed.
  if (!undomenu::RedoOnce(c->Proc())) {
    UpdateUndoRedoMenu();
    return;
  }
  if (softdraw || sharpdraw) newwork = true;
  if (c->templayer) ReSetTemplayer(Sender, LastNewTmpLayer, LastLeer);
  c->PictureChanged();
  info(c, c->PixelFormat());
  // The refresh must follow RedoOnce, since the captions are read from the changed lists.
  UpdateUndoRedoMenu();
  hhTopic = QStringLiteral("redo.htm");
  Refresh_Channel(EditChannel.unicode());
  Active_Child(false);
}
