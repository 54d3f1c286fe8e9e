#pragma once
// The main window's dialog-opening commands as one table: for every handler
// the checks it makes in order, the help topic it sets, the dispatcher key it
// passes (always committing a pending action layer first) and the steps it
// takes around the dispatcher. TForm1::RunOpener walks a row; the handlers
// of TForm1 and the command rows of the menus and tool bars only name their
// row.
#include <QString>
#include <functional>
#include <vector>

class QObject;

namespace dialogcmd {

// Checks, made in this order; the command does nothing when one fails.
enum TCheck : unsigned {
  ckDocument = 1u << 0,         // a current document exists
  ckImageLayer = 1u << 1,       // image layer and no pasted selection kept (both asked)
  ckImageLayerOnly = 1u << 2,   // image layer, no question about a pasted selection
  ckActiveDocument = 1u << 3,   // Active_Child(true) reports a document
  ckImageElseActive = 1u << 4,  // image layer, or failing that an active document
  ckPixelFormat = 1u << 5,      // a 24-bit picture or a mask layer, else the row's message
};

// Steps around the dispatcher.
enum TStep : unsigned {
  stEndTool = 1u << 0,          // before: the neutral tool ends a running one
  stSelectionMode = 1u << 1,    // before: with the copy button enabled, scroll plus rectangle selection
  stGradientMap = 1u << 2,      // a right click on the document opens the gradient map instead
  stUnsharpMask = 1u << 3,      // no key: the unsharp-mask command decides itself
  stActiveChild = 1u << 4,      // after: Active_Child(false)
  stRepaint = 1u << 5,          // after: the document view repainted
  stProcessEvents = 1u << 6,    // after: pending messages processed
  stBlurSelection = 1u << 7,    // after: layers deselected, the action layer current, selection movable
  stSharpSelection = 1u << 8,   // after: selection movable and scrollable
};

struct TOpener {
  const char* handler;   // the TForm1 handler of the row
  const char* controls;  // its menu items and buttons, '|' between them
  unsigned checks = 0;
  const char* help = nullptr;   // hhTopic before the dispatcher
  const char* key = nullptr;    // the dispatcher key
  unsigned steps = 0;
  const char* pixelMessage = nullptr;  // ckPixelFormat's message
  const char* alias = nullptr;  // runs this handler's row instead (with the same sender)
};

const std::vector<TOpener>& Openers();
const TOpener* OpenerOf(const QString& handler);

// Where a row's key goes: the main window's dispatcher unless a test puts a
// recorder in its place.
struct THooks {
  std::function<void(QObject* Sender, const QString& key)> Dispatch;
};
THooks& Hooks();

}  // namespace dialogcmd
