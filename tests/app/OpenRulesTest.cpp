// The rules of opening pictures that need no window: sources by name, recent
// files, new names, zoom filter, size warning, file kinds, DICOM captions,
// channel split and ZIP entries.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "MervaloTest.h"
#include "app/OpenPicture.h"

using namespace opening;

// The marker may sit anywhere in the name, so numbered names such as MervScan1 still match. The
// first row of the table that fits wins, which makes the order of the rows part of the behaviour:
// moving a row can change the result for a name holding two markers. A name with no marker gives
// Blank here.
TEST(OpenRules, NameSelectsTheSourceByContainmentInTableOrder) {
  struct Case { const char* name; TSource source; } cases[] = {
      {"close", TSource::Close},
      {"RGB_ChannelFoto.jpg", TSource::RGBChannel},
      {"Testbild", TSource::Testbild},
      {"AVI_Video3", TSource::AVIVideo},
      {"VideoCapture", TSource::VideoCapture},
      {"MervScan1", TSource::MervScan},
      {"Clipboard", TSource::Clipboard},
      {"Desktop", TSource::Desktop},
      {"Pic_3", TSource::PicStrip},
      {"Collage", TSource::Collage},
      {"SnapDesk_2", TSource::SnapDesk},
      {"Neu1", TSource::Blank},
      {"Clipboard_close", TSource::Close},          // "close" is tested first
      {"Pic_Desktop", TSource::Desktop},            // "Desktop" comes before "Pic_"
      {"clipboard", TSource::Blank},                // markers are case-sensitive
      {"RGB_Channel", TSource::RGBChannel},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SourceOfName(QString::fromUtf8(c.name), false, true), c.source) << c.name;
  // Every marker of the table is reachable by its own name.
  for (const TSourceRow& row : SourceTable())
    EXPECT_EQ(SourceOfName(QString::fromLatin1(row.marker), false, false), row.source) << row.marker;
}

// With the first flag set, the markers in the path are ignored, and the second flag alone decides
// between File and Blank. Only with the first flag clear does "close" in the path count.
TEST(OpenRules, ARealFileIsNeverTakenForASource) {
  EXPECT_EQ(SourceOfName("/photos/close-up Clipboard.jpg", true, false), TSource::File);
  EXPECT_EQ(SourceOfName("/photos/close-up.jpg", true, true), TSource::Blank);
  EXPECT_EQ(SourceOfName("/photos/close-up.jpg", false, false), TSource::Close);
}

TEST(OpenRules, RecentFileCaptionsDoubleTheAmpersandAndKeepOtherCharacters) {
  struct Case { const char* path; const char* caption; } cases[] = {
      {"/a/b.jpg", "/a/b.jpg"},
      {"/Tom & Jerry/b.jpg", "/Tom && Jerry/b.jpg"},
      {"/a&b&c.png", "/a&&b&&c.png"},
      {"/Bilder/Ræder/æ.jpg", "/Bilder/Ræder/æ.jpg"},  // æ is an ordinary letter
  };
  for (const auto& c : cases) {
    const QString path = QString::fromUtf8(c.path);
    EXPECT_EQ(RecentCaption(path), QString::fromUtf8(c.caption));
    // Caption and path must convert back and forth without loss, because a doubled ampersand turns
    // into one again while a single one is dropped. "/a&b&c.png" becomes "/a&&b&&c.png" and then
    // "/a&b&c.png" again.
    EXPECT_EQ(RecentPathOfCaption(RecentCaption(path)), path);
  }
  EXPECT_EQ(RecentPathOfCaption("&/a/b.jpg"), "/a/b.jpg");  // a hot-key mark is dropped
}

