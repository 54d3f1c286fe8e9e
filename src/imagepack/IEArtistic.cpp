/*
 * Two filters that repaint a bitmap in place, row band by row band on several threads. Both first
 * bring the picture to 24 bits and detach its buffer, so that the bands can write their rows
 * independently. The neighbour filter reads from a padded copy, since it needs neighbours that are
 * not yet overwritten. The sketch prepares luminance, blurred edges and one texture per tone
 * beforehand; its last pass then reads only the pixel it is about to replace.
 */
#include "imagepack/IEArtistic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "imagepack/IEGaussian.h"
#include "imagepack/IEParallel.h"

namespace {

// Runs body over the rows in a few sequential parts so that progress can be
// told on the calling thread between them; each part is spread over threads.
void rowsWithProgress(int h, const std::function<void(int y0, int y1)>& body,
                      const std::function<void(int)>& progress) {
  // At most 20 parts, and never more than there are rows, so no part is empty.
  const int parts = progress ? std::min(h, 20) : 1;
  int last = -1;
  for (int i = 0; i < parts; ++i) {
    // Each part ends where the next begins: 50 rows split as 0..2, 2..5, 5..7 and so on, ends
    // excluded.
    const int y0 = int(int64_t(h) * i / parts), y1 = int(int64_t(h) * (i + 1) / parts);
    ie::ParallelRows(y1 - y0, [&](int a, int b) { body(y0 + a, y0 + b); }, 4);
    if (progress) {
      // Counting to the last row index makes the final part report exactly 100; a single row would
      // divide by zero and is told apart.
      const int pct = h > 1 ? int(int64_t(100) * (y1 - 1) / (h - 1)) : 100;
      if (pct != last) progress(pct);
      last = pct;
    }
  }
}

}  // namespace

// ---- symmetric nearest neighbour ----

float IESNNDifference(int style, int r0, int g0, int b0, int r, int g, int b) {
  // Centre red 100 against 90 with equal green and blue gives m = 95, and in style 0 the
  // difference 607 * 100 shr 8 = 237.
  const int32_t m = (r0 + r) >> 1;
  const int32_t dR = r0 - r, dG = g0 - g, dB = b0 - b;
  uint32_t t;
  if (style == 0)
    t = (uint32_t((512 + m) * dR * dR) >> 8) + uint32_t(4 * dG * dG) + (uint32_t((767 - m) * dB * dB) >> 8);
  else  // the unsigned shift of a negative product is meant: it marks the edges
    t = (uint32_t((512 + m) * dR) >> 8) + uint32_t(4 * dG) + (uint32_t((767 - m) * dB) >> 8);
  // Reading the wrapped sum as signed restores a small negative green term: dG = -5 alone gives
  // -20.
  return float(int32_t(t));
}

