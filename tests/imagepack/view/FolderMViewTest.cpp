// The folder thumbnail grid: what a listing finds, the per-file hook on the
// worker, thumbnails made on the pool (damaged files get the unknown icon),
// the display filter, the texts of the thumbnails and the memory bound.
#include <QDir>
#include <QFile>
#include <QTest>
#include <QScrollBar>
#include <QThread>
#include <atomic>

#include "MervaloTest.h"
#include "ViewTestSupport.h"
#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/TImageEnFolderMView.h"

namespace {

// The fixture fills a temporary folder with good, damaged, hidden and non-picture files and shows
// an empty grid whose callbacks record what it reports. A test starts a listing with List, then
// waits with WaitAllMade before it reads thumbnails. The counts in the tests rest on the files
// made in SetUp, so a file added there shifts them.
class FolderMView : public mvtest::MervaloTest {
protected:
  void SetUp() override {
    MervaloTest::SetUp();
    dir = TempPath("pics");
    QDir().mkpath(dir + "/sub");
    QDir().mkpath(dir + "/.hidden");
    Picture("a.jpg", 40, 30, true);
    Picture("b.PNG", 60, 20);
    Picture("sub/d.jpg", 30, 40);
    Picture(".hidden/e.jpg", 30, 30);
    Picture("sub/.f.jpg", 30, 30);
    Picture("g.tif", 20, 20);
    Write("c.txt", "text");
    // The bytes begin like a JPEG (FF D8 is its start marker) but no picture follows, so the file
    // passes as a jpg by name and fails only when decoded. The length is 4 marker bytes and 19 of
    // text.
    Write("bad.jpg", QByteArray("\xFF\xD8\xFF\xE0garbage, no picture", 23));
    Write("zero.jpg", QByteArray());
    v = std::make_unique<TImageEnFolderMView>();
    v->resize(700, 500);
    v->show();
    // The callbacks are set before any listing starts, so the counts and lists below hold every
    // report from the first one on.
    v->OnAllDisplayed = [this] { ++allDisplayed; };
    v->OnDrawProgress = [this](int p) { progress.push_back(p); };
    v->OnListingDone = [this](bool stopped) { done.push_back(stopped); };
  }
  void TearDown() override {
    // The view goes first: its callbacks write to progress and done, which are declared after it
    // and would otherwise be destroyed before it.
    v.reset();
    MervaloTest::TearDown();
  }
  void Picture(const QString& name, int w, int h, bool exif = false) {
    TImageEnIO io;
    io.IEBitmap()->Allocate(w, h);
    io.IEBitmap()->Fill(CreateRGB(200, 100, 50));
    if (exif) {
      // The taken date is written in EXIF's own form, with colons between year, month and day; the
      // text test expects it back as 10.05.2021.
      io.Params().EXIF_HasEXIFData = true;
      io.Params().EXIF_DateTimeOriginal = "2021:05:10 08:09:10";
    }
    ASSERT_TRUE(io.SaveToFile(dir + "/" + name)) << io.LastError().toStdString();
  }
  void Write(const QString& name, const QByteArray& bytes) {
    QFile f(dir + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // Runs the event loop until the listing has ended, so a caller can read the entries at once.
  // Thumbnails may still be in the making then. It returns void because ASSERT_TRUE leaves the
  // function with a bare return.
  void List(const QStringList& exts, bool subfolders = false, int maxFolders = 5000) {
    TIEFolderListing what;
    what.folder = dir;
    what.extensions = exts;
    what.subfolders = subfolders;
    what.maxFolders = maxFolders;
    v->ListFolder(what);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !v->IsListing(); }, 10000));
  }
  // Both conditions are needed: each shown entry has been dealt with and no job is left on the
  // pool. Damaged files count as made, else the wait would run out with bad.jpg in the list.
  bool WaitAllMade() {
    return QTest::qWaitFor([&] { return v->ThumbnailsMade() == v->ImageCount() && v->PendingThumbnails() == 0; }, 20000);
  }
  // Paths relative to the folder, in display order and only for the entries the filter lets
  // through.
  QStringList Names() const {
    QStringList n;
    for (int i = 0; i < v->ImageCount(); ++i) n << QDir(dir).relativeFilePath(v->Entry(i).path);
    return n;
  }
  // Gives -1 for a name that is not listed or is filtered out.
  int IndexOf(const QString& name) const { return int(Names().indexOf(name)); }

