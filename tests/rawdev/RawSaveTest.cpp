// Saving developed raw files: the size rules, the batch's names, the
// existing-file rules, skipped sources, and the turn of the single save
// against the unturned batch, with a fake developer (no raw files needed).
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "MervaloTest.h"
#include "imagepack/io/TImageEnIO.h"
#include "rawdev/RawSave.h"

using namespace rawdev;

namespace {

// Tests that write files use this fixture for its scratch folder; the size and name rules only
// compare return values, so they are plain TESTs.
class RawSave : public mvtest::MervaloTest {};

TEST(SaveSize, RulesOfTheSizeFields) {
  TSaveOptions o;
  o.orgSize = false;
  o.newWidth = 1500;
  o.newHeight = -1;
  // A field of -1 is derived from the other one: 4000 * 1500 / 6000 = 1000 here, and 6000 * 1000 /
  // 4000 = 1500 below.
  EXPECT_EQ(TargetSize(6000, 4000, o), QSize(1500, 1000));
  o.newWidth = -1;
  o.newHeight = 1000;
  EXPECT_EQ(TargetSize(6000, 4000, o), QSize(1500, 1000));
  o.newWidth = 5;
  o.newHeight = -1;
  // The 5 is raised to 10 first, then the height is 10 * 4000 / 6000 = 6.67, rounded to 7. The
  // derived side itself is not raised to 10.
  EXPECT_EQ(TargetSize(6000, 4000, o), QSize(10, 7)) << "0 to 10 count as 10";
  o.orgSize = true;
  // newWidth is still 5 here, so this shows that orgSize overrides the size fields.
  EXPECT_EQ(TargetSize(6000, 4000, o), QSize(6000, 4000));
  for (auto [in, out] : std::vector<std::pair<int, int>>{{5, 10}, {0, 10}, {10, 10}, {11, 11}, {-1, -1}, {-7, -1}})
    EXPECT_EQ(HeldSize(in), out) << in;
}

TEST(BatchNames, SharedBaseNamesGetTheirExtension) {
  // The first source keeps the plain name. The third and fourth clash with it, the fourth only
  // when case is ignored, so both get their extension added.
  const QStringList sources = {"/raw/IMG_1.CR2", "/raw/IMG_2.CR2", "/other/IMG_1.NEF", "/raw/img_1.dng"};
  EXPECT_EQ(BatchTargets(sources, "/out", ".JPG"),
            (QStringList{"/out/IMG_1.JPG", "/out/IMG_2.JPG", "/out/IMG_1_NEF.JPG", "/out/img_1_dng.JPG"}));
  EXPECT_EQ(BatchTargets({"/raw/a.nef"}, "/out/", ".PNG"), QStringList{"/out/a.PNG"});
  // Stands in for the look at the disk: a path counts as taken when it is in the list.
  auto taken = [](const QStringList& names) { return [names](const QString& t) { return names.contains(t); }; };
  EXPECT_EQ(NumberedTarget("/o/a.jpg", taken({})), "/o/a.jpg");
  EXPECT_EQ(NumberedTarget("/o/a.jpg", taken({"/o/a.jpg", "/o/a_1.jpg"})), "/o/a_2.jpg");
}

// A fake developer: a 60 x 40 picture, turned to 40 x 60 when asked to
// turn; files named "bad*" do not develop. It records what it was asked.
struct TFake {
  QStringList asked;
  std::vector<bool> turns;
  TDevelopFn Fn() {
    // The function holds a pointer to this object, so the TFake must outlive the run. The stop
    // function it is handed is ignored.
    return [this](const QString& path, bool turn, const std::function<bool()>&) {
      asked << QFileInfo(path).fileName();
      turns.push_back(turn);
      TDevelopResult r;
      // Returns after the recording above, so sources that fail to develop still appear in asked
      // and turns.
      if (QFileInfo(path).fileName().startsWith("bad")) return r;
      r.ok = true;
      r.camera = "Fake Camera";
      r.picture = TIEBitmap(turn ? 40 : 60, turn ? 60 : 40, ie24RGB);
      r.picture.Fill(TRGB{10, 20, 30});
      return r;
    };
  }
};

// A file that does not load gives an invalid size, which fails the comparison in the test.
QSize sizeOf(const QString& path) {
  TImageEnIO io;
  return io.LoadFromFile(path) ? QSize(io.IEBitmap()->Width(), io.IEBitmap()->Height()) : QSize();
}

TEST_F(RawSave, BatchSavesUnturnedSkipsFailuresAndNumbersOrOverwrites) {
  const QString out = TempPath("out");
  QDir().mkpath(out);
  // The raw folders are never created, because the fake looks only at the name. Both sources named
  // "a" want a.PNG, so the second becomes a_NEF.PNG.
  const QStringList sources = {TempPath("raw/a.CR2"), TempPath("raw/bad.NEF"), TempPath("raw2/a.NEF")};
  QFile old(out + "/a.PNG");
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("older file");
  old.close();
  TSaveOptions o;
  TFake fake;
  std::vector<std::pair<int, int>> progress;
  TBatchReport rep = RunBatch(sources, out, ".PNG", o, false, fake.Fn(), [&](int d, int t) { progress.push_back({d, t}); });
  EXPECT_EQ(rep.saved, 2);
  // A source that does not develop is skipped; failed counts pictures that could not be written.
  EXPECT_EQ(rep.skipped, 1);
  EXPECT_EQ(rep.failed, 0);
  // Overwriting is off and a.PNG exists, so the first picture moves on to a_1.PNG.
  EXPECT_EQ(rep.saves, (QStringList{out + "/a_1.PNG", out + "/a_NEF.PNG"}));
  EXPECT_EQ(fake.turns, (std::vector<bool>{false, false, false})) << "the batch leaves the EXIF turn out";
  EXPECT_EQ(sizeOf(out + "/a_1.PNG"), QSize(60, 40));
  // The skipped second source still advances the progress.
  EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
  QFile kept(out + "/a.PNG");
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "older file");
  EXPECT_TRUE(rep.errors.join("\n").contains("bad.NEF ist kein RAW-Format"));

