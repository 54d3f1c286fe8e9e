/*
 * Checks the tone-curve model from its nodes to the finished tables, pixels and file bytes. Node
 * coordinates are fixed-point with 65536 to the unit, and y points down, so a table entry is 255
 * minus the curve's y. Tests reset the model, edit nodes of the current channel, and then read a
 * table or apply it to a bitmap. Expected tables come from tableOf, which computes the curve
 * separately from the model. Channel 0 serves every colour channel that has no edit of its own.
 * The file tests build bytes by hand and require damaged input to end in a reset curve.
 */
#include <QFile>
#include <QPoint>
#include <cmath>

#include "MervaloTest.h"
#include "adjust/IntensityCurve.h"

class IntensityCurve : public mvtest::MervaloTest {};

namespace {

TLUT8 identity() {
  TLUT8 t;
  for (int i = 0; i < 256; ++i) t[size_t(i)] = uint8_t(i);
  return t;
}

// The table of a node list written out from the design's rules: Catmull-Rom
// controls (offsets of a sixth, rounded in fixed-point units), coordinates
// clamped to 1..254, then t = k / 10000 for k = 0..10001 with +0.9 on y.
TLUT8 tableOf(const std::vector<std::pair<int, int>>& nodesXY) {
  struct F {
    long long x, y;
  };
  std::vector<F> n;
  for (auto [x, y] : nodesXY) n.push_back({x * 65536LL, y * 65536LL});
  std::vector<F> b;
  const size_t k = n.size();
  auto six = [](long long d) { return (long long)std::nearbyintl((long double)d / 6.0L); };
  for (size_t i = 0; i + 1 < k; ++i) {
    // At the first and last node there is no neighbour beyond, so the control point stays on the
    // node itself.
    F c1 = n[i], c2 = n[i + 1];
    if (i > 0) c1 = {n[i].x + six(n[i + 1].x - n[i - 1].x), n[i].y + six(n[i + 1].y - n[i - 1].y)};
    if (i + 2 < k) c2 = {n[i + 1].x - six(n[i + 2].x - n[i].x), n[i + 1].y - six(n[i + 2].y - n[i].y)};
    b.push_back(n[i]);
    b.push_back(c1);
    b.push_back(c2);
  }
  b.push_back(n.back());
  for (F& p : b)
    for (long long* v : {&p.x, &p.y}) {
      // The clamp works in fixed point and the shift then drops the fraction, so a node at (0,
      // 255) is drawn from (1, 254).
      if (*v < 65536) *v = 65536;
      if ((*v >> 16) > 254) *v = 254 * 65536LL;
      *v >>= 16;
    }
  // Columns 0 and 255 are out of the clamped curve's reach and keep their identity values 0 and
  // 255.
  TLUT8 t = identity();
  // Neighbouring segments share a node, so each step moves on by three points.
  for (size_t i = 0; i + 3 < b.size(); i += 3) {
    const long double cx = 3.0L * (b[i + 1].x - b[i].x), bx = 3.0L * (b[i + 2].x - b[i + 1].x) - cx,
                      ax = b[i + 3].x - b[i].x - cx - bx;
    const long double cy = 3.0L * (b[i + 1].y - b[i].y), by = 3.0L * (b[i + 2].y - b[i + 1].y) - cy,
                      ay = b[i + 3].y - b[i].y - cy - by;
    // Several samples fall on the same column and the last one written stays, so the direction and
    // number of steps are part of the result.
    for (int s = 0; s <= 10001; ++s) {
      const long double u = s / 10000.0L;
      const long long x = std::clamp<long long>((long long)std::nearbyintl(ax * u * u * u + bx * u * u + cx * u) + b[i].x, 0, 255);
      const long long y =
          std::clamp<long long>((long long)std::nearbyintl(ay * u * u * u + by * u * u + cy * u + 0.9L) + b[i].y, 0, 255);
      // The 0.9 makes up for the clamp: at y 254 it rounds to 1, giving 255 and thus an output of
      // 0.
      t[size_t(x)] = uint8_t(255 - y);
    }
  }
  return t;
}

}  // namespace

