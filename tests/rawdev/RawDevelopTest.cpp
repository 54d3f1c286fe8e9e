// The raw developer's pipeline without its window: the file lists, the
// engine option text and its parser, LibRaw's parameters, the slider
// factors, the turn by orientation and real developments of small DNGs.
#include <libraw/libraw.h>

#include <QFile>
#include <QFileInfo>
#include <cmath>

#include "MervaloTest.h"
#include "RawTestFiles.h"
#include "imagepack/io/RawParams.h"
#include "imagepack/io/TImageEnIO.h"
#include "rawdev/RawDevelop.h"

using namespace rawdev;

namespace {

// The cases that write or read files use this fixture and get their paths from TempPath; the pure
// functions are tested with plain TEST and need no folder.
class RawDevelop : public mvtest::MervaloTest {};

TEST(RawExtensions, ListsAreComparedWithoutCase) {
  // Both sizes are fixed numbers, so a new extension in either list means changing the count here
  // as well.
  EXPECT_EQ(RawExtensionsOpen().size(), 36);
  EXPECT_EQ(RawExtensionsLast().size(), 24);
  struct Case {
    const char* file;
    bool open, last;
  } cases[] = {
      {"a.CR2", true, true},  {"a.cr2", true, true},   {"a.cr3", true, false}, {"a.CR3", true, false},
      {"a.mos", true, false}, {"a.Nef", true, true},   {"a.dng", true, true},  {"a.IIQ", true, false},
      {"a.jpg", false, false}, {"dng", false, false}, {"a.dng.txt", false, false},
  };
  // Each name is asked against both lists. CR3, MOS and IIQ are in the open list only. A bare
  // "dng" has no extension, and of "a.dng.txt" only the last part counts.
  for (const Case& c : cases) {
    EXPECT_EQ(HasRawExtension(c.file, RawExtensionsOpen()), c.open) << c.file;
    EXPECT_EQ(HasRawExtension(c.file, RawExtensionsLast()), c.last) << c.file;
  }
}

TEST_F(RawDevelop, FolderListsOnlyRegularRawFiles) {
  const QString dir = TempPath("shots");
  QDir().mkpath(dir + "/inner.dng");  // a folder with a raw name
  // The files are created out of order, in mixed case and empty. The expected lists show that the
  // result is sorted by name and that the content is not looked at.
  for (const char* n : {"b.DNG", "a.cr3", "c.jpg", "d.Nef"}) {
    QFile f(dir + "/" + n);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QStringList names;
  for (const QString& f : RawFilesOfFolder(dir, RawExtensionsOpen())) names << QFileInfo(f).fileName();
  EXPECT_EQ(names, (QStringList{"a.cr3", "b.DNG", "d.Nef"}));
  names.clear();
  for (const QString& f : RawFilesOfFolder(dir, RawExtensionsLast())) names << QFileInfo(f).fileName();
  EXPECT_EQ(names, (QStringList{"b.DNG", "d.Nef"}));
}

TEST(RawOptionText, FromTheSliders) {
  struct Case {
    int red, blue, noise;
    const char* text;
  } cases[] = {
      {5, -3, 100, "-C 1.005 0.997 "}, {0, 0, 400, "-n 400"},     {5, -3, 400, "-C 1.005 0.997 -n 400"},
      {0, 0, 100, ""},                 {0, 7, 101, "-C 1 1.007 -n 101"}, {15, -15, 1000, "-C 1.015 0.985 -n 1000"},
  };
  // A position is thousandths around 1, so red 5 becomes 1.005 and blue -3 becomes 0.997. The -C
  // part appears as soon as one position is not 0 and keeps its trailing space. Noise 100 is
  // neutral and writes nothing, while 101 already gives "-n 101".
  for (const Case& c : cases) {
    TRawOptions o;
    o.aberRed = c.red;
    o.aberBlue = c.blue;
    o.caRedScale = AberrationScale(c.red);
    o.caBlueScale = AberrationScale(c.blue);
    o.noise = c.noise;
    EXPECT_EQ(RawOptionText(o).toStdString(), c.text);
  }
  // The text follows the scales the window holds, not only the positions.
  TRawOptions o;
  // The position 2 is enough to bring out the -C part, but the numbers come from the scale fields,
  // which still hold 1.
  o.aberRed = 2;
  EXPECT_EQ(RawOptionText(o), "-C 1 1 ");
}

TEST(RawOptionText, ParserTakesTheTextAndRefusesAnythingElse) {
  // One p goes through all the calls, so the parser has to clear what an earlier text left: after
  // "-n 100" the aberration of the first text is gone, after the empty text the noise too.
  ieio::TRawExtraParams p;
  ASSERT_TRUE(ieio::ParseRawExtraParams("-C 1.005 0.997 -n 400", p));
  EXPECT_TRUE(p.hasAberration);
  EXPECT_DOUBLE_EQ(p.redScale, 1.005);
  EXPECT_DOUBLE_EQ(p.blueScale, 0.997);
  EXPECT_TRUE(p.hasNoise);
  EXPECT_DOUBLE_EQ(p.noise, 400);
  ASSERT_TRUE(ieio::ParseRawExtraParams("  -n 100  ", p));
  EXPECT_FALSE(p.hasAberration);
  ASSERT_TRUE(ieio::ParseRawExtraParams("", p));
  EXPECT_FALSE(p.hasNoise);
  // Refused are unknown or repeated switches, missing or non-numeric values, a decimal comma, an
  // exponent and any trailing text. Numbers out of range fail as well: scales of 3 and 0.4, noise
  // of 1001 and -5.
  for (const char* bad : {"-x", "-C", "-C 1.0", "-C a b", "-C 3 1", "-C 1 0.4", "-n", "-n 1001", "-n -5",
                          "-C 1,005 1", "-n 400 -n 300", "-n 1e2", "C 1 1", "-n 400; rm", "-h"}) {
    QString why;
    EXPECT_FALSE(ieio::ParseRawExtraParams(bad, p, &why)) << bad;
    // A refusal must give its reason, not only false.
    EXPECT_FALSE(why.isEmpty()) << bad;
  }
}

TEST(RawParams, MapOntoLibRawsParameters) {
  TIOParams p;
  p.RAW_ExtraParams = "-C 1.005 0.997 -n 400";
  p.RAW_AutoWB = true;
  p.RAW_CameraWB = false;
  p.RAW_QuickInterpolate = true;
  p.RAW_FourColorRGB = true;
  p.RAW_AutoAdjustColors = true;
  p.RAW_AutoBright = false;
  p.RAW_OutputColor = 2;
  p.RAW_Bright = 0.975;
  p.RAW_Gamma = 3.2;
  p.RAW_Unturned = true;
  LibRaw raw;
  libraw_output_params_t& o = raw.imgdata.params;
  // Both calls in this test write into the same LibRaw parameters, so the second one shows that
  // options switched off are really put back and not just left alone.
  ASSERT_TRUE(ieio::ApplyRawParams(p, o));
  // LibRaw wants the reciprocal of the scale in the text: 1.005 for red is stored as about 0.995.
  // Index 0 is red and index 2 is blue.
  EXPECT_DOUBLE_EQ(o.aber[0], 1 / 1.005);
  EXPECT_DOUBLE_EQ(o.aber[2], 1 / 0.997);
  EXPECT_FLOAT_EQ(o.threshold, 400);
  EXPECT_EQ(o.use_auto_wb, 1);
  EXPECT_EQ(o.use_camera_wb, 0);
  // Quality 0 is LibRaw's fast linear interpolation; the second half expects 3, which is AHD.
  EXPECT_EQ(o.user_qual, 0);
  EXPECT_EQ(o.four_color_rgb, 1);
  EXPECT_FLOAT_EQ(o.adjust_maximum_thr, 0.75f);
  EXPECT_EQ(o.no_auto_bright, 1);
  EXPECT_EQ(o.output_color, 2);
  EXPECT_FLOAT_EQ(o.bright, 0.975f);
  // LibRaw takes the gamma power inverted, so 3.2 is stored as 0.3125.
  EXPECT_DOUBLE_EQ(o.gamm[0], 1 / 3.2);
  EXPECT_EQ(o.half_size, 0);
  // With RAW_Unturned set LibRaw must not rotate, which is flip 0. The -1 expected further down
  // leaves the turn to the file's own orientation.
  EXPECT_EQ(o.user_flip, 0);
  EXPECT_EQ(o.output_bps, 8);

  p.RAW_ExtraParams.clear();
  p.RAW_QuickInterpolate = false;
  p.RAW_AutoAdjustColors = false;
  p.RAW_HalfSize = true;
  p.RAW_Unturned = false;
  ASSERT_TRUE(ieio::ApplyRawParams(p, o));
  EXPECT_DOUBLE_EQ(o.aber[0], 1);
  EXPECT_FLOAT_EQ(o.threshold, 0);
  EXPECT_EQ(o.user_qual, 3);
  EXPECT_FLOAT_EQ(o.adjust_maximum_thr, 0);
  EXPECT_EQ(o.half_size, 1);
  EXPECT_EQ(o.user_flip, -1);

  // A refused text leaves the parameters untouched.
  p.RAW_ExtraParams = "-n 2000";
  // The 7 is neither the old result nor what "-n 2000" would give, so any write before the refusal
  // would show.
  o.threshold = 7;
  EXPECT_FALSE(ieio::ApplyRawParams(p, o));
  EXPECT_FLOAT_EQ(o.threshold, 7);
}

TEST(RawParams, FlipCodesBecomeExifOrientations) {
  // LibRaw's flip is a set of bits: 1 mirrors left to right, 2 mirrors top to bottom, 4 swaps the
  // axes. Flip 3 is thus a half turn, EXIF 3, flip 5 is EXIF 8 and flip 6 stays 6. Codes outside 0
  // to 7 count as unturned.
  const int exif[8] = {1, 2, 4, 3, 5, 8, 6, 7};
  for (int flip = 0; flip < 8; ++flip) EXPECT_EQ(ieio::OrientationOfRawFlip(flip), exif[flip]) << flip;
  EXPECT_EQ(ieio::OrientationOfRawFlip(-1), 1);
  EXPECT_EQ(ieio::OrientationOfRawFlip(9), 1);
}

// The bright thumb cannot go below 10 and the gamma thumb cannot go above -10. Brightness is the
// square root of the position divided by 10, so 95 gives about 0.975 and 100 gives exactly 1.
TEST(BrightGammaSlider, ThumbsSnapAndGiveTheFactors) {
  EXPECT_EQ(SnapBrightThumb(5), 10);
  EXPECT_EQ(SnapBrightThumb(-50), 10);
  EXPECT_EQ(SnapBrightThumb(95), 95);
  EXPECT_EQ(SnapGammaThumb(-3), -10);
  EXPECT_EQ(SnapGammaThumb(40), -10);
  EXPECT_EQ(SnapGammaThumb(-100), -100);
  EXPECT_NEAR(GammaOfThumb(-100), 3.333, 0.0005);
  EXPECT_NEAR(BrightOfThumb(95), 0.975, 0.0005);
  EXPECT_DOUBLE_EQ(BrightOfThumb(100), 1.0);
  EXPECT_DOUBLE_EQ(GammaOfThumb(-9), 1.0);
}

// A 3 x 2 picture with one red pixel in the top left corner.
TIEBitmap marked() {
  // Unequal sides and one marked corner make a turn visible twice, in the size and in the place of
  // the red pixel, so a turn in the wrong direction cannot pass.
  TIEBitmap b(3, 2, ie24RGB);
  b.Fill(TRGB{0, 0, 0});
  b.SetPixel(0, 0, TRGB{0, 0, 255});  // blue, green, red
  return b;
}

TEST(TurnByOrientation, SixIsAQuarterClockwiseEightTheOtherWayOthersNone) {
  TIEBitmap b = marked();
  TurnByOrientation(b, 6);
  ASSERT_EQ(b.Width(), 2);
  ASSERT_EQ(b.Height(), 3);
  EXPECT_EQ(b.Pixel(1, 0).r, 255) << "the top left corner goes to the top right";
  b = marked();
  TurnByOrientation(b, 8);
  ASSERT_EQ(b.Width(), 2);
  EXPECT_EQ(b.Pixel(0, 2).r, 255) << "the top left corner goes to the bottom left";
  // Orientation 3 and the mirrored ones are left as they are, although EXIF defines a change for
  // them; only 6 and 8 are turned.
  for (int o : {0, 1, 2, 3, 4, 5, 7}) {
    b = marked();
    TurnByOrientation(b, o);
    EXPECT_EQ(b.Width(), 3) << o;
    EXPECT_EQ(b.Pixel(0, 0).r, 255) << o;
  }
}

TEST_F(RawDevelop, SmallDngIsDevelopedAtItsSize) {
  const QString path = TempPath("ramp.dng");
  ASSERT_TRUE(rawtest::WriteRamp(path, 64, 64));
  // The result carries two sizes: picture has the pixels as shown, while width and height have the
  // size as stored. They agree here because this file needs no turn.
  const TDevelopResult r = DevelopRawFile(path, TRawOptions());
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.picture.Width(), 64);
  EXPECT_EQ(r.picture.Height(), 64);
  EXPECT_EQ(r.camera, "Mervalo Mosaic");
  EXPECT_EQ(r.orientation, 1);
  // The ramp survives: the right edge is brighter than the left.
  EXPECT_GT(r.picture.Pixel(60, 32).g, r.picture.Pixel(3, 32).g + 20);
  EXPECT_EQ(SizeText(r.width, r.height), "Size: 64Px x 64Px");
}

TEST_F(RawDevelop, OrientationSixIsTurnedButTheSizeIsTheStoredOne) {
  const QString six = TempPath("six.dng"), three = TempPath("three.dng");
  ASSERT_TRUE(rawtest::WriteRamp(six, 64, 48, 6));
  ASSERT_TRUE(rawtest::WriteRamp(three, 64, 48, 3));
  // The picture comes back as 48 x 64 while width and height stay 64 x 48. Code that needs the
  // size of the pixels must ask picture, not the two fields.
  const TDevelopResult r = DevelopRawFile(six, TRawOptions());
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.orientation, 6);
  EXPECT_EQ(r.picture.Width(), 48);
  EXPECT_EQ(r.picture.Height(), 64);
  EXPECT_EQ(SizeText(r.width, r.height), "Size: 64Px x 48Px");
  // The bright right edge of the sensor is the bottom after a clockwise turn.
  EXPECT_GT(r.picture.Pixel(24, 60).g, r.picture.Pixel(24, 3).g + 20);
  const TDevelopResult t = DevelopRawFile(three, TRawOptions());
  ASSERT_TRUE(t.ok);
  EXPECT_EQ(t.orientation, 3);
  EXPECT_EQ(t.picture.Width(), 64) << "upside down is shown as stored";
  EXPECT_GT(t.picture.Pixel(60, 24).g, t.picture.Pixel(3, 24).g + 20);
}