void IESymmetricNearestNeighbour(TIEBitmap& bmp, const TIESNNParams& p, const std::function<void(int)>& progress) {
  if (bmp.IsEmpty()) return;
  const int r = std::clamp(p.Radius, 0, 100);
  // Leaves before the conversion, so radius 0 keeps the pixel format too.
  if (r == 0) return;
  if (bmp.PixelFormat() != ie24RGB) bmp.ConvertTo(ie24RGB);
  const int w = bmp.Width(), h = bmp.Height();
  const int style = p.Style == 1 ? 1 : 0;
  // The source with r repeated edge pixels left and right, so that the inner
  // loop needs no clamping; rows are clamped through the row table.
  const int pw = w + 2 * r;
  std::vector<uint8_t> src(size_t(pw) * h * 3);
  const TIEBitmap& source = bmp;
  bmp.Detach();  // the bands write their own rows of a buffer no one shares
  ie::ParallelRows(h, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const uint8_t* s = source.ScanLine(y);
      uint8_t* d = src.data() + size_t(y) * pw * 3;
      for (int x = 0; x < pw; ++x) {
        // Padded column r is picture column 0; the columns before and after the picture take its
        // first and last pixel.
        const uint8_t* c = s + 3 * std::clamp(x - r, 0, w - 1);
        d[3 * x] = c[0];
        d[3 * x + 1] = c[1];
        d[3 * x + 2] = c[2];
      }
    }
  });
  // The weight of the whole window: radius 3 has 24 pairs counting two samples each plus the
  // centre, 49 in all. Every branch of the pair choice must therefore add exactly two samples.
  const int n = (2 * r + 1) * (2 * r + 1);
  auto row = [&](int y) { return src.data() + size_t(std::clamp(y, 0, h - 1)) * pw * 3; };
  rowsWithProgress(h, [&](int y0, int y1) {
    std::vector<const uint8_t*> up(size_t(r) + 1), down(size_t(r) + 1);
    for (int y = y0; y < y1; ++y) {
      for (int k = 0; k <= r; ++k) {
        up[size_t(k)] = row(y - k);
        down[size_t(k)] = row(y + k);
      }
      uint8_t* out = bmp.ScanLine(y);
      for (int x = 0; x < w; ++x) {
        const uint8_t* c = up[0] + 3 * (x + r);
        const int b0 = c[0], g0 = c[1], r0 = c[2];
        int sb = b0, sg = g0, sr = r0;  // the centre's own pair: itself once
        // Each pair once: (dx, dy) above the centre row, or left of it on
        // that row; its mirror image picks the same pixel (both picks count).
        auto pair = [&](const uint8_t* c1, const uint8_t* c2) {
          float d1 = IESNNDifference(style, r0, g0, b0, c1[2], c1[1], c1[0]);
          float d2 = IESNNDifference(style, r0, g0, b0, c2[2], c2[1], c2[0]);
          // Exchanging the distances, not the pixels, makes the comparisons below pick the farther
          // one.
          if (p.Swap) std::swap(d1, d2);
          if (d1 < d2) {
            sb += 2 * c1[0], sg += 2 * c1[1], sr += 2 * c1[2];
          } else if (d2 < d1) {
            sb += 2 * c2[0], sg += 2 * c2[1], sr += 2 * c2[2];
          } else {
            // Equal distances take one sample of each pixel, so the choice does not depend on the
            // order of the pair.
            sb += c1[0] + c2[0], sg += c1[1] + c2[1], sr += c1[2] + c2[2];
          }
        };
        for (int k = 1; k <= r; ++k) {
          const uint8_t* a = up[size_t(k)] + 3 * (x + r);
          const uint8_t* b = down[size_t(k)] + 3 * (x + r);
          // The offsets run in opposite directions because the mirror image of (dx, -k) is (dx
          // negated, k).
          for (int dx = -r; dx <= r; ++dx) pair(a + 3 * dx, b - 3 * dx);
        }
        for (int dx = 1; dx <= r; ++dx) pair(c - 3 * dx, c + 3 * dx);
        out[3 * x] = uint8_t(sb / n);
        out[3 * x + 1] = uint8_t(sg / n);
        out[3 * x + 2] = uint8_t(sr / n);
      }
    }
  }, progress);
}

// ---- pencil sketch ----

