/*
 * Changes the pixels of 24-bit pictures with a set of effects: tone tables, noise, blurs, kernels,
 * distortions and tilings. FxApply picks one by its index and passes the slider value on; a
 * picture that is empty or not 24-bit is left alone. Effects that read neighbours or moved
 * positions mostly work from a copy of the source, while the split blur and the ripples work in
 * place and depend on their row order. Effects whose rows are independent run in bands through
 * ParallelRows; those that draw random numbers stay serial, because they share one generator.
 */
#include "filters/qubFX.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "imagepack/IEParallel.h"
#include "vcl/Numbers.h"

namespace qubfx {

namespace {

inline bool is24(const TIEBitmap& b) { return !b.IsEmpty() && b.PixelFormat() == ie24RGB; }
inline uint8_t clampByte(int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }
inline int roundHalfEven(double v) { return int(std::nearbyint(v)); }
// Three bytes per pixel and no range check: the caller must keep x and y inside the picture.
inline uint8_t* at(TIEBitmap& b, int x, int y) { return b.ScanLine(y) + 3 * x; }
inline const uint8_t* at(const TIEBitmap& b, int x, int y) { return b.ScanLine(y) + 3 * x; }

// Every byte of the picture through a table.
void mapBytes(TIEBitmap& bmp, const std::array<uint8_t, 256>& lut) {
  // Counts colour bytes, not pixels, and leaves out any padding at the end of a row.
  const int n = bmp.Width() * 3;
  ie::ParallelRows(bmp, bmp.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      uint8_t* p = bmp.ScanLine(y);
      for (int i = 0; i < n; ++i) p[i] = lut[p[i]];
    }
  });
}

// A target of the source's size (24-bit), as it is when it already has it.
void sizeLike(const TIEBitmap& src, TIEBitmap& dst) {
  // A target that already fits keeps its pixels. FxApply relies on this: the white it fills in
  // beforehand stays visible wherever an effect draws nothing.
  if (dst.Width() != src.Width() || dst.Height() != src.Height() || dst.PixelFormat() != ie24RGB)
    dst.Allocate(src.Width(), src.Height(), ie24RGB);
}

// Source row y (width sw) stretched by nearest sampling into columns [left, right) of target row y.
void stretchRow(const uint8_t* s, int sw, uint8_t* d, int dw, int left, int right) {
  left = std::clamp(left, 0, dw);
  right = std::clamp(right, 0, dw);
  const int n = right - left;
  // An empty or reversed range draws nothing, so callers may pass left == right for a row that has
  // shrunk away.
  if (n <= 0 || sw <= 0) return;
  for (int x = 0; x < n; ++x) {
    // The 64-bit product can't overflow for wide rows, and x < n keeps sx below sw. With sw = 4
    // and columns 1 to 3, n is 2, so target columns 1 and 2 take source columns 0 and 2.
    const int sx = int(int64_t(x) * sw / n);
    std::copy_n(s + 3 * sx, 3, d + 3 * (left + x));
  }
}

// The picture shrunk (nearest) to d x d.
TIEBitmap miniature(const TIEBitmap& bmp, int d) {
  // Needs d above 0, which miniatures checks. For d = 2 and a height of 10, rows 0 and 5 are
  // picked.
  TIEBitmap m(d, d, ie24RGB);
  for (int y = 0; y < d; ++y)
    stretchRow(at(bmp, 0, int(int64_t(y) * bmp.Height() / d)), bmp.Width(), m.ScanLine(y), d, 0, d);
  // stretchRow samples the row horizontally; the row was picked above.
  return m;
}

void drawAt(TIEBitmap& bmp, const TIEBitmap& m, int x0, int y0) {
  // Cuts the miniature at the right and bottom edges; x0 and y0 must already lie inside the
  // picture, as there is no cut at the left or top.
  const int w = std::min(m.Width(), bmp.Width() - x0), h = std::min(m.Height(), bmp.Height() - y0);
  for (int y = 0; y < h; ++y) std::copy_n(m.ScanLine(y), 3 * w, at(bmp, x0, y0 + y));
}

