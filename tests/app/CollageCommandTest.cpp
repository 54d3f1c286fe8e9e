// The collage commands from the main window (modeless, the result back into
// the document as one undo step, from the menu on an action layer) and from
// the browser (modal, the selection placed, the result as a new "TNCollage"
// document).
#include <QApplication>
#include <QTimer>

#include "MainWindowTestSupport.h"
#include "app/Childwin.h"
#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/TImageEnView.h"
#include "print/Collage_Unit.h"

namespace {

using CollageCommand = mvtest::MainWindowTest<>;

// Finds the collage window from inside a timer callback, where the test has no pointer to it. Qt's
// list of top-level widgets also holds hidden ones, so a form that is not on screen is skipped;
// with none visible the result is null and the callers stop there.
TCollage_Form* openCollageWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* c = qobject_cast<TCollage_Form*>(w); c && c->isVisible()) return c;
  return nullptr;
}

TEST_F(CollageCommand, MainWindowTakesTheAcceptedCollageAsOneUndoStep) {
  form->Testbild_AdvGlowButtonClick();
  TMDIChild* doc = form->MDIChildren().back();
  const int undoBefore = doc->Proc().UndoCount();
  bool seen = false;
  // The callback is queued before the command starts and runs once the command processes events.
  // It captures locals by reference, so it has to run before the test returns.
  QTimer::singleShot(0, [&] {
    TCollage_Form* c = openCollageWindow();
    ASSERT_NE(c, nullptr);
    seen = true;
    EXPECT_EQ(c->Layers().Width(), 580);
    c->AddShape();  // a red five-point star at (10, 10), 100 x 100
    // Both answers are queued in advance because AcceptClick asks its questions before it returns.
    Dialogs().Answer(vcl::mrYes);  // "Übernehmen"
    Dialogs().Answer(vcl::mrYes);  // close unsaved
    c->AcceptClick();
  });
  form->Collageerstellen1Click(nullptr);
  // An ASSERT inside the callback leaves only the callback, so this flag tells the test that the
  // window was really found.
  ASSERT_TRUE(seen);
  // Called without a sender, the command puts the collage straight into the picture; no layer is
  // added.
  EXPECT_EQ(doc->Layers().LayersCount(), 1);
  EXPECT_EQ(doc->Proc().UndoCount(), undoBefore + 1);
  EXPECT_EQ(doc->Proc().UndoCaptions(0), "Collage");
  // The middle of the star: 10 + 100 / 2 = 60 in both directions. TRGB lists blue first, so {0, 0,
  // 255} is red.
  EXPECT_EQ(doc->Layers()[0].Bitmap().Pixel(60, 60), (TRGB{0, 0, 255}));
}

TEST_F(CollageCommand, TheMenuPutsTheCollageOnAnActionLayerOverThePicture) {
  form->Testbild_AdvGlowButtonClick();
  TMDIChild* doc = form->MDIChildren().back();
  const TIEBitmap before = doc->Layers()[0].Bitmap();
  const int undoBefore = doc->Proc().UndoCount();
  QObject* item = form->findChild<QObject*>(QStringLiteral("Collageerstellen1"));
  ASSERT_NE(item, nullptr);
  QTimer::singleShot(0, [&] {
    TCollage_Form* c = openCollageWindow();
    ASSERT_NE(c, nullptr);
    c->AddShape();
    Dialogs().Answer(vcl::mrYes);
    Dialogs().Answer(vcl::mrYes);
    c->AcceptClick();
  });
  // Passing the menu item as sender is what selects the action layer instead of the direct write.
  form->Collageerstellen1Click(item);
  ASSERT_EQ(doc->Layers().LayersCount(), 2);
  EXPECT_EQ(doc->templayernr, 1);
  EXPECT_EQ(doc->Layers().LayersCurrent(), 1);
  EXPECT_EQ(doc->Layers()[1].Bitmap().Pixel(60, 60), (TRGB{0, 0, 255}));
  // Until the action ends, the star exists on layer 1 only and the picture below is unchanged.
  EXPECT_TRUE(doc->Layers()[0].Bitmap().SameContent(before));
  // The undo step is already there before the layer is merged.
  EXPECT_EQ(doc->Proc().UndoCount(), undoBefore + 1);
  EXPECT_EQ(doc->Proc().UndoCaptions(0), "Collage");
  // Ending the action commits it into the picture.
  form->MergeTemplayer(form.get(), true);
  ASSERT_EQ(doc->Layers().LayersCount(), 1);
  EXPECT_EQ(doc->Layers()[0].Bitmap().Pixel(60, 60), (TRGB{0, 0, 255}));
  // The star covers about 10 to 110, so this point lies outside it and must keep the picture's
  // colour after the merge.
  EXPECT_EQ(doc->Layers()[0].Bitmap().Pixel(300, 300), before.Pixel(300, 300));
}

TEST_F(CollageCommand, ClosingWithoutAcceptingLeavesTheDocument) {
  form->Testbild_AdvGlowButtonClick();
  TMDIChild* doc = form->MDIChildren().back();
  const TIEBitmap before = doc->Layers()[0].Bitmap();
  QTimer::singleShot(0, [&] {
    TCollage_Form* c = openCollageWindow();
    ASSERT_NE(c, nullptr);
    c->AddShape();
    // One answer is enough here: rejecting skips the question about taking over the collage.
    Dialogs().Answer(vcl::mrYes);
    c->reject();
  });
  form->Collageerstellen1Click(nullptr);
  EXPECT_TRUE(doc->Layers()[0].Bitmap().SameContent(before));
  EXPECT_EQ(form->MDIChildren().size(), 1u);
}

TEST_F(CollageCommand, BrowserCollagePlacesTheSelectionAndMakesANewDocument) {
  TIEBitmap pic(60, 40);
  pic.Fill(TRGB{0, 255, 0});
  const QString file = TempPath("green.png");
  TImageEnIO io(&pic);
  ASSERT_TRUE(io.SaveToFile(file));
  form->Testbild_AdvGlowButtonClick();
  // The same file twice, so a duplicate in the selection has to be placed twice.
  browser->Memo2->SetLines({file, file});
  int placed = 0;
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    auto* c = qobject_cast<TCollage_Form*>(rq.dialog);
    EXPECT_NE(c, nullptr);
    if (!c) return vcl::TDialogAnswer{};
    c->FormActivate();  // the first activation places the selection
    // The collage's own base layer is not a placed picture, hence the minus one.
    placed = c->Layers().LayersCount() - 1;
    Dialogs().Answer(vcl::mrYes);  // "Übernehmen"
    Dialogs().Answer(vcl::mrYes);  // the unsaved browser collage closes
    c->AcceptClick();
    return vcl::TDialogAnswer{vcl::mrOk};
  });
  // Queued before the collage opens and so ahead of the two answers the handler adds. All three
  // are Yes, so it makes no difference which question takes which.
  Dialogs().Answer(vcl::mrYes);  // into the main window
  form->RunBrowserCollage();
  EXPECT_EQ(placed, 2);
  ASSERT_FALSE(form->MDIChildren().empty());
  TMDIChild* made = form->MDIChildren().back();
  // The test picture was open beforehand; the title shows that the last document is the new one.
  EXPECT_TRUE(made->windowTitle().startsWith("TNCollage"));
  EXPECT_EQ(made->Layers()[0].Bitmap().Pixel(100, 100), (TRGB{0, 255, 0}));
  // Both windows carry a flag for the running collage, and both must be cleared when it is done.
  EXPECT_FALSE(form->tncollage);
  EXPECT_FALSE(browser->tncollage);
}

}  // namespace
