// Hostile input: every reader gets cut and bit-flipped versions of small
// valid files and headers that claim enormous pictures. Each must answer
// with a picture or an error text, never crash, hang or allocate wildly.
// (These tests also run in the AddressSanitizer build.)
#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dctk.h>
#include <zlib.h>

#include <random>

#include "IOTestSupport.h"

using namespace iotest;

namespace {

// One format to damage. ext names the sample file, and pf, alpha and tiff shape the picture saved
// in it. name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits or underscores, as GoogleTest demands.
struct Sample {
  const char* name;
  const char* ext;
  TIEPixelFormat pf;
  bool alpha;
  TIOTIFFCompression tiff;
};

const Sample kSamples[] = {
    {"jpeg", "jpg", ie24RGB, false, ioTIFF_LZW},
    {"jpegGrey", "jpg", ie8g, false, ioTIFF_LZW},
    {"png", "png", ie24RGB, true, ioTIFF_LZW},
    {"pngBits", "png", ie1g, false, ioTIFF_LZW},
    {"tiffLzw", "tif", ie24RGB, true, ioTIFF_LZW},
    {"tiffJpeg", "tif", ie24RGB, false, ioTIFF_JPEG},
    {"tiffG4", "tif", ie1g, false, ioTIFF_G4FAX},
    {"tiffPackbits", "tif", ie8g, false, ioTIFF_PACKBITS},
    {"gif", "gif", ie24RGB, true, ioTIFF_LZW},
    {"jp2", "jp2", ie24RGB, false, ioTIFF_LZW},
    {"j2k", "j2k", ie8g, false, ioTIFF_LZW},
    {"bmp", "bmp", ie24RGB, false, ioTIFF_LZW},
    {"ppm", "ppm", ie24RGB, false, ioTIFF_LZW},
    {"pbm", "pbm", ie1g, false, ioTIFF_LZW},
    {"ico", "ico", ie24RGB, true, ioTIFF_LZW},
    {"pcx", "pcx", ie24RGB, false, ioTIFF_LZW},
    {"pcxGrey", "pcx", ie8g, false, ioTIFF_LZW},
    {"dcx", "dcx", ie24RGB, false, ioTIFF_LZW},
    {"tga", "tga", ie24RGB, true, ioTIFF_LZW},
    {"wbmp", "wbmp", ie1g, false, ioTIFF_LZW},
    {"psd", "psd", ie24RGB, true, ioTIFF_LZW},
    {"pdf", "pdf", ie24RGB, false, ioTIFF_LZW},
};

// Feed carries the contract that the parameterised test applies to every damaged copy. An error
// text counts as a correct answer, so the callers need not know which damage is still readable.
class IOReaderFuzz : public mvtest::MervaloTest, public ::testing::WithParamInterface<Sample> {
protected:
  // Loads data from a file and checks the contract: a sane picture, or an error text.
  void Feed(const QByteArray& data, const std::string& what) {
    // The .bin name gives no hint of the format, so the readers have just the bytes to go by.
    QString path = TempPath("fuzz.bin");
    ASSERT_TRUE(WriteAll(path, data));
    // Pass 0 reads the parameters alone and pass 1 the whole picture, each with a new TImageEnIO
    // so that no error or picture is left from the pass before.
    for (int pass = 0; pass < 2; ++pass) {
      TImageEnIO io;
      // At 36 dpi a page has a quarter of the pixels it has at 72, which keeps the many PDF rounds
      // short.
      io.Params().PDF_Dpi = 36;
      bool ok = pass == 0 ? io.ParamsFromFile(path) : io.LoadFromFile(path);
      if (ok && pass == 1) {
        const TIEBitmap& b = *io.IEBitmap();
        EXPECT_FALSE(b.IsEmpty()) << what;
        // Width is widened before the multiplication, since the product of two large int sides
        // could overflow and slip under the limit.
        EXPECT_LE((long long)b.Width() * b.Height(), TImageEnIO::MaxPixels) << what;
      }
      if (!ok) {
        EXPECT_FALSE(io.LastError().isEmpty()) << what;
      }
    }
  }
};

// Saves a 24 x 16 picture in the sample's format, then feeds the file whole, cut at many lengths,
// and with one byte damaged at a time.
TEST_P(IOReaderFuzz, CutAndFlippedFilesGiveAPictureOrAnError) {
  const Sample& s = GetParam();
  TImageEnIO io;
  *io.IEBitmap() = s.pf == ie1g ? MakePicture(24, 16, ie1g) : MakePicture(24, 16, s.pf, s.alpha);
  io.Params().TIFF_Compression = s.tiff;
  io.Params().DpiX = io.Params().DpiY = 72;
  QString src = TempPath(QStringLiteral("sample.%1").arg(QLatin1String(s.ext)));
  ASSERT_TRUE(io.SaveToFile(src)) << io.LastError().toStdString();
  const QByteArray good = ReadAll(src);
  // The damage below takes remainders by the file's size, so an empty file must stop the test
  // here.
  ASSERT_GT(good.size(), 8);
  Feed(good, "intact");

  // The seed depends on nothing but the file's size, so the same sample file gets the same damage
  // on every run and a failure can be repeated.
  std::mt19937 rng(12345u + uint32_t(good.size()));
  const int n = int(good.size());
  // PDF gets fewer rounds: cuts 7 bytes apart, 5 late cuts instead of 23, and 20 damaged copies
  // instead of 120.
  const bool slow = QByteArray(s.ext) == "pdf";
  // Cuts: every length in the header, then spread over the rest.
  for (int len = 0; len < std::min(n, 64); len += slow ? 7 : 1) Feed(good.left(len), "cut at " + std::to_string(len));
  // For a file of 1000 bytes, k = 1 keeps 64 + 936 / 24 = 103 bytes and k = 23 keeps 961. In a
  // file shorter than 64 the length exceeds the size, and left() then returns the whole file.
  for (int k = 1; k < (slow ? 6 : 24); ++k) Feed(good.left(64 + (n - 64) * k / 24), "cut late");
  // Single bit flips and overwritten bytes, header-heavy.
  for (int k = 0; k < (slow ? 20 : 120); ++k) {
    QByteArray bad = good;
    // Odd rounds hit the first 128 bytes, where headers lie, and even rounds hit any byte. Both
    // remainders stay inside the file, even one shorter than 128.
    int at = k % 2 ? int(rng() % uint32_t(std::min(n, 128))) : int(rng() % uint32_t(n));
    // Every third round overwrites the byte with 0xFF or 0x00, extreme values for sizes and
    // counts. The others flip one bit, which always changes the byte.
    if (k % 3 == 2) bad[at] = char(rng() % 2 ? 0xFF : 0x00);
    else bad[at] = char(bad[at] ^ char(1 << (rng() % 8)));
    Feed(bad, "flip at " + std::to_string(at));
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, IOReaderFuzz, ::testing::ValuesIn(kSamples),
                         [](const ::testing::TestParamInfo<Sample>& i) { return std::string(i.param.name); });

// The static builders return small files by hand whose headers are well formed but claim enormous
// sides, so that a reader gets as far as the size before it gives up. The integer helpers append
// in the byte order the format needs: le for TIFF, GIF and BMP, be for PNG, JPEG, PSD and JPEG
// 2000.
class IOReaderHostile : public mvtest::MervaloTest {
protected:
  static void le16(QByteArray& b, int v) { b.append(char(v & 255)); b.append(char((v >> 8) & 255)); }
  // The low half goes first: 100000 is 0x000186A0 and is appended as A0 86 01 00.
  static void le32(QByteArray& b, uint32_t v) { le16(b, int(v & 0xFFFF)); le16(b, int(v >> 16)); }
  static void be16(QByteArray& b, int v) { b.append(char((v >> 8) & 255)); b.append(char(v & 255)); }
  static void be32(QByteArray& b, uint32_t v) { be16(b, int(v >> 16)); be16(b, int(v & 0xFFFF)); }

  static QByteArray png() {
    QByteArray b("\x89PNG\r\n\x1A\n", 8);
    // The chunk's type is kept with its data because a PNG checksum covers both, but not the
    // length before them.
    QByteArray ihdr("IHDR");
    be32(ihdr, 100000); be32(ihdr, 100000);
    ihdr.append(char(8)); ihdr.append(char(2)); ihdr.append(3, '\0');
    // The length counts the data without the type: two sides of 4 bytes and 5 single bytes make
    // 13.
    be32(b, 13);
    b.append(ihdr);
    // The checksum is right for these bytes, so a reader cannot turn the file down for a bad CRC
    // before it looks at the size.
    be32(b, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(ihdr.constData()), uInt(ihdr.size()))));
    return b + QByteArray(64, '\0');
  }
  static QByteArray jpeg() {
    QByteArray b("\xFF\xD8\xFF\xC0", 4);
    // The frame header's length counts itself: 2 + 1 + 2 + 2 + 1 and three components of 3 bytes
    // make 17. The sides are 16-bit fields, so 65000 is near the most they can claim.
    be16(b, 17); b.append(char(8)); be16(b, 65000); be16(b, 65000); b.append(char(3));
    for (int c = 1; c <= 3; ++c) { b.append(char(c)); b.append(char(0x11)); b.append(char(0)); }
    // The scan header's length is 2 + 1 + 3 * 2 + 3 = 12, its last three bytes being the 0 to 63
    // coefficient range and the approximation byte.
    b.append("\xFF\xDA", 2); be16(b, 12); b.append(char(3));
    for (int c = 1; c <= 3; ++c) { b.append(char(c)); b.append(char(0)); }
    b.append(char(0)); b.append(char(63)); b.append(char(0));
    return b + QByteArray(64, '\0') + QByteArray("\xFF\xD9", 2);
  }
  static QByteArray tiff() {
    // The length is given because the literal holds a zero byte, at which the one-argument
    // constructor would stop.
    QByteArray b("II*\0", 4);
    le32(b, 8);
    // Each row is tag, field type (3 is a 16-bit value, 4 a 32-bit one) and value. The directory
    // ends at 8 + 2 + 9 * 12 + 4 = 122 and 200 bytes follow, so the strip at 200 with 64 bytes
    // lies inside the file and the sides are what is wrong.
    const int tags[][3] = {{256, 4, 100000}, {257, 4, 100000}, {258, 3, 8}, {259, 3, 1}, {262, 3, 1},
                           {273, 4, 200}, {277, 3, 1}, {278, 4, 100000}, {279, 4, 64}};
    // The count must match the rows of tags, which TIFF wants in ascending order.
    le16(b, 9);
    // Writing a 16-bit value as 32 bits is right here: in little-endian order it lands in the
    // first two bytes of the value field, where it belongs.
    for (auto& t : tags) { le16(b, t[0]); le16(b, t[1]); le32(b, 1); le32(b, uint32_t(t[2])); }
    le32(b, 0);
    return b + QByteArray(200, '\x55');
  }
  static QByteArray gif() {
    QByteArray b("GIF89a");
    // 0x80 announces a global colour table of two entries, which are the 6 bytes appended next.
    le16(b, 65535); le16(b, 65535); b.append(char(0x80)); b.append(2, '\0');
    b.append(6, '\x20');
    b.append(',');
    // The frame covers the whole claimed screen. 65535 * 65535 is 4294836225, more than a signed
    // 32-bit int can hold.
    le16(b, 0); le16(b, 0); le16(b, 65535); le16(b, 65535); b.append(char(0));
    b.append(char(2)); b.append(char(2)); b.append("\x4C\x01", 2); b.append(char(0)); b.append(';');
    return b;
  }
  static QByteArray bmp() {
    QByteArray b("BM");
    // The pixels start at 54, after the file header of 14 bytes and the info header of 40.
    le32(b, 100); le32(b, 0); le32(b, 54); le32(b, 40);
    le32(b, 100000); le32(b, 100000); le16(b, 1); le16(b, 24);
    le32(b, 0); le32(b, 0); le32(b, 2835); le32(b, 2835); le32(b, 0); le32(b, 0);
    return b + QByteArray(64, '\x7F');
  }
  static QByteArray psd() {
    QByteArray b("8BPS");
    // PSD stores the height before the width; 8 is the depth and the last 3 is the RGB mode.
    be16(b, 1); b.append(6, '\0'); be16(b, 3); be32(b, 100000); be32(b, 100000); be16(b, 8); be16(b, 3);
    // Three empty sections come before the compression field, whose 0 means raw data.
    be32(b, 0); be32(b, 0); be32(b, 0); be16(b, 0);
    return b + QByteArray(64, '\0');
  }
  static QByteArray pcx() {
    QByteArray b(128, '\0');
    b[0] = 0x0A; b[1] = 5; b[2] = 1; b[3] = 8;
    // These are the right and bottom edges, 0xFEFE = 65278 each. The left and top edges are 0, so
    // both sides come to 65279 pixels.
    b[8] = b[9] = b[10] = b[11] = char(0xFE);
    // Three planes of 65535 bytes a line, enough for the claimed width at 8 bits.
    b[65] = 3; b[66] = char(0xFF); b[67] = char(0xFF);
    return b + QByteArray(64, '\0');
  }
  static QByteArray tga() {
    QByteArray b(18, '\0');
    // Type 2 is uncompressed true colour. Bytes 12 to 15 make both sides 65535.
    b[2] = 2; b[12] = b[13] = b[14] = b[15] = char(0xFF); b[16] = 24;
    return b + QByteArray(64, '\0');
  }
  static QByteArray j2k() {
    QByteArray b("\xFF\x4F\xFF\x51", 4);
    // The segment length is 2 + 2 + 8 * 4 + 2 + 3 = 41 for one component. The tile is as large as
    // the picture, so one tile claims all of it.
    be16(b, 41); be16(b, 0); be32(b, 100000); be32(b, 100000); be32(b, 0); be32(b, 0);
    be32(b, 100000); be32(b, 100000); be32(b, 0); be32(b, 0); be16(b, 1);
    // The depth is stored less one, so 7 means 8 bits unsigned, followed by a sampling step of 1
    // both ways.
    b.append(char(7)); b.append(char(1)); b.append(char(1));
    return b + QByteArray("\xFF\xD9", 2);
  }
};

