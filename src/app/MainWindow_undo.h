#pragma once
// What the Undo and Redo commands show and do to a document's stacks, apart
// from the window: the captions, hints and enabled states of the two menu
// items and buttons, the removal of tool layers, and one step each way.
#include <QString>
#include <functional>

class TImageEnProc;
class TIELayerList;

namespace undomenu {

struct TItemState {
  QString caption;  // menu item
  bool enabled = false;
  QString hint;     // tool button
  bool buttonEnabled = false;
};

struct TUndoRedoState {
  TItemState undo, redo;
};

// The full refresh after Undo, Redo and palette changes. proc null: no document.
// With nothing to undo the item reads "&Undo" and the button hint "verwerfen ".
TUndoRedoState MenuState(const TImageEnProc* proc);
// The shorter refresh after a document switch: the button hints take the item
// captions; the buttons' enabled states are left as they are (buttonEnabled unused).
TUndoRedoState ChildState(const TImageEnProc* proc);

// Tool layers that Undo removes.
bool IsToolLayerName(const QString& name);
// Removes the tool layers from the top down to layer 1. While the magnifier is
// shown only the top layer is tested for it ("Lupe"); when it goes the
// magnifier is reported closed through closeMagnifier. afterEach runs after
// every layer looked at. Returns how many layers went.
int RemoveToolLayers(TIELayerList& layers, bool& magnifierShown, const std::function<void()>& closeMagnifier = {},
                     const std::function<void()>& afterEach = {});

// One Undo: with redoChange the undone state is kept as a redo step under the
// same caption. False when there is nothing to undo.
bool UndoOnce(TImageEnProc& proc, bool redoChange);
// One Redo: the current state becomes an undo step under the redo step's
// caption (the redo list stays), then the redo step is restored and dropped.
bool RedoOnce(TImageEnProc& proc);

}  // namespace undomenu
