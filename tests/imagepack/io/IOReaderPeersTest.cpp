// Pictures made by other tools, and files cut short: DICOM files made by
// DCMTK's own tools, Targa files with every origin (also ImageMagick's), and
// readers that keep the rows of a file that ends early and say so.
// (These tests also run in the AddressSanitizer build.)
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>
#include <sys/stat.h>

#include "IOTestSupport.h"

using namespace iotest;

namespace {

class IOReaderPeers : public mvtest::MervaloTest {
protected:
  // Runs a tool of the system; the test fails when it is missing.
  bool Tool(const QString& name, const QStringList& args) {
    const QString exe = QStandardPaths::findExecutable(name);
    if (exe.isEmpty()) {
      ADD_FAILURE() << name.toStdString() << " is missing (tools/packages.txt lists the package)";
      return false;
    }
    QProcess p;
    p.setWorkingDirectory(TempPath(""));
    p.start(exe, args);
    const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok) ADD_FAILURE() << name.toStdString() << ": " << p.readAllStandardError().toStdString();
    return ok;
  }
  TIEBitmap Load(const QString& path, TIOParams* params = nullptr) {
    TImageEnIO io;
    EXPECT_TRUE(io.LoadFromFile(path)) << io.LastError().toStdString();
    if (params) *params = io.Params();
    return *io.IEBitmap();
  }
  QString Save(const TIEBitmap& b, const QString& name, int jpegQuality = 90) {
    TImageEnIO io;
    *io.IEBitmap() = b;
    io.Params().JPEG_Quality = jpegQuality;
    io.Params().TIFF_Compression = ioTIFF_UNCOMPRESSED;
    const QString path = TempPath(name);
    EXPECT_TRUE(io.SaveToFile(path)) << io.LastError().toStdString();
    return path;
  }
};

}  // namespace

TEST_F(IOReaderPeers, DicomFilesOfDcmtkShowTheirPixels) {
  QDir().mkpath(TempPath(""));
  // RGB, stored uncompressed: img2dcm takes a BMP as it is.
  const TIEBitmap rgb = MakePicture(64, 48);
  ASSERT_TRUE(Tool("img2dcm", {"-i", "BMP", Save(rgb, "rgb.bmp"), TempPath("rgb.dcm")}));
  TIOParams p;
  TIEBitmap got = Load(TempPath("rgb.dcm"), &p);
  EXPECT_EQ(p.FileType, ioDICOM);
  ASSERT_EQ(got.PixelFormat(), ie24RGB);
  EXPECT_TRUE(got.SameContent(rgb)) << "raw RGB comes back exactly";

  // JPEG baseline (YBR_FULL_422): img2dcm wraps the JPEG file unchanged, so
  // the DICOM picture is the JPEG's picture.
  const QString jpg = Save(MakeSmooth(64, 48), "photo.jpg", 95);
  ASSERT_TRUE(Tool("img2dcm", {jpg, TempPath("jpeg.dcm")}));
  got = Load(TempPath("jpeg.dcm"), &p);
  ASSERT_EQ(got.Width(), 64);
  EXPECT_GT(PSNR(got, Load(jpg)), 40.0) << "colours as the JPEG's";
  EXPECT_GT(PSNR(got, MakeSmooth(64, 48)), 30.0);

  // 16-bit grey, without a window: shown over its value range.
  QByteArray raw;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      const uint16_t v = uint16_t(1000 + x * 4000 + y * 10);
      raw.append(char(v & 255)).append(char(v >> 8));
    }
  ASSERT_TRUE(WriteAll(TempPath("grey16.raw"), raw));
  ASSERT_TRUE(WriteAll(TempPath("grey16.txt"),
                       "(0008,0016) UI =SecondaryCaptureImageStorage\n(0008,0018) UI [1.2.826.0.1.3680043.2.1125.1]\n"
                       "(0010,0010) PN [Test^Grey]\n(0028,0002) US 1\n(0028,0004) CS [MONOCHROME2]\n"
                       "(0028,0010) US 8\n(0028,0011) US 16\n(0028,0100) US 16\n(0028,0101) US 16\n"
                       "(0028,0102) US 15\n(0028,0103) US 0\n(7fe0,0010) OW =grey16.raw\n"));
  ASSERT_TRUE(Tool("dump2dcm", {"+te", TempPath("grey16.txt"), TempPath("grey16.dcm")}));
  got = Load(TempPath("grey16.dcm"), &p);
  EXPECT_EQ(p.BitsPerSample, 16);
  ASSERT_EQ(got.PixelFormat(), ie8g);
  EXPECT_EQ(got.ScanLine(0)[0], 0) << "the smallest value is black";
  EXPECT_EQ(got.ScanLine(7)[15], 255) << "the largest is white";
  for (int x = 1; x < 16; ++x) EXPECT_GT(got.ScanLine(3)[x], got.ScanLine(3)[x - 1]);
  EXPECT_NEAR(got.ScanLine(0)[8], (8 * 4000) * 255 / (15 * 4000 + 70), 1);
}

