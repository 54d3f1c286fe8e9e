#pragma once
// Tool-bar and menu icons. A name is looked up in the desktop's icon theme
// (freedesktop names), then in the fallback theme, then in the program's own
// set: the SVG pictures in share/icons/ beside the executable, drawn by
// tools/make_icons.py for the commands no freedesktop name fits ("mv-..."
// names) and for the few freedesktop names a theme may lack.
#include <QIcon>
#include <QImage>
#include <QString>

namespace vcl {
class TAdvGlowButton;
}

namespace platform {

// The theme asked for icons the desktop's theme lacks; tools/packages.txt
// installs it (./run installs what is missing).
inline constexpr const char* kFallbackIconTheme = "Adwaita";

// The tool bars' icon set: the pictures' size in pixels, coloured or grey.
struct TIconSet {
  int px = 16;
  bool colour = false;
};

// Lets icons come from the desktop's theme, else from the fallback theme.
void UseIconThemes();

// The folder of the program's own icons, with a trailing '/'.
QString IconFolder();

// The named icon at px pixels: in colour, or grey with its colour under the
// mouse (as the hot images of the tool bars). Null when neither a theme nor
// the program's own set has it.
QIcon ToolbarIcon(const QString& name, int px, bool colour);
QImage GreyOf(const QImage& colour);

// The button shows the named icon of the set and no caption; without such an
// icon it shows its caption.
void SetButtonIcon(vcl::TAdvGlowButton* b, const QString& name, const TIconSet& set);

}  // namespace platform
