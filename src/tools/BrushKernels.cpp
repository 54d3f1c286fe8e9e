/*
 * Applies single dabs of the painting tools directly to a picture's pixel rows. Most tools go
 * through forDab, which clips the round footprint to picture and selection and hands over each
 * pixel with its falloff weight; the tool then decides which paint to mix in and what happens to
 * alpha. BlurSharpenDab, PaintPenMarker and WandWindow walk their own windows, and BrushDab has a
 * table-driven loop for plain strokes. The painting functions call Bits() before taking row
 * pointers, and alpha planes must be created before forDab starts, as it checks for one only once.
 */
#include "tools/BrushKernels.h"

#include <algorithm>
#include <random>

#include "imagepack/IEColorOps.h"
#include "vcl/Numbers.h"

namespace tools {

namespace {

int channel(uint32_t c, int shift) { return int((c >> shift) & 0xFF); }

// Each channel must already lie in 0..255: nothing is masked, so a larger value would spill into
// the next one. Red is lowest, so pack(0, 0, 255) is 0xFF0000.
uint32_t pack(int r, int g, int b) { return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16); }

// The grey of a colour by the tools' weights 0.3, 0.6, 0.1, rounded.
int toolGrey(int r, int g, int b) { return int(vcl::Round(0.3L * r + 0.6L * g + 0.1L * b)); }

// A missing or empty selection means everything may be painted. The layer offset turns layer
// coordinates into the selection's.
[[maybe_unused]] bool inSelection(const TDab& dab, int px, int py) {
  if (!dab.selection || dab.selection->IsEmpty()) return true;
  return dab.selection->Value(px + dab.layerX, py + dab.layerY) > 0;
}

// Calls f(q, a, px, py, i, j, w) for every pixel of the dab inside the
// picture and the selection, rows from the top of the footprint (y - j, j
// from -r): q its colour (24-bit) or grey byte, a its alpha (null without a
// plane). Row pointers are taken once per row.
template <class P, class F>
void forDab(TIEBitmap& pic, const TBrushTables& t, const TDab& dab, F f) {
  const int r = TBrushTables::clampIndex(dab.radius);
  const bool hasAlpha = pic.HasAlphaChannel();
  const TIEMask* sel = dab.selection && !dab.selection->IsEmpty() ? dab.selection : nullptr;
  // Clipping i up front spares a column test per pixel. With width 100, dab.x = 95 and r = 10, i
  // runs from -4 to 10, so px goes from 99 down to 85. A dab wholly beside the picture gives an
  // empty range.
  const int x0 = std::max(-r, dab.x - (pic.Width() - 1)), x1 = std::min(r, dab.x);  // i with 0 <= x - i < width
  for (int j = -r; j <= r; ++j) {
    const int py = dab.y - j;
    if (py < 0 || py >= pic.Height()) continue;
    // P must fit the pixel format, uint8_t for ie8g and TRGB for ie24RGB; the callers check that
    // first.
    P* row = reinterpret_cast<P*>(pic.ScanLine(py));
    uint8_t* alpha = hasAlpha ? pic.AlphaScanLine(py) : nullptr;
    // Moved to the row's middle so that the negative i of the footprint can index it directly.
    const int* cells = t.Row(j) + kBrushHalf;
    const int sy = py + dab.layerY;
    if (sel && (sy < 0 || sy >= sel->Height())) continue;
    for (int i = x0; i <= x1; ++i) {
      const int d = cells[i];
      // The inclusive form also paints cells at distance r exactly. At r = 0 that still leaves
      // cells of distance 0, whereas the exclusive form paints nothing.
      if (dab.inclusive ? d > r : d >= r) continue;
      const int px = dab.x - i;
      if (sel) {
        const int sx = px + dab.layerX;
        if (sx < 0 || sx >= sel->Width() || sel->Value(sx, sy) == 0) continue;
      }
      f(row[px], alpha ? alpha + px : nullptr, px, py, i, j, t.OpacityFalloff[size_t(d)]);
    }
  }
}

// A null bitmap counts as outside, so callers need no separate null test.
bool inside(const TIEBitmap* b, int x, int y) { return b && x >= 0 && y >= 0 && x < b->Width() && y < b->Height(); }

// Gives 0 to n - 1, so n must be at least 1. A supplied p.random takes precedence, which allows
// repeatable sprays; otherwise each thread has its own generator.
int randomBelow(const TBrushDab& p, int n) {
  if (p.random) return p.random(n);
  static thread_local std::mt19937 gen{std::random_device{}()};
  return int(std::uniform_int_distribution<int>(0, n - 1)(gen));
}

}  // namespace

