// The EXIF window on real files written with exiv2: the lines of the grid,
// the caption filter, stepping through the selection list, the user data
// with the template block, and the batch commands with their report.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>
#include <exiv2/exiv2.hpp>

#include "BrowserTestSupport.h"
#include "ExifTestSupport.h"
#include "MervaloTest.h"
#include "browser/ExifInfo.h"
#include "browser/Exif_MarkerNote_Unit.h"
#include "browser/Exif_Unit.h"
#include "browser/thumbnail.h"
#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/TImageEnView.h"

using vcl::mrNo, vcl::mrOk, vcl::mrYes;

namespace {

class ExifWindow : public mvtest::MervaloTest {
protected:
  void SetUp() override {
    MervaloTest::SetUp();
    TExif_Form::ExifSaved = true;
    BrowserStop = false;
  }
  // A JPEG without metadata; then the given EXIF tags, written by exiv2.
  QString Photo(const QString& name, const std::vector<std::pair<const char*, const char*>>& tags = {}) {
    TImageEnIO io;
    io.IEBitmap()->Allocate(40, 30, ie24RGB);
    io.IEBitmap()->Fill(CreateRGB(90, 140, 200));
    const QString path = TempPath(name);
    EXPECT_TRUE(io.SaveToFile(path, ioJPEG)) << io.LastError().toStdString();
    if (!tags.empty()) {
      auto img = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
      img->readMetadata();
      Exiv2::ExifData& ed = img->exifData();
      for (const auto& [key, value] : tags) ed[key] = std::string(value);
      img->writeMetadata();
    }
    return path;
  }
  static QStringList Lines(const QString& path) {
    TImageEnIO io;
    EXPECT_TRUE(io.ParamsFromFile(path));
    exifinfo::DropIncompleteGps(io.Params());
    return exifinfo::ExifLines(io.Params(), QFileInfo(path).fileName(), QSize(40, 30));
  }
  static std::string ExifValue(const QString& path, const char* key) { return exiftest::ExifValue(path, key); }
  // The entropy-coded picture data: everything from the first start-of-scan marker on.
  static QByteArray ScanData(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    const qsizetype sos = all.indexOf(QByteArray("\xFF\xDA", 2));
    return sos < 0 ? QByteArray() : all.mid(sos);
  }
  // The window over these files, shown (its activation shows the first entry).
  TExif_Form& Open(const QStringList& files) {
    list = files;
    w = std::make_unique<TExif_Form>();
    w->Target.Selection = [this] { return list; };
    w->tnexif = true;
    w->show();
    return *w;
  }
  QString Cell(int row, int col) const {
    QTableWidgetItem* item = w->Grid->item(row, col);
    return item ? item->text() : QString();
  }
  // The grid's rows as "caption|value".
  QStringList GridText() const {
    QStringList rows;
    for (int r = 1; r < w->Grid->rowCount(); ++r)
      if (!Cell(r, 0).isEmpty()) rows << Cell(r, 0) + '|' + Cell(r, 1);
    return rows;
  }
  void TearDown() override {
    if (w) {
      Dialogs().AnswerAllWith(mrNo);
      w->done(vcl::mrCancel);
      w.reset();
    }
    MervaloTest::TearDown();
  }
  QStringList list;
  std::unique_ptr<TExif_Form> w;
};

TEST_F(ExifWindow, LinesFollowTheTable) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> tags;
    QStringList expected;  // lines the table must hold
    QStringList absent;    // lines it must not hold
  };
  const Case cases[] = {
      {{{"Exif.Photo.ExposureTime", "1/250"}, {"Exif.Photo.FNumber", "56/10"}, {"Exif.Photo.MaxApertureValue", "4/1"},
        {"Exif.Photo.Flash", "0"}, {"Exif.Image.Make", "Canon"}, {"Exif.Photo.ISOSpeedRatings", "200"}},
       {"Make:Canon", "Exposure Time: 1/250 sec", "FNumber: F5.6 ", "Max Aperture Value: F4.0 ",
        "Flash: Fash did not fire", "ISO: 200", "Image Dimensions: 40 x 30 pixels", "GPS-Version:",
        "GPS-Koord: 0°", "GPS-DateTimeStamp:ddmmyy-0:0'0"},
       {}},
      // Long exposures stay seconds; an unknown flash value shows no text.
      {{{"Exif.Photo.ExposureTime", "2/1"}, {"Exif.Photo.Flash", "7"}, {"Exif.Photo.PixelXDimension", "4000"},
        {"Exif.Photo.PixelYDimension", "3000"}},
       {"Exposure Time: 2 sec", "Flash: Flash fired and strobe return light detected",
        "Image Dimensions: 4000 x 3000 pixels", "Max Aperture Value: F0.0 "},
       {"ISO: 0"}},
      {{{"Exif.Photo.Flash", "16"}, {"Exif.Photo.ExposureProgram", "3"}, {"Exif.Image.Orientation", "6"}},
       {"Flash: ", "Exposure Program: Aperture priority", "Orientation: Right side top", "Exposure Time: Unknown"},
       {}},
      // GPS with a version: the position, height and time stamp.
      {{{"Exif.GPSInfo.GPSVersionID", "2 2 0 0"}, {"Exif.GPSInfo.GPSLatitudeRef", "N"},
        {"Exif.GPSInfo.GPSLatitude", "48/1 8/1 1234/100"}, {"Exif.GPSInfo.GPSLongitudeRef", "E"},
        {"Exif.GPSInfo.GPSLongitude", "11/1 34/1 30/1"}, {"Exif.GPSInfo.GPSAltitude", "520/1"},
        {"Exif.GPSInfo.GPSDateStamp", "2024:05:01"}, {"Exif.GPSInfo.GPSTimeStamp", "14/1 5/1 9/1"}},
       {"GPS-Version:2.2.0.0", "GPS-Koord:N 48°8'12.34\"", "GPS-Koord:E 11°34'30.00\"", "GPS-High:520m",
        "GPS-Longitude:11.575", "GPS-DateTimeStamp:2024:05:01-14:5'9\""},
       {"GPS-Koord: 0°"}},
      // A version without the reference letters is no position.
      {{{"Exif.GPSInfo.GPSVersionID", "2 2 0 0"}, {"Exif.GPSInfo.GPSLatitude", "48/1 8/1 0/1"}},
       {"GPS-Version:", "GPS-Koord: 0°"},
       {"GPS-Version:2.2.0.0"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const QStringList lines = Lines(Photo(QString("case%1.jpg").arg(n++), c.tags));
    for (const QString& e : c.expected) EXPECT_TRUE(lines.contains(e)) << "case " << n << ": " << e.toStdString() << "\n" << lines.join("\n").toStdString();
    for (const QString& a : c.absent) EXPECT_FALSE(lines.contains(a)) << "case " << n << ": " << a.toStdString();
  }
  // 63 lines with an ISO speed, one fewer without.
  EXPECT_EQ(Lines(Photo("iso.jpg", {{"Exif.Photo.ISOSpeedRatings", "100"}})).size(), 63);
  EXPECT_EQ(Lines(Photo("noiso.jpg", {{"Exif.Photo.ExposureTime", "1/250"}})).size(), 62);
}

TEST_F(ExifWindow, FilterMatchesCaptionPrefixesInListOrder) {
  const QStringList lines = Lines(Photo("f.jpg", {{"Exif.Photo.Flash", "1"}, {"Exif.Image.Make", "Nikon"}}));
  using Row = exifinfo::TGridRow;
  const auto rows = exifinfo::GridRows(lines, true, {"Flash", "Filesize", "GPS-Koord.:", "Make"});
  // In the table's order: "Flash" matches both flash lines; "Filesize" and "GPS-Koord.:" never match.
  const std::vector<Row> expected = {{"Make:", "Nikon"}, {"Flash:", " Flash fired"}, {"FlashPix Version:", " "}};
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], expected[0]);
  EXPECT_EQ(rows[1], expected[1]);
  EXPECT_EQ(rows[2].first, expected[2].first);
  // At most one row for each item: the rest is cut off.
  EXPECT_EQ(exifinfo::GridRows(lines, true, {"GPS-Koord:"}).size(), 1u);
  EXPECT_EQ(exifinfo::GridRows(lines, false, {}).size(), size_t(lines.size()));
  EXPECT_EQ(exifinfo::GridRows({"User Comment: " + QString(150, 'x')}, false, {})[0].second.size(), 100);
}

