// Every writer against its own reader: lossless formats give back the same
// pixels (format and alpha included), JPEG at quality 90 stays above 40 dB.
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QProcess>

#include "IOTestSupport.h"
#include "imagepack/IEParallel.h"
#include "vcl/AtomicFile.h"

using namespace iotest;

namespace {

// One row of the table, filled by position, so the order of the fields is part of every row. A row
// that needs its own size must also spell out the TIFF compression before it, even when it writes
// another format.
struct RoundTrip {
  const char* name;
  const char* ext;
  TIEPixelFormat pf;
  bool alpha;
  // What comes back: the same format, or (for formats that store less) this one.
  TIEPixelFormat back;
  // Chooses both the source picture and the check: true uses the picture with hard edges and
  // demands equal pixels, false uses the smooth one and demands a minimum PSNR.
  bool lossless;
  TIOTIFFCompression tiff = ioTIFF_LZW;
  // The odd width makes one-bit rows end inside a byte: 37 pixels take 5 bytes with 3 bits left
  // over, so padding mistakes in a writer or reader show up.
  int w = 37, h = 23;
};

// Only pcx8 has a back format that differs from the one written: an 8-bit grey picture is expected
// to return as 24-bit RGB. The first string becomes part of the test's name, so it must be unique
// and hold only letters, digits or underscores.
const RoundTrip kTrips[] = {
    {"png24", "png", ie24RGB, false, ie24RGB, true},
    {"png24alpha", "png", ie24RGB, true, ie24RGB, true},
    {"png8", "png", ie8g, false, ie8g, true},
    {"png8alpha", "png", ie8g, true, ie8g, true},
    {"png1", "png", ie1g, false, ie1g, true},
    {"png48", "png", ie48RGB, false, ie48RGB, true},
    {"png48alpha", "png", ie48RGB, true, ie48RGB, true},
    {"bmp24", "bmp", ie24RGB, false, ie24RGB, true},
    {"bmp8", "bmp", ie8g, false, ie8g, true},
    {"bmp1", "bmp", ie1g, false, ie1g, true},
    {"tifNone", "tif", ie24RGB, false, ie24RGB, true, ioTIFF_UNCOMPRESSED},
    {"tifLzw", "tif", ie24RGB, false, ie24RGB, true, ioTIFF_LZW},
    {"tifPackbits", "tif", ie24RGB, false, ie24RGB, true, ioTIFF_PACKBITS},
    {"tifZip", "tif", ie24RGB, false, ie24RGB, true, ioTIFF_ZIP},
    {"tifAlpha", "tif", ie24RGB, true, ie24RGB, true, ioTIFF_ZIP},
    {"tif8", "tif", ie8g, false, ie8g, true, ioTIFF_LZW},
    {"tif8alpha", "tif", ie8g, true, ie8g, true, ioTIFF_LZW},
    {"tif1G4", "tif", ie1g, false, ie1g, true, ioTIFF_G4FAX},
    {"tif1G3", "tif", ie1g, false, ie1g, true, ioTIFF_G3FAX2D},
    {"tif1Packbits", "tif", ie1g, false, ie1g, true, ioTIFF_PACKBITS},
    {"tif48", "tif", ie48RGB, false, ie48RGB, true, ioTIFF_ZIP},
    {"tifJpeg", "tif", ie24RGB, false, ie24RGB, false, ioTIFF_JPEG, 64, 48},
    {"jp2", "jp2", ie24RGB, false, ie24RGB, true},
    {"jp2alpha", "jp2", ie24RGB, true, ie24RGB, true},
    {"jp2grey", "jp2", ie8g, false, ie8g, true},
    {"jp2deep", "jp2", ie48RGB, false, ie48RGB, true},
    {"j2k", "j2k", ie24RGB, false, ie24RGB, true},
    {"pcx24", "pcx", ie24RGB, false, ie24RGB, true},
    {"pcx8", "pcx", ie8g, false, ie24RGB, true},
    {"pcx1", "pcx", ie1g, false, ie1g, true},
    {"dcx", "dcx", ie24RGB, false, ie24RGB, true},
    {"tga24", "tga", ie24RGB, false, ie24RGB, true},
    {"tgaAlpha", "tga", ie24RGB, true, ie24RGB, true},
    {"tga8", "tga", ie8g, false, ie8g, true},
    {"ppm", "ppm", ie24RGB, false, ie24RGB, true},
    {"pgm", "pgm", ie8g, false, ie8g, true},
    {"pbm", "pbm", ie1g, false, ie1g, true},
    {"wbmp", "wbmp", ie1g, false, ie1g, true},
    {"ico", "ico", ie24RGB, false, ie24RGB, true, ioTIFF_LZW, 32, 32},
    {"psd24", "psd", ie24RGB, false, ie24RGB, true},
    {"psdAlpha", "psd", ie24RGB, true, ie24RGB, true},
    {"psd8", "psd", ie8g, false, ie8g, true},
    {"psd48", "psd", ie48RGB, false, ie48RGB, true},
    {"jpeg90", "jpg", ie24RGB, false, ie24RGB, false, ioTIFF_LZW, 96, 64},
    {"jpegGrey", "jpg", ie8g, false, ie8g, false, ioTIFF_LZW, 96, 64},
};

class IORoundTrip : public mvtest::MervaloTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(IORoundTrip, WriteThenReadGivesThePicture) {
  const RoundTrip& t = GetParam();
  // The lossy rows get a picture without hard edges, because block-transform coding rings around
  // edges and would pull the PSNR down for reasons that have nothing to do with the writer.
  TIEBitmap pic = t.lossless ? MakePicture(t.w, t.h, t.pf, t.alpha) : MakeSmooth(t.w, t.h, t.pf);
  TImageEnIO io;
  *io.IEBitmap() = pic;
  io.Params().JPEG_Quality = 90;
  io.Params().TIFF_Compression = t.tiff;
  io.Params().TIFF_JPEGQuality = 90;
  // The two resolutions differ so that swapped axes are noticed.
  io.Params().DpiX = 300;
  io.Params().DpiY = 150;
  QString path = TempPath(QStringLiteral("pic.%1").arg(QLatin1String(t.ext)));
  ASSERT_TRUE(io.SaveToFile(path)) << io.LastError().toStdString();

