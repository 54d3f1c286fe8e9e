// The saving rules that need no window: the format list and its writers,
// the JPEG quality questions, the automatic capture names, the extension
// carry-over, the encryption formats and the JPEG 2000 rate.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <set>

#include "MervaloTest.h"
#include "app/Language.h"
#include "app/SavePicture.h"
#include "imagepack/IENFormat.h"
#include "imagepack/io/TImageEnIO.h"
#include "vcl/AtomicFile.h"

using namespace savepic;

namespace {

// The colours form a gradient: pixel (x, y) holds red x * 10, green y * 15 and blue 128. At the
// default 24 by 16 the largest values are 230 and 225, so nothing wraps in a byte and each pixel
// is different, which lets a content comparison notice a shifted or swapped row. A picture wider
// than 26 or higher than 18 would wrap.
TIEBitmap TestPicture(int w = 24, int h = 16) {
  TIEBitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, TRGB{uint8_t(x * 10), uint8_t(y * 15), 128});
  return b;
}

// LangOffset is a global that selects the message language, and 10000 stands for German here.
// Tests that compare German message text or write through the language-dependent code use this
// fixture, which puts the former value back so that later tests are not affected.
class SaveRules : public mvtest::MervaloTest {
protected:
  void SetUp() override {
    MervaloTest::SetUp();
    oldOffset_ = LangOffset;
    LangOffset = 10000;
  }
  void TearDown() override {
    LangOffset = oldOffset_;
    MervaloTest::TearDown();
  }
  int oldOffset_ = 0;
};

}  // namespace

TEST(SaveFilters, TheDialogListsTwentyTwoFormatsInItsOrder) {
  const auto& t = SaveFilterTable();
  ASSERT_EQ(t.size(), 22u);
  EXPECT_STREQ(t.front().caption, "JPEG Image");
  EXPECT_STREQ(t[6].caption, "Mervalo Format (ien;lyrl;all)");
  EXPECT_EQ(QString::fromUtf8(t.back().caption), QStringLiteral("Video für Windows"));
  // The dialog string alternates caption and patterns, so 22 entries split into 44 parts. Entry i
  // sits at 2 * i and 2 * i + 1, which puts the patterns of the last entry at 43.
  const QStringList parts = SaveDialogFilter().split('|');
  ASSERT_EQ(parts.size(), 44);
  EXPECT_EQ(parts[0], "JPEG Image (*.jpg;*.jpeg;*.jpe;*.jif)");
  EXPECT_EQ(parts[1], "*.jpg;*.jpeg;*.jpe;*.jif");
  EXPECT_EQ(parts[43], "*.avi");
  // No extension belongs to two entries: the entry of a name is unambiguous.
  std::set<QString> seen;
  // insert() reports false for a pattern that is already in the set, so a pattern listed twice
  // fails and is named in the message.
  for (const TSaveFilter& f : t)
    for (const QString& p : QString::fromLatin1(f.patterns).split(';')) EXPECT_TRUE(seen.insert(p).second) << p.toStdString();
}

TEST(SaveFilters, AnEntryIsFoundByTheExtensionInAnyCase) {
  struct Case { const char* path; const char* caption; } cases[] = {
      {"/p/a.JPG", "JPEG Image"}, {"/p/a.jif", "JPEG Image"}, {"/p/a.Tiff", "TIFF Image"},
      {"/p/a.g3f", "TIFF Image"}, {"/p/a.ien", "Mervalo Format (ien;lyrl;all)"}, {"/p/a.psb", "Photoshop PSD"},
      {"/p/a.pgm", "Portable Pixmap, Graymap, Bitmap"}, {"/p/a.eps", "PostScript"}, {"a.b/c.ico", "Windows Icon"},
  };
  for (const auto& c : cases) {
    const TSaveFilter* f = FilterOfPath(c.path);
    ASSERT_NE(f, nullptr) << c.path;
    EXPECT_STREQ(f->caption, c.caption) << c.path;
  }
  EXPECT_EQ(FilterOfPath("/p/a.xyz"), nullptr);
  // The dot belongs to the folder, so the file has no extension and must not be taken for a JPEG.
  EXPECT_EQ(FilterOfPath("/p.jpg/noext"), nullptr);
  // Filter indexes count from 1, so 1 is the first entry. Both 0 and 23, one past the 22 entries,
  // give an empty string instead of reading outside the table.
  EXPECT_EQ(FirstExtensionOfFilter(1), ".jpg");
  EXPECT_EQ(FirstExtensionOfFilter(4), ".png");
  EXPECT_EQ(FirstExtensionOfFilter(0), "");
  EXPECT_EQ(FirstExtensionOfFilter(23), "");
}

