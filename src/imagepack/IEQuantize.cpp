#include "imagepack/IEQuantize.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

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

// Counted in bands of rows, one table per band, added up at the end: sums of
// whole numbers, so the same table whatever the bands.
TCells countCells(const TIEBitmap& bmp) {
  std::mutex m;
  std::vector<TCells> parts;
  ie::ParallelRows(bmp.Height(), [&](int y0, int y1) {
    TCells c;
    for (int y = y0; y < y1; ++y) {
      const TRGB* p = bmp.PPixels_ie24RGB(0, y);
      for (int x = 0; x < bmp.Width(); ++x) {
        const int k = cellOf(p[x].r, p[x].g, p[x].b);
        ++c.n[size_t(k)];
        c.r[size_t(k)] += p[x].r;
        c.g[size_t(k)] += p[x].g;
        c.b[size_t(k)] += p[x].b;
      }
    }
    std::lock_guard lk(m);
    parts.push_back(std::move(c));
  }, 64);
  TCells total = std::move(parts.front());
  for (size_t i = 1; i < parts.size(); ++i)
    for (size_t k = 0; k < size_t(kCells); ++k) {
      total.n[k] += parts[i].n[k];
      total.r[k] += parts[i].r[k];
      total.g[k] += parts[i].g[k];
      total.b[k] += parts[i].b[k];
    }
  return total;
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

namespace {
std::vector<uint8_t> nearestCells(const std::vector<TRGB>& palette);
}

void IEConvertToColors(TIEBitmap& bmp, int colours, TIEDither dither) {
  if (bmp.IsEmpty()) return;
  if (bmp.PixelFormat() != ie24RGB) bmp.ConvertTo(ie24RGB);
  const std::vector<TRGB> palette = IEMedianCutPalette(bmp, colours);
  if (palette.empty()) return;
  // The nearest palette colour of every cell (a dithered value lands in
  // cells no pixel had).
  const std::vector<uint8_t> nearest = nearestCells(palette);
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

// ---- fixed palettes and dithering ----

namespace {

using F = TIEDitherFormat;
using P = TIEPaletteType;
using T = TIEDitherType;

uint8_t levelValue(int i, int levels) { return uint8_t((i * 510 + (levels - 1)) / (2 * (levels - 1))); }

// The nearest palette index of every 5-bit cell, from the cell's centre.
std::vector<uint8_t> nearestCells(const std::vector<TRGB>& palette) {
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
  return nearest;
}

// Solid: the nearest level of each value.
std::array<uint8_t, 256> solidTable(int levels) {
  std::array<uint8_t, 256> t{};
  for (int v = 0; v < 256; ++v) t[size_t(v)] = levelValue((v * (levels - 1) * 2 + 255) / 510, levels);
  return t;
}

// Ordered: per rank the level of each value (ranks x 256 entries).
std::vector<uint8_t> orderedTable(int levels, int ranks) {
  std::vector<uint8_t> t(size_t(ranks) * 256);
  for (int k = 0; k < ranks; ++k)
    for (int v = 0; v < 256; ++v) {
      const int i = int(std::floor(v * (levels - 1) / 255.0 + (k + 0.5) / ranks));
      t[size_t(k) * 256 + size_t(v)] = levelValue(std::clamp(i, 0, levels - 1), levels);
    }
  return t;
}

std::vector<int> spiral(int n) {
  std::vector<int> rank(size_t(n) * size_t(n), -1);
  int x = n / 2 - 1, y = n / 2 - 1, placed = 0, step = 1, dir = 0;
  const int dx[4] = {1, 0, -1, 0}, dy[4] = {0, 1, 0, -1};
  auto put = [&] {
    if (x >= 0 && y >= 0 && x < n && y < n && rank[size_t(y * n + x)] < 0) rank[size_t(y * n + x)] = placed++;
  };
  put();
  while (placed < n * n) {
    for (int twice = 0; twice < 2; ++twice, dir = (dir + 1) % 4)
      for (int s = 0; s < step; ++s) x += dx[dir], y += dy[dir], put();
    ++step;
  }
  return rank;
}

// Applies one table set to a plane of bytes (stride channels apart, one
// table per channel), ordered by the matrix or solid.
template <int C>
void mapRows(TIEBitmap& bmp, const std::array<const uint8_t*, 3>& tables, const TIEThresholdMatrix& m) {
  const int w = bmp.Width();
  ie::ParallelRows(bmp, bmp.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      uint8_t* p = bmp.ScanLine(y);
      if (!m.n) {
        for (int x = 0; x < w; ++x)
          for (int c = 0; c < C; ++c) p[x * C + c] = tables[size_t(c)][p[x * C + c]];
        continue;
      }
      const int* row = m.rank.data() + (y % m.n) * m.n;
      for (int x = 0; x < w; ++x) {
        const size_t k = size_t(row[x % m.n]) * 256;
        for (int c = 0; c < C; ++c) p[x * C + c] = tables[size_t(c)][k + p[x * C + c]];
      }
    }
  });
}

// Floyd-Steinberg on C channels: quantise(wanted values, out) writes the
// chosen colour into the pixel's bytes. Each pixel takes 7/16 of its left
// neighbour's error and 3, 5 and 1 sixteenths from the three pixels above,
// so pixel x of a row can be done once the row above is done as far as
// pixel x + 1: the rows run as a pipeline, row y on worker y mod n, each a
// little behind the one above, and every pixel sees exactly the errors, in
// whole numbers, that the single pass from the top left gives it.
template <int C, class Q>
void diffuse(TIEBitmap& bmp, Q quantise) {
  const int w = bmp.Width(), h = bmp.Height();
  if (w <= 0 || h <= 0) return;
  bmp.Detach();
  // Pieces of a row between two looks at the row above (and two reports of
  // how far this row is): a row can run two pieces behind the one above, so
  // with short pieces many rows are under way at once.
  constexpr int kChunk = 128;
  // Each row runs about two pieces behind the one above: more workers than
  // a row has room for would only wait. Every worker waits for the one
  // above it, so one that the machine takes off its core stalls all below
  // it: a chain of at most eight keeps that cost bounded on a busy machine.
  constexpr int kMostWorkers = 8;
  const int workers = std::max(1, std::min({ie::MaxThreads(), kMostWorkers, h, w / (4 * kChunk)}));
  // Errors reaching each row from the row above, one line per row in a ring
  // of workers + 1 (a line is free again once the row that read it is done:
  // that row's worker is the one that needs the line next).
  const int ringRows = workers + 1;
  const size_t line = size_t(w + 2) * C;
  std::vector<int> errors(line * size_t(ringRows));
  // Pixels done per row; a row's readers wait on it.
  std::unique_ptr<std::atomic<int>[]> done(new std::atomic<int>[size_t(h)]);
  for (int y = 0; y < h; ++y) done[size_t(y)].store(0, std::memory_order_relaxed);
  auto waitFor = [&](int y, int pixels) {
    std::atomic<int>& d = done[size_t(y)];
    int seen = d.load(std::memory_order_acquire);
    // The row above is usually a piece ahead: spin a little, then give the
    // core away until it has moved (a busy machine may have taken that
    // row's worker off its core: spinning would only keep it off longer).
    for (int spin = 0; seen < pixels && spin < 256; ++spin) {
      __builtin_ia32_pause();
      seen = d.load(std::memory_order_acquire);
    }
    while (seen < pixels) {
      std::this_thread::yield();
      seen = d.load(std::memory_order_acquire);
    }
  };
  auto row = [&](int y) {
    uint8_t* p = bmp.ScanLine(y);
    const int* in = errors.data() + line * size_t(y % ringRows);
    int* out = errors.data() + line * size_t((y + 1) % ringRows);
    std::fill(out, out + line, 0);
    int carry[C] = {};  // 7/16 of the left neighbour's error, times 16
    for (int x0 = 0; x0 < w; x0 += kChunk) {
      const int x1 = std::min(w, x0 + kChunk);
      if (y > 0 && workers > 1) waitFor(y - 1, std::min(w, x1 + 1));
      for (int x = x0; x < x1; ++x) {
        int want[C];
        for (int c = 0; c < C; ++c)
          want[c] = std::clamp(p[x * C + c] + (in[size_t(x + 1) * C + c] + carry[c] + 8) / 16, 0, 255);
        quantise(want, p + x * C);
        for (int c = 0; c < C; ++c) {
          const int e = want[c] - p[x * C + c];
          carry[c] = e * 7;
          out[size_t(x) * C + c] += e * 3;
          out[size_t(x + 1) * C + c] += e * 5;
          out[size_t(x + 2) * C + c] += e;
        }
      }
      if (workers > 1) {
        done[size_t(y)].store(x1, std::memory_order_release);
      }
    }
  };
  if (workers == 1) {
    for (int y = 0; y < h; ++y) row(y);
    return;
  }
  ie::ParallelRows(workers, [&](int k0, int k1) {
    if (k1 - k0 != 1) {
      // Run on one thread after all (a nested call): the rows in order.
      for (int y = 0; y < h; ++y) row(y);
      return;
    }
    for (int y = k0; y < h; y += workers) row(y);
  }, 1);
}

}  // namespace

