// The browser's search filters and sort: the add filter as a table over
// records and on real files, the size totals, the option interlocks, the
// seven sort keys, the date correction and "+ new Check".
#include <QDateEdit>
#include <QListWidget>

#include "BrowserTestSupport.h"
#include "browser/SearchFilter.h"

using namespace browsertest;
using browser::TAddFilter;
using browser::TFilterRecord;

namespace {

// Tests the browser's filters and sort on two levels. First the plain functions run over records
// built in memory: Rec fills one for the add filter, and tables list what passes and in which
// order records come out. Then the BrowserFilter fixture writes real files, opens the browser
// window, clicks its options and compares the names it shows. A changed filter takes effect with
// the next Search, while a click on a sort key sorts at once.
TFilterRecord Rec(const QString& name, qint64 size = 100, QDateTime date = QDateTime(QDate(2020, 5, 15), QTime(12, 0)),
                  bool exif = false) {
  TFilterRecord r;
  r.name = name;
  r.size = size;
  r.pictureDate = date;
  r.hasExif = exif;
  return r;
}

TEST(BrowserAddFilter, EachTestRejectsWhatItShould) {
  // Name terms only with a comma; without one the text is the view's display filter.
  EXPECT_FALSE(browser::TextHasTerms("berg"));
  EXPECT_TRUE(browser::TextHasTerms("berg,see"));
  TAddFilter terms;
  terms.useTerms = true;
  terms.terms = browser::SearchTermsOf("berg,see");
  // The terms are stored in capitals, so the comparison with a file name can ignore case. One
  // matching term is enough.
  EXPECT_EQ(terms.terms, (QStringList{"BERG", "SEE"}));
  TAddFilter sizes;
  sizes.upTo2000Bytes = true;
  TAddFilter seasons;
  // The four flags stand for spring, summer, autumn and winter. The winter months keep their
  // season's order, 12 before 01.
  seasons.seasonMonths = browser::SeasonMonthsText(true, false, false, true);
  EXPECT_EQ(seasons.seasonMonths, "03,04,05,12,01,02");
  TAddFilter range;
  range.dateRange = true;
  range.from = QDate(2020, 5, 1);
  range.to = QDate(2020, 5, 31);
  TAddFilter exif;
  exif.exifRequired = true;
  TAddFilter noExif;
  noExif.exifForbidden = true;
  // Starts as a copy of the EXIF filter, so a picture has to carry EXIF data and the text as well.
  // The text is given in capitals, as the window stores it.
  TAddFilter comment = exif;
  comment.userComment = "MEIER";

  // The date is left invalid on purpose: the EXIF tests do not look at it.
  TFilterRecord withCopyright = Rec("a.jpg", 100, {}, true);
  withCopyright.exifCopyright = "(c) Hans Meier";
  TFilterRecord withSoftware = Rec("b.jpg", 100, {}, true);
  withSoftware.exifSoftware = "Other";

  const struct {
    // A reference, so the filters above must stay alive and unchanged until the loop has run.
    const TAddFilter& f;
    TFilterRecord r;
    bool passes;
    const char* what;
  } cases[] = {
      {terms, Rec("Bergsee.jpg"), true, "both words"},
      {terms, Rec("am_see.jpg"), true, "one word, other case"},
      {terms, Rec("Tal.jpg"), false, "no word"},
      {sizes, Rec("icon.png", 2000), true, "2000 bytes"},
      {sizes, Rec("icon.png", 2001), false, "2001 bytes"},
      {seasons, Rec("x.jpg", 100, QDateTime(QDate(2019, 12, 24), QTime(18, 0))), true, "December"},
      {seasons, Rec("x.jpg", 100, QDateTime(QDate(2019, 4, 1), QTime(8, 0))), true, "April"},
      {seasons, Rec("x.jpg", 100, QDateTime(QDate(2019, 6, 15), QTime(12, 0))), false, "June"},
      {range, Rec("x.jpg", 100, QDateTime(QDate(2020, 5, 1), QTime(0, 0, 1))), true, "first day"},
      {range, Rec("x.jpg", 100, QDateTime(QDate(2020, 5, 31), QTime(23, 59, 59))), true, "last day"},
      {range, Rec("x.jpg", 100, QDateTime(QDate(2020, 6, 1), QTime(0, 0, 0))), false, "the day after"},
      {range, Rec("x.jpg", 100, QDateTime(QDate(2020, 4, 30), QTime(23, 59))), false, "the day before"},
      {exif, Rec("x.jpg", 100, {}, true), true, "EXIF required, has it"},
      {exif, Rec("x.jpg", 100, {}, false), false, "EXIF required, has none"},
      {noExif, Rec("x.jpg", 100, {}, true), false, "EXIF forbidden, has it"},
      {noExif, Rec("x.jpg", 100, {}, false), true, "EXIF forbidden, has none"},
      {comment, withCopyright, true, "the text in the copyright, other case"},
      {comment, withSoftware, false, "the text nowhere"},
  };
  for (const auto& c : cases) EXPECT_EQ(browser::PassesAddFilter(c.f, c.r), c.passes) << c.what;

  // Tests combine: a picture with EXIF data that fails the size stays out with "EXIF forbidden" too.
  TAddFilter both = noExif;
  both.upTo2000Bytes = true;
  // 5000 bytes is over the limit of 2000. Passing the EXIF test must not let the picture in early.
  EXPECT_FALSE(browser::PassesAddFilter(both, Rec("x.jpg", 5000, {}, false)));
}

TEST(BrowserAddFilter, TotalsSwitchToMegabytesAbove499KB) {
  EXPECT_EQ(browser::TotalSizeText(499), "Dateigrösse ges.: 499 Kbyte");
  // From 500 KB the text counts whole megabytes, rounded down: 500 / 1024 gives 0, and 5130 / 1024
  // gives 5.
  EXPECT_EQ(browser::TotalSizeText(500), "Dateigrösse ges.: 0 Mbyte");
  EXPECT_EQ(browser::TotalSizeText(5 * 1024 + 10), "Dateigrösse ges.: 5 Mbyte");
}

TEST(BrowserSortOrder, EveryKeyBothWays) {
  const QDateTime t0(QDate(2021, 1, 1), QTime(10, 0));
  // Names, dates, sizes and types each in another order.
  const std::vector<browser::TSortRecord> r = {
      {"/p/b/delta.png", t0.addDays(3), t0.addDays(1), 300},
      {"/p/a/Alpha.tif", t0.addDays(1), t0.addDays(4), 500},
      {"/p/c/charlie.bmp", t0.addDays(4), t0.addDays(2), 100},
      {"/p/a/echo.jpg", t0.addDays(0), t0.addDays(0), 400},
      {"/p/d/bravo.gif", t0.addDays(2), t0.addDays(3), 200},
  };
  // Each list names the records by their index in r, in the expected order. For the size 100, 200,
  // 300, 400, 500 sit at 2, 4, 0, 3, 1.
  const struct {
    int key;
    std::vector<int> up;
  } cases[] = {
      {browser::skNone, {0, 1, 2, 3, 4}},     {browser::skCreated, {3, 1, 4, 0, 2}}, {browser::skModified, {3, 0, 2, 4, 1}},
      {browser::skPath, {1, 3, 0, 2, 4}},     {browser::skFileName, {1, 4, 2, 0, 3}}, {browser::skSize, {2, 4, 0, 3, 1}},
      {browser::skType, {2, 4, 3, 0, 1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(browser::SortOrder(r, c.key, false), c.up) << "key " << c.key;
    // Descending is the exact reverse only because no two records share a value in any key.
    std::vector<int> down(c.up.rbegin(), c.up.rend());
    if (c.key == browser::skNone) down = c.up;  // "ohne" has no direction
    EXPECT_EQ(browser::SortOrder(r, c.key, true), down) << "key " << c.key << " descending";
  }
}

class BrowserFilter : public BrowserTest {
protected:
  // A JPEG whose EXIF block dates it (exifDate empty: no EXIF block).
  void Jpeg(const QString& name, const QString& exifDate = QString(), const QString& copyright = QString()) {
    TImageEnIO io;
    io.IEBitmap()->Allocate(32, 24);
    io.IEBitmap()->Fill(CreateRGB(200, 100, 50));
    if (!exifDate.isEmpty()) {
      io.Params().EXIF_HasEXIFData = true;
      io.Params().EXIF_DateTimeOriginal = exifDate;
      io.Params().EXIF_Copyright = copyright;
    }
    ASSERT_TRUE(io.SaveToFile(Path(name))) << io.LastError().toStdString();
  }
  void Modified(const QString& name, const QDateTime& t) {
    QFile f(Path(name));
    // Qt sets file times only on an open file, and opening it for reading and writing leaves the
    // content alone.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(t, QFileDevice::FileModificationTime));
  }
  // The names in the order the view shows them, so one comparison covers both filter and sort.
  QStringList Names() const {
    QStringList n;
    for (int i = 0; i < b->IEFolderMView1->ImageCount(); ++i) n << Shown(i);
    return n;
  }
  void ClickSort(int item) {
    // The buttons stand in the order of the sort keys, so a key such as skSize serves as the
    // button's index.
    b->Sort_AdvRadioGroup->Button(item)->click();
    ASSERT_TRUE(Loaded());
  }
};

TEST_F(BrowserFilter, ExifRequiredAndForbiddenOnRealFilesAndADamagedFileNeverStopsThem) {
  Jpeg("camera.jpg", "2020:05:10 10:00:00", "Hans Meier");
  Jpeg("plain.jpg");
  // Six bytes are too few for a picture, so its parameters cannot be read. It must stay in the
  // list as an unknown entry and not end the search.
  Write("broken.jpg", QByteArray("\xFF\xD8\xFF\xE1\x00\x10", 6));
  Make();
  ShowLoaded();
  ASSERT_EQ(Names(), (QStringList{"broken.jpg", "camera.jpg", "plain.jpg"}));
  EXPECT_TRUE(b->IEFolderMView1->IsUnknown(0));

  b->Exif_AdvOfficeCheckBox->click();
  Search();
  EXPECT_EQ(Names(), QStringList{"camera.jpg"});

  b->NoExif_AdvOfficeCheckBox->click();
  EXPECT_FALSE(b->Exif_AdvOfficeCheckBox->Checked()) << "the two exclude each other";
  Search();
  EXPECT_EQ(Names(), (QStringList{"broken.jpg", "plain.jpg"})) << "a file whose parameters cannot be read has no EXIF data";

  // The user-comment text, announced when EXIF required is switched on.
  b->NoExif_AdvOfficeCheckBox->click();
  // Both answers are queued before the click that needs them: this one is typed into the input
  // dialog, the next one closes the announcement.
  Dialogs().Answer(vcl::mrOk, "meier");
  b->UserComment_AdvGlowButton->click();
  EXPECT_EQ(b->UserComment_Text->text(), "MEIER");
  Dialogs().Answer(vcl::mrOk);
  b->Exif_AdvOfficeCheckBox->click();
  ASSERT_EQ(Dialogs().Requests().size(), 2u);
  EXPECT_EQ(Dialogs().Requests()[1].text, "Achtung nur Bilder mit User Comment: MEIER werden angezeigt !");
  EXPECT_FALSE(b->NoExif_AdvOfficeCheckBox->Checked());
  Search();
  EXPECT_EQ(Names(), QStringList{"camera.jpg"});
}

TEST_F(BrowserFilter, NameTermsSeasonsAndTheDateRangeOnRealFiles) {
  Jpeg("Bergsee.jpg", "2020:12:24 18:00:00");
  Jpeg("Seeufer.jpg", "2020:06:15 12:00:00");
  // One second before midnight and midnight itself: this file and the next lie on the two sides of
  // the range's last day.
  Jpeg("Tal.jpg", "2020:05:31 23:59:59");
  Jpeg("Wald.jpg", "2020:06:01 00:00:00");
  Make();
  ShowLoaded();
  b->Search_Edit->setText("berg,see");
  Search();
  EXPECT_EQ(Names(), (QStringList{"Bergsee.jpg", "Seeufer.jpg"}));
  // Without a comma the text is the display filter: every file is listed, one shown.
  b->Search_Edit->setText("berg");
  Search();
  EXPECT_EQ(Names(), QStringList{"Bergsee.jpg"});
  // The display filter only hides. All four files remain entries, while a search with terms would
  // leave the others out.
  EXPECT_EQ(b->IEFolderMView1->EntryCount(), 4);

  b->Search_Edit->clear();
  b->Fruehjahr_CheckBox->click();
  b->Winter_CheckBox->click();
  EXPECT_EQ(b->SeasonMonths, "03,04,05,12,01,02");
  Search();
  // December and May match. The files were written just now, so the months can only come from
  // their EXIF dates.
  EXPECT_EQ(Names(), (QStringList{"Bergsee.jpg", "Tal.jpg"}));

  // "Bilder vom" clears the seasons; the range includes both end days.
  b->Ab_Date->setDate(QDate(2020, 5, 1));
  b->Bis_Date->setDate(QDate(2020, 5, 31));
  b->vonbis_checkbox->click();
  EXPECT_FALSE(b->Fruehjahr_CheckBox->Checked());
  EXPECT_TRUE(b->SeasonMonths.isEmpty());
  Search();
  EXPECT_EQ(Names(), QStringList{"Tal.jpg"});
  // A season clears "Bilder vom"; the range never runs backwards.
  b->Sommer_CheckBox->click();
  EXPECT_FALSE(b->vonbis_checkbox->Checked());
  b->Ab_Date->setDate(QDate(2020, 7, 1));
  // The start was moved past the end of 31 May, and the end followed to the same day.
  EXPECT_EQ(b->Bis_Date->date(), QDate(2020, 7, 1));
}

TEST_F(BrowserFilter, TheSizeLimitAndTheTotals) {
  Write("small.bmp", QByteArray(2000, 'x'));
  Write("large.bmp", QByteArray(2001, 'x'));
  Write("big.bmp", QByteArray(600 * 1024, 'x'));
  Make();
  ShowLoaded();
  EXPECT_EQ(b->FileSizeGes->text(), "Dateigrösse ges.: 0 Mbyte") << "1 + 1 + 600 KB";
  // Each file is cut to whole kilobytes before adding: 2000 and 2001 bytes count 1 each, 600 *
  // 1024 counts 600. 602 is over 499, so the text above shows megabytes, and 602 / 1024 is 0.
  EXPECT_EQ(b->TotalSizeKB, 602);
  b->Icon_AdvOfficeCheckBox->click();
  Search();
  EXPECT_EQ(Names(), QStringList{"small.bmp"});
  EXPECT_EQ(b->FileSizeGes->text(), "Dateigrösse ges.: 1 Kbyte");
}

TEST_F(BrowserFilter, TheSortGroupSortsBothWaysAndLeavesNothingSelected) {
  Write("b.png", QByteArray(300, 'x'));
  Write("a.tif", QByteArray(500, 'x'));
  Write("c.bmp", QByteArray(100, 'x'));
  // Sizes and dates give different orders, so a sort by the wrong key would show.
  Modified("b.png", QDateTime(QDate(2020, 1, 3), QTime(1, 0)));
  Modified("a.tif", QDateTime(QDate(2020, 1, 1), QTime(1, 0)));
  Modified("c.bmp", QDateTime(QDate(2020, 1, 2), QTime(1, 0)));
  Make();
  ShowLoaded();
  EXPECT_EQ(Names(), (QStringList{"a.tif", "b.png", "c.bmp"})) << "the stored sort: file name";
  ClickSort(browser::skSize);
  EXPECT_EQ(Names(), (QStringList{"c.bmp", "b.png", "a.tif"}));
  Click(1);
  ASSERT_EQ(b->Memo2->Count(), 1);
  // Despite its name, the checked box means descending: 500, 300, 100 puts a.tif first.
  b->SortAscending_AdvOfficeCheckBox->click();
  ASSERT_TRUE(Loaded());
  EXPECT_EQ(Names(), (QStringList{"a.tif", "b.png", "c.bmp"}));
  EXPECT_TRUE(b->Memo2->IsEmpty()) << "a sort leaves nothing selected";
  EXPECT_TRUE(b->IEFolderMView1->SelectedInDisplayOrder().empty());
  ClickSort(browser::skModified);
  // The direction stays when the key changes: 3, 2 and 1 January, newest first.
  EXPECT_EQ(Names(), (QStringList{"b.png", "c.bmp", "a.tif"}));
  ClickSort(browser::skType);
  EXPECT_EQ(Names(), (QStringList{"a.tif", "b.png", "c.bmp"})) << "tif, png, bmp";
  ClickSort(browser::skNone);
  EXPECT_FALSE(b->SortAscending_AdvOfficeCheckBox->isEnabled()) << "\"ohne\" has no direction";
  // The sort chosen survives a search and the next start.
  ClickSort(browser::skSize);
  Search();
  EXPECT_EQ(Names(), (QStringList{"a.tif", "b.png", "c.bmp"})) << "size, descending";
  // It takes two presses of Escape until the window is closed. The new window made afterwards must
  // find the key and the direction in the stored settings.
  QTest::keyClick(b.get(), Qt::Key_Escape);
  QTest::keyClick(b.get(), Qt::Key_Escape);
  ASSERT_FALSE(b->isVisible());
  b.reset();
  Make();
  EXPECT_EQ(b->Sort_AdvRadioGroup->ItemIndex(), browser::skSize);
  EXPECT_TRUE(b->SortAscending_AdvOfficeCheckBox->Checked());
}

TEST_F(BrowserFilter, DateCorrectionSwapsInTheViewOnly) {
  // Its creation date, 10 May, is later than the modification on 9 May, which cannot be right, so
  // the two are swapped. For fine.jpg, 1 May is before 9 May and nothing changes.
  Jpeg("late.jpg", "2021:05:10 12:00:00");
  Jpeg("fine.jpg", "2021:05:01 12:00:00");
  const QDateTime modified(QDate(2021, 5, 9), QTime(12, 0));
  Modified("late.jpg", modified);
  Modified("fine.jpg", modified);
  Make();
  ShowLoaded();
  b->CrDateKorr_AdvOfficeCheckBox->click();
  ClickSort(browser::skCreated);
  // By the corrected dates: 1 May, then 9 May.
  EXPECT_EQ(Names(), (QStringList{"fine.jpg", "late.jpg"}));
  const TIEFolderEntry& late = b->IEFolderMView1->Entry(1);
  EXPECT_EQ(late.created.date(), QDate(2021, 5, 9));
  EXPECT_EQ(late.modified.date(), QDate(2021, 5, 10));
  EXPECT_EQ(b->IEFolderMView1->Entry(0).created.date(), QDate(2021, 5, 1)) << "an earlier creation stays";
  EXPECT_EQ(QFileInfo(Path("late.jpg")).lastModified(), modified) << "the file keeps its dates";
}

TEST_F(BrowserFilter, NewCheckJoinsThePreviousResultWhateverTheSort) {
  Pictures(2, "first");
  QDir().mkpath(dir + "/other");
  Picture("other/second00.jpg");
  Make();
  ShowLoaded();
  ASSERT_EQ(Names(), (QStringList{"first00.jpg", "first01.jpg"}));
  // Without a sort key the joined list is not put in order, so the check below asks only whether
  // the names are there.
  ClickSort(browser::skNone);
  b->Add_AdvOfficeCheckBox->click();
  // The first search did not list the subfolder, so second00.jpg can only come from this one. With
  // the box on, its result is added to the two pictures already shown.
  b->CurrentFolder = dir + "/other";
  Search();
  EXPECT_EQ(b->IEFolderMView1->ImageCount(), 3);
  EXPECT_TRUE(Names().contains("first00.jpg") && Names().contains("second00.jpg"));
  EXPECT_EQ(b->Img_ListBox->count(), 3) << "list mode lists the whole result";
  // The same folder again adds nothing twice.
  Search();
  EXPECT_EQ(b->IEFolderMView1->ImageCount(), 3);
}

}  // namespace