// The shared sampling of the distortions: whole positions outside the
// picture wrap, a neighbour one past the last column or row comes from the
// far edge, the four pixels mixed bilinearly.
struct TWrapSampler {
  // Borrowed, not owned: the picture behind it must outlive the sampler and stay unwritten while
  // samples are taken. The effects therefore point it at their private copy of the source.
  const uint8_t* bits;  // the rows, stride bytes apart
  size_t stride;
  int w, h;
  // The result lies in 0 to n - 1 for any v, given n above 0; 12 in a width of 10 becomes 2.
  // Negating in 64 bits keeps even the smallest int from overflowing.
  int wrap(int v, int n) const {
    if (v < 0) return n - (int(-int64_t(v) % n)) - 1;
    if (v >= n) return v % n;
    return v;
  }
  void sample(float fx, float fy, uint8_t* out) const {
    // Far-off positions (a fisheye near its rim) are cut before they become integers.
    if (!std::isfinite(fx)) fx = 0;
    // Infinity and not-a-number would pass through floor and make the conversion to int undefined,
    // so they become position 0.
    if (!std::isfinite(fy)) fy = 0;
    fx = std::clamp(fx, -1e7f, 1e7f);
    fy = std::clamp(fy, -1e7f, 1e7f);
    // Floor, not a cut towards zero, keeps the fractions from 0 up to 1 for negative positions
    // too: -0.25 gives -1 and a fraction of 0.75.
    const float flx = std::floor(fx), fly = std::floor(fy);
    const float ax = fx - flx, ay = fy - fly;
    int x0 = int(flx), y0 = int(fly), x1, y1;
    // The last column is left to the other branch, because its right neighbour is column 0: with w
    // = 10, x0 = 9 gives x1 = 0.
    if (x0 >= 0 && x0 < w - 1) {
      x1 = x0 + 1;  // inside: no wrapping
    } else {
      x0 = wrap(x0, w);
      x1 = x0 + 1 >= w ? 0 : x0 + 1;
    }
    if (y0 >= 0 && y0 < h - 1) {
      y1 = y0 + 1;
    } else {
      y0 = wrap(y0, h);
      y1 = y0 + 1 >= h ? 0 : y0 + 1;
    }
    const uint8_t *r0 = bits + size_t(y0) * stride, *r1 = bits + size_t(y1) * stride;
    const uint8_t *p00 = r0 + 3 * x0, *p10 = r0 + 3 * x1, *p01 = r1 + 3 * x0, *p11 = r1 + 3 * x1;
    // The four weights add up to 1, so a flat area keeps its colour. For ax = 0.25 and ay = 0.5
    // they are 0.375, 0.125, 0.375 and 0.125.
    const float w00 = (1 - ax) * (1 - ay), w10 = ax * (1 - ay), w01 = (1 - ax) * ay, w11 = ax * ay;
    // The mix is never negative: adding a half and cutting rounds it.
    for (int c = 0; c < 3; ++c)
      out[c] = uint8_t(std::min(255.0f, p00[c] * w00 + p10[c] * w10 + p01[c] * w01 + p11[c] * w11 + 0.5f));
  }
};

// The rows above and below a row; the first and last rows reuse their own.
inline void neighbourRows(int y, int h, int& up, int& down) {
  up = y > 0 ? y - 1 : y;
  down = y < h - 1 ? y + 1 : y;
}

// Copies each pixel down by an offset c that changes from column to column; kind selects how c
// moves on. The generator is used by the random kind alone, so the other kinds may pass a null
// pointer.
void ripple(TIEBitmap& bmp, int amount, int kind, std::mt19937* rng) {
  if (!is24(bmp)) return;
  const int w = bmp.Width(), h = bmp.Height();
  // Since c stays within 0 to b and the loop starts at row h - b - 1, the lowest row written is h
  // - 1.
  const int b = std::min(amount, h / 2);
  if (b <= 0) return;
  // Rows bottom-up: each row is read before anything writes into it.
  for (int y = h - b - 1; y >= 0; --y) {
    int c = 0;
    bool up = true;
    for (int x = 0; x < w; ++x) {
      std::copy_n(at(bmp, x, y), 3, at(bmp, x, y + c));
      switch (kind) {
        case 0:
          // Sawtooth: for b = 2 the offsets run 0, 1, 2, 0, 1, 2.
          if (++c > b) c = 0;
          break;
        case 1:
          // Triangle: for b = 2 the offsets run 0, 1, 2, 1, 0, 1. The tests on up come first, so c
          // moves by exactly one step per column.
          if (up && ++c >= b) up = false;
          else if (!up && --c <= 0) up = true;
          break;
        default: c = Random(*rng, b); break;
      }
    }
  }
}

}  // namespace

// Gives 0 to n - 1. For n of 0 or less it returns 0 without drawing from the generator, so noise
// with amount 0 changes nothing.
int Random(std::mt19937& rng, int n) {
  if (n <= 0) return 0;
  return int(std::uniform_int_distribution<int>(0, n - 1)(rng));
}

// Pushes values away from 127 in proportion to their distance. With amount 100, 200 gains 73 * 100
// / 255 = 28 and becomes 228, while 50 loses 30 and becomes 20; 127 stays.
void FxContrast(TIEBitmap& bmp, int amount) {
  if (!is24(bmp)) return;
  std::array<uint8_t, 256> lut{};
  for (int v = 0; v < 256; ++v) {
    const int d = std::abs(127 - v) * amount / 255;
    lut[v] = clampByte(v > 127 ? v + d : v - d);
  }
  mapBytes(bmp, lut);
}

void FxSaturation(TIEBitmap& bmp, int amount) {
  if (!is24(bmp)) return;
  const int w = bmp.Width();
  ie::ParallelRows(bmp, bmp.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* p = at(bmp, x, y);
        // Taken before any channel is written, as all three are moved relative to the same mean.
        // Amount 255 keeps the pixel, 0 makes it grey and larger values strengthen the colour:
        // mean 100, channel 150 and amount 128 give 125.
        const int m = (p[0] + p[1] + p[2]) / 3;
        for (int c = 0; c < 3; ++c) p[c] = clampByte(m + amount * (p[c] - m) / 255);
      }
  });
}

// Raises each value by a share of its distance to 255, so white stays put: amount 51 turns 100
// into 100 + 51 * 155 / 255 = 131.
void FxLightness(TIEBitmap& bmp, int amount) {
  if (!is24(bmp)) return;
  std::array<uint8_t, 256> lut{};
  for (int v = 0; v < 256; ++v) lut[v] = clampByte(v + amount * (255 - v) / 255);
  mapBytes(bmp, lut);
}

