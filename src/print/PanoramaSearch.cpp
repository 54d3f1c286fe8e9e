// The panorama join's offset search and its two joins.
#include "print/PanoramaSearch.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace panorama {

namespace {

// Finds where a marked area of the left picture best matches inside a marked area of the right
// one, then builds the joined picture. The search crops both areas, halves them repeatedly into a
// pyramid, tries every offset on the smallest level and refines the winner on each finer one.
// Offsets count from the corner of the clipped right area, so JoinAtOffset needs the same areas
// that the search was given. JoinAtEdge works without a search, from a given shift.
constexpr TRGB kWhite{255, 255, 255};
constexpr int kTopSide = 64;  // the smallest level's left area is about this on its short side

// Sum of |a - b| over n bytes. psadbw takes 16 bytes a step; the compiler's
// own vectoriser does not at the program's optimisation level.
uint32_t RowSad(const uint8_t* a, const uint8_t* b, int n) {
  int k = 0;
  uint32_t s = 0;
#if defined(__SSE2__)
  __m128i acc = _mm_setzero_si128();
  for (; k + 16 <= n; k += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k));
    acc = _mm_add_epi64(acc, _mm_sad_epu8(x, y));
  }
  // The accumulator holds two partial sums, one in each 64-bit half; the byte shift brings the
  // upper one down. The 32-bit total holds for rows up to about 16.8 million bytes.
  s = uint32_t(_mm_cvtsi128_si32(acc)) + uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(acc, 8)));
#endif
  // Takes the last bytes short of a full 16, or the whole row where SSE2 is not available.
  for (; k < n; ++k) s += uint32_t(std::abs(int(a[k]) - int(b[k])));
  return s;
}

// One level of the pyramid: an area's pixels as packed blue, green, red rows.
struct TPlane {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  const uint8_t* Row(int y) const { return px.data() + size_t(y) * size_t(w) * 3; }
};

// The area must lie inside the picture, since nothing is checked here; callers pass clipped areas.
TPlane Crop(const TIEBitmap& picture, const QRect& area) {
  TPlane p;
  p.w = area.width();
  p.h = area.height();
  p.px.resize(size_t(p.w) * size_t(p.h) * 3);
  for (int y = 0; y < p.h; ++y) {
    uint8_t* out = p.px.data() + size_t(y) * size_t(p.w) * 3;
    if (picture.PixelFormat() == ie24RGB) {
      std::copy_n(picture.ScanLine(area.y() + y) + size_t(area.x()) * 3, size_t(p.w) * 3, out);
    } else {
      for (int x = 0; x < p.w; ++x) {
        const TRGB c = picture.Pixel(area.x() + x, area.y() + y);
        out[3 * x] = c.b, out[3 * x + 1] = c.g, out[3 * x + 2] = c.r;
      }
    }
  }
  return p;
}

// 2 x 2 means, rounded; an odd last row or column is left out.
TPlane Half(const TPlane& p) {
  TPlane h;
  h.w = p.w / 2;
  h.h = p.h / 2;
  h.px.resize(size_t(h.w) * size_t(h.h) * 3);
  for (int y = 0; y < h.h; ++y) {
    const uint8_t *a = p.Row(2 * y), *b = p.Row(2 * y + 1);
    uint8_t* out = h.px.data() + size_t(y) * size_t(h.w) * 3;
    for (int x = 0; x < h.w; ++x)
      for (int c = 0; c < 3; ++c) {
        const int s = 6 * x + c;
        // Adding 2 before the division rounds to nearest: 10, 10, 11 and 11 sum to 42 and give 11
        // instead of 10.
        out[3 * x + c] = uint8_t((a[s] + a[s + 3] + b[s] + b[s + 3] + 2) / 4);
      }
  }
  return h;
}

// The caller must keep the left plane, shifted by i and q, inside the right one.
uint64_t PlaneSad(const TPlane& l, const TPlane& r, int i, int q) {
  uint64_t s = 0;
  for (int y = 0; y < l.h; ++y) s += RowSad(l.Row(y), r.Row(q + y) + size_t(i) * 3, l.w * 3);
  return s;
}

}  // namespace

