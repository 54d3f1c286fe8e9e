// EXIF, GPS and IPTC: what we write is read back by us, by exiv2's view of
// the file and by exiftool; injection leaves the compressed picture alone.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
#include <exiv2/exiv2.hpp>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include "IOTestSupport.h"

using namespace iotest;

namespace {

// Each test puts known EXIF, GPS and IPTC values into a TImageEnIO, writes a file and reads it
// back through a second object, so nothing left in memory can pass for file content. FillExif and
// ExpectExif share one set of values and must be changed together; the exiftool test repeats some
// of them as its own literals. The JPEG injection test works on a finished file and compares its
// scan bytes after each step. Separate tests cover orientation, with a table of expected pixels,
// and a maker note planted with exiv2.
class IOMetadata : public mvtest::MervaloTest {
protected:
  // ExpectExif does not look at the image description, the digitized date or the keywords set
  // here; the exiftool test counts the keywords.
  void FillExif(TIOParams& p) {
    p.EXIF_HasEXIFData = true;
    p.EXIF_Make = "Testmaker";
    p.EXIF_Model = "Model 7";
    p.EXIF_Copyright = "(c) Someone";
    p.EXIF_Software = "Mervalo v7.09.00";
    p.EXIF_ImageDescription = "A test";
    p.EXIF_DateTimeOriginal = "2024:05:06 07:08:09";
    p.EXIF_DateTimeDigitized = "2024:05:06 07:08:10";
    p.EXIF_UserComment = QString::fromUtf8("Bearbeitet mit Mervalo v7.09.00");
    // An EXIF user comment begins with an eight-byte character code, hence the length of 8.
    p.EXIF_UserCommentCode = QByteArray(8, ' ');
    p.EXIF_Orientation = 6;
    p.EXIF_ISOSpeedRatings[0] = 400;
    p.EXIF_FocalLength = 35.5;
    p.EXIF_FNumber = 2.8;
    // EXIF stores this as a fraction of two integers. ExpectExif compares it as a double with
    // almost no tolerance, so the writer has to find a fraction that divides back to 0.004.
    p.EXIF_ExposureTime = 1.0 / 250;
    p.EXIF_Flash = 1;
    p.EXIF_ExposureBiasValue = -0.5;
    p.SetGPSLatitude(48.1372);
    // EXIF keeps coordinates unsigned, as degrees, minutes and seconds with a letter for the
    // hemisphere. -11.5756 becomes 11° 34' 32.16" with "W", which ExpectExif checks along with the
    // sign.
    p.SetGPSLongitude(-11.5756);
    p.GPSAltitude = 519.5;
    p.GPSMapDatum = "WGS-84";
    // The longer side is brought to 160 and the ratio kept: 300 * 160 / 400 gives the height of
    // 120 that ExpectExif wants.
    p.UpdateEXIFThumbnail(MakeSmooth(400, 300), 160);
    p.IPTC_Info.AddStringData(2, 5, QString::fromUtf8("Überschrift"));
    p.IPTC_Info.AddStringData(2, 120, "Caption text");
    // Data set 2:25 may occur more than once, so both keywords must survive as entries of their
    // own.
    p.IPTC_Info.AddStringData(2, 25, "key1");
    p.IPTC_Info.AddStringData(2, 25, "key2");
  }

