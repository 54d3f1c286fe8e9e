// The scratch view of the slide-show window as a service: one borrower at a
// time, and every way out of a borrow leaves the view blank (1 x 1).
#include <gtest/gtest.h>

#include <stdexcept>

#include "MervaloTest.h"
#include "imagepack/view/TImageEnView.h"
#include "video/SlideShow.h"

namespace {

class ScratchView : public mvtest::MervaloTest {
protected:
  void SetUp() override {
    MervaloTest::SetUp();
    previous = Snap_Form;
    form = std::make_unique<TSnap_Form>();
    Snap_Form = form.get();
  }
  void TearDown() override {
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
    const TImageEnView* v = form->ImageEnView1;
    EXPECT_EQ(v->IEBitmap().Width(), 1);
    EXPECT_EQ(v->IEBitmap().Height(), 1);
    EXPECT_EQ(const_cast<TImageEnView*>(v)->LayerList().LayersCount(), 1);
    EXPECT_FALSE(v->Selected());
  }
  TSnap_Form* previous = nullptr;
  std::unique_ptr<TSnap_Form> form;
};

}  // namespace

TEST_F(ScratchView, ABorrowHoldsTheViewAndItsEndBlanksIt) {
  ExpectBlank();  // as made
  {
    TScratchBorrow s = BorrowScratchView("test");
    ASSERT_TRUE(s);
    EXPECT_EQ(&s.View(), form->ImageEnView1);
    s.Picture() = Picture(30, 20, TRGB{1, 2, 3});
    s.View().LayersAdd(Picture(5, 5, TRGB{9, 9, 9}));
    s.View().Select(2, 2, 10, 10);
    EXPECT_TRUE(form->ScratchInUse());
    EXPECT_EQ(form->ScratchHolder(), "test");
  }
  ExpectBlank();
  TScratchBorrow again = BorrowScratchView("again");
  EXPECT_TRUE(again);
  again.Release();
  ExpectBlank();
}

TEST_F(ScratchView, ASecondBorrowIsRefusedAndTheFirstPictureStays) {
  TScratchBorrow first = BorrowScratchView("first");
  ASSERT_TRUE(first);
  first.Picture() = Picture(8, 6, TRGB{40, 50, 60});
  TScratchBorrow second = BorrowScratchView("second");
  EXPECT_FALSE(second);
  second.Release();  // a refused borrow gives nothing back
  EXPECT_TRUE(form->ScratchInUse());
  EXPECT_EQ(first.Picture().Width(), 8);
  EXPECT_EQ(first.Picture().Pixel(7, 5), (TRGB{40, 50, 60}));
  // Moving the hold keeps one holder; the moved-from one gives back nothing.
  TScratchBorrow moved = std::move(first);
  EXPECT_FALSE(first);
  first.Release();
  EXPECT_EQ(moved.Picture().Width(), 8);
}

TEST_F(ScratchView, AnExceptionInsideABorrowerStillGivesTheViewBack) {
  try {
    TScratchBorrow s = BorrowScratchView("throws");
    s.Picture() = Picture(50, 50, TRGB{7, 7, 7});
    throw std::runtime_error("work failed");
  } catch (const std::runtime_error&) {
  }
  ExpectBlank();
  EXPECT_TRUE(BorrowScratchView("next"));
}
