/*
 * Holds an editable tone curve per channel and turns it into 256-entry tables that are applied to
 * 24-bit bitmaps. Nodes are the stored form; BezierPoints derives the cubic segments from them,
 * and the tables, the hit map and the search for a segment sample those segments. Editing works on
 * the current channel, sets its edited flag and rebuilds the hit map, and Apply uses only flagged
 * channels. Coordinates are 16.16 fixed point with y growing downwards, so a table value is 255 -
 * y. The curve file stores nodes and flags, and a file that fails a check leaves a reset curve.
 */
#include "adjust/IntensityCurve.h"

#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QtEndian>
#include <cmath>

#include "imagepack/IEParallel.h"
#include "vcl/AtomicFile.h"
#include "vcl/Numbers.h"

namespace {

// Both ends are doubled, which gives four nodes and so a drawable curve: BezierPoints returns
// nothing for two or fewer. isReset compares with exactly this list.
const std::vector<TFixedPoint> kResetNodes = {
    {0, FixedOf(255)}, {0, FixedOf(255)}, {FixedOf(255), 0}, {FixedOf(255), 0}};

TLUT8 identityLut() {
  TLUT8 t;
  for (int i = 0; i < 256; ++i) t[size_t(i)] = uint8_t(i);
  return t;
}

int32_t clampFixed(int32_t v) {
  // The curve never reaches 0 or 255: below 1 becomes 1, above 254 becomes 254.
  if (v < 65536) return 65536;
  // Only the whole part is tested, so 254.5 passes unchanged; TCubic later drops the fraction
  // anyway.
  if ((v >> 16) > 254) return FixedOf(254);
  return v;
}

// The cubic of one Bezier segment in the power basis (integer points).
struct TCubic {
  long double ax, bx, cx, ay, by, cy;
  int x0, y0;
  // Needs four consecutive points. With x values 1, 10, 20, 30 this gives cx = 27, bx = 3, ax =
  // -1, and at s = 1 the sum -1 + 3 + 27 plus x0 = 1 arrives at 30. The start point is kept apart
  // because the samplers add it after rounding.
  TCubic(const TFixedPoint* p) {
    const int p0x = p[0].X >> 16, p1x = p[1].X >> 16, p2x = p[2].X >> 16, p3x = p[3].X >> 16;
    const int p0y = p[0].Y >> 16, p1y = p[1].Y >> 16, p2y = p[2].Y >> 16, p3y = p[3].Y >> 16;
    cx = 3.0L * (p1x - p0x);
    bx = 3.0L * (p2x - p1x) - cx;
    ax = p3x - p0x - cx - bx;
    cy = 3.0L * (p1y - p0y);
    by = 3.0L * (p2y - p1y) - cy;
    ay = p3y - p0y - cy - by;
    x0 = p0x;
    y0 = p0y;
  }
};

}  // namespace

TIntensityCurveModel::TIntensityCurveModel() {
  // Until a reset, two nodes per channel (the control's users reset first).
  for (auto& n : nodes_) n = {{0, FixedOf(255)}, {0, 0}};
}

// The edited flags are not touched. A channel still flagged then has reset nodes, for which
// ChannelLUT returns the identity table.
void TIntensityCurveModel::ResetCurve() {
  Resolution = DefaultResolution;
  for (auto& n : nodes_) n = kResetNodes;
  channel_ = 0;
  freshReset_ = true;
  ComputeHitMap(0);
}

// Replaces the nodes only: the edited flag and the hit map stay as they were, so Apply goes on
// skipping a channel that is not flagged.
void TIntensityCurveModel::SetNodes(int channel, std::vector<TFixedPoint> nodes) {
  nodes_[size_t(clampChannel(channel))] = std::move(nodes);
}

bool TIntensityCurveModel::isReset(int channel) const { return nodes_[size_t(channel)] == kResetNodes; }

