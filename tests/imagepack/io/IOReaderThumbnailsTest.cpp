// Thumbnails of files: the EXIF facts read from a file's head, the decoder's
// reduction that still covers the cell, the embedded thumbnail where it
// serves, and damaged files that give no picture.
#include <QProcess>
#include <QStandardPaths>

#include "IOTestSupport.h"
#include "imagepack/io/Codecs.h"
#include "imagepack/io/Thumbnails.h"

using namespace iotest;

namespace {

// The tests paint the picture and its embedded thumbnail in different plain colours. The colour at
// the centre of a result then tells which of the two it was made from.
class IOReaderThumbnails : public mvtest::MervaloTest {
protected:
  // A JPEG of the given colour; with an EXIF block when exif is set (taken
  // date, orientation and an embedded thumbnail of another colour).
  QString Jpeg(const QString& name, int w, int h, TRGB colour, bool exif, int orientation = 1,
               TRGB thumbColour = CreateRGB(0, 255, 0), QSize thumb = QSize(160, 120)) {
    TImageEnIO io;
    *io.IEBitmap() = Filled(w, h, colour);
    // With exif false the thumbnail and orientation arguments have no effect.
    if (exif) {
      TIOParams& p = io.Params();
      p.EXIF_HasEXIFData = true;
      // The two dates differ, so a test can tell the date taken from the date changed.
      p.EXIF_DateTimeOriginal = "2021:05:10 08:09:10";
      p.EXIF_DateTime = "2022:01:02 03:04:05";
      p.EXIF_Orientation = orientation;
      p.EXIF_Bitmap = Filled(thumb.width(), thumb.height(), thumbColour);
    }
    const QString path = TempPath(name);
    EXPECT_TRUE(io.SaveToFile(path)) << io.LastError().toStdString();
    return path;
  }
  static TRGB Centre(const TIEBitmap& b) { return b.Pixel(b.Width() / 2, b.Height() / 2); }
  // JPEG is lossy and does not return exact colours, so each channel may be off by up to 11.
  static bool Near(TRGB a, TRGB b) { return std::abs(a.r - b.r) < 12 && std::abs(a.g - b.g) < 12 && std::abs(a.b - b.b) < 12; }
};

TEST_F(IOReaderThumbnails, ExifHeadGivesDateOrientationAndTheEmbeddedThumbnail) {
  const QString path = Jpeg("exif.jpg", 640, 480, CreateRGB(255, 0, 0), true, 6);
  const QByteArray file = ReadAll(path);
  // The head is parsed from the first 131072 bytes at most, not from the whole file.
  const TIEExifHead h = IEReadExifHead(file.left(128 * 1024));
  EXPECT_TRUE(h.hasExif);
  EXPECT_EQ(h.dateTimeOriginal, "2021:05:10 08:09:10");
  EXPECT_EQ(h.dateTime, "2022:01:02 03:04:05");
  EXPECT_EQ(h.orientation, 6);
  // This must hold before the offsets are used to cut the thumbnail out of the file.
  ASSERT_GT(h.thumbLength, 0);
  // The offsets name a whole JPEG inside the file: it decodes to the thumbnail written.
  TIEBitmap t;
  TIOParams tp;
  // The job gets the thumbnail's bytes directly and no path; the decoded picture arrives in t,
  // which is checked below.
  ieio::ReadJob job{QString(), file.mid(int(h.thumbOffset), int(h.thumbLength)), t, tp, false, QString()};
  ASSERT_TRUE(ieio::ReadJPEG(job)) << job.err.toStdString();
  EXPECT_EQ(t.Width(), 160);
  EXPECT_TRUE(Near(Centre(t), CreateRGB(0, 255, 0)));

  EXPECT_FALSE(IEReadExifHead(ReadAll(Jpeg("plain.jpg", 64, 48, CreateRGB(1, 2, 3), false))).hasExif);
  // Every cut of the head and bytes of noise are read without harm.
  for (int n = 0; n < std::min<int>(file.size(), 3000); n += 7) (void)IEReadExifHead(file.left(n));
  QByteArray noise = file.left(4000);
  // The first 20 bytes stay as they are, so the parser still sees the start of a JPEG. XOR with
  // 0x5A changes every byte it touches.
  for (int i = 20; i < noise.size(); i += 13) noise[i] = char(noise[i] ^ 0x5A);
  (void)IEReadExifHead(noise);
}

// A file whose EXIF block another program wrote in the other byte order.
TEST_F(IOReaderThumbnails, ExifHeadReadsBigEndianBlocksOfOtherPrograms) {
  const QString exiftool = QStandardPaths::findExecutable("exiftool");
  // exiftool is optional: without it the test is skipped, not failed.
  if (exiftool.isEmpty()) GTEST_SKIP() << "exiftool is not installed";
  const QString path = Jpeg("other.jpg", 320, 240, CreateRGB(200, 10, 10), false);
  QProcess p;
  // The # after Orientation makes exiftool take 3 as the raw number and not as a description.
  p.start(exiftool, {"-q", "-overwrite_original", "-ExifByteOrder=Big-endian", "-DateTimeOriginal=2019:12:24 18:00:00",
                     "-Orientation#=3", path});
  ASSERT_TRUE(p.waitForFinished(30000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  const QByteArray file = ReadAll(path);
  ASSERT_NE(file.indexOf("MM\0*", 0), -1) << "the block is big-endian";
  const TIEExifHead h = IEReadExifHead(file);
  EXPECT_TRUE(h.hasExif);
  EXPECT_EQ(h.dateTimeOriginal, "2019:12:24 18:00:00");
  EXPECT_EQ(h.orientation, 3);
}

// The scale is the largest of 1, 2, 4 and 8 that still covers the fitted size. At 1199 x 899 an
// eighth is 150 x 113, enough for 149 x 112. At 1180 x 880 it is 148 wide where 150 are needed, so
// the answer drops to 4.
TEST_F(IOReaderThumbnails, DecoderReducesAsFarAsTheCellAllows) {
  struct Case { int w, h, cw, ch, scale; };
  const Case cases[] = {
      {4000, 3000, 150, 112, 8}, {4000, 3000, 800, 600, 4}, {1600, 1200, 800, 600, 2}, {1000, 750, 800, 600, 1},
      {3000, 4000, 150, 112, 8}, {100, 80, 150, 112, 1},    {1199, 899, 150, 112, 8},  {1180, 880, 150, 112, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ieio::CoveringJpegScale(c.w, c.h, c.cw, c.ch), c.scale) << c.w << "x" << c.h << " into " << c.cw << "x" << c.ch;
    // What the reduction gives still covers the fitted size.
    const QSize fit = IEFittedSize(c.w, c.h, c.cw, c.ch);
    // The division rounds up, as the decoder does with a partial last block: (1199 + 7) / 8 = 150.
    EXPECT_GE((c.w + c.scale - 1) / c.scale, fit.width());
    EXPECT_GE((c.h + c.scale - 1) / c.scale, fit.height());
  }
  // The height limits this one: 4000 * 112 / 3000 = 149.3, which gives 149.
  EXPECT_EQ(IEFittedSize(4000, 3000, 150, 112), QSize(149, 112));
  EXPECT_EQ(IEFittedSize(3000, 4000, 150, 112), QSize(84, 112));
  // A picture smaller than the cell keeps its size; fitting does not enlarge.
  EXPECT_EQ(IEFittedSize(100, 80, 150, 112), QSize(100, 80));
}

TEST_F(IOReaderThumbnails, EmbeddedThumbnailServesOnlyWhereItCoversTheCell) {
  // The embedded thumbnail has the default 160 x 120, in green on a red picture.
  const QString path = Jpeg("big.jpg", 2000, 1500, CreateRGB(255, 0, 0), true, 1, CreateRGB(0, 255, 0));
  const TIEThumbnail small = IEMakeThumbnail(path, 150, 112);
  ASSERT_FALSE(small.picture.IsEmpty()) << small.error.toStdString();
  EXPECT_TRUE(small.fromExif);
  // The picture fits the cell at 149 x 112, which 160 x 120 covers, so the thumbnail serves.
  EXPECT_EQ(small.picture.Width(), 149);
  EXPECT_EQ(small.picture.Height(), 112);
  EXPECT_TRUE(Near(Centre(small.picture), CreateRGB(0, 255, 0))) << "the embedded picture was shown";
  // These are the sides of the file's own picture, even though the embedded one was shown.
  EXPECT_EQ(small.width, 2000);
  EXPECT_EQ(small.height, 1500);
  EXPECT_EQ(small.type, ioJPEG);

  // This cell needs 300 x 225, more than the thumbnail has, so the file itself must be decoded.
  const TIEThumbnail large = IEMakeThumbnail(path, 300, 225);
  ASSERT_FALSE(large.picture.IsEmpty());
  EXPECT_FALSE(large.fromExif);
  EXPECT_EQ(large.picture.Width(), 300);
  EXPECT_TRUE(Near(Centre(large.picture), CreateRGB(255, 0, 0))) << "the file's own picture was decoded";

  // A thumbnail of other proportions (black bands) is not taken either.
  const QString banded = Jpeg("banded.jpg", 2000, 1000, CreateRGB(255, 0, 0), true, 1, CreateRGB(0, 255, 0), QSize(160, 120));
  // The picture is 2:1 and fits at 150 x 75. The 160 x 120 thumbnail is large enough for that, so
  // its 4:3 shape alone rules it out.
  EXPECT_FALSE(IEMakeThumbnail(banded, 150, 112).fromExif);
}

// Orientation 6 means a quarter turn. The stored 800 x 600 fits the cell at 149 x 112, and the
// expected result has those sides swapped.
TEST_F(IOReaderThumbnails, PicturesAreTurnedUprightByTheirOrientation) {
  const QString path = Jpeg("turned.jpg", 800, 600, CreateRGB(255, 0, 0), true, 6, CreateRGB(0, 255, 0), QSize(40, 30));
  const TIEThumbnail t = IEMakeThumbnail(path, 150, 112);
  ASSERT_FALSE(t.picture.IsEmpty());
  EXPECT_EQ(t.picture.Width(), 112);
  EXPECT_EQ(t.picture.Height(), 149);
  EXPECT_FALSE(t.fromExif) << "a 40 x 30 thumbnail does not cover the cell";
}

TEST_F(IOReaderThumbnails, OtherFormatsGoThroughTheReadersAndDamagedFilesGiveNoPicture) {
  TImageEnIO png;
  *png.IEBitmap() = MakePicture(300, 100, ie24RGB, true);
  const QString pngPath = TempPath("alpha.png");
  ASSERT_TRUE(png.SaveToFile(pngPath));
  const TIEThumbnail p = IEMakeThumbnail(pngPath, 150, 112);
  ASSERT_FALSE(p.picture.IsEmpty()) << p.error.toStdString();
  // The width limits here: 300 to 150 halves the height of 100 to 50.
  EXPECT_EQ(p.picture.Width(), 150);
  EXPECT_EQ(p.picture.Height(), 50);
  EXPECT_EQ(p.type, ioPNG);
  EXPECT_EQ(p.width, 300);

  const QByteArray good = ReadAll(Jpeg("good.jpg", 400, 300, CreateRGB(9, 9, 9), false));
  struct Bad { const char* name; QByteArray bytes; };
  const Bad bad[] = {
      {"zero.jpg", QByteArray()},
      {"garbage.jpg", QByteArray("\xFF\xD8\xFF\xE0 this is no picture at all", 31)},
      {"truncated.jpg", good.left(good.size() / 2)},
      {"notes.jpg", QByteArray("just some text, named like a picture")},
  };
  // The truncated row is the first half of a valid JPEG. LoadFromFile may keep the rows of a file
  // that ends early, but a thumbnail must give no picture and an error text.
  for (const Bad& b : bad) {
    ASSERT_TRUE(WriteAll(TempPath(b.name), b.bytes));
    const TIEThumbnail t = IEMakeThumbnail(TempPath(b.name), 150, 112);
    EXPECT_TRUE(t.picture.IsEmpty()) << b.name;
    EXPECT_FALSE(t.error.isEmpty()) << b.name;
  }
  // A path that does not exist must also come back as an empty picture.
  EXPECT_TRUE(IEMakeThumbnail(TempPath("missing.jpg"), 150, 112).picture.IsEmpty());
  EXPECT_TRUE(IEMakeThumbnail(QDir::tempPath(), 150, 112).picture.IsEmpty()) << "a folder is no picture";
}

}  // namespace