uint32_t clonmischfarbe(uint32_t paint, uint32_t existing, double w) {
  return pack(MixChannel(channel(paint, 0), channel(existing, 0), w),
              MixChannel(channel(paint, 8), channel(existing, 8), w),
              MixChannel(channel(paint, 16), channel(existing, 16), w));
}

// Handles 8-bit grey and 24-bit pictures and leaves other formats alone. The caller's inclusive
// flag is overridden: exclusive for grey, inclusive for colour.
void BrushDab(TIEBitmap& pic, const TBrushTables& t, const TDab& dabIn, const TBrushDab& p) {
  if (pic.IsEmpty()) return;
  pic.Bits();  // our own pixels before rows are written
  const bool grey8 = pic.PixelFormat() == ie8g;
  if (!grey8 && pic.PixelFormat() != ie24RGB) return;
  TDab dab = dabIn;
  if (grey8) {
    // A mask layer: the paint's grey, the spray about one pixel in five.
    dab.inclusive = false;
    // A plain average, unlike toolGrey: 200, 100, 0 gives 100 here but 120 there.
    const int g = (channel(p.color, 0) + channel(p.color, 8) + channel(p.color, 16)) / 3;
    if (p.kind == TBrushKind::QuickMask) pic.EnsureAlphaChannel(255);
    forDab<uint8_t>(pic, t, dab, [&](uint8_t& v, uint8_t* a, int, int, int, int, double w) {
      if (p.kind == TBrushKind::Spray && randomBelow(p, 50) >= 10) return;
      v = uint8_t(MixChannel(g, v, w));
      // Taken from the new grey, so it must follow the mix: white ends at alpha 0, black at 255.
      if (p.kind == TBrushKind::QuickMask && a) *a = uint8_t(255 - v);
    });
    return;
  }
  dab.inclusive = true;
  uint32_t target = p.color;
  if (p.greyPaint) {
    const int g = toolGrey(channel(p.color, 0), channel(p.color, 8), channel(p.color, 16));
    target = pack(g, g, g);
  }
  // Only strokes with one fixed paint and untouched alpha qualify. Dodge and an active action
  // selection may have an alpha plane, because the general path below does not fill it for them
  // either. Restore needs a paint per pixel and stays out.
  if ((p.kind == TBrushKind::Brush || p.kind == TBrushKind::Dodge) && !p.restore &&
      (!pic.HasAlphaChannel() || p.kind == TBrushKind::Dodge || p.actionSelActive)) {
    // The common stroke: one paint, no coverage to build up. Looked-up mixes.
    const int pr = channel(target, 0), pg = channel(target, 8), pb = channel(target, 16);
    const int r = TBrushTables::clampIndex(dab.radius);
    const TIEMask* sel = dab.selection && !dab.selection->IsEmpty() ? dab.selection : nullptr;
    // Same clipping as in forDab; a change to the footprint there has to be made here too.
    const int x0 = std::max(-r, dab.x - (pic.Width() - 1)), x1 = std::min(r, dab.x);
    for (int j = -r; j <= r; ++j) {
      const int py = dab.y - j;
      if (py < 0 || py >= pic.Height()) continue;
      const int sy = py + dab.layerY;
      if (sel && (sy < 0 || sy >= sel->Height())) continue;
      TRGB* row = reinterpret_cast<TRGB*>(pic.ScanLine(py));
      const int* cells = t.Row(j) + kBrushHalf;
      // Each distance owns 511 entries for the differences -255..255, and the shift by 255 lets a
      // signed difference serve as index. Distance 2 with difference -10 reads entry 255 + 1022 -
      // 10 = 1267.
      const int16_t* mixes = t.OpacityMix.data() + 255;  // d <= r <= 150: no clamp needed
      auto paint = [&](TRGB& q, int d) {
        const int16_t* mix = mixes + d * 511;
        // The entry is the part of the difference that remains: with paint 200, pixel 100 and
        // entry 25 the result is 175. An entry of 0 gives the pure paint.
        q.r = uint8_t(pr - mix[pr - q.r]);
        q.g = uint8_t(pg - mix[pg - q.g]);
        q.b = uint8_t(pb - mix[pb - q.b]);
      };
      if (!sel) {
        for (int i = x0; i <= x1; ++i)
          if (const int d = cells[i]; d <= r) paint(row[dab.x - i], d);
        continue;
      }
      for (int i = x0; i <= x1; ++i) {
        const int d = cells[i];
        const int sx = dab.x - i + dab.layerX;
        if (d <= r && sx >= 0 && sx < sel->Width() && sel->Value(sx, sy) != 0) paint(row[dab.x - i], d);
      }
    }
    return;
  }
  forDab<TRGB>(pic, t, dab, [&](TRGB& px_, uint8_t* a, int px, int py, int, int, double w) {
    // Draws 0 to 149, so a deckung of 30 paints about one pixel in five and 150 or more paints
    // them all.
    if (p.kind == TBrushKind::Spray && randomBelow(p, 150) >= p.deckung) return;
    TRGB* q = &px_;
    // In a colour picture the quick mask changes alpha alone; the colours stay.
    if (p.kind == TBrushKind::QuickMask) {
      if (a) *a = uint8_t(Alphamischfarbe(p.restore ? 255 : 0, *a, w));
      return;
    }
    uint32_t paint = target;
    // target is captured by reference and overwritten, so a pixel outside the copy gets the colour
    // last read inside it, or the brush's own paint if there was none yet.
    if (p.restore) {
      // Outside the copy the paint stays what it was.
      if (inside(p.copy, px, py)) target = paint = TRGB2TColor(p.copy->Pixel(px, py));
    } else if (p.kind == TBrushKind::Grey) {
      const int g = toolGrey(q->r, q->g, q->b);
      paint = pack(g, g, g);
    } else if (p.kind == TBrushKind::Sponge) {
      int r, g, b;
      IESaturatePixel(q->r, q->g, q->b, r, g, b, -255);
      paint = pack(r, g, b);
    } else if (p.kind == TBrushKind::History) {
      // Unlike restore, a pixel without history is skipped altogether, alpha included.
      if (!inside(p.history, px, py)) return;
      paint = TRGB2TColor(p.history->Pixel(px, py));
    }
    // Transparent parts of the layer fill in as the brush passes.
    if (a && p.kind != TBrushKind::Dodge && !p.actionSelActive && *a < 255) {
      // A continued brush starts from the current alpha, so repeated passes build up coverage.
      if (p.continueBrush) {
        *a = uint8_t(MixChannel(255, *a, w));
      } else {
        // Starting from alphaStart instead of the current alpha keeps overlapping dabs from adding
        // up: the same weight gives the same v again. Where alphaStart does not reach, the current
        // alpha has to serve.
        const int start = inside(p.alphaStart, px, py) ? p.alphaStart->Alpha(px, py) : *a;
        // The goal itself depends on the weight: w = 0.25 aims at int(0.75 * 255) = 191.
        const int v = MixChannel(int((1 - w) * 255), start, w);
        if (*a < v) *a = uint8_t(v);  // never lowered
      }
    }
    if (p.kind == TBrushKind::Colourise) {
      // Greyness is judged on the copy, since a pixel coloured by an earlier dab is no longer grey
      // and would be refused on the next pass.
      if (!inside(p.copy, px, py)) return;
      const TRGB c = p.copy->Pixel(px, py);
      if (c.r != c.g || c.g != c.b) return;  // only grey pixels take colour
    }
    q->r = uint8_t(MixChannel(channel(paint, 0), q->r, w));
    q->g = uint8_t(MixChannel(channel(paint, 8), q->g, w));
    q->b = uint8_t(MixChannel(channel(paint, 16), q->b, w));
  });
}