void FxSplitBlur(TIEBitmap& bmp, int amount) {
  if (!is24(bmp) || amount <= 0) return;
  const int w = bmp.Width(), h = bmp.Height();
  auto col = [&](int x, int d) {
    const int v = d < 0 ? (x - amount < 0 ? x : x - amount) : (x + amount >= w ? w - x : x + amount);
    // The final clamp keeps the column valid even when amount exceeds the width. Away from the
    // edges, distance 3 at column 10 reads columns 7 and 13.
    return std::clamp(v, 0, w - 1);
  };
  // In place, rows top to bottom, as the effect was defined: rows above are already blurred.
  for (int y = 0; y < h; ++y) {
    // Because ya may point at rows this loop has already changed, the rows can't be shared out in
    // bands without changing the result.
    const int ya = std::clamp(y - amount < 0 ? y : y - amount, 0, h - 1);
    const int yb = std::clamp(y + amount >= h ? h - y : y + amount, 0, h - 1);
    uint8_t* row = bmp.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      const int xl = col(x, -1), xr = col(x, 1);
      const uint8_t *a = at(bmp, xl, ya), *b = at(bmp, xr, ya), *c = at(bmp, xl, yb), *d = at(bmp, xr, yb);
      // The mean of the four diagonal pixels, rounded down; the pixel's own value doesn't count
      // unless one of the four falls on it.
      for (int k = 0; k < 3; ++k) row[3 * x + k] = uint8_t((a[k] + b[k] + c[k] + d[k]) >> 2);
    }
  }
}

// Repeats the split blur at the fixed distance 3; amount sets the number of passes, not the
// distance. There are amount + 1 of them, so 0 still blurs once.
void FxGaussianBlur(TIEBitmap& bmp, int amount) {
  for (int i = 0; i <= amount; ++i) FxSplitBlur(bmp, 3);
}

void FxColorNoise(TIEBitmap& bmp, int amount, std::mt19937& rng) {
  if (!is24(bmp)) return;
  const int n = bmp.Width() * 3;
  for (int y = 0; y < bmp.Height(); ++y) {
    uint8_t* p = bmp.ScanLine(y);
    // Subtracting half the amount centres the noise: amount 10 shifts each byte by -5 to 4. The
    // channels draw separately, which is what makes the noise coloured.
    for (int i = 0; i < n; ++i) p[i] = clampByte(p[i] + Random(rng, amount) - amount / 2);
  }
}

void FxMonoNoise(TIEBitmap& bmp, int amount, std::mt19937& rng) {
  if (!is24(bmp)) return;
  const int w = bmp.Width();
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < w; ++x) {
      // One draw serves all three channels, so the pixel gets lighter or darker without a colour
      // shift, apart from clamping at 0 and 255.
      const int d = Random(rng, amount) - amount / 2;
      uint8_t* p = at(bmp, x, y);
      for (int c = 0; c < 3; ++c) p[c] = clampByte(p[c] + d);
    }
}

void FxButtonize(TIEBitmap& bmp, int width, int amount) {
  if (!is24(bmp)) return;
  const int w = bmp.Width(), h = bmp.Height();
  // Limited to half the shorter side, so that both bevels fit and the coordinates below stay
  // inside the picture.
  width = std::min(width, std::min(w, h) / 2);
  if (width <= 0) return;
  auto lighten = [&](int x, int y) {
    uint8_t* p = at(bmp, x, y);
    // Moves by a share of the remaining distance: with amount 51, lighten takes 100 to 131 and
    // darken takes it to 80.
    for (int c = 0; c < 3; ++c) p[c] = clampByte(p[c] + amount * (255 - p[c]) / 255);
  };
  auto darken = [&](int x, int y) {
    uint8_t* p = at(bmp, x, y);
    for (int c = 0; c < 3; ++c) p[c] = clampByte(p[c] - amount * p[c] / 255);
  };
  // Walks width + 1 rings inwards, i = 0 being the outermost; each ring shortens the top and
  // bottom lines by one pixel per side, which gives the mitred corners.
  for (int i = 0; i <= width; ++i) {
    const int top = i, bottom = h - 1 - i;
    for (int x = i; x <= w - 1 - i; ++x) {
      lighten(x, top);
      darken(x, bottom);
    }
    // Fills the left and right bevels within the ring's two rows. The pixels at x = i and x = w -
    // 1 - i were also reached by the loop above, so the order of the two loops shows in the
    // corners.
    for (int row : {top, bottom}) {
      for (int x = 0; x <= i; ++x) lighten(x, row);
      for (int x = w - 1 - i; x <= w - 1; ++x) darken(x, row);
    }
  }
  // The rows between the top and bottom bevels; starting at width + 1 keeps the rings' rows from
  // being shaded a second time.
  for (int y = width + 1; y <= h - 2 - width; ++y) {
    for (int x = 0; x <= width; ++x) lighten(x, y);
    for (int x = w - 1 - width; x <= w - 1; ++x) darken(x, y);
  }
}

