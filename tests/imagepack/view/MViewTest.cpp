// The thumbnail strip: lazy loading, cache, selection and editing of entries.
#include "MervaloTest.h"
#include "ViewTestSupport.h"
#include "imagepack/view/TImageEnMView.h"

#include <QImage>
#include <QImageWriter>

using namespace viewtest;

namespace {

// The fixture shows a narrow strip of 60 x 40 thumbnails. Its entries come from a callback that
// counts the requests, so a test can tell a load from a cache hit.
class MViewTest : public mvtest::MervaloTest {
protected:
  void SetUp() override {
    MervaloTest::SetUp();
    m = std::make_unique<TImageEnMView>();
    m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m->resize(400, 160);
    m->SetThumbSize(60, 40);
    m->show();
    mvtest::ProcessEvents();
  }
  void TearDown() override {
    // The view goes before the fixture its page source points to.
    m.reset();
    MervaloTest::TearDown();
  }
  // Entries served by the page source: page i is a picture of grey value i.
  void fillFromSource(int n) {
    m->OnImageRequest = [this](int i) {
      ++requests;
      TIEBitmap b(120, 80, ie24RGB);
      b.Fill(TRGB{uint8_t(i), uint8_t(i), uint8_t(i)});
      return b;
    };
    // The text below keeps the entry's first index, so a test can tell which entry it has after
    // others were inserted or moved.
    for (int i = 0; i < n; ++i) m->SetImageBottomText(m->AppendImage(), QString::number(i));
  }
  std::unique_ptr<TImageEnMView> m;
  int requests = 0;
};

}  // namespace

TEST_F(MViewTest, LoadsOnlyVisibleThumbnailsAndKeepsASmallCache) {
  fillFromSource(100);
  m->SetCacheSize(10);
  m->viewport()->repaint();
  mvtest::ProcessEvents();
  mvtest::ProcessEvents();
  // One more than the whole cells that fit, for the cell cut off at the edge.
  const int visible = m->viewport()->width() / m->CellRect(0).width() + 1;
  EXPECT_GT(requests, 0);
  EXPECT_LE(requests, visible);
  EXPECT_TRUE(m->IsCached(0));
  EXPECT_FALSE(m->IsCached(50));
  // Thumbnails fit the cell and keep the proportions.
  TIEBitmap t = m->Thumbnail(5);
  // The source is 120 x 80, so half its size fills the cell exactly.
  EXPECT_EQ(t.Width(), 60);
  EXPECT_EQ(t.Height(), 40);
  EXPECT_EQ(t.Pixel(3, 3), (TRGB{5, 5, 5}));
  // Twenty thumbnails pass through a cache of ten, which pushes out entry 0 and leaves 39 as the
  // newest.
  for (int i = 20; i < 40; ++i) m->Thumbnail(i);
  EXPECT_FALSE(m->IsCached(0)) << "the oldest thumbnails left the cache";
  EXPECT_TRUE(m->IsCached(39));
  const int before = requests;
  m->Thumbnail(39);
  EXPECT_EQ(requests, before) << "a cached thumbnail is not loaded again";
}

TEST_F(MViewTest, ClicksKeysAndEditsKeepTheSelectionOnTheSameEntry) {
  fillFromSource(10);
  std::vector<int> selects;
  m->OnImageSelect = [&](int i) { selects.push_back(i); };
  Press(m->viewport(), m->CellRect(2).center());
  EXPECT_EQ(m->SelectedImage(), 2);
  Press(m->viewport(), m->CellRect(4).center(), Qt::ShiftModifier);
  EXPECT_EQ(m->MultiSelectedImages(), (std::vector<int>{2, 3, 4}));
  // The key steps on from entry 2, where the range began, and not from the Shift-clicked 4.
  QTest::keyClick(m.get(), Qt::Key_Right);
  EXPECT_EQ(m->SelectedImage(), 3);
  EXPECT_EQ(selects, (std::vector<int>{2, 4, 3}));
  // An entry put in front moves the selected one from 3 to 4; its text "3" shows it is still the
  // same one.
  m->InsertImage(0);
  EXPECT_EQ(m->SelectedImage(), 4);
  EXPECT_EQ(m->ImageBottomText(4), "3");
  m->MoveImage(4, 0);
  EXPECT_EQ(m->SelectedImage(), 0);
  EXPECT_EQ(m->ImageBottomText(0), "3");
  m->DeleteImage(0);
  // Deleting the selected entry leaves none selected; the neighbour does not take over. The order
  // is now the inserted entry, then 0, 1, 2, 4 and so on.
  EXPECT_EQ(m->SelectedImage(), -1);
  EXPECT_EQ(m->ImageCount(), 10);
  EXPECT_EQ(m->ImageBottomText(1), "0");
  EXPECT_THROW(m->ImageBottomText(10), std::out_of_range);
}

TEST_F(MViewTest, FilesAndTheirPagesBecomeEntries) {
  const QString path = TempPath("pages.tif");
  QImageWriter w(path, "tiff");
  if (!w.canWrite()) GTEST_SKIP() << "no TIFF writer in this Qt";
  QImage a(90, 30, QImage::Format_RGB32);
  a.fill(Qt::red);
  ASSERT_TRUE(w.write(a));
  const int pages = m->AppendPagesOf(path);
  EXPECT_GE(pages, 1);
  EXPECT_EQ(m->ImageCount(), pages);
  EXPECT_EQ(m->ImageFileName(0), path);
  TIEBitmap t = m->Thumbnail(0);
  EXPECT_EQ(t.Width(), 60);
  // The width decides: 90 to 60 is two thirds, which makes 30 into 20.
  EXPECT_EQ(t.Height(), 20);
  // TRGB lists blue first, so red is {0, 0, 255}.
  EXPECT_EQ(t.Pixel(30, 10), (TRGB{0, 0, 255}));
  EXPECT_EQ(m->AppendPagesOf(TempPath("missing.tif")), 0);
  // Shown files decode in the background and then appear.
  const int more = m->AppendPagesOf(path);
  ASSERT_EQ(more, pages);
  m->viewport()->repaint();
  // The second set of entries starts at index pages, so this waits for its first one, which no
  // Thumbnail call has asked for yet.
  EXPECT_TRUE(QTest::qWaitFor([&] { return m->IsCached(pages) && m->PendingLoads() == 0; }, 5000));
  EXPECT_EQ(m->Thumbnail(pages).Pixel(30, 10), (TRGB{0, 0, 255}));
}
