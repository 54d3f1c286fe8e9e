#pragma once
// The main window's part of Mervalo.ini as one table: every key with its
// type, default, clamp and the place its value lives. Reading and writing
// walk this table; tests walk the same table.
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <variant>

class TForm1;

enum class TIniType { S, I, B, D };  // text, integer (colours too), Boolean, decimal stored as text

enum TIniFlag : unsigned {
  ReadOnly = 1u << 0,        // read here, written by another window
  WriteOnly = 1u << 1,       // written here, read by no one in the editor
  NormalStateOnly = 1u << 2, // written only while the window is in normal state
  Secret = 1u << 3,          // kept in the desktop keyring, never written to the file
  Leading = 1u << 4,         // of the first section: written first, as integers, ahead of the old file's keys
  RunningVersion = 1u << 5,  // always written as the running program's version
};

// A control or menu item of the main window, by object name.
struct TControlTarget { const char* name; };

// A field inside a record the window holds (a member pointer cannot reach it).
struct TIntField { int* (*at)(TForm1&); };
struct TBoolField { bool* (*at)(TForm1&); };
struct TColorField { uint32_t* (*at)(TForm1&); };

using TIniTarget = std::variant<std::monostate, bool TForm1::*, int TForm1::*, double TForm1::*,
                                QString TForm1::*, bool*, int*, QString*, TControlTarget, TIntField, TBoolField, TColorField>;

using TIniClamp = QVariant (*)(const QVariant&);

struct TIniKey {
  const char* section;
  const char* key;
  TIniType type;
  // Default; texts starting with '@' are resolved at run time: "@progdir",
  // "@avi" (progdir + Mervalo.avi), "@now", "@now-3650", "@deskcolor".
  QVariant def;
  unsigned flags = 0;
  TIniTarget target = {};
  TIniClamp clamp = nullptr;
};

namespace app {
// Resolves a table default for the window (program folder, dates).
QVariant ResolveIniDefault(const TIniKey& k, const QString& progdir);
// "Section\key" in lower case: the store's index.
QString IniStoreKey(const QString& section, const QString& key);
// The [Thumbnail] date rule: day.month.year with the fixed separator, the
// time replaced by timeOfDay. nowText is the current date-time text.
QString NormaliseThumbnailDate(const QString& text, const QString& nowText, QChar dateSep,
                               const QString& timeOfDay);
// Window bounds kept on a screen's work area: no larger than the area (but
// never below the window's smallest size) and placed inside it; a window
// larger than the area keeps its top-left corner on it.
QRect ClampToWorkArea(const QRect& bounds, const QRect& area, const QSize& minimum);
// The folders the settings know the program writes to: the program folder
// and its temp folder, the save, load, capture and panorama folders and the
// folders of the recent files (where a killed save may have left its
// temporary file).
QStringList KnownWriteFolders(const TForm1& f);
// The date-time text the settings store: dd.MM.yyyy hh:mm:ss.
QString DateTimeText(const QDateTime& t);
// The name under which the scrambling key lives in the keyring.
inline const QString kEncryptSecretName = QStringLiteral("Encrypt/Schluessel");
// The built-in scrambling key.
inline const QString kDefaultEncryptKey = QStringLiteral("Quarnelt");
}  // namespace app