TEST_F(IntensityCurve, TablesOfTheResetAndAMovedCurve) {
  TIntensityCurveModel m;
  m.ResetCurve();
  EXPECT_EQ(m.ChannelLUT(0), identity());  // the reset state is exact
  // A reset curve has four nodes, with both ends doubled. Moving node 1 pulls the second copy of
  // the left end out to (64, 255).
  ASSERT_TRUE(m.MovePointsAnywhere(1, 64, 255));
  EXPECT_TRUE(m.Edited(0));
  const TLUT8 t = m.ChannelLUT(0);
  EXPECT_EQ(t, tableOf({{0, 255}, {64, 255}, {255, 0}, {255, 0}}));
  EXPECT_EQ(t[0], 0);
  EXPECT_EQ(t[255], 255);
  // The control point before node 1 would lie at y 297 and is clamped to 254, so the curve stays
  // flat and dark up to there.
  EXPECT_EQ(t[50], 0);
  // The ends and positions outside the area are refused.
  EXPECT_FALSE(m.MovePointsAnywhere(0, 10, 10));
  EXPECT_FALSE(m.MovePointsAnywhere(3, 10, 10));
  EXPECT_FALSE(m.MovePointsAnywhere(2, 256, 10));
}

TEST_F(IntensityCurve, ColourChannelsReplaceTheMasterChannel) {
  TIntensityCurveModel m;
  m.ResetCurve();
  m.MovePointsAnywhere(1, 64, 255);  // channel 0
  m.SetChannel(1);
  m.MovePointsAnywhere(2, 200, 0);  // red
  TIEBitmap src(2, 1), dst(2, 1);
  src.SetPixel(0, 0, CreateRGB(100, 120, 140));
  src.SetPixel(1, 0, CreateRGB(220, 30, 250));
  ASSERT_TRUE(m.Apply(src, dst));
  const TLUT8 all = m.ChannelLUT(0), red = m.ChannelLUT(1);
  // Red goes through its own table only, not through channel 0 first; green and blue have no edit
  // and use channel 0.
  EXPECT_EQ(dst.Pixel(0, 0), CreateRGB(red[100], all[120], all[140]));
  EXPECT_EQ(dst.Pixel(1, 0), CreateRGB(red[220], all[30], all[250]));
  // If both tables agreed at 100, the first pixel could not tell which one was used.
  EXPECT_NE(red[100], all[100]);
}

TEST_F(IntensityCurve, NodesAreAddedOnlyOnTheCurve) {
  TIntensityCurveModel m;
  m.ResetCurve();
  // Node 1 is already at (0, 255), so the shape stays the same and only the fresh state ends.
  m.MovePointsAnywhere(1, 0, 255);  // an edit ends the fresh reset
  QString error;
  // Off the identity line (which runs from (0, 255) to (255, 0)).
  EXPECT_FALSE(m.AddPointsAnywhere(30, 30, &error));
  EXPECT_TRUE(error.startsWith("The requested point on the curve could not be determined."));
  EXPECT_EQ(m.Nodes(0).size(), 4u);
  // A fresh reset: the first search puts an off-curve point into the last segment.
  TIntensityCurveModel f;
  f.ResetCurve();
  EXPECT_TRUE(f.AddPointsAnywhere(128, 127));
  ASSERT_EQ(f.Nodes(0).size(), 5u);
  // The new node takes index 2, between the doubled left and right ends.
  EXPECT_EQ(f.Nodes(0)[2], (TFixedPoint{FixedOf(128), FixedOf(127)}));
  EXPECT_TRUE(f.OnCurve(128, 127));
}

TEST_F(IntensityCurve, FreeHandStrokesBecomeNodes) {
  TIntensityCurveModel m;
  m.ResetCurve();
  // Two points are too few for a fit; the refusal must leave both the nodes and the edited flag
  // alone.
  EXPECT_FALSE(m.FitFreeHand({QPoint(10, 10), QPoint(20, 20)}));
  EXPECT_EQ(m.Nodes(0).size(), 4u);
  EXPECT_FALSE(m.Edited(0));
  std::vector<QPoint> stroke;
  // 255 is a multiple of 3, so the stroke of 86 points includes both ends of the identity line.
  for (int x = 0; x <= 255; x += 3) stroke.push_back(QPoint(x, 255 - x));
  ASSERT_TRUE(m.FitFreeHand(stroke));
  EXPECT_TRUE(m.Edited(0));
  EXPECT_EQ(m.Nodes(0).front(), (TFixedPoint{0, FixedOf(255)}));
  EXPECT_EQ(m.Nodes(0).back(), (TFixedPoint{FixedOf(255), FixedOf(0)}));
  const TLUT8 t = m.ChannelLUT(0);
  EXPECT_NEAR(t[128], 128, 3);
}