// Normalizing first lets an area drawn from right to left or upwards count too. An area wholly
// outside the picture becomes an empty rectangle.
QRect ClipArea(const TIEBitmap& picture, const QRect& area) {
  const QRect r = area.normalized() & picture.Rect();
  return r.isValid() ? r : QRect();
}

bool AreasFit(const TIEBitmap& left, const QRect& leftArea, const TIEBitmap& right, const QRect& rightArea) {
  const QRect l = ClipArea(left, leftArea), r = ClipArea(right, rightArea);
  return !l.isEmpty() && !r.isEmpty() && r.width() >= l.width() && r.height() >= l.height();
}

uint64_t AreaSad(const TIEBitmap& left, const QRect& leftArea, const TIEBitmap& right, const QRect& rightArea, int i,
                 int q) {
  const QRect l = ClipArea(left, leftArea), r = ClipArea(right, rightArea);
  // The largest value marks an impossible offset, so it loses against every real sum.
  if (l.isEmpty() || i < 0 || q < 0 || i + l.width() > r.width() || q + l.height() > r.height()) return UINT64_MAX;
  if (left.PixelFormat() != ie24RGB || right.PixelFormat() != ie24RGB)
    return PlaneSad(Crop(left, l), Crop(right, QRect(r.x() + i, r.y() + q, l.width(), l.height())), 0, 0);
  uint64_t s = 0;
  for (int y = 0; y < l.height(); ++y)
    s += RowSad(left.ScanLine(l.y() + y) + size_t(l.x()) * 3, right.ScanLine(r.y() + q + y) + size_t(r.x() + i) * 3,
                l.width() * 3);
  return s;
}

double MeanDifference(uint64_t sad, const QRect& leftArea) {
  // Three channels count per pixel: an area of 100 x 50 has 15000 values, so a sum of 300000 gives
  // a mean of 20.
  const double n = 3.0 * double(leftArea.width()) * double(leftArea.height());
  return n > 0 ? double(sad) / n : 0.0;
}

// A mean of exactly 20 still passes. Exactly 0 is reported as not optimal, which includes the 0
// that MeanDifference returns for an empty area.
bool NotOptimal(double meanDifference) { return meanDifference > 20.0 || meanDifference == 0.0; }

TSearchResult FindBestOffset(const TIEBitmap& left, const QRect& leftArea, const TIEBitmap& right,
                             const QRect& rightArea, const TSearchControl& control) {
  TSearchResult res;
  if (!AreasFit(left, leftArea, right, rightArea)) return res;
  const QRect la = ClipArea(left, leftArea), ra = ClipArea(right, rightArea);
  // The pyramid, finest first.
  std::vector<TPlane> L, R;
  L.push_back(Crop(left, la));
  R.push_back(Crop(right, ra));
  // A left area with a short side of 200 is halved once to 100 and stops there; one below 128 gets
  // no second level. Halving both sides rounds down alike, so the right plane never becomes
  // smaller than the left.
  while (std::min(L.back().w, L.back().h) / 2 >= kTopSide) {
    L.push_back(Half(L.back()));
    R.push_back(Half(R.back()));
  }
  // The work of every level in pixels compared, for the progress.
  const int top = int(L.size()) - 1;
  std::vector<double> work(L.size());
  double total = 0;
  for (int k = 0; k <= top; ++k) {
    // The top level tries every offset, the others at most 5 x 5. A 64 x 64 area in 100 x 80 has
    // 37 x 17 = 629 offsets.
    const double offsets = k == top ? double(R[k].w - L[k].w + 1) * double(R[k].h - L[k].h + 1) : 25.0;
    total += work[k] = offsets * double(L[k].w) * double(L[k].h);
  }
  int shown = -1;
  auto report = [&](double done) {
    const int percent = int(std::min(100.0, 100.0 * done / total));
    if (control.Progress && percent != shown) control.Progress(shown = percent);
  };
  double finished = 0;  // the work of the levels done
  int bx = 0, by = 0;
  uint64_t best = UINT64_MAX;
  for (int k = top; k >= 0; --k) {
    const TPlane &l = L[k], &r = R[k];
    const int maxI = r.w - l.w, maxQ = r.h - l.h;
    int i0 = 0, i1 = maxI, q0 = 0, q1 = maxQ;
    if (k != top) {
      // One pixel on the coarser level is two here, so the winner is doubled and searched 2 to
      // either side. A bx of 10 gives 18 to 22, cut to 21 if maxI is 21.
      i0 = std::max(0, 2 * bx - 2), i1 = std::min(maxI, 2 * bx + 2);
      q0 = std::max(0, 2 * by - 2), q1 = std::min(maxQ, 2 * by + 2);
    }
    // Sums of different levels cannot be compared: a finer level has about four times the pixels,
    // and an old minimum would block its updates.
    best = UINT64_MAX;
    for (int q = q0; q <= q1; ++q) {
      // A stop takes effect between rows of offsets, and the result then returns before ok is set.
      if (control.Stop && control.Stop->load()) {
        res.stopped = true;
        return res;
      }
      for (int i = i0; i <= i1; ++i) {
        const uint64_t s = PlaneSad(l, r, i, q);
        if (s <= best) best = s, bx = i, by = q;  // "<=": the later offset wins a tie
      }
      report(finished + work[k] * double(q - q0 + 1) / double(q1 - q0 + 1));
    }
    finished += work[k];
  }
  res.ok = true;
  res.bx = bx;
  res.by = by;
  res.sad = best;
  res.diff = MeanDifference(best, la);
  return res;
}