std::vector<TFixedPoint> TIntensityCurveModel::BezierPoints(int channel) const {
  const std::vector<TFixedPoint>& p = nodes_[size_t(clampChannel(channel))];
  const int n = int(p.size());
  std::vector<TFixedPoint> list;
  if (n <= 2) return list;
  // Neighbouring segments share their end point: 4 nodes make 3 segments and 10 points, with
  // segment i starting at index 3 * i.
  list.resize(size_t(3 * n - 2));
  // A Catmull-Rom spline in Bezier form: the controls one sixth of the
  // neighbours' difference away, the ends their own controls.
  auto offset = [](int32_t a, int32_t b) { return int32_t(vcl::Round((long double)(a - b) / 6.0L)); };
  for (int i = 0; i + 1 < n; ++i) {
    const TFixedPoint a = p[size_t(i)], b = p[size_t(i + 1)];
    TFixedPoint c1 = a, c2 = b;
    // For nodes at x = 0, 60, 120, 180 the middle segment gets its controls at 60 + (120 - 0) / 6
    // = 80 and 120 - (180 - 60) / 6 = 100.
    if (i > 0) c1 = {a.X + offset(b.X, p[size_t(i - 1)].X), a.Y + offset(b.Y, p[size_t(i - 1)].Y)};
    if (i + 2 < n) c2 = {b.X - offset(p[size_t(i + 2)].X, a.X), b.Y - offset(p[size_t(i + 2)].Y, a.Y)};
    list[size_t(3 * i)] = a;
    list[size_t(3 * i + 1)] = c1;
    list[size_t(3 * i + 2)] = c2;
  }
  list.back() = p.back();
  // Clamping comes last and only on the derived points; the stored nodes keep their 0 and 255.
  for (TFixedPoint& q : list) q = {clampFixed(q.X), clampFixed(q.Y)};
  return list;
}

// Every sample of a channel's curve, as the table takes them: t = k / Resolution
// for k = 0 .. Resolution + 1 per segment, y rounded with +0.9.
template <class F>
static void forEachSample(const std::vector<TFixedPoint>& list, int resolution, F&& f) {
  const int steps = std::max(1, resolution);
  for (size_t i = 0; i + 3 < list.size(); i += 3) {
    const TCubic c(&list[i]);
    // The sample after steps lies slightly beyond t = 1, outside the segment. The clamps to 0..255
    // keep it, like an overshooting curve, within the table and the hit map.
    for (int k = 0; k <= steps + 1; ++k) {
      const long double s = (long double)k / steps;
      const int x = std::clamp(int(vcl::Round(c.ax * s * s * s + c.bx * s * s + c.cx * s)) + c.x0, 0, 255);
      const int y = std::clamp(int(vcl::Round(c.ay * s * s * s + c.by * s * s + c.cy * s + 0.9L)) + c.y0, 0, 255);
      f(x, y);
    }
  }
}

TLUT8 TIntensityCurveModel::ChannelLUT(int channel) const {
  channel = clampChannel(channel);
  // Starting from the identity gives a defined value to each x that no sample reaches. Where
  // several samples share an x, the last one wins.
  TLUT8 t = identityLut();
  // The reset curve is answered without sampling, since the clamp and the +0.9 would bend it: its
  // last segment lies at (254, 1), is sampled as y = 2 and would turn entry 254 into 253.
  if (isReset(channel)) return t;
  forEachSample(BezierPoints(channel), Resolution, [&](int x, int y) { t[size_t(x)] = uint8_t(255 - y); });
  return t;
}

// There is one map for the whole model, so it describes only the channel computed last.
void TIntensityCurveModel::ComputeHitMap(int channel) {
  std::fill(hits_.begin(), hits_.end(), 0);
  forEachSample(BezierPoints(channel), Resolution, [&](int x, int y) { hits_[size_t(x) * 256 + size_t(y)] = 1; });
}

bool TIntensityCurveModel::OnCurve(int x, int y) const {
  // The range check also keeps columns apart: x = 0, y = 256 would otherwise read the cell of (1,
  // 0).
  if (x < 0 || y < 0 || x > 255 || y > 255) return false;
  return hits_[size_t(x) * 256 + size_t(y)] != 0;
}

bool TIntensityCurveModel::Apply(const TIEBitmap& src, TIEBitmap& dst) const {
  if (src.PixelFormat() != ie24RGB || dst.PixelFormat() != ie24RGB || src.Width() != dst.Width() ||
      src.Height() != dst.Height())
    return false;
  std::array<TLUT8, Channels> luts;
  // The tables are finished before the row threads start, which then only read them.
  for (int c = 0; c < Channels; ++c) luts[size_t(c)] = edited_[size_t(c)] ? ChannelLUT(c) : identityLut();
  const bool all = edited_[0], r = edited_[1], g = edited_[2], b = edited_[3];
  if (!all && !r && !g && !b) return true;
  ie::ParallelRows(dst, dst.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const TRGB* s = src.PPixels_ie24RGB(0, y);
      TRGB* d = dst.PPixels_ie24RGB(0, y);
      for (int x = 0; x < dst.Width(); ++x) {
        // Starts from the destination pixel, so without channel 0 the colours that are not flagged
        // keep what dst already holds.
        TRGB p = d[x];
        if (all) p = {luts[0][s[x].b], luts[0][s[x].g], luts[0][s[x].r]};
        // Each colour channel reads the source: it replaces channel 0's result.
        if (r) p.r = luts[1][s[x].r];
        if (g) p.g = luts[2][s[x].g];
        if (b) p.b = luts[3][s[x].b];
        d[x] = p;
      }
    }
  });
  return true;
}

