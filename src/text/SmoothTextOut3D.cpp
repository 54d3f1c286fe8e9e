/*
 * Measures one line of 3D text and composes it on a picture. Both jobs take their glyph cells from
 * the shared cache, where cellOf renders a missing one at its first use. Drawing copies the
 * background into a plane of its own, darkens it by the shadow coverage, blends edge and face over
 * that, and writes the finished box back in the last step. The coverage plane is filled twice,
 * once for the shadows and once for edge and face, because the two merge overlapping cells by
 * different rules.
 */
#include "text/SmoothTextOut3D.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "text/GlyphCache.h"
#include "vcl/Numbers.h"

namespace font3d {

namespace {

// The slot of (font, font3D), its glyph offset copied into font3D.
TSmoothZeichensatz& slotOf(const vcl::TFont& font, TFont3D& font3D) {
  // Has to run before GlyphOffset is read, since the lookup is what brings that value up to date
  // for this font.
  return *GlyphCache().Slot(GlyphCache().EnsureFontSlot(font, font3D));
}

const TGlyphCell& cellOf(TSmoothZeichensatz& slot, TFont3D& font3D, char32_t code) {
  if (!slot.Glyph(code).Rendered()) RenderGlyph3D(font3D, slot, code);
  return slot.Glyph(code);
}

// A working plane of w x h pixels with three bytes each (shadow, edge,
// face, or blue, green, red). Made per call: two labels painting in one
// paint, or a text drawn from inside another's callback, never share one.
struct TPlane {
  // The product is formed in size_t, so a large box does not overflow int. Sizes must be positive;
  // SmoothTextOut3D returns early otherwise.
  TPlane(int width, int height) : w(width), h(height), bytes(size_t(width) * size_t(height) * 3, 0) {}
  int w, h;
  std::vector<uint8_t> bytes;
  uint8_t* At(int x, int y) { return bytes.data() + (size_t(y) * size_t(w) + size_t(x)) * 3; }
};

// Lays every character's cell side by side; take(cell pixel, line pixel) merges one pixel.
template <class Take>
void layCells(TPlane& line, int w, int h, TSmoothZeichensatz& slot, TFont3D& font3D, const std::u32string& codes,
              Take take) {
  // The plane still holds the shadow pass when edge and face are laid, so it is cleared on each
  // call.
  for (int y = 0; y < h; ++y) std::fill_n(line.At(0, y), size_t(w) * 3, uint8_t(0));
  int x = 0;
  for (char32_t code : codes) {
    const TGlyphCell& cell = cellOf(slot, font3D, code);
    // The line is as high as the mean cell, so cells of 20 and 30 rows give 25, and rows beyond
    // that are not taken.
    for (int row = 0; row < std::min(cell.Height, h); ++row)
      for (int col = 0; col < cell.Width; ++col) {
        const int lx = x + col;
        // Offsets and margins can carry a cell past either end of the line, and TPlane::At does no
        // range check.
        if (lx < 0 || lx >= w) continue;
        take(&cell.Data[(size_t(row) * size_t(cell.Width) + size_t(col)) * 3], line.At(lx, row));
      }
    x += cell.Width + font3D.GlyphOffset + font3D.CharacterMargin();
  }
}

// Index 0 is blue, 1 green and 2 red, the byte order of the working plane.
int channel(vcl::TColor c, int i) { return i == 0 ? vcl::GetBValue(c) : i == 1 ? vcl::GetGValue(c) : vcl::GetRValue(c); }

}  // namespace

int SmoothTextWidth3D(const QString& text, const vcl::TFont& font, TFont3D& font3D) {
  TSmoothZeichensatz& slot = slotOf(font, font3D);
  const std::u32string codes = text.toStdU32String();
  int w = 0;
  for (char32_t c : codes) w += cellOf(slot, font3D, c).Width + font3D.CharacterMargin();
  // Three cells of 20 with margin 2 and offset -3 give 66 - 6 = 60. The guard matters for empty
  // text, where size() - 1 wraps round and would take off one offset.
  if (!codes.empty()) w += int(codes.size() - 1) * font3D.GlyphOffset;
  return w;
}

int SmoothTextHeight3D(const QString& text, const vcl::TFont& font, TFont3D& font3D) {
  TSmoothZeichensatz& slot = slotOf(font, font3D);
  const std::u32string codes = (text.isEmpty() ? QStringLiteral("X") : text).toStdU32String();
  long long sum = 0;
  for (char32_t c : codes) {
    try {
      sum += cellOf(slot, font3D, c).Height;
    } catch (...) {
      return int(sum);
    }
  }
  // Heights of 20 and 21 give 20, while 21 and 22 give 22. The divisor is at least 1 because empty
  // text was replaced above.
  return int(vcl::Round((long double)sum / (long double)codes.size()));
}

void SmoothTextOut3D(QImage& canvas, int x, int y, const QString& text, const vcl::TFont& font, TFont3D& font3D,
                     int alignment, std::optional<vcl::TColor> solidBrush) {
  if (text.isEmpty() || canvas.isNull()) return;
  // The caller's picture itself changes format here; the pixel access below handles three bytes in
  // red, green, blue order or one 32-bit QRgb.
  if (canvas.format() != QImage::Format_RGB32 && canvas.format() != QImage::Format_ARGB32 &&
      canvas.format() != QImage::Format_RGB888)
    canvas = canvas.convertToFormat(QImage::Format_RGB32);
  TSmoothZeichensatz& slot = slotOf(font, font3D);
  const std::u32string codes = text.toStdU32String();
  const int n = int(codes.size());
  // 2. The box: cells and margins; the glyph offset between neighbours is not in it.
  const int h = SmoothTextHeight3D(text, font, font3D);
  int w = 0;
  for (char32_t c : codes) w += cellOf(slot, font3D, c).Width + font3D.CharacterMargin();
  if (w <= 0 || h <= 0) return;
  TPlane line(w, h), out(w, h);
  // 3.
  if (alignment == 1) x -= w + font3D.GlyphOffset * (n - 1);
  else if (alignment == 2) {
    // The offsets count here although w lacks them: five characters, w = 100 and offset -2 shift x
    // by (100 - 8) / 2 = 46.
    x -= (font3D.GlyphOffset * (n - 1) + w) / 2;
    y -= h / 2;
  }
  const bool rgb888 = canvas.format() == QImage::Format_RGB888;
  const auto inside = [&](int px, int py) { return px >= 0 && py >= 0 && px < canvas.width() && py < canvas.height(); };
  const auto readPixel = [&](int px, int py, uint8_t* bgr) {
    if (rgb888) {
      const uint8_t* s = canvas.constScanLine(py) + px * 3;
      bgr[0] = s[2], bgr[1] = s[1], bgr[2] = s[0];
    } else {
      const QRgb q = reinterpret_cast<const QRgb*>(canvas.constScanLine(py))[px];
      bgr[0] = uint8_t(qBlue(q)), bgr[1] = uint8_t(qGreen(q)), bgr[2] = uint8_t(qRed(q));
    }
  };
  // 4. What the text lands on: the brush colour, or the picture itself.
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col) {
      uint8_t* p = out.At(col, row);
      if (solidBrush) {
        for (int i = 0; i < 3; ++i) p[i] = uint8_t(channel(*solidBrush, i));
      } else if (inside(x + col, y + row)) {
        readPixel(x + col, y + row, p);
      } else {
        // This black does not reach the canvas, since the final step skips the same outside
        // pixels.
        p[0] = p[1] = p[2] = 0;
      }
    }
  // 5. Shadows: the strongest of overlapping neighbours, never their sum.
  layCells(line, w, h, slot, font3D, codes, [](const uint8_t* cell, uint8_t* l) {
    if (cell[0] > 0 && cell[0] > l[0]) l[0] = cell[0];
  });
  // 6. The background darkened under the shadow.
  const int k = 255 - font3D.Shadow.Color();
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col) {
      const int d = line.At(col, row)[0];
      if (d == 0) continue;
      uint8_t* p = out.At(col, row);
      for (int i = 0; i < 3; ++i) {
        const int c = p[i];
        // With Shadow.Color() at 155, k is 100. A channel of 200 falls to 78 under full shadow and
        // to 138 at d = 128.
        p[i] = uint8_t(d == 255 ? k * c / 255 : (k * d * c / 255 + c * (255 - d)) / 255);
      }
    }
  // 7. Edge and face: later characters win where cells overlap.
  layCells(line, w, h, slot, font3D, codes, [](const uint8_t* cell, uint8_t* l) {
    // Zero coverage is passed over, so the blank part of a later cell does not wipe out its
    // neighbour.
    if (cell[1] > 0) l[1] = cell[1];
    if (cell[2] > 0) l[2] = cell[2];
  });
  // 8. Colours: texture, else gradient, else the face and edge colours.
  const QImage texture = font3D.Bitmap().isNull() ? QImage() : font3D.Bitmap().convertToFormat(QImage::Format_RGB32);
  const bool textured = texture.width() > 0 && texture.height() > 0;
  const bool gradient = !textured && font3D.Gradient.Active();
  const long double effect = font3D.Border.EffectColor();
  int top = 0;
  if (gradient && font3D.Gradient.Kind() == sfgkVertical) {
    // h marks "no inked row found yet" and ends the search at the first hit. On a line without ink
    // it stays h, which does no harm because such pixels are skipped below.
    top = h;
    for (int row = 0; row < h && top == h; ++row)
      for (int col = 0; col < w; ++col)
        if (line.At(col, row)[1] + line.At(col, row)[2] > 0) {
          top = row;
          break;
        }
  }
  const auto edgeOf = [&](const int* face, int* edge) {
    // Dividing by the effect shades the edge from the face: 120 at 1.5 gives 80, and at 0.4 it
    // gives 300, cut to 255. Callers check that effect is above zero first.
    for (int i = 0; i < 3; ++i) edge[i] = int(std::min<long long>(255, vcl::Round((long double)face[i] / effect)));
  };
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col) {
      const uint8_t* cov = line.At(col, row);
      const int c = cov[2], e = cov[1];
      if (c + e <= 0) continue;
      int face[3], edge[3];
      for (int i = 0; i < 3; ++i) face[i] = channel(font3D.FrontColor(), i), edge[i] = channel(font3D.Border.Color(), i);
      if (textured) {
        // The texture repeats from the top-left corner of the line's box, so the pattern moves
        // with the text.
        const QRgb t = reinterpret_cast<const QRgb*>(texture.constScanLine(row % texture.height()))[col % texture.width()];
        const int texel[3] = {qBlue(t), qGreen(t), qRed(t)};
        if (c > 0) std::copy(texel, texel + 3, face);
        if (effect > 0 && e > 0) edgeOf(texel, edge);
      } else if (gradient) {
        long double t = 0;
        // The vertical run assumes as much blank below the ink as above it. With h = 41 and top =
        // 5 the divisor is 30, so t is 0 at row 5 and 1 at row 35. The tests avoid dividing by
        // zero on a box one pixel wide or a run of no length.
        if (font3D.Gradient.Kind() == sfgkHorizontal) t = w > 1 ? (long double)col / (w - 1) : 0;
        else if (h - 1 - 2 * top != 0) t = (long double)(row - top) / (h - 1 - 2 * top);
        for (int i = 0; i < 3; ++i) {
          const int b = channel(font3D.Gradient.BeginColor(), i), en = channel(font3D.Gradient.EndColor(), i);
          // Rows below the assumed end push t past 1, as at row 38 above with 1.1, so the result
          // has to be held within a byte.
          face[i] = std::clamp(int(vcl::Round(t * (en - b))) + b, 0, 255);
        }
        if (effect > 0 && e > 0) edgeOf(face, edge);
      }
      uint8_t* p = out.At(col, row);
      if (c == 255) {
        for (int i = 0; i < 3; ++i) p[i] = uint8_t(face[i]);
      } else if (e == 255) {
        for (int i = 0; i < 3; ++i) p[i] = uint8_t(edge[i]);
      } else {
        // Overlapping neighbours can leave more than full coverage: the rest then counts as none.
        const int u = std::max(0, 255 - c - e);
        // With c = e = 100 the background keeps 55 parts: background 40, face 200 and edge 0 give
        // 22200 / 255 = 87. The cap is for overlaps, where c = 200 and e = 120 on white would
        // reach 320.
        for (int i = 0; i < 3; ++i) p[i] = uint8_t(std::min(255, (u * p[i] + c * face[i] + e * edge[i]) / 255));
      }
    }
  // 9.
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col) {
      const int px = x + col, py = y + row;
      if (!inside(px, py)) continue;
      const uint8_t* p = out.At(col, row);
      if (rgb888) {
        uint8_t* d = canvas.scanLine(py) + px * 3;
        d[0] = p[2], d[1] = p[1], d[2] = p[0];
      } else {
        // qRgb sets full opacity, so a pixel of the box on an ARGB32 canvas loses its former
        // alpha.
        reinterpret_cast<QRgb*>(canvas.scanLine(py))[px] = qRgb(p[2], p[1], p[0]);
      }
    }
}

}  // namespace font3d
