// The cell mosaic: grid, neighbour separation, nearest centres, edges, relief.
#include "filters/CellMosaic.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "filters/LayerBlend.h"
#include "imagepack/IEParallel.h"
#include "vcl/Numbers.h"

namespace filters {

namespace {

constexpr int kSmooth[9] = {0, 0, 0, 0, 1, 1, 0, 1, 1};
constexpr int kEmboss[9] = {-1, -1, 0, -1, 4, 1, 0, 1, 1};
constexpr int kNorth[9] = {5, 5, 5, -3, 0, -3, -3, -3, -3};
constexpr int kWest[9] = {5, -3, -3, 5, 0, -3, 5, -3, -3};

// random(n) of the run time: 0 .. n - 1, and 0 for n <= 0.
int Random(std::mt19937& rng, int n) {
  if (n <= 0) return 0;
  return std::uniform_int_distribution<int>(0, n - 1)(rng);
}

uint8_t Clamp255(int v) { return uint8_t(std::clamp(v, 0, 255)); }

// Each channel of every pixel gets random(10) - 5 (red, green, blue drawn in that order).
void AddNoise(TIEBitmap& b, std::mt19937& rng) {
  for (int y = 0; y < b.Height(); ++y) {
    TRGB* p = b.PPixels_ie24RGB(0, y);
    for (int x = 0; x < b.Width(); ++x) {
      p[x].r = Clamp255(p[x].r + Random(rng, 10) - 5);
      p[x].g = Clamp255(p[x].g + Random(rng, 10) - 5);
      p[x].b = Clamp255(p[x].b + Random(rng, 10) - 5);
    }
  }
}

// The nine neighbours of (x, y) with edges repeated, row by row from the top left.
template <class F>
void ForNeighbours(const TIEBitmap& src, int x, int y, F&& f) {
  const int w = src.Width(), h = src.Height();
  for (int j = -1; j <= 1; ++j) {
    const TRGB* row = src.PPixels_ie24RGB(0, std::clamp(y + j, 0, h - 1));
    for (int i = -1; i <= 1; ++i) f((j + 1) * 3 + (i + 1), row[std::clamp(x + i, 0, w - 1)]);
  }
}

// Compass gradient: Trunc(sqrt(north² + west²) / 1.8), held to 0..255, per channel.
void CompassEdges(TIEBitmap& b) {
  const TIEBitmap src = b;
  ie::ParallelRows(b, b.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      TRGB* d = b.PPixels_ie24RGB(0, y);
      for (int x = 0; x < b.Width(); ++x) {
        int n[3] = {0, 0, 0}, w[3] = {0, 0, 0};
        ForNeighbours(src, x, y, [&](int k, const TRGB& p) {
          n[0] += kNorth[k] * p.r, n[1] += kNorth[k] * p.g, n[2] += kNorth[k] * p.b;
          w[0] += kWest[k] * p.r, w[1] += kWest[k] * p.g, w[2] += kWest[k] * p.b;
        });
        auto v = [&](int c) { return Clamp255(int(std::sqrt(double(n[c]) * n[c] + double(w[c]) * w[c]) / 1.8)); };
        d[x] = TRGB{v(2), v(1), v(0)};
      }
    }
  });
}

struct TCell {
  int x = 0, y = 0;
  TRGB colour{0, 0, 0};
};

}  // namespace

// MulDiv rounds halves away from zero (both factors are never negative here).
int CellJitter(int size, int randomness) { return (std::max(0, size) * std::max(0, randomness) + 50) / 100; }

int CellEdgeOpacity(int deckung) { return int(vcl::Trunc(static_cast<long double>(deckung) * 2.55L)); }

void Kernel3x3(TIEBitmap& picture, const int (&k)[9], int divisor, int offset) {
  if (picture.IsEmpty() || picture.PixelFormat() != ie24RGB || divisor == 0) return;
  const TIEBitmap src = picture;
  ie::ParallelRows(picture, picture.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      TRGB* d = picture.PPixels_ie24RGB(0, y);
      for (int x = 0; x < picture.Width(); ++x) {
        int r = 0, g = 0, b = 0;
        ForNeighbours(src, x, y, [&](int i, const TRGB& p) { r += k[i] * p.r, g += k[i] * p.g, b += k[i] * p.b; });
        // Integer division truncates toward zero, as the kernel's rule asks.
        d[x] = TRGB{Clamp255(b / divisor + offset), Clamp255(g / divisor + offset), Clamp255(r / divisor + offset)};
      }
    }
  });
}

