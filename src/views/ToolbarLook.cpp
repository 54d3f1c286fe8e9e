/*
 * Turns the two look structs into tables of keyed, typed pointers and uses those tables to write
 * and read ini files; separate functions turn the same structs into Qt style sheets. Saving runs
 * from a look through its property table to the ini file, and loading runs the same table
 * backwards into a default look that replaces the caller's only on success. Key, range and target
 * field are therefore stated together in ToolbarProperties and MenuProperties, and a new property
 * added there is saved and loaded without further code. The tables hold raw pointers, so a look
 * must outlive its table. Nothing is shared between calls but constant lists.
 */
#include "views/ToolbarLook.h"

#include <QFileInfo>

#include "vcl/IniFiles.h"

namespace looks {

namespace {

constexpr const char* kSection = "Look";
// load accepts exactly this number, so raising it makes every file written before unreadable.
constexpr int kVersion = 1;
constexpr qint64 kMaxFileSize = 64 * 1024;

// The position in this list is the value kept in the file and must match TGradientKind: "Radial"
// is item 2, as gkRadial is 2. Reordering would change the meaning of saved looks.
const QStringList& gradientKinds() {
  static const QStringList k{QStringLiteral("DiagonalBackward"), QStringLiteral("DiagonalForward"),
                             QStringLiteral("Radial"), QStringLiteral("Vertical")};
  return k;
}
// The same rule holds here, with TDirection as the matching enum.
const QStringList& directions() {
  static const QStringList k{QStringLiteral("Horizontal"), QStringLiteral("Vertical")};
  return k;
}

// These helpers fill TLookProperty by position, with nullptr for the pointers a kind does not use,
// so the order of its members must not change. For colours and flags load tests fixed limits of
// its own and does not look at min and max.
TLookProperty colour(const char* key, vcl::TColor& c) { return {key, TLookProperty::Color, 0, 0xFFFFFF, {}, &c}; }
// The upper limit comes from the list: five grip styles give 0 to 4. A longer list widens what
// load accepts.
TLookProperty choice(const char* key, int& v, const QStringList& items) {
  return {key, TLookProperty::Choice, 0, int(items.size()) - 1, items, nullptr, &v};
}
TLookProperty number(const char* key, int& v, int min, int max) {
  return {key, TLookProperty::Number, min, max, {}, nullptr, &v};
}
TLookProperty flag(const char* key, bool& b) { return {key, TLookProperty::Flag, 0, 1, {}, nullptr, nullptr, &b}; }

// The four colours and two directions of one button state, keys "<prefix>Color" ….
void addFace(std::vector<TLookProperty>& out, const char* const keys[6], TButtonFace& f) {
  // The keys are matched by position: four colours, then the two directions. Swapped entries in a
  // key array would still compile but store values under the wrong names.
  out.push_back(colour(keys[0], f.Color));
  out.push_back(colour(keys[1], f.ColorTo));
  out.push_back(colour(keys[2], f.MirrorColor));
  out.push_back(colour(keys[3], f.MirrorColorTo));
  out.push_back(choice(keys[4], f.Direction, gradientKinds()));
  out.push_back(choice(keys[5], f.MirrorDirection, gradientKinds()));
}

// Keys "<band>Color", "<band>ColorTo", "<band>Border", "<band>Direction".
void addBand(std::vector<TLookProperty>& out, const char* const keys[4], TMenuBand& b) {
  out.push_back(colour(keys[0], b.Color));
  out.push_back(colour(keys[1], b.ColorTo));
  out.push_back(colour(keys[2], b.Border));
  out.push_back(choice(keys[3], b.Direction, directions()));
}

void addFont(std::vector<TLookProperty>& out, const char* const keys[7], TMenuFont& f) {
  // A font name has no numeric range; load checks its length instead.
  out.push_back({keys[0], TLookProperty::FontName, 0, 0, {}, nullptr, nullptr, nullptr, &f.Name});
  // The limits apply when a file is read; save writes whatever size the look holds.
  out.push_back(number(keys[1], f.Size, 6, 72));
  out.push_back(flag(keys[2], f.Bold));
  out.push_back(flag(keys[3], f.Italic));
  out.push_back(flag(keys[4], f.Underline));
  out.push_back(colour(keys[5], f.Color));
  out.push_back(flag(keys[6], f.System));
}

bool save(const QString& file, std::vector<TLookProperty> props, QString* error) {
  vcl::TIniFile ini(file);
  // Old content is dropped first, so keys that are not in the table do not survive a save.
  ini.Clear();
  ini.WriteInteger(kSection, QStringLiteral("Version"), kVersion);
  for (const TLookProperty& p : props) {
    const QString key = QString::fromLatin1(p.key);
    switch (p.kind) {
      case TLookProperty::Color: ini.WriteColor(kSection, key, *p.color); break;
      // Choices are stored as their index, so they share the number pointer and the integer
      // format.
      case TLookProperty::Choice:
      case TLookProperty::Number: ini.WriteInteger(kSection, key, *p.number); break;
      case TLookProperty::Flag: ini.WriteBool(kSection, key, *p.flag); break;
      case TLookProperty::FontName: ini.WriteString(kSection, key, *p.text); break;
    }
  }
  return ini.UpdateFile(error);
}

// Each value is checked on its own: one bad key costs that property only.
bool load(const QString& file, std::vector<TLookProperty> props, QStringList* rejected) {
  const QFileInfo fi(file);
  // Checked before the ini file is opened, so an oversized file is never parsed. Exactly 65536
  // bytes still pass.
  if (!fi.exists() || !fi.isFile() || fi.size() > kMaxFileSize) return false;
  const vcl::TIniFile ini(file);
  // A missing Version reads as 0 and is refused like a wrong one, before any property has been
  // written.
  if (ini.ReadInteger(kSection, QStringLiteral("Version"), 0) != kVersion) return false;
  for (const TLookProperty& p : props) {
    const QString key = QString::fromLatin1(p.key);
    // An absent key is no error: the property keeps its value and the key is not listed as
    // rejected.
    if (!ini.ValueExists(kSection, key)) continue;
    const QString raw = ini.ReadString(kSection, key, QString()).trimmed();
    bool ok = false;
    // Only decimal text converts; "0xFF" or "true" leaves ok false. The wide type matters:
    // 4294967306 cut to int would be 10 and pass as a font size, but here it is compared at full
    // size and refused.
    const long long v = raw.toLongLong(&ok);
    switch (p.kind) {
      case TLookProperty::Color:
        ok = ok && v >= 0 && v <= 0xFFFFFF;
        if (ok) *p.color = vcl::TColor(v);
        break;
      case TLookProperty::Choice:
      case TLookProperty::Number:
        // With a font size of 80 the range 6 to 72 fails, the field stays at 9 and the key goes to
        // rejected.
        ok = ok && v >= p.min && v <= p.max;
        if (ok) *p.number = int(v);
        break;
      case TLookProperty::Flag:
        ok = ok && (v == 0 || v == 1);
        if (ok) *p.flag = v == 1;
        break;
      case TLookProperty::FontName:
        // The number test above means nothing for a name, so ok is set afresh. Raw is already
        // trimmed, so a name of blanks counts as empty.
        ok = !raw.isEmpty() && raw.size() <= 64;
        if (ok) *p.text = raw;
        break;
    }
    if (!ok && rejected) *rejected << key;
  }
  // True says the file was accepted, not that each value was; the caller learns of refused values
  // through rejected alone.
  return true;
}

}  // namespace

std::vector<TLookProperty> ToolbarProperties(TToolbarLook& l) {
  // The key spellings are the file format, irregular abbreviations included. A renamed key is
  // simply not found in older files, and its property falls back to the default without being
  // reported.
  static const char* const normal[6] = {"ButtonColor", "ButtonColorTo", "BtnMirrorColor", "BtnMirrorColorTo",
                                        "ButtonDirection", "BtnMirrorDirection"};
  static const char* const hot[6] = {"ButtonHotColor", "BtnHotColorTo", "BtnHotMirrorColor", "BtnHotMirrColorTo",
                                     "BtnHotDirection", "BtnHotMirrDirection"};
  static const char* const down[6] = {"ButtonDownColor", "BtnDownColorTo", "BtnDownMirrorColor",
                                      "BtnDownMirrColorTo", "BtnDownDirection", "BtnDownMirrDirection"};
  static const char* const disabled[6] = {"BtnDisabledColor", "BtnDisabledColorTo", "BtnDisabMirrorColor",
                                          "BtnDisabMirrColorTo", "BtnDisabDirection", "BtnDisabMirrDirection"};
  // The order of the entries is the order in which save writes the keys.
  std::vector<TLookProperty> out;
  addFace(out, normal, l.Normal);
  addFace(out, hot, l.Hot);
  addFace(out, down, l.Down);
  addFace(out, disabled, l.Disabled);
  out.push_back(colour("ToolbarColor", l.ToolbarColor));
  out.push_back(colour("ToolbarColorTo", l.ToolbarColorTo));
  out.push_back(colour("PanelColor", l.PanelColor));
  out.push_back(colour("PanelColorTo", l.PanelColorTo));
  out.push_back(colour("RightHandleColor", l.RightHandleColor));
  out.push_back(colour("RightHandleColorTo", l.RightHandleColorTo));
  out.push_back(choice("ToolbarDirection", l.ToolbarDirection, directions()));
  out.push_back(choice("PanelDirection", l.PanelDirection, directions()));
  out.push_back(number("ToolbarSteps", l.ToolbarSteps, 2, 256));
  out.push_back(number("PanelSteps", l.PanelSteps, 2, 256));
  // Listed in the order of TGripStyle. The file holds the index, not the text, so the wording does
  // not affect saved looks but the order does.
  out.push_back(choice("Grip", l.Grip,
                       {QStringLiteral("Dots"), QStringLiteral("Flatdots"), QStringLiteral("Singleline"),
                        QStringLiteral("Doublelline"), QStringLiteral("None")}));
  out.push_back(colour("PageColor", l.PageColor));
  out.push_back(colour("Pagegradientcolor", l.PageGradientColor));
  out.push_back(colour("Pagetextcolor", l.PageTextColor));
  out.push_back(colour("Pagebordercolor", l.PageBorderColor));
  return out;
}

std::vector<TLookProperty> MenuProperties(TMenuLook& l) {
  // Ordered as addFont expects: name, size, bold, italic, underline, colour, system font. The two
  // fonts need distinct keys because both halves of the menu share one ini section.
  static const char* const root[7] = {"MenuFontName", "MenuFontSize", "MenuFontBold", "MenuFontItalic",
                                      "MenuFontUnderline", "MenuFontColor", "UseSystemFont"};
  static const char* const sub[7] = {"SubMenuFontName", "SubMenuFontSize", "SubMenuFontBold", "SubMenuFontItalic",
                                     "SubMenuFontUnderline", "SubMenuFontColor", "UseSubMenSysFont"};
  // Ordered as addBand expects: both gradient colours, the border, then the direction.
  static const char* const over[4] = {"MenuOverColor", "MenuOverColorTo", "MenuOverBorder", "MenuOverDirection"};
  static const char* const check[4] = {"CheckColor", "CheckColorTo", "CheckBorder", "CheckDirection"};
  static const char* const radio[4] = {"RadioColor", "RadioColorTo", "RadioBorder", "RadioDirection"};
  std::vector<TLookProperty> out;
  out.push_back(colour("MenuColor", l.MenuColor));
  out.push_back(colour("MenuColorTo", l.MenuColorTo));
  out.push_back(choice("MenuDirection", l.MenuDirection, directions()));
  addFont(out, root, l.RootFont);
  addBand(out, over, l.MenuOver);
  out.push_back(colour("MirrorOverColor", l.MirrorOverColor));
  out.push_back(colour("MirrorOverColorTo", l.MirrorOverColorTo));
  out.push_back(colour("OverFontColor", l.OverFontColor));
  out.push_back(colour("SubMenuColor", l.SubMenuColor));
  out.push_back(colour("SubMenuColorTo", l.SubMenuColorTo));
  out.push_back(choice("SubMenuDirection", l.SubMenuDirection, directions()));
  addFont(out, sub, l.SubMenuFont);
  addBand(out, check, l.Check);
  addBand(out, radio, l.Radio);
  out.push_back(colour("IconBarColor", l.IconBarColor));
  out.push_back(colour("IconBarColorTo", l.IconBarColorTo));
  out.push_back(choice("IconBarDirection", l.IconBarDirection, directions()));
  return out;
}

namespace {
// Only the part after the last dot is replaced: "looks/my.blue.sty" with ".mty" becomes
// "looks/my.blue.mty". A bare file name gets "./" in front, since path() returns "." for it.
QString withSuffix(const QString& path, const char* suffix) {
  const QFileInfo fi(path);
  return fi.path() + QLatin1Char('/') + fi.completeBaseName() + QLatin1String(suffix);
}

// Both halves are written and read through their property tables, so one
// routine each serves the tool-bar and the menu look.
template <class Look, class Table>
bool saveLook(const QString& file, const Look& look, Table table, QString* error) {
  // The table functions need a look they can point into and change, so a const look is copied
  // first. The copy lives until save has returned.
  Look copy = look;
  return save(file, table(copy), error);
}
template <class Look, class Table>
bool loadLook(const QString& file, Look& look, Table table, QStringList* rejected) {
  // Reading goes into a fresh look, so a refused file leaves the caller's untouched, and keys
  // absent from an accepted file give defaults rather than the caller's former values.
  Look read;
  if (!load(file, table(read), rejected)) return false;
  look = read;
  return true;
}
}  // namespace

// Either half's path leads to the other: "looks/blue.mty" gives "looks/blue.sty" here.
QString ToolbarFile(const QString& path) { return withSuffix(path, ".sty"); }
QString MenuFile(const QString& path) { return withSuffix(path, ".mty"); }

bool SaveToolbarLook(const QString& file, const TToolbarLook& look, QString* error) {
  return saveLook(file, look, ToolbarProperties, error);
}
bool SaveMenuLook(const QString& file, const TMenuLook& look, QString* error) {
  return saveLook(file, look, MenuProperties, error);
}
// Refused keys are appended and the list is not cleared, so one list can collect those of both
// halves.
bool LoadToolbarLook(const QString& file, TToolbarLook& look, QStringList* rejected) {
  return loadLook(file, look, ToolbarProperties, rejected);
}
bool LoadMenuLook(const QString& file, TMenuLook& look, QStringList* rejected) {
  return loadLook(file, look, MenuProperties, rejected);
}

}  // namespace looks

