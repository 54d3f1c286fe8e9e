// Pure helpers of MyTools: text tokens, packed colours, geometry, dates.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "mytools/MyTools.h"

using namespace mytools;

// CutToken takes one token per call and drops just the delimiter that ended it, so in "a,,b" the
// second comma stays and the next cut would give an empty token. An empty rest does not tell "abc"
// from "abc,".
TEST(MyToolsText, CutTokenCases) {
  struct Case {
    const char* text;
    const char* delims;
    const char* token;
    const char* rest;
  } cases[] = {
      {"abc", ",", "abc", ""},           // no delimiter: all of it, nothing left
      {"ab,cd", ",", "ab", "cd"},        // one in the middle
      {"abc,", ",", "abc", ""},          // the only delimiter closes the text
      {",abc", ",", "", "abc"},          // a leading delimiter gives an empty token
      {"a;b,c", ",;", "a", "b,c"},       // the first of any delimiter counts
      {"", ",", "", ""},
      {"a,,b", ",", "a", ",b"},
  };
  for (const auto& c : cases) {
    // The junk start value shows that token is overwritten even when the result is empty, as for
    // ",abc".
    QString text = QString::fromUtf8(c.text), token = QStringLiteral("junk");
    CutToken(text, QString::fromUtf8(c.delims), token);
    EXPECT_EQ(token, QString::fromUtf8(c.token)) << c.text;
    EXPECT_EQ(text, QString::fromUtf8(c.rest)) << c.text;
  }
}

// Positions count from 1, which leaves 0 free for "not found". The second argument is a set of
// characters: in "hello" the l at 3 comes before the o at 5.
TEST(MyToolsText, FirstCharPosAndRemoveChars) {
  EXPECT_EQ(FirstCharPos("hello", "lo"), 3);
  EXPECT_EQ(FirstCharPos("hello", "xyz"), 0);
  EXPECT_EQ(FirstCharPos("", "a"), 0);
  EXPECT_EQ(FirstCharPos("hello", "h"), 1);
  EXPECT_EQ(RemoveChars("a-b_c-d", "-_"), "abcd");
  EXPECT_EQ(RemoveChars("abc", ""), "abc");
}

TEST(MyToolsColour, BlendColorsBlendsAllFourBytes) {
  const TColor c1 = 0x10203040u, c2 = 0x50607080u;
  EXPECT_EQ(BlendColors(c1, c2, 0, 10), c1);
  EXPECT_EQ(BlendColors(c1, c2, 10, 10), c2);
  // The third argument over the fourth is the share of the second colour: 1 of 2 gives (0x40 +
  // 0x80) / 2 = 0x60 in the low byte.
  EXPECT_EQ(BlendColors(c1, c2, 1, 2), 0x30405060u);
  // (0x40 * 3 + 0x80 * 1) / 4 = 0x50 in the low byte, likewise each byte.
  EXPECT_EQ(BlendColors(c1, c2, 1, 4), 0x20304050u);
  // Integer division cuts: (255 * 2 + 0 * 1) / 3 = 170.
  EXPECT_EQ(BlendColors(0xFF, 0x00, 1, 3), 170u);
  // A band without width: its edge takes the first colour.
  EXPECT_EQ(BlendColors(c1, c2, 0, 0), c1);
}

TEST(MyToolsColour, AverageAndSplit) {
  EXPECT_EQ(AverageColor(0xFF102030u, 0x00304051u), 0x00203040u);  // fourth byte dropped, halves cut
  int r, g, b;
  ColorToRGBValues(0x01AB5634u, r, g, b);
  EXPECT_EQ(r, 0x34);
  EXPECT_EQ(g, 0x56);
  EXPECT_EQ(b, 0x01AB);  // the upper bytes as they stand
  // SplitColor masks the third value to one byte, while ColorToRGBValues can return more than 255
  // there.
  SplitColor(0x01AB5634u, r, g, b);
  EXPECT_EQ(b, 0xAB);
  // A system colour becomes a plain one.
  EXPECT_EQ(ColorToRGB(0x8000000Fu) & 0xFF000000u, 0u);
  EXPECT_EQ(ColorToRGB(0x00123456u), 0x00123456u);
}

