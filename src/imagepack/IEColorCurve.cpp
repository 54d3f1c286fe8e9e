/*
 * Turns the text form of four tone curves into point lists and back, and maps pictures through
 * 256-entry tables built from those points. Parsing and AddPoint both store points through
 * insertPoint, which leaves each list in the order Polyline relies on. Apply has Polyline or
 * ChannelTable work out the tables once, then only looks bytes up while the rows are processed in
 * parallel.
 */
#include "imagepack/IEColorCurve.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "imagepack/IEParallel.h"

namespace {

// Keeps the points sorted by x, each x once (the newer point holds).
void insertPoint(TIEColorCurve::TPoints& pts, int x, int y) {
  auto it = std::lower_bound(pts.begin(), pts.end(), x, [](const auto& p, int v) { return p.first < v; });
  if (it != pts.end() && it->first == x) it->second = y;
  else pts.insert(it, {x, y});
}

bool parseNumber(std::string_view s, int& value) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  // An empty piece fails, so "0,0," or "1,,2" makes the whole text invalid.
  if (s.empty()) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The end check refuses trailing characters such as "12x"; a number too large for int comes back
  // as an error in ec.
  return ec == std::errc() && end == s.data() + s.size() && value >= 0 && value <= 255;
}

bool parseCurve(std::string_view text, TIEColorCurve::TPoints& out) {
  out.clear();
  if (text.find_first_not_of(' ') == std::string_view::npos) return true;  // no points: identity
  std::vector<int> numbers;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    int v = 0;
    if (!parseNumber(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start), v))
      return false;
    numbers.push_back(v);
    // Counts numbers before points with equal x merge, so repeated points use up the limit too.
    if (numbers.size() > 2 * TIEColorCurve::kMaxPoints) return false;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (numbers.size() % 2) return false;
  for (size_t i = 0; i < numbers.size(); i += 2) insertPoint(out, numbers[i], numbers[i + 1]);
  return true;
}

}  // namespace

bool TIEColorCurve::SetCurveString(const std::string& text) {
  if (text.size() > kMaxTextLength) return false;
  // Parsing fills a local array that replaces points_ only after the last piece has passed. Curves
  // the text doesn't reach stay empty there, so old points don't survive.
  std::array<TPoints, 4> read;
  std::string_view rest(text);
  for (size_t curve = 0;; ++curve) {
    // A bar after the fourth curve fails here even with nothing behind it, because it starts a
    // fifth.
    if (curve >= read.size()) return false;
    const size_t bar = rest.find('|');
    if (!parseCurve(rest.substr(0, bar), read[curve])) return false;
    if (bar == std::string_view::npos) break;
    rest.remove_prefix(bar + 1);
  }
  points_ = std::move(read);
  return true;
}

std::string TIEColorCurve::CurveString() const {
  std::string s;
  for (size_t c = 0; c < points_.size(); ++c) {
    if (c) s += '|';
    // An empty curve is written as its two end points, which Polyline turns into the same identity
    // table.
    const TPoints& pts = points_[c].empty() ? TPoints{{0, 0}, {255, 255}} : points_[c];
    for (size_t i = 0; i < pts.size(); ++i) {
      if (i) s += ',';
      s += std::to_string(pts[i].first) + ',' + std::to_string(pts[i].second);
    }
  }
  return s;
}

void TIEColorCurve::AddPoint(TCurve curve, int x, int y) {
  TPoints& pts = points_[curve];
  x = std::clamp(x, 0, 255);
  y = std::clamp(y, 0, 255);
  const bool exists = std::any_of(pts.begin(), pts.end(), [x](const auto& p) { return p.first == x; });
  if (!exists && pts.size() >= kMaxPoints) return;
  insertPoint(pts, x, y);
}

// The points must be sorted by x with no x repeated: k only moves forward, and equal neighbours
// could divide by zero.
TIEColorCurve::TTable TIEColorCurve::Polyline(const TPoints& points) {
  TTable t;
  if (points.empty()) {
    for (int i = 0; i < 256; ++i) t[size_t(i)] = uint8_t(i);
    return t;
  }
  size_t k = 0;  // the first point whose x is not below i
  for (int i = 0; i < 256; ++i) {
    while (k < points.size() && points[k].first < i) ++k;
    int y;
    if (k == 0) y = points.front().second;
    else if (k == points.size()) y = points.back().second;
    else {
      const auto [x0, y0] = points[k - 1];
      const auto [x1, y1] = points[k];
      // Between (64,127) and (127,255), i = 100 gives 127 + 128 * 36 / 63 = 200.14, stored as 200.
      y = int(std::lround(y0 + double(y1 - y0) * (i - x0) / (x1 - x0)));
    }
    t[size_t(i)] = uint8_t(std::clamp(y, 0, 255));
  }
  return t;
}

TIEColorCurve::TTable TIEColorCurve::ChannelTable(TCurve channel) const {
  const TTable all = Polyline(points_[AllChannels]);
  const TTable own = Polyline(points_[channel]);
  TTable t;
  // If own maps 10 to 40 and all maps 40 to 90, entry 10 becomes 90.
  for (size_t i = 0; i < t.size(); ++i) t[i] = all[own[i]];
  return t;
}

void TIEColorCurve::Apply(TIEBitmap& bmp) const {
  if (bmp.IsEmpty()) return;
  if (bmp.PixelFormat() == ie8g) {
    const TTable t = Polyline(points_[AllChannels]);
    ie::ParallelRows(bmp, bmp.Height(), [&](int y0, int y1) {
      for (int y = y0; y < y1; ++y) {
        uint8_t* p = bmp.ScanLine(y);
        for (int x = 0; x < bmp.Width(); ++x) p[x] = t[p[x]];
      }
    });
    return;
  }
  if (bmp.PixelFormat() != ie24RGB) return;
  const TTable r = ChannelTable(Red), g = ChannelTable(Green), b = ChannelTable(Blue);
  ie::ParallelRows(bmp, bmp.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      TRGB* p = bmp.PPixels_ie24RGB(0, y);
      for (int x = 0; x < bmp.Width(); ++x) {
        p[x].r = r[p[x].r];
        p[x].g = g[p[x].g];
        p[x].b = b[p[x].b];
      }
    }
  });
}