TEST_F(RawDevelop, OptionsChangeTheDevelopmentAndBadOnesRefuseIt) {
  const QString path = TempPath("ramp.dng");
  ASSERT_TRUE(rawtest::WriteRamp(path, 64, 64));
  TRawOptions o;
  // Automatic brightening is off in both runs, so brightFactor is the only thing that differs
  // between them.
  o.autoBright = false;
  const TDevelopResult plain = DevelopRawFile(path, o);
  o.brightFactor = 2.0;
  const TDevelopResult bright = DevelopRawFile(path, o);
  ASSERT_TRUE(plain.ok && bright.ok);
  EXPECT_GT(bright.picture.Pixel(32, 32).g, plain.picture.Pixel(32, 32).g + 10);
  // Noise reduction and aberration scales are taken by the engine.
  o.noise = 500;
  o.aberRed = 5;
  o.caRedScale = AberrationScale(5);
  EXPECT_TRUE(DevelopRawFile(path, o).ok);
  // Not a raw file: refused.
  QFile jpg(TempPath("x.dng"));
  ASSERT_TRUE(jpg.open(QIODevice::WriteOnly));
  // The name ends in .dng but the content is plain text, so the refusal has to come from the
  // decoder and not from the extension.
  jpg.write("not a raw file at all");
  jpg.close();
  EXPECT_FALSE(DevelopRawFile(TempPath("x.dng"), TRawOptions()).ok);
  EXPECT_FALSE(DevelopRawFile(TempPath("missing.dng"), TRawOptions()).ok);
  EXPECT_EQ(DevelopErrorText("/a/b.NEF"), "/a/b.NEF ist kein RAW-Format. oder Parameter falsch !");
}