TEST_F(IOReaderHostile, HugeClaimedSizesAreRefusedBeforeAllocation) {
  // ourCheck marks the rows whose error must contain "too large"; the others may fail with any
  // text that is not empty.
  struct Case { const char* name; QByteArray data; bool ourCheck; };
  const Case cases[] = {
      {"png", png(), false}, {"jpeg", jpeg(), true}, {"tiff", tiff(), true}, {"gif", gif(), true},
      {"bmp", bmp(), false}, {"psd", psd(), true}, {"pcx", pcx(), true}, {"tga", tga(), true},
      {"ppm", QByteArray("P6\n100000 100000\n255\n") + QByteArray(64, '\0'), false}, {"j2k", j2k(), false},
      {"svg", QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100000\" height=\"100000\"><rect width=\"5\" height=\"5\"/></svg>"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString path = TempPath(QStringLiteral("huge.%1").arg(QLatin1String(c.name)));
    ASSERT_TRUE(WriteAll(path, c.data));
    TImageEnIO io;
    EXPECT_FALSE(io.LoadFromFile(path));
    EXPECT_FALSE(io.LastError().isEmpty());
    if (c.ourCheck) {
      EXPECT_TRUE(io.LastError().contains("too large")) << io.LastError().toStdString();
    }
    EXPECT_TRUE(io.IEBitmap()->IsEmpty());
  }
}

// A small monochrome DICOM file (and one that claims 65535 x 65535).
QString writeDicom(const QString& path, Uint16 rows, Uint16 cols, bool withPixels) {
  DcmFileFormat ff;
  DcmDataset* ds = ff.getDataset();
  ds->putAndInsertString(DCM_SOPClassUID, UID_SecondaryCaptureImageStorage);
  ds->putAndInsertString(DCM_SOPInstanceUID, "1.2.3.4.5.6.7");
  ds->putAndInsertString(DCM_PatientName, "Doe^John");
  ds->putAndInsertString(DCM_PatientSex, "M");
  ds->putAndInsertString(DCM_StudyDate, "20240102");
  ds->putAndInsertString(DCM_Modality, "OT");
  ds->putAndInsertUint16(DCM_SamplesPerPixel, 1);
  ds->putAndInsertString(DCM_PhotometricInterpretation, "MONOCHROME2");
  ds->putAndInsertUint16(DCM_Rows, rows);
  ds->putAndInsertUint16(DCM_Columns, cols);
  ds->putAndInsertUint16(DCM_BitsAllocated, 8);
  ds->putAndInsertUint16(DCM_BitsStored, 8);
  ds->putAndInsertUint16(DCM_HighBit, 7);
  ds->putAndInsertUint16(DCM_PixelRepresentation, 0);
  if (withPixels) {
    // rows is widened first, because both sides are promoted to int and 65535 * 65535 would
    // overflow it.
    std::vector<Uint8> px(size_t(rows) * cols);
    // The cast keeps the low 8 bits, so the ramp wraps: pixel 37 is 259 - 256 = 3.
    for (size_t i = 0; i < px.size(); ++i) px[i] = Uint8(i * 7);
    ds->putAndInsertUint8Array(DCM_PixelData, px.data(), unsigned(px.size()));
  }
  OFCondition st = ff.saveFile(QFile::encodeName(path).constData(), EXS_LittleEndianExplicit);
  return st.good() ? path : QString();
}

TEST_F(IOReaderHostile, DicomReadsWithTagsAndSurvivesDamage) {
  // DCMTK opens the file itself and makes no folders, so the folder has to exist first.
  QDir().mkpath(TempPath(""));
  QString path = writeDicom(TempPath("a.dcm"), 12, 10, true);
  ASSERT_FALSE(path.isEmpty());
  TImageEnIO io;
  ASSERT_TRUE(io.LoadFromFile(path)) << io.LastError().toStdString();
  EXPECT_EQ(io.Params().FileType, ioDICOM);
  // Rows and columns differ, 12 and 10, so swapped sides would show.
  EXPECT_EQ(io.IEBitmap()->Width(), 10);
  EXPECT_EQ(io.IEBitmap()->Height(), 12);
  EXPECT_EQ(io.IEBitmap()->PixelFormat(), ie8g);
  EXPECT_TRUE(io.Params().DICOM_Tags.join('\n').contains("PatientName: Doe^John")) << io.Params().DICOM_Tags.join('\n').toStdString();
  QString huge = writeDicom(TempPath("huge.dcm"), 65535, 65535, false);
  EXPECT_FALSE(io.LoadFromFile(huge));
  EXPECT_TRUE(io.LastError().contains("too large")) << io.LastError().toStdString();

  const QByteArray good = ReadAll(path);
  std::mt19937 rng(99);
  for (int k = 0; k < 80; ++k) {
    // Rounds 0 to 19 cut the file at twentieths of its length, the first leaving it empty. The 60
    // after them keep the length and overwrite one byte at random.
    QByteArray bad = k < 20 ? good.left(int(good.size()) * k / 20) : good;
    if (k >= 20) bad[int(rng() % uint32_t(bad.size()))] = char(rng());
    ASSERT_TRUE(WriteAll(TempPath("bad.dcm"), bad));
    TImageEnIO in;
    if (!in.LoadFromFile(TempPath("bad.dcm"))) EXPECT_FALSE(in.LastError().isEmpty());
    else EXPECT_FALSE(in.IEBitmap()->IsEmpty());
  }
}

TEST_F(IOReaderHostile, CameraRawGarbageIsAnError) {
  // Raw files are recognised by their own magic, or (TIFF-based ones) by name.
  QByteArray raf = QByteArray("FUJIFILMCCD-RAW 0201FF383501") + QByteArray(300, '\x11');
  ASSERT_TRUE(WriteAll(TempPath("x.raf"), raf));
  TImageEnIO io;
  EXPECT_EQ(TImageEnIO::FindFileFormat(TempPath("x.raf")), ioRAW);
  EXPECT_FALSE(io.LoadFromFile(TempPath("x.raf")));
  EXPECT_FALSE(io.LastError().isEmpty());
  *io.IEBitmap() = MakePicture(16, 16);
  ASSERT_TRUE(io.SaveToFile(TempPath("t.tif")));
  // The same bytes now have two names, and the format found must differ: RAW for .nef, TIFF for
  // .tif.
  ASSERT_TRUE(QFile::copy(TempPath("t.tif"), TempPath("t.nef")));
  EXPECT_EQ(TImageEnIO::FindFileFormat(TempPath("t.nef")), ioRAW);
  EXPECT_EQ(TImageEnIO::FindFileFormat(TempPath("t.tif")), ioTIFF);
  TImageEnIO in;
  // The content is a valid TIFF, yet under the .nef name loading must fail and not fall back to
  // reading it as one.
  EXPECT_FALSE(in.LoadFromFile(TempPath("t.nef")));
  EXPECT_FALSE(in.LastError().isEmpty());
}

}  // namespace