TEST_F(ExifWindow, StepsWrapAndAnEntryThatIsNoJpegKeepsTheGrid) {
  const QString a = Photo("a.jpg", {{"Exif.Image.Make", "A-Cam"}});
  const QString b = Photo("b.jpg", {{"Exif.Image.Make", "B-Cam"}});
  const QString png = TempPath("c.png");
  TImageEnIO io;
  io.IEBitmap()->Allocate(10, 10, ie24RGB);
  ASSERT_TRUE(io.SaveToFile(png));
  Open({a, b, png});
  EXPECT_EQ(TExif_Form::ExifFileName, a);
  EXPECT_EQ(w->Number_Edit->text(), "1");
  EXPECT_TRUE(GridText().contains("Make:|A-Cam"));
  w->Back_ButtonClick();  // wraps to the last entry: the PNG
  EXPECT_EQ(TExif_Form::ExifFileName, png);
  EXPECT_EQ(w->Number_Edit->text(), "3");
  EXPECT_TRUE(GridText().contains("Make:|A-Cam"));  // the grid keeps what it showed
  EXPECT_EQ(w->ImageEnView1->IEBitmap().Pixel(5, 5).r, 192);  // the silver picture
  w->Next_ButtonClick();  // wraps to the first
  EXPECT_EQ(TExif_Form::ExifFileName, a);
  w->Refresh();  // the same entry, also at the start of the list
  EXPECT_EQ(TExif_Form::ExifFileName, a);
  w->Next_ButtonClick();
  w->Refresh();
  EXPECT_EQ(TExif_Form::ExifFileName, b);
  EXPECT_TRUE(GridText().contains("Make:|B-Cam"));
  // The filter: only the captions moved into the left list.
  for (int i = 0; i < w->ListBox2->count(); ++i)
    w->ListBox2->item(i)->setSelected(w->ListBox2->item(i)->text() == "Make" || w->ListBox2->item(i)->text() == "Flash");
  w->MoveLeftClick();
  EXPECT_EQ(w->ListBox1->count(), 2);
  EXPECT_EQ(w->ListBox2->count(), 62);
  w->Info_CheckBox->click();
  EXPECT_EQ(w->Grid->rowCount(), 3);
  // Three lines match the two items: the grid has room for two.
  EXPECT_EQ(Cell(1, 0), "Make:");
  EXPECT_EQ(Cell(2, 0), "Flash:");
  // The lists are kept at close.
  w->done(vcl::mrCancel);
  QFile f1(ProgramDir() + "Exif1.dat");
  ASSERT_TRUE(f1.open(QIODevice::ReadOnly));
  EXPECT_EQ(f1.readAll(), "Flash\nMake\n");
}

