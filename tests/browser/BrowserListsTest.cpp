// The browser's list tools: the duplicate check and the two CSV files, read
// back by Python's csv module.
#include <QJsonArray>
#include <QJsonDocument>
#include <QListWidget>
#include <QProcess>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QHeaderView>

#include "BrowserTestSupport.h"
#include "vcl/CsvFile.h"

using namespace browsertest;

namespace {

// The rows Python's csv module reads from a file (empty when there is no Python).
std::vector<QStringList> PythonRows(const QString& path, const QString& sep) {
  // Without python3 the result is an empty vector. Both CSV files have a header row, so callers
  // can take an empty result as "no reader here" and skip the rest instead of failing.
  const QString py = QStandardPaths::findExecutable("python3");
  if (py.isEmpty()) return {};
  QProcess p;
  // Path and separator go in as arguments, so neither needs quoting inside the script. newline=''
  // leaves line breaks within quoted cells to the csv module, and utf-8-sig drops the byte-order
  // mark, which would otherwise stick to the first header cell.
  p.start(py, {"-c",
               "import csv,json,sys\n"
               "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
               "  print(json.dumps(list(csv.reader(f, delimiter=sys.argv[2]))))",
               path, sep});
  // EXPECT rather than ASSERT, because the ASSERT macros return without a value and so only fit
  // functions returning void.
  EXPECT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  std::vector<QStringList> rows;
  // The script prints an array of string arrays. As JSON, cells holding quotes or line breaks pass
  // through the pipe unchanged.
  for (const QJsonValue& r : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
    QStringList cells;
    for (const QJsonValue& c : r.toArray()) cells << c.toString();
    rows.push_back(cells);
  }
  return rows;
}

// Fixture for the duplicate check and the file list, built on the browser b that BrowserTest
// supplies. The check's button doubles as its progress signal: it is down while the check runs and
// comes up at the end.
class BrowserLists : public BrowserTest {
protected:
  QStringList Names() const {
    QStringList n;
    for (int i = 0; i < b->IEFolderMView1->ImageCount(); ++i) n << Shown(i);
    return n;
  }
  // Turns the duplicate check on and waits until it has run.
  void CheckDuplicates() {
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on to its own
    // checks.
    ASSERT_TRUE(b->Clone_AdvGlowButton->isEnabled());
    b->Clone_AdvGlowButton->click();
    // qWaitFor keeps the event loop running, so the check can proceed while the test waits, for at
    // most 20 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !b->Clone_AdvGlowButton->Down(); }, 20000));
  }
};

TEST(CsvFile, QuotesWhatNeedsItAndDisarmsFormulas) {
  // The first row has one cell for each reason to quote: the separator, a quote and a line break.
  // The second has two formula starts and a plain cell.
  const std::vector<QStringList> rows = {{"a;b", "say \"hi\"", "two\nlines"}, {"=SUM(A1)", "+1", "plain"}};
  const QByteArray text = vcl::CsvText(rows, ';');
  EXPECT_TRUE(text.startsWith("\xEF\xBB\xBF")) << "UTF-8 with a byte-order mark";
  // mid(3) skips the three bytes of the mark. Inner quotes are doubled, formula cells get an
  // apostrophe but no quotes, and rows end in CR LF while the break inside a cell stays a bare LF.
  EXPECT_EQ(text.mid(3), QByteArray("\"a;b\";\"say \"\"hi\"\"\";\"two\nlines\"\r\n'=SUM(A1);'+1;plain\r\n"));
  // The comma is only special where it is the separator.
  EXPECT_EQ(vcl::CsvText({{"a;b", "c,d"}}, ',').mid(3), QByteArray("a;b,\"c,d\"\r\n"));
}

TEST_F(BrowserLists, ThreeOrFewerPicturesLeaveTheViewAlone) {
  Pictures(3);
  Make();
  ShowLoaded();
  CheckDuplicates();
  // Compare NoDuplicatesEmptiesTheView: five pictures without a duplicate leave an empty view, but
  // three stay listed.
  EXPECT_EQ(b->IEFolderMView1->ImageCount(), 3);
  EXPECT_FALSE(b->Clone_AdvGlowButton->isEnabled());
  EXPECT_TRUE(b->Sort_AdvRadioGroup->isEnabled());
}

TEST_F(BrowserLists, DuplicatesInTwoFoldersAreKeptAndSavedAsCsv) {
  QDir().mkpath(dir + "/a");
  QDir().mkpath(dir + "/b");
  Picture("a/=Urlaub.jpg", 40, 30);
  Picture("b/=URLAUB.JPG", 40, 30);   // the same picture under another case: a duplicate
  Picture("a/other.jpg", 40, 30);
  Picture("b/other.jpg", 400, 300);  // same name, another size: not one
  Picture("a/single.jpg", 40, 30);
  Make();
  // Set before the browser is shown, so that the first search already reaches a and b.
  b->With_Subdirs->SetChecked(true);
  ShowLoaded();
  ASSERT_EQ(b->IEFolderMView1->ImageCount(), 5);
  // The answers are used in order, Yes for the question and then OK with a path for the save
  // dialog. They must be queued first, as both dialogs open during the check.
  Dialogs().Answer(vcl::mrYes);
  const QString csv = TempPath("Clone_Picture.csv");
  Dialogs().Answer(vcl::mrOk, csv);
  CheckDuplicates();
  QStringList paths;
  for (int i = 0; i < b->IEFolderMView1->ImageCount(); ++i) paths << b->IEFolderMView1->Entry(i).path;
  // Sorted because the order of the two hits in the view is not what is tested here.
  paths.sort();
  EXPECT_EQ(paths, (QStringList{Path("a/=Urlaub.jpg"), Path("b/=URLAUB.JPG")})) << "both kept with their own names";
  for (const QString& p : paths) EXPECT_TRUE(QFileInfo::exists(p)) << "a path of the result names a file";
  // Both files stay listed, yet the pair counts as one duplicate.
  EXPECT_EQ(b->ImgCount->text(), "Bildanzahl: 2 --> mehrfach: 1");
  EXPECT_FALSE(b->Clone_AdvGlowButton->isEnabled());
  ASSERT_EQ(Dialogs().Requests().size(), 2u);
  EXPECT_EQ(Dialogs().Requests()[0].text, "Solle eine Liste der Dateinamen gleicher Bilder gespeichert werden ?");
  EXPECT_EQ(Dialogs().Requests()[1].caption, "Liste der mehrfachen Bilder speichern unter");
  EXPECT_EQ(QFileInfo(Dialogs().Requests()[1].value).fileName(), "Clone_Picture.csv");
  EXPECT_EQ(b->CsvFolder, TempPath(""));
  // The file: a header and the two rows, separated by commas.
  const std::vector<QStringList> rows = PythonRows(csv, ",");
  if (rows.empty()) GTEST_SKIP() << "python3 is not installed";
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (QStringList{"Bildname", "Verzeichnis", "Datum", "Dateigröße", "Bildgröße", "Index"}));
  // A name that starts like a formula is kept as text by a leading apostrophe.
  ASSERT_TRUE(rows[1][0].startsWith("'=") && rows[2][0].startsWith("'="));
  // Column 1 is the folder including its trailing separator, column 0 the name. mid(1) removes the
  // apostrophe, so the two join to the full path again.
  QStringList files = {rows[1][1] + rows[1][0].mid(1), rows[2][1] + rows[2][0].mid(1)};
  files.sort();
  EXPECT_EQ(files, paths);
  EXPECT_EQ(rows[1][4], "40 x 30");
  EXPECT_EQ(rows[1][3], rows[2][3]);
}