namespace {

// Every PSD colour mode against every depth, with enough raw data for the
// largest reading: none may read past its planes.
TEST_F(IOReaderHostile, PsdModesAndDepthsAreCheckedTogether) {
  for (int mode : {0, 1, 2, 3, 4, 7, 8, 9})
    for (int depth : {1, 8, 16, 32}) {
      QByteArray b("8BPS");
      // These lambdas hide the class's helpers of the same names and append to b directly.
      auto be16 = [&b](int v) { b.append(char((v >> 8) & 255)); b.append(char(v & 255)); };
      auto be32 = [&](uint32_t v) { be16(int(v >> 16)); be16(int(v & 0xFFFF)); };
      // Four channels, so that CMYK (mode 4) has all its planes; the height of 5 comes before the
      // width of 7.
      be16(1); b.append(6, '\0'); be16(4); be32(5); be32(7); be16(depth); be16(mode);
      // Indexed mode (2) needs a palette of 256 * 3 = 768 bytes; in the other modes the section is
      // empty.
      be32(mode == 2 ? 768 : 0);
      if (mode == 2) b.append(768, '\x40');
      be32(0); be32(0); be16(0);
      // Height, width, channels and 4 bytes a sample: 560 bytes, enough even at 32 bits.
      b.append(5 * 7 * 4 * 4, '\x7F');
      ASSERT_TRUE(WriteAll(TempPath("m.psd"), b));
      TImageEnIO io;
      // A combination may be read or refused. If it is read, a width of 7 shows that the sides
      // were not swapped.
      if (io.LoadFromFile(TempPath("m.psd"))) {
        EXPECT_EQ(io.IEBitmap()->Width(), 7);
      } else {
        EXPECT_FALSE(io.LastError().isEmpty());
      }
    }
}

}  // namespace