  void ExpectExif(const TIOParams& p) {
    EXPECT_TRUE(p.EXIF_HasEXIFData);
    EXPECT_EQ(p.EXIF_Make, "Testmaker");
    EXPECT_EQ(p.EXIF_Model, "Model 7");
    EXPECT_EQ(p.EXIF_Copyright, "(c) Someone");
    EXPECT_EQ(p.EXIF_Software, "Mervalo v7.09.00");
    EXPECT_EQ(p.EXIF_DateTimeOriginal, "2024:05:06 07:08:09");
    EXPECT_EQ(p.EXIF_UserComment, "Bearbeitet mit Mervalo v7.09.00");
    EXPECT_EQ(p.EXIF_UserCommentCode, QByteArray(8, ' '));
    EXPECT_EQ(p.EXIF_Orientation, 6);
    EXPECT_EQ(p.EXIF_ISOSpeedRatings[0], 400);
    EXPECT_DOUBLE_EQ(p.EXIF_FocalLength, 35.5);
    EXPECT_DOUBLE_EQ(p.EXIF_FNumber, 2.8);
    EXPECT_DOUBLE_EQ(p.EXIF_ExposureTime, 1.0 / 250);
    EXPECT_DOUBLE_EQ(p.EXIF_ExposureBiasValue, -0.5);
    EXPECT_EQ(p.EXIF_Flash, 1);
    // FillExif never sets this field; the library has to supply it along with the GPS data.
    EXPECT_EQ(p.GPSVersionID, "2.2.0.0");
    // 1e-4 degrees is 0.36 seconds of arc, room for the rounding in the conversion to degrees,
    // minutes and seconds.
    EXPECT_NEAR(p.GPSLatitude(), 48.1372, 1e-4);
    EXPECT_NEAR(p.GPSLongitude(), -11.5756, 1e-4);
    EXPECT_EQ(p.GPSLongitudeRef, "W");
    EXPECT_DOUBLE_EQ(p.GPSAltitude, 519.5);
    EXPECT_EQ(p.GPSMapDatum, "WGS-84");
    EXPECT_EQ(p.EXIF_Bitmap.Width(), 160);
    EXPECT_EQ(p.EXIF_Bitmap.Height(), 120);
    int caption = p.IPTC_Info.IndexOf(2, 120);
    // Stops before a negative index is used to fetch the caption. ASSERT leaves only this helper;
    // the calling test runs on.
    ASSERT_GE(caption, 0);
    EXPECT_EQ(p.IPTC_Info.GetStringData(caption), "Caption text");
    EXPECT_EQ(p.IPTC_Info.GetStringData(p.IPTC_Info.IndexOf(2, 5)), QString::fromUtf8("Überschrift"));
  }
};

TEST_F(IOMetadata, WrittenWithThePictureAndReadBack) {
  for (const char* ext : {"jpg", "tif", "png", "jp2", "psd"}) {
    TImageEnIO io;
    *io.IEBitmap() = MakeSmooth(64, 48);
    FillExif(io.Params());
    QString path = TempPath(QStringLiteral("m.%1").arg(QLatin1String(ext)));
    ASSERT_TRUE(io.SaveToFile(path)) << ext << io.LastError().toStdString();
    TImageEnIO in;
    ASSERT_TRUE(in.LoadFromFile(path)) << in.LastError().toStdString();
    SCOPED_TRACE(ext);
    ExpectExif(in.Params());
    // Reading the parameters without the picture is a separate call and must find the same block.
    TImageEnIO probe;
    ASSERT_TRUE(probe.ParamsFromFile(path));
    EXPECT_EQ(probe.Params().EXIF_Make, "Testmaker");
  }
}

TEST_F(IOMetadata, ExiftoolReadsWhatWeWrite) {
  QString exiftool = QStandardPaths::findExecutable("exiftool");
  if (exiftool.isEmpty()) GTEST_SKIP() << "exiftool is not installed";
  TImageEnIO io;
  *io.IEBitmap() = MakeSmooth(64, 48);
  FillExif(io.Params());
  QString path = TempPath("tool.jpg");
  ASSERT_TRUE(io.SaveToFile(path));
  QProcess p;
  // -n asks for plain numbers, so Orientation is 6 and not a phrase, and the GPS values are signed
  // decimals. -Warning puts any complaint of exiftool about the file into the JSON, where the last
  // check looks for it.
  p.start(exiftool, {"-j", "-n", "-charset", "iptc=UTF8", "-Make", "-Model", "-Orientation", "-ISO", "-FocalLength", "-FNumber",
                     "-ExposureTime", "-DateTimeOriginal", "-UserComment", "-GPSLatitude", "-GPSLongitude", "-GPSAltitude",
                     "-Caption-Abstract", "-Keywords", "-ThumbnailImage", "-Copyright", "-Warning", path});
  ASSERT_TRUE(p.waitForFinished(30000));
  // exiftool's JSON is an array with one object per file, so one path gives one element.
  QJsonArray arr = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
  ASSERT_EQ(arr.size(), 1);
  QJsonObject o = arr[0].toObject();
  EXPECT_EQ(o["Make"].toString(), "Testmaker");
  EXPECT_EQ(o["Model"].toString(), "Model 7");
  EXPECT_EQ(o["Orientation"].toInt(), 6);
  EXPECT_EQ(o["ISO"].toInt(), 400);
  EXPECT_DOUBLE_EQ(o["FocalLength"].toDouble(), 35.5);
  EXPECT_DOUBLE_EQ(o["FNumber"].toDouble(), 2.8);
  EXPECT_DOUBLE_EQ(o["ExposureTime"].toDouble(), 0.004);
  EXPECT_EQ(o["DateTimeOriginal"].toString(), "2024:05:06 07:08:09");
  EXPECT_EQ(o["UserComment"].toString().trimmed(), "Bearbeitet mit Mervalo v7.09.00");
  EXPECT_NEAR(o["GPSLatitude"].toDouble(), 48.1372, 1e-4);
  EXPECT_NEAR(o["GPSLongitude"].toDouble(), -11.5756, 1e-4);
  EXPECT_DOUBLE_EQ(o["GPSAltitude"].toDouble(), 519.5);
  EXPECT_EQ(o["Caption-Abstract"].toString(), "Caption text");
  // Two keywords come as a JSON array; a single one would be a plain value, and toArray() would
  // then be empty.
  EXPECT_EQ(o["Keywords"].toArray().size(), 2);
  EXPECT_EQ(o["Copyright"].toString(), "(c) Someone");
  // Without -b exiftool prints only a placeholder for binary data, so just the presence of the
  // thumbnail is checked.
  EXPECT_TRUE(o.contains("ThumbnailImage"));
  EXPECT_FALSE(o.contains("Warning")) << o["Warning"].toString().toStdString();
}

// The entropy-coded data of the main picture (its single scan comes last;
// the thumbnail inside the EXIF block has a scan of its own before it).
QByteArray scanData(const QByteArray& jpeg) {
  // Inside entropy-coded data an FF byte is followed by a stuffed 00 or a restart marker, so FF DA
  // cannot turn up there and the last hit is the scan header.
  int sos = jpeg.lastIndexOf(QByteArray("\xFF\xDA", 2));
  return sos < 0 ? QByteArray() : jpeg.mid(sos);
}

TEST_F(IOMetadata, InjectionLeavesThePictureDataAlone) {
  TImageEnIO io;
  *io.IEBitmap() = MakeSmooth(80, 60);
  QString path = TempPath("plain.jpg");
  ASSERT_TRUE(io.SaveToFile(path));
  QByteArray before = scanData(ReadAll(path));
  // scanData returns an empty array when it finds no scan; without this check two empty results
  // would compare equal below.
  ASSERT_FALSE(before.isEmpty());

  // This object has no picture loaded; injection needs only its parameters and the existing file.
  TImageEnIO meta;
  FillExif(meta.Params());
  ASSERT_TRUE(meta.InjectJpegEXIF(path)) << meta.LastError().toStdString();
  ASSERT_TRUE(meta.InjectJpegIPTC(path)) << meta.LastError().toStdString();
  EXPECT_EQ(scanData(ReadAll(path)), before);
  TImageEnIO in;
  ASSERT_TRUE(in.ParamsFromFile(path));
  ExpectExif(in.Params());

  // Changing one field keeps the others; removing the IPTC keeps the EXIF.
  TImageEnIO edit;
  // Reading first fills edit with the fields already in the file, so those not changed below are
  // there to be written again.
  ASSERT_TRUE(edit.ParamsFromFile(path));
  edit.Params().EXIF_Copyright.clear();
  edit.Params().EXIF_Artist = "Artist";
  // Injecting an empty IPTC list has to remove the block, as the count of 0 below shows.
  edit.Params().ResetIPTC();
  ASSERT_TRUE(edit.InjectJpegEXIF(path));
  ASSERT_TRUE(edit.InjectJpegIPTC(path));
  ASSERT_TRUE(in.ParamsFromFile(path));
  EXPECT_EQ(in.Params().EXIF_Artist, "Artist");
  EXPECT_TRUE(in.Params().EXIF_Copyright.isEmpty());
  EXPECT_EQ(in.Params().EXIF_Make, "Testmaker");
  EXPECT_EQ(in.Params().IPTC_Info.Count(), 0);
  EXPECT_EQ(scanData(ReadAll(path)), before);

  ASSERT_TRUE(edit.RemoveMetadata(path)) << edit.LastError().toStdString();
  ASSERT_TRUE(in.ParamsFromFile(path));
  EXPECT_FALSE(in.Params().EXIF_HasEXIFData);
  EXPECT_EQ(in.Params().IPTC_Info.Count(), 0);
  EXPECT_EQ(scanData(ReadAll(path)), before);
}

TEST_F(IOMetadata, ResetExifAndSaveDropsTheBlock) {
  TImageEnIO io;
  *io.IEBitmap() = MakeSmooth(32, 32);
  FillExif(io.Params());
  ASSERT_TRUE(io.SaveToFile(TempPath("a.jpg")));
  // Loading into the same object makes the parameters come from the file, so the reset below acts
  // on a block that was really read.
  ASSERT_TRUE(io.LoadFromFile(TempPath("a.jpg")));
  ASSERT_TRUE(io.Params().EXIF_HasEXIFData);
  io.Params().ResetEXIF();
  ASSERT_TRUE(io.SaveToFile(TempPath("b.jpg")));
  TImageEnIO in;
  ASSERT_TRUE(in.LoadFromFile(TempPath("b.jpg")));
  EXPECT_FALSE(in.Params().EXIF_HasEXIFData);
  // The GPS data lives inside the EXIF block and has to go with it.
  EXPECT_TRUE(in.Params().GPSVersionID.isEmpty());
  EXPECT_GE(in.Params().IPTC_Info.IndexOf(2, 120), 0) << "the IPTC data is not part of the EXIF block";
}

// 2 x 3 picture, pixel value = 10 * row + column + 1, as stored.
TIEBitmap twoByThree() {
  // All six values differ, so any wrong turn or mirroring shows. The last pixel is 10 * 2 + 1 + 1
  // = 22, and the value 1 occurs only at (0, 0).
  TIEBitmap b(2, 3, ie8g);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 2; ++x) b.ScanLine(y)[x] = uint8_t(10 * y + x + 1);
  return b;
}

