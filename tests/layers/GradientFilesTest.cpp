/*
 * Checks how a gradient model and its settings are turned into file text and read back, in a full
 * format with a settings block and a short one that ends in the colour step count. Most tests
 * build a model, write it as text or as a file, and parse the result into a second model or
 * compare the bytes. Malformed input is fed straight to the parsers, and the checks look at what
 * is left in the model as well as at the result. The last parts cover failed writes, the thumbnail
 * stored beside a gradient file, and a sweep over damaged copies of one valid text.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "MervaloTest.h"
#include "imagepack/io/TImageEnIO.h"
#include "layers/GradientFiles.h"
#include "vcl/AtomicFile.h"

using namespace layers;

namespace {

// Adds raw byte access, so files can be planted and compared without going through the reader and
// writer under test.
class GradientFilesTest : public mvtest::MervaloTest {
protected:
  // Uses EXPECT because an ASSERT macro returns without a value and would not compile in a
  // function that returns one. If the file does not open, the result is empty and the test runs
  // on.
  QByteArray ReadAll(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
  }
  // A failed ASSERT here leaves only this helper; the calling test goes on.
  void WriteRaw(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
  }
};

}  // namespace

TEST(GradientFileText, FullFormatOfTheDefaultGradient) {
  TFunkyGradient g;
  TGradientSettings s;  // style 1, 512 colours, opacity 100, rotation 0
  // Each stop line is the position on a 580 pixel strip, then the colour as a decimal TColor with
  // blue in the high byte: 0xFF0000 is 16711680. After the marker come style, colours, opacity and
  // rotation.
  EXPECT_EQ(GradientFileText(g, s), QByteArray("0,16711680\r\n580,16777215\r\n-nopoints-\r\n1\r\n512\r\n100\r\n0\r\n"));
}

TEST(GradientFileText, StopsInIndexOrderAndShortFormat) {
  TFunkyGradient g;
  g.AddControlPoint(512);
  g.AddControlPoint(512);  // 0.5 then 0.25
  g.ControlPoint[2].Color = 255;
  g.ControlPoint[3].Color = 0;
  // Stop 2 lies at 0.5 x 580 = 290 and stop 3 at 0.25 x 580 = 145, and they are written in that
  // order. Sorting by position would swap the two lines.
  EXPECT_EQ(ShortGradientFileText(g, 77), QByteArray("0,16711680\r\n580,16777215\r\n290,255\r\n145,0\r\n77\r\n"));

  for (int i = 4; i < 9; ++i) g.AddControlPoint(512);
  EXPECT_EQ(ShortGradientFileText(g, 512).count("\r\n"), 10);  // nine stops and the colour step count
}

TEST_F(GradientFilesTest, FullFormatRoundTrip) {
  TFunkyGradient g;
  g.ControlPoint[0].Color = 0x123456;
  for (int i = 0; i < 5; ++i) g.AddControlPoint(512);
  // Whole strip pixels, so each position survives being written as an integer and divided by 580
  // again. They are unsorted on purpose, and 580 coincides with the right end.
  const int lefts[] = {17, 333, 580, 1, 290};
  for (int k = 0; k < 5; ++k) {
    g.ControlPoint[2 + k].Alpha = lefts[k] / 580.0;
    g.ControlPoint[2 + k].Color = vcl::TColor(0x010203 * (k + 1));
  }
  TGradientSettings s;
  s.Style = gsRadial;
  s.Colors = 7;
  s.Opacity = 42;
  s.Rotation = -37;
  const QString path = TempPath("a.grd");
  QString error;
  ASSERT_TRUE(WriteGradientFile(path, g, s, &error)) << error.toStdString();

  TFunkyGradient back;
  back.AddControlPoint(512);  // stale inner stops are cleared by the reader
  back.AddControlPoint(512);
  TGradientSettings bs;
  const TGradientReadResult r = ReadGradientFile(path, back, bs);
  ASSERT_TRUE(r.Ok) << r.Error.toStdString();
  EXPECT_EQ(back.N, g.N);
  // Runs over all nine slots, so the two that stay unused must match as well.
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(back.ControlPoint[i].Active, g.ControlPoint[i].Active) << i;
    EXPECT_EQ(back.ControlPoint[i].Color, g.ControlPoint[i].Color) << i;
    EXPECT_DOUBLE_EQ(back.ControlPoint[i].Alpha, g.ControlPoint[i].Alpha) << i;
  }
  EXPECT_EQ(bs.Style, gsRadial);  // and its rotation line is read too
  EXPECT_EQ(bs.Colors, 7);
  EXPECT_EQ(bs.Opacity, 42);
  EXPECT_EQ(bs.Rotation, -37);
  EXPECT_EQ(ReadAll(path), GradientFileText(g, s));
}

TEST_F(GradientFilesTest, EndsKeepTheirPositionsAndTakeTheirColours) {
  TFunkyGradient g;
  TGradientSettings s;
  s.Style = gsArrow_B;
  // Positions 100 and 400 would give about 0.17 and 0.69, but the first two lines belong to the
  // fixed ends and only their colours count.
  ASSERT_TRUE(ParseGradientText("100,255\r\n400,65280\r\n", g, s).Ok);
  EXPECT_EQ(g.ControlPoint[0].Alpha, 0.0);
  EXPECT_EQ(g.ControlPoint[1].Alpha, 1.0);
  EXPECT_EQ(g.ControlPoint[0].Color, 255u);
  EXPECT_EQ(g.ControlPoint[1].Color, 65280u);
  EXPECT_EQ(s.Style, gsHorizontal_R);  // no settings block: the style falls back to 1
}

TEST_F(GradientFilesTest, ShortFormatRoundTripAndBadColourLine) {
  TFunkyGradient g;
  g.AddControlPoint(512);
  g.ControlPoint[2].Color = 0xABCDEF;
  const QString path = LastGradientPath();
  EXPECT_TRUE(path.startsWith(ProgramDir()));
  EXPECT_TRUE(path.endsWith("/Gradients/Mervalo_Vl.grd"));
  // The folder is made first, so the result does not depend on the writer creating it.
  QDir().mkpath(GradientsFolder());
  ASSERT_TRUE(WriteShortGradientFile(path, g, 300));

  TFunkyGradient back;
  int colors = 512;
  ASSERT_TRUE(ReadShortGradientFile(path, back, colors).Ok);
  EXPECT_EQ(colors, 300);
  EXPECT_EQ(back.N, 3);
  EXPECT_EQ(back.ControlPoint[2].Color, 0xABCDEFu);
  EXPECT_DOUBLE_EQ(back.ControlPoint[2].Alpha, 0.5);

  TFunkyGradient other;
  colors = 512;
  // An unreadable step count is not an error in the short format: it becomes 255 and the stops
  // already read are kept.
  ASSERT_TRUE(ParseShortGradientText("0,1\r\n580,2\r\nlots\r\n", other, colors).Ok);
  EXPECT_EQ(colors, 255);
  EXPECT_EQ(other.ControlPoint[1].Color, 2u);

  TFunkyGradient untouched;
  colors = 512;
  // A missing short file counts as success and leaves model and count as they were. The full
  // reader reports an error in the same situation.
  EXPECT_TRUE(ReadShortGradientFile(TempPath("missing.grd"), untouched, colors).Ok);
  EXPECT_EQ(untouched.N, 2);
  EXPECT_EQ(colors, 512);
}

TEST(GradientFileReader, MalformedFullFiles) {
  QByteArray many;
  for (int i = 0; i < 20; ++i) many += QByteArray::number(i * 20) + ",1\r\n";
  QByteArray garbage;
  for (int i = 0; i < 300; ++i) garbage += char((i * 73 + 11) % 256);
  struct Case {
    const char* name;
    QByteArray text;
    bool ok;
    int line;       // stopping line when !ok
    // A refused text is not rolled back. In "bad marker" the third stop is added before its
    // position fails to parse, which leaves three.
    int n;          // active stops afterwards
    const char* message;  // part of the message
  } cases[] = {
      {"not a number", "0,255\r\nxyz\r\n", false, 2, 2, "'xyz' is not a valid integer value"},
      {"bad colour", "0,12ab\r\n", false, 1, 2, "'12ab' is not a valid integer value"},
      {"colour too long", "0,99999999999999\r\n", false, 1, 2, "not a valid integer"},
      // A short-format file: the colour step line adds a third stop, then stops.
      {"short format", "0,1\r\n580,2\r\n512\r\n", false, 3, 3, "'512' is not a valid integer value"},
      {"bad marker", "0,1\r\n580,2\r\nx,5\r\n", false, 3, 3, "'x'"},
      {"too many stops", many, false, 10, 9, "more than nine"},
      {"truncated settings", "0,1\r\n580,2\r\n-nopoints-\r\n1\r\n", false, 5, 2, "ends early"},
      {"style out of range", "0,1\r\n580,2\r\n-nopoints-\r\n99\r\n512\r\n100\r\n0\r\n", false, 4, 2, "99"},
      {"colours out of range", "0,1\r\n580,2\r\n-nopoints-\r\n1\r\n0\r\n100\r\n0\r\n", false, 5, 2, "1 .. 1024"},
      {"garbage", garbage, false, 1, 2, ""},
      {"empty", "", true, 0, 2, ""},
      {"LF only and blanks", "0, 5\n580,6\n-nopoints-\n 3\n10\n20\n-30\n", true, 0, 2, ""},
      {"marker in capitals", "0,5\r\n580,6\r\n-NoPoints-\r\n3\r\n10\r\n20\r\n-30\r\n", true, 0, 2, ""},
  };
  for (const Case& c : cases) {
    TFunkyGradient g;
    TGradientSettings s;
    const TGradientReadResult r = ParseGradientText(c.text, g, s);
    EXPECT_EQ(r.Ok, c.ok) << c.name;
    EXPECT_EQ(g.N, c.n) << c.name;
    if (!c.ok) {
      EXPECT_EQ(r.Line, c.line) << c.name;
      EXPECT_TRUE(r.Error.contains(QString::fromUtf8(c.message))) << c.name << ": " << r.Error.toStdString();
      EXPECT_FALSE(r.Error.isEmpty()) << c.name;
    }
  }
}

TEST(GradientFileReader, HostileValuesStayInRange) {
  TFunkyGradient g;
  TGradientSettings s;
  // Both colours have their low 24 bits set, and just those remain. The positions are clamped to
  // the strip, so -5000 becomes 0.0 and 99999 becomes 1.0.
  ASSERT_TRUE(ParseGradientText("0,-1\r\n580,2147483647\r\n-5000,3\r\n99999,4\r\n", g, s).Ok);
  EXPECT_EQ(g.ControlPoint[0].Color, 0xFFFFFFu);
  EXPECT_EQ(g.ControlPoint[1].Color, 0xFFFFFFu);
  EXPECT_EQ(g.ControlPoint[2].Alpha, 0.0);
  EXPECT_EQ(g.ControlPoint[3].Alpha, 1.0);
}

TEST_F(GradientFilesTest, OversizedAndUnreadableFiles) {
  const QString big = TempPath("big.grd");
  WriteRaw(big, QByteArray(MaxGradientFileSize + 10, '1'));
  TFunkyGradient g;
  // A third stop makes the model differ from a new one, so a reader that cleared it before
  // checking the size would be noticed.
  g.AddControlPoint(512);
  TGradientSettings s;
  TGradientReadResult r = ReadGradientFile(big, g, s);
  EXPECT_FALSE(r.Ok);
  EXPECT_TRUE(r.Error.contains("too large"));
  EXPECT_EQ(g.N, 3);  // nothing was changed

  r = ReadGradientFile(TempPath("nothing-here.grd"), g, s);
  EXPECT_FALSE(r.Ok);
  EXPECT_TRUE(r.Error.contains("cannot be read"));

  // A failed write reports itself and leaves the old file whole.
  const QString kept = TempPath("kept.grd");
  ASSERT_TRUE(WriteShortGradientFile(kept, g, 5));
  const QByteArray before = ReadAll(kept);
  // Armed only after the good write. The next write uses the full format, so even a partly
  // replaced file would differ from the short text saved before.
  vcl::testing::FailNextWrites(1);
  QString error;
  EXPECT_FALSE(WriteGradientFile(kept, g, s, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(ReadAll(kept), before);
}

TEST_F(GradientFilesTest, ThumbnailBesideFilesInTheGradientsFolder) {
  QDir().mkpath(GradientsFolder());
  const QString grd = GradientsFolder() + "mine.grd";
  EXPECT_TRUE(IsInGradientsFolder(grd));
  EXPECT_FALSE(IsInGradientsFolder(TempPath("mine.grd")));
  EXPECT_EQ(GradientThumbnailPath(grd), GradientsFolder() + "mine.jpg");

  TIEBitmap picture(320, 60);
  picture.Fill(TRGB{200, 40, 10});
  // Half transparency must not tint the thumbnail: blue is still expected near 200, not blended
  // towards a background.
  picture.EnsureAlphaChannel(128);
  bool wasNew = false;
  QString error;
  ASSERT_TRUE(WriteGradientThumbnail(grd, picture, &wasNew, &error)) << error.toStdString();
  EXPECT_TRUE(wasNew);
  ASSERT_TRUE(WriteGradientThumbnail(grd, picture, &wasNew, &error));
  EXPECT_FALSE(wasNew);  // overwritten, the list stays as it is

  TImageEnIO io;
  ASSERT_TRUE(io.LoadFromFile(GradientsFolder() + "mine.jpg")) << io.LastError().toStdString();
  EXPECT_EQ(io.IEBitmap()->Width(), 100);
  EXPECT_EQ(io.IEBitmap()->Height(), 100);
  const TRGB p = io.IEBitmap()->Pixel(50, 50);
  // JPEG is lossy, hence the tolerance. TRGB lists blue first, so {200, 40, 10} has blue 200 and
  // red 10.
  EXPECT_NEAR(p.b, 200, 6);
  EXPECT_NEAR(p.r, 10, 6);

  // An empty bitmap is refused.
  EXPECT_FALSE(WriteGradientThumbnail(grd, TIEBitmap(), &wasNew, &error));
}

TEST(GradientFileReader, MutatedFilesNeverBreakTheModel) {
  // Every byte of a valid file replaced, dropped or cut off in turn: the
  // reader may refuse, but the model stays consistent.
  TFunkyGradient g;
  for (int i = 0; i < 3; ++i) g.AddControlPoint(512);
  TGradientSettings s;
  s.Style = gsArrow_T;
  const QByteArray valid = GradientFileText(g, s);
  // Each aims at one parsing step: the field separator, the sign or marker, the line end, a number
  // that grows, and characters that belong nowhere.
  const char replacements[] = {'\0', ',', '-', '\n', '9', 'x'};
  std::vector<QByteArray> inputs;
  // Gives eight inputs per byte: six replacements, the text cut off before the byte, and the text
  // without it. The cut at 0 is the empty text.
  for (int at = 0; at < valid.size(); ++at) {
    for (char c : replacements) {
      QByteArray m = valid;
      m[at] = c;
      inputs.push_back(m);
    }
    inputs.push_back(valid.left(at));
    inputs.push_back(QByteArray(valid).remove(at, 1));
  }
  for (const QByteArray& text : inputs) {
    TFunkyGradient model;
    TGradientSettings settings;
    const TGradientReadResult r = ParseGradientText(text, model, settings);
    int active = 0;
    for (const TControlPoint& p : model.ControlPoint) {
      active += p.Active;
      ASSERT_GE(p.Alpha, 0.0);
      ASSERT_LE(p.Alpha, 1.0);
      ASSERT_LE(p.Color, 0xFFFFFFu);
    }
    // N must agree with the Active flags even after a refusal, since stops may have been added
    // before the bad line.
    ASSERT_EQ(active, model.N);
    ASSERT_GE(settings.Style, gsHorizontal_L);
    ASSERT_LT(settings.Style, gsStyleCount);
    ASSERT_TRUE(r.Ok || !r.Error.isEmpty());
    int colors = 512;
    TFunkyGradient shortModel;
    // The same text also goes through the short reader. Its result is ignored; only the range of
    // the step count matters here.
    ParseShortGradientText(text, shortModel, colors);
    ASSERT_GE(colors, 1);
    ASSERT_LE(colors, 1024);
  }
}
