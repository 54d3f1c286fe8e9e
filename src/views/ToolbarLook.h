#pragma once
// The own tool-bar and menu look ("Stil2" look 8): every colour, gradient
// direction, step count and grip style of the tool bars, and every colour
// and font of the menus, as two plain structs. A look is kept as a pair of
// files: ".sty" holds the tool-bar half, ".mty" beside it the menu half, each
// an ini file that starts with [Look] Version=1.
//
// Reading treats the file as hostile: only regular files up to 64 KiB are
// read, a file without the format line is refused whole, an unknown key is
// ignored and a value outside its range leaves that one property at its
// default. The properties are declared once, in a table per half; the
// customiser builds its pages from the same tables.
#include <QString>
#include <QStringList>
#include <vector>

#include "vcl/Graphics.h"

namespace looks {

// Gradient kinds of a button face: the selector lists them in this order.
enum TGradientKind { gkDiagonalBackward = 0, gkDiagonalForward = 1, gkRadial = 2, gkVertical = 3 };
enum TDirection { dirHorizontal = 0, dirVertical = 1 };
enum TGripStyle { gsDots = 0, gsFlatDots, gsSingleLine, gsDoubleLine, gsNone };

// One state of a glow button: the face's colours and its mirror half.
struct TButtonFace {
  vcl::TColor Color, ColorTo, MirrorColor, MirrorColorTo;
  int Direction = gkVertical, MirrorDirection = gkVertical;
  bool operator==(const TButtonFace&) const = default;
};

struct TToolbarLook {
  TButtonFace Normal{0xF0F0F0, 0xE0E0E0, 0xD8D8D8, 0xE8E8E8};
  TButtonFace Hot{0xCCF4FF, 0x91E1FF, 0x63C8FF, 0x8DEBFF};
  TButtonFace Down{0x66BAFE, 0x4E9EF8, 0x2E7AF0, 0x5AA8FE};
  TButtonFace Disabled{0xF4F4F4, 0xF0F0F0, 0xECECEC, 0xF0F0F0};
  vcl::TColor ToolbarColor = 0xEEEEEE, ToolbarColorTo = 0xD8D4D4;
  vcl::TColor PanelColor = 0xE6E2E2, PanelColorTo = 0xD0C8C8;
  vcl::TColor RightHandleColor = 0xD0C8C8, RightHandleColorTo = 0xA09898;
  int ToolbarDirection = dirVertical, PanelDirection = dirVertical;
  int ToolbarSteps = 64, PanelSteps = 64;
  int Grip = gsDots;
  // The pages and tabs of the windows (the third page of the customiser).
  vcl::TColor PageColor = 0xF0F0F0, PageGradientColor = 0xE0E0E0, PageTextColor = 0x000000,
              PageBorderColor = 0x808080;
  bool operator==(const TToolbarLook&) const = default;
};

struct TMenuFont {
  QString Name = QStringLiteral("Arial");
  int Size = 9;
  bool Bold = false, Italic = false, Underline = false;
  vcl::TColor Color = 0x000000;
  bool System = false;  // the desktop's menu font instead of the above
  bool operator==(const TMenuFont&) const = default;
};

// A highlighted band of the menus (hover, check mark, radio mark): two
// gradient colours, a border and the gradient's direction.
struct TMenuBand {
  vcl::TColor Color, ColorTo, Border;
  int Direction = dirVertical;
  bool operator==(const TMenuBand&) const = default;
};

struct TMenuLook {
  vcl::TColor MenuColor = 0xF0F0F0, MenuColorTo = 0xE0E0E0;
  int MenuDirection = dirVertical;
  TMenuFont RootFont;
  TMenuBand MenuOver{0xCCF4FF, 0x91E1FF, 0x3C8CC8};
  vcl::TColor MirrorOverColor = 0x91E1FF, MirrorOverColorTo = 0xCCF4FF, OverFontColor = 0x000000;
  vcl::TColor SubMenuColor = 0xFAFAFA, SubMenuColorTo = 0xFAFAFA;
  int SubMenuDirection = dirVertical;
  TMenuFont SubMenuFont;
  TMenuBand Check{0x91E1FF, 0x63C8FF, 0x3C8CC8};
  TMenuBand Radio{0x91E1FF, 0x63C8FF, 0x3C8CC8};
  vcl::TColor IconBarColor = 0xF0F0F0, IconBarColorTo = 0xE0E0E0;
  int IconBarDirection = dirHorizontal;
  bool operator==(const TMenuLook&) const = default;
};

// One property of a look: its key in the file, what it holds and where.
struct TLookProperty {
  enum TKind { Color, Choice, Number, Flag, FontName };
  const char* key;
  TKind kind;
  int min = 0, max = 0;       // Choice (index into choices) and Number
  QStringList choices = {};   // Choice: the selector's items
  vcl::TColor* color = nullptr;
  int* number = nullptr;      // Choice and Number
  bool* flag = nullptr;
  QString* text = nullptr;
};
// The tables of one look; the pointers point into the look given.
std::vector<TLookProperty> ToolbarProperties(TToolbarLook& look);
std::vector<TLookProperty> MenuProperties(TMenuLook& look);

// ".sty" and ".mty" of a look path (either extension given, or none).
QString ToolbarFile(const QString& path);
QString MenuFile(const QString& path);

// Writes one half (atomically). False and the reason when it failed.
bool SaveToolbarLook(const QString& file, const TToolbarLook& look, QString* error = nullptr);
bool SaveMenuLook(const QString& file, const TMenuLook& look, QString* error = nullptr);
// Reads one half. A missing, oversized or non-regular file, or one without
// the format line, gives false and leaves look untouched; otherwise look
// starts from the defaults and takes every valid value of the file.
// rejected (when given) lists the keys whose values were refused.
bool LoadToolbarLook(const QString& file, TToolbarLook& look, QStringList* rejected = nullptr);
bool LoadMenuLook(const QString& file, TMenuLook& look, QStringList* rejected = nullptr);

}  // namespace looks

namespace looks {
// Style sheets that draw a look with Qt's widgets: the tool bars and their
// buttons, and a menu bar with its menus. Used by the main window for the
// own look and by the customiser's preview.
QString ToolbarStyleSheet(const TToolbarLook& look);
QString MenuStyleSheet(const TMenuLook& look);
}  // namespace looks
