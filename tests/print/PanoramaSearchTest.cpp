// The panorama join's search and joins on synthetic pictures with known
// offsets, against a brute-force search over every offset.
#include <gtest/gtest.h>

#include <random>

#include "print/PanoramaSearch.h"

namespace {

using panorama::AreaSad;
using panorama::FindBestOffset;

// A gradient with blobs and noise: every place looks different, as in a photograph.
TIEBitmap Scene(int w, int h, unsigned seed) {
  TIEBitmap b(w, h, ie24RGB);
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> noise(-20, 20);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double blob = 60.0 * std::sin(x / 37.0) * std::cos(y / 23.0);
      auto clamp = [](double v) { return uint8_t(std::clamp(int(v), 0, 255)); };
      TRGB* p = b.PPixels_ie24RGB(x, y);
      p->r = clamp(120 + 100.0 * x / w + blob + noise(rng));
      p->g = clamp(60 + 150.0 * y / h - blob + noise(rng));
      p->b = clamp(128 + blob + noise(rng));
    }
  return b;
}

// Every offset, in the order rows outer, columns inner; the later one wins a tie.
panorama::TSearchResult BruteForce(const TIEBitmap& l, const QRect& la, const TIEBitmap& r, const QRect& ra) {
  panorama::TSearchResult best;
  best.sad = UINT64_MAX;
  for (int q = 0; q <= ra.height() - la.height(); ++q)
    for (int i = 0; i <= ra.width() - la.width(); ++i) {
      const uint64_t s = AreaSad(l, la, r, ra, i, q);
      if (s <= best.sad) best.sad = s, best.bx = i, best.by = q;
    }
  best.ok = true;
  return best;
}

TEST(PanoramaSearch, FindsTheCutOfAPictureAndTheJoinIsThePictureAgain) {
  const TIEBitmap scene = Scene(2400, 1600, 7);
  struct Case {
    int dy;         // the right half is cut dy rows lower
    QRect la, ra;   // the marked areas
  } cases[] = {
      {0, QRect(1100, 400, 250, 600), QRect(50, 300, 400, 800)},
      {-7, QRect(1100, 400, 250, 600), QRect(50, 300, 400, 800)},
      {11, QRect(1050, 200, 300, 900), QRect(0, 150, 420, 1050)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dy);
    const TIEBitmap left = scene.Copy(QRect(0, 20, 1400, 1500));
    const TIEBitmap right = scene.Copy(QRect(1000, 20 + c.dy, 1400, 1500));
    // The left area's top-left corner shows at (la.x - 1000, la.y - dy) in the right picture.
    const int wantX = c.la.x() - 1000 - c.ra.x(), wantY = c.la.y() - c.dy - c.ra.y();
    const auto found = FindBestOffset(left, c.la, right, c.ra);
    ASSERT_TRUE(found.ok);
    EXPECT_EQ(found.bx, wantX);
    EXPECT_EQ(found.by, wantY);
    EXPECT_EQ(found.sad, 0u);

    const TIEBitmap joined = panorama::JoinAtOffset(left, c.la, right, c.ra, found.bx, found.by);
    const int seam = c.la.x() + c.la.width() / 2;
    EXPECT_EQ(joined.Width(), seam + 1400 - (c.ra.x() + found.bx + c.la.width() / 2));
    // Where both pictures have rows, the seam's columns are the scene's.
    const int top = std::max(0, c.dy), shift = c.dy < 0 ? -c.dy : 0;
    for (int x = seam - 2; x <= seam + 2; ++x)
      for (int t = top + shift; t < 1500 - std::abs(c.dy); t += 37)
        ASSERT_EQ(joined.Pixel(x, t), scene.Pixel(x, 20 + t - shift)) << x << "," << t;
  }
}

TEST(PanoramaSearch, CoarseToFineFindsWhatEveryOffsetFinds) {
  const TIEBitmap right = Scene(260, 200, 11);
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> noise(-6, 6);
  const QRect ra(10, 12, 231, 171);  // 32 x 22 offsets for a 200 x 150 area
  const QPoint offsets[] = {{0, 0}, {31, 21}, {17, 3}, {1, 20}, {30, 0}, {9, 11}};
  for (const QPoint& o : offsets) {
    SCOPED_TRACE(testing::Message() << o.x() << "," << o.y());
    // The left area is the right one's part at the offset, with noise of its own.
    TIEBitmap left = right.Copy(QRect(ra.x() + o.x(), ra.y() + o.y(), 200, 150));
    for (int y = 0; y < 150; ++y)
      for (int x = 0; x < 200; ++x) {
        TRGB* p = left.PPixels_ie24RGB(x, y);
        p->g = uint8_t(std::clamp(p->g + noise(rng), 0, 255));
      }
    const QRect la(0, 0, 200, 150);
    const auto fast = FindBestOffset(left, la, right, ra), all = BruteForce(left, la, right, ra);
    EXPECT_EQ(QPoint(fast.bx, fast.by), QPoint(all.bx, all.by));
    EXPECT_EQ(QPoint(fast.bx, fast.by), o);
    EXPECT_EQ(fast.sad, all.sad);
  }
  // A flat picture matches everywhere: the last offset wins.
  TIEBitmap flat(260, 200, ie24RGB);
  flat.Fill(TRGB{90, 90, 90});
  const QRect la(5, 5, 200, 150);
  const auto fast = FindBestOffset(flat, la, flat, ra), all = BruteForce(flat, la, flat, ra);
  EXPECT_EQ(QPoint(fast.bx, fast.by), QPoint(31, 21));
  EXPECT_EQ(QPoint(all.bx, all.by), QPoint(31, 21));
}