TEST_F(IOReaderPeers, TargaFilesHonourEveryOrigin) {
  // 3 x 2 pixels, stored in file order 1..6; where each lands for each origin.
  const TRGB colour[6] = {CreateRGB(255, 0, 0), CreateRGB(0, 255, 0), CreateRGB(0, 0, 255),
                          CreateRGB(255, 255, 0), CreateRGB(0, 255, 255), CreateRGB(255, 0, 255)};
  struct Origin {
    const char* name;
    uint8_t bits;  // descriptor bits 5 (top) and 4 (right)
    int at[6][2];  // x, y of the file's pixel k
  } origins[] = {
      {"bottom left", 0x00, {{0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}, {2, 0}}},
      {"bottom right", 0x10, {{2, 1}, {1, 1}, {0, 1}, {2, 0}, {1, 0}, {0, 0}}},
      {"top left", 0x20, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}},
      {"top right", 0x30, {{2, 0}, {1, 0}, {0, 0}, {2, 1}, {1, 1}, {0, 1}}},
  };
  for (bool rle : {false, true}) {
    for (const Origin& o : origins) {
      SCOPED_TRACE(std::string(o.name) + (rle ? " rle" : ""));
      QByteArray f(18, '\0');
      f[2] = char(rle ? 10 : 2);
      f[12] = 3;
      f[14] = 2;
      f[16] = 24;
      f[17] = char(o.bits);
      for (int k = 0; k < 6; ++k) {
        if (rle) f.append(char(0));  // a raw packet of one pixel
        f.append(char(colour[k].b)).append(char(colour[k].g)).append(char(colour[k].r));
      }
      ASSERT_TRUE(WriteAll(TempPath("o.tga"), f));
      const TIEBitmap got = Load(TempPath("o.tga"));
      ASSERT_EQ(got.Width(), 3);
      for (int k = 0; k < 6; ++k) EXPECT_EQ(got.Pixel(o.at[k][0], o.at[k][1]), colour[k]) << "pixel " << k;
    }
  }
}

TEST_F(IOReaderPeers, TargaFilesOfImageMagickShowAsImageMagickReadsThem) {
  // ImageMagick's own reading, turned by the origin of the header, is the
  // yardstick; our reader and ImageMagick's must agree for its files.
  const QString src = Save(MakePicture(24, 16), "src.ppm");
  for (const QStringList& opts : {QStringList{}, QStringList{"-compress", "RLE"}, QStringList{"-orient", "top-left"}}) {
    SCOPED_TRACE(opts.join(' ').toStdString());
    ASSERT_TRUE(Tool("convert", QStringList{src} + opts + QStringList{"-type", "TrueColor", TempPath("im.tga")}));
    ASSERT_TRUE(Tool("convert", {TempPath("im.tga"), "-auto-orient", TempPath("im_read.ppm")}));
    EXPECT_TRUE(Load(TempPath("im.tga")).SameContent(Load(TempPath("im_read.ppm"))));
  }
}

TEST_F(IOReaderPeers, FilesThatEndEarlyKeepTheirFirstRowsAndSaySo) {
  struct Cut {
    const char* name;
    const char* ext;
  } cuts[] = {{"jpeg", "jpg"}, {"png", "png"}, {"tga", "tga"}, {"pcx", "pcx"}};
  for (const Cut& c : cuts) {
    SCOPED_TRACE(c.name);
    const TIEBitmap pic = MakeSmooth(256, 160);
    const QString path = Save(pic, QStringLiteral("whole.%1").arg(QLatin1String(c.ext)));
    TIOParams p;
    const TIEBitmap whole = Load(path, &p);
    EXPECT_TRUE(p.ReadWarning.isEmpty()) << "a whole file reads without a warning";
    const QByteArray data = ReadAll(path);
    const QString cutPath = TempPath(QStringLiteral("cut.%1").arg(QLatin1String(c.ext)));
    ASSERT_TRUE(WriteAll(cutPath, data.left(data.size() * 6 / 10)));
    TImageEnIO io;
    ASSERT_TRUE(io.LoadFromFile(cutPath)) << io.LastError().toStdString();
    EXPECT_TRUE(io.Params().ReadWarning.contains("ends early")) << io.Params().ReadWarning.toStdString();
    const TIEBitmap& got = *io.IEBitmap();
    ASSERT_EQ(got.Width(), 256);
    ASSERT_EQ(got.Height(), 160);
    // The first quarter of the rows came from the file and equal the whole picture's.
    for (int y = 0; y < 40; ++y)
      EXPECT_EQ(memcmp(got.ScanLine(y), whole.ScanLine(y), size_t(got.RowLen())), 0) << "row " << y;
  }
}

TEST_F(IOReaderPeers, FoldersFifosDevicesAndHugeFilesAreRefusedUnread) {
  QDir().mkpath(TempPath("folder.jpg"));
  const QString fifo = TempPath("pipe.jpg");
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // 5 GB of nothing (a sparse file), and 5 GB behind a JPEG header.
  const QString sparse = TempPath("sparse.bin"), sparseJpeg = TempPath("sparse.jpg");
  for (const QString& p : {sparse, sparseJpeg}) {
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    if (p == sparseJpeg) f.write("\xFF\xD8\xFF\xE0", 4);
    ASSERT_TRUE(f.resize(5LL << 30));
  }
  struct Case {
    QString path;
    const char* says;
  } cases[] = {{TempPath("folder.jpg"), "not a picture file"}, {fifo, "not a picture file"},
               {"/dev/zero", "not a picture file"}, {sparse, "not a picture file"}, {sparseJpeg, "too large"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    for (bool paramsOnly : {false, true}) {
      const mvtest::TCappedRun run = mvtest::RunWithMemoryCap(
          64 << 20,
          [&] {
            TImageEnIO io;
            const bool ok = paramsOnly ? io.ParamsFromFile(c.path) : io.LoadFromFile(c.path);
            return !ok && io.LastError().contains(c.says);
          },
          20);
      EXPECT_TRUE(run.finished && run.result) << run.what;
    }
    EXPECT_EQ(TImageEnIO::FindFileFormat(c.path), c.path == sparseJpeg ? ioJPEG : ioUnknown);
  }
}