// Works on 24-bit pictures only. Restore puts back the copy's colour in full and uses the weight
// just for alpha; erasing fades alpha, the colour or both.
void EraserDab(TIEBitmap& pic, const TBrushTables& t, const TDab& dabIn, const TEraserDab& p) {
  if (pic.IsEmpty() || pic.PixelFormat() != ie24RGB) return;
  pic.Bits();
  if (p.toTransparency && !p.actionSelActive) pic.EnsureAlphaChannel(255);
  TDab dab = dabIn;
  dab.selection = nullptr;  // the eraser does not ask the selection
  forDab<TRGB>(pic, t, dab, [&](TRGB& px_, uint8_t* a, int px, int py, int, int, double w) {
    TRGB* q = &px_;
    if (p.restore) {
      if (!inside(p.copy, px, py)) return;
      if (a && !p.actionSelActive) *a = uint8_t(MixChannel(255, *a, w));
      *q = p.copy->Pixel(px, py);
      return;
    }
    // Without toTransparency only pixels already below 255 fade, towards half their alpha: 200 is
    // mixed with 100. Fully opaque ones stay opaque.
    if (a && !p.actionSelActive) {
      if (p.toTransparency) *a = uint8_t(Alphamischfarbe(1, *a, w));
      else if (*a < 255) *a = uint8_t(MixChannel(*a / 2, *a, w));
    }
    // Only the background lightens; upper layers lose coverage alone.
    if (p.background) *q = TColor2TRGB(clonmischfarbe(0xFFFFFF, TRGB2TColor(*q), w));
  });
}

