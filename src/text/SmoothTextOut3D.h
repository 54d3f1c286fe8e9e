#pragma once
// One line of 3D smooth text onto a picture: the cached glyph cells (shadow,
// edge, face coverage) laid side by side, the background darkened under
// their shadow, then face and edge blended in their colours, gradient or
// texture. The colour work is done on the composed line, never on the
// cached cells, so one cell serves every colour setting. Main thread only
// (the glyph cache is shared); the working buffers are the call's own.
#include <QImage>
#include <QString>
#include <optional>

#include "text/Font3D.h"

namespace font3d {

// Alignment 0: (x, y) is the top-left corner of the line; 1: x is its right
// end, y its top; 2: (x, y) is its centre. A solid brush fills the line's
// box with its colour first; without one the text lands on the picture's
// pixels. canvas is a 24- or 32-bit picture; what falls outside is clipped.
void SmoothTextOut3D(QImage& canvas, int x, int y, const QString& text, const vcl::TFont& font, TFont3D& font3D,
                     int alignment = 0, std::optional<vcl::TColor> solidBrush = std::nullopt);
// The width the text takes: the cells and margins of its characters, and
// the glyph offset between neighbours.
int SmoothTextWidth3D(const QString& text, const vcl::TFont& font, TFont3D& font3D);
// The line height: the mean cell height of the characters (an empty text
// is measured as "X"), rounded half to even.
int SmoothTextHeight3D(const QString& text, const vcl::TFont& font, TFont3D& font3D);

}  // namespace font3d