void FxConvolve(int preset, int border, TIEBitmap& bmp) {
  static const int kKernels[9][10] = {
      // nine weights, row by row, then the divisor
      {-1, -1, -1, -1, 8, -1, -1, -1, -1, 1}, {-1, -1, -1, -1, 9, -1, -1, -1, -1, 1},
      {1, 1, 1, 1, -2, 1, -1, -1, -1, 1},     {-1, -1, -1, -1, 16, -1, -1, -1, -1, 8},
      {0, -1, 0, -1, 5, -1, 0, -1, 0, 1},     {1, 0, 1, 0, 0, 0, 1, 0, -2, 1},
      {2, 2, 2, 2, 0, 2, 2, 2, 2, 16},        {3, 3, 3, 3, 8, 3, 3, 3, 3, 32},
      {0, 1, 0, 1, 2, 1, 0, 1, 0, 6},
  };
  // Guards the table access: a preset outside 0 to 8 leaves the picture as it is.
  if (!is24(bmp) || preset < 0 || preset > 8) return;
  const int* k = kKernels[preset];
  const int q = k[9];
  const int w = bmp.Width(), h = bmp.Height();
  const TIEBitmap src = bmp;  // the rows read stay untouched
  // The neighbour column or row of a border variant (-1: not computed).
  auto index = [&](int v, int n) {
    if (v >= 0 && v < n) return v;
    if (border == 0) return v < 0 ? n - 1 : 0;  // from the opposite edge
    if (border == 1) return v < 0 ? 0 : n - 1;  // the edge repeated
    return -1;
  };
  // The neighbour columns are the same for all rows, so they are worked out once and then merely
  // read by the bands.
  std::vector<int> xl(static_cast<size_t>(w)), xr(static_cast<size_t>(w));
  for (int x = 0; x < w; ++x) {
    xl[size_t(x)] = index(x - 1, w);
    xr[size_t(x)] = index(x + 1, w);
  }
  ie::ParallelRows(bmp, h, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const int yu = index(y - 1, h), yd = index(y + 1, h);
      if (yu < 0 || yd < 0) continue;  // variant 2 keeps the outermost rows
      const uint8_t* rows[3] = {src.ScanLine(yu), src.ScanLine(y), src.ScanLine(yd)};
      uint8_t* out = bmp.ScanLine(y);
      for (int x = 0; x < w; ++x) {
        const int cl = xl[size_t(x)], cr = xr[size_t(x)];
        // In variant 2 the outermost columns keep their pixels, just like the outermost rows.
        if (cl < 0 || cr < 0) continue;
        const int cols[3] = {3 * cl, 3 * x, 3 * cr};
        for (int c = 0; c < 3; ++c) {
          int sum = 0;
          // j walks the rows from above to below and i the columns from left to right, matching
          // the order of the weights in the table.
          for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) sum += k[3 * j + i] * rows[j][cols[i] + c];
          // Integer division cuts towards zero. In a flat area of 100, preset 6 gives 16 * 100 /
          // 16 = 100, while the weights of preset 0 add up to 0 and give black.
          const int v = sum / q;
          out[3 * x + c] = uint8_t(v <= 0 ? 0 : v > 254 ? 255 : v);
        }
      }
    }
  });
}

void FxMosaic(TIEBitmap& bmp, int size) {
  if (!is24(bmp) || size <= 1) return;
  const int w = bmp.Width(), h = bmp.Height();
  for (int by = 0; by < h; by += size)
    for (int bx = 0; bx < w; bx += size) {
      uint8_t c[3];
      // The block's top left pixel is saved first, because the fill overwrites it. Blocks at the
      // right and bottom are cut: size 4 on a width of 10 leaves a last block 2 wide.
      std::copy_n(at(bmp, bx, by), 3, c);
      for (int y = by; y < std::min(h, by + size); ++y)
        for (int x = bx; x < std::min(w, bx + size); ++x) std::copy_n(c, 3, at(bmp, x, y));
    }
}

void FxTwist(const TIEBitmap& source, TIEBitmap& dst, int amount) {
  if (!is24(source)) return;
  const TIEBitmap src = source;  // the target may be the source
  sizeLike(src, dst);
  // Must come before inv is formed, which would divide by zero.
  if (amount == 0) {
    dst = src;
    return;
  }
  // From here the sampler reads the private copy and the bands write the target, so the source and
  // the target may be the same picture.
  const int w = src.Width(), h = src.Height();
  const float cx = (w - 1) / 2.0f, cy = (h - 1) / 2.0f;
  const float quarter = 1.5707964f, inv = 1.0f / float(amount);
  const TWrapSampler s{src.Bits(), size_t(src.RowLen()), w, h};
  ie::ParallelRows(dst, h, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      uint8_t* row = dst.ScanLine(y);
      for (int x = 0; x < w; ++x) {
        const float dx = x - cx, dy = y - cy;
        const float r = std::sqrt(dx * dx + dy * dy);
        if (r == 0) {
          s.sample(cx, cy, row + 3 * x);
          continue;
        }
        // The angle atan2(dy, dx) - r / amount + pi / 2 as a turn of (dx, dy)
        // by b = pi / 2 - r / amount: one sine and cosine, no arc tangent.
        float sn, cs;
        ::sincosf(quarter - r * inv, &sn, &cs);
        // Near the centre the turn is close to a quarter circle and shrinks as r grows: with
        // amount 100 it reaches zero at r of about 157 and then runs the other way.
        s.sample(cx + dx * cs - dy * sn, cy + dx * sn + dy * cs, row + 3 * x);
      }
    }
  });
}

