// A full disk under every writer: the save fails with the system's reason,
// the old file stays whole and no temporary file is left behind. The disk is
// made full by the write seam (a budget of free bytes shared by all writes);
// one case writes to the kernel's own full device.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <fcntl.h>
#include <unistd.h>

#include "IOTestSupport.h"
#include "imagepack/IENFormat.h"
#include "vcl/AtomicFile.h"
#include "vcl/IniFiles.h"

using namespace iotest;

namespace {

const char kFull[] = "No space left on device";

class IOWriteFault : public mvtest::MervaloTest {
protected:
  void TearDown() override {
    vcl::testing::LimitDiskSpace(-1);
    mvtest::MervaloTest::TearDown();
  }
  // The files of the folder of path other than path itself (temporary files).
  QStringList Leftovers(const QString& path) const {
    QDir d(QFileInfo(path).absolutePath());
    QStringList all = d.entryList(QDir::Files | QDir::Hidden | QDir::System);
    all.removeAll(QFileInfo(path).fileName());
    return all;
  }
};

struct Writer {
  const char* name;
  const char* ext;
  TIEPixelFormat pf;
  bool alpha;
};

const Writer kWriters[] = {
    {"jpeg", "jpg", ie24RGB, false}, {"png", "png", ie24RGB, true},  {"tiff", "tif", ie24RGB, true},
    {"gif", "gif", ie24RGB, false},  {"jp2", "jp2", ie24RGB, false}, {"j2k", "j2k", ie8g, false},
    {"bmp", "bmp", ie24RGB, false},  {"ppm", "ppm", ie24RGB, false}, {"ico", "ico", ie24RGB, true},
    {"pcx", "pcx", ie24RGB, false},  {"dcx", "dcx", ie24RGB, false}, {"tga", "tga", ie24RGB, true},
    {"wbmp", "wbmp", ie1g, false},   {"psd", "psd", ie24RGB, true},  {"pdf", "pdf", ie24RGB, false},
};

}  // namespace

TEST_F(IOWriteFault, EveryWriterKeepsTheOldFileAndNamesTheSystemsReason) {
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.name);
    const QString path = TempPath(QStringLiteral("%1/picture.%2").arg(QLatin1String(w.name), QLatin1String(w.ext)));
    QDir().mkpath(QFileInfo(path).absolutePath());
    TImageEnIO io;
    *io.IEBitmap() = MakePicture(48, 40, w.pf, w.alpha);
    ASSERT_TRUE(io.SaveToFile(path)) << io.LastError().toStdString();
    const QByteArray before = ReadAll(path);
    ASSERT_GT(before.size(), 32);
    *io.IEBitmap() = MakeSmooth(64, 48, w.pf == ie1g ? ie1g : ie24RGB);
    // No space at all, a little (the header fits), and most of the file.
    for (qint64 space : {qint64(0), qint64(20), qint64(before.size() / 2)}) {
      SCOPED_TRACE(space);
      vcl::testing::LimitDiskSpace(space);
      EXPECT_FALSE(io.SaveToFile(path)) << "a save on a full disk reports no success";
      vcl::testing::LimitDiskSpace(-1);
      EXPECT_TRUE(io.LastError().contains(kFull)) << io.LastError().toStdString();
      EXPECT_EQ(ReadAll(path), before) << "the old file is whole";
      EXPECT_TRUE(Leftovers(path).isEmpty()) << Leftovers(path).join(' ').toStdString();
    }
    // With the disk back the same save succeeds.
    EXPECT_TRUE(io.SaveToFile(path)) << io.LastError().toStdString();
    EXPECT_NE(ReadAll(path), before);
  }
}

