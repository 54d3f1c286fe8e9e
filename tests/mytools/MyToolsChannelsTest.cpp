// Colour-channel routines: Lab tables and their files, Lab and CMYK splits and
// merges, channel views, the channel backup, levels and power curves.
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <random>

#include "MervaloTest.h"
#include "MyToolsTestPictures.h"
#include "mytools/MyTools.h"
#include "platform/Paths.h"

using namespace mytools;
using namespace mytools_test;

namespace {

// One computation of the tables per test program; the file tests make their own.
void SharedLabTables() {
  static const bool ok = ComputeLabTables();
  ASSERT_TRUE(ok);
}

int MaxDiff(const TIEBitmap& a, const TIEBitmap& b) {
  int m = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int i = 0; i < a.Width() * 3; ++i) m = std::max(m, std::abs(int(a.ScanLine(y)[i]) - int(b.ScanLine(y)[i])));
  return m;
}

QByteArray Md5(const uint8_t* p) {
  return QCryptographicHash::hash(QByteArrayView(reinterpret_cast<const char*>(p), qsizetype(kLabTableSize)),
                                  QCryptographicHash::Md5);
}

}  // namespace

class MyToolsChannels : public mvtest::MervaloTest {};

TEST(MyToolsLab, ColorToLabKnownColours) {
  struct Case {
    uint32_t pixel;
    int L, a, b;
  } cases[] = {
      {0xFFFFFF, 255, 0, 0},    // white
      {0x000000, 0, 0, 0},      // black
      {0xFF0000, 136, 80, 67},  // sRGB red: L* 53.24, a* 80.09, b* 67.20
      {0x00FF00, 224, -86, 83}, // green: L* 87.73
      {0x0000FF, 82, 79, -108}, // blue: L* 32.30
      {0x808080, 137, 0, 0},    // mid grey: L* 53.59
  };
  for (const auto& c : cases) {
    uint8_t L;
    int8_t a, b;
    ColorToLab(c.pixel, L, a, b);
    EXPECT_EQ(L, c.L) << std::hex << c.pixel;
    EXPECT_NEAR(a, c.a, 1) << std::hex << c.pixel;
    EXPECT_NEAR(b, c.b, 1) << std::hex << c.pixel;
  }
}

TEST(MyToolsLab, TablesHoldTheirLayout) {
  SharedLabTables();
  const uint8_t* fwd = RGBToLabTable();
  const uint8_t* back = LabToRGBTable();
  ASSERT_TRUE(fwd && back);
  auto at = [](const uint8_t* t, int i, int j, int k) { return t + ((size_t(i) << 16) | (size_t(j) << 8) | k) * 3; };
  // RGB-to-Lab entries are b*+127, a*+127, L byte, indexed by R, G, B.
  EXPECT_EQ(at(fwd, 255, 255, 255)[0], 127);
  EXPECT_EQ(at(fwd, 255, 255, 255)[1], 127);
  EXPECT_EQ(at(fwd, 255, 255, 255)[2], 255);
  EXPECT_EQ(at(fwd, 0, 0, 0)[2], 0);
  std::mt19937 rng(7);
  for (int n = 0; n < 2000; ++n) {
    const int r = rng() & 255, g = rng() & 255, b = rng() & 255;
    uint8_t L;
    int8_t A, B;
    ColorToLab(uint32_t(r << 16 | g << 8 | b), L, A, B);
    const uint8_t* e = at(fwd, r, g, b);
    ASSERT_EQ(e[2], L);
    ASSERT_EQ(e[1], uint8_t(A + 127));
    ASSERT_EQ(e[0], uint8_t(B + 127));
    // Lab-to-RGB entries are blue, green, red, indexed by L byte, a*+127, b*+127.
    const uint8_t* c = at(back, e[2], e[1], e[0]);
    const TRGB want = LabToColor(e[2], e[1] - 127, e[0] - 127);
    ASSERT_EQ(c[0], want.b);
    ASSERT_EQ(c[1], want.g);
    ASSERT_EQ(c[2], want.r);
  }
  const uint8_t* white = at(back, 255, 127, 127);
  EXPECT_EQ(white[0] + white[1] + white[2], 3 * 255);
  const uint8_t* black = at(back, 0, 127, 127);
  EXPECT_EQ(black[0] + black[1] + black[2], 0);
  // Out-of-gamut Lab values clamp instead of wrapping.
  const uint8_t* vivid = at(back, 128, 255, 0);  // a* 128, b* -127
  EXPECT_EQ(vivid[1], 0);
}

