// "Markierungen" from the colour menu on the real main window: the dialog
// gets the document's layer, OK puts the flattened markings into it as one
// undo step "LyrCustomDraw", Esc leaves the document as it was.
#include <gtest/gtest.h>

#include "filters/FilterCommandTest.h"
#include "tools/LyrCustomDraw.h"

namespace {

class MarkingsCommand : public mvtest::FilterCommandTest {};

TEST_F(MarkingsCommand, OkTakesTheFlattenedMarkingsAndEscLeavesThePicture) {
  QAction* item = form->findChild<QAction*>("Markierungensetzen");
  ASSERT_NE(item, nullptr);
  TMDIChild* c = Picture(100, 50);
  const TIEBitmap before = c->Layers()[0].Bitmap();
  const int undo = c->UndoCount();
  ASSERT_TRUE(item->isEnabled());
  Run<TLyrCustomDraw_Form>([&] { item->trigger(); }, vcl::mrCancel, [&](TLyrCustomDraw_Form& d) {
    d.Opacity_AdvTrackBar->SetPosition(0);
  });
  EXPECT_TRUE(c->Layers().CurrentLayer().Bitmap().SameContent(before));
  EXPECT_EQ(c->UndoCount(), undo);

  TIEBitmap want;
  Run<TLyrCustomDraw_Form>([&] { item->trigger(); }, vcl::mrOk, [&](TLyrCustomDraw_Form& d) {
    EXPECT_TRUE(d.ImageEnView1->LayerList()[0].Bitmap().SameContent(before));
    EXPECT_EQ(d.Marking(1), QRect(40, 25, 10, 10));
    d.AddMarking(QRect(5, 5, 20, 20));
    d.Opacity_AdvTrackBar->SetPosition(20);
    want = d.Flattened();
  });
  ASSERT_FALSE(want.IsEmpty());
  EXPECT_TRUE(c->Layers().CurrentLayer().Bitmap().SameContent(want));
  EXPECT_FALSE(want.SameContent(before));
  EXPECT_EQ(c->Proc().UndoCaptions(0), "LyrCustomDraw");
  form->UndoClick(nullptr);
  EXPECT_TRUE(c->Layers()[0].Bitmap().SameContent(before));
  EXPECT_EQ(c->UndoCount(), undo);
}

}  // namespace
