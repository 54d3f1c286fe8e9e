#pragma once
// Visual styles by name. Each style is our own theme: a palette and a small
// style sheet applied to the whole application. "Windows" is the platform's
// plain look.
#include <QString>
#include <QStringList>
#include "vcl/Graphics.h"

namespace vcl {

struct TStyleInfo {
  const char* name;
  TColor window;     // window background
  TColor base;       // edit fields
  TColor text;       // text on window and base
  TColor button;     // button face
  TColor highlight;  // selection
  bool dark;
  bool plain = false;  // the platform's own look: its palette, no theme of ours
};

class TStyleManager {
public:
  static QStringList StyleNames();                  // every known style, "Windows" first
  static const TStyleInfo* Find(const QString& name);  // case-insensitive; null when unknown
  static bool TrySetStyle(const QString& name);     // false (and no change) for an unknown name
  static QString ActiveStyleName();
  // The plain look's name ("Windows") and whether name is it, spelled as the
  // table spells it.
  static QString PlainStyleName();
  static bool IsPlain(const QString& name);
};

}  // namespace vcl
