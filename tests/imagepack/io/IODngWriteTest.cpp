// The linear DNG writer: a developed picture written as DNG 1.4 opens again
// through the camera-raw reader at its size, and exiftool reads its version.
#include <QProcess>
#include <QStandardPaths>

#include "IOTestSupport.h"

using namespace iotest;

namespace {

class IODngWrite : public mvtest::MervaloTest {};

TEST_F(IODngWrite, LinearDngReopensThroughTheRawReader) {
  QDir().mkpath(TempPath(""));
  TImageEnIO io;
  TIEBitmap& pic = *io.IEBitmap();
  pic.Allocate(64, 48, ie24RGB);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      TRGB c;
      c.r = uint8_t(40 + x * 3);
      c.g = 120;
      c.b = uint8_t(200 - y * 2);
      pic.SetPixel(x, y, c);
    }
  io.Params().RAW_Camera = "Mervalo Mosaic";
  const QString path = TempPath("out.dng");
  ASSERT_TRUE(io.SaveToFile(path)) << io.LastError().toStdString();
  EXPECT_EQ(TImageEnIO::FindFileFormat(path), ioRAW);

  TImageEnIO back;
  back.Params().RAW_AutoWB = back.Params().RAW_CameraWB = false;
  back.Params().RAW_AutoBright = false;
  back.Params().RAW_Bright = 1.0;
  back.Params().RAW_Gamma = 2.222;
  ASSERT_TRUE(back.LoadFromFile(path)) << back.LastError().toStdString();
  EXPECT_EQ(back.IEBitmap()->Width(), 64);
  EXPECT_EQ(back.IEBitmap()->Height(), 48);
  EXPECT_EQ(back.Params().FileType, ioRAW);
  // The picture comes back, not some other one: red grows to the right,
  // blue falls towards the bottom.
  EXPECT_GT(back.IEBitmap()->Pixel(60, 24).r, back.IEBitmap()->Pixel(3, 24).r + 40);
  EXPECT_GT(back.IEBitmap()->Pixel(32, 3).b, back.IEBitmap()->Pixel(32, 44).b + 20);

  const QString exiftool = QStandardPaths::findExecutable("exiftool");
  if (exiftool.isEmpty()) GTEST_SKIP() << "exiftool is not installed";
  QProcess p;
  p.start(exiftool, {"-s3", "-DNGVersion", "-UniqueCameraModel", path});
  ASSERT_TRUE(p.waitForFinished(30000));
  const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0].trimmed(), "1.4.0.0");
  EXPECT_EQ(lines[1].trimmed(), "Mervalo Mosaic");
}

}  // namespace