// The return value tells whether the list changed: true for a new path, false for one already
// listed or an empty one.
TEST(OpenRules, RecentFilesKeepFiveWithoutDuplicates) {
  QStringList paths;
  // Each new path goes to the front, so adding 1 to 5 leaves 5 first and 1 last.
  for (int i = 1; i <= 5; ++i) EXPECT_TRUE(AddRecentFile(paths, QStringLiteral("/p/%1.jpg").arg(i)));
  EXPECT_EQ(paths, QStringList({"/p/5.jpg", "/p/4.jpg", "/p/3.jpg", "/p/2.jpg", "/p/1.jpg"}));
  EXPECT_FALSE(AddRecentFile(paths, "/p/3.jpg"));  // already there: the order stays
  EXPECT_EQ(paths.size(), 5);
  EXPECT_EQ(paths.first(), "/p/5.jpg");
  EXPECT_TRUE(AddRecentFile(paths, "/p/6.jpg"));  // the oldest falls off
  EXPECT_EQ(paths, QStringList({"/p/6.jpg", "/p/5.jpg", "/p/4.jpg", "/p/3.jpg", "/p/2.jpg"}));
  EXPECT_FALSE(AddRecentFile(paths, QString()));
}

// The lowest free number is taken, not the highest plus one: with only Neu2 open the answer is
// Neu1. The flag chooses between the prefixes "Neu" and "New".
TEST(OpenRules, NewPictureNamesAreUniqueAmongOpenDocuments) {
  EXPECT_EQ(NewPictureName(true, {}), "Neu1");
  EXPECT_EQ(NewPictureName(true, {"Neu1"}), "Neu2");
  EXPECT_EQ(NewPictureName(true, {"Neu1", "Neu2"}), "Neu3");
  EXPECT_EQ(NewPictureName(true, {"Neu2", "/x/y.jpg"}), "Neu1");  // a closed one's number is free again
  EXPECT_EQ(NewPictureName(false, {"New1"}), "New2");
}

TEST(OpenRules, ZoomFilterByEstimatedSize) {
  // The sizes in the rows work out at six bytes per pixel: 2048 x 2560 x 6 = 31,457,280 bytes,
  // which is exactly 30 x 1,048,576. One more line of pixels adds 12,288 bytes and tips the choice
  // to rfFastLinear. The setting rfNone blocks the change only for a large picture; a small one
  // gets rfLanczos3 whatever the setting.
  struct Case { int w, h; TResampleFilter setting; bool change; TResampleFilter filter; bool setting2; } cases[] = {
      {5000, 3000, rfLanczos3, true, rfFastLinear, true},   // about 86 MB
      {5000, 3000, rfNone, false, rfLanczos3, false},       // no filter set: nothing changes
      {1000, 800, rfFastLinear, true, rfLanczos3, false},
      {1000, 800, rfNone, true, rfLanczos3, false},
      {2048, 2560, rfBicubic, true, rfLanczos3, false},     // exactly 30 MB is not above
      {2048, 2561, rfBicubic, true, rfFastLinear, true},
  };
  for (const auto& c : cases) {
    const TZoomFilterChoice z = ZoomFilterFor(c.w, c.h, c.setting);
    EXPECT_EQ(z.change, c.change) << c.w << "x" << c.h;
    // The filter is compared only when a change is asked for, so the filter given in the rfNone
    // row for 5000 x 3000 is a mere placeholder.
    if (c.change) {
      EXPECT_EQ(z.docFilter, c.filter) << c.w << "x" << c.h;
    }
    EXPECT_EQ(z.changeSetting, c.setting2) << c.w << "x" << c.h;
  }
}

// Each side is tested on its own and the limit itself is still allowed: 6000 x 6000 passes, while
// 6001 x 10 warns in spite of its small area.
TEST(OpenRules, SizeWarningAboveSixThousandPixels) {
  EXPECT_FALSE(NeedsSizeWarning(6000, 6000));
  EXPECT_TRUE(NeedsSizeWarning(6001, 10));
  EXPECT_TRUE(NeedsSizeWarning(10, 6001));
  EXPECT_TRUE(SizeWarningText().startsWith(QString::fromUtf8("Sie benutzen eine Bildgröße von H o.B > 6000 Bildpunkten.")));
  EXPECT_TRUE(SizeWarningText().endsWith("Sonst entstehen sehr lange Bearbeitungszeiten !"));
}

