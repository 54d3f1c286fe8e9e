/*
 * Takes colour out of 24-bit pixels by moving them towards grey, wholly or in part. TintBitmap
 * hands bands of rows to threads and replaces every pixel in place with the result of TintPixel.
 * TintPixel sends one colour through the brightness steps and then asks TintFamilyPasses about the
 * colour families. A pixel's result depends on that pixel and the options alone, so the bands need
 * no order among themselves.
 */
#include "adjust/TintPass.h"

#include "imagepack/IEBorderFade.h"
#include "imagepack/IEParallel.h"
#include "mytools/MyTools.h"
#include "vcl/Numbers.h"

namespace {

using mytools::ByteCloserTo;
using mytools::ByteDiffBelow;
using mytools::ByteSumBelow;

// The eye's grey: Trunc(0.33 R + 0.56 G + 0.11 B), in extended precision as the design's.
int eyeGrey(TRGB p) { return int(vcl::Trunc(0.33L * p.r + 0.56L * p.g + 0.11L * p.b)); }
TRGB grey(int c) { return TRGB{uint8_t(c), uint8_t(c), uint8_t(c)}; }
// part / whole is the share of second: when part equals whole the result is second.
TRGB blend(TRGB first, TRGB second, int part, int whole) {
  return TColor2TRGB(uint32_t(BlendColors(vcl::TColor(TRGB2TColor(first)), vcl::TColor(TRGB2TColor(second)), part, whole)));
}

}  // namespace

// One matching clause of a ticked family is enough. (200, 50, 40) passes as red by the second
// clause: 200 > 40 + 30, 200 > 50 + 30 and |50 - 40| < 15. A pure grey passes nowhere, since each
// clause needs one channel above another.
bool TintFamilyPasses(const TTintOptions& o, uint8_t R, uint8_t G, uint8_t B) {
  // X > Y + k: ByteSumBelow(X, Y, k); |X - Y| < k: ByteDiffBelow; X nearer Y than Z: ByteCloserTo.
  if (o.red && ((ByteSumBelow(R, B, 20) && ByteSumBelow(B, G, 20) && ByteCloserTo(B, G, R)) ||
                (ByteSumBelow(R, B, 30) && ByteSumBelow(R, G, 30) && ByteDiffBelow(G, B, 15)) ||
                (ByteSumBelow(R, B, 30) && ByteSumBelow(R, G, 20) && ByteCloserTo(G, B, R))))
    return true;
  if (o.yellow && ((ByteSumBelow(R, B, 20) && ByteSumBelow(R, G, 10) && ByteCloserTo(G, R, B)) ||
                   (ByteSumBelow(R, B, 30) && ByteSumBelow(G, B, 30) && ByteDiffBelow(G, R, 15)) ||
                   (ByteSumBelow(G, R, 10) && ByteSumBelow(R, B, 20) && ByteCloserTo(R, G, B))))
    return true;
  if (o.green && ((ByteSumBelow(G, R, 20) && ByteSumBelow(G, B, 20) && ByteCloserTo(R, B, G)) ||
                  (ByteSumBelow(G, R, 30) && ByteSumBelow(G, B, 20) && ByteDiffBelow(R, B, 15)) ||
                  (ByteSumBelow(G, R, 20) && ByteSumBelow(G, B, 10) && ByteCloserTo(B, G, R))))
    return true;
  if (o.cyan && ((ByteSumBelow(G, R, 30) && ByteSumBelow(G, B, 20) && ByteCloserTo(G, B, R)) ||
                 (ByteSumBelow(G, R, 30) && ByteSumBelow(B, R, 30) && ByteDiffBelow(G, B, 15)) ||
                 (ByteSumBelow(B, G, 10) && ByteSumBelow(B, R, 30) && ByteCloserTo(G, B, R))))
    return true;
  if (o.blue && ((ByteSumBelow(B, R, 30) && ByteSumBelow(B, G, 20) && ByteCloserTo(G, R, B)) ||
                 (ByteSumBelow(B, R, 30) && ByteSumBelow(B, G, 30) && ByteDiffBelow(R, G, 15)) ||
                 (ByteSumBelow(B, R, 30) && ByteSumBelow(B, G, 30) && ByteCloserTo(R, G, B))))
    return true;
  if (o.magenta && ((ByteSumBelow(B, R, 20) && ByteSumBelow(B, G, 30) && ByteCloserTo(R, B, G)) ||
                    (ByteSumBelow(R, G, 30) && ByteSumBelow(B, G, 30) && ByteDiffBelow(R, B, 15)) ||
                    (ByteSumBelow(R, B, 10) && ByteSumBelow(R, G, 30) && ByteCloserTo(B, R, G))))
    return true;
  return false;
}

// c comes from the incoming colour and is used again for the families, so a family match overrides
// the highlight result. The midtones and highlights measure brightness afresh with eyeGrey,
// whatever o.optimised says.
TRGB TintPixel(TRGB p, const TTintOptions& o) {
  // 1. The grey the shadows and the colour families take.
  const int c = o.optimised ? eyeGrey(p) : (p.r + p.g + p.b) / 3;
  // 2. Shadows, the colour coming back gradually up to 108.
  if (o.shadows) {
    // At 75 the colour has 1/34 of the mix, at 108 all of it, so neither end shows a jump.
    if (c <= 74) p = grey(c);
    else if (c <= 108) p = blend(grey(c), p, c - 74, 34);
  }
  // 3. Midtones, faded in from 55 and out to 202.
  const int h = eyeGrey(p);
  if (o.midtones) {
    // The grey's share grows from 1/34 at 55 to the whole at 88, meeting the full grey from 89 on.
    if (h >= 55 && h <= 88) p = blend(p, grey(h), h - 54, 34);
    else if (h >= 89 && h <= 172) p = grey(h);
    else if (h >= 173 && h <= 202) p = blend(grey(h), p, h - 172, 30);
  }
  // 4. Highlights; the colour families test the colour before this step.
  const TRGB before = p;
  const int u = eyeGrey(p);
  if (o.highlights) {
    // Full grey is tested first. Below it the grey's share runs from 1/30 at 153 to 29/30 at 181.
    if (u >= 182) p = grey(u);
    else if (u >= 153) p = blend(p, grey(u), u - 152, 30);
  }
  // 5. The colour families.
  if (TintFamilyPasses(o, before.r, before.g, before.b)) p = grey(c);
  return p;
}

void TintBitmap(TIEBitmap& bmp, const TTintOptions& o) {
  // Any() ignores optimised, so that option alone changes nothing.
  if (bmp.IsEmpty() || bmp.PixelFormat() != ie24RGB || !o.Any()) return;
  ie::ParallelRows(bmp, bmp.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      TRGB* p = bmp.PPixels_ie24RGB(0, y);
      for (int x = 0; x < bmp.Width(); ++x) p[x] = TintPixel(p[x], o);
    }
  });
}