  QString dir;
  std::unique_ptr<TImageEnFolderMView> v;
  int allDisplayed = 0;
  std::vector<int> progress;
  std::vector<bool> done;
};

TEST_F(FolderMView, ListsChosenTypesInNameOrderAndSkipsHiddenFiles) {
  List({"jpg", "png"});
  // The extension is compared without case, so png finds b.PNG. The dot sorts before letters,
  // which puts b.PNG ahead of bad.jpg.
  EXPECT_EQ(Names(), (QStringList{"a.jpg", "b.PNG", "bad.jpg", "zero.jpg"}));
  EXPECT_EQ(done, (std::vector<bool>{false}));
  List({"jpg", "png"}, true);
  // Subfolders follow after the files of the folder itself: sorted by whole path, sub/d.jpg would
  // come before zero.jpg. Neither the hidden folder's e.jpg nor the hidden sub/.f.jpg appears.
  EXPECT_EQ(Names(), (QStringList{"a.jpg", "b.PNG", "bad.jpg", "zero.jpg", "sub/d.jpg"}));
  // The start folder counts towards the limit, so with 1 the subfolder is not read although
  // subfolders are asked for.
  List({"jpg"}, true, 1);
  EXPECT_EQ(Names(), (QStringList{"a.jpg", "bad.jpg", "zero.jpg"})) << "one folder at most";
  // No extensions means no choice by type: the text file is listed too.
  List({});
  EXPECT_EQ(Names(), (QStringList{"a.jpg", "b.PNG", "bad.jpg", "c.txt", "g.tif", "zero.jpg"}));
  EXPECT_EQ(v->Entry(IndexOf("c.txt")).size, 4);
}

TEST_F(FolderMView, TheHookDecidesOnTheWorkerWhichFilesAreListed) {
  // The counters are atomic because the hook raises them on another thread. They are locals held
  // by reference, which works because List returns only after the listing has ended.
  std::atomic<int> onMainThread{0}, asked{0};
  QThread* main = QThread::currentThread();
  v->AllowFile = [&](TIEFolderEntry& e) {
    ++asked;
    if (QThread::currentThread() == main) ++onMainThread;
    e.info = "seen";
    return !e.FileName().startsWith('b');
  };
  List({"jpg", "png"});
  EXPECT_EQ(Names(), (QStringList{"a.jpg", "zero.jpg"}));
  // Four files, not six: the extensions are checked first, so c.txt and g.tif never reach the
  // hook. It then turns down b.PNG and bad.jpg.
  EXPECT_EQ(asked.load(), 4);
  EXPECT_EQ(onMainThread.load(), 0) << "the hook runs on the listing worker";
  EXPECT_EQ(v->Entry(0).info, "seen") << "what the hook fills in stays with the entry";
}

TEST_F(FolderMView, EveryThumbnailIsMadeAndDamagedFilesShowTheUnknownIcon) {
  List({"jpg", "png", "tif"});
  ASSERT_TRUE(WaitAllMade());
  // The report has its own wait, as it may arrive after the last thumbnail is finished.
  EXPECT_TRUE(QTest::qWaitFor([&] { return allDisplayed > 0; }, 5000));
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 100);
  // Progress may repeat a value but must not fall back.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  for (const char* bad : {"bad.jpg", "zero.jpg"}) {
    EXPECT_TRUE(v->IsUnknown(IndexOf(bad))) << bad;
    EXPECT_TRUE(v->ThumbnailImage(IndexOf(bad)).isNull()) << bad;
  }
  const int a = IndexOf("a.jpg");
  EXPECT_FALSE(v->IsUnknown(a));
  EXPECT_EQ(v->ThumbnailImage(a).size(), QSize(40, 30)) << "small pictures are not enlarged";
  EXPECT_EQ(v->Entry(a).width, 40);
  EXPECT_EQ(v->Text(a, tkDimensions), "40 x 30");
  EXPECT_EQ(v->Text(IndexOf("g.tif"), tkFileType), "TIFF");
}

