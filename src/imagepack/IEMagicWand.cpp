#include "imagepack/IEMagicWand.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

using Plane = std::vector<uint8_t>;  // one byte a pixel, row after row; non-zero = in

// The average colour of the sample square around (x, y), cut to the picture.
TRGB referenceColour(const TIEBitmap& bmp, int x, int y, int radius) {
  const int W = bmp.Width(), H = bmp.Height();
  long sb = 0, sg = 0, sr = 0, n = 0;
  for (int yy = std::max(0, y - radius); yy <= std::min(H - 1, y + radius); ++yy)
    for (int xx = std::max(0, x - radius); xx <= std::min(W - 1, x + radius); ++xx) {
      const TRGB c = bmp.Pixel(xx, yy);
      sb += c.b;
      sg += c.g;
      sr += c.r;
      ++n;
    }
  return TRGB{uint8_t(sb / n), uint8_t(sg / n), uint8_t(sr / n)};
}

// 1 where every channel lies within the tolerance of the reference.
Plane matchingPixels(const TIEBitmap& bmp, TRGB ref, int tol, const std::function<void(int)>& progress) {
  const int W = bmp.Width(), H = bmp.Height();
  TIEBitmap conv;
  const TIEBitmap* src = &bmp;
  if (bmp.PixelFormat() != ie24RGB) {
    conv = bmp;
    conv.ConvertTo(ie24RGB);
    src = &conv;
  }
  Plane match(size_t(W) * H);
  for (int y = 0; y < H; ++y) {
    const TRGB* row = src->PPixels_ie24RGB(0, y);
    uint8_t* m = &match[size_t(y) * W];
    for (int x = 0; x < W; ++x)
      m[x] = std::abs(row[x].b - ref.b) <= tol && std::abs(row[x].g - ref.g) <= tol && std::abs(row[x].r - ref.r) <= tol;
    if (progress && H >= 10 && y % (H / 10) == 0) progress(y * 100 / H);
  }
  return match;
}

// Sets to 1 in out the 4-connected area around (sx, sy) of pixels that pass and
// are not in out yet. Spans instead of single pixels keep the work list short
// even for an area of millions of pixels.
template <class Pass>
void fillFrom(Plane& out, int W, int H, int sx, int sy, Pass pass) {
  auto ok = [&](int px, int py) {
    const size_t i = size_t(py) * W + px;
    return !out[i] && pass(i);
  };
  if (sx < 0 || sy < 0 || sx >= W || sy >= H || !ok(sx, sy)) return;
  std::vector<std::pair<int, int>> stack{{sx, sy}};
  while (!stack.empty()) {
    auto [px, py] = stack.back();
    stack.pop_back();
    if (!ok(px, py)) continue;
    int x0 = px, x1 = px;
    while (x0 > 0 && ok(x0 - 1, py)) --x0;
    while (x1 < W - 1 && ok(x1 + 1, py)) ++x1;
    std::fill(out.begin() + (size_t(py) * W + x0), out.begin() + (size_t(py) * W + x1 + 1), uint8_t(1));
    for (int ny : {py - 1, py + 1}) {
      if (ny < 0 || ny >= H) continue;
      bool inSpan = false;
      for (int x = x0; x <= x1; ++x) {
        const bool o = ok(x, ny);
        if (o && !inSpan) stack.emplace_back(x, ny);
        inSpan = o;
      }
    }
  }
}

// Holes are the pixels outside the area that the picture's border cannot reach.
void fillHoles(Plane& region, int W, int H) {
  Plane outside(region.size(), 0);
  auto notIn = [&](size_t i) { return region[i] == 0; };
  for (int x = 0; x < W; ++x) {
    fillFrom(outside, W, H, x, 0, notIn);
    fillFrom(outside, W, H, x, H - 1, notIn);
  }
  for (int y = 0; y < H; ++y) {
    fillFrom(outside, W, H, 0, y, notIn);
    fillFrom(outside, W, H, W - 1, y, notIn);
  }
  for (size_t i = 0; i < region.size(); ++i) region[i] = outside[i] ? 0 : 1;
}

// 3 x 3 maximum: closes one-pixel holes ("black holes") in the area.
void closeSmallHoles(Plane& region, int W, int H) {
  Plane grown(region);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      if (region[size_t(y) * W + x]) continue;
      bool any = false;
      for (int dy = -1; dy <= 1 && !any; ++dy)
        for (int dx = -1; dx <= 1 && !any; ++dx) {
          const int px = x + dx, py = y + dy;
          any = px >= 0 && py >= 0 && px < W && py < H && region[size_t(py) * W + px];
        }
      grown[size_t(y) * W + x] = any;
    }
  region.swap(grown);
}

}  // namespace

std::optional<TIEMask> IEMagicWand(const TIEBitmap& picture, QPoint seed, const TMagicWandParams& params,
                                   const std::function<void(int)>& progress) {
  const int W = picture.Width(), H = picture.Height();
  if (picture.IsEmpty() || seed.x() < 0 || seed.y() < 0 || seed.x() >= W || seed.y() >= H) return std::nullopt;
  const TRGB ref = referenceColour(picture, seed.x(), seed.y(), std::max(0, params.sampleRadius));
  Plane match = matchingPixels(picture, ref, params.tolerance, progress);

  Plane region;
  if (params.mode == iewGlobal) {
    region = std::move(match);
  } else {
    region.assign(match.size(), 0);
    fillFrom(region, W, H, seed.x(), seed.y(), [&](size_t i) { return match[i] != 0; });
    if (params.mode == iewInclusive) fillHoles(region, W, H);
  }
  if (params.closeHoles) closeSmallHoles(region, W, H);

  TIEBitmap shape(W, H, ie8g);
  for (int y = 0; y < H; ++y) {
    const uint8_t* r = &region[size_t(y) * W];
    uint8_t* d = shape.ScanLine(y);
    for (int x = 0; x < W; ++x) d[x] = r[x] ? 255 : 0;
  }
  TIEMask area;
  area.FromBitmap(shape);
  return area;
}