TEST_F(BrowserLists, NoDuplicatesEmptiesTheView) {
  // Four pictures and one more make five, enough for the check to filter the view.
  Pictures(4);
  Picture("p01b.jpg", 50, 50);
  Make();
  ShowLoaded();
  CheckDuplicates();
  EXPECT_EQ(b->IEFolderMView1->ImageCount(), 0);
  EXPECT_EQ(b->ImgCount->text(), "Bildanzahl: 0 --> mehrfach: 0");
  EXPECT_TRUE(Dialogs().Requests().empty()) << "nothing to save";
}

TEST_F(BrowserLists, TheFileListIsSavedWithSemicolonsAndReadsBack) {
  // The name holds the separator, quotes and a line break, so its cell survives only if it is
  // quoted and the quotes are doubled.
  const QString odd = "a;b \"q\"\nzwei =x.bmp";
  Write(odd, QByteArray(10, 'x'));
  Picture("plain.jpg", 24, 18);
  Make();
  ShowLoaded();
  ASSERT_EQ(b->IEFolderMView1->ImageCount(), 2);
  const QString csv = TempPath("list.csv");
  QString offered;
  bool gridShown = false;
  // A handler instead of a queued answer, because the offered name and the grid's visibility can
  // only be seen while the dialog is open, in the middle of the click below.
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    offered = rq.value;
    gridShown = b->AdvStringGrid2->isVisible();
    vcl::TDialogAnswer a;
    a.result = vcl::mrOk;
    a.value = csv;
    return a;
  });
  b->Excel_AdvGlowButton->click();
  EXPECT_EQ(offered, ProgramDir() + "Mervalo_Picture.csv");
  EXPECT_TRUE(gridShown) << "the grid shows while it is saved";
  EXPECT_FALSE(b->AdvStringGrid2->isVisible());
  const std::vector<QStringList> rows = PythonRows(csv, ";");
  if (rows.empty()) GTEST_SKIP() << "python3 is not installed";
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (QStringList{"Speicherort", "Erstellungsdatum", "Änderungsdatum", "Dateigröße", "Bildformat"}));
  // The stored sort is by file name: the odd name ("a;...") first.
  EXPECT_EQ(rows[1][0], Path(odd)) << "separator, quote and line break come back as they were";
  EXPECT_EQ(rows[1][3], "10byte");
  EXPECT_EQ(rows[2][0], Path("plain.jpg"));
  EXPECT_EQ(rows[2][4], "24x18x24Pixel");
  EXPECT_EQ(rows[2][2], QFileInfo(Path("plain.jpg")).lastModified().toString("dd.MM.yyyy hh:mm:ss"));
}