TEST_F(MyToolsChannels, TablesAreComputedWrittenAndReadBack) {
  const QString dir = platform::ProgramFolder();
  const QString fwdFile = dir + kRGBToLabFile, backFile = dir + kLabToRGBFile;
  EXPECT_EQ(QFileInfo(fwdFile).fileName(), "Lab2RGB.dat");
  EXPECT_EQ(QFileInfo(backFile).fileName(), "RGB2Lab.dat");
  ASSERT_TRUE(LoadLabTables(dir));  // missing: computed and kept
  ASSERT_EQ(QFileInfo(fwdFile).size(), qint64(kLabTableSize));
  ASSERT_EQ(QFileInfo(backFile).size(), qint64(kLabTableSize));
  const QByteArray fwdHash = Md5(RGBToLabTable()), backHash = Md5(LabToRGBTable());
  {
    QFile f(fwdFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5), fwdHash);
  }

  // A file of the right size is read as it stands: a changed byte shows.
  {
    QFile f(fwdFile);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(12345);
    f.write("\x01", 1);
  }
  ASSERT_TRUE(LoadLabTables(dir));
  EXPECT_EQ(RGBToLabTable()[12345], 1);
  EXPECT_EQ(Md5(LabToRGBTable()), backHash);

  // One byte short counts as missing: both tables computed again, the file mended.
  ASSERT_TRUE(QFile::resize(fwdFile, qint64(kLabTableSize) - 1));
  ASSERT_TRUE(LoadLabTables(dir));
  EXPECT_EQ(Md5(RGBToLabTable()), fwdHash);
  EXPECT_EQ(Md5(LabToRGBTable()), backHash);
  EXPECT_EQ(QFileInfo(fwdFile).size(), qint64(kLabTableSize));

  // Too long is wrong as well.
  ASSERT_TRUE(QFile::resize(backFile, qint64(kLabTableSize) + 10));
  ASSERT_TRUE(LoadLabTables(dir));
  EXPECT_EQ(QFileInfo(backFile).size(), qint64(kLabTableSize));
  EXPECT_EQ(Md5(LabToRGBTable()), backHash);
}

TEST_F(MyToolsChannels, SplitAndMergeLabRoundTrip) {
  SharedLabTables();
  const TIEBitmap pic = RandomPicture(97, 61, 1);
  TIEBitmap grey;
  ASSERT_TRUE(SplitLab(pic, grey, 'L', true));
  for (int x = 0; x < 97; ++x) {
    const TRGB p = grey.Pixel(x, 3);
    ASSERT_TRUE(p.r == p.g && p.g == p.b);
  }
  // The unchanged grey merged back gives the colours within the tables'
  // rounding: exactly the trip through both tables, and that is close. (8-bit
  // a* and b* steps move colours at the gamut's edge by more: an average
  // error is the honest measure.)
  TIEBitmap back;
  ASSERT_TRUE(MergeLab(grey, back, "L"));
  const uint8_t* fwd = RGBToLabTable();
  const uint8_t* inv = LabToRGBTable();
  long total = 0;
  for (int y = 0; y < pic.Height(); ++y)
    for (int x = 0; x < pic.Width(); ++x) {
      const TRGB o = pic.Pixel(x, y);
      const uint8_t* e = fwd + ((size_t(o.r) << 16) | (size_t(o.g) << 8) | o.b) * 3;
      const uint8_t* c = inv + ((size_t(e[2]) << 16) | (size_t(e[1]) << 8) | e[0]) * 3;
      ASSERT_EQ(back.Pixel(x, y), CreateRGB(c[2], c[1], c[0]));
      total += std::abs(o.r - c[2]) + std::abs(o.g - c[1]) + std::abs(o.b - c[0]);
    }
  EXPECT_LT(double(total) / (3.0 * pic.Width() * pic.Height()), 1.5);
  // Mid-tone greys come back exactly.
  TIEBitmap greys(201, 1, ie24RGB), greyL, greyBack;
  for (int x = 0; x < 201; ++x) greys.SetPixel(x, 0, CreateRGB(x + 27, x + 27, x + 27));
  ASSERT_TRUE(SplitLab(greys, greyL, 'L', true));
  ASSERT_TRUE(MergeLab(greyL, greyBack, "L"));
  EXPECT_LE(MaxDiff(greyBack, greys), 1);

  // In place, with the whole Lab picture shown as RGB (red L, green a, blue b).
  TIEBitmap same = Solid(5, 4, 255, 255, 255);
  ASSERT_TRUE(SplitLab(same, same, 'x', true));
  EXPECT_EQ(same.Pixel(2, 2), CreateRGB(255, 127, 127));
  ASSERT_TRUE(MergeLab(same, same, "f"));
  EXPECT_EQ(same.Pixel(2, 2), CreateRGB(255, 255, 255));

  // Editing L alone keeps a and b of the work picture.
  TIEBitmap red = Solid(3, 3, 255, 0, 0), l;
  ASSERT_TRUE(SplitLab(red, l, 'L', true));
  TIEBitmap a;
  ASSERT_TRUE(SplitLab(red, a, 'a', false));
  EXPECT_EQ(a.Pixel(0, 0).r, 80 + 127);
  TIEBitmap darker = Solid(3, 3, 100, 100, 100);
  ASSERT_TRUE(MergeLab(darker, l, "L"));
  EXPECT_LT(l.Pixel(1, 1).r, 255);
  EXPECT_GT(l.Pixel(1, 1).r, l.Pixel(1, 1).g + 100);  // still red
}