TEST_F(ExifWindow, InsertGivesThePictureTheTemplateBlockAndSaveKeepsThePictureData) {
  const QString path = Photo("plain.jpg");
  const QByteArray scan = ScanData(path);
  Open({path});
  EXPECT_TRUE(w->Memo.isEmpty());  // no EXIF: an empty table
  w->CopyrightEdit->setText("(c) Anna");
  w->UserCommentEdit->setText("Grüße aus Köln");
  w->ImageDescriptionEdit->setText("Dom");
  w->DatePicker->setDate(QDate(2021, 3, 4));
  w->DateTimePicker1->setTime(QTime(10, 20, 30));
  w->Insert_ToolButtonClick();
  EXPECT_TRUE(w->Memo.contains("Exif Version: 0230"));
  EXPECT_TRUE(w->Memo.contains("Copyright: (c) Anna"));
  EXPECT_TRUE(w->Memo.contains("Original Date: 2021:03:04 10:20:30"));
  EXPECT_TRUE(w->Memo.contains("Image Dimensions: 40 x 30 pixels"));
  EXPECT_FALSE(TExif_Form::ExifSaved);
  Dialogs().Answer(mrYes);
  w->ToolButton12Click();
  EXPECT_TRUE(TExif_Form::ExifSaved);
  EXPECT_EQ(ExifValue(path, "Exif.Image.Copyright"), "(c) Anna");
  EXPECT_EQ(ExifValue(path, "Exif.Photo.DateTimeOriginal"), "2021:03:04 10:20:30");
  EXPECT_EQ(ExifValue(path, "Exif.Image.ImageDescription"), "Dom");
  EXPECT_EQ(ExifValue(path, "Exif.Photo.ExifVersion"), "48 50 51 48");
  EXPECT_EQ(ExifValue(path, "Exif.Image.Make"), "<none>");
  TImageEnIO back;
  ASSERT_TRUE(back.ParamsFromFile(path));
  EXPECT_EQ(back.Params().EXIF_UserComment, "Grüße aus Köln");
  EXPECT_TRUE(back.Params().EXIF_UserCommentCode.startsWith("UNICODE"));
  EXPECT_EQ(ScanData(path), scan);

  // Deleting the user data clears the fields and the capture date, not a date nobody chose.
  w->Digitized_CheckBox->setChecked(true);
  w->Delete_ToolButtonClick();
  EXPECT_TRUE(w->Memo.contains("Copyright: "));
  EXPECT_TRUE(w->Memo.contains("Original Date: "));
  EXPECT_EQ(w->CopyrightEdit->text(), "(c) Anna");  // the edits keep what the user typed
  EXPECT_FALSE(w->Insert_CheckBox->isChecked());
  // Unsaved at close: the question, then No leaves the file as it was.
  Dialogs().Answer(mrNo);
  w->done(vcl::mrCancel);
  EXPECT_EQ(Dialogs().Requests().back().text, "Exifdaten geändert speichern ?\rExifdata changed save ?");
  EXPECT_EQ(ExifValue(path, "Exif.Image.Copyright"), "(c) Anna");
  w.reset();
}

