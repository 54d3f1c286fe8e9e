// The main window's full-screen view: the scratch view holds the document's
// picture while it shows, a key closes it, and afterwards the view is one
// pixel again and the flag is clear; no second borrow gets the view meanwhile.
// The slide show from the browser: key K copies the shown picture through
// the browser's copy window.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include "app/ActionLayerWindowTest.h"
#include "app/Childwin.h"
#include "app/CommandTable.h"
#include "app/MainWindow.h"
#include "browser/Copy_Unit.h"
#include "imagepack/io/TImageEnIO.h"
#include "vcl/Timers.h"
#include "imagepack/view/TImageEnView.h"
#include "video/SlideShow.h"

namespace {

// Snap_Form is a global that the window code reads, so each test gets its own instance in that
// place and puts the earlier pointer back afterwards.
class FullScreenView : public mvtest::WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    previous_ = Snap_Form;
    snap_ = std::make_unique<TSnap_Form>();
    Snap_Form = snap_.get();
    // One test asks for the view while it is lent, on purpose; the refusal must come back as a
    // result there and not as an assertion.
    TSnap_Form::AssertOnRefusal = false;
  }
  void TearDown() override {
    TSnap_Form::AssertOnRefusal = true;
    // The base class is torn down while Snap_Form still points to a live view. The global is
    // restored before the view is destroyed, so it never dangles.
    WindowTest::TearDown();
    Snap_Form = previous_;
    snap_.reset();
  }
  TSnap_Form* previous_ = nullptr;
  std::unique_ptr<TSnap_Form> snap_;
};

TEST_F(FullScreenView, ShowsTheDocumentUntilAKey) {
  TMDIChild* c = NewDoc(37, 23, TRGB{10, 200, 30});
  ASSERT_NE(c, nullptr);
  bool looked = false, secondRefused = false, flagWhileShown = false;
  QSize shownSize;
  TRGB shownPixel{};
  // The full-screen command returns only after the view has closed, so the checks on the shown
  // view have to run from a timer inside that call. The key press at the end of the lambda is what
  // lets the command return.
  QTimer::singleShot(50, [&] {
    looked = true;
    flagWhileShown = form->full_screen;
    shownSize = QSize(Snap_Form->ImageEnView1->IEBitmap().Width(), Snap_Form->ImageEnView1->IEBitmap().Height());
    shownPixel = Snap_Form->ImageEnView1->IEBitmap().Pixel(5, 5);
    EXPECT_TRUE(Snap_Form->isVisible());
    EXPECT_TRUE(Snap_Form->FullScreen());
    // This has to come before the key press, while the view is still lent to the full-screen
    // command.
    secondRefused = !BorrowScratchView("another command");
    QTest::keyClick(Snap_Form, Qt::Key_A);
  });
  QTimer::singleShot(5000, [&] { Snap_Form->close(); });  // never left open by a failing test
  form->Full_Screen_ToolButtonClick();
  ASSERT_TRUE(looked);
  EXPECT_TRUE(flagWhileShown);
  EXPECT_EQ(shownSize, QSize(37, 23));
  EXPECT_EQ(shownPixel.g, 200);
  EXPECT_TRUE(secondRefused) << "the view was lent twice";
  EXPECT_FALSE(Snap_Form->isVisible());
  EXPECT_FALSE(form->full_screen);
  EXPECT_EQ(Snap_Form->ImageEnView1->IEBitmap().Width(), 1);
  EXPECT_EQ(Snap_Form->ImageEnView1->IEBitmap().Height(), 1);
  EXPECT_FALSE(Snap_Form->ScratchInUse());
}

TEST_F(FullScreenView, IsReachableFromTheButtonAndTheMenu) {
  NewDoc(20, 10);
  QAction* item = form->findChild<QAction*>("FullScreen1");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->shortcut(), QKeySequence("F11"));
  ASSERT_TRUE(item->isEnabled());
  int shown = 0;
  QTimer::singleShot(50, [&] {
    // The bool adds 1 only if the view was visible when the timer fired; closing it then lets
    // trigger() return.
    shown += Snap_Form->isVisible();
    Snap_Form->close();
  });
  item->trigger();
  EXPECT_EQ(shown, 1);
  // The tool button's row runs the same command.
  bool found = false;
  // Rows may have no name, so the pointer is checked before the comparison. Without found, a table
  // that lacks the row would pass unnoticed.
  for (const commands::TCommandRow& r : commands::MainCommandTable())
    if (r.name && QLatin1String(r.name) == QLatin1String("FullScreen_AdvGlowButton")) {
      found = true;
      EXPECT_EQ(r.tag, 229);
      ASSERT_NE(r.handlerName, nullptr);
      EXPECT_STREQ(r.handlerName, "Full_Screen_ToolButtonClick");
    }
  EXPECT_TRUE(found);
}

TEST_F(FullScreenView, KeyKOfTheSlideShowCopiesTheShownPicture) {
  vcl::testing::HoldTimers(true);
  QStringList list;
  for (int i = 0; i < 2; ++i) {
    TIEBitmap b(20 + i, 10);
    list << TempPath(QStringLiteral("show%1.png").arg(i));
    TImageEnIO io(&b);
    ASSERT_TRUE(io.SaveToFile(list.back()));
  }
  const QString target = TempPath("target");
  ASSERT_TRUE(QDir().mkpath(target));
  Dialogs().Answer(vcl::mrOk);  // the help hint of the first showing
  QString caption, button;
  bool ran = false;
  // The handler plays the user of the copy window: it notes the texts, sets the target and runs
  // the copy while the dialog exists. A dialog of another type is cancelled, which avoids a null
  // pointer and lets the slide show go on.
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    auto* copy = qobject_cast<TCopyForm*>(rq.dialog);
    EXPECT_NE(copy, nullptr);
    if (!copy) return vcl::TDialogAnswer{vcl::mrCancel};
    caption = copy->windowTitle();
    button = copy->Copy_AdvGlowButton->Caption();
    copy->SetTargetFolder(target);
    ran = copy->Run();
    return vcl::TDialogAnswer{vcl::mrOk};
  });
  // The keys go in while the slide show runs. As the timers are held, the pause after a key is
  // ended by hand before the next one is sent. Return moves on to show1.png, K copies it and
  // Escape closes the view so that the call below can return.
  QTimer::singleShot(30, [&] {
    QTest::keyClick(Snap_Form, Qt::Key_Return);  // the second picture
    Snap_Form->KeyPause_Timer->Fire();
    QTest::keyClick(Snap_Form, Qt::Key_K);
    Snap_Form->KeyPause_Timer->Fire();
    QTest::keyClick(Snap_Form, Qt::Key_Escape);
  });
  QTimer::singleShot(8000, [&] { Snap_Form->close(); });
  form->SlideShowFromBrowserClick(list);
  vcl::testing::HoldTimers(false);
  EXPECT_EQ(caption, "Copy from SlideShow");
  EXPECT_EQ(button, "SlideCopy");
  EXPECT_TRUE(ran);
  EXPECT_TRUE(QFileInfo(target + "/show1.png").isFile()) << "the shown picture was not copied";
  // The first picture must be missing from the target: K copies the shown picture, not the list
  // and not its first entry.
  EXPECT_FALSE(QFileInfo(target + "/show0.png").exists());
}

}  // namespace
