// Multi-page TIFF: append, insert, replace and delete pages; untouched pages
// keep their stored data (a JPEG-compressed page is not encoded again).
#include "IOTestSupport.h"

using namespace iotest;

namespace {

// Gives each page a plain colour, so that the order of the pages can be read back as a list of
// colours.
class IOTiffPages : public mvtest::MervaloTest {
protected:
  static TIEBitmap Solid(int w, int h, TRGB c) {
    TIEBitmap b(w, h);
    b.Fill(c);
    return b;
  }
  // The colour of the centre of every page, read one page at a time.
  std::vector<TRGB> Pages(const QString& path) {
    std::vector<TRGB> out;
    TImageEnIO io;
    if (!io.ParamsFromFile(path)) return out;
    int n = io.Params().ImageCount;
    for (int i = 0; i < n; ++i) {
      if (!io.LoadFromFile(path, i)) return {};
      out.push_back(io.IEBitmap()->Pixel(io.IEBitmap()->Width() / 2, io.IEBitmap()->Height() / 2));
    }
    return out;
  }
};

TEST_F(IOTiffPages, AppendInsertReplaceDelete) {
  const TRGB red = CreateRGB(255, 0, 0), green = CreateRGB(0, 255, 0), blue = CreateRGB(0, 0, 255), grey = CreateRGB(128, 128, 128);
  QString path = TempPath("pages.tif");
  TImageEnIO io;
  *io.IEBitmap() = Solid(20, 10, red);
  ASSERT_TRUE(io.InsertToFileTIFF(path)) << io.LastError().toStdString();  // new file
  *io.IEBitmap() = Solid(30, 15, blue);
  ASSERT_TRUE(io.InsertToFileTIFF(path));  // appended
  *io.IEBitmap() = Solid(16, 16, green);
  // The index is the place the new page takes, counted from 0: green becomes page 1 and blue moves
  // to 2.
  ASSERT_TRUE(io.InsertToFileTIFF(path, 1));  // between
  EXPECT_EQ(Pages(path), (std::vector<TRGB>{red, green, blue}));

  *io.IEBitmap() = Solid(8, 8, grey);
  ASSERT_TRUE(io.ReplaceFileTIFF(path, 2));
  EXPECT_EQ(Pages(path), (std::vector<TRGB>{red, green, grey}));
  TImageEnIO one;
  ASSERT_TRUE(one.LoadFromFile(path, 2));
  // The replacement has its own size, so the page's dimensions must change with its pixels.
  EXPECT_EQ(one.IEBitmap()->Width(), 8);
  EXPECT_EQ(one.Params().ImageIndex, 2);
  EXPECT_EQ(one.Params().ImageCount, 3);

  ASSERT_TRUE(io.DeleteTIFFPage(path, 0));
  EXPECT_EQ(Pages(path), (std::vector<TRGB>{green, grey}));

  EXPECT_FALSE(io.DeleteTIFFPage(path, 5));
  // Index 5 is named as page 6 in the message, and the failed call must leave the two pages in
  // place.
  EXPECT_TRUE(io.LastError().contains("no page 6")) << io.LastError().toStdString();
  EXPECT_FALSE(io.ReplaceFileTIFF(TempPath("none.tif"), 0));
  ASSERT_TRUE(io.DeleteTIFFPage(path, 1));
  // A TIFF needs at least one page, so deleting the only one is refused and the file stays
  // readable.
  EXPECT_FALSE(io.DeleteTIFFPage(path, 0)) << "the last page stays";
  EXPECT_EQ(Pages(path), (std::vector<TRGB>{green}));
}

// Mixes JPEG, G4 and LZW pages, then inserts a page in front so that each old page moves up by
// one.
TEST_F(IOTiffPages, UntouchedPagesKeepTheirStoredData) {
  QString path = TempPath("mixed.tif");
  TImageEnIO io;
  *io.IEBitmap() = MakeSmooth(64, 48);
  io.Params().TIFF_Compression = ioTIFF_JPEG;
  ASSERT_TRUE(io.InsertToFileTIFF(path));
  *io.IEBitmap() = MakePicture(40, 30, ie1g);
  io.Params().TIFF_Compression = ioTIFF_G4FAX;
  ASSERT_TRUE(io.InsertToFileTIFF(path));
  *io.IEBitmap() = MakePicture(40, 30, ie24RGB, true);
  io.Params().TIFF_Compression = ioTIFF_LZW;
  ASSERT_TRUE(io.InsertToFileTIFF(path));

  std::vector<TIEBitmap> before;
  TImageEnIO in;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(in.LoadFromFile(path, i)) << in.LastError().toStdString();
    before.push_back(*in.IEBitmap());
  }
  // in last loaded page 2, so this is the compression of the LZW page.
  EXPECT_EQ(in.Params().TIFF_Compression, ioTIFF_LZW);
  *io.IEBitmap() = MakePicture(10, 10, ie8g);
  ASSERT_TRUE(io.InsertToFileTIFF(path, 0));
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(in.LoadFromFile(path, i + 1)) << in.LastError().toStdString();
    // Exact equality is meaningful for the JPEG page too: decoding the same stored data repeats
    // the same pixels, while encoding it again would normally alter some.
    EXPECT_TRUE(in.IEBitmap()->SameContent(before[size_t(i)])) << "page " << i + 1;
  }
  ASSERT_TRUE(in.LoadFromFile(path, 1));
  EXPECT_EQ(in.Params().TIFF_Compression, ioTIFF_JPEG);
  ASSERT_TRUE(in.LoadFromFile(path, 2));
  EXPECT_EQ(in.Params().TIFF_Compression, ioTIFF_G4FAX);
}

}  // namespace
