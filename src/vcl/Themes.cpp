/*
 * Holds a fixed table of named colour sets and turns the chosen one into the application's
 * palette. Names, lookup and the plain look all come from that table, in its order, so a new style
 * needs just a new row. TrySetStyle finds the row, records its name in the shared activeName() and
 * then, when a QApplication exists, installs the Fusion style and after it the palette.
 */
#include "vcl/Themes.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace vcl {

namespace {
// The styles the program offers, the menu's 30 first. Colours are 0x00BBGGRR;
// text keeps a contrast of at least 4.5:1 against window and field colours.
const TStyleInfo kStyles[] = {
    {"Windows", 0xF0F0F0, 0xFFFFFF, 0x000000, 0xF0F0F0, 0xD77800, false, true},
    {"Amakrits", 0x383430, 0x28241F, 0xF0F0F0, 0x4C4640, 0x3090E0, true},
    {"Amethyst Kamri", 0x6E4A5E, 0x4E3442, 0xFFFFFF, 0x7E5A6E, 0xC08AA8, true},
    {"Aqua Graphite", 0x403C38, 0x302C28, 0xF0F0F0, 0x504C48, 0xC0A020, true},
    {"Aqua Light Slate", 0xE2DCD6, 0xFAF8F6, 0x202020, 0xD6CEC6, 0xB4A040, false},
    {"Auric", 0x3A3A3A, 0x2A2A2A, 0xE8E8E8, 0x4A4A4A, 0x00B4F0, true},
    {"Carbon", 0x202020, 0x181818, 0xE0E0E0, 0x303030, 0x2E8BFF, true},
    {"Charcoal Dark Slate", 0x3C3836, 0x2C2A28, 0xE6E6E6, 0x4C4846, 0x9A7A5A, true},
    {"Cobalt XEMedia", 0x4A3220, 0x2E2014, 0xF0F0F0, 0x5A4230, 0xE09A40, true},
    {"Cyan Dusk", 0x5A4A30, 0x402F1E, 0xFFFFFF, 0x6A5A40, 0xD0C000, true},
    {"Cyan Night", 0x302010, 0x20140A, 0xE8E8E8, 0x403020, 0xE0D000, true},
    {"Emerald Light Slate", 0xDCE2DA, 0xF8FAF7, 0x202020, 0xCCD6C8, 0x60A040, false},
    {"Glossy", 0x282828, 0x1C1C1C, 0xFFFFFF, 0x3A3A3A, 0x2090F0, true},
    {"Glow", 0x2D2D2D, 0x1E1E1E, 0xF0F0F0, 0x3C3C3C, 0xE0A000, true},
    {"Golden Graphite", 0x383634, 0x282624, 0xF0E6D2, 0x484644, 0x30B4E6, true},
    {"Iceberg Classico", 0xF2EAE2, 0xFFFCFA, 0x202020, 0xE6DAD0, 0xC89050, false},
    {"Lavender Classico", 0xE8DCE0, 0xFAF5F7, 0x202020, 0xDCCCD2, 0xA0607A, false},
    {"Luna", 0xEBD8C8, 0xFFF8F2, 0x101010, 0xE0C8B4, 0xC06A20, false},
    {"Obsidian", 0x2A2622, 0x1C1916, 0xE6E6E6, 0x3A3632, 0xD08040, true},
    {"Onyx Blue", 0x3C2E22, 0x2A2018, 0xF0F0F0, 0x4C3E32, 0xF09040, true},
    {"Ruby Graphite", 0x363636, 0x262626, 0xF0F0F0, 0x464646, 0x3030C8, true},
    {"Sapphire Kamri", 0x6A4A2E, 0x4A3420, 0xFFFFFF, 0x7A5A3E, 0xD8A060, true},
    {"Slate Classico", 0xC8C2BC, 0xF2F0EE, 0x101010, 0xBAB2AA, 0x806040, false},
    {"Smokey Quartz Kamri", 0x4C4A48, 0x383634, 0xFFFFFF, 0x5C5A58, 0x90A0B0, true},
    {"Tablet Light", 0xFAFAFA, 0xFFFFFF, 0x202020, 0xF0F0F0, 0xE09A3C, false},
    {"TabletDark", 0x2B2B2B, 0x1F1F1F, 0xFFFFFF, 0x3B3B3B, 0xD77800, true},
    {"Turquoise Gray", 0x4A4A46, 0x363632, 0xFFFFFF, 0x5A5A56, 0xB0B040, true},
    {"Windows10", 0xF0F0F0, 0xFFFFFF, 0x000000, 0xE1E1E1, 0xD77800, false},
    {"Windows10 Dark", 0x202020, 0x2B2B2B, 0xFFFFFF, 0x333333, 0xD77800, true},
    {"Windows10 SlateGray", 0x6A5A4A, 0x4A3E32, 0xFFFFFF, 0x7A6A5A, 0xE0B080, true},
    // Carried without a menu item.
    {"Light", 0xF7F7F7, 0xFFFFFF, 0x1A1A1A, 0xEBEBEB, 0xD07A1E, false},
    {"Silver", 0xE0E0E0, 0xFAFAFA, 0x101010, 0xD0D0D0, 0xA07850, false},
    {"Sky", 0xF6E8D8, 0xFFFAF4, 0x101010, 0xEED8C0, 0xE0A050, false},
};

QString& activeName() {
  // Built at the first call and not at program start; until a style is set it holds the plain
  // row's name. The reference lets TrySetStyle write it.
  static QString n = TStyleManager::PlainStyleName();
  return n;
}
}  // namespace

