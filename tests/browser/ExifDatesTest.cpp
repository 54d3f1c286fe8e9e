// The EXIF date tools: the shift and its sign rule, the repair rule and its
// report, the set-date dialog, all on real files that only change in their
// EXIF segment (and not at all after No).
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QFile>
#include <QTimeEdit>
#include <exiv2/exiv2.hpp>

#include "BrowserTestSupport.h"
#include "ExifTestSupport.h"
#include "browser/DateTimeUnit.h"
#include "browser/ExifDateKorr_Unit.h"
#include "browser/ExifDates.h"

using vcl::mrNo, vcl::mrOk, vcl::mrYes;

namespace {

// Checks the date rules first as plain functions on texts, then through the browser's batch
// commands on real JPEGs in a temp folder. In the file tests Photo writes the dates with exiv2,
// Select hands the paths to the browser, and queued answers stand in for the user. After a run
// that writes, the tests wait for the browser to finish loading and then read the files again.
// Files that must stay as they were are compared byte for byte or by their stored date.
QDateTime D(const char* exif) { return exifdates::ParseExifDate(exif); }

TEST(ExifDates, ShiftAndSignRule) {
  struct Case {
    const char* from;
    int days, hours, minutes;
    const char* to;
  };
  // Days, hours and minutes add up and carry over midnight and month ends. In the last case one
  // day back from 1 March 2020 is 29 February, a leap day, and 20 minutes before 00:10 is 23:50 on
  // the 28th.
  const Case cases[] = {
      {"2019:07:14 10:30:00", 1, -2, 0, "2019:07:15 08:30:00"},
      {"2019:07:14 10:30:00", 0, -1, -30, "2019:07:14 09:00:00"},
      {"2019:07:14 23:50:00", 0, 0, 15, "2019:07:15 00:05:00"},
      {"2020:03:01 00:10:00", -1, 0, -20, "2020:02:28 23:50:00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(exifdates::ExifText(exifdates::Shift(D(c.from), c.days, c.hours, c.minutes)), c.to) << c.from;
  // Hours and minutes may not have opposite signs. The value just set wins and the other becomes
  // 0, both changed in place; the flag is true when the hours were set.
  int h = -2, m = 15;
  exifdates::ApplySignRule(h, m, false);  // minutes set to +15 while hours are -2
  EXPECT_EQ(h, 0);
  EXPECT_EQ(m, 15);
  h = 3, m = -10;
  exifdates::ApplySignRule(h, m, true);
  EXPECT_EQ(h, 3);
  EXPECT_EQ(m, 0);
  // Texts that are no date.
  for (const char* bad : {"0000:00:00 00:00:00", "    :  :     :  :  ", ""}) EXPECT_FALSE(D(bad).isValid()) << bad;
  // A day-first text is read as well, and shown with dots in the date.
  EXPECT_EQ(exifdates::ShownText(D("14:07:2019 10:30:00")), "14.07.2019 10:30:00");
}

TEST(ExifDates, RepairRuleAndReportLines) {
  struct Case {
    QString original, modified;
    bool changed;
    QString originalAfter, modifiedAfter;
  };
  // A modified date later than the original is set back to the original, and an earlier one is
  // left alone. An empty or blank original takes the modified date.
  const Case cases[] = {
      {"2020:01:03 10:00:00", "2020:01:05 09:00:00", true, "2020:01:03 10:00:00", "2020:01:03 10:00:00"},
      {"2020:01:05 10:00:00", "2020:01:03 09:00:00", false, "2020:01:05 10:00:00", "2020:01:03 09:00:00"},
      {"", "2020:01:03 09:00:00", true, "2020:01:03 09:00:00", "2020:01:03 09:00:00"},
      {" ", "2020:01:03 09:00:00", true, "2020:01:03 09:00:00", "2020:01:03 09:00:00"},
  };
  // Taken by value because Repair changes both texts in place, and the table is const.
  for (Case c : cases) {
    EXPECT_EQ(exifdates::Repair(c.original, c.modified), c.changed);
    EXPECT_EQ(c.original, c.originalAfter);
    EXPECT_EQ(c.modified, c.modifiedAfter);
  }
  // Each picture gives two date lines, with the stored text followed by its shown form, and then a
  // rule of 60 dashes.
  EXPECT_EQ(exifdates::ReportLines(2, "/p/a.jpg", "2020:01:03 09:00:00", "2020:01:02 08:00:00"),
            QStringList({"2: /p/a.jpg - 2020:01:03 09:00:00 - 03.01.2020 09:00:00",
                         "2: /p/a.jpg - 2020:01:02 08:00:00 - 02.01.2020 08:00:00", QString(60, '-')}));
}

class DateTools : public browsertest::BrowserTest {
protected:
  // A JPEG with these dates (none: no EXIF block at all).
  QString Photo(const QString& name, const char* original, const char* modified = nullptr) {
    Picture(name, 32, 24);
    const QString path = Path(name);
    // With nullptr the file stays just as Picture saved it, so it has no date for the tools to
    // work on.
    if (original) {
      auto img = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
      // Read first, since writeMetadata stores what the image object holds and would otherwise
      // drop metadata already in the file.
      img->readMetadata();
      img->exifData()["Exif.Photo.DateTimeOriginal"] = std::string(original);
      if (modified) img->exifData()["Exif.Image.DateTime"] = std::string(modified);
      img->writeMetadata();
    }
    return path;
  }
  static std::string Value(const QString& path, const char* key) { return exiftest::ExifValue(path, key); }
  static QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static QByteArray Scan(const QString& path) {
    const QByteArray all = Bytes(path);
    // From the first FF DA, the JPEG start-of-scan marker, to the end of the file. A date change
    // lies before it and does not show here.
    return all.mid(all.indexOf(QByteArray("\xFF\xDA", 2)));
  }
  void Select(const QStringList& paths) {
    b->Memo2->SetLines(paths);
    // Comes after the list is filled; the tests click the batch buttons only once this has
    // switched them on.
    b->Button_on(true);
  }
};

TEST_F(DateTools, ShiftWritesOnlyTheDateAndNoWritesNothing) {
  const QString a = Photo("a.jpg", "2019:07:14 10:30:00");
  const QString bad = Photo("b.jpg", "0000:00:00 00:00:00");
  const QString plain = Photo("c.jpg", nullptr);
  Make();
  Select({a, bad, plain});
  // Both are taken before the first run, as the baseline for the No run and the Yes run.
  const QByteArray scan = Scan(a), before = Bytes(a);
  auto setShift = [](const vcl::TDialogRequest& rq) {
    if (auto* d = qobject_cast<TExifDateKorr_Form*>(rq.dialog)) {
      d->Day_AdvSpinEdit->SetValue(1);
      d->Hour_AdvSpinEdit->SetValue(-2);
      // The dialog shows the date of the first selected picture, and the new date follows the spin
      // boxes: one day on and two hours back.
      EXPECT_EQ(d->Orig_AdvEdit->text(), "14.07.2019 10:30:00");
      EXPECT_EQ(d->New_AdvEdit->text(), "15.07.2019 08:30:00");
    }
    return vcl::TDialogAnswer{mrOk};
  };
  Dialogs().Handle(setShift);
  // OK in the dialog is not enough to write; this answers the question that follows it.
  Dialogs().Answer(mrNo);
  b->BatchButton("ExifDate_AdvGlowButton")->click();
  EXPECT_EQ(Bytes(a), before);

  Dialogs().Handle(setShift);
  Dialogs().Answer(mrYes);
  Dialogs().Answer(mrOk);  // the report: the text that is no date
  b->ExifDateShiftClick();
  ASSERT_TRUE(Loaded());
  EXPECT_EQ(Value(a, "Exif.Photo.DateTimeOriginal"), "2019:07:15 08:30:00");
  EXPECT_EQ(Scan(a), scan);
  EXPECT_EQ(Value(plain, "Exif.Photo.DateTimeOriginal"), "<none>");
  EXPECT_TRUE(Dialogs().Texts().last().contains("b.jpg: kein gültiges Datum")) << Dialogs().Texts().last().toStdString();
  // Only a.jpg counts as changed: b.jpg holds a text that is no date and c.jpg has no EXIF.
  EXPECT_TRUE(Dialogs().Texts().last().contains("1 von 3 geändert"));
}

TEST_F(DateTools, RepairWithReportAfterYesOnly) {
  const QString later = Photo("a.jpg", "2020:01:03 10:00:00", "2020:01:05 09:00:00");
  const QString fine = Photo("b.jpg", "2020:01:05 10:00:00", "2020:01:03 09:00:00");
  const QString plain = Photo("c.jpg", nullptr);
  Make();
  Select({later, fine, plain});
  const QString report = ProgramDir() + "Exif_Dates.txt";
  const QByteArray fineBytes = Bytes(fine);
  Dialogs().Answer(mrNo);
  b->DateRepairClick(true);
  // After No there is neither a report file nor a changed date.
  EXPECT_FALSE(QFile::exists(report));
  EXPECT_EQ(Value(later, "Exif.Image.DateTime"), "2020:01:05 09:00:00");

  Dialogs().Answer(mrYes);
  Dialogs().Answer(mrOk);  // "Siehe Datei ..."
  b->DateRepairClick(true);
  ASSERT_TRUE(Loaded());
  EXPECT_EQ(Value(later, "Exif.Image.DateTime"), "2020:01:03 10:00:00");
  EXPECT_EQ(Bytes(fine), fineBytes);
  const QStringList lines = QString::fromUtf8(Bytes(report)).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 7);  // three lines for each picture with EXIF, then the last line
  EXPECT_EQ(lines[0], "0: " + later + " - 2020:01:03 10:00:00 - 03.01.2020 10:00:00");
  // With three lines a picture, index 4 is the second line of picture 1, which holds its original
  // date.
  EXPECT_EQ(lines[4], "1: " + fine + " - 2020:01:05 10:00:00 - 05.01.2020 10:00:00");
  EXPECT_EQ(lines[6], "Siehe Datei " + report);
  EXPECT_EQ(Dialogs().Texts().last(), lines[6]);
}

TEST_F(DateTools, SetDateWritesEverySelectedJpeg) {
  const QString a = Photo("a.jpg", "2019:01:01 00:00:00");
  const QString locked = Photo("b.jpg", "2019:01:01 00:00:00");
  Picture("c.png");
  // Read-only, so the write to this file fails and the run has to report it and go on.
  QFile::setPermissions(locked, QFile::ReadOwner);
  Make();
  Select({a, locked, Path("c.png")});
  TDateTime_Form dialog;
  // The global points at a dialog on the stack, so it is set back to nullptr below before the
  // dialog goes out of scope.
  DateTime_Form = &dialog;
  dialog.comment->setText(QString(40, 'x'));
  // The field cuts the 40 characters down to 23.
  EXPECT_EQ(dialog.comment->text().size(), 23);
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    EXPECT_EQ(rq.dialog, &dialog);
    dialog.DatePicker->setDate(QDate(2022, 6, 30));
    dialog.TimePicker->setTime(QTime(18, 45, 10));
    // Queued inside the handler because the button click below asks these questions while the
    // dialog's own request is still being answered.
    Dialogs().Answer(mrYes);
    Dialogs().Answer(mrOk);  // the report
    dialog.SetTime_ButtonClick();
    // Passes on the result the click left in the dialog.
    return vcl::TDialogAnswer{dialog.result()};
  });
  b->BatchButton("Date_AdvGlowButton")->click();
  DateTime_Form = nullptr;
  ASSERT_TRUE(Loaded());
  EXPECT_EQ(Value(a, "Exif.Photo.DateTimeOriginal"), "2022:06:30 18:45:10");
  EXPECT_EQ(Value(locked, "Exif.Photo.DateTimeOriginal"), "2019:01:01 00:00:00");
  EXPECT_TRUE(Dialogs().Texts().contains(QString("Möchten Sie bei allen 3 selektierten Files das Datum Ändern ?")));
  const QString last = Dialogs().Texts().last();
  // The question counted all 3 selected files, but only a.jpg is written; the locked JPEG and the
  // PNG are not.
  EXPECT_TRUE(last.contains("1 von 3 geändert")) << last.toStdString();
  EXPECT_TRUE(last.contains("b.jpg: ")) << last.toStdString();
}

}  // namespace