void FxFisheye(const TIEBitmap& source, TIEBitmap& dst, int amount) {
  if (!is24(source)) return;
  const TIEBitmap src = source;
  const int w = src.Width(), h = src.Height();
  const float R = float(w - amount);
  // A slider value at or above the width leaves no radius to work with, so the picture is passed
  // on unchanged.
  if (R <= 0) {
    dst = src;
    return;
  }
  sizeLike(src, dst);
  const float cx = w / 2.0f, cy = h / 2.0f;
  const TWrapSampler s{src.Bits(), size_t(src.RowLen()), w, h};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float dx = x - cx, dy = y - cy;
      const float r = std::sqrt(dx * dx + dy * dy);
      // The centre is handled apart, as the division by r below would be 0 / 0.
      if (r == 0) {
        s.sample(cx, cy, at(dst, x, y));
        continue;
      }
      // The source distance for target distance r. With R = 100, r = 20 reads from 12.5, which
      // enlarges the middle; r = 50 reads from 50 and r = 75 from 150. At r = R the division gives
      // infinity, which sample turns into position 0.
      const float f = (1.0f / (1.0f - r / R) - 1.0f) * R / 2.0f;
      s.sample(cx + dx * f / r, cy + dy * f / r, at(dst, x, y));
    }
}

// Shifts each column vertically by an offset o between -amount and amount. Reading from a copy
// keeps moved pixels from being moved again; inference counts in the default style alone.
void FxWave(TIEBitmap& bmp, int amount, int inference, int style) {
  if (!is24(bmp) || amount <= 0) return;
  const TIEBitmap copy = bmp;
  const int w = bmp.Width();
  // A quarter of a sine wave spans amount columns, so style 0 repeats every 4 * amount columns.
  const double k = (M_PI / 2) / amount;
  // These limits keep the target row y + amount + o between y and y + 2 * amount, so at most h -
  // 1. A picture too low for them isn't changed. Going upwards, the higher source row wins where
  // two land on the same pixel.
  for (int y = bmp.Height() - 2 * amount - 1; y >= amount; --y) {
    int o = 0;
    for (int x = 0; x < w; ++x) {
      std::copy_n(at(copy, x, y), 3, at(bmp, x, y + amount + o));
      const double a = x * k;
      switch (style) {
        case 0: o = roundHalfEven(amount * std::sin(a)); break;
        case 1: o = roundHalfEven(amount * std::sin(a) * std::cos(a)); break;
        default: o = roundHalfEven(amount * std::sin(a) * std::sin(inference * k * x)); break;
      }
    }
  }
}

// Squeezes each row into the columns from left to right that the style works out; columns outside
// that range are not written, so the target's former pixels show there.
void FxSqueeze(const TIEBitmap& source, TIEBitmap& dst, int amount, int style) {
  if (!is24(source)) return;
  const TIEBitmap src = source;
  const int w = src.Width(), h = src.Height();
  // Styles 12 and up follow a phase along the height, which needs at least two rows.
  if (amount < 0 || (style >= 12 && h < 2)) {
    dst = src;
    return;
  }
  sizeLike(src, dst);
  // With half the width as the limit, left can't pass right in the symmetric styles.
  const int a = std::min(amount, w / 2);
  for (int y = 0; y < h; ++y) {
    // Linear slopes down the picture: for h = 100, a = 50 and y = 49, down is 50 / 100 * 50 = 25,
    // so style 8 draws from column 25 to w - 25.
    const double down = double(h - y - 1) / h * a, up = double(y) / h * a;
    const double phase = h > 1 ? double(y) / (h - 1) * M_PI : 0;
    int left = 0, right = w;
    switch (style) {
      case 7: left = a, right = w - a; break;
      case 8: left = roundHalfEven(down), right = w - left; break;
      case 9: left = roundHalfEven(up), right = w - left; break;
      case 10: left = roundHalfEven(down), right = w; break;
      case 11: left = 0, right = w - roundHalfEven(down); break;
      // The cosine is 1 in the first and last rows and 0 in the middle, so the picture is
      // narrowest at top and bottom; style 13 with the sine narrows the middle instead.
      case 12: left = roundHalfEven(std::abs(std::cos(phase)) * a), right = w - left; break;
      case 13: left = roundHalfEven(std::abs(std::sin(phase)) * a), right = w - left; break;
      case 14: {
        const int t = roundHalfEven(std::abs(std::sin(phase)) * a);
        // Here t is half the drawn width, centred: the first and last rows have t = 0 and stay
        // empty. Style 15 doubles the phase, which closes the shape in the middle as well.
        left = w / 2 - t, right = w / 2 + t;
        break;
      }
      case 15: {
        const int t = roundHalfEven(std::abs(std::sin(2 * phase)) * a);
        left = w / 2 - t, right = w / 2 + t;
        break;
      }
      default: break;
    }
    stretchRow(src.ScanLine(y), w, dst.ScanLine(y), w, left, right);
  }
}