TEST(MyToolsColour, ClampCases) {
  const std::pair<int, int> clamp[] = {{-1, 0}, {0, 0}, {127, 127}, {255, 255}, {256, 255}, {-100000, 0}, {99999, 255}};
  for (auto [in, out] : clamp) EXPECT_EQ(ClampByte(in), out) << in;

  struct Case {
    bool upward;
    int limit, value, result;
    bool flag;
  } flagged[] = {
      {false, 50, 40, 40, true},    // below the lower limit
      {true, 200, 220, 220, true},  // above the upper limit
      {true, 0, 300, 255, true},    // clamped
      {false, 0, 300, 255, true},
      {false, 0, -5, 0, true},
      {false, 30, 40, 40, false},
      {true, 230, 220, 220, false},
      {true, 220, 220, 220, false},
  };
  for (const auto& c : flagged) {
    // Starting from the opposite value makes the call prove that it writes the flag in both
    // outcomes. Limits are strict (220 against 220 stays false), and clamping alone also sets it:
    // 300 is not below 0, yet the flag is true.
    bool flag = !c.flag;
    EXPECT_EQ(ClampByteFlagged(c.upward, c.limit, c.value, flag), c.result) << c.limit << " " << c.value;
    EXPECT_EQ(flag, c.flag) << c.upward << " " << c.limit << " " << c.value;
  }
}

// The comparisons are strict: 200 + 54 = 254 is below 255, 200 + 55 is not. In ByteCloserTo a tie
// fails too, as 97 and 103 both lie 3 away from 100.
TEST(MyToolsColour, ByteComparisons) {
  EXPECT_TRUE(ByteSumBelow(255, 200, 54));
  EXPECT_FALSE(ByteSumBelow(255, 200, 55));
  EXPECT_FALSE(ByteSumBelow(10, 255, 255));  // no byte overflow
  EXPECT_TRUE(ByteDiffBelow(10, 20, 11));
  EXPECT_FALSE(ByteDiffBelow(20, 10, 10));
  EXPECT_TRUE(ByteCloserTo(100, 98, 103));
  EXPECT_FALSE(ByteCloserTo(100, 97, 103));
  EXPECT_EQ(MaxOf(-3, -7), -3);
}

TEST(MyToolsGeometry, AnglesAndPoints) {
  EXPECT_DOUBLE_EQ(LineAngle(0, 0, 1, 0), 90.0);  // the x difference is ArcTan2's first argument
  EXPECT_DOUBLE_EQ(LineAngle(0, 0, 0, 1), 0.0);
  EXPECT_DOUBLE_EQ(LineAngle(5, 5, 4, 5), -90.0);
  // Here 0 degrees points along x, unlike LineAngle, where it points along y. Results are cut, not
  // rounded: 86.6 gives 86, and the sine of 30 degrees falls just under 0.5 in floating point, so
  // y is 49.
  struct Polar {
    int angle, length, x, y;
  } polar[] = {{0, 10, 10, 0}, {90, 10, 0, 10}, {180, 10, -10, 0}, {45, 10, 7, 7}, {-90, 5, 0, -5}, {30, 100, 86, 49}};
  for (const auto& p : polar) {
    int x = 99, y = 99;
    PolarToXY(p.angle, p.length, x, y);
    EXPECT_EQ(x, p.x) << p.angle;
    EXPECT_EQ(y, p.y) << p.angle;
  }
  // The arguments are the x range, the y range, then the point. Lower bounds belong to the
  // rectangle and upper bounds do not, so x = 10 and y = 5 are outside.
  EXPECT_TRUE(PointInRect(0, 10, 0, 5, 0, 0));
  EXPECT_FALSE(PointInRect(0, 10, 0, 5, 10, 0));
  EXPECT_FALSE(PointInRect(0, 10, 0, 5, 0, 5));
  TIEBitmap bmp(4, 3);
  EXPECT_TRUE(PointInBitmap(bmp, 3, 2));
  EXPECT_FALSE(PointInBitmap(bmp, 4, 2));
  EXPECT_FALSE(PointInBitmap(bmp, -1, 0));
}

TEST(MyToolsGeometry, SetBitmapGeometryKeepsWhatFits) {
  QImage img(4, 4, QImage::Format_RGB32);
  img.fill(qRgb(10, 20, 30));
  // The picture is cropped and extended, not scaled: columns 0 to 3 keep their colour, the new
  // columns 4 and 5 are black, and rows 2 and 3 are lost.
  SetBitmapGeometry(img, 6, 2, QImage::Format_RGB888);
  ASSERT_EQ(img.size(), QSize(6, 2));
  EXPECT_EQ(img.format(), QImage::Format_RGB888);
  EXPECT_EQ(img.pixel(3, 1), qRgb(10, 20, 30));
  EXPECT_EQ(img.pixel(5, 1), qRgb(0, 0, 0));
  // A null image has nothing to keep and comes out as a black picture of the requested size.
  QImage none;
  SetBitmapGeometry(none, 3, 3, QImage::Format_Grayscale8);
  EXPECT_EQ(none.size(), QSize(3, 3));
  EXPECT_EQ(qGray(none.pixel(1, 1)), 0);
}