// Every entry with a writer writes a file that reads back by its content as
// that format; every entry without one says so and leaves no file.
TEST_F(SaveRules, EveryEntryWritesItsFormatOrSaysItCannot) {
  const TIEBitmap pic = TestPicture();
  for (const TSaveFilter& f : SaveFilterTable()) {
    // The first pattern without its star is the extension: "*.jpg;*.jpeg" gives "*.jpg" and then
    // ".jpg", so the file is named out.jpg.
    const QString ext = QString::fromLatin1(f.patterns).section(';', 0, 0).mid(1);
    const QString path = TempPath(QStringLiteral("out") + ext);
    TIOParams p;
    QString err;
    TSaveSource src;
    // Only a picture is handed over, no layer list. A layered writer must then still produce a
    // file whose first layer is that picture.
    src.picture = &pic;
    const bool ok = WritePicture(src, p, path, &err);
    SCOPED_TRACE(f.caption);
    // An entry without a writer must fail, name its own caption in the error text and leave
    // nothing on disk.
    if (f.writer == TSaveWriter::Missing) {
      EXPECT_FALSE(ok);
      EXPECT_TRUE(err.contains(QString::fromUtf8(f.caption))) << err.toStdString();
      EXPECT_FALSE(QFileInfo::exists(path));
      continue;
    }
    ASSERT_TRUE(ok) << err.toStdString();
    if (f.writer == TSaveWriter::Layered) {
      TIELayerList back;
      QString why;
      ASSERT_TRUE(LoadLayersFromFile(path, back, nullptr, &why)) << why.toStdString();
      // The layered format has to give back identical pixels. For the other writers just the
      // detected format is compared, because a lossy one such as JPEG changes pixels.
      EXPECT_TRUE(back[0].Bitmap().SameContent(pic));
      continue;
    }
    EXPECT_EQ(TImageEnIO::FindFileFormat(path), f.type);
  }
}

TEST_F(SaveRules, TheLayeredFormatKeepsEveryLayer) {
  TIELayerList layers;
  layers.Reset(TestPicture());
  // The second layer differs from the first in size and has an offset, so a writer that flattened
  // the list or dropped positions would be noticed.
  layers.LayersAdd(TestPicture(8, 8), 3, 4);
  const QString path = TempPath("two.ien");
  TIOParams p;
  QString err;
  TSaveSource src;
  src.picture = &layers[0].Bitmap();
  src.layers = &layers;
  ASSERT_TRUE(WritePicture(src, p, path, &err)) << err.toStdString();
  TIELayerList back;
  ASSERT_TRUE(LoadLayersFromFile(path, back, nullptr, &err));
  // This has to stop the test on a wrong count, because the next line indexes the second layer.
  ASSERT_EQ(back.LayersCount(), 2);
  EXPECT_EQ(back[1].PosX, 3);
}