// Only the last extension counts, in any mix of upper and lower case, so "avi.jpg" is no video and
// "my.photo.jpg" keeps "my.photo" as its bare name. The encryption mark needs the underscore
// before the dollar sign.
TEST(OpenRules, FileKindsByExtension) {
  EXPECT_TRUE(IsVideoFile("/v/a.mpeg"));
  EXPECT_TRUE(IsVideoFile("/v/a.MoV"));
  EXPECT_FALSE(IsOpenDialogVideo("/v/a.mpeg"));  // the open command's list is shorter
  EXPECT_TRUE(IsOpenDialogVideo("/v/a.mkv"));
  EXPECT_FALSE(IsVideoFile("/v/avi.jpg"));
  EXPECT_TRUE(IsDicomFile("/d/x.V2"));
  EXPECT_TRUE(IsDicomFile("/d/x.dcm"));
  EXPECT_TRUE(IsMultiPageFile("/d/x.tiff"));
  EXPECT_TRUE(IsMultiPageFile("/d/x.Pdf"));
  EXPECT_FALSE(IsMultiPageFile("/d/x.png"));
  EXPECT_TRUE(LooksEncrypted(QString::fromUtf8("/p/Foto_$\u00AF.png")));
  EXPECT_TRUE(LooksEncrypted("/p/Foto_$.png"));
  EXPECT_FALSE(LooksEncrypted("/p/Foto$.png"));
  EXPECT_EQ(BareName("/p/my.photo.jpg"), "my.photo");
}

// Values are picked by their place in the list, not by tag number or label. The entry labelled
// "Other" at place 40 therefore still appears as "Male" in the fifth line.
TEST(OpenRules, DicomCaptionTextsByTagPosition) {
  QStringList tags;
  // Each filler value carries its own 1-based place, so "v23" in a caption shows that entry 23 was
  // read.
  for (int i = 1; i <= 40; ++i) tags << QStringLiteral("(0010,%1) Tag: v%2").arg(i, 4, 10, QLatin1Char('0')).arg(i);
  // Places are counted from 1 and the list from 0, hence the "- 1" in each index.
  tags[35 - 1] = "(0010,0010) Patient's Name: ^Doe^John^";
  tags[38 - 1] = "(0010,0030) Patient's Birth Date: 19700131";
  tags[12 - 1] = "(0008,0020) Study Date: 20240229";
  tags[39 - 1] = "(0010,0040) Patient's Sex: F";
  tags[40 - 1] = "(0010,0041) Other: M ";
  const auto lines = DicomOverlayLines(tags);
  // A fatal check, because the lines below index up to 5.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].left, "^Doe John^");  // the first and last character stay
  EXPECT_EQ(lines[0].right, "v23");
  // Eight digits are read as year, month, day and turned round: 19700131 becomes "31 01 1970".
  // Text of another shape, such as "1970-01-31", comes back unchanged, and so does a sex code
  // other than F or M.
  EXPECT_EQ(lines[1].left, "31 01 1970");
  EXPECT_EQ(lines[1].right, "29 02 2024 ");
  EXPECT_EQ(lines[3].left, "Female");
  EXPECT_EQ(lines[4].left, "Male");
  EXPECT_EQ(lines[5].left, "");
  EXPECT_EQ(lines[5].right, "v28 ");
  EXPECT_EQ(DicomDate("1970-01-31"), "1970-01-31");
  EXPECT_EQ(DicomSex("O"), "O");
  // A short list gives empty texts, never a crash.
  EXPECT_EQ(DicomOverlayLines({"(0008,0005) Charset: ISO"})[0].left, "");
}

TEST(OpenRules, DicomOverlayWritesYellowAndAddsAWhiteBorder) {
  TIEBitmap pic(650, 300, ie8g);  // font size 10
  QStringList tags;
  for (int i = 1; i <= 40; ++i) tags << QStringLiteral("(0010,0010) Name: WWWWWWWW");
  const TIEBitmap out = DicomOverlay(pic, tags);
  // The border is 90 pixels on each side: 650 + 180 = 830 and 300 + 180 = 480. All picture
  // coordinates below are therefore shifted by 90.
  ASSERT_EQ(out.Width(), 830);
  ASSERT_EQ(out.Height(), 480);
  EXPECT_EQ(out.Pixel(5, 5), CreateRGB(255, 255, 255));
  int yellow = 0;
  // The scan covers six caption lines of 22 pixels, rows 90 to 221, in the left column only. The
  // colour limits are loose so that softened letter edges don't matter, and only a minimum count
  // is asked for, as the exact number depends on the font.
  for (int y = 90; y < 90 + 6 * 22; ++y)
    for (int x = 90 + 15; x < 90 + 200; ++x) {
      const TRGB p = out.Pixel(x, y);
      if (p.r > 200 && p.g > 200 && p.b < 60) ++yellow;
    }
  EXPECT_GT(yellow, 50);
  EXPECT_EQ(out.Pixel(90 + 325, 90 + 250), CreateRGB(0, 0, 0));  // below the captions the picture is untouched
}