TEST_F(MyToolsChannels, MismatchedPicturesAreRefused) {
  SharedLabTables();
  TIEBitmap pic = RandomPicture(20, 10, 2), out = Solid(4, 4, 1, 2, 3);
  ASSERT_TRUE(SplitLab(pic, out, 'L', true));
  const TIEBitmap before = out;
  TIEBitmap other = RandomPicture(21, 10, 3);
  EXPECT_FALSE(MergeLab(other, out, "L"));
  EXPECT_FALSE(SplitLab(other, out, 'L', false));  // the work picture has another size
  EXPECT_TRUE(out.SameContent(before));
  TIEBitmap grey8(20, 10, ie8g);
  EXPECT_FALSE(SplitLab(grey8, out, 'L', true));
  EXPECT_FALSE(MergeLab(grey8, out, "L"));

  ASSERT_TRUE(SplitCMYK(pic, out, 'C', true));
  EXPECT_FALSE(MergeCMYK(other, out, "C"));
  TIEBitmap small = Solid(3, 3, 0, 0, 0);
  EXPECT_FALSE(ChannelToGray(pic, small, ccAll));
  EXPECT_FALSE(ChannelToGray(pic, pic, TChannelCopy(5)));
  TCMYKPicture plane;
  plane.Allocate(3, 3);
  EXPECT_FALSE(ChannelToPlane(pic, plane, cpCyan));
  BackupRGB(small, true);
  EXPECT_FALSE(RestoreOtherChannels(pic, pic, "R"));  // the backup is smaller than asked for
  TIEBitmap empty;
  EXPECT_FALSE(KeepChannels(empty, out, "R", false));
  EXPECT_FALSE(LevelsRGB(grey8, out, {.redLow = 10, .redHigh = 200}));
}

TEST_F(MyToolsChannels, CMYKSplitAndMerge) {
  TIEBitmap pic(4, 1, ie24RGB);
  pic.SetPixel(0, 0, CreateRGB(255, 0, 0));
  pic.SetPixel(1, 0, CreateRGB(128, 128, 128));
  pic.SetPixel(2, 0, CreateRGB(0, 0, 0));
  pic.SetPixel(3, 0, CreateRGB(200, 100, 50));
  TIEBitmap c, m, y, k, all;
  ASSERT_TRUE(SplitCMYK(pic, c, 'C', true));
  ASSERT_TRUE(SplitCMYK(pic, m, 'M', false));
  ASSERT_TRUE(SplitCMYK(pic, y, 'Y', false));
  ASSERT_TRUE(SplitCMYK(pic, k, 'K', false));
  ASSERT_TRUE(SplitCMYK(pic, all, 'A', false));
  struct Expect {
    int c, m, y, k;
  } want[] = {{0, 255, 255, 0}, {0, 0, 0, 127}, {0, 0, 0, 255}, {0, 128, 191, 55}};
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(c.Pixel(x, 0), CreateRGB(want[x].c, want[x].c, want[x].c)) << x;
    EXPECT_EQ(m.Pixel(x, 0).g, want[x].m) << x;
    EXPECT_EQ(y.Pixel(x, 0).b, want[x].y) << x;
    EXPECT_EQ(k.Pixel(x, 0).r, want[x].k) << x;
    EXPECT_EQ(all.Pixel(x, 0), CreateRGB(want[x].c, want[x].m, want[x].y)) << x;
  }
  // Every colour survives the trip through an unchanged channel.
  const TIEBitmap rnd = RandomPicture(64, 64, 4);
  TIEBitmap grey, back;
  for (QChar ch : {QChar('C'), QChar('M'), QChar('Y'), QChar('K')}) {
    ASSERT_TRUE(SplitCMYK(rnd, grey, ch, true));
    ASSERT_TRUE(MergeCMYK(grey, back, QString(ch)));
    EXPECT_LE(MaxDiff(back, rnd), 1) << ch.toLatin1();
  }
  // 'K' takes the source's red as black: white black ink gives black.
  ASSERT_TRUE(SplitCMYK(pic, grey, 'K', true));
  ASSERT_TRUE(MergeCMYK(Solid(4, 1, 255, 0, 0), back, "K"));
  EXPECT_EQ(back.Pixel(3, 0), CreateRGB(0, 0, 0));
}

