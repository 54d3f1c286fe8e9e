#pragma once
// The main window's menus and tool bars as data: one row per menu, menu item,
// separator, tool bar and tool-bar control, in the order they appear. The
// builders walk the rows once (TForm1::buildMenus, TForm1::buildToolBars);
// the language test, the document-state table (what opening and closing
// documents do to a control, docstate::DocControlTable) and the tool-bar
// icons read the same rows.
//
// Adding a menu item or a tool button is one row in MainWindow_commands.cpp:
//
//   {.kind = kItem, .name = "Print1", .parent = "datei2", .caption = "Drucken", .tag = 366,
//    .shortcut = "Ctrl+P", CALL(Print1Click), .rules = E | D, .icon = "document-print"},
//
// and, for a Tag of its own, its English text n and German text n + 10000 in
// mytools/res/strings.txt. The columns:
// - kind, name (object name, unique), parent (object name of the menu, tool
//   bar or container the row goes into; null: the menu bar, or the main
//   window for a tool bar);
// - caption: the designed German text; tag: the string-table number that
//   replaces it in the chosen language (hint after '#'). A row that shows a
//   name, a number or a value instead carries cfNoText and no Tag;
// - shortcut: a key sequence in portable text ("Ctrl+S", "F12");
// - handler (with its name for the error report): what a click runs. An item
//   or button without one is a command not built yet: it is shown disabled,
//   whatever its rules or other code say, until its row gets a handler.
//   Check items whose mark is the setting itself (cfOption), buttons whose
//   command is their drop-down menu (cfDropDown) and value controls (check
//   boxes, track bars, spin edits, colour and font selectors, combo boxes)
//   need none;
// - rules: what opening and closing documents, the idle update and the status
//   tick do to the control (docstate::TDocControlRule);
// - flags (TRowFlag); icon: a freedesktop icon name, from the desktop's theme
//   or the fallback theme, at the size and in the colour of the icon set (a
//   tool button with an icon shows the icon instead of its caption); hint,
//   image index, exclusive group, ranges; items: a combo box's choices, or the
//   object name of a drop-down button's menu;
// - slot: the TForm1 member that keeps the object, when code needs it by name.
#include <cstdint>
#include <variant>
#include <vector>

#include "app/MainWindow_documents.h"

class QIcon;
class QImage;
class QMenu;
class QObject;
class QToolBar;
class QWidget;
class TForm1;

namespace vcl {
class TAdvGlowButton;
class TAdvSpinEdit;
class TAdvTrackBar;
class TCheckBox;
class TColorSelector;
class TComboBox;
class TFontSelector;
class TLabel;
class TMenuItem;
}  // namespace vcl