void FxSplit(const TIEBitmap& source, TIEBitmap& dst, int amount, int style) {
  if (!is24(source)) return;
  const TIEBitmap src = source;
  const int w = src.Width(), h = src.Height();
  // Two rows are the least, as the phase divides by h - 1.
  if (amount <= 0 || h < 2) {
    dst = src;
    return;
  }
  sizeLike(src, dst);
  const int half = w / 2;
  amount = std::min(amount, half);
  for (int y = 0; y < h; ++y) {
    const double phase = double(y) / (h - 1) * M_PI;
    // Width given to each half in this row. The sine gives 0 at the top and bottom and the full
    // amount in the middle; style 17 reverses that.
    const int t = roundHalfEven(std::abs(style == 17 ? std::cos(phase) : std::sin(phase)) * amount);
    const uint8_t* s = src.ScanLine(y);
    // Each half of the row is squeezed towards its own side, leaving a gap in the middle that is
    // not written.
    stretchRow(s, half, dst.ScanLine(y), w, 0, t);
    stretchRow(s + 3 * half, half, dst.ScanLine(y), w, w - t - 1, w - 1);
  }
}

void FxTrace(TIEBitmap& bmp, int intensity) {
  if (!is24(bmp)) return;
  const int w = bmp.Width(), h = bmp.Height();
  // The web palette's index of each pixel: the nearest of six levels per channel.
  std::vector<uint8_t> idx(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = at(bmp, x, y);
      // Adding 25 before dividing by 51 rounds to the nearest of the levels 0 to 5: 127 gives 2
      // and 128 gives 3. The largest index is 5 * 36 + 5 * 6 + 5 = 215, so it fits a byte.
      idx[size_t(y) * w + x] = uint8_t(((p[2] + 25) / 51) * 36 + ((p[1] + 25) / 51) * 6 + (p[0] + 25) / 51);
    }
  // Reads the indices stored before any drawing, so lines already blackened don't count as new
  // colour changes.
  auto I = [&](int x, int y) { return idx[size_t(y) * w + x]; };
  auto black = [&](int x, int y) { std::fill_n(at(bmp, x, y), 3, uint8_t(0)); };
  // Carried from pixel to pixel and from pass to pass, so the scan order decides which side of an
  // edge turns black and the loops can't run in parallel.
  int remembered = -1;
  // A colour change between (x, y) and its neighbour (nx, ny) blackens one of the two.
  auto edge = [&](int x, int y, int nx, int ny) {
    if (I(nx, ny) == I(x, y)) return;
    if (remembered < 0) {
      black(x, y);
      // For a first edge from index 5 to 9, the pixel with 5 turns black and 9 is remembered. When
      // a pixel with 9 later meets a different neighbour, that neighbour is blackened.
      remembered = I(nx, ny);
    } else if (remembered == I(x, y)) {
      black(nx, ny);
    } else {
      black(x, y);
    }
  };
  for (int pass = 0; pass < intensity; ++pass) {
    for (int y = 0; y <= h - 2; ++y)
      for (int x = 0; x <= w - 3; ++x) {
        edge(x, y, x + 1, y);
        edge(x, y, x, y + 1);
      }
    // The first pass scans forwards only; later passes add the scan back from the bottom right. An
    // intensity of 0 draws nothing.
    if (pass == 0) continue;
    for (int y = h - 1; y >= 1; --y)
      for (int x = w - 1; x >= 1; --x) {
        edge(x, y, x - 1, y);
        edge(x, y, x, y - 1);
      }
  }
}

void FxEmboss(TIEBitmap& bmp, int amount) {
  if (!is24(bmp)) return;
  const int w = bmp.Width(), h = bmp.Height();
  const TIEBitmap src = bmp;  // each row reads the next one as it was
  // One row fewer than the height, because each row needs the one below it; the last row keeps its
  // pixels.
  ie::ParallelRows(bmp, h - 1, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const uint8_t* next = src.ScanLine(y + 1);
      uint8_t* row = bmp.ScanLine(y);
      for (int x = 0; x < w; ++x) {
        // The neighbour three columns on, the last column where the row ends.
        const uint8_t* n = next + 3 * std::min(x + 3, w - 1);
        // Averages the pixel with the inverse of its neighbour, less amount: two equal values of
        // 100 with amount 20 give (155 + 100 - 20) / 2 = 117, so flat areas turn grey and edges
        // stand out.
        for (int c = 0; c < 3; ++c) row[3 * x + c] = clampByte(((255 - n[c]) + row[3 * x + c] - amount) >> 1);
      }
    }
  });
}

void FxTriangles(TIEBitmap& bmp, int amount) {
  if (!is24(bmp)) return;
  // At least 5 keeps e - 1, f and g above zero, so none of the remainders below divides by 0.
  amount = std::max(amount, 5);
  const int w = bmp.Width();
  for (int y = 0; y < bmp.Height(); ++y) {
    const int e = amount | 1;
    int f = y % (e - 1);
    // Folds the row counter into a triangle: for amount 6, f runs 0, 1, 2, 3, 2, 1 down the rows,
    // and the 0 is then replaced by e = 7.
    if (amount / 2 < f) f = (amount & ~1) - f;
    if (f == 0) f = e;
    // A second spacing with another period: for amount 6, g runs 6, 5, 4, 3, 4, 5, 6 over seven
    // rows.
    const int g = std::abs(amount / 2 - y % e) + amount / 2;
    uint8_t held[3];
    std::copy_n(at(bmp, 0, y), 3, held);
    for (int x = 0; x < w; ++x) {
      // Takes a new colour at the multiples of f and one column after those of g, and repeats it
      // until the next such column. Rows with f = 1 therefore stay as they were.
      if (x % f == 0 || x % g == 1) std::copy_n(at(bmp, x, y), 3, held);
      std::copy_n(held, 3, at(bmp, x, y));
    }
  }
}