TEST_F(MyToolsChannels, SplitCMYKWithoutRebuildShowsTheEarlierPicture) {
  const TIEBitmap first = Solid(6, 5, 255, 0, 0), second = Solid(3, 2, 0, 0, 255);
  TIEBitmap out;
  ASSERT_TRUE(SplitCMYK(first, out, 'M', true));
  ASSERT_TRUE(SplitCMYK(second, out, 'M', false));
  EXPECT_EQ(out.Width(), 6);
  EXPECT_EQ(out.Pixel(1, 1), CreateRGB(255, 255, 255));  // magenta of red, not of blue
}

TEST(MyToolsChannelViews, KeepChannelsCases) {
  const TIEBitmap src = RandomPicture(8, 6, 5);
  TIEBitmap t;
  for (const char* all : {"RGB", "A", "X"}) {
    ASSERT_TRUE(KeepChannels(src, t, all, true));
    EXPECT_TRUE(t.SameContent(src)) << all;
  }
  ASSERT_TRUE(KeepChannels(src, t, "R", true));
  ASSERT_TRUE(KeepChannels(src, t, "R", true));
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(t.Pixel(x, 2), CreateRGB(src.Pixel(x, 2).r, 0, 0));
  }
  ASSERT_TRUE(KeepChannels(src, t, "G", false));
  const TRGB p = src.Pixel(3, 3);
  EXPECT_EQ(t.Pixel(3, 3), CreateRGB(p.g, p.g, p.g));
  TIEBitmap inPlace = src;
  ASSERT_TRUE(KeepChannels(inPlace, inPlace, "B", true));
  EXPECT_EQ(inPlace.Pixel(3, 3), CreateRGB(0, 0, p.b));
  EXPECT_EQ(src.Pixel(3, 3), p);  // the source copy is untouched
}

TEST(MyToolsChannelViews, ChannelToGrayAndPlane) {
  const TIEBitmap src = Solid(3, 2, 10, 20, 30);
  struct Case {
    TChannelCopy kind;
    TRGB want;
  } cases[] = {{ccAll, CreateRGB(10, 20, 30)}, {ccRed, CreateRGB(10, 7, 7)}, {ccGreen, CreateRGB(7, 20, 7)},
               {ccBlue, CreateRGB(7, 7, 30)}, {ccGreenBlue, CreateRGB(7, 20, 30)}};
  for (const auto& c : cases) {
    TIEBitmap t = Solid(3, 2, 7, 7, 7);
    ASSERT_TRUE(ChannelToGray(src, t, c.kind));
    EXPECT_EQ(t.Pixel(2, 1), c.want) << c.kind;
  }
  TCMYKPicture cmyk;
  cmyk.Allocate(3, 2);
  for (TCMYKPlane plane : {cpCyan, cpMagenta, cpYellow, cpBlack}) ASSERT_TRUE(ChannelToPlane(src, cmyk, plane));
  const uint8_t* px = cmyk.ScanLine(1) + 4 * 2;
  EXPECT_EQ(px[0], 10);
  EXPECT_EQ(px[1], 20);
  EXPECT_EQ(px[2], 30);
  EXPECT_EQ(px[3], 10);
}

TEST(MyToolsChannelViews, BackupAndRestoreOtherChannels) {
  const TIEBitmap orig = RandomPicture(10, 7, 6);
  TIEBitmap pic = orig;
  BackupRGB(pic, true);
  pic.Fill(CreateRGB(1, 2, 3));  // a "filter" over all channels
  const TIEBitmap filtered = pic;
  ASSERT_TRUE(RestoreOtherChannels(pic, pic, "f"));
  EXPECT_TRUE(pic.SameContent(filtered));
  ASSERT_TRUE(RestoreOtherChannels(pic, pic, "R"));
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 10; ++x) {
      const TRGB o = orig.Pixel(x, y);
      ASSERT_EQ(pic.Pixel(x, y), CreateRGB(1, o.g, o.b));
    }
  // Only the size picture's area is restored.
  TIEBitmap part = filtered;
  ASSERT_TRUE(RestoreOtherChannels(Solid(4, 3, 0, 0, 0), part, "GB"));
  EXPECT_EQ(part.Pixel(3, 2), CreateRGB(orig.Pixel(3, 2).r, 2, 3));
  EXPECT_EQ(part.Pixel(4, 2), CreateRGB(1, 2, 3));
}