// White is mixed in by the falloff and gets a soft edge, while grey is written flat over the whole
// footprint.
void PenDab8(TIEBitmap& pic, const TBrushTables& t, const TDab& dabIn, bool toWhite, uint8_t grey) {
  if (pic.IsEmpty() || pic.PixelFormat() != ie8g) return;
  pic.Bits();
  TDab dab = dabIn;
  dab.inclusive = false;
  forDab<uint8_t>(pic, t, dab, [&](uint8_t& v, uint8_t*, int, int, int, int, double w) {
    v = toWhite ? uint8_t(MixChannel(255, v, w)) : grey;
  });
}

// Recolours only pixels close to the background colour inside a circle, so anything drawn in a
// clearly different colour survives. The tolerance is inclusive: 0 still matches the exact colour.
void PaintPenMarker(TIEBitmap& pic, int x, int y, int tolerance, uint32_t background, uint32_t color, int width) {
  if (pic.IsEmpty() || width <= 0) return;
  pic.Bits();
  const TRGB bg = TColor2TRGB(background), c = TColor2TRGB(color);
  const double rad = width / 2.0;
  // Rounded up so that the square window covers the circle. Width 5 gives radius 2.5 and r = 3:
  // offset (2, 1) with 5 <= 6.25 is painted, (3, 0) with 9 is not.
  const int r = int(std::ceil(rad));
  // On a transparent layer (the pen's own action layer) a painted pixel also becomes opaque.
  const bool alpha = pic.HasAlphaChannel();
  for (int py = y - r; py <= y + r; ++py) {
    if (py < 0 || py >= pic.Height()) continue;
    uint8_t* a = alpha ? pic.AlphaScanLine(py) : nullptr;
    for (int px = x - r; px <= x + r; ++px) {
      if (px < 0 || px >= pic.Width()) continue;
      const double dx = px - x, dy = py - y;
      if (dx * dx + dy * dy > rad * rad) continue;
      bool painted = false;
      // Whatever is not ie8g is addressed as 24-bit pixels, so callers must pass one of these two
      // formats.
      if (pic.PixelFormat() == ie8g) {
        uint8_t& v = pic.ScanLine(py)[px];
        painted = std::abs(v - IELuma601(bg)) <= tolerance;
        if (painted) v = IELuma601(c);
      } else {
        TRGB* q = reinterpret_cast<TRGB*>(pic.ScanLine(py)) + px;
        painted = std::abs(q->r - bg.r) <= tolerance && std::abs(q->g - bg.g) <= tolerance &&
                  std::abs(q->b - bg.b) <= tolerance;
        if (painted) *q = c;
      }
      if (painted && a) a[px] = 255;
    }
  }
}