namespace commands {

enum TRowKind : uint8_t {
  kMenu,       // a menu of the menu bar, a sub-menu, or a pop-up of its own (cfPopup)
  kItem,       // a menu item
  kSeparator,  // a menu separator
  kToolBar,    // a tool bar of the main window (area: Qt::ToolBarArea)
  kContainer,  // a column of buttons inside a tool bar
  kButton,     // a glow button
  kCheckBox,
  kTrackBar,   // min, max, value; width: the longest it may grow
  kSpinEdit,   // min, max, value
  kColor,      // value: the colour
  kComboBox,   // items: the choices, separated by '|'
  kFont,
  kLabel,      // a caption beside a control (the brush bar's value names)
};

enum TRowFlag : uint32_t {
  cfCheckable = 1u << 0,
  cfChecked = 1u << 1,      // checked at start
  cfHidden = 1u << 2,       // not visible at start
  cfDisabled = 1u << 3,     // disabled at start, though built
  cfOption = 1u << 4,       // check item whose mark is the setting: needs no handler
  cfDropDown = 1u << 5,     // the command is the drop-down menu that its owner attaches
  cfNoText = 1u << 6,       // shows a name, number or value: no text of its own
  cfUnnumbered = 1u << 7,   // not one of the File menu's numbered positions (TForm1::DateiItems)
  cfBreakBefore = 1u << 8,  // the tool bar starts a new row
  cfPopup = 1u << 9,        // a menu of its own, shown by a button
  cfToolButton = 1u << 10,  // one of the exclusive tool buttons: choosing another tool releases it
};

// What a click runs; sender is the clicked item or button.
using THandler = void (*)(TForm1& form, QObject* sender);

// The member of TForm1 that keeps a row's object.
using TSlot = std::variant<std::monostate, QMenu* TForm1::*, vcl::TMenuItem* TForm1::*, QToolBar* TForm1::*,
                           QWidget* TForm1::*, vcl::TAdvGlowButton* TForm1::*, vcl::TCheckBox* TForm1::*,
                           vcl::TAdvTrackBar* TForm1::*, vcl::TAdvSpinEdit* TForm1::*,
                           vcl::TColorSelector* TForm1::*, vcl::TComboBox* TForm1::*, vcl::TFontSelector* TForm1::*,
                           vcl::TLabel* TForm1::*>;

struct TCommandRow {
  TRowKind kind = kItem;
  const char* name = nullptr;
  const char* parent = nullptr;
  const char* caption = nullptr;
  int tag = 0;
  const char* shortcut = nullptr;
  const char* handlerName = nullptr;
  THandler handler = nullptr;
  uint32_t rules = 0;
  uint32_t flags = 0;
  const char* icon = nullptr;
  const char* hint = nullptr;
  int imageIndex = -1;
  int group = 0;  // items of one menu with the same group > 0 exclude each other
  int min = 0, max = 0, value = 0;
  int width = 0;
  int area = 0;  // tool bars: Qt::ToolBarArea; 0 is the top
  const char* items = nullptr;  // combo boxes: "a|b|c"; drop-down buttons: the menu's object name
  TSlot slot = {};

  // An item or button whose command exists (or that needs none).
  bool Built() const;
  // A row that the user clicks to run a command (items and buttons).
  bool IsCommand() const { return kind == kItem || kind == kButton; }
};

// Every row of the main window's menus and tool bars, in building order.
const std::vector<TCommandRow>& MainCommandTable();
// The layer commands' rows (MainWindow_commands_layers.cpp), part of the table above.
const std::vector<TCommandRow>& LayerCommandRows();

// The document-state rules of the rows that have any, for the one table of
// document controls. A command not built yet keeps only the rules that hide
// or disable it.
std::vector<docstate::TDocControl> CommandDocControls();

// The theme asked for icons the desktop's theme lacks; tools/packages.txt
// installs it (./run installs what is missing).
inline constexpr const char* kFallbackIconTheme = "Adwaita";
// Lets icons come from the desktop's theme, else from the fallback theme.
void UseIconThemes();
// The freedesktop icon name at px pixels: in colour, or grey with its colour
// under the mouse. Null when neither theme has it.
QIcon ToolbarIcon(const char* name, int px, bool colour);
QImage GreyOf(const QImage& colour);

// The property that marks the exclusive tool buttons (cfToolButton).
inline constexpr const char* kToolButtonProperty = "mvToolButton";

// Keeps o disabled whatever later code asks: a command that is not built yet.
void HoldDisabled(QObject* o);
bool HeldDisabled(const QObject* o);

}  // namespace commands

// A row's handler: CALL(Exit1Click) runs form.Exit1Click(); arguments may use sender.
// A dialog-opening command runs its handler's row of app/DialogCommands.h;
// while the row's dialog is not built yet the control names the row only
// and is shown disabled.
#define OPEN(name) .handlerName = name, .handler = [](TForm1 & f, QObject * sender) { f.RunOpener(name, sender); }
#define OPENS_LATER(name) .handlerName = name

#define CALL(method, ...)                                                          \
  .handlerName = #method, .handler = [](TForm1 & f, [[maybe_unused]] QObject * sender) { \
    f.method(__VA_ARGS__);                                                         \
  }
