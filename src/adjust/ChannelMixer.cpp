/*
 * Replaces one channel, or all three with a grey, by a weighted sum of the source channels. Mix
 * builds the product tables once and then looks up each pixel in parallel rows.
 */
#include "adjust/ChannelMixer.h"

#include <algorithm>
#include <array>

#include "imagepack/IEParallel.h"

namespace channelmix {

namespace {

// Holds the products for all 256 values, so a pixel costs three lookups. Each term is cut
// separately: 50 at -33 % is -16.5 and becomes -16.
struct TTables {
  std::array<int, 256> r, g, b;
  explicit TTables(const TWeights& w) {
    // Trunc(i x weight / 100): integer division truncates toward zero as Trunc does.
    for (int i = 0; i < 256; ++i) {
      r[size_t(i)] = i * w.red / 100;
      g[size_t(i)] = i * w.green / 100;
      b[size_t(i)] = i * w.blue / 100;
    }
  }
  uint8_t operator()(TRGB c) const {
    // Clamped after adding, so a negative weight can offset an excess: 300 - 80 gives 220.
    return uint8_t(std::clamp(r[c.r] + g[c.g] + b[c.b], 0, 255));
  }
};

}  // namespace

void Mix(const TIEBitmap& source, TIEBitmap& target, const TWeights& w, TOutput output) {
  if (source.IsEmpty() || source.PixelFormat() != ie24RGB || target.PixelFormat() != ie24RGB ||
      source.Width() != target.Width() || source.Height() != target.Height())
    return;
  const TTables t(w);
  ie::ParallelRows(target, target.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const TRGB* in = source.PPixels_ie24RGB(0, y);
      TRGB* out = target.PPixels_ie24RGB(0, y);
      for (int x = 0; x < target.Width(); ++x) {
        const uint8_t v = t(in[x]);
        switch (output) {
          case Red: out[x].r = v; break;
          case Green: out[x].g = v; break;
          case Blue: out[x].b = v; break;
          case Grey: out[x] = TRGB{v, v, v}; break;
        }
      }
    }
  });
}

}  // namespace channelmix