TIEPaletteLevels IEPaletteLevels(TIEPaletteType type) {
  switch (type) {
    case P::MedianCut: return {};
    case P::FixedBW: return {2, 2, 2, true};
    case P::Halftone8: return {2, 2, 2};
    case P::Halftone27: return {3, 3, 3};
    case P::Halftone64: return {4, 4, 4};
    case P::Halftone125: return {5, 5, 5};
    case P::Web: return {6, 6, 6};
    case P::Halftone252: return {6, 7, 6};
    case P::Halftone256: return {8, 8, 4};
    case P::Gray4: return {4, 4, 4, true};
    case P::Gray16: return {16, 16, 16, true};
    case P::Gray256: return {256, 256, 256, true};
  }
  return {};
}

std::vector<TRGB> IEFixedPalette(TIEPaletteType type) {
  const TIEPaletteLevels l = IEPaletteLevels(type);
  std::vector<TRGB> out;
  if (!l.r) return out;
  if (l.grey) {
    for (int i = 0; i < l.r; ++i) {
      const uint8_t v = levelValue(i, l.r);
      out.push_back(TRGB{v, v, v});
    }
    return out;
  }
  for (int r = 0; r < l.r; ++r)
    for (int g = 0; g < l.g; ++g)
      for (int b = 0; b < l.b; ++b) out.push_back(TRGB{levelValue(b, l.b), levelValue(g, l.g), levelValue(r, l.r)});
  return out;
}

