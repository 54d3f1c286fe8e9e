// Camera raw through LibRaw: a small DNG (Bayer RGGB, 16-bit) made with
// libtiff is developed with the editor's raw settings.
#include <tiffio.h>

#include "IOTestSupport.h"

using namespace iotest;

namespace {

// Writes an uncompressed single-strip DNG whose brightness rises from left to right, then loads it
// under different raw settings. Demosaicing and colour conversion change exact pixels, so the
// tests compare mean brightness and approximate sizes. The same writer supplies the file that the
// last test cuts and bit-flips.
bool writeDng(const QString& path, int w, int h) {
  TIFF* t = TIFFOpen(QFile::encodeName(path).constData(), "w");
  if (!t) return false;
  const uint16_t dims[2] = {2, 2};
  const uint8_t pattern[4] = {0, 1, 1, 2};
  const uint8_t version[4] = {1, 4, 0, 0}, backward[4] = {1, 1, 0, 0};
  const float matrix[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
  // The camera's reading of a neutral grey; balancing divides by it, so red is raised by 1 / 0.5 =
  // 2 and blue by 1 / 0.7, about 1.43.
  const float neutral[3] = {0.5f, 1.0f, 0.7f};
  const uint32_t white[1] = {65535};
  TIFFSetField(t, TIFFTAG_SUBFILETYPE, 0);
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(w));
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(h));
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 16);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_CFA);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(h));
  TIFFSetField(t, TIFFTAG_MAKE, "Mervalo");
  TIFFSetField(t, TIFFTAG_MODEL, "Testcam");
  TIFFSetField(t, TIFFTAG_UNIQUECAMERAMODEL, "Mervalo Testcam");
  TIFFSetField(t, TIFFTAG_CFAREPEATPATTERNDIM, dims);
  // TIFFSetField takes variable arguments the compiler cannot check: this tag wants a count before
  // the array, while the fixed-size ones above take the pointer alone.
  TIFFSetField(t, TIFFTAG_CFAPATTERN, 4, pattern);
  TIFFSetField(t, TIFFTAG_DNGVERSION, version);
  TIFFSetField(t, TIFFTAG_DNGBACKWARDVERSION, backward);
  TIFFSetField(t, TIFFTAG_COLORMATRIX1, 9, matrix);
  TIFFSetField(t, TIFFTAG_CALIBRATIONILLUMINANT1, 21);
  TIFFSetField(t, TIFFTAG_ASSHOTNEUTRAL, 3, neutral);
  TIFFSetField(t, TIFFTAG_WHITELEVEL, 1, white);
  std::vector<uint16_t> row(static_cast<size_t>(w));
  bool ok = true;
  for (int y = 0; y < h && ok; ++y) {
    // With w = 64 a step is 625, so samples run from 2000 to 2000 + 39375 + 500 = 41875 and fit 16
    // bits. The extra 500 falls where x + y is odd, the green sites of RGGB.
    for (int x = 0; x < w; ++x) {
      // A left-to-right ramp: dark on the left, bright on the right.
      row[size_t(x)] = uint16_t(2000 + x * 40000 / w + ((x + y) & 1) * 500);
    }
    ok = TIFFWriteScanline(t, row.data(), uint32_t(y), 0) >= 0;
  }
  // A failed row skips the directory, but the file is closed either way.
  ok = ok && TIFFWriteDirectory(t);
  TIFFClose(t);
  return ok;
}

// The weights add up to 1, so the result stays within 0 to 255. An empty bitmap would divide by
// zero, hence the IsEmpty check before its use below.
double meanLuma(const TIEBitmap& b) {
  double s = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      TRGB c = b.Pixel(x, y);
      s += 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
    }
  return s / (double(b.Width()) * b.Height());
}

class IORaw : public mvtest::MervaloTest {};

TEST_F(IORaw, DngIsDevelopedWithTheRawSettings) {
  QDir().mkpath(TempPath(""));
  QString path = TempPath("shot.dng");
  ASSERT_TRUE(writeDng(path, 64, 48));
  EXPECT_EQ(TImageEnIO::FindFileFormat(path), ioRAW);

  TImageEnIO probe;
  ASSERT_TRUE(probe.ParamsFromFile(path)) << probe.LastError().toStdString();
  EXPECT_EQ(probe.Params().FileType, ioRAW);
  EXPECT_TRUE(probe.Params().RAW_Camera.contains("Mervalo")) << probe.Params().RAW_Camera.toStdString();

  // A fresh object per call keeps settings from carrying over. EXPECT is used because ASSERT
  // cannot leave a lambda that returns a value.
  auto develop = [&](double bright, bool autoBright, bool quick) {
    TImageEnIO io;
    io.Params().RAW_AutoBright = autoBright;
    io.Params().RAW_Bright = bright;
    io.Params().RAW_QuickInterpolate = quick;
    io.Params().RAW_Gamma = 2.222;
    EXPECT_TRUE(io.LoadFromFile(path)) << io.LastError().toStdString();
    return *io.IEBitmap();
  };
  TIEBitmap normal = develop(1.0, false, true);
  ASSERT_FALSE(normal.IsEmpty());
  // Allows for a few edge pixels lost in development.
  EXPECT_NEAR(normal.Width(), 64, 4);
  EXPECT_NEAR(normal.Height(), 48, 4);
  // Averages strips of 8 columns at both ends, raw values of about 2000 to 7400 against 37000 to
  // 41900.
  EXPECT_LT(meanLuma(normal.Copy(QRect(0, 0, 8, normal.Height()))), meanLuma(normal.Copy(QRect(normal.Width() - 8, 0, 8, normal.Height()))))
      << "the ramp survives development";
  // Automatic brightness stays off, as it could level out the difference being measured.
  TIEBitmap bright = develop(2.0, false, true);
  EXPECT_GT(meanLuma(bright), meanLuma(normal) + 10);
  TIEBitmap fine = develop(1.0, false, false);  // AHD instead of bilinear
  EXPECT_EQ(fine.Width(), normal.Width());
}

}  // namespace

namespace {

class IOReaderRaw : public mvtest::MervaloTest {};

TEST_F(IOReaderRaw, DamagedDngGivesAPictureOrAnError) {
  QDir().mkpath(TempPath(""));
  ASSERT_TRUE(writeDng(TempPath("good.dng"), 32, 24));
  const QByteArray good = ReadAll(TempPath("good.dng"));
  uint32_t seed = 4711;
  for (int k = 0; k < 60; ++k) {
    QByteArray bad = good;
    if (k < 15) {
      bad = good.left(int(good.size()) * k / 15);
    } else {
      seed = seed * 1103515245u + 12345u;
      // Odd rounds hit the first 400 bytes, even ones any place in the file. The position comes
      // from the higher bits of the seed because the low bits of such a generator repeat quickly.
      int at = int((seed >> 8) % uint32_t(k % 2 ? std::min<int>(int(good.size()), 400) : int(good.size())));
      bad[at] = char(bad[at] ^ char(1 << (seed % 8)));
    }
    ASSERT_TRUE(WriteAll(TempPath("bad.dng"), bad));
    TImageEnIO io;
    // Either outcome passes, but success needs a picture and failure a message.
    if (io.LoadFromFile(TempPath("bad.dng"))) EXPECT_FALSE(io.IEBitmap()->IsEmpty());
    else EXPECT_FALSE(io.LastError().isEmpty());
  }
}

}  // namespace