  // Read by content: the name no longer says what it is.
  QString hidden = TempPath(QStringLiteral("picture.data"));
  // A separate reader object then loads the renamed file, so neither the extension nor anything
  // left in the writer's parameters can supply the answer.
  ASSERT_TRUE(QFile::rename(path, hidden));
  TImageEnIO in;
  ASSERT_TRUE(in.LoadFromFile(hidden)) << in.LastError().toStdString();
  EXPECT_EQ(in.Params().FileType, TIOParams::FileTypeFromExtension(QLatin1String(t.ext)));
  const TIEBitmap& got = *in.IEBitmap();
  ASSERT_EQ(got.Width(), t.w);
  ASSERT_EQ(got.Height(), t.h);
  TIEBitmap want = pic;
  // The expectation is brought to the format that comes back before comparing. For pcx8 the grey
  // source becomes 24-bit RGB here, for the other rows nothing changes.
  if (t.back != want.PixelFormat()) want.ConvertTo(t.back);
  if (t.lossless) {
    EXPECT_EQ(got.PixelFormat(), t.back);
    EXPECT_TRUE(got.SameContent(want)) << "pixels differ";
    // Checked in both directions: a picture written without alpha must not gain a channel either.
    EXPECT_EQ(got.HasAlphaChannel(), t.alpha);
  } else {
    // With a peak of 255, 40 dB means a mean squared error of about 6.5, or roughly 2.5 levels per
    // sample.
    EXPECT_GT(PSNR(got, want), 40.0);
  }
  // A substring search in the list of extensions whose resolution is checked. PNG and BMP store
  // pixels per metre, so 300 dpi is kept as 11811, which is 299.9994 dpi, and the exact match
  // needs a reader that rounds.
  if (QByteArray("png tif jpg bmp pcx psd").contains(t.ext)) {
    EXPECT_EQ(in.Params().DpiX, 300);
    EXPECT_EQ(in.Params().DpiY, 150);
  }
}

// The lambda replaces the numeric index in the test names, so a failure reads as, for example,
// Formats/IORoundTrip.WriteThenReadGivesThePicture/png24.
INSTANTIATE_TEST_SUITE_P(Formats, IORoundTrip, ::testing::ValuesIn(kTrips),
                         [](const ::testing::TestParamInfo<RoundTrip>& i) { return std::string(i.param.name); });

class IOFiles : public mvtest::MervaloTest {};

TEST_F(IOFiles, GifKeepsFewColoursAndTransparency) {
  TIEBitmap pic = MakeFewColours(20, 14, true);
  TImageEnIO io;
  *io.IEBitmap() = pic;
  ASSERT_TRUE(io.SaveToFile(TempPath("a.gif"))) << io.LastError().toStdString();
  TImageEnIO in;
  ASSERT_TRUE(in.LoadFromFile(TempPath("a.gif"))) << in.LastError().toStdString();
  const TIEBitmap& got = *in.IEBitmap();
  ASSERT_TRUE(got.HasAlphaChannel());
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 20; ++x) {
      EXPECT_EQ(got.Alpha(x, y), pic.Alpha(x, y));
      // GIF marks transparency with a palette index, so the colour below a transparent pixel has
      // no place in the file and is not compared.
      if (pic.Alpha(x, y)) {
        EXPECT_EQ(got.Pixel(x, y), pic.Pixel(x, y));
      }
    }
  // A full-colour picture goes through colour reduction and stays close.
  *io.IEBitmap() = MakePicture(64, 48);
  ASSERT_TRUE(io.SaveToFile(TempPath("b.gif")));
  ASSERT_TRUE(in.LoadFromFile(TempPath("b.gif")));
  // The gradients hold far more than the 256 colours of a GIF palette, so only closeness can be
  // asked for: 25 dB is a mean squared error of about 206, or some 14 levels per sample.
  EXPECT_GT(PSNR(*in.IEBitmap(), MakePicture(64, 48)), 25.0);
}