void SmudgeDab(TIEBitmap& pic, const TBrushTables& t, const TDab& dab, int lastX, int lastY, bool restore,
               const TIEBitmap* copy, bool actionSelActive) {
  if (pic.IsEmpty() || pic.PixelFormat() != ie24RGB) return;
  pic.Bits();
  // Restore writes alpha 0 below, so the plane has to exist before forDab looks for it.
  if (restore) pic.EnsureAlphaChannel(255);
  forDab<TRGB>(pic, t, dab, [&](TRGB& px_, uint8_t* a, int px, int py, int i, int j, double w) {
    // The same offset from the previous centre: after a move from x = 50 to 53 each pixel reads
    // the one 3 to its left. The picture is read while being written, and px falls as i rises, so
    // on a stroke to the right that source is not yet repainted.
    const int sx = lastX - i, sy = lastY - j;
    if (!inside(&pic, sx, sy)) return;
    TRGB* q = &px_;
    uint32_t paint;
    if (restore) {
      if (!inside(copy, px, py)) return;
      paint = TRGB2TColor(copy->Pixel(px, py));
      if (a) *a = 0;
    } else {
      paint = TRGB2TColor(pic.Pixel(sx, sy));  // the colour under the previous dab
      if (a && !actionSelActive) *a = 255;
    }
    *q = TColor2TRGB(clonmischfarbe(paint, TRGB2TColor(*q), w));
  });
}

// Copies from a source point that keeps the same offset within the footprint as the target pixel.
// Where the source has no pixel the target keeps colour and alpha.
void CloneDab(TIEBitmap& pic, const TBrushTables& t, const TDab& dabIn, const TCloneDab& p) {
  if (pic.IsEmpty() || pic.PixelFormat() != ie24RGB || !p.source) return;
  pic.Bits();
  TDab dab = dabIn;
  // The selection limits cloning only while an action selection is active.
  if (!p.actionSelActive) dab.selection = nullptr;
  forDab<TRGB>(pic, t, dab, [&](TRGB& px_, uint8_t* a, int px, int py, int i, int j, double w) {
    const int sx = p.sourceX - i + p.sourceOffX, sy = p.sourceY - j + p.sourceOffY;
    if (!inside(p.source, sx, sy)) return;
    uint32_t paint;
    // Restoring reads at the target's own position, yet the source test above must still have
    // passed.
    if (p.restoreFrom) {
      if (!inside(p.restoreFrom, px, py)) return;
      paint = TRGB2TColor(p.restoreFrom->Pixel(px, py));
    } else {
      paint = TRGB2TColor(p.source->Pixel(sx, sy));
    }
    TRGB* q = &px_;
    if (a) *a = 255;
    *q = TColor2TRGB(clonmischfarbe(paint, TRGB2TColor(*q), w));
  });
}