TEST_F(RawDevelop, ABadOptionTextIsRefusedBeforeTheFileIsRead) {
  const QString path = TempPath("ramp.dng");
  ASSERT_TRUE(rawtest::WriteRamp(path, 64, 64));
  TImageEnIO io;
  // The start of the text is valid, yet one unknown switch at its end refuses the whole load. The
  // error names the switch, and the same object loads the file once the text is corrected.
  io.Params().RAW_ExtraParams = "-C 1 1 -w";
  EXPECT_FALSE(io.LoadFromFile(path));
  EXPECT_TRUE(io.LastError().contains("-w")) << io.LastError().toStdString();
  io.Params().RAW_ExtraParams = "-n 300";
  EXPECT_TRUE(io.LoadFromFile(path)) << io.LastError().toStdString();
}

TEST_F(RawDevelop, ACancelStopsTheDevelopment) {
  const QString path = TempPath("ramp.dng");
  ASSERT_TRUE(rawtest::WriteRamp(path, 64, 64));
  int asked = 0;
  // The callback asks for a stop at its first call and counts the calls. A cancel is reported
  // apart from an error: ok is false and cancelled is true.
  const TDevelopResult r = DevelopRawFile(path, TRawOptions(), [&] { return ++asked > 0; });
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.cancelled);
  EXPECT_GT(asked, 0);
}