TEST(MyToolsGeometry, TextOutOutlinedIsHardEdgedAndTurns) {
  auto draw = [](bool outline, int angle, int x, int y) {
    QImage img(200, 200, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    QFont f(QStringLiteral("DejaVu Sans"));
    // A size in pixels keeps the glyphs independent of the screen's resolution, on which point
    // sizes depend.
    f.setPixelSize(30);
    p.setFont(f);
    p.setPen(Qt::black);
    TextOutOutlined(p, x, y, QStringLiteral("HW"), 1, outline, angle);
    p.end();
    return img;
  };
  // Counts the black pixels and gathers their bounds, and fails on any shade between black and
  // white, which is how smoothed edges would show.
  auto ink = [](const QImage& img, QRect* box) {
    int n = 0;
    QRect b;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QRgb c = img.pixel(x, y);
        EXPECT_TRUE(c == qRgb(0, 0, 0) || c == qRgb(255, 255, 255)) << "antialiased pixel at " << x << "," << y;
        if (c == qRgb(0, 0, 0)) {
          ++n;
          // Uniting with a null QRect returns the other rectangle, so the box starts at the first
          // black pixel and is not stretched to (0, 0).
          b |= QRect(x, y, 1, 1);
        }
      }
    if (box) *box = b;
    return n;
  };
  QRect box;
  const int filled = ink(draw(false, 0, 10, 10), &box);
  EXPECT_GT(filled, 50);
  EXPECT_GE(box.top(), 10);  // (x, y) is the top of the text, not its baseline
  EXPECT_GE(box.left(), 10);
  const int outlined = ink(draw(true, 0, 10, 10), nullptr);
  EXPECT_GT(outlined, 20);
  EXPECT_NE(outlined, filled);
  // Turned 90 degrees counter-clockwise the text runs upward from (x, y).
  ink(draw(false, 90, 20, 150), &box);
  // After the turn the top of the text faces left, so x bounds it on the left and y, where the
  // text starts, bounds it below.
  EXPECT_LE(box.bottom(), 150);
  EXPECT_GE(box.left(), 20);
  EXPECT_GT(box.height(), box.width());
}

TEST(MyToolsDates, FileTimesAndDateTimes) {
  // The classic epoch offsets: day 0 is 30 Dec 1899, 1 Jan 1970 is day 25569.
  EXPECT_EQ(DateTimeToFileTime(0.0), 109205LL * 864000000000LL);
  // File times count 100 ns steps from 1 Jan 1601, 864000000000 a day. Day 0 lies 109205 days
  // after that, so this is (109205 + 25569) * 864000000000.
  EXPECT_EQ(DateTimeToFileTime(25569.0), 116444736000000000LL);
  EXPECT_EQ(DateTimeToFileTime(25569.5), 116444736000000000LL + 432000000000LL);

  const QDateTime t(QDate(2024, 2, 29), QTime(13, 45, 30, 250));
  const TDateTime dt = QtToDateTime(t);
  // 45351 is the day number of 29 Feb 2024, and the 250 ms make the seconds 30.25. The tolerance
  // of 1e-9 day is under 0.1 ms.
  EXPECT_NEAR(dt, 45351 + (13 * 3600 + 45 * 60 + 30.25) / 86400.0, 1e-9);
  EXPECT_EQ(DateTimeToQt(dt), t);
  // Negative values count straight back from day 0: a quarter day before midnight is 18:00 on the
  // day before.
  EXPECT_EQ(DateTimeToQt(-0.25, Qt::UTC), QDateTime(QDate(1899, 12, 29), QTime(18, 0), Qt::UTC));

  const QString text = FileTimeToText(DateTimeToFileTime(QtToDateTime(t)));
  // The text may use a 24-hour or a 12-hour clock, so either form passes. The hour must come back
  // without a time zone shift.
  EXPECT_TRUE(text.contains(QStringLiteral("13:45:30")) || text.contains(QStringLiteral("1:45:30"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("29"))) << text.toStdString();
}