TEST(MyToolsLevels, LevelsRGBCases) {
  TIEBitmap src(256, 1, ie24RGB);
  for (int x = 0; x < 256; ++x) src.SetPixel(x, 0, CreateRGB(x, x, x));
  TIEBitmap target = Solid(3, 3, 9, 9, 9);
  ASSERT_TRUE(LevelsRGB(src, target, TLevelsRGB{}));
  EXPECT_EQ(target.Width(), 3);  // not written, not even made a copy of the source
  EXPECT_EQ(target.Pixel(1, 1), CreateRGB(9, 9, 9));

  ASSERT_TRUE(LevelsRGB(src, target, {.redLow = 50, .redHigh = 150, .greenLeft = 0, .greenRight = 200,
                                      .blueLeft = 100, .blueRight = 100}));
  ASSERT_EQ(target.Width(), 256);
  EXPECT_EQ(target.Pixel(49, 0).r, 0);
  EXPECT_EQ(target.Pixel(100, 0).r, 127);  // Trunc(50 * (255 / 100))
  EXPECT_EQ(target.Pixel(150, 0).r, 255);
  EXPECT_EQ(target.Pixel(151, 0).r, 255);
  // Green's slider positions are mirrored: 0..200 means the range 55..255.
  EXPECT_EQ(target.Pixel(54, 0).g, 0);
  EXPECT_EQ(target.Pixel(255, 0).g, 255);
  EXPECT_EQ(target.Pixel(155, 0).g, 127);
  // A range without width is a step at its value (155 = 255 - 100).
  EXPECT_EQ(target.Pixel(154, 0).b, 0);
  EXPECT_EQ(target.Pixel(155, 0).b, 255);
  EXPECT_EQ(target.Pixel(156, 0).b, 255);
}

TEST(MyToolsLevels, BuildPowerCurveCases) {
  TRGBFilter f;
  f.greenvalues.fill(77);
  BuildPowerCurve(100, 100, rcRed | rcBlue, f);
  EXPECT_EQ(f.redvalues[0], 0);
  for (int i = 1; i < 256; ++i) ASSERT_EQ(f.redvalues[i], i);
  EXPECT_EQ(f.bluevalues, f.redvalues);
  EXPECT_EQ(f.greenvalues[5], 77);  // not chosen: kept

  TRGBFilter a, b;
  BuildPowerCurve(0, 0, rcAll, a);  // 0 behaves as 1
  for (int i = 1; i < 256; ++i) ASSERT_EQ(a.greenvalues[i], i);
  BuildPowerCurve(0, 128, rcRed, a);
  BuildPowerCurve(1, 128, rcRed, b);
  EXPECT_EQ(a.redvalues, b.redvalues);
  BuildPowerCurve(255, 60, rcRed, a);
  BuildPowerCurve(254, 60, rcRed, b);
  EXPECT_EQ(a.redvalues, b.redvalues);
  // The curve runs through (x, y).
  BuildPowerCurve(64, 128, rcGreen, f);
  EXPECT_EQ(f.greenvalues[64], 128);
  EXPECT_EQ(f.greenvalues[255], 255);
  EXPECT_GT(f.greenvalues[32], 32);
}

TEST_F(MyToolsChannels, ThreadedRunsEqualSingleThreadedOnes) {
  SharedLabTables();
  const TIEBitmap pic = RandomPicture(301, 257, 9), other = RandomPicture(301, 257, 10);
  auto runAll = [&] {
    std::vector<TIEBitmap> out(8);
    SplitLab(pic, out[0], 'a', true);
    MergeLab(other, out[1], "Lb");
    SplitCMYK(pic, out[2], 'Y', true);
    MergeCMYK(other, out[3], "MK");
    out[4] = pic;
    BoxBlurRows(out[4], true, true, 9);
    out[5] = pic;
    TransferColorStats(out[5], other);
    out[6] = pic;
    ApplySaturationCurve(out[6], 40);
    LevelsRGB(pic, out[7], {.redLow = 20, .redHigh = 230, .greenLeft = 10, .greenRight = 240, .blueLeft = 5,
                            .blueRight = 200});
    return out;
  };
  const auto threaded = runAll();
  ie::SetMaxThreads(1);
  const auto single = runAll();
  ie::SetMaxThreads(0);
  for (size_t i = 0; i < threaded.size(); ++i) EXPECT_TRUE(threaded[i].SameContent(single[i])) << i;
}