// Returns the segment whose samples pass within 5 pixels of the point in both directions.
// addVertex_ is not cleared first: when nothing matches, the result of an earlier search is
// returned. AddPointsAnywhere relies on this after a reset.
int TIntensityCurveModel::search(int channel, int X, int Y) {
  const std::vector<TFixedPoint> list = BezierPoints(channel);
  const int steps = std::max(1, Resolution);
  for (size_t i = 0; i + 3 < list.size(); i += 3) {
    const TCubic c(&list[i]);
    for (int k = 0; k <= steps + 1; ++k) {
      const long double s = (long double)k / steps;
      // Each term rounded by itself, as the search always did.
      const long long x = vcl::Round(c.ax * s * s * s) + vcl::Round(c.bx * s * s) + vcl::Round(c.cx * s) + c.x0;
      const long long y = vcl::Round(c.ay * s * s * s) + vcl::Round(c.by * s * s) + vcl::Round(c.cy * s) + c.y0;
      if (std::llabs(x - X) < 6 && std::llabs(y - Y) < 6) {
        addVertex_ = int(i / 3);  // a later segment that matches wins
        break;
      }
    }
  }
  return addVertex_;
}

bool TIntensityCurveModel::AddPointsAnywhere(int x, int y, QString* error) {
  if (x < 0 || x >= 256 || y < 0 || y >= 256) return false;
  // Right after a reset a point off the curve goes into the last segment.
  if (freshReset_) {
    // This search matches the curve's lower-numbered end value at the right edge and leaves the
    // last segment in addVertex_ as the fallback for the next search.
    search(channel_, 255, 0);
    freshReset_ = false;
  }
  if (search(channel_, x, y) < 0) {
    if (error)
      *error = QStringLiteral("The requested point on the curve could not be determined.\nPlease try again.");
    return false;
  }
  std::vector<TFixedPoint>& n = nodes_[size_t(channel_)];
  // Segment i runs from node i to node i + 1, so a hit in segment 1 is inserted at index 2. The
  // minimum covers a remembered segment beyond the end of a shorter node list.
  const size_t at = std::min(n.size(), size_t(addVertex_ + 1));
  n.insert(n.begin() + long(at), TFixedPoint{FixedOf(x), FixedOf(y)});
  edited_[size_t(channel_)] = true;
  ComputeHitMap(channel_);
  return true;
}

bool TIntensityCurveModel::MovePointsAnywhere(int p, int x, int y) {
  std::vector<TFixedPoint>& n = nodes_[size_t(channel_)];
  // The first and last node cannot be moved. After a reset that leaves nodes 1 and 2, the inner
  // copies of the doubled ends.
  if (x < 0 || x >= 256 || y < 0 || y >= 256 || p <= 0 || p > int(n.size()) - 2) return false;
  if (freshReset_) {
    search(channel_, 0, 0);
    freshReset_ = false;
  }
  n[size_t(p)] = {FixedOf(x), FixedOf(y)};
  edited_[size_t(channel_)] = true;
  ComputeHitMap(channel_);
  return true;
}

// ---- free-hand strokes ----