TEST_F(ExifWindow, PicturesShowTheirOwnDateUntilTheUserPicksOne) {
  const QString a = Photo("a.jpg", {{"Exif.Photo.DateTimeOriginal", "2019:08:01 07:06:05"}});
  const QString b = Photo("b.jpg", {{"Exif.Photo.DateTimeOriginal", "2020:01:02 03:04:05"}});
  Open({a, b});
  w->Insert_CheckBox->setChecked(true);  // user data goes into every picture shown
  w->Refresh();
  EXPECT_EQ(w->DatePicker->date(), QDate(2019, 8, 1));
  EXPECT_TRUE(w->Memo.contains("Original Date: 2019:08:01 07:06:05"));
  w->Next_ButtonClick();
  EXPECT_TRUE(w->Memo.contains("Original Date: 2020:01:02 03:04:05"));
  EXPECT_FALSE(w->DateChosen());
  Dialogs().AnswerAllWith(mrNo);
}

TEST_F(ExifWindow, BatchSaveReportsWhatItCouldNotWrite) {
  const QString a = Photo("a.jpg", {{"Exif.Image.Make", "A"}});
  const QString b = Photo("b.jpg", {{"Exif.Image.Make", "B"}});
  const QString c = Photo("c.jpg", {{"Exif.Image.Make", "C"}});
  const QString txt = TempPath("notes.txt");
  QFile t(txt);
  ASSERT_TRUE(t.open(QIODevice::WriteOnly));
  t.write("x");
  t.close();
  QFile::setPermissions(b, QFile::ReadOwner | QFile::ReadUser);
  QFile fb(b);
  ASSERT_TRUE(fb.open(QIODevice::ReadOnly));
  const QByteArray before = fb.readAll();
  fb.close();
  Open({a, b, c, txt});
  w->CopyrightEdit->setText("Studio");
  w->Insert_CheckBox->setChecked(true);
  w->SaveAll_AdvOfficeCheckBox->setChecked(true);
  Dialogs().Answer(mrYes);
  Dialogs().Answer(mrOk);  // the report
  w->ToolButton12Click();
  const QString report = Dialogs().Requests().back().text;
  EXPECT_TRUE(report.contains("2 von 4 geändert")) << report.toStdString();
  EXPECT_TRUE(report.contains("b.jpg: ")) << report.toStdString();
  EXPECT_TRUE(report.contains("notes.txt: ")) << report.toStdString();
  EXPECT_EQ(ExifValue(a, "Exif.Image.Copyright"), "Studio");
  EXPECT_EQ(ExifValue(c, "Exif.Image.Copyright"), "Studio");
  EXPECT_EQ(ExifValue(c, "Exif.Image.Make"), "C");
  ASSERT_TRUE(fb.open(QIODevice::ReadOnly));
  EXPECT_EQ(fb.readAll(), before);
  fb.close();
  EXPECT_TRUE(TExif_Form::ExifSaved);

  // Stop while the first file is written: the run ends after it, no temporary file stays.
  vcl::TProgressBar bar;
  QObject::connect(&bar, &QProgressBar::valueChanged, [](int done) {
    if (done == 1) BrowserStop = true;
  });
  w->Target.Batch = [&bar] { return browser::TBrowserBatch(&bar); };
  QFile::setPermissions(b, QFile::ReadOwner | QFile::WriteOwner);
  w->CopyrightEdit->setText("Later");
  Dialogs().Answer(mrYes);
  w->SaveAll_AdvOfficeCheckBox->setChecked(true);
  w->NoExif_ButtonClick();
  EXPECT_EQ(ExifValue(a, "Exif.Image.Make"), "<none>");
  EXPECT_EQ(ExifValue(c, "Exif.Image.Make"), "C");
  const QStringList left = QDir(QFileInfo(a).absolutePath()).entryList(QDir::Files | QDir::Hidden);
  EXPECT_EQ(left.size(), 4) << left.join(", ").toStdString();
}