void FxRippleTooth(TIEBitmap& bmp, int amount) { ripple(bmp, amount, 0, nullptr); }
void FxRippleTriangle(TIEBitmap& bmp, int amount) { ripple(bmp, amount, 1, nullptr); }
void FxRippleRandom(TIEBitmap& bmp, int amount, std::mt19937& rng) { ripple(bmp, amount, 2, &rng); }

// The miniature of side min(width div 2, amount, height div 2) drawn over
// the picture every `step` pixels (the tile: its side; the overlap: two thirds of it).
static void miniatures(TIEBitmap& bmp, int amount, bool overlap) {
  if (!is24(bmp)) return;
  // With at most half of each side, at least two miniatures fit across and down.
  const int d = std::min({bmp.Width() / 2, amount, bmp.Height() / 2});
  if (d <= 0) return;
  const int step = overlap ? roundHalfEven(2.0 * d / 3) : d;
  if (step <= 0) return;
  // Made before the first drawing, so every copy shows the original picture and not miniatures
  // drawn earlier.
  const TIEBitmap m = miniature(bmp, d);
  // With a step smaller than d, later copies cover part of the earlier ones: d = 30 gives a step
  // of 20. Those at the right and bottom edges are cut by drawAt.
  for (int y = 0; y < bmp.Height(); y += step)
    for (int x = 0; x < bmp.Width(); x += step) drawAt(bmp, m, x, y);
}

void FxTile(TIEBitmap& bmp, int amount) { miniatures(bmp, amount, false); }
void FxOverlap(TIEBitmap& bmp, int amount) { miniatures(bmp, amount, true); }

// Lifts each pixel by its brightness: with amount 40 a white pixel rises 40 rows and a black one
// stays. Rows run downwards, so the lower source wins where two meet, and places nothing lands on
// keep their old pixel.
void FxMap(TIEBitmap& bmp, int amount) {
  if (!is24(bmp)) return;
  const TIEBitmap copy = bmp;
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x) {
      const uint8_t* p = at(copy, x, y);
      const int ty = y - roundHalfEven((p[0] + p[1] + p[2]) / 3.0 / 255.0 * amount);
      // Pixels lifted above the top edge are dropped.
      if (ty >= 0 && ty < bmp.Height()) std::copy_n(p, 3, at(bmp, x, ty));
    }
}

void FxSolarize(const TIEBitmap& source, TIEBitmap& dst, int threshold) {
  if (!is24(source)) return;
  const TIEBitmap src = source;
  sizeLike(src, dst);
  const int w = src.Width();
  ie::ParallelRows(dst, src.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t* s = at(src, x, y);
        uint8_t* d = at(dst, x, y);
        // Decided on the mean, so a pixel's channels are inverted together or not at all. With
        // threshold 128 a grey of 200 becomes 55; threshold 255 changes nothing.
        const bool flip = threshold < (s[0] + s[1] + s[2]) / 3;
        for (int c = 0; c < 3; ++c) d[c] = flip ? uint8_t(255 - s[c]) : s[c];
      }
  });
}

void FxPosterize(const TIEBitmap& source, TIEBitmap& dst, int step) {
  if (!is24(source)) return;
  dst = source;
  if (step <= 0) return;
  std::array<uint8_t, 256> lut{};
  // Rounds to the nearest multiple of step: for 50, 120 becomes 100 and 130 becomes 150, while 125
  // lies halfway and goes to the even multiple, 100. The clamp matters for large steps: for 100,
  // 255 would become 300.
  for (int v = 0; v < 256; ++v) lut[v] = clampByte(step * roundHalfEven(double(v) / step));
  mapBytes(dst, lut);
}

void FxSmooth(const TIEBitmap& source, TIEBitmap& dst, int amount) {
  if (!is24(source)) return;
  const TIEBitmap src = source;
  dst = src;
  const int w = src.Width(), h = src.Height();
  // The limit of 150 keeps the divisor at 1 or more. Amount 101 gives k = 1, which puts the
  // neighbours' mean in place of the pixel; smaller amounts go part of the way and larger ones
  // beyond it.
  const double k = 50.0 / (151 - std::min(amount, 150));
  ie::ParallelRows(dst, h, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      int up, down;
      neighbourRows(y, h, up, down);
      const uint8_t *a = src.ScanLine(up), *m = src.ScanLine(y), *b = src.ScanLine(down);
      uint8_t* out = dst.ScanLine(y);
      // The first and last columns lack a neighbour and keep the values copied into dst above.
      for (int x = 1; x < w - 1; ++x)
        for (int c = 0; c < 3; ++c) {
          const int l = 3 * (x - 1) + c, i = 3 * x + c, r = 3 * (x + 1) + c;
          const int sum = a[l] + a[i] + a[r] + m[l] + m[r] + b[l] + b[i] + b[r];
          // With amount 51, k is 0.5, so a pixel of 100 whose neighbours average 108 becomes 104.
          out[i] = clampByte(roundHalfEven((sum / 8.0 - m[i]) * k + m[i]));
        }
    }
  });
}