// Width and height are those after turning; rows is indexed [y][x].
struct OrientCase {
  int orientation;
  int w, h;
  std::vector<std::vector<int>> rows;  // the upright picture
};

// Values 1 to 4 keep the 2 x 3 size, 5 to 8 swap the sides. For 6, a quarter turn clockwise, the
// left column 1, 11, 21 read from the bottom up becomes the top row 21, 11, 1.
const OrientCase kOrient[] = {
    {1, 2, 3, {{1, 2}, {11, 12}, {21, 22}}},
    {2, 2, 3, {{2, 1}, {12, 11}, {22, 21}}},
    {3, 2, 3, {{22, 21}, {12, 11}, {2, 1}}},
    {4, 2, 3, {{21, 22}, {11, 12}, {1, 2}}},
    {5, 3, 2, {{1, 11, 21}, {2, 12, 22}}},
    {6, 3, 2, {{21, 11, 1}, {22, 12, 2}}},
    {7, 3, 2, {{22, 12, 2}, {21, 11, 1}}},
    {8, 3, 2, {{2, 12, 22}, {1, 11, 21}}},
};

TEST_F(IOMetadata, OrientationTurnsUprightForAllEightValues) {
  for (const OrientCase& c : kOrient) {
    SCOPED_TRACE(c.orientation);
    TImageEnIO io;
    *io.IEBitmap() = twoByThree();
    io.IEBitmap()->EnsureAlphaChannel();
    // Marks the pixel of value 1, so the check below can tell that alpha moves together with the
    // colour.
    io.IEBitmap()->SetAlpha(0, 0, 7);
    io.Params().EXIF_HasEXIFData = true;
    io.Params().EXIF_Orientation = c.orientation;
    // PNG stores grey and alpha without loss, which the exact comparisons need.
    QString path = TempPath("o.png");
    ASSERT_TRUE(io.SaveToFile(path));

    TImageEnIO as;  // without the request the picture stays as stored
    ASSERT_TRUE(as.LoadFromFile(path));
    EXPECT_EQ(as.IEBitmap()->Width(), 2);
    EXPECT_EQ(as.Params().EXIF_Orientation, c.orientation);

    TImageEnIO up;
    up.Params().EnableAdjustOrientation = true;
    ASSERT_TRUE(up.LoadFromFile(path));
    const TIEBitmap& b = *up.IEBitmap();
    // Guards the loops below, which index the expected rows and the bitmap with the same x and y.
    ASSERT_EQ(b.Width(), c.w);
    ASSERT_EQ(b.Height(), c.h);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        EXPECT_EQ(b.ScanLine(y)[x], c.rows[size_t(y)][size_t(x)]) << x << "," << y;
        EXPECT_EQ(b.Alpha(x, y), c.rows[size_t(y)][size_t(x)] == 1 ? 7 : 255);
      }
    EXPECT_EQ(up.Params().EXIF_Orientation, 1) << "a later save must not turn it again";
  }
  // The 1-bit path packs bits.
  TIEBitmap bw(2, 3, ie1g);
  bw.SetPixel(0, 0, CreateRGB(255, 255, 255));
  // Called directly, without a file. Orientation 6 sends stored (x, y) to (2 - y, x), so the white
  // pixel at (0, 0) must land at (2, 0).
  IEAdjustOrientation(bw, 6);
  EXPECT_EQ(bw.Width(), 3);
  EXPECT_EQ(bw.Pixel(2, 0), CreateRGB(255, 255, 255));
  EXPECT_EQ(bw.Pixel(0, 0), CreateRGB(0, 0, 0));
}

}  // namespace