TEST_F(IOWriteFault, MetadataPagesLayersAndSettingsKeepTheOldFileToo) {
  // EXIF written into a saved JPEG, and after the picture of a save.
  const QString jpg = TempPath("exif.jpg");
  TImageEnIO io;
  *io.IEBitmap() = MakeSmooth(64, 48);
  ASSERT_TRUE(io.SaveToFile(jpg));
  QByteArray before = ReadAll(jpg);
  io.Params().EXIF_HasEXIFData = true;
  io.Params().EXIF_Artist = QStringLiteral("someone");
  vcl::testing::LimitDiskSpace(100);
  EXPECT_FALSE(io.InjectJpegEXIF(jpg));
  EXPECT_TRUE(io.LastError().contains(kFull)) << io.LastError().toStdString();
  EXPECT_EQ(ReadAll(jpg), before);
  vcl::testing::LimitDiskSpace(before.size() + 10);  // the picture fits, its metadata does not
  EXPECT_FALSE(io.SaveToFile(jpg));
  EXPECT_TRUE(io.LastError().contains(kFull)) << io.LastError().toStdString();
  EXPECT_EQ(ReadAll(jpg), before);
  vcl::testing::LimitDiskSpace(-1);
  EXPECT_TRUE(io.InjectJpegEXIF(jpg)) << io.LastError().toStdString();
  before = ReadAll(jpg);
  vcl::testing::LimitDiskSpace(50);
  EXPECT_FALSE(io.RemoveMetadata(jpg));
  EXPECT_TRUE(io.LastError().contains(kFull)) << io.LastError().toStdString();
  EXPECT_EQ(ReadAll(jpg), before);
  vcl::testing::LimitDiskSpace(-1);

  // A page added to a multi-page TIFF.
  const QString tif = TempPath("pages.tif");
  ASSERT_TRUE(io.SaveToFile(tif));
  before = ReadAll(tif);
  vcl::testing::LimitDiskSpace(before.size() + 100);
  EXPECT_FALSE(io.InsertToFileTIFF(tif));
  EXPECT_TRUE(io.LastError().contains(kFull)) << io.LastError().toStdString();
  EXPECT_EQ(ReadAll(tif), before);
  vcl::testing::LimitDiskSpace(-1);

  // A layered picture and a settings file.
  const QString ien = TempPath("layers.ien");
  TIELayerList layers;
  layers.Reset(MakeSmooth(40, 30));
  QString err;
  ASSERT_TRUE(SaveLayersToFile(layers, nullptr, ien, &err));
  before = ReadAll(ien);
  layers.LayersAdd(MakeSmooth(40, 30));
  vcl::testing::LimitDiskSpace(before.size() / 2);
  EXPECT_FALSE(SaveLayersToFile(layers, nullptr, ien, &err));
  EXPECT_TRUE(err.contains(kFull)) << err.toStdString();
  EXPECT_EQ(ReadAll(ien), before);
  vcl::testing::LimitDiskSpace(-1);

  const QString ini = TempPath("Mervalo.ini");
  ASSERT_TRUE(WriteAll(ini, "[Main]\nForm_Top=1\n"));
  {
    vcl::TIniFile f(ini);
    f.WriteString("Main", "Form_Left", QString(4000, 'x'));
    vcl::testing::LimitDiskSpace(64);
    EXPECT_FALSE(f.UpdateFile(&err));
    vcl::testing::LimitDiskSpace(-1);
    EXPECT_TRUE(err.contains(kFull)) << err.toStdString();
    EXPECT_EQ(ReadAll(ini), QByteArray("[Main]\nForm_Top=1\n"));
  }
  EXPECT_TRUE(QDir(TempPath("")).entryList({"*.mvtmp-*"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(IOWriteFault, TheKernelsFullDeviceGivesTheSameReason) {
  if (!QFileInfo::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  vcl::TFileSink sink(QStringLiteral("/dev/full"));
  ASSERT_TRUE(sink.Ok()) << sink.Error().toStdString();
  sink.Write(QByteArray(1 << 20, 'x'));  // more than the sink buffers
  EXPECT_FALSE(sink.Close());
  EXPECT_EQ(sink.Error(), QString::fromLatin1(kFull));
}

TEST_F(IOWriteFault, StaleTemporaryFilesOfKilledSavesAreRemoved) {
  const QString dir = TempPath("stale/");
  QDir().mkpath(dir);
  // A process that has ended: its pid names a save nobody finishes.
  QProcess p;
  p.start(QStringLiteral("true"), {});
  ASSERT_TRUE(p.waitForStarted());
  const qint64 dead = p.processId();
  ASSERT_TRUE(p.waitForFinished());
  ASSERT_GT(dead, 0);
  ASSERT_TRUE(WriteAll(dir + "photo.jpg", "old picture"));
  // The name a save of ours gives its temporary file (seen from a real one).
  {
    vcl::TTempTarget t(dir + "photo.jpg");
    ASSERT_TRUE(t.Valid());
    EXPECT_TRUE(QFileInfo(t.TempPath()).fileName().startsWith(".photo.jpg.mvtmp-" + QString::number(getpid()) + "-"));
  }
  const QString stale = dir + QStringLiteral(".photo.jpg.mvtmp-%1-Ab12Cd").arg(dead);
  const QString running = dir + QStringLiteral(".photo.jpg.mvtmp-%1-Zz99Yy").arg(getpid());
  const QString foreign = dir + QStringLiteral(".photo.jpg.tmpAb12Cd");
  for (const QString& f : {stale, running, foreign}) ASSERT_TRUE(WriteAll(f, QByteArray(1000, 'x')));
  // A symbolic link with such a name is not ours to follow or remove.
  ASSERT_EQ(symlink(QFile::encodeName(dir + "photo.jpg").constData(),
                    QFile::encodeName(dir + ".x.jpg.mvtmp-999998-Ab12Cd").constData()), 0);
  EXPECT_EQ(vcl::RemoveStaleTemporaries(QStringList{dir, dir, TempPath("missing")}), 1);
  EXPECT_FALSE(QFileInfo::exists(stale));
  EXPECT_TRUE(QFileInfo::exists(running)) << "a save still running keeps its file";
  EXPECT_TRUE(QFileInfo::exists(foreign));
  EXPECT_TRUE(QFileInfo(dir + ".x.jpg.mvtmp-999998-Ab12Cd").isSymLink());
  EXPECT_EQ(ReadAll(dir + "photo.jpg"), QByteArray("old picture"));
}