bool TIntensityCurveModel::FitFreeHand(const std::vector<QPoint>& pts, double smooth, double precision) {
  const int n = int(pts.size());
  // The tangents reach two points to either side; with at least three points the mirrored indices
  // stay inside the stroke.
  if (n < 3) return false;
  smooth = std::clamp(smooth, 10.0, 100.0) / 100.0;
  precision = std::clamp(precision, 0.1, 20.0);
  struct V {
    double x, y;
  };
  // Points beyond the ends are mirrored at the end point.
  auto P = [&](int i) -> V {
    // With x = 10 at the first point and 14 at the second, the point before the start lies at 6,
    // so the stroke continues in its own direction.
    if (i < 0) return {2.0 * pts[0].x() - pts[size_t(-i)].x(), 2.0 * pts[0].y() - pts[size_t(-i)].y()};
    if (i > n - 1) {
      const int k = std::min(i - (n - 1), n - 1);
      return {2.0 * pts[size_t(n - 1)].x() - pts[size_t(n - 1 - k)].x(),
              2.0 * pts[size_t(n - 1)].y() - pts[size_t(n - 1 - k)].y()};
    }
    return {double(pts[size_t(i)].x()), double(pts[size_t(i)].y())};
  };
  auto unit = [](V d) {
    const double l = std::hypot(d.x, d.y);
    // Coinciding points give a zero vector, which is passed on instead of being divided by its
    // length.
    return l > 0 ? V{d.x / l, d.y / l} : d;
  };
  // Mixes the direction across the direct neighbours with that across the next ones, which damps
  // the jitter of single points.
  auto tangent = [&](int i) {
    const V d1 = unit({P(i + 1).x - P(i - 1).x, P(i + 1).y - P(i - 1).y});
    const V d2 = unit({P(i + 2).x - P(i - 2).x, P(i + 2).y - P(i - 2).y});
    return V{0.7 * d1.x + 0.3 * d2.x, 0.7 * d1.y + 0.3 * d2.y};
  };
  struct Seg {
    V p0, c1, c2, p3;
  };
  auto segment = [&](int a, int b) {
    const V pa = P(a), pb = P(b), ta = tangent(a), tb = tangent(b);
    // The handles are at most half the chord long: a chord of 40 with smooth 0.5 gives 10.
    const double L = std::hypot(pb.x - pa.x, pb.y - pa.y) * 0.5 * smooth;
    return Seg{pa, {pa.x + L * ta.x, pa.y + L * ta.y}, {pb.x - L * tb.x, pb.y - L * tb.y}, pb};
  };
  auto at = [](const Seg& s, double t) {
    const double u = 1 - t;
    return V{u * u * u * s.p0.x + 3 * u * u * t * s.c1.x + 3 * u * t * t * s.c2.x + t * t * t * s.p3.x,
             u * u * u * s.p0.y + 3 * u * u * t * s.c1.y + 3 * u * t * t * s.c2.y + t * t * t * s.p3.y};
  };
  auto deriv = [](const Seg& s, double t) {
    const double u = 1 - t;
    return V{3 * u * u * (s.c1.x - s.p0.x) + 6 * u * t * (s.c2.x - s.c1.x) + 3 * t * t * (s.p3.x - s.c2.x),
             3 * u * u * (s.c1.y - s.p0.y) + 6 * u * t * (s.c2.y - s.c1.y) + 3 * t * t * (s.p3.y - s.c2.y)};
  };
  // Returns the largest distance, in pixels, between the inner stroke points and the segment
  // fitted from a to b. Each point's parameter starts at its share of the index range and is
  // refined by Newton steps; neighbouring points have none between them and give 0.
  auto deviation = [&](int a, int b) {
    const Seg s = segment(a, b);
    double worst = 0;
    for (int i = a + 1; i < b; ++i) {
      const V pi = P(i), dir = {P(i + 1).x - P(i - 1).x, P(i + 1).y - P(i - 1).y};
      const double t0 = double(i - a) / (b - a);
      double t = t0;
      bool converged = false;
      // The curve point whose offset from P(i) is perpendicular to the local direction.
      for (int it = 0; it < 6; ++it) {
        const V c = at(s, t), d = deriv(s, t);
        const double f = (c.x - pi.x) * dir.x + (c.y - pi.y) * dir.y;
        if (std::fabs(f) <= 0.0001) {
          converged = true;
          break;
        }
        const double df = d.x * dir.x + d.y * dir.y;
        if (df == 0) break;
        t -= f / df;
      }
      // A search that stalled or ran out of steps may have left t far outside the segment, so the
      // starting share is used instead.
      if (!converged) t = t0;
      const V c = at(s, t);
      worst = std::max(worst, std::hypot(c.x - pi.x, c.y - pi.y));
    }
    return worst;
  };
  std::vector<Seg> segs;
  int a = 0;
  while (a < n - 1) {
    // Each segment is lengthened point by point until the next extension would miss the precision.
    // Starting at a + 1 guarantees progress, so the loop ends at the last point.
    int b = a + 1;
    while (b < n - 1 && deviation(a, b + 1) < precision) ++b;
    segs.push_back(segment(a, b));
    a = b;
  }
  auto fixed = [](double v) { return FixedOf(int(vcl::Round(std::clamp(v, 0.0, 255.0)))); };
  std::vector<TFixedPoint>& nodes = nodes_[size_t(channel_)];
  // Only the segment ends become nodes. The fitted handles served to choose them; BezierPoints
  // later derives its own from the nodes.
  nodes.clear();
  nodes.push_back({fixed(segs.front().p0.x), fixed(segs.front().p0.y)});
  for (const Seg& s : segs) nodes.push_back({fixed(s.p3.x), fixed(s.p3.y)});
  edited_[size_t(channel_)] = true;
  ComputeHitMap(channel_);
  return true;
}

