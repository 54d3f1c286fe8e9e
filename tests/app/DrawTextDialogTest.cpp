// The caption dialog in the main window: the text button's kind, the
// caption picture into the action layer with the old picture centred under
// it, one undo step that Undo takes back, and the extended page.
#include <QAction>

#include "TextDialogTest.h"
#include "text/DrawText_Unit.h"

namespace {

using DrawTextDialog = mvtest::TextDialogTest<TDrawText_Form>;

TEST_F(DrawTextDialog, TheCaptionGoesIntoTheActionLayerOverTheCentredPicture) {
  TMDIChild* doc = NewDoc(101, 81, TRGB{5, 5, 5});
  auto* item = form->findChild<QAction*>(QStringLiteral("DrawTexteinfgen2"));
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isEnabled());
  const int steps = doc->UndoCount();
  User([](TDrawText_Form& f) {
    EXPECT_TRUE(f.btnAddText->isEnabled());
    f.PageControl1->setCurrentIndex(0);
    f.edtFrameWidth->setValue(3);
    f.Margin_Edit->setValue(10);
    EXPECT_EQ(f.ImageEnView1->LayerList()[0].Bitmap().Width(), 101 + 26);
    return true;
  });
  form->TextKindClick(2);
  ASSERT_EQ(doc->LayerCount(), 2);
  const TIELayer& top = doc->Layers()[1];
  const TIELayer& below = doc->Layers()[0];
  EXPECT_EQ(QSize(top.Bitmap().Width(), top.Bitmap().Height()), QSize(127, 107));
  EXPECT_EQ(QPoint(below.PosX, below.PosY), QPoint(13, 13));
  EXPECT_EQ(doc->UndoCount(), steps + 1);
  EXPECT_EQ(doc->Proc().UndoCaptions(0), "DrawText");
}

TEST_F(DrawTextDialog, TheExtendedPageKeepsThePictureSize) {
  TMDIChild* doc = NewDoc(300, 200, TRGB{5, 5, 5});
  User([](TDrawText_Form& f) {
    f.PageControl1->setCurrentIndex(1);
    f.chkShape->SetChecked(true);
    EXPECT_EQ(f.ImageEnView1->LayerList()[0].Bitmap().Width(), 300);
    return true;
  });
  form->TextKindClick(2);
  ASSERT_EQ(doc->LayerCount(), 2);
  EXPECT_EQ(doc->Layers()[1].Bitmap().Width(), 300);
}

}  // namespace