TEST_F(IOFiles, JpegSettingsAndKeptMarkers) {
  TImageEnIO io;
  *io.IEBitmap() = MakePicture(64, 40);
  io.Params().JPEG_Progressive = true;
  io.Params().JPEG_Quality = 95;
  io.Params().JPEG_MarkerList.push_back({0xFE, QByteArray("kept comment")});
  // The length is given because the data contains a zero byte: 12 bytes for the name with its
  // terminator and 4 for the rest. Without it the array would end at the zero. 0xE2 is the APP2
  // marker, 0xFE above is a comment.
  io.Params().JPEG_MarkerList.push_back({0xE2, QByteArray("ICC_PROFILE\0fake", 16)});
  ASSERT_TRUE(io.SaveToFile(TempPath("p.jpg")));
  TImageEnIO in;
  ASSERT_TRUE(in.LoadFromFile(TempPath("p.jpg")));
  EXPECT_TRUE(in.Params().JPEG_Progressive);
  // The count must be right before the entries are indexed below. It also shows that markers the
  // writer adds by itself do not appear in the list.
  ASSERT_EQ(in.Params().JPEG_MarkerList.size(), 2u);
  EXPECT_EQ(in.Params().JPEG_MarkerList[0].Data, QByteArray("kept comment"));
  EXPECT_EQ(in.Params().JPEG_MarkerList[1].Marker, 0xE2);
  // Saving what was read writes the markers again.
  ASSERT_TRUE(in.SaveToFile(TempPath("q.jpg")));
  ASSERT_TRUE(io.LoadFromFile(TempPath("q.jpg")));
  // io still held its own two markers before this load, so a reader that appended to the list
  // instead of replacing it would give 4.
  EXPECT_EQ(io.Params().JPEG_MarkerList.size(), 2u);
  // Quality decides the size.
  *io.IEBitmap() = MakePicture(200, 150);
  io.Params().JPEG_Quality = 30;
  ASSERT_TRUE(io.SaveToFile(TempPath("low.jpg")));
  io.Params().JPEG_Quality = 98;
  ASSERT_TRUE(io.SaveToFile(TempPath("high.jpg")));
  // Asks for more than a factor of two, so that a small chance difference in size cannot pass for
  // an effect of the quality setting.
  EXPECT_LT(QFileInfo(TempPath("low.jpg")).size() * 2, QFileInfo(TempPath("high.jpg")).size());
  // Reduced decoding.
  io.Params().JPEG_Scale = 4;
  ASSERT_TRUE(io.LoadFromFile(TempPath("high.jpg")));
  // The stored picture is 200 pixels wide, and a scale of 4 gives 200 / 4 = 50.
  EXPECT_EQ(io.IEBitmap()->Width(), 50);
}