TEST(OpenRules, ChannelSplitGivesGreyPictures) {
  TIEBitmap pic(3, 2);
  pic.Fill(CreateRGB(10, 20, 30));
  pic.SetPixel(2, 1, CreateRGB(200, 100, 50));
  // One row per channel in the order red, green, blue: first the fill value, then the value of the
  // single pixel set at x 2, y 1.
  const int expect[3][2] = {{10, 200}, {20, 100}, {30, 50}};
  for (int ch = 0; ch < 3; ++ch) {
    const TIEBitmap g = ChannelAsGray(pic, ch);
    ASSERT_EQ(g.PixelFormat(), ie8g);
    // An ie8g scan line holds one byte per pixel, so the index is the x position itself.
    EXPECT_EQ(g.ScanLine(0)[0], expect[ch][0]) << ch;
    EXPECT_EQ(g.ScanLine(1)[2], expect[ch][1]) << ch;
  }
}

// Folders in the entry name are cut off at either kind of slash, so no entry can choose a place
// outside the target folder. An entry with no file name left, such as "dir/" or "..", gives an
// empty target.
TEST(OpenRules, ZipEntriesLandInTheFolderByBaseName) {
  struct Case { const char* entry; const char* target; } cases[] = {
      {"a.jpg", "/t/zip/a.jpg"},
      {"../../etc/passwd.png", "/t/zip/passwd.png"},
      {"/abs/olute.png", "/t/zip/olute.png"},
      {"dir\\..\\evil.bmp", "/t/zip/evil.bmp"},
      {"dir/", ""},
      {"..", ""},
      {"dir/..", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ZipEntryTarget("/t/zip/", c.entry), QString::fromUtf8(c.target)) << c.entry;
}

class OpenZipTest : public mvtest::MervaloTest {
protected:
  // An archive written by Python's zipfile: `entries` runs with the archive open as z.
  QString Archive(const QString& name, const QString& entries) {
    const QString python = QStandardPaths::findExecutable("python3");
    // An empty path tells the caller to skip. GTEST_SKIP can't be used here, since it returns
    // without a value and this method returns a QString.
    if (python.isEmpty()) return QString();
    const QString zip = TempPath(name);
    // The entries are pasted in as whole Python lines, so they must start without indentation. The
    // line break before z.close() also ends a one-line for loop.
    const QString script = "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED)\n" + entries + "\nz.close()\n";
    // With -c, the first argument after the script is sys.argv[1], the archive path.
    EXPECT_EQ(QProcess::execute(python, {"-c", script, zip}), 0);
    return zip;
  }
};

TEST_F(OpenZipTest, ExtractsOnlyPictureEntriesIntoTheFolder) {
  const QString zipTool = QStandardPaths::findExecutable("python3");
  if (zipTool.isEmpty()) GTEST_SKIP() << "python3 is needed to write the test archive";
  const QString zip = TempPath("pics.zip");
  // An archive with a picture in a subfolder, one that climbs out, and a text file.
  const QString script = QStringLiteral(
      "import zipfile,sys\n"
      "z=zipfile.ZipFile(sys.argv[1],'w')\n"
      "z.writestr('sub/one.png', b'PNGDATA1')\n"
      "z.writestr('../../two.jpg', b'JPGDATA2')\n"
      "z.writestr('readme.txt', b'text')\n"
      "z.close()\n");
  ASSERT_EQ(QProcess::execute(zipTool, {"-c", script, zip}), 0);
  // The closing slash matters, as the expected paths are built by appending the file name
  // directly.
  const QString folder = TempPath("temp/zip/");
  QString error;
  const QStringList files = ExtractZipPictures(zip, folder, &error);
  // The list follows the order of the entries in the archive.
  EXPECT_EQ(files, QStringList({folder + "one.png", folder + "two.jpg"})) << error.toStdString();
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"one.png", "two.jpg"}));
  QFile f(folder + "two.jpg");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("JPGDATA2"));
  EXPECT_FALSE(QFile::exists(QFileInfo(TempPath("x")).absolutePath() + "/../two.jpg"));

  EXPECT_TRUE(ExtractZipPictures(TempPath("missing.zip"), folder, &error).isEmpty());
  EXPECT_FALSE(error.isEmpty());
}

