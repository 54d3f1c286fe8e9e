#pragma once
// The pop-up menu of blend operations that every window offering a layer's
// blend mode carries, built in one place so that all copies agree on their
// items, order and numbers.
//
// Every item that selects an operation is a vcl::TMenuItem whose ImageIndex
// is the operation (TIERenderOperation) and whose Tag is 704 + operation, the
// string-table text of its caption; the language system captions the items
// by that Tag. Separators and sub-menu headers carry Tag -1.
#include <QString>
#include <array>
#include <functional>

#include "imagepack/TIERenderOperation.h"

class QAction;
class QMenu;
class QWidget;
namespace vcl {
class TMenuItem;
}

// The blend operation chosen last in a blend-mode menu, shared by the windows
// that make new layers.
extern TIERenderOperation NewLayerOperation;

namespace blendmenu {

constexpr int TagBase = 704;
constexpr int ItemCount = 43;      // operations 0..42; 43 and 44 are offered by no menu
constexpr int ShortItemCount = 19; // the short variant: "Normal" to "Color/Farbe"

enum class TPlace { Top, Math, Special };

struct TBlendItem {
  TPlace place;
  const char* name;     // the palette's item name
  TIERenderOperation operation;
  const char* caption;  // the caption before the first language pass
  bool separatorAfter;  // top level only
};

// The items in menu order.
extern const std::array<TBlendItem, ItemCount> Items;

// Builds the menu (parented to owner, so the owner's language walk reaches
// it). onClick receives every operation item that is clicked. shortVariant
// gives only the first 19 top-level items, without sub-menus.
QMenu* Build(QWidget* owner, const QString& objectName, std::function<void(vcl::TMenuItem*)> onClick,
             bool shortVariant = false);

// The operation an item selects; -1 for separators, headers and foreign actions.
int OperationOf(const QAction* item);
// The operation item of that operation (in the menu or a sub-menu); null when none.
vcl::TMenuItem* FindItem(QMenu* menu, int operation);

// Unticks every item and ticks the one whose operation equals operation (an
// item of a sub-menu together with its header). Returns the ticked item, or
// null when no item matches (operations 43 and 44).
vcl::TMenuItem* Mark(QMenu* menu, int operation);

// The item's caption as a button shows it (without the menu's accelerator marks).
QString ButtonCaption(const QAction* item);

}  // namespace blendmenu