TEST_F(IOFiles, PngBackgroundAndCompression) {
  TImageEnIO io;
  *io.IEBitmap() = MakePicture(120, 80);
  io.Params().PNG_Background = TRGB2TColor(CreateRGB(10, 200, 30));
  io.Params().PNG_Compression = 0;
  ASSERT_TRUE(io.SaveToFile(TempPath("c0.png")));
  io.Params().PNG_Compression = 9;
  io.Params().PNG_Interlaced = true;
  ASSERT_TRUE(io.SaveToFile(TempPath("c9.png")));
  // Level 0 stores the rows without compressing them, so the level 9 file has to be smaller even
  // though it is interlaced as well.
  EXPECT_LT(QFileInfo(TempPath("c9.png")).size(), QFileInfo(TempPath("c0.png")).size());
  TImageEnIO in;
  ASSERT_TRUE(in.LoadFromFile(TempPath("c9.png")));
  EXPECT_TRUE(in.Params().PNG_HasBackground);
  EXPECT_EQ(TColor2TRGB(in.Params().PNG_Background), CreateRGB(10, 200, 30));
  EXPECT_TRUE(in.Params().PNG_Interlaced);
  EXPECT_TRUE(in.IEBitmap()->SameContent(MakePicture(120, 80)));
}

TEST_F(IOFiles, PngOfOneSampleAPixelIsAPaletteWhileTheColoursFit) {
  // 200 colours asked for as one 8-bit sample a pixel: a palette file that
  // reads back with the same pixels.
  TImageEnIO io;
  TIEBitmap few(50, 40, ie24RGB);
  // The colour depends on x alone, so the 50 columns give 50 different colours, well below the 256
  // entries of a PNG palette. Red runs from 0 to 196 in steps of 4.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 50; ++x) few.SetPixel(x, y, TRGB{uint8_t((x * 4) % 200), uint8_t(x % 7), 9});
  *io.IEBitmap() = few;
  io.Params().BitsPerSample = 8;
  io.Params().SamplesPerPixel = 1;
  for (bool interlaced : {false, true}) {
    io.Params().PNG_Interlaced = interlaced;
    ASSERT_TRUE(io.SaveToFile(TempPath("pal.png")));
    TImageEnIO in;
    ASSERT_TRUE(in.LoadFromFile(TempPath("pal.png")));
    // One sample a pixel in the file is the proof of a palette, since the pixels alone would also
    // match if the writer had fallen back to RGB.
    EXPECT_EQ(in.Params().SamplesPerPixel, 1) << interlaced;
    EXPECT_TRUE(in.IEBitmap()->SameContent(few)) << interlaced;
  }
  // More colours than a palette holds: written as RGB.
  *io.IEBitmap() = MakePicture(120, 80);
  // BitsPerSample and SamplesPerPixel still ask for one 8-bit sample. The result of 3 samples
  // below shows that the request gives way when the colours do not fit, rather than the colours
  // being reduced.
  io.Params().PNG_Interlaced = false;
  ASSERT_TRUE(io.SaveToFile(TempPath("rgb.png")));
  TImageEnIO in;
  ASSERT_TRUE(in.LoadFromFile(TempPath("rgb.png")));
  EXPECT_EQ(in.Params().SamplesPerPixel, 3);
  EXPECT_TRUE(in.IEBitmap()->SameContent(MakePicture(120, 80)));
}

