// Lossless JPEG rotation: the blocks are turned as stored, so turning back
// gives the very same pixels; the source stays as it was; a size that is no
// whole number of blocks is trimmed and says so; EXIF follows the turn.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "MervaloTest.h"
#include "imagepack/io/JpegTransform.h"
#include "imagepack/io/TImageEnIO.h"

namespace {

using ieio::TJpegTurn;

class JpegTransform : public mvtest::MervaloTest {
protected:
  // A JPEG with detail in every block, written by our writer.
  QString Jpeg(const QString& name, int w, int h, bool withExif = false) {
    TIEBitmap pic(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) pic.SetPixel(x, y, TRGB{uint8_t(x * 7 + y), uint8_t(x * x + 3 * y), uint8_t((x ^ y) * 5)});
    TImageEnIO io(&pic);
    io.Params().JPEG_Quality = 90;
    if (withExif) {
      io.Params().EXIF_HasEXIFData = true;
      io.Params().EXIF_Orientation = 6;
      io.Params().EXIF_ExifImageWidth = w;
      io.Params().EXIF_ExifImageHeight = h;
      io.Params().UpdateEXIFThumbnail(pic);
    }
    const QString path = TempPath(name);
    EXPECT_TRUE(io.SaveToFile(path)) << io.LastError().toStdString();
    return path;
  }
  static TIEBitmap Decode(const QString& path, TIOParams* params = nullptr) {
    TIEBitmap pic;
    TImageEnIO io(&pic);
    io.Params().EnableAdjustOrientation = false;
    EXPECT_TRUE(io.LoadFromFile(path)) << io.LastError().toStdString();
    if (params) *params = io.Params();
    return pic;
  }
  static QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The largest difference of a turned decode to the source's decode turned by hand.
  static int Distance(const TIEBitmap& src, const TIEBitmap& turned, TJpegTurn turn) {
    int worst = 0;
    for (int y = 0; y < turned.Height(); ++y)
      for (int x = 0; x < turned.Width(); ++x) {
        const int sx = turn == TJpegTurn::Right90 ? y : turn == TJpegTurn::Left90 ? src.Width() - 1 - y : src.Width() - 1 - x;
        const int sy = turn == TJpegTurn::Right90 ? src.Height() - 1 - x : turn == TJpegTurn::Left90 ? x : src.Height() - 1 - y;
        const TRGB a = src.Pixel(sx, sy), b = turned.Pixel(x, y);
        worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      }
    return worst;
  }
};

TEST_F(JpegTransform, TurnsTheStoredBlocksAndLeavesTheSourceAlone) {
  const QString src = Jpeg("src.jpg", 64, 48);
  const QByteArray before = Bytes(src);
  const TIEBitmap original = Decode(src);
  struct Case {
    TJpegTurn turn, back;
    int w, h;
  } cases[] = {{TJpegTurn::Right90, TJpegTurn::Left90, 48, 64},
               {TJpegTurn::Left90, TJpegTurn::Right90, 48, 64},
               {TJpegTurn::Half, TJpegTurn::Half, 64, 48}};
  for (const Case& c : cases) {
    const QString out = TempPath("turned.jpg");
    const ieio::TJpegTransformResult r = ieio::JpegLosslessTransform(src, out, c.turn);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_FALSE(r.Trimmed());
    const TIEBitmap turned = Decode(out);
    EXPECT_EQ(turned.Width(), c.w);
    EXPECT_EQ(turned.Height(), c.h);
    // The decoder's rounding differs by a little with the block direction;
    // a picture coded again would differ by far more.
    EXPECT_LE(Distance(original, turned, c.turn), 4);
    // Turned back, the blocks are the source's own: the very same pixels.
    ASSERT_TRUE(ieio::JpegLosslessTransform(out, out, c.back).ok);
    const TIEBitmap back = Decode(out);
    ASSERT_EQ(back.Width(), original.Width());
    for (int y = 0; y < back.Height(); ++y)
      ASSERT_EQ(memcmp(back.ScanLine(y), original.ScanLine(y), size_t(back.Width()) * 3), 0) << "row " << y;
    EXPECT_EQ(Bytes(src), before) << "the source is never touched";
  }
  // In place: the file is replaced, no temporary file stays beside it.
  ASSERT_TRUE(ieio::JpegLosslessTransform(src, src, TJpegTurn::Right90).ok);
  EXPECT_EQ(Decode(src).Width(), 48);
  for (const QString& f : QDir(TempPath("")).entryList(QDir::Files | QDir::Hidden))
    EXPECT_FALSE(f.contains(".mvtmp")) << f.toStdString();
}

TEST_F(JpegTransform, ASizeOfPartialBlocksIsTrimmedAndSaysHowMuch) {
  const QString src = Jpeg("odd.jpg", 1001, 667);
  const ieio::TJpegTransformResult r = ieio::JpegLosslessTransform(src, TempPath("odd_r90.jpg"), TJpegTurn::Right90);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_TRUE(r.Trimmed());
  EXPECT_GT(r.lostColumns, 0);
  EXPECT_LT(r.lostColumns, 16) << "only the partial edge blocks go";
  EXPECT_EQ(r.lostRows, 0);
  EXPECT_EQ(r.width + r.lostColumns, 667);
  EXPECT_EQ(r.height, 1001);
  const TIEBitmap out = Decode(TempPath("odd_r90.jpg"));
  EXPECT_EQ(out.Width(), r.width);
  EXPECT_EQ(out.Height(), r.height);
}

TEST_F(JpegTransform, ExifLosesItsThumbnailAndTakesTheNewSize) {
  const QString src = Jpeg("exif.jpg", 64, 48, true);
  TIOParams before;
  Decode(src, &before);
  ASSERT_FALSE(before.EXIF_Bitmap.IsEmpty()) << "the test picture has a thumbnail";
  ASSERT_TRUE(ieio::JpegLosslessTransform(src, src, TJpegTurn::Left90).ok);
  TIOParams after;
  Decode(src, &after);
  EXPECT_TRUE(after.EXIF_HasEXIFData);
  EXPECT_TRUE(after.EXIF_Bitmap.IsEmpty());
  EXPECT_EQ(after.EXIF_ExifImageWidth, 48);
  EXPECT_EQ(after.EXIF_ExifImageHeight, 64);
  EXPECT_EQ(after.EXIF_Orientation, 6) << "the orientation tag is left as it is";
}

TEST_F(JpegTransform, WhatIsNoJpegIsRefusedAndNothingIsWritten) {
  TIEBitmap pic(16, 16);
  TImageEnIO io(&pic);
  ASSERT_TRUE(io.SaveToFile(TempPath("pic.png")));
  for (const QString& in : {TempPath("pic.png"), TempPath("missing.jpg"), TempPath("")}) {
    const ieio::TJpegTransformResult r = ieio::JpegLosslessTransform(in, TempPath("out.jpg"), TJpegTurn::Half);
    EXPECT_FALSE(r.ok) << in.toStdString();
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_FALSE(QFile::exists(TempPath("out.jpg")));
  }
}

}  // namespace
