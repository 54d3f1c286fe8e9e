// The picture browser from the main window: its button and menu item show
// it; OK opens the selected pictures, Cancel empties the selection list; a
// switch of documents records the current file in a short list.
#include <QDir>
#include <QMdiArea>
#include <QTest>
#include <QToolBar>

#include "MainWindowTestSupport.h"
#include "video/Player_Unit.h"
#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "browser/thumbnail.h"
#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/TImageEnFolderMView.h"
#include "imagepack/view/TImageEnMView.h"
#include "vcl/Controls.h"

namespace {

// Plays the user in the picture browser against a folder of three small pictures. WhenShown
// registers what happens once a command opens the browser, Click selects thumbnails from inside
// that callback, and Captions tells which documents the command left open. WhenShown therefore has
// to come before the command.
class BrowserCommand : public mvtest::MainWindowTest<> {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    BrowserStop = false;
    dir = TempPath("pics");
    QDir().mkpath(dir);
    for (const char* n : {"a.jpg", "b.jpg", "c.jpg"}) {
      TImageEnIO io;
      io.IEBitmap()->Allocate(40, 30);
      io.IEBitmap()->Fill(CreateRGB(10, 200, 90));
      ASSERT_TRUE(io.SaveToFile(dir + "/" + n));
    }
    // Set after the files are written, so the folder is complete when the browser reads it.
    browser->CurrentFolder = dir;
  }
  // The browser's showing: the test picks pictures in it, then ends it.
  void WhenShown(std::function<int(TThumbnail_form&)> pick) {
    // The callback is copied into the handler, because it runs after WhenShown has returned.
    Dialogs().Handle([this, pick](const vcl::TDialogRequest& rq) {
      EXPECT_EQ(rq.dialog, browser.get());
      browser->show();
      // Clicks need finished cells: the test waits up to 20 seconds until the search, the loading
      // of thumbnails and the double-click timer have all ended.
      EXPECT_TRUE(QTest::qWaitFor([&] { return !browser->Searching() && !browser->ThumbsLoading && !browser->DblClick_Timer->Enabled(); }, 20000));
      return vcl::TDialogAnswer{pick(*browser)};
    });
  }
  // Sends a real mouse click to the middle of the cell, counted from 0, so selection and modifiers
  // take the same path as for a user.
  void Click(int i, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWidget* vp = browser->IEFolderMView1->viewport();
    QTest::mouseClick(vp, Qt::LeftButton, m, browser->IEFolderMView1->CellRect(i).center());
  }
  QStringList Captions() const {
    QStringList c;
    for (TMDIChild* d : form->MDIChildren()) c << d->Caption();
    return c;
  }
  QString dir;
};

TEST_F(BrowserCommand, TheButtonShowsTheBrowserAndOkOpensTheSelectedPicturesAsAList) {
  auto* button = form->findChild<vcl::TAdvGlowButton*>("Thumbnail_AdvGlowButton");
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isEnabled());
  // Ctrl adds the third picture to the first and leaves out b.jpg, so the list can't pass for the
  // whole folder.
  WhenShown([this](TThumbnail_form& b) {
    Click(0);
    Click(2, Qt::ControlModifier);
    QTest::mouseClick(b.BatchButton("WorkAll_AdvGlowButton"), Qt::LeftButton);
    EXPECT_FALSE(b.isVisible());
    return b.result();
  });
  QTest::mouseClick(button, Qt::LeftButton);
  // One document shows the list, one picture at a time, from the strip.
  EXPECT_EQ(Captions(), QStringList{dir + "/a.jpg"});
  EXPECT_EQ(LoadFileName, dir + "/a.jpg") << "line 0 is the picture to open first";
  // aktpic counts from 1, while the strip's ImageFileName counts from 0: index 1 below is the
  // second picture.
  EXPECT_EQ(form->aktpic, 1);
  ASSERT_EQ(form->TN_ImageEnMView->ImageCount(), 2);
  EXPECT_EQ(form->TN_ImageEnMView->ImageFileName(1), dir + "/c.jpg");
  EXPECT_EQ(MultiPageChild.data(), ActiveChild.data());
  EXPECT_TRUE(form->Tiff_AdvToolBar->isVisible());
  EXPECT_FALSE(form->SavePage_AdvGlowButton->isVisible()) << "a picture list has no page-set buttons";
  // Next swaps the picture within the same document, so there is still one caption and not two.
  form->NextImg_AdvGlowButton->click();
  EXPECT_EQ(Captions(), QStringList{dir + "/c.jpg"});
  EXPECT_EQ(form->Pagecount->Value(), 2);
  form->NextImg_AdvGlowButton->click();
  EXPECT_EQ(Captions(), QStringList{dir + "/a.jpg"}) << "Next after the last picture goes to the first";
}