TEST_F(IOFiles, PngsOfManyBandsReadBackExactlyAndAreTheSameOnAnyNumberOfThreads) {
  // Large enough for several deflate bands (about 1 MB of rows each).
  struct Case {
    const char* name;
    TIEBitmap pic;
    int level;
  } cases[] = {{"rgb alpha", MakePicture(1200, 1000, ie24RGB, true), 6},
               {"48-bit", MakePicture(700, 900, ie48RGB, true), 9},
               {"grey stored", MakePicture(1500, 1400, ie8g), 0},
               {"bits", MakePicture(2000, 5000, ie1g), 6}};
  const QString python = QStandardPaths::findExecutable("python3");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TImageEnIO io;
    *io.IEBitmap() = c.pic;
    io.Params().PNG_Compression = c.level;
    ie::SetMaxThreads(1);
    ASSERT_TRUE(io.SaveToFile(TempPath("one.png"))) << io.LastError().toStdString();
    ie::SetMaxThreads(0);
    ASSERT_TRUE(io.SaveToFile(TempPath("all.png")));
    // Compares the files byte for byte, which is stricter than equal pixels: where the bands are
    // cut and how they are compressed must not depend on the thread limit.
    EXPECT_EQ(ReadAll(TempPath("one.png")), ReadAll(TempPath("all.png")));
    TImageEnIO in;
    ASSERT_TRUE(in.LoadFromFile(TempPath("all.png"))) << in.LastError().toStdString();
    EXPECT_TRUE(in.IEBitmap()->SameContent(c.pic));
    // Without an interpreter only the independent check is left out; the comparisons above have
    // already run for this case.
    if (python.isEmpty()) continue;
    // Python's zlib, not libpng: every chunk's CRC, one zlib stream of every filtered row.
    const QString check = QStringLiteral(
        "import sys,zlib,struct\n"
        "d=open(sys.argv[1],'rb').read(); p=8; idat=b''; n=0\n"
        "while p<len(d):\n"
        "  l,=struct.unpack('>I',d[p:p+4]); t=d[p+4:p+8]; body=d[p+8:p+8+l]\n"
        "  assert struct.unpack('>I',d[p+8+l:p+12+l])[0]==zlib.crc32(t+body)\n"
        "  if t==b'IHDR': w,h,depth,ct=struct.unpack('>IIBB',body[:10])\n"
        "  if t==b'IDAT': idat+=body; n+=1\n"
        "  p+=12+l\n"
        "raw=zlib.decompress(idat)\n"
        "ch={0:1,2:3,4:2,6:4}[ct]; rb=(w*ch*depth+7)//8\n"
        "assert len(raw)==h*(rb+1), (len(raw),h,rb)\n"
        "assert all(raw[y*(rb+1)]<=4 for y in range(h))\n"
        "sys.exit(0 if n>1 or h*rb<(1<<20) else 3)\n");
    // The file name follows the -c script and so arrives as sys.argv[1]. The script skips the
    // 8-byte signature, walks the chunks and expects one filter byte of 0 to 4 before each row.
    // For the one-bit case that is 5000 * 251 = 1,255,000 bytes. A failed assert exits with 1, a
    // large picture in a single IDAT with 3, and execute returns a negative number if Python
    // cannot start or crashes.
    EXPECT_EQ(QProcess::execute(python, {"-c", check, TempPath("all.png")}), 0);
  }
}

TEST_F(IOFiles, ParamsFromFileReadsWithoutDecoding) {
  TImageEnIO io;
  *io.IEBitmap() = MakePicture(33, 21);
  io.Params().DpiX = io.Params().DpiY = 200;
  for (const char* ext : {"jpg", "png", "tif", "gif", "bmp", "jp2", "psd", "pcx", "tga", "ppm"}) {
    QString path = TempPath(QStringLiteral("x.%1").arg(QLatin1String(ext)));
    ASSERT_TRUE(io.SaveToFile(path)) << ext;
    TImageEnIO probe;
    // A 2 x 2 picture serves as a marker: if reading the parameters decoded the file, its width
    // would become 33.
    probe.IEBitmap()->Allocate(2, 2);
    ASSERT_TRUE(probe.ParamsFromFile(path)) << ext << probe.LastError().toStdString();
    EXPECT_EQ(probe.Params().Width, 33) << ext;
    EXPECT_EQ(probe.Params().Height, 21) << ext;
    EXPECT_EQ(probe.Params().ImageCount, 1) << ext;
    EXPECT_EQ(probe.Params().FileType, TIOParams::FileTypeFromExtension(QLatin1String(ext))) << ext;
    EXPECT_EQ(probe.IEBitmap()->Width(), 2) << ext << ": the picture must stay as it was";
  }
}

