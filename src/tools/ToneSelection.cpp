#include "tools/ToneSelection.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "imagepack/IEColorOps.h"
#include "imagepack/IEParallel.h"

namespace tonesel {

namespace {

// round(v) with halves to the even neighbour, for v = n / d (d > 0).
int roundHalfEven(long n, long d) {
  long q = n / d, r = n % d;
  if (r < 0) {
    r += d;
    --q;
  }
  if (2 * r > d || (2 * r == d && (q & 1))) ++q;
  return int(q);
}

uint8_t clamp255(int v) { return uint8_t(std::clamp(v, 0, 255)); }

// The picture as 24-bit (a copy only when it is not).
const TIEBitmap& as24(const TIEBitmap& pic, TIEBitmap& store) {
  if (pic.PixelFormat() == ie24RGB) return pic;
  store = pic;
  store.ConvertTo(ie24RGB);
  return store;
}

// Calls write(pixel, value) for every pixel and its value in the plane (made
// the picture's size), rows in parallel.
template <class Write>
void forEachPixel(const TIEBitmap& pic0, TPlane& plane, const Write& write) {
  TIEBitmap store;
  const TIEBitmap& pic = as24(pic0, store);
  const int W = pic.Width(), H = pic.Height();
  plane.resize(size_t(W) * size_t(H));
  ie::ParallelRows(H, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const TRGB* row = pic.PPixels_ie24RGB(0, y);
      uint8_t* out = plane.data() + size_t(y) * size_t(W);
      for (int x = 0; x < W; ++x) write(row[x], out[x]);
    }
  });
}

// Writes table[key(pixel)] (-1: not written) for every pixel.
template <class Key>
void writeByTable(const TIEBitmap& pic, TPlane& plane, const Key& key, const std::vector<int>& table) {
  forEachPixel(pic, plane, [&](const TRGB& p, uint8_t& out) {
    const int v = table[size_t(key(p))];
    if (v >= 0) out = uint8_t(v);
  });
}

}  // namespace

uint8_t Luminance(uint8_t r, uint8_t g, uint8_t b) {
  return uint8_t(roundHalfEven(299L * r + 587L * g + 114L * b, 1000));
}

int ToneRangeValue(TToneRange range, int e, int L) {
  auto ramp = [](int L, int from) { return roundHalfEven(long(L - from) * 15, 2); };  // round((L - from) × 7.5)
  switch (range) {
    case TToneRange::Shadows:
      if (L <= 64) return 255;
      if (L > 64 && L < e + 64) return clamp255(255 - ramp(L, 64));
      return -1;
    case TToneRange::Midtones:
      if (L > 64 && L <= 98 - e) return clamp255(ramp(L, 64));
      if (L > 98 && L <= 162) return 255;
      if (L > 162 && L <= 192 + e) return clamp255(255 - ramp(L, 162));
      return -1;
    case TToneRange::Lights:
      if (L >= 192) return 255;
      if (L > 162 && L < e + 192) return clamp255(ramp(L, 162));
      return -1;
    case TToneRange::Grey: return -1;
  }
  return -1;
}

void SelectToneRange(const TIEBitmap& pic, TToneRange range, int tolerance, TPlane& plane) {
  if (range == TToneRange::Grey) {
    // Saturation 0 of the integer HSV model: the channels scaled to 0..99 are equal
    // or close enough that the saturation rounds down to 0.
    std::vector<int> table{-1, 255};
    writeByTable(pic, plane, [](const TRGB& p) {
      int h, s, v;
      IERGBToIntHSV(p.r, p.g, p.b, h, s, v);
      return s == 0 ? 1 : 0;
    }, table);
    return;
  }
  std::vector<int> table(256);
  for (int L = 0; L < 256; ++L) table[size_t(L)] = ToneRangeValue(range, tolerance, L);
  // The luminance through three tables of thousandths: exact, and one add per channel.
  static const auto parts = [] {
    std::array<std::array<uint32_t, 256>, 3> t{};
    for (uint32_t v = 0; v < 256; ++v) {
      t[0][v] = 299 * v;
      t[1][v] = 587 * v;
      t[2][v] = 114 * v;
    }
    return t;
  }();
  // round(n / 1000) with halves to even, for every n up to 255000, as a table of the
  // luminance of each sum would be large: the division is done, the half case looked at.
  writeByTable(pic, plane, [&](const TRGB& p) {
    const uint32_t n = parts[0][p.r] + parts[1][p.g] + parts[2][p.b];
    uint32_t q = n / 1000;
    const uint32_t r = n - q * 1000;
    q += (r > 500 || (r == 500 && (q & 1))) ? 1 : 0;
    return q;
  }, table);
}

