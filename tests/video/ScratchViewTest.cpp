// The scratch view of the slide-show window as a service: one borrower at a
// time, on the interface thread only, fixed settings, progress forwarded to
// the main window while the window is hidden, and every way out of a borrow
// leaves the view blank (1 x 1).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <functional>
#include <stdexcept>
#include <vector>

#include "MervaloTest.h"
#include "imagepack/view/TImageEnView.h"
#include "video/SlideShow.h"

namespace {

// Tests how the scratch view is lent out and given back. The fixture puts its own window into the
// global Snap_Form and catches the main window's progress values in a list, and restores both
// after each test. A borrow lasts as long as its TScratchBorrow object: when that goes out of
// scope, by a normal end or an exception, the view must be blank and free for the next one. The
// tests therefore put each borrow into a block of its own and look at the view after it.
class ScratchView : public mvtest::MervaloTest {
protected:
  void SetUp() override {
    MervaloTest::SetUp();
    previous = Snap_Form;
    previousSink = ScratchProgressSink();
    form = std::make_unique<TSnap_Form>();
    Snap_Form = form.get();
    ScratchProgressSink() = [this](int p) { bar.push_back(p); };
  }
  void TearDown() override {
    // Tests that expect a refusal switch this static flag off. It is set back here and not at
    // their end, so that a failed ASSERT cannot leave it off for later tests.
    TSnap_Form::AssertOnRefusal = true;
    // The sink set up for the test holds a pointer to this fixture, so it must not outlive it.
    ScratchProgressSink() = previousSink;
    // The global pointer goes back before the window is deleted, so it does not point to a deleted
    // one in between.
    Snap_Form = previous;
    form.reset();
    MervaloTest::TearDown();
  }
  static TIEBitmap Picture(int w, int h, TRGB c) {
    TIEBitmap b(w, h);
    b.Fill(c);
    return b;
  }
  void ExpectBlank() const {
    EXPECT_FALSE(form->ScratchInUse());
    TImageEnView* v = form->ImageEnView1;
    EXPECT_EQ(v->IEBitmap().Width(), 1);
    EXPECT_EQ(v->IEBitmap().Height(), 1);
    EXPECT_EQ(v->LayerList().LayersCount(), 1);
    EXPECT_FALSE(v->Selected());
  }
  TSnap_Form* previous = nullptr;
  std::function<void(int)> previousSink;
  std::unique_ptr<TSnap_Form> form;
  std::vector<int> bar;  // what the main window's progress bar was given
};

}  // namespace

TEST_F(ScratchView, ItsSettingsAreFixedWhenTheWindowIsMade) {
  TImageEnView* v = form->ImageEnView1;
  EXPECT_FALSE(v->AutoUndo());
  EXPECT_EQ(v->Background(), 0x000000u);
  EXPECT_TRUE(v->MouseInteract() & miSelect);
  EXPECT_EQ(v->ZoomFilter(), rfLanczos3);
  TScratchBorrow s = BorrowScratchView("settings");
  ASSERT_TRUE(s);
  // The processor handed to a borrower must have undo off as well; the resample case below relies
  // on it.
  EXPECT_FALSE(s.Proc().AutoUndo);
}

