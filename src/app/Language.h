#pragma once
// The user-interface language and the colour scheme of every window.
//
// Every window is designed with German texts. A control, menu item or window
// with a Tag above 0 is bound to the string-table text Tag + LangOffset
// (English 0, German 10000; "caption#hint"); the same walk that puts the
// texts in place paints the controls with StyleColors. A user language file
// (".mvs", section [Mervalo_Sprache], keys "<Tag>c" and "<Tag>h") can replace
// the texts instead.
//
// The main window owns the language state and its menu; these routines take
// both through a TLanguageEnv, so TForm1 only forwards:
//   Set_Akt_Sprache(Frm)  -> app::SetAktSprache(Frm, env)
//   akt_sprache()         -> app::AktSprache(env)
//   ChangeLan(fname)      -> app::ChangeLan(fname, env)
//   Deutsch1Click / Englisch1Click / eigene1Click -> the routines of that name.
#include <QList>
#include <QObject>
#include <QString>
#include <QWidgetList>
#include <functional>

#include "mytools/StringTable.h"
#include "vcl/Graphics.h"

class QAction;
class QByteArray;
class QMenu;
class QObject;
class QWidget;

namespace vcl {
class TIniFile;
}

namespace app {

// The colours every window paints its controls with (computed by the style
// switch of the main window; the first four come from the settings' [Text],
// whose defaults they start with).
struct TStyleColors {
  vcl::TColor TextColor = 0xFFFFFF;
  vcl::TColor FieldColor = 0xC0C0C0;
  vcl::TColor ButtonBorderColor = 0xFF0000;
  vcl::TColor ButtonBorderDownColor = 0x0000FF;
  vcl::TColor WindowColor = 0x404040;
  vcl::TColor PageColor = 0x404040;
  vcl::TColor GradientBase = 0x404040;
  vcl::TColor GradientEnd = 0x404040;
  vcl::TColor ButtonTextColor = 0xFFFFFF;
  vcl::TColor BorderColor = 0x808080;
  vcl::TColor ButtonNormalColor = 0x505050;
  vcl::TColor ButtonFocusedColor = 0x606060;
  vcl::TColor ButtonHotColor = 0x707070;
};

}  // namespace app

// The preference "ShortCut ausblenden": menu captions lose their '&' marks.
extern bool HideShortCuts;
extern app::TStyleColors StyleColors;

namespace app {

constexpr int kGermanOffset = 10000;
// Controls with a Tag at or above this keep their own colours.
constexpr int kOwnColoursTag = 999990;

// The main window's language state ([Ver] german / english / sprache).
// Exactly one holds: German, English, or the user file `sprache`.
struct LanguageState {
  bool german = true;
  bool english = false;
  QString sprache = QStringLiteral("deutsch");
};

// Face, hot and down colours of the tool-bar styler's glow buttons; copied to
// glow buttons while no visual style is active ("Windows").
struct TGlowAppearance {
  bool valid = false;
  vcl::TColor Color = 0, ColorHot = 0, ColorDown = 0;
};

// What the language routines need of the main window. Pointers may be null
// (a window that does not exist yet); Windows defaults to ApplicationWindows().
struct TLanguageEnv {
  QWidget* Form1 = nullptr;
  LanguageState* State = nullptr;
  QAction* Deutsch2 = nullptr;
  QAction* Englisch2 = nullptr;
  QAction* eigene2 = nullptr;
  QString StyleName = QStringLiteral("Windows");
  vcl::TColor DockColor = vcl::clNone;  // the tool-bar styler's dock colour (panels)
  TGlowAppearance ToolBarGlow;
  QString ProgDir;  // program folder with trailing '/'; empty: platform::ProgramFolder()
  // The blend-mode menus: the main window's, the layer palette's (when it
  // exists) and the layer-name dialog's, which mirrors the palette's captions.
  std::function<QMenu*()> MainOperationMenu;
  std::function<QMenu*()> PaletteOperationMenu;
  std::function<QMenu*()> LayerNameOperationMenu;
  // Switches the picture pack's own messages (true: German, false: English).
  std::function<void(bool german)> SetPackLanguage;
  std::function<QWidgetList()> Windows;
};

// Which text binding and colouring a control gets.
enum class TControlKind {
  Other, Window, Panel, ToolPanel, MenuItem, Menu, Shape, OfficeCheckBox, GlowMenuButton,
  GlowButton, TrackBar, SpinEdit, AdvEdit, Edit, Memo, ComboBox, FontSelector, PageControl,
  TabSheet, ColorSelector, Button, SpeedButton, RadioButton, CheckBox, StaticText, Label,
  OfficeRadioGroup, RadioGroup, AdvGroupBox, GroupBox
};
TControlKind KindOf(const QObject* o);

// The application's windows: top-level widgets that are no menus, tool tips
// or pop-ups; the main window first when given.
QWidgetList ApplicationWindows(QWidget* first = nullptr);
// The components a window owns: every descendant object (controls, menus,
// actions), without the inside of other windows parented to it.
QObjectList OwnedComponents(QWidget* window);

// Caption is the text before the first '#', hint the text after it (at most
// 255 characters); without '#' both are the whole text.
void SplitText(const QString& text, QString& caption, QString& hint);
// A menu caption as shown with HideShortCuts: single '&' marks are dropped,
// a literal "&&" shows as "&".
QString StripShortCuts(const QString& caption);

// Puts the string-table texts of the current language and the colour scheme
// on the controls of frm; with frm = the main window on every window. Every
// window's own caption is renewed whatever frm is. An error on one component
// is logged and the walk goes on.
void SetAktSprache(QWidget* frm, const TLanguageEnv& env);
// Applies the user language file fname to every window. A missing file or key
// changes nothing. Neither LangOffset nor colours change.
void ChangeLan(const QString& fname, const TLanguageEnv& env);
// Re-applies the chosen language (German, English, or the user file); any
// failure ends in the German interface.
void AktSprache(const TLanguageEnv& env);
// The language menu commands.
void Deutsch1Click(const TLanguageEnv& env);
void Englisch1Click(const TLanguageEnv& env);
// Asks for a user language file ("Lade Sprache", "Sprache|*.mvs"); false when
// the user cancelled (nothing changes then).
bool eigene1Click(const TLanguageEnv& env);

// Every window applies the language and colours when it is shown: installs
// an application-wide hook that calls apply(window) whenever a window (no
// menu, tool tip or pop-up) is shown. The main window passes its
// Set_Akt_Sprache; a later call replaces the hook, an empty one removes it.
void InstallLanguageOnShow(std::function<void(QWidget*)> apply);

// User language files are UTF-8; bytes that are not valid UTF-8 are read as
// Windows-1252, the code page translators' tools write.
QString DecodeLanguageFile(const QByteArray& bytes);

// The [Ver] keys of the language in the settings file.
void ReadLanguageSettings(const vcl::TIniFile& ini, LanguageState& state);
void WriteLanguageSettings(vcl::TIniFile& ini, const LanguageState& state);
// [ShortCut] Visible: true hides the short-cut marks.
bool ReadHideShortCuts(const vcl::TIniFile& ini);

// A control whose Tag has no English or no German text in the string table.
struct TMissingText {
  QString window, component;
  int tag = 0;
  bool english = false, german = false;  // which of the two exist
};
// Every Tag bound to a text by a component of the given windows (and the
// windows themselves) that lacks one of its two texts. Tags of kinds that take
// no text and Tags at or above kOwnColoursTag are exempt.
QList<TMissingText> MissingTexts(const QWidgetList& windows);

}  // namespace app
