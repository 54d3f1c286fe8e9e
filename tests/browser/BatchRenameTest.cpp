// The browser's batch rename on real files: the numbered standard and its
// padding, the date modes, a date part not doubled by a second run, the EXIF
// fall-back, a taken name told once, names that are no single component.
#include <QDir>

#include "BrowserTestSupport.h"
#include "browser/Rename_Unit.h"

namespace {

// Runs the browser's batch rename on real files in a temporary folder and compares the folder's
// listing afterwards. A test writes files, makes the window, puts full paths into Memo2 as the
// selection and calls Rename, which queues the answers, starts the run and waits for the search
// that follows it. Answers are used up in the order they were queued, so they must match the
// dialogs the run opens.
class BatchRename : public browsertest::BrowserTest {
protected:
  // The rename dialog answered with these options, then the run.
  void Rename(const QString& name, const char* mode = nullptr, std::initializer_list<int> thenAnswers = {}) {
    Dialogs().Handle([name, mode](const vcl::TDialogRequest& rq) {
      auto* d = dynamic_cast<TRename_Form*>(rq.dialog);
      EXPECT_NE(d, nullptr);
      if (d) {
        d->NewName_Edit->setText(name);
        // The mode is the object name of a check box in the dialog. Without one the dialog keeps
        // its standard, plain numbering.
        if (mode) d->findChild<vcl::TCheckBox*>(mode)->SetChecked(true);
      }
      return vcl::TDialogAnswer{vcl::mrOk};
    });
    for (int a : thenAnswers) Dialogs().Answer(a);
    b->Rename1Click();
    // The rename starts a new search. Waiting for it here lets a test select and rename again at
    // once.
    ASSERT_TRUE(Loaded()) << "the search after the rename ends";
  }
  void Select(const QStringList& names) {
    QStringList lines;
    for (const QString& n : names) lines << Path(n);
    b->Memo2->SetLines(lines);
  }
  QStringList Files() const { return QDir(dir).entryList(QDir::Files, QDir::Name); }
  void ExifPicture(const QString& name, const QString& date) {
    TImageEnIO io;
    io.IEBitmap()->Allocate(16, 12);
    io.IEBitmap()->Fill(CreateRGB(10, 20, 30));
    // The date alone is not enough: this flag marks the parameters as holding EXIF data.
    io.Params().EXIF_HasEXIFData = true;
    io.Params().EXIF_DateTimeOriginal = date;
    ASSERT_TRUE(io.SaveToFile(Path(name)));
  }
};

TEST_F(BatchRename, TheStandardNumbersWithThePaddingOfTheCount) {
  // The number is as wide as the count of files: 5 files need one digit, 12 need two (01 to 12),
  // 150 need three. Counting starts at 1.
  for (const auto& [count, first, last] : std::vector<std::tuple<int, const char*, const char*>>{
           {5, "Urlaub1.jpg", "Urlaub5.jpg"}, {12, "Urlaub01.jpg", "Urlaub12.jpg"}, {150, "Urlaub001.jpg", "Urlaub150.jpg"}}) {
    SCOPED_TRACE(count);
    // Each round needs an empty folder, as the pictures of the round before would be counted too
    // and their names would be taken.
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    QStringList names;
    for (int i = 0; i < count; ++i) {
      names << QString("f%1.jpg").arg(i, 3, 10, QChar('0'));
      Write(names.last(), "x");
    }
    Make();
    Select(names);
    Rename("Urlaub");
    const QStringList files = Files();
    ASSERT_EQ(files.size(), count);
    EXPECT_EQ(files.first(), first);
    EXPECT_EQ(files.last(), last);
    EXPECT_EQ(Dialogs().Pending(), 0);
  }
}

TEST_F(BatchRename, DateModesAddTheDateAndASecondRunKeepsTheName) {
  for (const char* n : {"a.jpg", "b.png", "c.jpg"}) Write(n, "x");
  Make();
  Select({"a.jpg", "b.png", "c.jpg"});
  Rename("Berge", "Date_CheckBox");
  const QString today = QDate::currentDate().toString("yyyyMMdd");
  // The files were just written and hold no EXIF data, so today's date is expected. In this mode
  // the counter starts at 0 and runs on across the file types: _0.jpg, _1.png, _2.jpg.
  EXPECT_EQ(Files(), QStringList({"Berge_" + today + "_0.jpg", "Berge_" + today + "_1.png", "Berge_" + today + "_2.jpg"}));

  QDir(dir).removeRecursively();
  QDir().mkpath(dir);
  ExifPicture("dsc.jpg", "2010:12:03 15:12:25");
  Select({"dsc.jpg"});
  Rename("Berge", "Time_CheckBox");
  // 2010:12:03 15:12:25 becomes 20101203_151225, and a single picture gets no counter.
  EXPECT_EQ(Files(), QStringList({"Berge_20101203_151225.jpg"}));
  Select({"Berge_20101203_151225.jpg"});
  Rename("Berge_20101203_151225", "Time_CheckBox");
  EXPECT_EQ(Files(), QStringList({"Berge_20101203_151225.jpg"})) << "the date part is not doubled";
  Select({"Berge_20101203_151225.jpg"});
  // This mode puts the date in front. The old name is dropped entirely, and the date comes from
  // the picture, which still carries it after two renames.
  Rename("Dars", "DateTimeFilename_CheckBox");
  EXPECT_EQ(Files(), QStringList({"20101203_151225_Dars.jpg"}));

  // No date in the picture: the fall-back is a date of this century.
  QDir(dir).removeRecursively();
  QDir().mkpath(dir);
  ExifPicture("empty.jpg", "0000:00:00 00:00:00");
  Select({"empty.jpg"});
  Rename("Berge", "Time_CheckBox");
  ASSERT_EQ(Files().size(), 1);
  // A date of zeros must not reach the name. The pattern leaves the actual date open and asks only
  // for a year 20xx and the usual form.
  EXPECT_TRUE(QRegularExpression("^Berge_20\\d{6}_\\d{6}\\.jpg$").match(Files().first()).hasMatch()) << Files().first().toStdString();
}

TEST_F(BatchRename, ATakenNameIsToldOnceAndPathsAreRefused) {
  // Each file holds its own name as content, which shows later whether N1.jpg was replaced.
  for (const char* n : {"a.jpg", "b.jpg", "c.jpg", "N1.jpg"}) Write(n, n);
  Make();
  Select({"a.jpg", "b.jpg", "c.jpg"});
  Rename("N", nullptr, {vcl::mrOk});  // N1.jpg is taken: one message
  // a.jpg was due to become N1.jpg and stays as it is. Its number is not handed on: b.jpg still
  // becomes N2.jpg and c.jpg N3.jpg. Capitals sort first in this listing.
  EXPECT_EQ(Files(), QStringList({"N1.jpg", "N2.jpg", "N3.jpg", "a.jpg"}));
  EXPECT_TRUE(Dialogs().Texts().last().startsWith("Datei " + Path("N1.jpg") + " ist bereits vorhanden"));
  QFile n1(Path("N1.jpg"));
  ASSERT_TRUE(n1.open(QIODevice::ReadOnly));
  EXPECT_EQ(n1.readAll(), "N1.jpg") << "the taken file is untouched";

  for (const char* bad : {"../x", "a/b"}) {
    SCOPED_TRACE(bad);
    Select({"a.jpg"});
    Rename(bad, nullptr, {vcl::mrOk});
    EXPECT_TRUE(Dialogs().Texts().last().contains("darf keinen Ordner enthalten"));
    EXPECT_TRUE(QFileInfo::exists(Path("a.jpg")));
  }
  // "../x" would have put the picture into the parent folder, so that folder is searched as well.
  EXPECT_EQ(QDir(dir + "/..").entryList({"x*"}).size(), 0);
  // Nothing selected.
  b->Memo2->SetLines({});
  Dialogs().Answer(vcl::mrOk);
  // Called directly, because Rename would queue an answer for a rename dialog that does not open
  // here.
  b->Rename1Click();
  EXPECT_EQ(Dialogs().Texts().last(), "Es wurden keine Bilder selektiert !");
}

TEST_F(BatchRename, EachNameIsAskedWhileTheBatchButtonsAreOff) {
  for (const char* n : {"a.jpg", "b.jpg"}) Write(n, "x");
  Make();
  Select({"a.jpg", "b.jpg"});
  b->Button_on(true);
  vcl::TAdvGlowButton* rename = b->BatchButton("Rename_AdvGlowButton");
  ASSERT_TRUE(rename->isEnabled());
  Dialogs().Handle([](const vcl::TDialogRequest& rq) {
    auto* d = dynamic_cast<TRename_Form*>(rq.dialog);
    if (d) {
      d->NewName_Edit->setText("N");
      // With this box on, the run asks for each name in an input dialog instead of numbering.
      d->Einzeln_CheckBox->SetChecked(true);
    }
    return vcl::TDialogAnswer{vcl::mrOk};
  });
  // One handler for each file, in order: a.jpg gets a valid name, b.jpg a path that must be
  // refused. The check on the button runs while the batch is waiting for the answer.
  for (const char* typed : {"erstes.jpg", "../weg.jpg"})
    Dialogs().Handle([rename, typed](const vcl::TDialogRequest& rq) {
      EXPECT_EQ(rq.kind, vcl::TDialogRequest::Input);
      EXPECT_FALSE(rename->isEnabled()) << "no second batch while one runs";
      vcl::TDialogAnswer a{vcl::mrOk};
      a.value = typed;
      return a;
    });
  Dialogs().Answer(vcl::mrOk);  // the report: the second name is refused
  b->Rename1Click();
  ASSERT_TRUE(Loaded());
  EXPECT_EQ(Files(), QStringList({"b.jpg", "erstes.jpg"}));
  // A refused name does not undo the others: a.jpg is renamed, b.jpg keeps its name, hence 1 of 2.
  EXPECT_TRUE(Dialogs().Texts().last().startsWith("Nicht umbenannt:\n1 von 2 geändert\nb.jpg: "));
}

}  // namespace