void FxSharpen(const TIEBitmap& source, TIEBitmap& dst, int strength, int threshold) {
  if (!is24(source)) return;
  const TIEBitmap src = source;
  dst = src;
  // The limit of 5 keeps the divisor q positive: it is 22 for strength 1 and 2 for strength 5.
  strength = std::clamp(strength, 1, 5);
  // The centre weight exceeds q by exactly the 8 neighbours, so flat areas keep their value. At
  // strength 5, a pixel of 110 among neighbours of 100 becomes (10 * 110 - 800) / 2 = 150.
  const int wc = 35 - 5 * strength, q = 27 - 5 * strength;
  const int w = src.Width(), h = src.Height();
  ie::ParallelRows(dst, h, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      int up, down;
      neighbourRows(y, h, up, down);
      const uint8_t *a = src.ScanLine(up), *m = src.ScanLine(y), *b = src.ScanLine(down);
      uint8_t* out = dst.ScanLine(y);
      for (int x = 1; x < w - 1; ++x) {
        int sums[3];
        bool differs = false;
        for (int c = 0; c < 3; ++c) {
          const int l = 3 * (x - 1) + c, i = 3 * x + c, r = 3 * (x + 1) + c;
          const int n[8] = {a[l], a[i], a[r], m[l], m[r], b[l], b[i], b[r]};
          int s = 0;
          for (int v : n) {
            s += v;
            differs |= std::abs(v - m[i]) > threshold;
          }
          sums[c] = s;
        }
        // One channel with one neighbour beyond the threshold is enough to sharpen the whole
        // pixel; otherwise it keeps its copied value, which spares slight noise.
        if (!differs) continue;
        for (int c = 0; c < 3; ++c) {
          const int i = 3 * x + c;
          out[i] = clampByte(roundHalfEven(double(wc * m[i] - sums[c]) / q));
        }
      }
    }
  });
}

}  // namespace qubfx

namespace qubfx {

// Maps the effect index to its function and works on copy in place. The slider's meaning depends
// on the effect: amount, block size, kernel number or threshold. An index without a case leaves
// the picture unchanged.
void FxApply(int index, TIEBitmap& copy, int slider, int extra, std::mt19937& rng) {
  if (!is24(copy)) return;
  // The distortions that leave parts of the target uncovered draw onto white.
  auto ontoWhite = [&](auto&& effect) {
    TIEBitmap white = copy;  // keeps the alpha plane
    white.Fill(CreateRGB(255, 255, 255));
    // The effect still reads the untouched copy while it draws on white; the result replaces copy
    // afterwards. As both have the same size and format, sizeLike does not allocate and the white
    // survives.
    effect(white);
    copy = white;
  };
  switch (index) {
    case 0: FxContrast(copy, slider); break;
    case 1: FxSaturation(copy, slider); break;
    case 2: FxLightness(copy, slider); break;
    case 3: FxGaussianBlur(copy, slider); break;
    case 4: FxSplitBlur(copy, slider); break;
    case 5: FxColorNoise(copy, slider, rng); break;
    case 6: FxMonoNoise(copy, slider, rng); break;
    case 7: FxButtonize(copy, slider, slider); break;
    // The slider serves as the kernel number, so values above 8 do nothing; the edge pixels are
    // repeated.
    case 8: FxConvolve(slider, 1, copy); break;
    case 9: FxMosaic(copy, slider); break;
    case 10: FxTwist(copy, copy, slider); break;
    case 11: ontoWhite([&](TIEBitmap& t) { FxFisheye(copy, t, slider); }); break;
    case 12: FxWave(copy, slider, 0, 0); break;
    case 13: FxWave(copy, slider, 1, 1); break;
    case 14: FxWave(copy, slider, 2, 2); break;
    case 16: FxTrace(copy, slider); break;
    case 25: FxEmboss(copy, slider); break;
    case 32: case 33: case 34: case 35: case 36: case 37: case 38: {
      // Entry by entry for the indices 32 to 38: index 35 gives style 12. A further case label
      // needs an entry here, or the access runs past the end.
      static const int kStyles[] = {7, 8, 9, 12, 13, 14, 15};
      const int style = kStyles[index - 32];
      ontoWhite([&](TIEBitmap& t) { FxSqueeze(copy, t, slider, style); });
      break;
    }
    case 39: ontoWhite([&](TIEBitmap& t) { FxSplit(copy, t, slider, 16); }); break;
    case 40: ontoWhite([&](TIEBitmap& t) { FxSplit(copy, t, slider, 17); }); break;
    case 45: FxTriangles(copy, slider); break;
    case 46: FxRippleTooth(copy, slider); break;
    case 47: FxRippleTriangle(copy, slider); break;
    case 48: FxRippleRandom(copy, slider, rng); break;
    case 49: FxTile(copy, slider); break;
    case 50: FxOverlap(copy, slider); break;
    case 51: FxMap(copy, slider); break;
    case 53: FxSolarize(copy, copy, slider); break;
    case 54: FxPosterize(copy, copy, slider); break;
    case 55: FxSmooth(copy, copy, slider); break;
    // Strength comes from extra and the slider sets the threshold, so a higher slider sharpens
    // fewer pixels; index 57 fixes the threshold at 1 and ignores the slider.
    case 56: FxSharpen(copy, copy, extra, slider); break;
    case 57: FxSharpen(copy, copy, extra, 1); break;
    default: break;
  }
}

}  // namespace qubfx