namespace {

constexpr int kTile = 128;
constexpr int kStrokeLength = 24;
constexpr int kMostStrokes = 20000;

// What light passes one tone's hatching (1 white paper, 0 black), per texel.
std::vector<float> hatchTexture(int strokes, bool crossed, double thickness, double alpha, bool antialiased) {
  std::vector<float> pass(size_t(kTile) * kTile, 1.0f);
  uint32_t seed = 0x2545F491u;  // one sequence for every tone: more strokes add to the same ones
  auto next = [&seed] {
    // The 32-bit product wraps on purpose; the upper 24 bits become a number from 0 up to but not
    // including 1.
    seed = seed * 1664525u + 1013904223u;
    return double(seed >> 8) / double(1u << 24);
  };
  const double half = thickness / 2;
  auto draw = [&](double x0, double y0, double dx, double dy) {
    const double x1 = x0 + dx * kStrokeLength, y1 = y0 + dy * kStrokeLength;
    const int pad = int(std::ceil(half)) + 2;
    const int bx0 = int(std::floor(std::min(x0, x1))) - pad, bx1 = int(std::ceil(std::max(x0, x1))) + pad;
    const int by0 = int(std::floor(std::min(y0, y1))) - pad, by1 = int(std::ceil(std::max(y0, y1))) + pad;
    for (int y = by0; y <= by1; ++y)
      for (int x = bx0; x <= bx1; ++x) {
        // Distance of the texel centre to the segment.
        const double px = x + 0.5 - x0, py = y + 0.5 - y0;
        // The projection onto the stroke is a length only because (dx, dy) is a unit vector.
        // Limiting it to the ends measures from the end point beyond them, which rounds the
        // stroke's tips.
        const double t = std::clamp(px * dx + py * dy, 0.0, double(kStrokeLength));
        const double d = std::hypot(px - t * dx, py - t * dy);
        // With thickness 1 the soft edge covers a texel fully at distance 0, half at 0.5 and not
        // at all at 1. The hard variant uses at least half a texel, so that thin lines do not
        // vanish.
        double cover = antialiased ? std::clamp(half + 0.5 - d, 0.0, 1.0) : (d <= std::max(half, 0.5) ? 1.0 : 0.0);
        if (cover <= 0) continue;
        // The remainder of a negative number is negative, hence the second step: row -3 becomes
        // 125. Strokes leaving one side re-enter at the other, so the tiles join without a seam.
        float& texel = pass[size_t(((y % kTile) + kTile) % kTile) * kTile + size_t(((x % kTile) + kTile) % kTile)];
        // Layers multiply: two full strokes of opacity 0.1 let 0.81 of the light through.
        texel *= float(1.0 - alpha * cover);
      }
  };
  const double s = std::sqrt(0.5);
  for (int i = 0; i < strokes; ++i) {
    const double x = next() * kTile, y = next() * kTile;
    draw(x, y, s, s);
    // Starts at the first stroke's lower end height, so the two cross in the middle. It draws no
    // new random numbers, which keeps the places the same in crossed and uncrossed tones.
    if (crossed) draw(x, y + kStrokeLength * s, s, -s);
  }
  return pass;
}

}  // namespace