  // Overwriting allowed: the same names again.
  rep = RunBatch(sources, out, ".PNG", o, true, fake.Fn());
  EXPECT_EQ(rep.saves, (QStringList{out + "/a.PNG", out + "/a_NEF.PNG"}));
  // Loading as a picture proves that the text "older file" was replaced.
  EXPECT_EQ(sizeOf(out + "/a.PNG"), QSize(60, 40));
}

TEST_F(RawSave, ASourceIsNeverOverwritten) {
  const QString dir = TempPath("raw");
  QDir().mkpath(dir);
  QFile src(dir + "/a.DNG");
  ASSERT_TRUE(src.open(QIODevice::WriteOnly));
  src.write("the raw file");
  src.close();
  TFake fake;
  // Folder and extension make the target the source itself, so a number is added although
  // overwriting is allowed.
  const TBatchReport rep = RunBatch({dir + "/a.DNG"}, dir, ".DNG", TSaveOptions(), true, fake.Fn());
  ASSERT_EQ(rep.saves, QStringList{dir + "/a_1.DNG"});
  // The digital negative names the camera the fake developer reported.
  TImageEnIO io;
  ASSERT_TRUE(io.ParamsFromFile(dir + "/a_1.DNG")) << io.LastError().toStdString();
  EXPECT_EQ(io.Params().RAW_Camera, "Fake Camera");
  ASSERT_TRUE(src.open(QIODevice::ReadOnly));
  EXPECT_EQ(src.readAll(), "the raw file");
}

TEST_F(RawSave, AFailedWriteIsCountedAndTheBatchGoesOn) {
  const QString out = TempPath("out");
  // A file cannot replace a folder of that name, so this write fails even with overwriting on.
  QDir().mkpath(out + "/b.PNG");  // a folder where the second file should go
  TFake fake;
  const TBatchReport rep =
      RunBatch({TempPath("x/a.NEF"), TempPath("x/b.NEF"), TempPath("x/c.NEF")}, out, ".PNG", TSaveOptions(), true, fake.Fn());
  EXPECT_EQ(rep.saved, 2);
  EXPECT_EQ(rep.failed, 1);
  EXPECT_TRUE(QFileInfo(out + "/c.PNG").isFile());
}

TEST_F(RawSave, StopEndsTheBatchBeforeTheNextFile) {
  TFake fake;
  int calls = 0;
  // The stop function answers false at its first call and true at its second, so one source is
  // developed.
  const TBatchReport rep = RunBatch({TempPath("a.NEF"), TempPath("b.NEF"), TempPath("c.NEF")}, TempPath("o"), ".PNG",
                                    TSaveOptions(), false, fake.Fn(), {}, [&] { return ++calls > 1; });
  EXPECT_TRUE(rep.stopped);
  EXPECT_EQ(fake.asked.size(), 1);
}

TEST_F(RawSave, SaveDevelopedResizesWithTheRules) {
  TIEBitmap pic(600, 400, ie24RGB);
  pic.Fill(TRGB{1, 2, 3});
  TSaveOptions o;
  o.orgSize = false;
  o.newWidth = 150;
  o.newHeight = -1;
  ASSERT_TRUE(SaveDeveloped(pic, TempPath("s.jpg"), o));
  EXPECT_EQ(sizeOf(TempPath("s.jpg")), QSize(150, 100));
  QString why;
  // The ending picks the format; an unknown one must return false and give a reason.
  EXPECT_FALSE(SaveDeveloped(pic, TempPath("s.unknown"), o, &why));
  EXPECT_FALSE(why.isEmpty());
}

}  // namespace