// ---- the curve file ----

QByteArray TIntensityCurveModel::FileBytes() const {
  // Layout: for each of four channels a count and its X, Y pairs as little-endian 32-bit values,
  // then one flag byte per channel. The nodes of a reset curve take 4 * (4 + 4 * 8) = 144 bytes
  // before the flags.
  QByteArray out;
  auto put = [&out](int32_t v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
  };
  for (int c = 0; c < 4; ++c) {
    put(int32_t(nodes_[size_t(c)].size()));
    for (const TFixedPoint& p : nodes_[size_t(c)]) {
      put(p.X);
      put(p.Y);
    }
  }
  for (int c = 0; c < Channels; ++c) out.append(char(edited_[size_t(c)] ? 1 : 0));
  return out;
}

bool TIntensityCurveModel::ReadFileBytes(const QByteArray& bytes, QString* error) {
  ResetCurve();
  auto fail = [&](const QString& why) {
    ResetCurve();
    for (bool& e : edited_) e = false;
    if (error) *error = why;
    return false;
  };
  if (bytes.size() < 21) return fail(QStringLiteral("Die Kurvendatei ist zu kurz."));
  if (bytes.size() > MaxFileSize) return fail(QStringLiteral("Die Datei ist keine Kurvendatei (zu groß)."));
  // Nodes are collected here and taken over only after the length checks, so a damaged file never
  // leaves half of its curves in the model.
  std::array<std::vector<TFixedPoint>, 4> read;
  qsizetype pos = 0;
  auto get = [&](int32_t& v) {
    if (pos + 4 > bytes.size()) return false;
    v = qFromLittleEndian<int32_t>(bytes.constData() + pos);
    pos += 4;
    return true;
  };
  for (int c = 0; c < 4; ++c) {
    // A count must leave room for the later counts and the flags: in channel 1 two more counts, 8
    // bytes, are still to come. The product is taken in 64 bits so that a huge count cannot wrap
    // around.
    int32_t count = 0;
    if (!get(count)) return fail(QStringLiteral("Die Kurvendatei ist unvollständig."));
    // Counts are checked against what is left before anything is made of them.
    if (count < 0 || qint64(count) * 8 > bytes.size() - pos - (3 - c) * 4 - Channels)
      return fail(QStringLiteral("Die Kurvendatei ist beschädigt (Punktanzahl %1 in Kanal %2).").arg(count).arg(c));
    read[size_t(c)].resize(size_t(count));
    for (TFixedPoint& p : read[size_t(c)])
      if (!get(p.X) || !get(p.Y)) return fail(QStringLiteral("Die Kurvendatei ist unvollständig."));
  }
  // Exactly the flag bytes may remain; extra data at the end is refused as well.
  if (bytes.size() - pos != Channels) return fail(QStringLiteral("Die Kurvendatei hat eine falsche Länge."));
  for (int c = 0; c < 4; ++c) nodes_[size_t(c)] = read[size_t(c)];
  for (int c = 0; c < Channels; ++c) edited_[size_t(c)] = bytes[pos + c] != 0;
  // The first flagged channel becomes current; without one the last read stays.
  channel_ = 3;
  for (int c = 0; c < Channels; ++c)
    if (edited_[size_t(c)]) {
      channel_ = c;
      break;
    }
  ComputeHitMap(channel_);
  freshReset_ = true;
  return true;
}

QString TIntensityCurveModel::CurveFileName(const QString& path, const QString& extension) {
  const QFileInfo fi(path);
  // QFileInfo reports "." for a bare name, which then stays bare, while a typed "./" is kept. Only
  // the last suffix is replaced: "a.b.txt" becomes "a.b." plus the extension.
  const QString dir = fi.path() == QLatin1String(".") && !path.startsWith(QLatin1String("./")) ? QString()
                                                                                               : fi.path() + QLatin1Char('/');
  return dir + fi.completeBaseName() + QLatin1Char('.') + extension;
}

bool TIntensityCurveModel::SaveToFile(const QString& path, QString* error, const QString& extension) const {
  return vcl::WriteFileAtomic(CurveFileName(path, extension), FileBytes(), error);
}

bool TIntensityCurveModel::LoadFromFile(const QString& path, QString* error) {
  QByteArray bytes;
  // The limit is one byte above what ReadFileBytes accepts. The path is used as given, without the
  // extension change that SaveToFile makes.
  if (!vcl::ReadRegularFile(path, MaxFileSize + 1, &bytes, error)) {
    ResetCurve();
    return false;
  }
  return ReadFileBytes(bytes, error);
}
