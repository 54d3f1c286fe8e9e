#pragma once
// The layout rules of the 3D text label, apart from any widget: accelerator
// ampersands, word wrapping at spaces, hyphens and slashes, and the bounds an
// auto-sized label takes. Widths and heights come from the caller's measurer
// (the 3D text output's, or a fixed-width one in tests).
#include <QRect>
#include <QString>
#include <functional>
#include <vector>

namespace font3d {

// Without an ampersand the text is returned as it is; otherwise an ampersand
// is dropped unless the character before it is one ("&&" gives "&").
QString StripAccelChars(const QString& text);

struct TLabelLine {
  QString text;
  int y = 0;
};

// The lines of a word-wrapped caption and where each starts: a line ends at a
// space, "-" or "/" once its width and the next word's reach width; lines
// that would start below height are not drawn (and none after them).
std::vector<TLabelLine> WrapCaption(const QString& caption, int width, int height,
                                    const std::function<int(const QString&)>& widthOf,
                                    const std::function<int(const QString&)>& heightOf);

// The bounds of an auto-sized label of text size (w, h): its top stays, its
// left follows the alignment (0 left, 1 right, 2 centre) within the old box.
QRect AutoSizeBounds(const QRect& old, int alignment, int w, int h);

}  // namespace font3d
