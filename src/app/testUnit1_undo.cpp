// Undo and Redo of the main window: the commands, the caption refresh of the
// menu items and buttons, and the stack work they share.
#include "app/testUnit1_undo.h"

#include "imagepack/TImageEnProc.h"

namespace undomenu {

// A null proc counts as empty stacks, which gives the plain captions and disables everything. The
// undo menu item follows CanUndo, while its button follows the number of entries.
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

// Unlike MenuState, captions here depend on CanUndo and CanRedo, and each hint simply repeats its
// caption.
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
  for (const char* n : {"RepStamp", "RepStamp1", "BrushLayer", "RepBrush", "FXText"})
    if (name == QLatin1String(n)) return true;
  return false;
}

// Walks downwards so that a removal does not shift layers still to be visited; layer 0 always
// stays. With magnifierShown set, the top layer is tested only for "Lupe"; the flag is then
// cleared, and the layers below are tested against the tool names. A list holding just layer 0
// leaves the flag as it was.
int RemoveToolLayers(TIELayerList& layers, bool& magnifierShown, const std::function<void()>& closeMagnifier,
                     const std::function<void()>& afterEach) {
  int removed = 0;
  for (int i = layers.LayersCount() - 1; i >= 1; --i) {
    const QString name = layers[i].Name;
    if (magnifierShown) {
      // The magnifier's layer is always the top one; below it nothing else is tested.
      if (name == QLatin1String("Lupe") && layers.LayersRemove(i)) ++removed;
      magnifierShown = false;
      if (closeMagnifier) closeMagnifier();
    } else if (IsToolLayerName(name) && layers.LayersRemove(i)) {
      ++removed;
    }
    // Called for every visited layer, whether or not it was removed.
    if (afterEach) afterEach();
  }
  return removed;
}

// Without redoChange, Undo and ClearUndo run as a pair in this order, and no redo entry is
// requested.
bool UndoOnce(TImageEnProc& proc, bool redoChange) {
  if (!proc.CanUndo()) return false;
  if (redoChange) {
    proc.UndoAndSaveRedo();
  } else {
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