namespace looks {

namespace {
// Gives "#rrggbb", a form Qt style sheets accept.
QString css(vcl::TColor c) { return vcl::ToQColor(c).name(); }

// A two-colour gradient; the gradient kinds of a button face map onto the
// nearest linear or radial gradient.
QString gradient(vcl::TColor from, vcl::TColor to, int kind, bool buttonKind) {
  // The flag decides how kind is read, because the two enums overlap: 0 is a backward diagonal for
  // a button face but horizontal for a bar or menu.
  if (buttonKind && kind == gkRadial)
    return QStringLiteral("qradialgradient(cx:0.5, cy:0.5, radius:0.7, fx:0.5, fy:0.5, stop:0 %1, stop:1 %2)")
        .arg(css(from), css(to));
  // Coordinates are fractions of the widget's box, from the point of the first colour to that of
  // the second. Backward runs from top right to bottom left; a face kind not named here is drawn
  // vertically.
  QString coords;
  if (buttonKind)
    coords = kind == gkDiagonalBackward ? QStringLiteral("x1:1, y1:0, x2:0, y2:1")
             : kind == gkDiagonalForward ? QStringLiteral("x1:0, y1:0, x2:1, y2:1")
                                         : QStringLiteral("x1:0, y1:0, x2:0, y2:1");
  else
    coords = kind == dirHorizontal ? QStringLiteral("x1:0, y1:0, x2:1, y2:0") : QStringLiteral("x1:0, y1:0, x2:0, y2:1");
  return QStringLiteral("qlineargradient(%1, stop:0 %2, stop:1 %3)").arg(coords, css(from), css(to));
}

QString face(const TButtonFace& f) { return gradient(f.Color, f.ColorTo, f.Direction, true); }

QString fontCss(const TMenuFont& f) {
  // With the system font only the colour is set; naming no font properties leaves the widget's own
  // font in force.
  if (f.System) return QStringLiteral("color: %1;").arg(css(f.Color));
  // The family stands in double quotes, so quotes within the name are removed; one left in would
  // end the string early and spoil the rule.
  return QStringLiteral("font-family: \"%1\"; font-size: %2pt; font-weight: %3; font-style: %4; text-decoration: %5; color: %6;")
      .arg(QString(f.Name).remove(QLatin1Char('"')))
      .arg(f.Size)
      .arg(f.Bold ? QStringLiteral("bold") : QStringLiteral("normal"))
      .arg(f.Italic ? QStringLiteral("italic") : QStringLiteral("normal"))
      .arg(f.Underline ? QStringLiteral("underline") : QStringLiteral("none"))
      .arg(css(f.Color));
}
}  // namespace

QString ToolbarStyleSheet(const TToolbarLook& l) {
  // The second argument is used three times, as the border of the bar and of hovered and pressed
  // or checked buttons. At rest a button has a transparent border of the same width, so its
  // content does not shift when the pointer enters.
  return QStringLiteral(
             "QToolBar { background: %1; border: 1px solid %2; }\n"
             "QToolBar QToolButton { background: %3; border: 1px solid transparent; border-radius: 2px; }\n"
             "QToolBar QToolButton:hover { background: %4; border-color: %2; }\n"
             "QToolBar QToolButton:pressed, QToolBar QToolButton:checked { background: %5; border-color: %2; }\n"
             "QToolBar QToolButton:disabled { background: %6; }\n")
      .arg(gradient(l.ToolbarColor, l.ToolbarColorTo, l.ToolbarDirection, false), css(l.RightHandleColorTo),
           face(l.Normal), face(l.Hot), face(l.Down), face(l.Disabled));
}

QString MenuStyleSheet(const TMenuLook& l) {
  // Placeholders 3 and 5 serve both the menu bar and the drop-down menus, so the highlight looks
  // alike in each; only the menu bar's has a border. The two fontCss results are whole
  // declarations that end in a semicolon, which is why they stand without a property name.
  return QStringLiteral(
             "QMenuBar { background: %1; %2 }\n"
             "QMenuBar::item:selected { background: %3; border: 1px solid %4; color: %5; }\n"
             "QMenu { background: %6; %7 }\n"
             "QMenu::item:selected { background: %3; color: %5; }\n"
             "QMenu::indicator:checked { background: %8; border: 1px solid %9; }\n")
      .arg(gradient(l.MenuColor, l.MenuColorTo, l.MenuDirection, false), fontCss(l.RootFont),
           gradient(l.MenuOver.Color, l.MenuOver.ColorTo, l.MenuOver.Direction, false), css(l.MenuOver.Border),
           css(l.OverFontColor), gradient(l.SubMenuColor, l.SubMenuColorTo, l.SubMenuDirection, false),
           fontCss(l.SubMenuFont), css(l.Check.Color), css(l.Check.Border));
}

}  // namespace looks