TEST_F(IOFiles, FailuresExplainThemselvesAndKeepTheOldFile) {
  TImageEnIO io;
  EXPECT_FALSE(io.LoadFromFile(TempPath("missing.png")));
  EXPECT_TRUE(io.LastError().contains("not found")) << io.LastError().toStdString();
  // The name says PNG but the content does not, so this must fail on what is in the file.
  ASSERT_TRUE(WriteAll(TempPath("text.png"), "just some text, no picture"));
  EXPECT_FALSE(io.LoadFromFile(TempPath("text.png")));
  EXPECT_TRUE(io.LastError().contains("not a picture file")) << io.LastError().toStdString();
  EXPECT_FALSE(io.SaveToFile(TempPath("empty.png")));
  EXPECT_FALSE(io.LastError().isEmpty());
  *io.IEBitmap() = MakePicture(10, 10);
  EXPECT_FALSE(io.SaveToFile(TempPath("pic.xyz")));
  EXPECT_TRUE(io.LastError().contains("xyz"));
  EXPECT_FALSE(io.SaveToFile(TempPath("pic.dcm")));
  EXPECT_TRUE(io.LastError().contains("DICOM"));

  // An interrupted write leaves the previous file untouched.
  QString path = TempPath("keep.png");
  ASSERT_TRUE(io.SaveToFile(path));
  QByteArray before = ReadAll(path);
  *io.IEBitmap() = MakePicture(50, 50);
  // Makes the next write fail. The picture was changed to 50 x 50 first, so any new data reaching
  // the old file would show in the comparison.
  vcl::testing::FailNextWrites(1);
  EXPECT_FALSE(io.SaveToFile(path));
  EXPECT_FALSE(io.LastError().isEmpty());
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_TRUE(QDir(QFileInfo(path).absolutePath()).entryList({"*tmp*"}, QDir::Files | QDir::Hidden).isEmpty()) << "no temporary file left";
}

TEST_F(IOFiles, SvgIsDrawnAtItsSize) {
  ASSERT_TRUE(WriteAll(TempPath("a.svg"), "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\">"
                                          "<rect x=\"0\" y=\"0\" width=\"20\" height=\"20\" fill=\"#00ff00\"/></svg>"));
  TImageEnIO io;
  ASSERT_TRUE(io.LoadFromFile(TempPath("a.svg"))) << io.LastError().toStdString();
  EXPECT_EQ(io.Params().FileType, ioSVG);
  EXPECT_EQ(io.IEBitmap()->Width(), 40);
  EXPECT_EQ(io.IEBitmap()->Pixel(5, 5), CreateRGB(0, 255, 0));
  // The rectangle covers x from 0 to 19, so (5, 5) lies inside it and (30, 5) in the empty right
  // half.
  EXPECT_EQ(io.IEBitmap()->Alpha(30, 5), 0) << "outside the shapes is transparent";
  EXPECT_FALSE(io.SaveToFile(TempPath("b.svg")));
}