TEST_F(ExifWindow, MakerNoteButtonListsTheShownPicturesNotes) {
  const QString a = Photo("a.jpg", {{"Exif.Image.Make", "Canon"}});
  Open({a});
  TIEMakerNoteTag tag;
  tag.Group = "CanonCs";
  tag.Tag = 8;
  tag.Values = {2};
  w->ImageEnIO1.Params().EXIF_MakerNote = {tag};
  int rows = -1;
  Dialogs().Handle([&rows](const vcl::TDialogRequest& rq) {
    if (auto* m = qobject_cast<TExif_MarkerNote_Form*>(rq.dialog)) {
      m->FormActivate();
      rows = m->ListView1->topLevelItemCount();
    }
    return vcl::TDialogAnswer{vcl::mrOk};
  });
  w->MarkerNote_ButtonClick();
  EXPECT_EQ(rows, 1);
}

class ExifButton : public browsertest::BrowserTest {};

TEST_F(ExifButton, OpensTheWindowOverTheSelection) {
  Pictures(2);
  Make();
  b->Memo2->SetLines({Path("p00.jpg"), Path("p01.jpg")});
  b->Button_on(true);
  vcl::TAdvGlowButton* exif = b->BatchButton("Exif_AdvGlowButton");
  ASSERT_TRUE(exif->isEnabled());
  QString shown;
  int entries = 0;
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    if (auto* e = qobject_cast<TExif_Form*>(rq.dialog)) {
      e->show();
      shown = TExif_Form::ExifFileName;
      e->Next_ButtonClick();
      entries = e->Number_Edit->text().toInt();
    }
    return vcl::TDialogAnswer{vcl::mrCancel};
  });
  exif->click();
  EXPECT_EQ(shown, Path("p00.jpg"));
  EXPECT_EQ(entries, 2);
  // An empty list opens nothing.
  b->Memo2->SetLines({});
  b->Exif_AdvGlowButtonClick();
  EXPECT_EQ(Dialogs().Pending(), 0);
  EXPECT_EQ(Dialogs().Requests().size(), 1u);
}

}  // namespace