TEST_F(IntensityCurve, CurveFileLayoutAndRoundTrip) {
  TIntensityCurveModel m;
  m.ResetCurve();
  // Four reset channels: 21 + 8 x 16 = 149 bytes.
  QByteArray golden;
  // Writes the low byte first by shifting, so the expected layout does not depend on the machine's
  // byte order.
  auto le = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) golden.append(char((v >> (8 * i)) & 0xFF));
  };
  for (int c = 0; c < 4; ++c) {
    le(4);
    // 16711680 is 255 * 65536, the fixed-point form of 255. Each channel takes 4 + 4 * 8 = 36
    // bytes, and four of them 144.
    for (auto [x, y] : {std::pair<uint32_t, uint32_t>{0, 16711680}, {0, 16711680}, {16711680, 0}, {16711680, 0}}) {
      le(x);
      le(y);
    }
  }
  // The five closing bytes are the edited flags of channels 0 to 4, all clear after a reset.
  golden.append(5, '\0');
  EXPECT_EQ(m.FileBytes(), golden);
  EXPECT_EQ(golden.size(), 149);
  // Saved to "x.png": written as "x.crv".
  const QString png = TempPath("x.png");
  ASSERT_TRUE(m.SaveToFile(png));
  EXPECT_TRUE(QFile::exists(TempPath("x.crv")));
  EXPECT_FALSE(QFile::exists(png));
  // Only channel 2 flagged: it becomes current; channel 4's flag comes back, its nodes do not.
  m.SetChannel(2);
  m.MovePointsAnywhere(1, 40, 200);
  m.SetEdited(4, true);
  QByteArray bytes = m.FileBytes();
  TIntensityCurveModel r;
  ASSERT_TRUE(r.ReadFileBytes(bytes));
  EXPECT_EQ(r.Channel(), 2);
  EXPECT_TRUE(r.Edited(2));
  EXPECT_TRUE(r.Edited(4));
  EXPECT_FALSE(r.Edited(0));
  EXPECT_EQ(r.Nodes(2), m.Nodes(2));
  EXPECT_EQ(r.ChannelLUT(2), m.ChannelLUT(2));
  // Writing the loaded model again must give the same bytes, flags included.
  EXPECT_EQ(r.FileBytes(), bytes);
}

TEST_F(IntensityCurve, DamagedFilesAreRefusedAndLeaveTheCurveReset) {
  TIntensityCurveModel m;
  m.ResetCurve();
  m.MovePointsAnywhere(1, 40, 200);
  const QByteArray good = m.FileBytes();
  auto withCount = [&](int32_t n) {
    QByteArray b = good;
    // Overwrites only the node count of the first channel; everything behind it stays valid.
    for (int i = 0; i < 4; ++i) b[i] = char((uint32_t(n) >> (8 * i)) & 0xFF);
    return b;
  };
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"empty", QByteArray()},
      {"20 bytes", QByteArray(20, '\0')},
      {"negative count", withCount(-1)},
      {"count past the end", withCount(1000)},
      {"huge count", withCount(0x7FFFFFFF)},
      {"cut short", good.left(good.size() - 9)},
      {"trailing bytes", good + QByteArray(3, '\1')},
      {"over a MiB", QByteArray(1024 * 1024 + 1, '\0')},
  };
  for (const Case& c : cases) {
    TIntensityCurveModel r;
    r.ResetCurve();
    // The model is edited before loading, so the checks below prove that a refused file resets it
    // and does not merely leave it alone.
    r.MovePointsAnywhere(2, 100, 100);
    QString error;
    EXPECT_FALSE(r.ReadFileBytes(c.bytes, &error)) << c.what;
    EXPECT_FALSE(error.isEmpty()) << c.what;
    for (int ch = 0; ch < 5; ++ch) EXPECT_FALSE(r.Edited(ch)) << c.what;
    EXPECT_EQ(r.Nodes(0).size(), 4u) << c.what;
    EXPECT_EQ(r.ChannelLUT(0), identity()) << c.what;
  }
  TIntensityCurveModel missing;
  EXPECT_FALSE(missing.LoadFromFile(TempPath("none.crv")));
}
