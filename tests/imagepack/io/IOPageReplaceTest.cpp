// Replacing one picture of a GIF, DCX or TIFF file of several: the chosen
// picture is the new one, every other picture reads back as before, and a
// damaged file or a wrong index fails without touching the file.
#include <random>

#include "IOTestSupport.h"
#include "MultiPictureFiles.h"

using namespace iotest;

namespace {

const TRGB kRed = CreateRGB(255, 0, 0), kGreen = CreateRGB(0, 255, 0), kBlue = CreateRGB(0, 0, 255),
           kYellow = CreateRGB(255, 255, 0);

struct Frame {
  TIEBitmap picture;
  int delay;
};

Frame ReadFrame(const QString& path, int index) {
  TImageEnIO io;
  EXPECT_TRUE(io.LoadFromFile(path, index)) << io.LastError().toStdString();
  return {*io.IEBitmap(), io.Params().GIF_DelayTime};
}

int Pictures(const QString& path) {
  TImageEnIO io;
  return io.ParamsFromFile(path) ? io.Params().ImageCount : 0;
}

class IOPageReplace : public mvtest::MervaloTest {
protected:
  void SetUp() override {
    MervaloTest::SetUp();
    QDir().mkpath(TempPath(""));
  }
};

TEST_F(IOPageReplace, AGifFrameIsReplacedAndTheOthersKeepPixelsDelaysAndLoop) {
  const QString path = TempPath("anim.gif");
  ASSERT_TRUE(WriteGifFrames(path, 12, 8, {kRed, kGreen, kBlue}, {10, 20, 30}));
  TIEBitmap pic = Filled(12, 8, kYellow);
  pic.SetPixel(3, 3, kBlue);
  TImageEnIO io(&pic);
  ASSERT_TRUE(io.ReplaceFilePage(path, 1)) << io.LastError().toStdString();

  ASSERT_EQ(Pictures(path), 3);
  const Frame f0 = ReadFrame(path, 0), f1 = ReadFrame(path, 1), f2 = ReadFrame(path, 2);
  EXPECT_EQ(f0.picture.Pixel(5, 5), kRed);
  EXPECT_EQ(f1.picture.Pixel(5, 5), kYellow);
  EXPECT_EQ(f1.picture.Pixel(3, 3), kBlue);
  EXPECT_EQ(f2.picture.Pixel(5, 5), kBlue);
  EXPECT_EQ(f0.delay, 10);
  EXPECT_EQ(f1.delay, 20);  // the replaced frame keeps its place in the animation
  EXPECT_EQ(f2.delay, 30);
  EXPECT_TRUE(ReadAll(path).contains("NETSCAPE2.0"));
}

TEST_F(IOPageReplace, AGifFrameWithTransparencyAndALargerPictureGrowTheScreen) {
  const QString path = TempPath("grow.gif");
  ASSERT_TRUE(WriteGifFrames(path, 6, 4, {kRed, kGreen}, {5, 5}));
  TIEBitmap pic = Filled(10, 7, kYellow);
  pic.EnsureAlphaChannel();
  pic.SetAlpha(0, 0, 0);
  TImageEnIO io(&pic);
  ASSERT_TRUE(io.ReplaceFilePage(path, 0)) << io.LastError().toStdString();
  ASSERT_EQ(Pictures(path), 2);
  const Frame f0 = ReadFrame(path, 0), f1 = ReadFrame(path, 1);
  EXPECT_EQ(f0.picture.Width(), 10);
  EXPECT_EQ(f0.picture.Height(), 7);
  EXPECT_EQ(f0.picture.Pixel(9, 6), kYellow);
  ASSERT_TRUE(f0.picture.HasAlphaChannel());
  EXPECT_EQ(f0.picture.Alpha(0, 0), 0);
  // The second frame still covers its old place; the new area shows frame 0.
  EXPECT_EQ(f1.picture.Pixel(2, 2), kGreen);
  EXPECT_EQ(f1.picture.Pixel(8, 5), kYellow);
}

TEST_F(IOPageReplace, ADcxPageIsReplacedAndTheOthersKeepTheirBytes) {
  const QString path = TempPath("pages.dcx");
  ASSERT_TRUE(WriteDcxPages(path, {Filled(9, 5, kRed), Filled(7, 3, kGreen), Filled(4, 4, kBlue)}));
  const QByteArray before = ReadAll(path);
  TIEBitmap pic = Filled(20, 11, kYellow);
  TImageEnIO io(&pic);
  ASSERT_TRUE(io.ReplaceFilePage(path, 2)) << io.LastError().toStdString();
  ASSERT_EQ(Pictures(path), 3);
  const Frame p0 = ReadFrame(path, 0), p1 = ReadFrame(path, 1), p2 = ReadFrame(path, 2);
  EXPECT_EQ(p0.picture.Width(), 9);
  EXPECT_EQ(p0.picture.Pixel(1, 1), kRed);
  EXPECT_EQ(p1.picture.Width(), 7);
  EXPECT_EQ(p1.picture.Pixel(1, 1), kGreen);
  EXPECT_EQ(p2.picture.Width(), 20);
  EXPECT_EQ(p2.picture.Pixel(1, 1), kYellow);
  // The first pages are copied as they were stored: the bytes after the
  // table (of as many entries as before) are the old ones.
  EXPECT_EQ(ReadAll(path).mid(16, 100), before.mid(16, 100));
}

TEST_F(IOPageReplace, ATiffPageGoesThroughThePageReplacement) {
  const QString path = TempPath("pages.tif");
  for (TRGB c : {kRed, kGreen}) {
    TIEBitmap page = Filled(5, 5, c);
    TImageEnIO io(&page);
    ASSERT_TRUE(io.InsertToFileTIFF(path));
  }
  TIEBitmap pic = Filled(5, 5, kBlue);
  TImageEnIO io(&pic);
  ASSERT_TRUE(io.ReplaceFilePage(path, 0)) << io.LastError().toStdString();
  ASSERT_EQ(Pictures(path), 2);
  EXPECT_EQ(ReadFrame(path, 0).picture.Pixel(2, 2), kBlue);
  EXPECT_EQ(ReadFrame(path, 1).picture.Pixel(2, 2), kGreen);
}

TEST_F(IOPageReplace, WrongIndexOrSingleFormatFailsAndLeavesTheFile) {
  const QString gif = TempPath("anim.gif"), png = TempPath("one.png");
  ASSERT_TRUE(WriteGifFrames(gif, 4, 4, {kRed, kGreen}, {1, 1}));
  TIEBitmap pic = Filled(4, 4, kYellow);
  TImageEnIO io(&pic);
  ASSERT_TRUE(io.SaveToFile(png));
  const QByteArray gifBytes = ReadAll(gif), pngBytes = ReadAll(png);
  for (int index : {-1, 2, 99}) {
    EXPECT_FALSE(io.ReplaceFilePage(gif, index)) << index;
    EXPECT_FALSE(io.LastError().isEmpty());
  }
  EXPECT_FALSE(io.ReplaceFilePage(png, 0));
  EXPECT_EQ(ReadAll(gif), gifBytes);
  EXPECT_EQ(ReadAll(png), pngBytes);
  EXPECT_EQ(QDir(TempPath("")).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file is left";
}

// The old file is read as hostile input: cut or bit-flipped files are
// refused or replaced, never read past their end (this test also runs in
// the AddressSanitizer build).
class IOReaderPageSplice : public IOPageReplace {};

TEST_F(IOReaderPageSplice, DamagedGifAndDcxFilesNeverCrash) {
  const QString gif = TempPath("anim.gif"), dcx = TempPath("pages.dcx");
  ASSERT_TRUE(WriteGifFrames(gif, 6, 5, {kRed, kGreen, kBlue}, {1, 2, 3}));
  ASSERT_TRUE(WriteDcxPages(dcx, {Filled(6, 5, kRed), Filled(6, 5, kGreen)}));
  std::mt19937 rng(17);
  for (const QString& path : {gif, dcx}) {
    const QByteArray good = ReadAll(path);
    const QString work = path + ".work" + path.right(4);
    for (int round = 0; round < 160; ++round) {
      QByteArray bad = good;
      if (round < 40) bad.truncate(int(rng() % uint32_t(good.size())));
      else
        for (int k = 0; k < 3; ++k) bad[int(rng() % uint32_t(bad.size()))] = char(rng());
      ASSERT_TRUE(WriteAll(work, bad));
      TIEBitmap pic = Filled(6, 5, kYellow);
      TImageEnIO io(&pic);
      if (!io.ReplaceFilePage(work, 1)) {
        EXPECT_FALSE(io.LastError().isEmpty());
        EXPECT_EQ(ReadAll(work), bad) << "a refused file stays as it was";
      }
    }
  }
}

}  // namespace
