#include "layers/PatternTiling.h"

#include <algorithm>

#include "imagepack/IEMix.h"
#include "imagepack/IEParallel.h"
#include "imagepack/IEResample.h"
#include "vcl/Numbers.h"

TPatternTiling PatternTilingFor(int W, int H, int w, int h) {
  TPatternTiling t;
  if (W <= 0 || H <= 0 || w <= 0 || h <= 0) return t;
  // Too large (fewer than two across) or too small (more than ten) patterns
  // are brought to half or a tenth of the picture width first.
  const int e = W / w;
  if (e < 2 || e > 10) {
    t.Resample = true;
    t.ResampleWidth = std::max(1, e < 2 ? W / 2 : W / 10);
    h = std::max(1, int((long long)h * t.ResampleWidth / w));
    w = t.ResampleWidth;
  }
  t.kx = double(W) / w;
  t.ky = double(H) / h;
  // The tile size divides in extended precision by the Double: 640 / 6.4 lies
  // just below 100 (6.4 as a Double is a little above 6.4), so the tile is 99.
  t.TileWidth = std::max(1, int(vcl::Trunc((long double)W / (long double)t.kx)));
  t.TileHeight = std::max(1, int(vcl::Trunc((long double)H / (long double)t.ky)));
  t.Columns = int(vcl::Trunc(t.kx)) + 1;
  t.Rows = int(vcl::Trunc(t.ky)) + 1;
  t.OffsetX = int(vcl::Trunc((long double)(W - int(vcl::Trunc(t.kx + 1)) * t.TileWidth) / 2));
  t.OffsetY = int(vcl::Trunc((long double)(H - int(vcl::Trunc(t.ky + 1)) * t.TileHeight) / 2));
  return t;
}

namespace {

TIEBitmap mirrored(const TIEBitmap& src, bool horizontal, bool vertical) {
  TIEBitmap out(src.Width(), src.Height());
  const bool alpha = src.HasAlphaChannel();
  if (alpha) out.EnsureAlphaChannel();
  for (int y = 0; y < src.Height(); ++y) {
    const int sy = vertical ? src.Height() - 1 - y : y;
    const TRGB* s = src.PPixels_ie24RGB(0, sy);
    TRGB* d = out.PPixels_ie24RGB(0, y);
    const uint8_t* sa = alpha ? src.AlphaScanLine(sy) : nullptr;
    uint8_t* da = alpha ? out.AlphaScanLine(y) : nullptr;
    for (int x = 0; x < src.Width(); ++x) {
      const int sx = horizontal ? src.Width() - 1 - x : x;
      d[x] = s[sx];
      if (alpha) da[x] = sa[sx];
    }
  }
  return out;
}

}  // namespace

TIEBitmap TilePattern(const TIEBitmap& base, const TIEBitmap& pattern, int opacity) {
  TIEBitmap out = base;
  if (out.PixelFormat() != ie24RGB && !out.IsEmpty()) out.ConvertTo(ie24RGB);
  const TPatternTiling t = PatternTilingFor(base.Width(), base.Height(), pattern.Width(), pattern.Height());
  if (t.Columns == 0) return out;
  TIEBitmap pat = pattern;
  if (pat.PixelFormat() != ie24RGB) pat.ConvertTo(ie24RGB);
  if (t.Resample) {
    const int h = std::max(1, int((long long)pat.Height() * t.ResampleWidth / pat.Width()));
    pat = IEResample(pat, t.ResampleWidth, h, rfLanczos3);
  }
  pat = IEResample(pat, t.TileWidth, t.TileHeight, rfFastLinear);
  // The four mirror images a tile can take: by row parity and column parity.
  // Column 0 is flipped horizontally, as every column flips the tile once more.
  const TIEBitmap tiles[2][2] = {{mirrored(pat, true, false), pat}, {mirrored(pat, true, true), mirrored(pat, false, true)}};
  const int k = std::clamp(opacity, 0, 255);
  const int W = out.Width(), H = out.Height();
  // Tiles do not overlap: every picture pixel lies in exactly one tile, so
  // each output row is computed on its own.
  ie::ParallelRows(out, H, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const int ry = y - t.OffsetY;
      const int r = ry / t.TileHeight, ty = ry % t.TileHeight;
      if (r < 0 || r >= t.Rows) continue;
      TRGB* d = out.PPixels_ie24RGB(0, y);
      for (int x = 0; x < W; ++x) {
        const int rx = x - t.OffsetX;
        const int c = rx / t.TileWidth, tx = rx % t.TileWidth;
        if (c < 0 || c >= t.Columns) continue;
        const TIEBitmap& tile = tiles[r & 1][c & 1];
        const int a = tile.HasAlphaChannel() ? IEMix255(0, std::as_const(tile).AlphaScanLine(ty)[tx], k) : k;
        d[x] = IEMix255(d[x], *tile.PPixels_ie24RGB(tx, ty), a);
      }
    }
  });
  return out;
}