TEST_F(SaveRules, AFailedWriteLeavesTheOldFile) {
  const QString path = TempPath("keep.png");
  ASSERT_TRUE(vcl::WriteFileAtomic(path, "old bytes"));
  const TIEBitmap pic = TestPicture();
  TIOParams p;
  QString err;
  TSaveSource src;
  src.picture = &pic;
  // The failure is armed after the old file has been written, otherwise that preparing write could
  // be the one to fail. It covers one write, so the later refusal of x.xyz does not depend on it.
  vcl::testing::FailNextWrites(1);
  EXPECT_FALSE(WritePicture(src, p, path, &err));
  EXPECT_FALSE(err.isEmpty());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The old bytes must survive in full: a writer that truncated the target first and failed
  // afterwards would leave an empty or partial file.
  EXPECT_EQ(f.readAll(), QByteArray("old bytes"));
  // Unknown extensions are refused before anything is written.
  EXPECT_FALSE(WritePicture(src, p, TempPath("x.xyz"), &err));
  EXPECT_TRUE(err.contains(".XYZ")) << err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(TempPath("x.xyz")));
}

// The cases sit on both sides of each limit: 0 to 19 asks the strong question, 20 to 74 the milder
// one, and from 75 on there is no question and an empty text. The strong text carries the actual
// quality, the milder one names the limit 75 instead.
TEST(SaveRulesJpeg, QualityQuestionTable) {
  struct Case { int q; TJpegQuestion ask; const char* german; } cases[] = {
      {0, TJpegQuestion::VeryBad, "JPEG Quality 0 = sehr schlecht. Trotzdem speichern ?"},
      {19, TJpegQuestion::VeryBad, "JPEG Quality 19 = sehr schlecht. Trotzdem speichern ?"},
      {20, TJpegQuestion::Low, "Achtung ! JPEG Qualität < 75, prüfen  ! Trotzdem speichern ?"},
      {74, TJpegQuestion::Low, "Achtung ! JPEG Qualität < 75, prüfen  ! Trotzdem speichern ?"},
      {75, TJpegQuestion::None, ""},
      {100, TJpegQuestion::None, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JpegQualityQuestion(c.q), c.ask) << c.q;
    EXPECT_EQ(JpegQualityQuestionText(c.q, 10000).toStdString(), c.german) << c.q;
  }
  // The second argument is the language offset, passed explicitly, so this table needs no fixture:
  // 10000 gives the German text and 0 the English one.
  EXPECT_EQ(JpegQualityQuestionText(50, 0).toStdString(), "Look out ! JPEG Quality to low < 75 possible ? Save anyway ?");
}

TEST_F(SaveRules, AutoSnapTakesTheFirstFreeNumber) {
  const QString dir = TempPath("snaps");
  ASSERT_TRUE(QDir().mkpath(dir));
  // The naming function asks this callback about candidate names, so the real folder decides which
  // numbers are taken.
  auto exists = [](const QString& p) { return QFileInfo::exists(p); };
  EXPECT_EQ(AutoSnapFileName(dir, "PNG", exists), dir + "/AutoSnap_0.PNG");
  ASSERT_TRUE(vcl::WriteFileAtomic(dir + "/AutoSnap_0.PNG", "x"));
  // A folder given with a trailing slash must not produce a double slash. With number 0 on disk
  // the next free one is 1.
  EXPECT_EQ(AutoSnapFileName(dir + "/", "PNG", exists), dir + "/AutoSnap_1.PNG");
  ASSERT_TRUE(vcl::WriteFileAtomic(dir + "/AutoSnap_1.PNG", "x"));
  EXPECT_EQ(AutoSnapFileName(dir, "PNG", exists), dir + "/AutoSnap_2.PNG");
  // Another extension counts on its own; no extension is JPG.
  EXPECT_EQ(AutoSnapFileName(dir, "", exists), dir + "/AutoSnap_0.JPG");
}