TIEBitmap JoinAtOffset(const TIEBitmap& left, const QRect& leftArea, const TIEBitmap& right, const QRect& rightArea,
                       int bx, int by) {
  const QRect la = ClipArea(left, leftArea), ra = ClipArea(right, rightArea);
  // The seam runs through the middle column of the match in both pictures.
  const int sL = std::clamp(la.x() + la.width() / 2, 0, left.Width());
  // Both cuts use the same half width, so the seam meets matching columns. With la.x() 100 and
  // width 40 the left picture ends before column 120.
  const int cR = std::clamp(ra.x() + bx + la.width() / 2, 0, right.Width());
  // The middle rows of the match meet: the picture whose middle row lies
  // higher moves down.
  const int mL = la.y() + la.height() / 2, mR = ra.y() + by + la.height() / 2;
  // With mL 50 and mR 80 the left picture moves down 30 rows and the right one stays at the top.
  const int sLeft = mR > mL ? mR - mL : 0, sRight = mR > mL ? 0 : mL - mR;
  const int W = sL + right.Width() - cR, H = std::max(sLeft + left.Height(), sRight + right.Height());
  TIEBitmap out;
  if (W <= 0 || H <= 0) return out;
  out.AllocateForOverwrite(W, H, ie24RGB);
  // The vertical shift or unequal heights leave strips that neither picture covers; they stay
  // white.
  out.Fill(kWhite);
  out.CopyRect(left, QRect(0, 0, sL, left.Height()), 0, sLeft);
  out.CopyRect(right, QRect(cR, 0, right.Width() - cR, right.Height()), sL, sRight);
  out.RemoveAlphaChannel();
  return out;
}

// A negative ex makes the pictures overlap, and the right one, copied last, covers the left:
// widths 400 and 300 with ex -50 give 650. A negative ey moves the left picture down, a positive
// one the right.
TIEBitmap JoinAtEdge(const TIEBitmap& left, const TIEBitmap& right, int ex, int ey) {
  const int W = left.Width() + right.Width() + ex, H = std::abs(ey) + left.Height();
  TIEBitmap out;
  if (W <= 0 || H <= 0) return out;
  out.AllocateForOverwrite(W, H, ie24RGB);
  out.Fill(kWhite);
  out.CopyRect(left, left.Rect(), 0, ey < 0 ? -ey : 0);
  out.CopyRect(right, right.Rect(), left.Width() + ex, ey >= 0 ? ey : 0);
  out.RemoveAlphaChannel();
  return out;
}

}  // namespace panorama