// Each row: what one borrower does, and what the next one finds.
TEST_F(ScratchView, EachBorrowerSeesOnlyItsOwnPicture) {
  // Both functions run in a borrow of their own, one after the other, so what the second one finds
  // has passed through one return of the view.
  struct TCase {
    const char* name;
    std::function<void(const TScratchBorrow&)> first;
    std::function<void(const TScratchBorrow&)> next;
  };
  const QString multi = TempPath("frames.tif");
  {
    TImageEnIO io;
    // Three calls on the same file give a TIFF of three pages in the greys 10, 20 and 30.
    for (uint8_t v : {10, 20, 30}) {
      *io.IEBitmap() = Picture(12, 9, TRGB{v, v, v});
      ASSERT_TRUE(io.InsertToFileTIFF(multi));
    }
  }
  const std::vector<TCase> cases = {
      {"a multi-frame load, then a one-layer assign",
       [&](const TScratchBorrow& s) {
         ASSERT_TRUE(s.IO().ParamsFromFile(multi));
         const int pages = s.IO().Params().ImageCount;
         ASSERT_EQ(pages, 3);
         ASSERT_TRUE(s.IO().LoadFromFile(multi, 0));
         for (int i = 1; i < pages; ++i) {
           // Pages 1 and 2 are read through a separate object, so the view keeps page 0 and gets
           // the others as layers: 1 + 2 = 3.
           TImageEnIO page;
           ASSERT_TRUE(page.LoadFromFile(multi, i));
           s.View().LayersAdd(*page.IEBitmap());
         }
         EXPECT_EQ(s.View().LayerList().LayersCount(), 3);
         s.IO().Params().JPEG_Quality = 17;  // writer settings of this borrower only
       },
       [&](const TScratchBorrow& s) {
         s.Clean().Assign(Picture(4, 3, TRGB{200, 100, 50}));
         EXPECT_EQ(s.View().LayerList().LayersCount(), 1);
         EXPECT_EQ(s.Picture().Width(), 4);
         EXPECT_EQ(s.Picture().Pixel(3, 2), (TRGB{200, 100, 50}));
         // Compared with freshly made parameters, so the test holds whatever the default is, as
         // long as it is not 17.
         EXPECT_EQ(s.IO().Params().JPEG_Quality, TIOParams().JPEG_Quality);
       }},
      {"a selection left by one borrower is gone for a clean one",
       [&](const TScratchBorrow& s) {
         s.Assign(Picture(20, 20, TRGB{1, 1, 1}));
         s.View().Select(2, 2, 8, 8);
         ASSERT_TRUE(s.View().Selected());
       },
       [&](const TScratchBorrow& s) {
         s.Clean().Assign(Picture(20, 20, TRGB{9, 9, 9}));
         EXPECT_FALSE(s.View().Selected());
         // With the old selection still there, the fill would stop at its edge, and the two
         // corners checked below, both outside it, would keep the value 9.
         ASSERT_TRUE(s.Proc().Fill(TRGB{50, 60, 70}));  // the whole picture, not an old selection
         EXPECT_EQ(s.Picture().Pixel(0, 0), (TRGB{50, 60, 70}));
         EXPECT_EQ(s.Picture().Pixel(19, 19), (TRGB{50, 60, 70}));
       }},
      {"a resample on the scratch view records no undo step",
       [&](const TScratchBorrow& s) {
         s.Clean().Assign(Picture(40, 30, TRGB{5, 6, 7}));
         ASSERT_TRUE(s.Proc().Resample(20, 15, rfLanczos3));
         EXPECT_EQ(s.Picture().Width(), 20);
         EXPECT_EQ(s.Proc().UndoCount(), 0);
       },
       [&](const TScratchBorrow& s) { EXPECT_EQ(s.Proc().UndoCount(), 0); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    {
      TScratchBorrow s = BorrowScratchView("first");
      ASSERT_TRUE(s);
      c.first(s);
    }
    // The block above has ended, so its borrow is already given back when the view is checked.
    ExpectBlank();
    {
      TScratchBorrow s = BorrowScratchView("next");
      ASSERT_TRUE(s);
      c.next(s);
    }
    ExpectBlank();
  }
}

TEST_F(ScratchView, ABorrowFromInsideAnotherBorrowersEventLoopIsRefused) {
  // The refusal is what this test wants, so it must not stop the program with an assertion.
  TSnap_Form::AssertOnRefusal = false;
  TScratchBorrow first = BorrowScratchView("first");
  ASSERT_TRUE(first);
  first.Picture() = Picture(8, 6, TRGB{40, 50, 60});
  bool ran = false, refused = false;
  // A second command reached while the first processes pending events.
  QTimer::singleShot(0, [&] {
    ran = true;
    TScratchBorrow second = BorrowScratchView("second");
    refused = !second;
    // Should the second borrow succeed, it overwrites the picture, and the checks of size and
    // colour below fail too.
    if (second) second.Picture() = Picture(2, 2, TRGB{0, 0, 0});
  });
  for (int i = 0; i < 20 && !ran; ++i) {
    QCoreApplication::processEvents();
    QThread::msleep(5);
  }
  ASSERT_TRUE(ran);
  EXPECT_TRUE(refused);
  EXPECT_EQ(form->ScratchHolder(), "first");
  EXPECT_EQ(first.Picture().Width(), 8);
  EXPECT_EQ(first.Picture().Pixel(7, 5), (TRGB{40, 50, 60}));
  // Moving the hold keeps one holder; the moved-from one gives back nothing.
  TScratchBorrow moved = std::move(first);
  EXPECT_FALSE(first);
  // Releasing the empty object must not end the hold that has passed to the new one.
  first.Release();
  EXPECT_TRUE(form->ScratchInUse());
  EXPECT_EQ(moved.Picture().Width(), 8);
}

TEST_F(ScratchView, OnlyTheInterfaceThreadMayBorrow) {
  TSnap_Form::AssertOnRefusal = false;
  // Starts as true, so a thread that never got to the borrow cannot look like a refusal.
  bool got = true;
  QThread* t = QThread::create([&] { got = bool(form->Borrow("worker")); });
  t->start();
  // The thread must have ended before its result is read and the object deleted.
  ASSERT_TRUE(t->wait(5000));
  delete t;
  EXPECT_FALSE(got);
  EXPECT_FALSE(form->ScratchInUse());
}

TEST_F(ScratchView, ProgressOnTheHiddenViewMovesTheMainBarAndEndsAtZero) {
  {
    TScratchBorrow s = BorrowScratchView("progress");
    ASSERT_TRUE(s);
    for (int i = 1; i <= 10; ++i) s.Progress(i * 10);
  }
  // The 0 at the end is not sent by the loop; it comes from the end of the borrow, which empties
  // the bar.
  const std::vector<int> expected = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 0};
  EXPECT_EQ(bar, expected);

  // While the slide show shows the window, its work is not the main window's.
  bar.clear();
  form->show();
  {
    TScratchBorrow s = BorrowScratchView("show");
    ASSERT_TRUE(s);
    for (int i = 1; i <= 10; ++i) s.Progress(i * 10);
  }
  form->hide();
  // Not even the closing 0 may arrive, as it would wipe a bar the main window is using for itself.
  EXPECT_TRUE(bar.empty());
}

TEST_F(ScratchView, AnExceptionInsideABorrowerStillGivesTheViewBack) {
  try {
    TScratchBorrow s = BorrowScratchView("throws");
    s.Assign(Picture(50, 50, TRGB{7, 7, 7}));
    s.View().LayersAdd(Picture(5, 5, TRGB{9, 9, 9}));
    s.View().Select(2, 2, 10, 10);
    s.Progress(40);
    // Leaving the block destroys the borrow before the handler runs. By then the view holds a
    // picture, a second layer, a selection and a bar at 40, all of which must be gone.
    throw std::runtime_error("work failed");
  } catch (const std::runtime_error&) {
  }
  ExpectBlank();
  EXPECT_EQ(bar.back(), 0);
  TScratchBorrow next = BorrowScratchView("next");
  EXPECT_TRUE(next);
}