TEST_F(RawDevelop, WorkerTellsOnlyTheLatestRequest) {
  const QString a = TempPath("a.dng"), b = TempPath("b.dng");
  ASSERT_TRUE(rawtest::WriteRamp(a, 64, 64));
  ASSERT_TRUE(rawtest::WriteRamp(b, 32, 32));
  TRawDeveloper dev;
  QStringList told;
  int width = 0;
  QObject::connect(&dev, &TRawDeveloper::Developed, [&](const QString& path, const TDevelopResult& r) {
    told << QFileInfo(path).fileName();
    width = r.picture.Width();
  });
  // The second request replaces the first before its result is told. The two files differ in size,
  // so a width of 32 proves that the picture belongs to b.dng and not just the name.
  dev.Request(a, TRawOptions());
  dev.Request(b, TRawOptions());
  // Wait returns only after Developed has been emitted; the checks below rely on that, since no
  // event loop runs in between.
  ASSERT_TRUE(dev.Wait());
  EXPECT_EQ(told, QStringList{"b.dng"});
  EXPECT_EQ(width, 32);
}

TEST_F(RawDevelop, ThumbnailOfADngWithoutPreviewIsAHalfSizeDevelopment) {
  const QString path = TempPath("ramp.dng");
  ASSERT_TRUE(rawtest::WriteRamp(path, 64, 48));
  // Half of 64 x 48 is 32 x 24, which fits the 40 x 40 box and keeps the landscape shape. A
  // failure is an empty bitmap with the reason in the last argument.
  const TIEBitmap t = ieio::IERawThumbnail(path, 40, 40);
  ASSERT_FALSE(t.IsEmpty());
  EXPECT_LE(t.Width(), 40);
  EXPECT_LE(t.Height(), 40);
  EXPECT_GT(t.Width(), t.Height());
  QString why;
  EXPECT_TRUE(ieio::IERawThumbnail(TempPath(""), 40, 40, &why).IsEmpty());
  EXPECT_FALSE(why.isEmpty());
}

}  // namespace