TEST_F(BrowserCommand, TheMenuItemAnswersCtrlBAndCancelEmptiesTheList) {
  QAction* item = form->findChild<QAction*>("Browser1");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->shortcut(), QKeySequence("Ctrl+B"));
  ASSERT_TRUE(item->isEnabled());
  WhenShown([this](TThumbnail_form& b) {
    Click(1);
    // One line is in the list before Esc, so the empty list at the end is the work of the cancel.
    EXPECT_EQ(b.Memo2->Count(), 1);
    QTest::keyClick(&b, Qt::Key_Escape);
    QTest::keyClick(&b, Qt::Key_Escape);
    return b.result();
  });
  item->trigger();
  EXPECT_TRUE(Captions().isEmpty());
  EXPECT_TRUE(browser->Memo2->IsEmpty());
}

TEST_F(BrowserCommand, AChangedPictureIsOfferedForSavingFirst) {
  LoadFileName = dir + "/a.jpg";
  form->loadfile(true);
  ASSERT_TRUE(form->Active_Child(true));
  ActiveChild->Changed = true;
  Dialogs().Answer(vcl::mrYes);
  form->Thumbnail_AdvGlowButtonMouseDown();
  ASSERT_EQ(Dialogs().Requests().size(), 1u) << "Yes ends the command: the browser is not shown";
  EXPECT_EQ(Dialogs().Requests()[0].text, "Bild wurde geändert !\rSoll die Änderung erst gespeichert werden ?");
  // The answers are set in the order of the dialogs: first No to the question about saving, then
  // the browser itself. With the question from the first call that makes the three requests
  // counted below.
  Dialogs().Answer(vcl::mrNo);
  WhenShown([](TThumbnail_form& b) {
    QTest::keyClick(&b, Qt::Key_Escape);
    QTest::keyClick(&b, Qt::Key_Escape);
    return b.result();
  });
  form->Thumbnail_AdvGlowButtonMouseDown();
  EXPECT_EQ(Dialogs().Requests().size(), 3u);
  EXPECT_TRUE(ActiveChild->Changed) << "the changes are still guarded at close";
}

TEST_F(BrowserCommand, ADocumentSwitchPutsItsFileIntoAListOfFewerThanTwoLines) {
  LoadFileName = dir + "/a.jpg";
  form->loadfile(true);
  LoadFileName = dir + "/b.jpg";
  form->loadfile(true);
  ASSERT_EQ(form->MDIChildren().size(), 2);
  // b.jpg was opened last, so activating a.jpg first makes a real switch of documents.
  QMdiSubWindow* a = form->MDIChildren()[0];
  QMdiSubWindow* b = form->MDIChildren()[1];
  form->MdiArea->setActiveSubWindow(a);
  EXPECT_EQ(browser->Memo2->Lines(), QStringList{dir + "/a.jpg"});
  form->MdiArea->setActiveSubWindow(b);
  // The single line is replaced and not added to. Otherwise the list would grow to two lines and
  // count as a picture list.
  EXPECT_EQ(browser->Memo2->Lines(), QStringList{dir + "/b.jpg"});
  // A picture list of two or more lines is the browser's business: it stays.
  browser->Memo2->SetLines({dir + "/a.jpg", dir + "/c.jpg"});
  form->MdiArea->setActiveSubWindow(a);
  EXPECT_EQ(browser->Memo2->Lines(), (QStringList{dir + "/a.jpg", dir + "/c.jpg"}));
}

// One video chosen goes to the player, never into a document.
TEST_F(BrowserCommand, OneVideoGoesToThePlayerNotIntoADocument) {
  WhenShown([this](TThumbnail_form& b) {
    // The list is filled directly, since the folder holds no video. The name's upper-case
    // extension must still be recognised.
    b.Memo2->SetLines({dir + "/clip.MP4"});
    return int(vcl::mrOk);
  });
  QString played;
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    // played stays empty unless the dialog that opens is the player, so the comparison below also
    // proves which dialog came.
    if (auto* p = dynamic_cast<TfrmPlayer*>(rq.dialog)) played = p->OpenDialogFileName;
    return vcl::TDialogAnswer{vcl::mrCancel, {}, {}, 1};
  });
  form->Thumbnail_AdvGlowButtonMouseDown();
  EXPECT_TRUE(Captions().isEmpty());
  EXPECT_EQ(form->VideoPlayerFile, dir + "/clip.MP4");
  EXPECT_EQ(played, dir + "/clip.MP4");
  EXPECT_EQ(form->hhTopic, "video.htm");
  // The extension decides, whatever its case: "b.Mkv" is a video, while a sound file and a name
  // without an extension are not.
  const std::pair<const char*, bool> names[] = {{"a.avi", true}, {"b.Mkv", true}, {"c.mov", true},
                                                {"d.jpg", false}, {"e.mp3", false}, {"noext", false}};
  for (const auto& [name, video] : names) EXPECT_EQ(TForm1::IsVideoFileName(name), video) << name;
}

}  // namespace
