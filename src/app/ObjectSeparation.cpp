/*
 * Finds the objects lying on a plain background and measures and undoes their tilt. The colour of
 * the picture's border gives a background and a tolerance, and these turn the picture into a mask
 * of object pixels. Separation joins the mask into regions and returns their boxes, while skew
 * detection projects the mask's edge pixels at many candidate angles. Deskew takes an angle from
 * the caller, turns the picture back and uses the separation again to find what to crop. Nothing
 * is kept between calls, and the input pictures are not modified.
 */
#include "app/ObjectSeparation.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "imagepack/IEGeometry.h"

namespace objsep {

namespace {

// The helpers below read pixels through the 24-bit accessor, so each public function passes its
// input through here first.
TIEBitmap as24(const TIEBitmap& pic) {
  if (pic.PixelFormat() == ie24RGB) return pic;
  TIEBitmap c = pic;
  c.ConvertTo(ie24RGB);
  return c;
}

// The largest channel difference, not a sum: (250, 250, 250) against (255, 255, 240) is 10. It
// never exceeds 255, so ToleranceFor can store it in a byte.
inline int distance(const TRGB& p, const TRGB& bg) {
  return std::max({std::abs(int(p.r) - bg.r), std::abs(int(p.g) - bg.g), std::abs(int(p.b) - bg.b)});
}

// The border pixels (outermost row and column on every side), each once.
std::vector<TRGB> borderPixels(const TIEBitmap& pic) {
  std::vector<TRGB> v;
  const int w = pic.Width(), h = pic.Height();
  v.reserve(size_t(2 * (w + h)));
  for (int x = 0; x < w; ++x) {
    v.push_back(*pic.PPixels_ie24RGB(x, 0));
    // The guards on h and w keep a picture of one row or one column from counting its pixels
    // twice; the side loop leaves out the corners for the same reason.
    if (h > 1) v.push_back(*pic.PPixels_ie24RGB(x, h - 1));
  }
  for (int y = 1; y < h - 1; ++y) {
    v.push_back(*pic.PPixels_ie24RGB(0, y));
    if (w > 1) v.push_back(*pic.PPixels_ie24RGB(w - 1, y));
  }
  return v;
}

// Reorders v and needs at least one value. With an even count it returns the upper middle one, for
// four values the third smallest.
uint8_t median(std::vector<uint8_t>& v) {
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

// Object mask: one byte a pixel, 1 = object.
std::vector<uint8_t> objectMask(const TIEBitmap& pic, TRGB bg, int tol) {
  const int w = pic.Width(), h = pic.Height();
  std::vector<uint8_t> m(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y) {
    const TRGB* row = pic.PPixels_ie24RGB(0, y);
    uint8_t* mr = m.data() + size_t(y) * size_t(w);
    for (int x = 0; x < w; ++x) mr[x] = distance(row[x], bg) > tol ? 1 : 0;
  }
  return m;
}

// Runs are stored row by row and left to right; a run's index is also its node number in parent.
struct Run {
  int y, x0, x1;  // x1 inclusive
};

int findRoot(std::vector<int>& parent, int i) {
  while (parent[size_t(i)] != i) {
    // Hooks each visited node to its grandparent, so chains shorten while they are searched: with
    // 5 -> 3 -> 1, looking up 5 links it straight to 1.
    parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
    i = parent[size_t(i)];
  }
  return i;
}

std::vector<QRect> regionBoxes(const std::vector<uint8_t>& mask, int w, int h) {
  std::vector<Run> runs;
  std::vector<int> parent;
  // The range of runs belonging to the row above; empty for the first row.
  size_t prevBegin = 0, prevEnd = 0;
  for (int y = 0; y < h; ++y) {
    const uint8_t* mr = mask.data() + size_t(y) * size_t(w);
    const size_t begin = runs.size();
    for (int x = 0; x < w;) {
      if (!mr[x]) { ++x; continue; }
      int e = x;
      while (e + 1 < w && mr[e + 1]) ++e;
      const int id = int(runs.size());
      runs.push_back({y, x, e});
      parent.push_back(id);
      // 8-connected: a run above touches when it reaches one column past either end.
      for (size_t p = prevBegin; p < prevEnd; ++p) {
        // Runs above are ordered by x, so the search can stop at the first one too far right. A
        // run 5..7 touches those that end at 4 or later and start at 8 or earlier.
        if (runs[p].x1 < x - 1) continue;
        if (runs[p].x0 > e + 1) break;
        // Both roots are looked up anew for each neighbour, because the previous join may have
        // changed them. The smaller index stays root, so a region is represented by its first run.
        const int a = findRoot(parent, int(p)), b = findRoot(parent, id);
        if (a != b) parent[size_t(std::max(a, b))] = std::min(a, b);
      }
      x = e + 1;
    }
    prevBegin = begin;
    prevEnd = runs.size();
  }
  std::vector<QRect> boxOfRoot(runs.size());
  for (size_t i = 0; i < runs.size(); ++i) {
    const int r = findRoot(parent, int(i));
    const QRect rr(QPoint(runs[i].x0, runs[i].y), QPoint(runs[i].x1, runs[i].y));
    // A null box means nothing has been added yet; a run is at least one pixel in size, so its own
    // box is never null.
    boxOfRoot[size_t(r)] = boxOfRoot[size_t(r)].isNull() ? rr : boxOfRoot[size_t(r)].united(rr);
  }
  std::vector<QRect> boxes;
  for (size_t i = 0; i < runs.size(); ++i)
    if (parent[i] == int(i)) boxes.push_back(boxOfRoot[i]);
  return boxes;
}

// Regions whose boxes overlap become one, until no two boxes overlap.
// Sorted by left edge, a box can only meet the boxes that start before its
// right edge, so a noisy scan with many specks stays cheap.
void mergeOverlapping(std::vector<QRect>& boxes) {
  // A grown box may now meet one that the scan had already passed over, so passes repeat until one
  // merges nothing.
  bool merged = true;
  while (merged) {
    merged = false;
    std::sort(boxes.begin(), boxes.end(), [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
    std::vector<bool> gone(boxes.size(), false);
    for (size_t i = 0; i < boxes.size(); ++i) {
      if (gone[i]) continue;
      // The right edge is read afresh each time because a merge may move it. The left edge stays
      // put, since later boxes don't start further left.
      for (size_t j = i + 1; j < boxes.size() && boxes[j].left() <= boxes[i].right(); ++j) {
        if (gone[j] || !boxes[i].intersects(boxes[j])) continue;
        boxes[i] = boxes[i].united(boxes[j]);
        gone[j] = true;
        merged = true;
      }
    }
    size_t k = 0;
    for (size_t i = 0; i < boxes.size(); ++i)
      if (!gone[i]) boxes[k++] = boxes[i];
    boxes.resize(k);
  }
}

}  // namespace

TRGB EstimateBackground(const TIEBitmap& pic0) {
  const TIEBitmap pic = as24(pic0);
  if (pic.IsEmpty()) return TRGB{255, 255, 255};
  const std::vector<TRGB> px = borderPixels(pic);
  // Taking each channel by itself can give a colour that no border pixel has. Objects that touch
  // the border don't shift it much while background makes up most of the border.
  std::vector<uint8_t> r(px.size()), g(px.size()), b(px.size());
  for (size_t i = 0; i < px.size(); ++i) {
    r[i] = px[i].r;
    g[i] = px[i].g;
    b[i] = px[i].b;
  }
  return CreateRGB(median(r), median(g), median(b));
}

int ToleranceFor(const TIEBitmap& pic0, TRGB bg, int quality) {
  static const int base[6] = {80, 80, 64, 48, 32, 24};
  // Out-of-range qualities are pulled to 1 or 5, so the entry at index 0 is never read.
  const int tol = base[std::clamp(quality, 1, 5)];
  const TIEBitmap pic = as24(pic0);
  if (pic.IsEmpty()) return tol;
  // A noisy scanner background: three median deviations of its border stay background.
  const std::vector<TRGB> px = borderPixels(pic);
  std::vector<uint8_t> dev(px.size());
  for (size_t i = 0; i < px.size(); ++i) dev[i] = uint8_t(distance(px[i], bg));
  // At quality 4 a median deviation of 5 gives 15 and is raised to 32, while 20 gives 60. The cap
  // of 128 lies above every base value, so the bounds stay in order.
  return std::clamp(3 * int(median(dev)), tol, 128);
}

std::vector<QRect> SeparateObjects(const TIEBitmap& pic0, int quality) {
  const TIEBitmap pic = as24(pic0);
  if (pic.IsEmpty()) return {};
  const TRGB bg = EstimateBackground(pic);
  const std::vector<uint8_t> mask = objectMask(pic, bg, ToleranceFor(pic, bg, quality));
  std::vector<QRect> boxes = regionBoxes(mask, pic.Width(), pic.Height());
  mergeOverlapping(boxes);
  // Merging leaves the boxes sorted by left edge, so the promised reading order has to be set up
  // again.
  std::sort(boxes.begin(), boxes.end(), [](const QRect& a, const QRect& b) {
    return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
  });
  return boxes;
}

double DetectSkew(const TIEBitmap& pic0, double range, double precision, bool edgeDetect) {
  const TIEBitmap pic = as24(pic0);
  if (pic.IsEmpty() || precision <= 0) return 0;
  const int w = pic.Width(), h = pic.Height();
  const TRGB bg = EstimateBackground(pic);
  const int tol = ToleranceFor(pic, bg, 4);
  const std::vector<uint8_t> mask = objectMask(pic, bg, tol);
  // Positions outside the picture count as background, so object pixels on the picture's border
  // are edges.
  auto at = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && mask[size_t(y) * size_t(w) + size_t(x)]; };
  std::vector<std::pair<float, float>> edges;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!at(x, y)) continue;
      bool edge = !at(x - 1, y) || !at(x + 1, y) || !at(x, y - 1) || !at(x, y + 1);
      if (!edge && edgeDetect && x + 1 < w && y + 1 < h)
        edge = distance(*pic.PPixels_ie24RGB(x, y), *pic.PPixels_ie24RGB(x + 1, y)) > tol ||
               distance(*pic.PPixels_ie24RGB(x, y), *pic.PPixels_ie24RGB(x, y + 1)) > tol;
      if (edge) edges.emplace_back(float(x) + 0.5f, float(y) + 0.5f);
    }
  if (edges.size() < 4) return 0;
  // Enough edge pixels for a clear peak; more only costs time.
  constexpr size_t kMaxEdges = 200000;
  if (edges.size() > kMaxEdges) {
    // Rounding the step up keeps the count under the limit: 500000 edges give step 3 and 166667
    // kept.
    const size_t step = (edges.size() + kMaxEdges - 1) / kMaxEdges;
    size_t k = 0;
    for (size_t i = 0; i < edges.size(); i += step) edges[k++] = edges[i];
    edges.resize(k);
  }
  const double diag = std::hypot(double(w), double(h));
  // Projections lie between -diag and +diag. Adding diag makes them non-negative, and the spare
  // bins catch rounding at both ends.
  const int bins = int(std::ceil(2 * diag)) + 4;
  std::vector<int> rows(static_cast<size_t>(bins)), cols(static_cast<size_t>(bins));
  // 30 degrees at 0.1 makes 300 steps a side, 601 angles. Multiplying i by precision, rather than
  // adding up, makes sure that exactly 0 is tried.
  const int steps = int(std::lround(range / precision));
  double best = 0;
  long double bestScore = -1;
  for (int i = -steps; i <= steps; ++i) {
    const double angle = i * precision;
    const double rad = angle * M_PI / 180.0, c = std::cos(rad), s = std::sin(rad);
    std::fill(rows.begin(), rows.end(), 0);
    std::fill(cols.begin(), cols.end(), 0);
    // Lines turned counter-clockwise on screen (y down) by angle keep
    // x*sin + y*cos (rows) and x*cos - y*sin (columns) constant.
    for (const auto& [x, y] : edges) {
      ++rows[size_t(int(std::floor(x * s + y * c + diag)) + 2)];
      ++cols[size_t(int(std::floor(x * c - y * s + diag)) + 2)];
    }
    long double score = 0;
    // Squaring rewards concentration: 100 pixels in one bin score 10000, spread evenly over ten
    // bins only 1000.
    for (int k = 0; k < bins; ++k) score += (long double)rows[size_t(k)] * rows[size_t(k)] + (long double)cols[size_t(k)] * cols[size_t(k)];
    // Ties go to the smaller turn: a straight picture stays straight.
    if (score > bestScore || (score == bestScore && std::fabs(angle) < std::fabs(best))) {
      bestScore = score;
      best = angle;
    }
  }
  return best;
}

TIEBitmap Deskew(const TIEBitmap& pic0, double angle) {
  const TIEBitmap pic = as24(pic0);
  if (pic.IsEmpty()) return pic;
  const TRGB bg = EstimateBackground(pic);
  const TIEBitmap turned = std::fabs(angle) < 1e-9 ? pic : IERotate(pic, -angle, true, bg);
  // Boxes are measured on the turned picture, so the crop rectangle fits its coordinates. If no
  // object is found, the whole turned picture is returned.
  const std::vector<QRect> boxes = SeparateObjects(turned);
  if (boxes.empty()) return turned;
  const QRect largest = *std::max_element(boxes.begin(), boxes.end(), [](const QRect& a, const QRect& b) {
    // Areas are compared in 64 bits, since 60000 x 60000 does not fit an int. Among equal areas
    // the topmost box wins.
    return (long long)a.width() * a.height() < (long long)b.width() * b.height();
  });
  return IECrop(turned, largest);
}

}  // namespace objsep