QStringList TStyleManager::StyleNames() {
  QStringList out;
  for (const auto& s : kStyles) out << QString::fromLatin1(s.name);
  return out;
}

// The result points into the static table, so the caller does not free it and it stays valid.
// "tabletdark" finds "TabletDark", while "Tablet Dark" gives null.
const TStyleInfo* TStyleManager::Find(const QString& name) {
  for (const auto& s : kStyles)
    if (name.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0) return &s;
  return nullptr;
}

bool TStyleManager::TrySetStyle(const QString& name) {
  const TStyleInfo* s = Find(name);
  if (!s) return false;
  // The table's spelling is stored, not the caller's, because IsPlain compares case-sensitively:
  // "windows" becomes "Windows".
  activeName() = QString::fromLatin1(s->name);
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  // Without a QApplication, as in a console program, the name is still recorded and the call
  // counts as a success.
  if (!app) return true;
  // Comes before the palette, since the plain branch asks the style installed here for its
  // standard palette. The application takes ownership of the style object; if none could be made,
  // the present one stays.
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) app->setStyle(fusion);
  QPalette p;
  if (!s->plain) {
    // setColor without a colour group sets active, inactive and disabled alike. The table's byte
    // order is blue, green, red, so 0xD77800 is red 0, green 0x78 and blue 0xD7.
    p.setColor(QPalette::Window, ToQColor(s->window));
    p.setColor(QPalette::Base, ToQColor(s->base));
    p.setColor(QPalette::AlternateBase, ToQColor(s->button));
    p.setColor(QPalette::WindowText, ToQColor(s->text));
    p.setColor(QPalette::Text, ToQColor(s->text));
    p.setColor(QPalette::ButtonText, ToQColor(s->text));
    p.setColor(QPalette::Button, ToQColor(s->button));
    p.setColor(QPalette::Highlight, ToQColor(s->highlight));
    // Selected text takes its colour from the dark flag, not from the row's text colour.
    p.setColor(QPalette::HighlightedText, s->dark ? Qt::black : Qt::white);
    p.setColor(QPalette::ToolTipBase, ToQColor(s->base));
    p.setColor(QPalette::ToolTipText, ToQColor(s->text));
  } else {
    p = app->style()->standardPalette();
  }
  app->setPalette(p);
  return true;
}

QString TStyleManager::ActiveStyleName() { return activeName(); }

QString TStyleManager::PlainStyleName() {
  // The first row marked plain wins; with no such row the name is empty.
  for (const auto& s : kStyles)
    if (s.plain) return QString::fromLatin1(s.name);
  return QString();
}

bool TStyleManager::IsPlain(const QString& name) {
  // Case counts here, unlike in Find: "windows" is found there but is not plain here. Pass a name
  // in the table's spelling, such as ActiveStyleName gives.
  for (const auto& s : kStyles)
    if (s.plain && name == QLatin1String(s.name)) return true;
  return false;
}

}  // namespace vcl