bool IEDitherAccepted(TIEDitherFormat format, TIEPaletteType palette, TIEDitherType dither) {
  const bool greyPalette = IEPaletteLevels(palette).grey;
  switch (format) {
    case F::BlackWhite: return palette == P::FixedBW;
    case F::Gray: return greyPalette;
    case F::Palette: return palette != P::MedianCut || dither == T::Solid || dither == T::ErrorDiffusion;
  }
  return false;
}

TIEThresholdMatrix IEThresholdMatrix(TIEDitherType type) {
  TIEThresholdMatrix m;
  switch (type) {
    case T::Ordered4: case T::Ordered8: case T::Ordered16: {
      const int n = type == T::Ordered4 ? 4 : type == T::Ordered8 ? 8 : 16;
      std::vector<int> r{0};
      for (int s = 1; s < n; s *= 2) {
        std::vector<int> next(size_t(4 * s * s));
        for (int y = 0; y < s; ++y)
          for (int x = 0; x < s; ++x) {
            const int v = 4 * r[size_t(y * s + x)];
            next[size_t(y * 2 * s + x)] = v;
            next[size_t(y * 2 * s + x + s)] = v + 2;
            next[size_t((y + s) * 2 * s + x)] = v + 3;
            next[size_t((y + s) * 2 * s + x + s)] = v + 1;
          }
        r = std::move(next);
      }
      return {n, n * n, r};
    }
    case T::Spiral4: case T::Spiral8: {
      const int n = type == T::Spiral4 ? 4 : 8;
      return {n, n * n, spiral(n)};
    }
    case T::DualSpiral4: case T::DualSpiral8: {
      const int n = type == T::DualSpiral4 ? 4 : 8, h = n / 2;
      const std::vector<int> s = spiral(h);
      m.n = n;
      m.ranks = n * n / 2;
      m.rank.resize(size_t(n * n));
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
          const bool odd = (x < h) != (y < h);
          m.rank[size_t(y * n + x)] = 2 * s[size_t((y % h) * h + x % h)] + (odd ? 1 : 0);
        }
      return m;
    }
    case T::Solid: case T::ErrorDiffusion: break;
  }
  return m;
}