void CellMosaic(TIEBitmap& picture, const TCellMosaicParams& p, std::mt19937& rng) {
  if (picture.IsEmpty() || picture.PixelFormat() != ie24RGB) return;
  const int w = picture.Width(), h = picture.Height();
  if (w < 2 || h < 2) return;  // a one-pixel row or column holds no cell
  const int size = std::max(2, p.Size);
  const int jitter = CellJitter(size, std::clamp(p.Randomness, 0, 100));
  if (p.Edges) AddNoise(picture, rng);

  // The grid: one jittered centre per cell, coloured by the cell's top-left pixel.
  const int gridRows = (h - 1) / size + 2, gridCols = (w - 1) / size + 2;
  std::vector<TCell> grid(size_t(gridRows) * gridCols);
  auto cell = [&](int r, int c) -> TCell& { return grid[size_t(r) * gridCols + c]; };
  int rows = 0, cols = 0;
  for (int y0 = 0, r = 0; y0 < h - 1; y0 += size, ++r) {
    cols = 0;
    for (int x0 = 0, c = 0; x0 < w - 1; x0 += size, ++c) {
      TCell& e = cell(r, c);
      e.x = std::min(w - 1, size / 2 + x0 - Random(rng, jitter) + 1);
      e.y = std::min(h - 1, size / 2 + y0 - Random(rng, jitter) + 1);
      e.colour = picture.Pixel(x0, y0);
      cols = c + 1;
    }
    rows = r + 1;
  }

  // Equal neighbours one level apart, so that the edges find their border.
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const TRGB own = cell(r, c).colour;
      for (const auto& [dr, dc] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{1, 1}}) {
        TCell& n = cell(r + dr, c + dc);
        if (n.colour != own) continue;
        auto up = [](uint8_t v) { return uint8_t(v == 255 ? 254 : v + 1); };
        n.colour = TRGB{up(own.b), up(own.g), up(own.r)};
      }
    }

  // Every pixel: the nearest centre among the 3 x 3 cells from its own on
  // (gx - 1 is its own column: the centres only move up and left).
  // The search keeps to the filled cells: the grid's spare row and column
  // hold no centre (in a one-row or one-column grid they would pull the
  // corner pixels to a black centre at the origin).
  const int gyMax = std::max(1, rows - 1), gxMax = std::max(1, cols - 1);
  ie::ParallelRows(picture, h, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      TRGB* d = picture.PPixels_ie24RGB(0, y);
      const int gy = std::clamp(y / size + 1, 1, gyMax);
      const int rLo = gy - 1, rHi = std::min(rows - 1, gy + 1);
      for (int x = 0; x < w; ++x) {
        const int gx = std::clamp(x / size + 1, 1, gxMax);
        const int cLo = gx - 1, cHi = std::min(cols - 1, gx + 1);
        int best = 9999;
        TRGB colour = d[x];
        for (int r = rLo; r <= rHi; ++r)
          for (int c = cLo; c <= cHi; ++c) {
            const TCell& e = cell(r, c);
            const int dx = x - e.x, dy = y - e.y;
            const int dist = int(std::sqrt(double(dx * dx + dy * dy)));
            if (dist < best) {
              best = dist;
              colour = e.colour;
            }
          }
        d[x] = colour;
      }
    }
  });

  if (p.Edges) {
    TIEBitmap edges = picture;
    CompassEdges(edges);
    const TRGB edgeColour = TColor2TRGB(p.EdgeColor);
    ie::ParallelRows(edges, h, [&](int y0, int y1) {
      for (int y = y0; y < y1; ++y) {
        TRGB* e = edges.PPixels_ie24RGB(0, y);
        for (int x = 0; x < w; ++x) e[x] = e[x].r + e[x].g + e[x].b < 3 ? TRGB{255, 255, 255} : edgeColour;
      }
    });
    Kernel3x3(edges, kSmooth, 4);
    BlendOver(picture, edges, ielMul, CellEdgeOpacity(p.Deckung));
  }
  if (p.Emboss) Kernel3x3(picture, kEmboss, 4);
  Kernel3x3(picture, kSmooth, 4);
}

}  // namespace filters