TEST_F(IOFiles, PdfPagesOutAndIn) {
  TImageEnIO io;
  io.Params().DpiX = io.Params().DpiY = 72;
  io.Params().PDF_Title = QStringLiteral("Holiday");
  io.Params().PDF_Creator = QStringLiteral("Mervalo");
  TIEBitmap red(144, 72), blue(72, 144);
  red.Fill(CreateRGB(255, 0, 0));
  blue.Fill(CreateRGB(0, 0, 255));
  ASSERT_TRUE(io.SaveToFilePDF(TempPath("two.pdf"), {red, blue})) << io.LastError().toStdString();
  TImageEnIO in;
  // A PDF point is 1/72 inch, so writing and reading at 72 dpi gives one pixel per point and the
  // page sizes equal the bitmap sizes. The page index starts at 0, so 1 is the blue page.
  in.Params().PDF_Dpi = 72;
  ASSERT_TRUE(in.LoadFromFile(TempPath("two.pdf"), 1)) << in.LastError().toStdString();
  EXPECT_EQ(in.Params().ImageCount, 2);
  EXPECT_EQ(in.Params().PDF_Title, QStringLiteral("Holiday"));
  EXPECT_EQ(in.Params().PDF_Creator, QStringLiteral("Mervalo"));
  EXPECT_NEAR(in.IEBitmap()->Width(), 72, 1);
  EXPECT_NEAR(in.IEBitmap()->Height(), 144, 1);
  TRGB c = in.IEBitmap()->Pixel(36, 72);
  EXPECT_LT(c.r, 30);
  EXPECT_GT(c.b, 220);
  in.Params().PDF_Dpi = 144;
  ASSERT_TRUE(in.LoadFromFile(TempPath("two.pdf"), 0));
  // Page 0 is 144 points wide, and 144 * 144 / 72 = 288 pixels.
  EXPECT_NEAR(in.IEBitmap()->Width(), 288, 1);
  EXPECT_FALSE(in.LoadFromFile(TempPath("two.pdf"), 2));
  // The message counts pages from 1, so index 2 is reported as page 3.
  EXPECT_TRUE(in.LastError().contains("page 3"));
}

}  // namespace

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace {

// A CMYK JPEG as Photoshop writes it (Adobe marker, inverted ink values),
// made with libjpeg directly: our writer only writes RGB and grey.
TEST_F(IOFiles, CmykJpegIsReadAsRgb) {
  // fopen creates no folders, so the test folder has to exist first.
  QDir().mkpath(TempPath(""));
  QString path = TempPath("cmyk.jpg");
  FILE* f = fopen(QFile::encodeName(path).constData(), "wb");
  ASSERT_TRUE(f);
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = 16;
  c.image_height = 8;
  c.input_components = 4;
  c.in_color_space = JCS_CMYK;
  // The defaults are derived from in_color_space, so that must be set before this call. For CMYK
  // they keep four components without subsampling and switch the Adobe marker on.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 100, TRUE);
  jpeg_start_compress(&c, TRUE);
  // Left half: no ink except full black (stored inverted: K = 0); right half: pure cyan.
  uint8_t row[16 * 4];
  for (int x = 0; x < 16; ++x) {
    uint8_t* p = row + 4 * x;
    // 255 means no ink, so each RGB value is ink * K / 255. Black gives 255 * 0 / 255 = 0 in all
    // three, cyan gives red 0 and green and blue 255. The change at x = 8 falls on a block border,
    // so neither half bleeds into the other.
    if (x < 8) { p[0] = p[1] = p[2] = 255; p[3] = 0; }
    else { p[0] = 0; p[1] = p[2] = p[3] = 255; }
  }
  for (int y = 0; y < 8; ++y) {
    JSAMPROW r = row;
    jpeg_write_scanlines(&c, &r, 1);
  }
  // Writes out the remaining data and the end marker. The stdio destination does not close the
  // file, so fclose must come afterwards.
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  fclose(f);

  TImageEnIO io;
  ASSERT_TRUE(io.LoadFromFile(path)) << io.LastError().toStdString();
  // The parameters describe the file's four components, while the bitmap already holds converted
  // RGB.
  EXPECT_EQ(io.Params().SamplesPerPixel, 4);
  TRGB black = io.IEBitmap()->Pixel(2, 4), cyan = io.IEBitmap()->Pixel(13, 4);
  EXPECT_LT(black.r + black.g + black.b, 30);
  EXPECT_LT(cyan.r, 20);
  EXPECT_GT(cyan.g, 235);
  EXPECT_GT(cyan.b, 235);
}

}  // namespace