void IEPencilSketch(TIEBitmap& bmp, const TIEPencilSketchParams& in, const std::function<void(int)>& progress) {
  if (bmp.IsEmpty()) return;
  if (bmp.PixelFormat() != ie24RGB) bmp.ConvertTo(ie24RGB);
  TIEPencilSketchParams p = in;
  // At least two tones, because the darkness of a tone divides by LevelSteps - 1.
  p.LevelSteps = std::clamp(p.LevelSteps, 2, 256);
  p.MaxTextures = std::max(p.MaxTextures, 0);
  p.EdgeBlurAmount = std::clamp(p.EdgeBlurAmount, 0, 100);
  auto within = [](double v, double lo, double hi, double fallback) {
    // A clamp alone would let NaN through, so values that are not finite take the default instead.
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
  };
  p.EdgeAmount = within(p.EdgeAmount, 0, 100, 0.5);
  p.LineThickness = within(p.LineThickness, 0.25, 32, 1);
  p.DarkeningFactor = within(p.DarkeningFactor, 0, 100, 0.1);
  p.LineAlpha = within(p.LineAlpha, 0, 1, 0.1);
  p.LineDensity = within(p.LineDensity, 0, 100, 0.5);
  p.Lightness = within(p.Lightness, 0.25, 100, 4);
  const int w = bmp.Width(), h = bmp.Height(), L = p.LevelSteps;

  // 1. Luminance, and its blur for the edges.
  TIEBitmap lum(w, h, ie8g);
  const TIEBitmap& source = bmp;
  bmp.Detach();  // the bands write their own rows of a buffer no one shares
  ie::ParallelRows(lum, h, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const uint8_t* s = source.ScanLine(y);
      uint8_t* d = lum.ScanLine(y);
      for (int x = 0; x < w; ++x, s += 3) d[x] = uint8_t((114 * s[0] + 587 * s[1] + 299 * s[2] + 500) / 1000);
    }
  });
  // The blur works on a copy, because the tones are chosen from the unblurred luminance.
  TIEBitmap edges = lum;
  if (p.EdgeBlurAmount > 0) IEGaussianBlur(edges, p.EdgeBlurAmount / 2.0);
  const TIEBitmap& lumC = lum;
  const TIEBitmap& edgesC = edges;
  if (progress) progress(10);

  // 2. One hatch texture per tone.
  std::vector<std::vector<float>> tiles(static_cast<size_t>(L));
  ie::ParallelRows(L, [&](int k0, int k1) {
    for (int k = k0; k < k1; ++k) {
      const double a = double(k) / (L - 1);
      // By default the light tone gets no strokes and the dark one 200; density 100 would ask for
      // 40000 in the darkest tone and is cut to 20000.
      const int strokes = int(std::min<double>({double(p.MaxTextures), std::floor(p.LineDensity * a * 400),
                                                double(kMostStrokes)}));
      const double alpha = std::min(1.0, p.LineAlpha * (1 + p.DarkeningFactor * k));
      tiles[size_t(k)] = hatchTexture(strokes, 2 * k >= L, p.LineThickness, alpha, p.AntialiasedLines);
    }
  }, 1);
  if (progress) progress(20);

  // 3.-5. Per pixel: hatching, edges, lightness, colour.
  const float lightGain = float(4.0 / p.Lightness);
  const float edgeGain = float(p.EdgeAmount / 32.0);
  // Without a progress function an empty one is passed on, since a wrapper would count as set and
  // split the rows for nothing. Half of the rows done shows as 60 percent.
  rowsWithProgress(h, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const uint8_t* l = lumC.ScanLine(y);
      const uint8_t* e0 = edgesC.ScanLine(std::max(y - 1, 0));
      const uint8_t* e1 = edgesC.ScanLine(y);
      const uint8_t* e2 = edgesC.ScanLine(std::min(y + 1, h - 1));
      uint8_t* out = bmp.ScanLine(y);
      const size_t ty = size_t(y % kTile) * kTile;
      for (int x = 0; x < w; ++x) {
        // With two tones, luminance 128 gives 254 shr 8 = 0 and 127 gives 256 shr 8 = 1.
        const int k = std::min(L - 1, ((255 - l[x]) * L) >> 8);
        const float pass = tiles[size_t(k)][ty + size_t(x % kTile)];
        const int xl = std::max(x - 1, 0), xr = std::min(x + 1, w - 1);
        const int gx = (e0[xr] + 2 * e1[xr] + e2[xr]) - (e0[xl] + 2 * e1[xl] + e2[xl]);
        const int gy = (e2[xl] + 2 * e2[x] + e2[xr]) - (e0[xl] + 2 * e0[x] + e0[xr]);
        // An upright step from 0 to 255 gives gx = 1020 and g = 127.5; at the default EdgeAmount
        // that is 1.99, capped to a fully dark edge.
        const float g = float(std::abs(gx) + std::abs(gy)) / 8.0f;
        const float edge = std::min(1.0f, edgeGain * g);
        const float v = 255.0f * pass * (1.0f - edge);
        // Scales the distance from white: v = 155 at Lightness 8 becomes 205.
        const float o = std::clamp(255.0f - (255.0f - v) * lightGain, 0.0f, 255.0f);
        uint8_t* c = out + 3 * x;
        if (p.GrayScale) {
          c[0] = c[1] = c[2] = uint8_t(o + 0.5f);
        } else {
          // Reads the old channel before replacing it; a black pixel under o = 255 becomes 128.
          for (int i = 0; i < 3; ++i) c[i] = uint8_t(o * float(c[i] + 255) / 510.0f + 0.5f);
        }
      }
    }
  }, progress ? std::function<void(int)>([&](int pct) { progress(20 + pct * 80 / 100); }) : std::function<void(int)>());
}