bool InHueSector(int sector, int h) {
  if (sector == 0) return h < 16 || h > 345;
  const int lo = 16 + 30 * (sector - 1);
  return h >= lo && h <= lo + 29;
}

void SelectHueSector(const TIEBitmap& pic, int sector, TPlane& plane) {
  std::array<uint8_t, 100> value{};
  for (int s = 0; s < 100; ++s) value[size_t(s)] = clamp255(roundHalfEven(long(s) * 257, 100));
  forEachPixel(pic, plane, [&](const TRGB& p, uint8_t& out) {
    int h, s, v;
    IERGBToIntHSV(p.r, p.g, p.b, h, s, v);
    if (s > 0 && InHueSector(sector, h)) out = value[size_t(s)];
  });
}

void SelectChannel(const TIEBitmap& pic, TChannel channel, TPlane& plane) {
  forEachPixel(pic, plane, [channel](const TRGB& p, uint8_t& out) {
    switch (channel) {
      case TChannel::Red: out = p.r; break;
      case TChannel::Green: out = p.g; break;
      case TChannel::Blue: out = p.b; break;
      case TChannel::Luminance: out = Luminance(p.r, p.g, p.b); break;
    }
  });
}

namespace {

// Columns x0 .. x1 - 1 (within 1 .. W - 2) of one row of an in-place soft
// pass: every pixel that is not 0 takes the rounded mean of its 3 x 3
// neighbourhood as it stands then: the row above already new, the row below
// still old, the pixel to the left new. The first and last rows are their
// own neighbours.
void softSpan(uint8_t* c, int W, int H, int y, int x0, int x1, uint16_t* around) {
  const int ty = y > 0 ? y - 1 : y, by = y < H - 1 ? y + 1 : y;
  uint8_t* row = c + size_t(y) * size_t(W);
  const uint8_t* up = c + size_t(ty) * size_t(W);
  const uint8_t* down = c + size_t(by) * size_t(W);
  if (ty == y || by == y) {
    for (int x = x0; x < x1; ++x) {
      if (!row[x]) continue;
      const uint32_t n = up[x - 1] + up[x] + up[x + 1] + row[x - 1] + row[x] + row[x + 1] + down[x - 1] + down[x] +
                         down[x + 1];
      row[x] = uint8_t(((n + 4) * 7282u) >> 16);  // (n + 4) / 9, exact up to 9 x 255
    }
    return;
  }
  // The rows above and below, the pixel and the one to its right: fixed while
  // the span runs (the row above is new here, the pixels from x0 on old).
  for (int x = x0; x < x1; ++x)
    around[x - x0] =
        uint16_t(up[x - 1] + up[x] + up[x + 1] + down[x - 1] + down[x] + down[x + 1] + row[x] + row[x + 1]);
  // A pixel whose eight others are 255 and whose left neighbour is 255 stays
  // 255: such runs (the flat areas) are passed over sixteen at a time.
  constexpr uint16_t kFlat = 8 * 255;
  int x = x0;
  while (x < x1) {
    if (row[x - 1] == 255 && x + 16 <= x1) {
      bool flat = true;
      for (int k = 0; k < 16; ++k) flat &= around[x - x0 + k] == kFlat;
      if (flat) {
        x += 16;
        continue;
      }
    }
    // Four pixels that are not 0 at once: with a = around + 4 and r the new
    // left value, r0 = (a0 + r) / 9 and r1 = (a1 + r0) / 9 = (9 a1 + a0 + r) / 81
    // (integer division nests), and so on: all four come from r alone, so the
    // chain from pixel to pixel is one division long for four pixels.
    if (x + 4 <= x1 && (row[x] && row[x + 1] && row[x + 2] && row[x + 3])) {
      const uint32_t r = row[x - 1];
      const uint16_t* a = around + (x - x0);
      const uint32_t s0 = a[0] + 4u, s1 = s0 + 9u * (a[1] + 4u), s2 = s1 + 81u * (a[2] + 4u),
                     s3 = s2 + 729u * (a[3] + 4u);
      row[x] = uint8_t((s0 + r) / 9u);
      row[x + 1] = uint8_t((s1 + r) / 81u);
      row[x + 2] = uint8_t((s2 + r) / 729u);
      row[x + 3] = uint8_t((s3 + r) / 6561u);
      x += 4;
      continue;
    }
    if (row[x]) row[x] = uint8_t(((uint32_t(around[x - x0]) + row[x - 1] + 4) * 7282u) >> 16);
    ++x;
  }
}

// The two soft passes, each as if row by row, left to right. Each pass is a
// chain: a pixel needs the new pixel to its left and the new row above, and
// the row above reads this row's old values up to one column to the right.
// So the rows run as a wavefront of blocks: bands of kBand rows, each cut
// into blocks of kBlock columns, slanted two columns to the left per row
// (row r of a band starts block j at column 1 + j x kBlock - 2r), so that
// inside a block every row finds the row above it done and the row below it
// untouched. A band's block j starts once the band above has finished
// block j + 2; a band of the second pass also waits for the first pass's
// band below to finish block j + 2 (it reads that band's new values, which
// still read this band's first-pass values). The bands are claimed in an
// order in which each waits only on bands claimed before it (first pass
// band b + 1 before second pass band b), so workers never wait on a band
// nobody runs, however few threads there are: the bytes are those of the
// plain row-by-row passes.
void softPasses(TPlane& c, int W, int H) {
  if (W < 3 || H < 1) return;
  constexpr int kBlock = 256, kBand = 64;  // a block of 16 KB stays in the core's first cache
  static_assert(kBlock >= 2 * kBand);     // a band's last row stays within two blocks of its first
  const int blocks = (W - 2 + kBlock - 1) / kBlock, bands = (H + kBand - 1) / kBand;
  // Each band's count of finished blocks on a cache line of its own: the
  // worker of the band below polls it while this one writes it.
  struct alignas(64) TDone {
    std::atomic<int> blocks{0};
  };
  std::vector<TDone> done1(static_cast<size_t>(bands)), done2(static_cast<size_t>(bands));
  auto waitFor = [](const std::atomic<int>& d, int need) {
    for (int spins = 0; d.load(std::memory_order_acquire) < need; ++spins)
      if (spins > 256) std::this_thread::yield();
  };
  // Where row r of a band starts block j (block "blocks" ends every row).
  auto edge = [&](int j, int r) { return j >= blocks ? W - 1 : std::clamp(1 + j * kBlock - 2 * r, 1, W - 1); };
  const int jobs = 2 * bands;
  std::atomic<int> next{0};
  auto worker = [&](int, int) {
    std::vector<uint16_t> around(static_cast<size_t>(kBlock + 2 * kBand));
    for (int k; (k = next.fetch_add(1, std::memory_order_relaxed)) < jobs;) {
      // Job k: 0 is first-pass band 0; then 2i - 1 first-pass band i and 2i
      // second-pass band i - 1; the last job is second-pass band bands - 1.
      const bool second = k > 0 && (k % 2 == 0 || k == jobs - 1);
      const int b = !second ? (k + 1) / 2 : (k == jobs - 1 ? bands - 1 : k / 2 - 1);
      std::vector<TDone>& done = second ? done2 : done1;
      const std::atomic<int>* above = b > 0 ? &done[size_t(b - 1)].blocks : nullptr;
      const std::atomic<int>* below = second ? &done1[size_t(std::min(b + 1, bands - 1))].blocks : nullptr;
      const int y0 = b * kBand, rows = std::min(kBand, H - y0);
      for (int j = 0; j < blocks; ++j) {
        const int need = std::min(j + 3, blocks);
        if (above) waitFor(*above, need);
        if (below) waitFor(*below, need);
        for (int r = 0; r < rows; ++r) {
          const int x0 = edge(j, r), x1 = edge(j + 1, r);
          if (x0 < x1) softSpan(c.data(), W, H, y0 + r, x0, x1, around.data());
        }
        done[size_t(b)].blocks.store(j + 1, std::memory_order_release);
      }
    }
  };
  // As many workers as the wavefront keeps busy (each band runs about one
  // block behind the one before it).
  const int workers = std::clamp(blocks, 1, 8);
  ie::ParallelRows(workers, worker, 1);
}

}  // namespace