// An existing extension is replaced, a missing one is added, and an empty carried extension leaves
// the name alone. The leading dot of a hidden file belongs to its name, so ".hidden" becomes
// ".hidden.png" and not ".png".
TEST(SaveRulesNames, ExtensionCarryOver) {
  struct Case { const char* name; const char* last; const char* proposed; } cases[] = {
      {"/photos/holiday", ".png", "/photos/holiday.png"},
      {"/photos/holiday.jpg", ".png", "/photos/holiday.png"},
      {"Neu1", ".tif", "Neu1.tif"},
      {"/photos/holiday", "png", "/photos/holiday.png"},                 // no dot: one is added
      {"/photos/holiday", ".jpg (JPEG)", "/photos/holiday.jpg"},         // cut at the first blank
      {"/photos/holiday", "", "/photos/holiday"},                        // nothing to carry
      {"/ph.otos/holiday", ".png", "/ph.otos/holiday.png"},              // a dotted folder is no extension
      {"/photos/.hidden", ".png", "/photos/.hidden.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(CarryOverExtension(c.name, c.last).toStdString(), c.proposed) << c.name;
  // Just the last extension is cut: "c.d.jpg" keeps "c.d", and the dot in the folder is left
  // alone.
  EXPECT_EQ(WithoutExtension("/a.b/c.d.jpg").toStdString(), "/a.b/c.d");
  EXPECT_EQ(UpperExtension("/a/b.jpeg").toStdString(), ".JPEG");
  EXPECT_EQ(UpperExtension("/a.b/c").toStdString(), "");
}

TEST(SaveRulesEncryption, FormatsAndRequest) {
  // The extension may come with or without its dot and in either case. JP2 is accepted while the
  // related J2K is refused below.
  for (const char* e : {"PNG", ".png", "bmp", ".TIF", ".tiff", "psd", "PCX", ".jp2"}) EXPECT_TRUE(IsEncryptionFormat(e)) << e;
  for (const char* e : {".jpg", "gif", ".j2k", "", ".webp"}) EXPECT_FALSE(IsEncryptionFormat(e)) << e;
  // The request is the three-character mark underscore, dollar and U+00AF right before the
  // extension. Taking it out turns the name back into secret.png, and "_$" without the last
  // character is an ordinary name.
  const QString name = QStringLiteral("/p/secret_$\u00AF.png");
  EXPECT_TRUE(HasEncryptionRequest(name));
  EXPECT_EQ(WithoutEncryptionRequest(name), "/p/secret.png");
  EXPECT_FALSE(HasEncryptionRequest("/p/secret_$.png"));
  EXPECT_TRUE(EncryptionFormatMessage(false).startsWith("Zum verschlüsseln werden nur \"PNG, BMP, TIF, PSD, PCX, JP2\" unterstützt !\n"));
  EXPECT_TRUE(EncryptionFormatMessage(true).contains("\" bis 24bit unterstützt !\nWähle ein entsprechendes"));
}

TEST(SaveRulesJ2000, RateFromThePercentSetting) {
  // The values follow 100 / (100 - setting): 90 gives 100 / 10 = 10 and 50 gives 100 / 50 = 2. A
  // setting of 100 would divide by zero and is answered with 1, and text that is no number gives 1
  // as well.
  EXPECT_DOUBLE_EQ(J2000RateOfSetting("90"), 10.0);
  EXPECT_DOUBLE_EQ(J2000RateOfSetting("50"), 2.0);
  EXPECT_DOUBLE_EQ(J2000RateOfSetting("100"), 1.0);  // lossless
  EXPECT_DOUBLE_EQ(J2000RateOfSetting("junk"), 1.0);
  EXPECT_DOUBLE_EQ(J2000RateOfSetting("0"), 1.0);
}

// What the save dialog sets goes back into the setting and reads as the same rate.
TEST(SaveRulesJ2000, SettingFromTheRateRoundTrips) {
  for (const char* s : {"90", "50", "80", "99", "12.5"}) {
    // The way back is 100 - 100 / rate, so a rate of 10 gives 90 again. The comparison is on text,
    // so 12.5, whose rate is 1.142857..., must come back without floating-point digits trailing
    // behind it.
    EXPECT_EQ(J2000SettingOfRate(J2000RateOfSetting(s)), QString(s)) << s;
  }
  EXPECT_EQ(J2000SettingOfRate(1.0), "100");  // lossless
  // A rate below 1 would give a negative percentage, 100 - 200 = -100 here, so it is treated as
  // lossless.
  EXPECT_EQ(J2000SettingOfRate(0.5), "100");
}