int IECountColours(const TIEBitmap& bmp) {
  if (bmp.IsEmpty() || bmp.PixelFormat() != ie24RGB) return 0;
  std::vector<uint64_t> seen(size_t(1) << 18);
  int n = 0;
  for (int y = 0; y < bmp.Height(); ++y) {
    const TRGB* p = bmp.PPixels_ie24RGB(0, y);
    for (int x = 0; x < bmp.Width(); ++x) {
      const uint32_t k = (uint32_t(p[x].r) << 16) | (uint32_t(p[x].g) << 8) | p[x].b;
      uint64_t& word = seen[k >> 6];
      const uint64_t bit = uint64_t(1) << (k & 63);
      if (!(word & bit)) word |= bit, ++n;
    }
  }
  return n;
}

bool IEDitherConvert(TIEBitmap& bmp, TIEDitherFormat format, TIEPaletteType palette, TIEDitherType dither,
                     int* usedColours) {
  if (usedColours) *usedColours = 0;
  if (!IEDitherAccepted(format, palette, dither) || bmp.IsEmpty()) return false;
  if (bmp.PixelFormat() != ie24RGB) bmp.ConvertTo(ie24RGB);
  const TIEPaletteLevels l = IEPaletteLevels(palette);
  const TIEThresholdMatrix m = IEThresholdMatrix(dither);
  if (!l.r) {
    // Median cut: an arbitrary palette of at most 256 colours.
    if (dither == T::Solid) {
      IEConvertToColors(bmp, 256, TIEDither::None);
    } else {
      const std::vector<TRGB> pal = IEMedianCutPalette(bmp, 256);
      const std::vector<uint8_t> nearest = nearestCells(pal);
      diffuse<3>(bmp, [&](const int* want, uint8_t* out) {
        const TRGB& c = pal[nearest[size_t(cellOf(want[2], want[1], want[0]))]];
        out[0] = c.b, out[1] = c.g, out[2] = c.r;
      });
    }
  } else if (l.grey) {
    bmp.ConvertTo(ie8g);
    const std::array<uint8_t, 256> solid = solidTable(l.r);
    if (dither == T::ErrorDiffusion) {
      diffuse<1>(bmp, [&](const int* want, uint8_t* out) { out[0] = solid[size_t(want[0])]; });
    } else {
      const std::vector<uint8_t> ordered = m.n ? orderedTable(l.r, m.ranks) : std::vector<uint8_t>();
      const uint8_t* t = m.n ? ordered.data() : solid.data();
      mapRows<1>(bmp, {t, t, t}, m);
    }
    if (format == F::BlackWhite) bmp.ConvertTo(ie1g);
    else if (format == F::Palette) bmp.ConvertTo(ie24RGB);
  } else {
    // A regular grid: the nearest colour is the nearest level per channel.
    const std::array<int, 3> levels{l.b, l.g, l.r};  // byte order b, g, r
    std::array<std::array<uint8_t, 256>, 3> solid;
    std::array<std::vector<uint8_t>, 3> ordered;
    std::array<const uint8_t*, 3> tables{};
    for (size_t c = 0; c < 3; ++c) {
      solid[c] = solidTable(levels[c]);
      if (m.n) ordered[c] = orderedTable(levels[c], m.ranks);
      tables[c] = m.n ? ordered[c].data() : solid[c].data();
    }
    if (dither == T::ErrorDiffusion) {
      diffuse<3>(bmp, [&](const int* want, uint8_t* out) {
        for (size_t c = 0; c < 3; ++c) out[c] = solid[c][size_t(want[c])];
      });
    } else {
      mapRows<3>(bmp, tables, m);
    }
  }
  if (usedColours && format == F::Palette) *usedColours = IECountColours(bmp);
  return true;
}

std::array<uint8_t, 256> IEPosterizeTable(int levels) {
  levels = std::clamp(levels, 2, 255);
  std::array<uint8_t, 256> t{};
  // Exact in whole numbers: i > g s is i N > 255 g, so the last band passed
  // is g = (i N - 1) div 255; its value Trunc((g + 1) s) = (g + 1) 255 div N.
  for (int i = 1; i < 256; ++i) {
    const int g = (i * levels - 1) / 255;
    if (g >= 1) t[size_t(i)] = uint8_t(std::min(255, (g + 1) * 255 / levels));
  }
  return t;
}

void IEConvertToOrdered(TIEBitmap& bmp, int colours) {
  if (colours <= 2) IEConvertToBWOrdered(bmp);
  else IEConvertToColors(bmp, std::min(colours, 256), TIEDither::Ordered);
}
