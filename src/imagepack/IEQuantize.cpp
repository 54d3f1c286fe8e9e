#include "imagepack/IEQuantize.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "imagepack/IEColorOps.h"
#include "imagepack/IEParallel.h"

namespace {

constexpr int kCells = 32 * 32 * 32;
inline int cellOf(int r, int g, int b) { return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3); }

// Per cell: pixel count and the sums of its 8-bit channels.
struct TCells {
  std::vector<uint32_t> n = std::vector<uint32_t>(kCells);
  std::vector<uint64_t> r = std::vector<uint64_t>(kCells), g = std::vector<uint64_t>(kCells),
                        b = std::vector<uint64_t>(kCells);
};

TCells countCells(const TIEBitmap& bmp) {
  TCells c;
  for (int y = 0; y < bmp.Height(); ++y) {
    const TRGB* p = bmp.PPixels_ie24RGB(0, y);
    for (int x = 0; x < bmp.Width(); ++x) {
      const int k = cellOf(p[x].r, p[x].g, p[x].b);
      ++c.n[size_t(k)];
      c.r[size_t(k)] += p[x].r;
      c.g[size_t(k)] += p[x].g;
      c.b[size_t(k)] += p[x].b;
    }
  }
  return c;
}

// A box of cells, lo..hi inclusive per channel (r, g, b), with its pixel count.
struct TBox {
  std::array<int, 3> lo{0, 0, 0}, hi{31, 31, 31};
  uint64_t pixels = 0;
};

template <class F>
void forCells(const TBox& box, F f) {
  for (int r = box.lo[0]; r <= box.hi[0]; ++r)
    for (int g = box.lo[1]; g <= box.hi[1]; ++g)
      for (int b = box.lo[2]; b <= box.hi[2]; ++b) f(r, g, b, (r << 10) | (g << 5) | b);
}

// The box shrunk to its occupied cells, with its count.
TBox shrink(const TCells& c, TBox box) {
  TBox out;
  out.lo = {31, 31, 31};
  out.hi = {0, 0, 0};
  forCells(box, [&](int r, int g, int b, int k) {
    if (!c.n[size_t(k)]) return;
    const int v[3] = {r, g, b};
    for (int i = 0; i < 3; ++i) out.lo[size_t(i)] = std::min(out.lo[size_t(i)], v[i]), out.hi[size_t(i)] = std::max(out.hi[size_t(i)], v[i]);
    out.pixels += c.n[size_t(k)];
  });
  return out;
}

}  // namespace

std::vector<TRGB> IEMedianCutPalette(const TIEBitmap& src, int colours) {
  colours = std::clamp(colours, 2, 256);
  TIEBitmap bmp = src;
  if (bmp.IsEmpty()) return {};
  if (bmp.PixelFormat() != ie24RGB) bmp.ConvertTo(ie24RGB);
  const TCells c = countCells(bmp);
  std::vector<TBox> boxes{shrink(c, TBox{})};
  while (int(boxes.size()) < colours) {
    // The box with the most pixels that spans more than one cell.
    int best = -1;
    for (size_t i = 0; i < boxes.size(); ++i) {
      const TBox& b = boxes[i];
      const bool cuttable = b.lo != b.hi;
      if (cuttable && (best < 0 || b.pixels > boxes[size_t(best)].pixels)) best = int(i);
    }
    if (best < 0) break;
    TBox box = boxes[size_t(best)];
    int axis = 0;
    for (int i = 1; i < 3; ++i)
      if (box.hi[size_t(i)] - box.lo[size_t(i)] > box.hi[size_t(axis)] - box.lo[size_t(axis)]) axis = i;
    // Pixels per slice along the axis; cut after the slice where half is reached.
    std::array<uint64_t, 32> slice{};
    forCells(box, [&](int r, int g, int b, int k) { slice[size_t(axis == 0 ? r : axis == 1 ? g : b)] += c.n[size_t(k)]; });
    uint64_t acc = 0;
    int cut = box.lo[size_t(axis)];
    for (int v = box.lo[size_t(axis)]; v < box.hi[size_t(axis)]; ++v) {
      acc += slice[size_t(v)];
      cut = v;
      if (acc * 2 >= box.pixels) break;
    }
    TBox a = box, b = box;
    a.hi[size_t(axis)] = cut;
    b.lo[size_t(axis)] = cut + 1;
    boxes[size_t(best)] = shrink(c, a);
    boxes.push_back(shrink(c, b));
  }
  std::vector<TRGB> palette;
  for (const TBox& box : boxes) {
    uint64_t s[3] = {0, 0, 0}, n = 0;
    forCells(box, [&](int, int, int, int k) {
      n += c.n[size_t(k)];
      s[0] += c.r[size_t(k)], s[1] += c.g[size_t(k)], s[2] += c.b[size_t(k)];
    });
    if (!n) continue;
    auto mean = [n](uint64_t v) { return uint8_t((v * 2 + n) / (2 * n)); };
    palette.push_back(TRGB{mean(s[2]), mean(s[1]), mean(s[0])});
  }
  return palette;
}

void IEConvertToColors(TIEBitmap& bmp, int colours, TIEDither dither) {
  if (bmp.IsEmpty()) return;
  if (bmp.PixelFormat() != ie24RGB) bmp.ConvertTo(ie24RGB);
  const std::vector<TRGB> palette = IEMedianCutPalette(bmp, colours);
  if (palette.empty()) return;
  // The nearest palette colour of every cell, from the cell's centre (a
  // dithered value lands in cells no pixel had).
  std::vector<uint8_t> nearest(kCells);
  ie::ParallelRows(32, [&](int r0, int r1) {
    for (int r = r0; r < r1; ++r)
      for (int g = 0; g < 32; ++g)
        for (int b = 0; b < 32; ++b) {
          const int cr = r * 8 + 4, cg = g * 8 + 4, cb = b * 8 + 4;
          int best = 0, bestD = INT32_MAX;
          for (size_t i = 0; i < palette.size(); ++i) {
            const int dr = cr - palette[i].r, dg = cg - palette[i].g, db = cb - palette[i].b;
            const int d = dr * dr + dg * dg + db * db;
            if (d < bestD) bestD = d, best = int(i);
          }
          nearest[size_t((r << 10) | (g << 5) | b)] = uint8_t(best);
        }
  }, 1);
  const double spacing = 255.0 / std::cbrt(double(std::clamp(colours, 2, 256)));
  std::array<int, 64> offset{};
  for (int m = 0; m < 64; ++m) offset[size_t(m)] = int(std::lround(((m + 0.5) / 64.0 - 0.5) * spacing));
  const int w = bmp.Width();
  ie::ParallelRows(bmp, bmp.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      TRGB* p = bmp.PPixels_ie24RGB(0, y);
      for (int x = 0; x < w; ++x) {
        int r = p[x].r, g = p[x].g, b = p[x].b;
        if (dither == TIEDither::Ordered) {
          const int o = offset[size_t(IEBayer8(x, y))];
          r = std::clamp(r + o, 0, 255), g = std::clamp(g + o, 0, 255), b = std::clamp(b + o, 0, 255);
        }
        p[x] = palette[nearest[size_t(cellOf(r, g, b))]];
      }
    }
  });
}