TEST_F(FolderMView, DisplayFilterMatchesWholeNamesWithoutCase) {
  List({"jpg", "png", "tif"});
  v->SetDisplayFilter("*.png");
  EXPECT_EQ(Names(), (QStringList{"b.PNG"}));
  // One character, a dot, then anything: bad.jpg and zero.jpg have longer names and drop out.
  v->SetDisplayFilter("?.*");
  EXPECT_EQ(Names(), (QStringList{"a.jpg", "b.PNG", "g.tif"}));
  v->SetDisplayFilter("*a*");
  EXPECT_EQ(Names(), (QStringList{"a.jpg", "bad.jpg"}));
  EXPECT_EQ(v->EntryCount(), 5) << "the listing itself stays";
  v->SetDisplayFilter("");
  EXPECT_EQ(v->ImageCount(), 5);
  ASSERT_TRUE(WaitAllMade());
  EXPECT_EQ(progress.back(), 100);
}

TEST_F(FolderMView, ThumbnailSizeAndTheTextsOfAnEntry) {
  // The sizes are chosen so that cutting and rounding differ: 201 x 0.75 is 150.75 and must give
  // 150, 333 x 0.75 is 249.75 and must give 249.
  for (auto [size, w, h] : {std::tuple{150, 150, 112}, {201, 201, 150}, {800, 800, 600}, {333, 333, 249}}) {
    v->SetThumbnailSize(size);
    EXPECT_EQ(v->ThumbWidth(), w);
    EXPECT_EQ(v->ThumbHeight(), h) << "Trunc(size x 0.75) for " << size;
  }
  {
    QFile f(dir + "/b.PNG");
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The time can be set only on an open file, and it is set before the listing so that the entry
    // picks it up.
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2020, 3, 4), QTime(5, 6, 7)), QFileDevice::FileModificationTime));
  }
  List({"jpg", "png"});
  ASSERT_TRUE(WaitAllMade());
  const int a = IndexOf("a.jpg"), b = IndexOf("b.PNG");
  // Whole kilobytes, cut and not rounded: 2047 bytes would read as 1 KB.
  const qint64 kb = QFileInfo(dir + "/a.jpg").size() / 1024;
  struct Case { int index, kind; QString text; };
  const Case cases[] = {
      {a, tkNone, ""},
      {a, tkFileName, "a.jpg"},
      {a, tkFileNameNoExt, "a"},
      {a, tkFilePath, dir},
      {a, tkFileSize, QString("%1 KB").arg(kb)},
      {a, tkDimensionsAndSize, QString("40 x 30, %1 KB").arg(kb)},
      // The EXIF taken date is the picture's date.
      {a, tkCreateDate, "10.05.2021"},
      {a, tkCreateDateTime, "10.05.2021 08:09:10"},
      {b, tkEditDate, "04.03.2020"},
      {b, tkEditDateTime, "04.03.2020 05:06:07"},
      {b, tkFileExt, "PNG"},
      {b, tkFileType, "PNG"},
      {b, tkDimensions, "60 x 20"},
  };
  for (const Case& c : cases) EXPECT_EQ(v->Text(c.index, c.kind), c.text) << "kind " << c.kind;
  EXPECT_TRUE(v->Entry(a).hasExif);
  EXPECT_FALSE(v->Entry(b).hasExif);
  EXPECT_TRUE(v->HintText(a).contains("40 x 30"));
  v->SetStyle(msFileNames);
  EXPECT_EQ(v->BottomTextKind(), tkFileName) << "the file-name style always shows the name below";
}