TEST_F(OpenZipTest, EntriesOfOneNameAreAllKeptAndTheFolderHoldsOneArchive) {
  const QString zip = Archive("same.zip",
                              "z.writestr('a/pic.png', b'FIRST')\nz.writestr('b/pic.png', b'SECOND')\n"
                              "z.writestr('c/pic.png', b'THIRD')\nz.writestr('pic (2).png', b'FOURTH')");
  if (zip.isEmpty()) GTEST_SKIP() << "python3 is needed to write the test archives";
  const QString folder = TempPath("temp/zip/");
  // The folder must exist before older.jpg can be created in it.
  QDir().mkpath(folder);
  ASSERT_TRUE(QFile(folder + "older.jpg").open(QIODevice::WriteOnly));  // left by the archive before
  QString error;
  const QStringList files = ExtractZipPictures(zip, folder, &error);
  // Names are given out in archive order. The second and third pic.png become "pic (2).png" and
  // "pic (3).png", so the entry really called "pic (2).png" finds its name taken and becomes "pic
  // (2) (2).png".
  ASSERT_EQ(files, QStringList({folder + "pic.png", folder + "pic (2).png", folder + "pic (3).png", folder + "pic (2) (2).png"}))
      << error.toStdString();
  // Comparing the contents shows that no entry overwrote another, which the names alone would not
  // prove.
  const QByteArray expected[] = {"FIRST", "SECOND", "THIRD", "FOURTH"};
  for (int i = 0; i < 4; ++i) {
    QFile f(files[i]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), expected[i]);
  }
  EXPECT_FALSE(QFile::exists(folder + "older.jpg")) << "the folder holds one archive at a time";
  EmptyZipFolder(folder);
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

TEST_F(OpenZipTest, AnArchiveBeyondItsLimitsIsRefusedWhole) {
  // 30 entries of 100 kB of zeros each: tiny when packed.
  const QString zip = Archive("big.zip", "for i in range(30): z.writestr('p%d.png' % i, bytes(100000))");
  if (zip.isEmpty()) GTEST_SKIP() << "python3 is needed to write the test archives";
  const QString folder = TempPath("temp/zip/");
  QString error;
  EXPECT_EQ(ExtractZipPictures(zip, folder, &error).size(), 30) << "within the limits";
  // 30 entries against a limit of 29, with the byte limit far away, so only the count can refuse.
  // The folder check below also covers the 30 files left by the successful run before.
  EXPECT_TRUE(ExtractZipPictures(zip, folder, &error, TZipLimits{29, 2LL << 30}).isEmpty());
  EXPECT_TRUE(error.contains("more than 29 entries")) << error.toStdString();
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty()) << "nothing of a refused archive is kept";
  error.clear();
  // Here only the size can refuse: 30 x 100,000 = 3,000,000 unpacked bytes against 2 x 1,048,576 =
  // 2,097,152. The first 20 entries would still fit, yet none of them may stay.
  EXPECT_TRUE(ExtractZipPictures(zip, folder, &error, TZipLimits{10000, 2 << 20}).isEmpty());
  EXPECT_TRUE(error.contains("unpacks to more than 2 MB")) << error.toStdString();
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
  // The limits every archive meets.
  EXPECT_EQ(TZipLimits().entries, 10000);
  // The LL is needed because 2 << 30 is 2,147,483,648, one more than a 32-bit int can hold.
  EXPECT_EQ(TZipLimits().bytes, 2LL << 30);
}
