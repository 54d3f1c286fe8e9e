// The browser's selection list, select all, the loading guard, the keys
// that stop and close, and delete into the desktop's trash.
#include <QFileInfo>
#include <QListWidget>

#include "BrowserTestSupport.h"

using namespace browsertest;

namespace {

// Adds nothing to BrowserTest. The tests rely on Pictures naming its files p00.jpg, p01.jpg and so
// on, so that in the sorted view the index and the number in the name agree.
class BrowserSelection : public BrowserTest {};

TEST_F(BrowserSelection, ClickedPicturesAreListedInDisplayOrder) {
  Pictures(12);
  ShowLoaded();
  ASSERT_EQ(b->IEFolderMView1->ImageCount(), 12);
  EXPECT_EQ(b->ImgCount->text(), "Bildanzahl: 12");
  Click(5);
  EXPECT_EQ(b->Memo2->Lines(), QStringList{Path("p05.jpg")});
  Click(2, Qt::ControlModifier);
  // Clicked in the order 5, 2, 9 but listed as 2, 5, 9: the list follows the display, while
  // LoadFileName follows the last click.
  Click(9, Qt::ControlModifier);
  EXPECT_EQ(b->Memo2->Lines(), (QStringList{Path("p02.jpg"), Path("p05.jpg"), Path("p09.jpg")}));
  EXPECT_EQ(b->Select_Label->text(), "Selektiert : 3");
  EXPECT_EQ(b->LoadFileName, Path("p09.jpg")) << "the picture clicked last opens first";
  EXPECT_TRUE(b->Eraseall_AdvGlowButton->isEnabled());
  EXPECT_TRUE(b->BatchButton("WorkAll_AdvGlowButton")->isEnabled());
  EXPECT_FALSE(b->BatchButton("FileList_AdvGlowButton")->isEnabled()) << "a tool not built yet stays disabled";
  // Ctrl+click on a selected picture takes it out again.
  Click(5, Qt::ControlModifier);
  EXPECT_EQ(b->Memo2->Lines(), (QStringList{Path("p02.jpg"), Path("p09.jpg")}));
  // Taking a picture out clears the name to open, even though two others are still selected.
  EXPECT_TRUE(b->LoadFileName.isEmpty());
}

TEST_F(BrowserSelection, SelectAllListsEveryPictureAndSelectNoneEmptiesTheList) {
  Pictures(7);
  ShowLoaded();
  QStringList all;
  // Pads the number to two digits, so 3 gives p03.jpg.
  for (int i = 0; i < 7; ++i) all << Path(QString("p%1.jpg").arg(i, 2, 10, QChar('0')));
  QTest::mouseClick(b->Selall_AdvGlowButton, Qt::LeftButton);
  EXPECT_TRUE(b->Selall_AdvGlowButton->Down());
  EXPECT_EQ(b->Memo2->Lines(), all);
  EXPECT_EQ(b->Select_Label->text(), "Selektiert : 7");
  EXPECT_TRUE(b->picsel());
  EXPECT_EQ(b->Img_ListBox->selectedItems().size(), 7);
  // The button is a toggle, so the same click now clears the selection in the view along with the
  // list.
  QTest::mouseClick(b->Selall_AdvGlowButton, Qt::LeftButton);
  EXPECT_TRUE(b->Memo2->Lines().isEmpty());
  EXPECT_EQ(b->Select_Label->text(), "Selektiert : 0");
  EXPECT_FALSE(b->Eraseall_AdvGlowButton->isEnabled());
  EXPECT_FALSE(b->BatchButton("WorkAll_AdvGlowButton")->isEnabled());
  EXPECT_TRUE(b->IEFolderMView1->SelectedFiles().isEmpty());
}

TEST_F(BrowserSelection, ClicksWhileThumbnailsLoadLeaveTheListAlone) {
  Pictures(12);
  ShowLoaded();
  Click(5);
  ASSERT_EQ(b->Memo2->Count(), 1);
  // Shown again: until its thumbnails are displayed anew, clicks do not touch the list.
  b->hide();
  b->show();
  // Checked straight after show(), before the event loop has had time to finish loading.
  ASSERT_TRUE(b->ThumbsLoading);
  // The view does take this click into its selection; only the list in Memo2 stays as it was.
  Click(2, Qt::ControlModifier);
  EXPECT_EQ(b->Memo2->Lines(), QStringList{Path("p05.jpg")});
  ASSERT_TRUE(Loaded());
  Click(9, Qt::ControlModifier);
  // The first click after loading rebuilds the list from the whole selection, which is why p02,
  // clicked during loading, now appears as well.
  EXPECT_EQ(b->Memo2->Lines(), (QStringList{Path("p02.jpg"), Path("p05.jpg"), Path("p09.jpg")}));
}

TEST_F(BrowserSelection, ListModeListsTheSelectedEntriesInListOrder) {
  Pictures(5);
  ShowLoaded();
  ASSERT_EQ(b->Img_ListBox->count(), 5) << "the search's hits are listed";
  b->Listview_AdvOfficeCheckBox->click();
  // Selected in the order 3, 1 to show that the result follows the list and not the clicks. The
  // same selection is carried over to the view.
  b->Img_ListBox->item(3)->setSelected(true);
  b->Img_ListBox->item(1)->setSelected(true);
  EXPECT_EQ(b->Memo2->Lines(), (QStringList{Path("p01.jpg"), Path("p03.jpg")}));
  EXPECT_EQ(b->IEFolderMView1->SelectedInDisplayOrder(), (std::vector<int>{1, 3}));
  EXPECT_EQ(b->Select_Label->text(), "Selektiert : 2");
}

TEST_F(BrowserSelection, EscapeStopsTheSearchFirstAndClosesWithCancelSecond) {
  Pictures(40);
  ShowLoaded();
  QTest::mouseClick(b->Go_AdvGlowButton, Qt::LeftButton);
  // The key has to arrive while the search is still running, since without one Esc closes the
  // browser at once.
  QTest::keyClick(b.get(), Qt::Key_Escape);
  EXPECT_TRUE(BrowserStop);
  EXPECT_FALSE(b->Searching());
  EXPECT_TRUE(b->isVisible()) << "the first Esc only stops";
  QTest::keyClick(b.get(), Qt::Key_Escape);
  EXPECT_FALSE(b->isVisible());
  EXPECT_EQ(b->result(), vcl::mrCancel);
  EXPECT_TRUE(b->Go_AdvGlowButton->isEnabled());
}

TEST_F(BrowserSelection, DeleteMovesTheSelectedFilesIntoTheTrash) {
  Pictures(6);
  ShowLoaded();
  Click(1);
  Click(4, Qt::ControlModifier);
  Dialogs().Answer(vcl::mrYes);
  QTest::mouseClick(b->Eraseall_AdvGlowButton, Qt::LeftButton);
  ASSERT_EQ(Dialogs().Requests().size(), 1u);
  EXPECT_EQ(Dialogs().Requests()[0].text, "ACHTUNG alle 2 selektierten Files werden GELÖSCHT (Papierkorb)!!!");
  EXPECT_FALSE(QFileInfo::exists(Path("p01.jpg")));
  EXPECT_FALSE(QFileInfo::exists(Path("p04.jpg")));
  // The trash is looked up below XDG_DATA_HOME, so that variable decides where the deleted files
  // must turn up.
  const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + "/Trash/files/";
  EXPECT_TRUE(QFileInfo::exists(trash + "p01.jpg"));
  EXPECT_TRUE(QFileInfo::exists(trash + "p04.jpg"));
  // 6 pictures less 2 leave 4, and the view, the list box and the label must all agree on it.
  EXPECT_EQ(b->IEFolderMView1->ImageCount(), 4);
  EXPECT_EQ(b->Img_ListBox->count(), 4);
  EXPECT_EQ(b->ImgCount->text(), "Bildanzahl: 4");
  EXPECT_TRUE(b->Memo2->IsEmpty());
  EXPECT_EQ(b->Select_Label->text(), "Selektiert : 0");
  EXPECT_FALSE(b->Eraseall_AdvGlowButton->isEnabled());
}

TEST_F(BrowserSelection, WithoutAUsableTrashNothingIsDeletedAndEachFileIsNamed) {
  Pictures(6);
  ShowLoaded();
  // The trash folder cannot be made: a file stands in its place.
  QDir().mkpath(qEnvironmentVariable("XDG_DATA_HOME"));
  // With an ordinary file named Trash, no folder can be created under that name, so moving a file
  // there has to fail.
  QFile blocker(qEnvironmentVariable("XDG_DATA_HOME") + "/Trash");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  Click(2);
  Click(3, Qt::ControlModifier);
  Dialogs().Answer(vcl::mrYes);
  // OK closes the error message that follows the confirmation.
  Dialogs().Answer(vcl::mrOk);
  QTest::mouseClick(b->Eraseall_AdvGlowButton, Qt::LeftButton);
  ASSERT_EQ(Dialogs().Requests().size(), 2u);
  const QString told = Dialogs().Requests()[1].text;
  // A single message names both files, rather than one message for each.
  EXPECT_TRUE(told.contains(Path("p02.jpg"))) << told.toStdString();
  EXPECT_TRUE(told.contains(Path("p03.jpg"))) << told.toStdString();
  EXPECT_EQ(Dialogs().Requests()[1].type, vcl::TMsgDlgType::mtError);
  EXPECT_TRUE(QFileInfo::exists(Path("p02.jpg")));
  EXPECT_TRUE(QFileInfo::exists(Path("p03.jpg")));
  // A file that could not be moved stays in the view, and the error label counts each of them.
  EXPECT_EQ(b->IEFolderMView1->ImageCount(), 6);
  EXPECT_EQ(b->Error_label->text(), "Fehler : 2");
}

TEST_F(BrowserSelection, DeleteWithNothingSelectedSaysSo) {
  Pictures(3);
  ShowLoaded();
  Dialogs().Answer(vcl::mrOk);
  // Called directly, because the delete button is disabled while nothing is selected.
  b->DeleteSelected();
  ASSERT_EQ(Dialogs().Requests().size(), 1u);
  EXPECT_EQ(Dialogs().Requests()[0].text, "Es wurden keine Bilder selektiert !");
  EXPECT_EQ(b->IEFolderMView1->ImageCount(), 3);
}

TEST_F(BrowserSelection, ADoubleClickOnAPictureClosesWithOkAndNamesIt) {
  Pictures(4);
  ShowLoaded();
  // The cell has to be scrolled into view first, as the double click goes to a position in the
  // viewport.
  b->IEFolderMView1->EnsureVisible(2);
  QTest::mouseDClick(b->IEFolderMView1->viewport(), Qt::LeftButton, Qt::NoModifier, Cell(2));
  EXPECT_FALSE(b->isVisible());
  EXPECT_EQ(b->result(), vcl::mrOk);
  EXPECT_EQ(b->LoadFileName, Path("p02.jpg"));
  EXPECT_EQ(b->aktpic, 1);
  // The double click also enters the picture in the list, without a single click before it in this
  // test.
  EXPECT_TRUE(b->Memo2->Lines().contains(Path("p02.jpg")));
}

}  // namespace