namespace {

// Canon camera settings in the maker note: what the editor reads the ISO
// from when the EXIF ISO field is 0. The file is made with exiv2 itself.
TEST_F(IOMetadata, MakerNoteIsReadAndSurvivesASave) {
  TImageEnIO io;
  *io.IEBitmap() = MakeSmooth(40, 30);
  QString path = TempPath("canon.jpg");
  ASSERT_TRUE(io.SaveToFile(path));
  {
    // The inner block ends exiv2's hold on the file before the reader under test opens it.
    auto img = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    img->readMetadata();
    Exiv2::ExifData& ed = img->exifData();
    // exiv2 chooses the maker note format by the make, so a Canon note needs this entry.
    ed["Exif.Image.Make"] = "Canon";
    ed["Exif.Image.Model"] = "Canon EOS Test";
    Exiv2::UShortValue cs;
    std::string values;
    // Entry 0 is the array's size in bytes, as Canon writes it.
    for (int i = 0; i < 40; ++i) values += (i ? " " : "") + std::to_string(i == 0 ? 80 : i == 16 ? 17 : i);
    // The text holds 40 numbers of two bytes each, hence 80 in entry 0. Entry 16 is 17 and not 16,
    // so its value cannot be mistaken for its index.
    cs.read(values);
    ed.add(Exiv2::ExifKey("Exif.Canon.CameraSettings"), &cs);
    ed["Exif.Photo.Flash"] = uint16_t(0);  // a real 0: the flash did not fire
    img->writeMetadata();
  }
  // Returns -1 when the entry is missing, which an unsigned 16-bit setting can never hold.
  auto isoOf = [](const TIOParams& p) -> int64_t {
    // exiv2 lists the camera settings array one entry per index.
    for (const TIEMakerNoteTag& t : p.EXIF_MakerNote)
      if (t.Group == "CanonCs" && t.Tag == 16 && t.Values.size() == 1) return t.Values[0];
    return -1;
  };
  TImageEnIO in;
  ASSERT_TRUE(in.LoadFromFile(path)) << in.LastError().toStdString();
  ASSERT_FALSE(in.Params().EXIF_MakerNote.empty());

  EXPECT_EQ(isoOf(in.Params()), 17);
  // Tags without a field of their own (the maker note) go along with a save.
  in.Params().EXIF_Copyright = "changed";
  ASSERT_TRUE(in.SaveToFile(TempPath("again.jpg")));
  TImageEnIO again;
  ASSERT_TRUE(again.ParamsFromFile(TempPath("again.jpg")));
  EXPECT_EQ(again.Params().EXIF_Copyright, "changed");
  EXPECT_EQ(isoOf(again.Params()), 17);
  // exiv2 looks for the key itself, because a field that reads 0 need not mean the tag is in the
  // file.
  auto img = Exiv2::ImageFactory::open(QFile::encodeName(TempPath("again.jpg")).toStdString());
  img->readMetadata();
  EXPECT_NE(img->exifData().findKey(Exiv2::ExifKey("Exif.Photo.Flash")), img->exifData().end()) << "a stored 0 is a value";
}

}  // namespace