TEST_F(FolderMView, ClicksSelectAndTheSelectionReadsInDisplayOrder) {
  List({"jpg", "png", "tif"});
  ASSERT_TRUE(WaitAllMade());
  int changes = 0;
  v->OnSelectionChange = [&] { ++changes; };
  // The cells are clicked in the order 3, 0, 4, yet the selection must read 0, 3, 4, with one
  // change reported for each click.
  viewtest::Press(v->viewport(), v->CellRect(3).center());
  viewtest::Press(v->viewport(), v->CellRect(0).center(), Qt::ControlModifier);
  viewtest::Press(v->viewport(), v->CellRect(4).center(), Qt::ControlModifier);
  EXPECT_EQ(v->SelectedFiles(), (QStringList{v->Entry(0).path, v->Entry(3).path, v->Entry(4).path}));
  EXPECT_EQ(changes, 3);
  // A right click selects what it lies on; the context menu follows.
  QPoint menuAt;
  v->OnContextMenu = [&](QPoint p) { menuAt = p; };
  viewtest::Press(v->viewport(), v->CellRect(1).center(), Qt::NoModifier, Qt::RightButton);
  EXPECT_EQ(v->SelectedFiles(), (QStringList{v->Entry(1).path}));
  EXPECT_FALSE(menuAt.isNull());
  // A band drawn beside the pictures selects every cell it touches.
  const QRect c0 = v->CellRect(0), c1 = v->CellRect(1);
  const QPoint empty(v->viewport()->width() - 3, v->viewport()->height() - 3);
  ASSERT_EQ(v->ImageAtPos(empty), -1);
  viewtest::Press(v->viewport(), empty);
  // The band runs from the empty corner back to just inside the first cell and so crosses all
  // five.
  viewtest::MoveHeld(v->viewport(), QPoint(c0.left() + 2, c0.top() + 2));
  viewtest::Release(v->viewport(), QPoint(c0.left() + 2, c0.top() + 2));
  EXPECT_EQ(int(v->SelectedFiles().size()), v->ImageCount());
  (void)c1;
}

TEST_F(FolderMView, StopKeepsWhatIsListedAndMakesOnlyWhatIsInSight) {
  for (int i = 0; i < 300; ++i) Picture(QString("many%1.jpg").arg(i, 3, 10, QChar('0')), 16, 12);
  TIEFolderListing what;
  what.folder = dir;
  what.extensions = {"jpg"};
  v->ListFolder(what);
  // Stopped before the event loop runs again. How many files were found by then depends on timing,
  // so the checks below allow any number under 303, even none.
  v->StopListing();
  EXPECT_FALSE(v->IsListing());
  EXPECT_EQ(done, (std::vector<bool>{true}));
  mvtest::ProcessEvents(200);
  EXPECT_EQ(done.size(), 1u) << "the stopped listing reports nothing more";
  const int listed = v->ImageCount();
  EXPECT_LT(listed, 303);
  // After a stop only the cells in sight are made, and the view then counts as displayed.
  if (listed > 0) {
    v->viewport()->repaint();
    EXPECT_TRUE(QTest::qWaitFor([&] { return allDisplayed > 0; }, 10000));
  }
  List({"jpg"});
  // 300 new files and a.jpg, bad.jpg and zero.jpg.
  EXPECT_EQ(v->ImageCount(), 303) << "a new listing is whole again";
  ASSERT_TRUE(WaitAllMade());
}

TEST_F(FolderMView, ThumbnailsOutOfSightLeaveMemoryBeyondTheBudget) {
  for (int i = 0; i < 120; ++i) Picture(QString("m%1.jpg").arg(i, 3, 10, QChar('0')), 300, 225);
  v->SetMemoryBudget(1 << 20);  // about ten 150 x 112 thumbnails
  List({"jpg"});
  // This counts thumbnails made, not those still held, so it is reached even when earlier ones
  // have already been dropped.
  ASSERT_TRUE(WaitAllMade());
  qint64 held = 0;
  int inMemory = 0;
  for (int i = 0; i < v->ImageCount(); ++i)
    if (!v->ThumbnailImage(i).isNull()) {
      held += v->ThumbnailImage(i).sizeInBytes();
      ++inMemory;
    }
  EXPECT_LT(inMemory, v->ImageCount());
  // One thumbnail takes 150 x 112 x 4 = 67200 bytes. The bound allows 40 of them beyond the
  // budget, about 3.7 million bytes, where keeping all 120 would take about 8 million.
  EXPECT_LE(held, (1 << 20) + 40 * 150 * 112 * 4) << "at most the budget and what is in sight";
  // What is in sight has its picture; scrolling brings others back.
  EXPECT_FALSE(v->ThumbnailImage(0).isNull());
  const int last = IndexOf("m119.jpg");  // (zero.jpg comes last and has no picture)
  v->EnsureVisible(last);
  // The repaint makes the view ask again for the dropped picture now in sight.
  v->viewport()->repaint();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !v->ThumbnailImage(last).isNull(); }, 10000));
}

}  // namespace
