// The banner command from the main window: the document's picture gets its
// bands as one undo step "Banner"; a picture chosen from the editor's list
// becomes a new document "Banner" instead.
#include "MainWindowTestSupport.h"
#include "app/Childwin.h"
#include "imagepack/io/TImageEnIO.h"
#include "print/Banner_Unit.h"

namespace {

using BannerCommand = mvtest::MainWindowTest<>;

TEST_F(BannerCommand, TheDocumentTakesTheBannerAsOneUndoStep) {
  form->Testbild_AdvGlowButtonClick();
  TMDIChild* doc = form->MDIChildren().back();
  const int undoBefore = doc->Proc().UndoCount();
  Dialogs().Handle([](const vcl::TDialogRequest& rq) {
    auto* b = qobject_cast<TBanner_Form*>(rq.dialog);
    EXPECT_NE(b, nullptr);
    if (!b) return vcl::TDialogAnswer{};
    b->FormActivate();  // the document's picture, both bands
    b->ComposeBanner();
    return vcl::TDialogAnswer{vcl::mrOk};
  });
  form->Banner_AdvGlowButtonClick();
  EXPECT_EQ(doc->Layers()[0].Bitmap().Width(), 580);
  EXPECT_EQ(doc->Layers()[0].Bitmap().Height(), 420 + 2 * 58);
  EXPECT_EQ(doc->Proc().UndoCount(), undoBefore + 1);
  EXPECT_EQ(doc->Proc().UndoCaptions(0), "Banner");
}

TEST_F(BannerCommand, AListPictureBecomesANewDocument) {
  form->Testbild_AdvGlowButtonClick();
  TIEBitmap pic(200, 100);
  pic.Fill(TRGB{0, 255, 0});
  const QString file = TempPath("green.png");
  TImageEnIO io(&pic);
  ASSERT_TRUE(io.SaveToFile(file));
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    auto* b = qobject_cast<TBanner_Form*>(rq.dialog);
    if (!b) return vcl::TDialogAnswer{};
    b->FormActivate();
    b->AppendFile(file);
    b->SelectPicture(0);
    b->Top_AdvGlowButton->SetDown(true);
    b->ComposeBanner();
    return vcl::TDialogAnswer{vcl::mrOk};
  });
  form->Banner_AdvGlowButtonClick();
  ASSERT_EQ(form->MDIChildren().size(), 2u);
  TMDIChild* made = form->MDIChildren().back();
  EXPECT_TRUE(made->windowTitle().startsWith("Banner"));
  EXPECT_EQ(made->Layers()[0].Bitmap().Height(), 120);
  EXPECT_EQ(form->MDIChildren().front()->Layers()[0].Bitmap().Height(), 420);
}

}  // namespace