namespace {

inline uint8_t absDiff(uint8_t a, uint8_t b) { return a > b ? uint8_t(a - b) : uint8_t(b - a); }

// One row's channels side by side, one byte a pixel, with the first and the
// last pixel repeated once outside: index x + 1 holds pixel x, so the left
// and right neighbours at the picture's edges are the pixel itself.
struct TPlanarRow {
  std::vector<uint8_t> r, g, b;
  void Load(const TRGB* p, int W) {
    r.resize(size_t(W) + 2);
    g.resize(size_t(W) + 2);
    b.resize(size_t(W) + 2);
    for (int x = 0; x < W; ++x) {
      r[size_t(x) + 1] = p[x].r;
      g[size_t(x) + 1] = p[x].g;
      b[size_t(x) + 1] = p[x].b;
    }
    r[0] = r[1], g[0] = g[1], b[0] = b[1];
    r[size_t(W) + 1] = r[size_t(W)], g[size_t(W) + 1] = g[size_t(W)], b[size_t(W) + 1] = b[size_t(W)];
  }
};

// Rows y0 .. y1 - 1 of the edge map (see EdgeMap). The rows are made planar
// so that every loop below works on plain byte arrays.
void edgeRows(const TIEBitmap& pic, const TIEMask* sel, int value, uint8_t* c, int y0, int y1) {
  const int W = pic.Width(), H = pic.Height();
  const size_t n = size_t(W) + 2;
  TPlanarRow rows[3];
  std::vector<uint8_t> vert(n), right(n), d(n);
  const uint8_t v = uint8_t(std::clamp(value, 0, 255));
  // The three rows turn round: each picture row is made planar once.
  int loaded = -2;  // the picture row held by rows[1] (the middle one)
  auto load = [&](TPlanarRow& r, int py) { r.Load(pic.PPixels_ie24RGB(0, std::clamp(py, 0, H - 1)), W); };
  for (int y = y0; y < y1; ++y) {
    if (loaded == y - 1 && y > 0 && y < H - 1 && y - 1 > 0) {
      std::swap(rows[0], rows[1]);
      std::swap(rows[1], rows[2]);
      load(rows[2], y + 1);
    } else {
      load(rows[0], y - 1);
      load(rows[1], y);
      load(rows[2], y + 1);
    }
    loaded = y;
    const TPlanarRow &T = rows[0], &M = rows[1], &B = rows[2];
    // Red and green between top and bottom of every column; the largest
    // channel difference to the right neighbour in the middle row.
    for (size_t i = 0; i < n; ++i) vert[i] = std::max(absDiff(T.r[i], B.r[i]), absDiff(T.g[i], B.g[i]));
    for (size_t i = 0; i + 1 < n; ++i)
      right[i] = std::max({absDiff(M.r[i], M.r[i + 1]), absDiff(M.g[i], M.g[i + 1]), absDiff(M.b[i], M.b[i + 1])});
    for (size_t i = 1; i + 1 < n; ++i) {
      uint8_t m = std::max({vert[i - 1], vert[i], vert[i + 1], right[i - 1], right[i]});
      m = std::max({m, absDiff(T.r[i - 1], B.r[i + 1]), absDiff(T.g[i + 1], B.g[i - 1])});
      m = std::max({m, absDiff(M.r[i], T.r[i]), absDiff(M.g[i], T.g[i]), absDiff(M.b[i], T.b[i])});
      m = std::max({m, absDiff(M.r[i], B.r[i]), absDiff(M.g[i], B.g[i]), absDiff(M.b[i], B.b[i])});
      d[i] = m;
    }
    uint8_t* out = c + size_t(y) * size_t(W);
    for (int x = 0; x < W; ++x) out[x] = d[size_t(x) + 1] > v ? 0 : 255;
    if (sel) {
      const uint8_t* s = sel->ScanLine(y);
      for (int x = 0; x < W; ++x)
        if (!s || s[x] == 0) out[x] = 0;
    }
  }
}

}  // namespace

