// The browser's search: file types, subfolders, damaged files, the DICOM
// question, the name filter as display filter, and the settings it keeps.
#include <QFileInfo>
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>

#include "BrowserTestSupport.h"
#include "browser/BrowserTypes.h"
#include "vcl/IniFiles.h"

using namespace browsertest;

namespace {

// Fixture for the search tests. ChooseType only changes the type box, so a test calls Search
// afterwards to see the effect. Names compares the whole view at once, which checks the order
// along with the hits.
class BrowserSearch : public BrowserTest {
protected:
  void ChooseType(const QString& text) {
    // The text is set first because a typed list need not be an item of the box. findText then
    // gives -1 and the text stays as typed, while a known item also gets its index selected.
    b->Type_AdvComboBox->setEditText(text);
    const int i = b->Type_AdvComboBox->findText(text);
    if (i >= 0) b->Type_AdvComboBox->setCurrentIndex(i);
  }
  // A DICOM file without an extension, made by dcmtk from a JPEG; false
  // without dcmtk.
  bool MakeDicom(const QString& name) {
    const QString img2dcm = QStandardPaths::findExecutable("img2dcm");
    if (img2dcm.isEmpty()) return false;
    // The JPEG stays in the folder beside the DICOM file. Tests that count or list DICOM files
    // therefore also show that it is left out.
    Picture("source.jpg", 32, 32);
    QProcess p;
    p.start(img2dcm, {"-i", "JPEG", Path("source.jpg"), Path(name)});
    // EXPECT because this function returns a bool, which rules out the ASSERT macros.
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return true;
  }
  QStringList Names() const {
    QStringList n;
    for (int i = 0; i < b->IEFolderMView1->ImageCount(); ++i) n << Shown(i);
    return n;
  }
};

TEST(BrowserTypes, TypeTextsGiveTheirExtensions) {
  const QStringList all = browser::ExtensionsOfTypeText("*.*");
  for (const char* x : {"jpg", "jpeg", "tif", "png", "psd", "pdf", "cr2", "dng", "avi", "mkv", "dcm", "zip", "j2k"})
    EXPECT_TRUE(all.contains(x)) << x;
  EXPECT_EQ(all.count("fax"), 1) << "no extension twice";
  EXPECT_EQ(browser::ExtensionsOfTypeText("RAW only").size(), 35);
  EXPECT_FALSE(browser::ExtensionsOfTypeText("RAW only").contains("jpg"));
  EXPECT_EQ(browser::ExtensionsOfTypeText("jpg,tif,bmp,avi"), (QStringList{"jpg", "tif", "bmp", "avi"}));
  // Blanks around an entry are dropped and the case is lowered, so "JPG, TIF" gives jpg and tif.
  EXPECT_EQ(browser::ExtensionsOfTypeText("JPG, TIF"), (QStringList{"jpg", "tif"}));
  // The items as they stand still name what they mean.
  EXPECT_EQ(browser::ExtensionsOfTypeText("NEF,NRW.PEF"), (QStringList{"nef", "nrw", "pef"}));
  EXPECT_EQ(browser::ExtensionsOfTypeText("ARW,SRF,SR2 "), (QStringList{"arw", "srf", "sr2"}));
  // The two lists have the same length but not the same texts: at index 7 only the second one
  // names CR3.
  const QStringList items = browser::TypeItems(false), bar = browser::TypeItems(true);
  ASSERT_EQ(items.size(), 31);
  ASSERT_EQ(bar.size(), 31);
  EXPECT_EQ(items[7], "CRW,CR2");
  EXPECT_EQ(bar[7], "CRW,CR2,CR3");
  EXPECT_EQ(items[11], "ARW,SRF,SR2 ");
  EXPECT_TRUE(browser::IsDicomTypeText(items[29]));
  EXPECT_FALSE(browser::IsDicomTypeText(items[30]));
}

TEST_F(BrowserSearch, ATypedTypeListListsOnlyThoseTypes) {
  for (const char* n : {"x.jpg", "y.tif", "z.bmp", "v.png"}) Picture(n);
  // A few bytes are enough, as the file is listed by its extension.
  Write("w.avi", "RIFF....AVI ");
  Make();
  ShowLoaded();
  EXPECT_EQ(Names(), (QStringList{"v.png", "w.avi", "x.jpg", "y.tif", "z.bmp"})) << "\"*.*\" at first";
  ChooseType("jpg,tif,bmp,avi");
  // Setting one type box is enough; the other takes over the text without a search.
  EXPECT_EQ(b->Type_AdvComboBox1->currentText(), "jpg,tif,bmp,avi") << "the other type box follows";
  Search();
  EXPECT_EQ(Names(), (QStringList{"w.avi", "x.jpg", "y.tif", "z.bmp"}));
  // Index 0 is w.avi now, because v.png, which stood before it, has been filtered out.
  EXPECT_FALSE(b->IEFolderMView1->IsUnknown(0)) << "a video shows the video icon";
}

TEST_F(BrowserSearch, SubfoldersAreSearchedWhenAsked) {
  Picture("top.jpg");
  QDir().mkpath(dir + "/inner/deeper");
  Picture("inner/one.jpg");
  Picture("inner/deeper/two.jpg");
  Make();
  ShowLoaded();
  EXPECT_EQ(Names(), QStringList{"top.jpg"});
  // The check box alone does not change the view; the search after it brings in the subfolders.
  // inner/deeper shows that the search goes down more than one level.
  b->With_Subdirs->click();
  Search();
  // The stored sort (file name without folder) comes back when loading completes.
  EXPECT_EQ(Names(), (QStringList{"one.jpg", "top.jpg", "two.jpg"}));
  EXPECT_TRUE(b->subdirs1->Checked());
}

TEST_F(BrowserSearch, DamagedAndEmptyFilesShowTheUnknownIconAndTheSearchGoesOn) {
  Pictures(3);
  // The data starts like a JPEG but holds nothing to decode. The length 20 is the 4 marker bytes
  // plus the 16 characters of text after them.
  Write("bad.jpg", QByteArray("\xFF\xD8\xFF\xE0 no picture here", 20));
  Write("empty.jpg", QByteArray());
  Make();
  ShowLoaded();
  // ASSERT, since the indexes below depend on this order: the two damaged files first, then the
  // three good ones.
  ASSERT_EQ(Names(), (QStringList{"bad.jpg", "empty.jpg", "p00.jpg", "p01.jpg", "p02.jpg"}));
  EXPECT_TRUE(b->IEFolderMView1->IsUnknown(0));
  EXPECT_TRUE(b->IEFolderMView1->IsUnknown(1));
  // The good pictures come after the damaged ones, so their thumbnails show that loading did not
  // stop there.
  for (int i = 2; i < 5; ++i) EXPECT_FALSE(b->IEFolderMView1->ThumbnailImage(i).isNull()) << i;
}

TEST_F(BrowserSearch, TheDicomQuestionComesOnlyForItsItemWithNoHitsAndNamesTheCount) {
  Pictures(1);
  Make();
  ShowLoaded();
  // Another type without hits: only the "nothing found" message.
  ChooseType("PNG");
  // Queued before Search, because the message opens while the search runs.
  Dialogs().Answer(vcl::mrOk);
  Search();
  // Requests() keeps adding up over the whole test, so the expected sizes go 1, 2 and 4, and each
  // index names one particular dialog.
  ASSERT_EQ(Dialogs().Requests().size(), 1u);
  EXPECT_EQ(Dialogs().Requests()[0].text, "Es wurden keine Bilder gefunden, evtl. Bildtyp oder Suchbegriff ändern !");
  // The DICOM item without hits and nothing to rename: no question.
  ChooseType("DICOM,DCM,DIC,V2");
  Dialogs().Answer(vcl::mrOk);
  Search();
  ASSERT_EQ(Dialogs().Requests().size(), 2u);
  EXPECT_EQ(Dialogs().Requests()[1].text, "Es wurden keine Bilder gefunden, evtl. Bildtyp oder Suchbegriff ändern !");
  // With an extension-less DICOM file the question comes first and names the count.
  if (!MakeDicom("scan")) GTEST_SKIP() << "img2dcm (dcmtk) is not installed";
  // No answers the question about renaming, and OK then closes the "nothing found" message, which
  // still comes because the folder has no hit.
  Dialogs().Answer(vcl::mrNo);
  Dialogs().Answer(vcl::mrOk);
  Search();
  ASSERT_EQ(Dialogs().Requests().size(), 4u);
  EXPECT_TRUE(Dialogs().Requests()[2].text.startsWith("Im Verzeichnis: " + dir + " wurden keine Bilder mit Dicom Endung funden !"));
  // The count is 1: the two JPEG files in the folder are not included.
  EXPECT_TRUE(Dialogs().Requests()[2].text.endsWith("(1 DICOM Bilder ohne Endung gefunden)"));
  EXPECT_EQ(Dialogs().Requests()[2].type, vcl::TMsgDlgType::mtWarning);
  EXPECT_EQ(Dialogs().Requests()[3].text, "Es wurden keine Bilder gefunden, evtl. Bildtyp oder Suchbegriff ändern !");
  EXPECT_TRUE(QFileInfo::exists(Path("scan"))) << "No renames nothing";
}

TEST_F(BrowserSearch, YesRenamesDicomFilesWithoutAnExtensionAndSearchesAgain) {
  if (!MakeDicom("Scan0001")) GTEST_SKIP() << "img2dcm (dcmtk) is not installed";
  // This file has no extension either, so only its content tells it from the DICOM file.
  Write("notes", "not a picture");
  Make();
  ShowLoaded();
  ChooseType("DICOM,DCM,DIC,V2");
  // One answer is enough: after the renaming, the repeated search has a hit and no "nothing found"
  // message follows.
  Dialogs().Answer(vcl::mrYes);
  Search();
  EXPECT_TRUE(QFileInfo::exists(Path("Scan0001.DIC"))) << "the name keeps its case, the extension is upper-case";
  EXPECT_FALSE(QFileInfo::exists(Path("Scan0001")));
  EXPECT_TRUE(QFileInfo::exists(Path("notes"))) << "only DICOM files are renamed";
  EXPECT_EQ(Names(), QStringList{"Scan0001.DIC"});
}

TEST_F(BrowserSearch, TheDicomButtonAsksWithTheCountAndSkipsTakenNames) {
  if (!MakeDicom("a1")) GTEST_SKIP() << "img2dcm (dcmtk) is not installed";
  // Three DICOM files in all. The name c3.DIC is already in use, so c3 is the one that cannot be
  // renamed.
  ASSERT_TRUE(QFile::copy(Path("a1"), Path("B2")));
  ASSERT_TRUE(QFile::copy(Path("a1"), Path("c3")));
  Write("c3.DIC", "taken");
  Write("readme", "text");
  Make();
  ShowLoaded();
  ASSERT_TRUE(b->Dicom_ToolBarButton->isEnabled()) << "it works on the folder, not on the selection";
  // No: nothing renamed.
  Dialogs().Answer(vcl::mrNo);
  b->Dicom_ToolBarButton->click();
  ASSERT_EQ(Dialogs().Requests().size(), 1u);
  // a1, B2 and c3 make 3. The count includes c3 although its target name is taken; readme and
  // c3.DIC are not in it.
  EXPECT_TRUE(Dialogs().Requests()[0].text.contains("3 DICOM Bilder ohne Endung")) << Dialogs().Requests()[0].text.toStdString();
  EXPECT_TRUE(QFileInfo::exists(Path("a1")));
  // Yes: two renamed, the taken name skipped and reported.
  Dialogs().Answer(vcl::mrYes);
  // The second answer closes the report about the skipped name.
  Dialogs().Answer(vcl::mrOk);
  b->Dicom_ToolBarButton->click();
  // The folder is loaded again after the renaming, which has to finish before the checks below.
  ASSERT_TRUE(Loaded());
  // One dialog from the No round and two from this one.
  ASSERT_EQ(Dialogs().Requests().size(), 3u);
  EXPECT_TRUE(Dialogs().Requests()[2].text.contains("c3.DIC")) << Dialogs().Requests()[2].text.toStdString();
  EXPECT_TRUE(QFileInfo::exists(Path("a1.DIC")));
  EXPECT_TRUE(QFileInfo::exists(Path("B2.DIC")));
  EXPECT_TRUE(QFileInfo::exists(Path("c3")));
  // 5 is the length of "taken", the content written above; a DICOM file in its place would be
  // larger.
  EXPECT_EQ(QFile(Path("c3.DIC")).size(), 5) << "a taken name is never overwritten";
  EXPECT_TRUE(QFileInfo::exists(Path("readme")));
}

TEST_F(BrowserSearch, ANameWithoutCommasBecomesTheDisplayFilter) {
  for (const char* n : {"berg1.jpg", "see.jpg", "Bergsee.jpg", "tal.jpg"}) Picture(n);
  Make();
  ShowLoaded();
  b->Search_Edit->setText("berg");
  Search();
  // The filter ignores case, and so does the order: "1" comes before "s", which puts berg1 ahead
  // of Bergsee.
  EXPECT_EQ(Names(), (QStringList{"berg1.jpg", "Bergsee.jpg"}));
  EXPECT_EQ(b->ImgCount->text(), "Bildanzahl: 4") << "the count before the display filter";
  // A pattern with wildcards works too, and *.JPG matches all four lower-case names.
  b->Search_Edit->setText("*.JPG");
  Search();
  EXPECT_EQ(Names().size(), 4);
}

TEST_F(BrowserSearch, AFolderThatIsGoneFallsBackToTheProgramFolder) {
  Make();
  // Has to be set before show(), since showing the browser is what checks the folder.
  b->CurrentFolder = dir + "/gone";
  b->show();
  EXPECT_EQ(b->CurrentFolder, ProgramDir());
  EXPECT_FALSE(b->DblClick_Timer->Enabled()) << "nothing is searched";
}

TEST_F(BrowserSearch, SettingsComeBackAtTheNextStart) {
  Pictures(2);
  Make();
  ShowLoaded();
  // From here to the click, settings are changed in the controls only. They reach the ini file
  // when the browser closes.
  b->TN_Size_AdvSpinEdit->SetValue(300);
  b->TNHint_AdvOfficeCheckBox->SetChecked(false);
  b->With_Subdirs->SetChecked(true);
  b->Quick_AdvOfficeCheckBox->SetChecked(false);
  b->SelBorderWidth_AdvSpinEdit->SetValue(3);
  b->Colorbox_AdvColorSelector->SetSelectedColor(0x00FF00);
  b->TopTxt_AdvComboBox->setCurrentIndex(2);
  b->Infotxt_AdvComboBox->setCurrentIndex(11);
  b->Bottomtxt_AdvComboBox->setCurrentIndex(6);
  b->DateiNamen_AdvOfficeCheckBox->SetChecked(false);
  b->Anz_RightAdvOfficeCheckBox->SetChecked(false);
  b->Search_Edit->setText("urlaub");
  b->Type_AdvComboBox->setCurrentIndex(5);
  b->Style_MenuClick(1);
  // Leaves picture 1 as the last one, stored as LastPos and read back as LastPicIndex at the end.
  Click(1);
  // Two presses: the first Esc may only stop the search, the second closes the browser.
  QTest::keyClick(b.get(), Qt::Key_Escape);
  QTest::keyClick(b.get(), Qt::Key_Escape);
  ASSERT_FALSE(b->isVisible());

  vcl::TIniFile ini(ProgramDir() + "Mervalo.ini");
  struct Key { const char* key; QString value; };
  const Key keys[] = {
      {"TN_Size", "300"},  {"TN_Hint", "0"},      {"SubDirs", "1"},        {"ImgDir", dir},
      {"SelFrameWidth", "3"}, {"SelFrameColor", QString::number(0x00FF00)}, {"TN_Toptext", "2"},
      {"TN_Infotext", "11"}, {"TN_Bottomtext", "6"}, {"Dateinamen", "0"},  {"AnzRight", "0"},
      {"Searchstring", "urlaub"}, {"SearchIndex", "5"}, {"SearchText", "PNG"}, {"StylePopupMenuItem", "1"},
      {"LastPos", "1"},    {"Style", "Sel_Style_Thin"}, {"CSVSaveDir", ProgramDir()},
  };
  for (const Key& k : keys) EXPECT_EQ(ini.ReadString("Thumbnail", k.key, "<none>"), k.value) << k.key;

  // The old browser is destroyed first, so the new one has to get its values from the ini file.
  b.reset();
  Make();
  EXPECT_EQ(b->TN_Size_AdvSpinEdit->Value(), 300);
  EXPECT_EQ(b->IEFolderMView1->ThumbWidth(), 300);
  // The height follows from the width at 4:3, so 300 gives 225.
  EXPECT_EQ(b->IEFolderMView1->ThumbHeight(), 225);
  EXPECT_FALSE(b->IEFolderMView1->ShowHint());
  EXPECT_TRUE(b->subdirs1->Checked());
  EXPECT_EQ(b->IEFolderMView1->SelectionFrameWidth(), 3);
  // Only the middle byte of 0x00FF00 is set, so it is green whether red or blue comes first.
  EXPECT_EQ(b->IEFolderMView1->SelectionFrameColor(), QColor(0, 255, 0));
  EXPECT_EQ(b->IEFolderMView1->TopTextKind(), 2);
  EXPECT_EQ(b->IEFolderMView1->InfoTextKind(), 11);
  EXPECT_FALSE(b->IEFolderMView1->ShowTexts());
  // isHidden() instead of isVisible(), because the new browser has not been shown and none of its
  // children would count as visible.
  EXPECT_TRUE(b->Panel4->isHidden());
  EXPECT_EQ(b->Type_AdvComboBox1->currentText(), "PNG");
  EXPECT_EQ(b->StyleIndex(), 1);
  EXPECT_EQ(b->IEFolderMView1->Style(), msBanner);
  EXPECT_EQ(b->LastPicIndex, 1);
}

TEST_F(BrowserSearch, AStoredListStyleStartsAsTiles) {
  // Each pair is the stored number and the style it starts with: 1 and 3 are kept, while 2 and the
  // out-of-range 9 become 0. The first pair is spelled out so that the compiler can deduce the
  // type of the list.
  for (auto [stored, read] : {std::pair{2, 0}, {3, 3}, {1, 1}, {9, 0}}) {
    vcl::TIniFile ini(ProgramDir() + "Mervalo.ini");
    ini.WriteInteger("Thumbnail", "StylePopupMenuItem", stored);
    // The value has to be on disk before Make, which creates the browser that reads it.
    ASSERT_TRUE(ini.UpdateFile());
    Make();
    EXPECT_EQ(b->StyleIndex(), read) << "stored " << stored;
    EXPECT_TRUE(b->StyleItems[read]->isChecked());
  }
}

}  // namespace