TEST(PanoramaSearch, EqualAreasEdgesCopiesAndStop) {
  const TIEBitmap pic = Scene(300, 200, 5);
  std::vector<int> progress;
  panorama::TSearchControl control;
  control.Progress = [&](int p) { progress.push_back(p); };
  // Areas of one size have the one offset (0, 0), and the progress still ends at 100.
  auto one = FindBestOffset(pic, QRect(10, 10, 120, 80), pic, QRect(150, 100, 120, 80), control);
  ASSERT_TRUE(one.ok);
  EXPECT_EQ(QPoint(one.bx, one.by), QPoint(0, 0));
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 100);
  // An exact copy: difference 0, which is doubtful (one picture twice).
  auto same = FindBestOffset(pic, QRect(40, 30, 100, 80), pic, QRect(20, 20, 150, 120));
  EXPECT_EQ(QPoint(same.bx, same.by), QPoint(20, 10));
  EXPECT_EQ(same.diff, 0.0);
  EXPECT_TRUE(panorama::NotOptimal(same.diff));
  EXPECT_TRUE(panorama::NotOptimal(20.5));
  EXPECT_FALSE(panorama::NotOptimal(20.0));
  // An area past the right and lower edges is clipped to the picture.
  EXPECT_EQ(panorama::ClipArea(pic, QRect(250, 150, 80, 90)), QRect(250, 150, 50, 50));
  EXPECT_EQ(AreaSad(pic, QRect(250, 150, 80, 90), pic, QRect(240, 140, 60, 60), 10, 10), 0u);
  // Areas that do not fit, and a stopped search.
  EXPECT_FALSE(FindBestOffset(pic, QRect(0, 0, 0, 0), pic, QRect(0, 0, 50, 50)).ok);
  EXPECT_FALSE(FindBestOffset(pic, QRect(0, 0, 60, 40), pic, QRect(0, 0, 50, 50)).ok);
  std::atomic<bool> stop{true};
  panorama::TSearchControl stopped;
  stopped.Stop = &stop;
  const auto s = FindBestOffset(pic, QRect(0, 0, 60, 40), pic, QRect(0, 0, 150, 150), stopped);
  EXPECT_FALSE(s.ok);
  EXPECT_TRUE(s.stopped);
}

TEST(PanoramaSearch, TheMeasureCountsBrighterAndDarkerAlike) {
  // Half brighter, half darker by the same amount: the sum of signed
  // differences would be 0; the measure is 10 per channel.
  TIEBitmap a(20, 10, ie24RGB), b(20, 10, ie24RGB);
  a.Fill(TRGB{100, 100, 100});
  b.Fill(TRGB{110, 110, 110});
  b.FillRect(QRect(0, 0, 10, 10), TRGB{90, 90, 90});
  const uint64_t sad = AreaSad(a, a.Rect(), b, b.Rect(), 0, 0);
  EXPECT_EQ(sad, 20u * 10u * 3u * 10u);
  EXPECT_DOUBLE_EQ(panorama::MeanDifference(sad, a.Rect()), 10.0);
}

TEST(PanoramaJoin, EdgeModePutsThePicturesSideBySide) {
  TIEBitmap l(40, 30, ie24RGB), r(50, 36, ie24RGB);
  l.Fill(TRGB{0, 0, 200});
  r.Fill(TRGB{0, 200, 0});
  struct Case {
    int ex, ey, w, h;
    QPoint leftAt, rightAt;
  } cases[] = {
      {0, 0, 90, 30, {0, 0}, {40, 0}},
      {0, -3, 90, 33, {0, 3}, {40, 0}},  // the left picture starts 3 rows down
      {0, 3, 90, 33, {0, 0}, {40, 3}},   // the right one does
      {-5, 0, 85, 30, {0, 0}, {35, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ex << "," << c.ey);
    const TIEBitmap j = panorama::JoinAtEdge(l, r, c.ex, c.ey);
    EXPECT_EQ(j.Width(), c.w);
    EXPECT_EQ(j.Height(), c.h);  // a taller right picture is cut
    EXPECT_FALSE(j.HasAlphaChannel());
    EXPECT_EQ(j.Pixel(c.leftAt.x(), c.leftAt.y()), (TRGB{0, 0, 200}));
    EXPECT_EQ(j.Pixel(c.rightAt.x(), c.rightAt.y()), (TRGB{0, 200, 0}));
    if (c.leftAt.y() > 0) {
      EXPECT_EQ(j.Pixel(0, 0), (TRGB{255, 255, 255}));
    }
    if (c.rightAt.y() > 0) {
      EXPECT_EQ(j.Pixel(c.rightAt.x(), 0), (TRGB{255, 255, 255}));
    }
  }
}

}  // namespace