TPlane EdgeMap(const TIEBitmap& pic0, const TIEMask* selection, bool soft, int value,
               const std::function<void(int)>& progress) {
  TIEBitmap store;
  const TIEBitmap& pic = as24(pic0, store);
  const int W = pic.Width(), H = pic.Height();
  TPlane c(size_t(W) * size_t(H));
  const bool limited = selection && !selection->IsEmpty() && selection->Width() == W && selection->Height() == H;
  ie::ParallelRows(H, [&](int y0, int y1) { edgeRows(pic, limited ? selection : nullptr, value, c.data(), y0, y1); });
  if (progress) progress(30);  // the rows ran on several threads: one report after them
  if (soft) softPasses(c, W, H);
  return c;
}

TIEMask ToMask(const TPlane& plane, int width, int height) {
  TIEBitmap grey(width, height, ie8g);
  for (int y = 0; y < height; ++y)
    std::copy_n(plane.data() + size_t(y) * size_t(width), width, grey.ScanLine(y));
  TIEMask m;
  m.FromBitmap(grey);
  return m;
}

TPlane FromMask(const TIEMask& mask, int width, int height) {
  TPlane plane(size_t(width) * size_t(height), 0);
  if (mask.IsEmpty() || mask.Width() != width || mask.Height() != height) return plane;
  for (int y = 0; y < height; ++y)
    if (const uint8_t* s = mask.ScanLine(y)) std::copy_n(s, width, plane.data() + size_t(y) * size_t(width));
  return plane;
}

}  // namespace tonesel
