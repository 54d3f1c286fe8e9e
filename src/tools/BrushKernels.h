#pragma once
// The painting kernels of the canvas tools: one dab of each tool on a
// picture (the current layer's bitmap, in layer coordinates). A dab visits
// the offsets -r..r around its centre; the pixel (x - i, y - j) takes the
// footprint cell [i][j] as its brush distance d and the fall-off weight w of
// d, and mixes each channel as p - Trunc((p - e) * w) from the paint p and
// the existing value e (w = 1 keeps the pixel, 0 gives the paint). Rows and
// columns outside the picture, the copies or the source are skipped. The
// window converts pointer positions and calls these; they know no widget.
// Single-threaded: a dab is small and its order of writes matters (smudge).
#include <cstdint>
#include <functional>

#include "imagepack/TIEBitmap.h"
#include "imagepack/TIEMask.h"
#include "tools/BrushTables.h"

namespace tools {

// p - Trunc((p - e) * w): between p and e, so no clamping is needed.
inline int MixChannel(int p, int e, double w) { return p - int((p - e) * w); }
// The same per channel of two packed colours (red low).
uint32_t clonmischfarbe(uint32_t paint, uint32_t existing, double w);
inline int Alphamischfarbe(int paint, int existing, double w) { return MixChannel(paint, existing, w); }

// Where a dab paints.
struct TDab {
  int x = 0, y = 0;  // centre, layer coordinates
  int radius = 0;    // held to 0..150
  bool inclusive = false;              // d <= r instead of d < r
  const TIEMask* selection = nullptr;  // picture-sized; null: no selection test
  int layerX = 0, layerY = 0;          // the layer's position: layer point + it = picture point
};

enum class TBrushKind { Brush, Spray, Grey, Sponge, Dodge, History, QuickMask, Colourise };

struct TBrushDab {
  TBrushKind kind = TBrushKind::Brush;
  uint32_t color = 0;          // the paint (0x00BBGGRR): brush, spray or dodge colour
  bool restore = false;        // Shift: paint back the stroke-start copy
  const TIEBitmap* copy = nullptr;     // the stroke-start copy
  const TIEBitmap* history = nullptr;  // the history brush's source (same coordinates)
  const TIEBitmap* alphaStart = nullptr;  // the layer at the stroke start (alpha build-up without continue)
  bool continueBrush = true;   // the alpha builds up with every dab
  bool actionSelActive = false;
  bool greyPaint = false;      // one channel is edited: the paint becomes grey
  int deckung = 50;            // spray density on colour layers
  std::function<int(int)> random;  // uniform 0..n-1 (spray); null: std's
};

// The brush family: brush, spray, grey, sponge, dodge and burn, history,
// quick-mask and colourise brushes. 8-bit pictures (mask layers) take the
// paint's grey.
void BrushDab(TIEBitmap& pic, const TBrushTables& t, const TDab& dab, const TBrushDab& p);

struct TEraserDab {
  bool restore = false;  // Shift: the stroke-start copy comes back, opaque
  const TIEBitmap* copy = nullptr;
  bool toTransparency = false;  // erase towards transparent (every pixel)
  bool background = false;      // the background layer: colours lighten towards white
  bool actionSelActive = false;
};
// The eraser; the selection is not consulted.
void EraserDab(TIEBitmap& pic, const TBrushTables& t, const TDab& dab, const TEraserDab& p);

// The pen on an 8-bit picture (a mask layer): every footprint pixel takes
// grey, or with toWhite mixes towards white.
void PenDab8(TIEBitmap& pic, const TBrushTables& t, const TDab& dab, bool toWhite, uint8_t grey);

// Recolours the pixels of a disc of the given width (diameter) around (x, y)
// whose red, green and blue each lie within tolerance of background: the pen
// marker (tolerance 255: the whole disc) and the magic brush. Ours; no
// fall-off.
void PaintPenMarker(TIEBitmap& pic, int x, int y, int tolerance, uint32_t background, uint32_t color, int width);

// The smudge: each pixel takes the colour under the previous dab position
// (lastX - i, lastY - j); with restore the stroke-start copy's, made transparent.
void SmudgeDab(TIEBitmap& pic, const TBrushTables& t, const TDab& dab, int lastX, int lastY, bool restore,
               const TIEBitmap* copy, bool actionSelActive);

struct TCloneDab {
  const TIEBitmap* source = nullptr;  // the picture cloned from
  int sourceX = 0, sourceY = 0;       // source position of the dab centre
  int sourceOffX = 0, sourceOffY = 0; // clone from layer: the source layer's offset
  const TIEBitmap* restoreFrom = nullptr;  // Shift: the stroke-start copy (or the other document's copy)
  bool actionSelActive = false;
};
// The clone brush: pixels from the source at source - (i, j), made opaque.
void CloneDab(TIEBitmap& pic, const TBrushTables& t, const TDab& dab, const TCloneDab& p);

// The blur (sharpen false) and sharpen brushes over (x + i, y + j): pixels
// whose 3 x 3 block holds a neighbour more than 15 away in a channel take the
// integer kernel 0 1 0 / 1 84 1 / 0 1 0 (div 88) or 0 -1 0 / -1 88 -1 / 0 -1 0
// (div 84); flat areas stay. restore: the stroke-start copy, transparent.
void BlurSharpenDab(TIEBitmap& pic, const TBrushTables& t, const TDab& dab, bool sharpen, bool restore,
                    const TIEBitmap* copy, bool actionSelActive);

// The wand drag with Shift: adds to mask every pixel of the 101 x 101 window
// around (x, y), cut to the picture, whose channels each differ from ref by
// less than tolerance.
void WandWindow(const TIEBitmap& pic, int x, int y, uint32_t ref, int tolerance, TIEMask& mask);

}  // namespace tools
