#pragma once
// The nine kinds of the text button: their [Text] key, menu item, button
// Tag (0: the hint is a literal, -1: Tag and hint stay), image and the
// dialog key they open (none: a command of the main window).
#include <vector>

namespace texttools {

struct TTextKind {
  const char* key;
  const char* item;
  int tag;
  const char* hint;
  int image;
  const char* dialog;
};

// In the order the button looks for the kind that is set.
const std::vector<TTextKind>& TextKinds();

}  // namespace texttools