TEST_F(BrowserLists, AHeaderClickSortsTheFileListAndTheNextOneTurnsIt) {
  // The sizes are chosen so that sorting as text would show: it would give 100byte, 10byte,
  // 2000byte.
  Write("small.bmp", QByteArray(10, 'x'));
  Write("big.bmp", QByteArray(2000, 'x'));
  Write("mid.bmp", QByteArray(100, 'x'));
  Make();
  ShowLoaded();
  // Cancelling the save is enough here, since the grid keeps its rows for the header clicks.
  Dialogs().Answer(vcl::mrCancel);
  b->Excel_AdvGlowButton->click();
  // Reads the model FileListGrid, not the view, so the sort has to reorder the rows themselves.
  auto column = [&](int c) {
    QStringList l;
    for (int r = 0; r < b->FileListGrid->rowCount(); ++r) l << b->FileListGrid->item(r, c)->text();
    return l;
  };
  // Emits the header's signal directly, so no mouse position in the grid is needed.
  b->AdvStringGrid2->horizontalHeader()->sectionClicked(3);
  EXPECT_EQ(column(3), (QStringList{"10byte", "100byte", "2000byte"})) << "sizes as numbers";
  b->AdvStringGrid2->horizontalHeader()->sectionClicked(3);
  EXPECT_EQ(column(3), (QStringList{"2000byte", "100byte", "10byte"}));
}

}  // namespace