// Changes only pixels that differ from one of their eight neighbours by more than 15 in some
// channel, so even areas stay as they are. It works in place: the row above and the left neighbour
// may already hold this dab's result.
void BlurSharpenDab(TIEBitmap& pic, const TBrushTables& t, const TDab& dab, bool sharpen, bool restore,
                    const TIEBitmap* copy, bool actionSelActive) {
  if (pic.IsEmpty() || pic.PixelFormat() != ie24RGB) return;
  pic.Bits();
  if (restore) pic.EnsureAlphaChannel(255);
  const bool hasAlpha = pic.HasAlphaChannel();
  const int r = TBrushTables::clampIndex(dab.radius), w = pic.Width(), h = pic.Height();
  // The weights add up to the divisor, 84 + 4 = 88 for blur and 88 - 4 = 84 for sharpen, so a
  // uniform area keeps its brightness.
  const int centre = sharpen ? 88 : 84, side = sharpen ? -1 : 1, divisor = sharpen ? 84 : 88;
  for (int j = -r; j <= r; ++j) {
    const int py = dab.y + j;
    if (py < 0 || py >= h) continue;
    for (int i = -r; i <= r; ++i) {
      const int px = dab.x + i;
      // The outermost columns are left out because px - 1 and px + 1 are read below.
      if (px - 1 < 0 || px + 1 > w - 1) continue;
      if (t.Distance(i, j) >= r) continue;
      if (actionSelActive && !inSelection(dab, px, py)) continue;
      // The rows above and below; at the picture's edges the row itself.
      const TRGB* up = reinterpret_cast<const TRGB*>(pic.ScanLine(py > 0 ? py - 1 : py));
      TRGB* mid = reinterpret_cast<TRGB*>(pic.ScanLine(py));
      const TRGB* down = reinterpret_cast<const TRGB*>(pic.ScanLine(py < h - 1 ? py + 1 : py));
      const TRGB p = mid[px];
      bool edge = false;
      for (const TRGB* row : {up, static_cast<const TRGB*>(mid), down})
        for (int k = -1; k <= 1 && !edge; ++k) {
          const TRGB n = row[px + k];
          edge = std::abs(n.r - p.r) > 15 || std::abs(n.g - p.g) > 15 || std::abs(n.b - p.b) > 15;
        }
      if (!edge) continue;
      if (restore) {
        if (!inside(copy, px, py)) continue;
        mid[px] = copy->Pixel(px, py);
        pic.AlphaScanLine(py)[px] = 0;
        continue;
      }
      auto conv = [&](uint8_t TRGB::*c) {
        // With centre 120 and four neighbours of 100, sharpen gives 10160 / 84 = 120 and blur
        // 10480 / 88 = 119. The clamp matters for sharpen: 255 among zeros would give 267.
        const int s = side * (up[px].*c + mid[px - 1].*c + mid[px + 1].*c + down[px].*c) + centre * (p.*c);
        return vcl::ClampToByte(s / divisor);
      };
      // The initialiser takes blue first; another order would swap the channels.
      mid[px] = TRGB{conv(&TRGB::b), conv(&TRGB::g), conv(&TRGB::r)};
      if (actionSelActive && hasAlpha) pic.AlphaScanLine(py)[px] = 255;
    }
  }
}

// Marks matching pixels in a window of at most 101 x 101 around the point, whether or not they
// connect to it. It only sets mask values, so repeated calls add up. The comparison is strict:
// tolerance 10 accepts a difference of 9, and 0 marks nothing.
void WandWindow(const TIEBitmap& pic, int x, int y, uint32_t ref, int tolerance, TIEMask& mask) {
  const TRGB c = TColor2TRGB(ref);
  for (int py = std::max(0, y - 50); py <= std::min(pic.Height() - 1, y + 50); ++py)
    for (int px = std::max(0, x - 50); px <= std::min(pic.Width() - 1, x + 50); ++px) {
      const TRGB p = pic.Pixel(px, py);
      if (std::abs(p.r - c.r) < tolerance && std::abs(p.g - c.g) < tolerance && std::abs(p.b - c.b) < tolerance)
        mask.SetValue(px, py, 255);
    }
}

}  // namespace tools
