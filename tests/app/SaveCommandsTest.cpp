// The save and close commands in the real main window with real document
// windows and real files: Save as with its questions, the selection-only
// save, automatic capture names, Save into existing files, write failures,
// Close and Close all.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QToolButton>
#include <algorithm>
#include <exiv2/exiv2.hpp>
#include <memory>
#include <sys/stat.h>

#include "MainWindowTestSupport.h"
#include "app/Childwin.h"
#include "app/Language.h"
#include "app/OpenDocument.h"
#include "app/SaveDialog.h"
#include "app/SavePicture.h"
#include "app/MainWindow.h"
#include "browser/thumbnail.h"
#include "imagepack/IENFormat.h"
#include "imagepack/io/IOTestSupport.h"
#include "imagepack/io/MultiPictureFiles.h"
#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/TImageEnView.h"
#include "vcl/AtomicFile.h"
#include "vcl/IniFiles.h"
#include "video/SlideShow.h"

using vcl::mrCancel, vcl::mrNo, vcl::mrOk, vcl::mrYes;

namespace {

// Picture of one colour. Brace-initialised TRGB values list blue, green, red in that order: a
// document filled with TRGB{200, 100, 50} is later checked for a red value near 50, and TRGB{0, 0,
// 250} reads back as r == 250.
TIEBitmap Filled(int w, int h, TRGB c) {
  TIEBitmap b(w, h);
  b.Fill(c);
  return b;
}

// A file that cannot be opened gives the same empty array as an empty file, so a before/after
// comparison only says something when the file is known to exist and have content.
QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The user comment as exiv2 reads it from the file.
std::string UserCommentOf(const QString& path) {
  auto img = Exiv2::ImageFactory::open(path.toStdString());
  img->readMetadata();
  auto& exif = img->exifData();
  auto it = exif.findKey(Exiv2::ExifKey("Exif.Photo.UserComment"));
  // The marker text keeps a missing key apart from a comment that is present but blank.
  if (it == exif.end()) return "<none>";
  // exiv2 holds this key as a CommentValue, whose comment() returns the text without the character
  // code in front of it. The loop below then trims trailing zeros and blanks, so padding in the
  // file does not disturb the comparison.
  std::string s = static_cast<const Exiv2::CommentValue&>(it->value()).comment();
  while (!s.empty() && (s.back() == '\0' || s.back() == ' ')) s.pop_back();
  return s;
}

// Permission bits only, without the file type, so the result compares directly with an octal
// literal such as 0440. A failing stat gives 0.
unsigned ModeOf(const QString& path) {
  struct stat st;
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

// The luminance quantisation table of a baseline JPEG file, as stored
// (zig-zag order); empty when the file has none.
std::vector<int> LuminanceTable(const QString& path) {
  const QByteArray d = FileBytes(path);
  // The walk starts behind the two bytes of the start marker. A segment is 0xFF, the marker, then
  // a big-endian length that counts its own two bytes but not the marker, so the next segment lies
  // at i + 2 + len.
  for (int i = 2; i + 4 < d.size();) {
    if (uint8_t(d[i]) != 0xFF) return {};
    const int marker = uint8_t(d[i + 1]);
    const int len = (uint8_t(d[i + 2]) << 8) | uint8_t(d[i + 3]);
    if (marker == 0xDB) {
      // One segment may hold several tables of 65 bytes: a header byte and 64 entries. With len =
      // 132 the segment ends at i + 134, so the loop reads tables at i + 4 and i + 69 and then
      // stops.
      for (int at = i + 4; at + 65 <= i + 2 + len;) {
        // The high half of the header byte is the precision (0 means one byte per entry), the low
        // half the table number. Tables with two-byte entries do not fit the 65-byte step, so they
        // end the search.
        const int pq = uint8_t(d[at]) >> 4, tq = uint8_t(d[at]) & 15;
        if (pq != 0) return {};
        if (tq == 0) {
          std::vector<int> t;
          for (int k = 0; k < 64; ++k) t.push_back(uint8_t(d[at + 1 + k]));
          return t;
        }
        at += 65;
      }
    }
    // Compressed picture data follows the start of scan and has no segment lengths to step over,
    // so the search ends here.
    if (marker == 0xDA) return {};
    i += 2 + len;
  }
  return {};
}

// The table a JPEG encoder following the standard's example table writes
// for quality q (the usual scaling: 5000 / q below 50, 200 - 2q above).
std::vector<int> StandardLuminanceTable(int q) {
  // These entries stand in row order, while LuminanceTable returns the zig-zag order of the file.
  // The two can only be compared after both went through Sorted.
  static const int k[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                            14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                            18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                            49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
  // For q = 30 the scale is 5000 / 30 = 166, and the first entry becomes (16 * 166 + 50) / 100 =
  // 27. For q = 100 the scale is 0 and every entry would become 0; the clamp lifts it to 1.
  const int scale = q < 50 ? 5000 / q : 200 - 2 * q;
  std::vector<int> t;
  for (int v : k) t.push_back(std::clamp((v * scale + 50) / 100, 1, 255));
  return t;
}

// Takes its own copy, so the caller's table keeps its order. Sorting drops the positions and
// leaves only the set of values to compare.
std::vector<int> Sorted(std::vector<int> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// Fixture with a real main window whose dialogs are answered from a queue. A test queues the
// answers in the order in which the questions will come, runs the command, then checks the
// recorded requests, the files on disk and the document's state. Pending() == 0 afterwards shows
// that the command asked as many questions as were expected.
class SaveCommands : public mvtest::ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    // LangOffset is global, so the old value is kept for TearDown. It is set before the form is
    // built, and the tests compare the German dialog texts word for word.
    oldOffset_ = LangOffset;
    LangOffset = 10000;
    // The thumbnail window exists and is reachable through its global before the main window is
    // built.
    browser = std::make_unique<TThumbnail_form>();
    Thumbnail_form = browser.get();
    form = std::make_unique<TForm1>();
    form->show();
    // Known starting values for each test. Quality 85 lies above the limit of 75 where the quality
    // question begins, so a JPEG save asks nothing extra unless a test lowers it.
    form->save_ext = ".jpg";
    form->jpeg_quality = 85;
    dir = TempPath("pictures");
    QDir().mkpath(dir);
  }
  void TearDown() override {
    // Windows that a test left open must not count as unsaved when the form goes away, since no
    // answers are queued for a close question here.
    for (TMDIChild* c : form->MDIChildren()) c->Changed = c->pdfsave = false;
    // The reverse of SetUp: the form goes while Thumbnail_form still points to a live object, and
    // the global is cleared before the browser is freed, so it is at no time dangling.
    form.reset();
    Thumbnail_form = nullptr;
    browser.reset();
    LangOffset = oldOffset_;
    ShellTest::TearDown();
  }
  // Makes a changed document and hands it to the main window, where it becomes the current one.
  // The caption doubles as the file name: Save writes to it when it is a full path to a suitable
  // file, and Save as builds its proposal from it. Tests that expect the window to be deleted hold
  // the result in a QPointer.
  TMDIChild* NewDoc(const QString& caption, const TIEBitmap& pic = Filled(40, 30, TRGB{10, 20, 200})) {
    auto* c = new TMDIChild();
    c->SetCaption(caption);
    c->SetPicture(pic);
    form->AdoptMDIChild(c);
    // A changed document has an undo step: the document switch keeps it changed.
    c->Proc().SaveUndoCaptioned(QStringLiteral("Edit"));
    c->Changed = true;
    return c;
  }
  // The save dialog answers with this file.
  void Choose(const QString& path) { Dialogs().Answer(mrOk, path); }
  // Text of the newest request. Requests pile up during a test, so this is the last question
  // asked, or an empty string when there was none.
  QString LastText() { return Dialogs().Requests().empty() ? QString() : Dialogs().Requests().back().text; }
  void WriteTiffPages(const QString& path, int pages) {
    // The pages are added to whatever file exists, so an old one is removed first to make the page
    // count exact.
    QFile::remove(path);
    for (int i = 0; i < pages; ++i) {
      // The page number is coded in the blue channel: pages 0, 1 and 2 get blue 0, 40 and 80. This
      // works up to page 6 (240); page 7 would wrap around in the byte.
      TIEBitmap page = Filled(20, 10, TRGB{uint8_t(40 * i), 0, 0});
      TImageEnIO io(&page);
      io.Params().TIFF_Compression = ioTIFF_LZW;
      // A failed assertion leaves only this helper, not the calling test, which goes on. Callers
      // that depend on the pages check the page count themselves.
      ASSERT_TRUE(io.InsertToFileTIFF(path)) << io.LastError().toStdString();
    }
  }
  // Declared before the form, so that even without TearDown the form would be destroyed first.
  std::unique_ptr<TThumbnail_form> browser;
  std::unique_ptr<TForm1> form;
  QString dir;
  int oldOffset_ = 0;
};

// A successful save leaves traces in two places: the document takes the name and loses its changed
// mark, and the form remembers extension and folder. The second half shows that the form's part
// carries over to another document, and that a cancelled dialog leaves that document changed.
TEST_F(SaveCommands, SaveAsWritesTheChosenFileAndTheDocumentTakesItsName) {
  TMDIChild* doc = NewDoc("Neu1");
  form->save_ext = ".png";
  Choose(dir + "/first.png");
  EXPECT_TRUE(form->SaveAsDocument(doc));
  // The dialog proposed the document's name with the last save's extension.
  EXPECT_EQ(Dialogs().Requests()[0].value, "Neu1.png");
  EXPECT_EQ(Dialogs().Requests()[0].kind, vcl::TDialogRequest::SaveFile);
  EXPECT_EQ(TImageEnIO::FindFileFormat(dir + "/first.png"), ioPNG);
  EXPECT_FALSE(doc->Changed);
  EXPECT_TRUE(form->img_save);
  EXPECT_EQ(doc->Caption(), dir + "/first.png");
  EXPECT_EQ(doc->savefilename, dir + "/first.png");
  EXPECT_EQ(form->save_ext, ".png");
  EXPECT_EQ(form->save_dir, dir + "/");
  // The window list in the menu must follow the new caption too; the document's entry is the last
  // item.
  const QList<QAction*> items = form->Window_Menu->actions();
  EXPECT_EQ(items.back()->text(), dir + "/first.png");

  // The next document is proposed under its own name with the carried extension.
  TMDIChild* other = NewDoc(dir + "/holiday.jpg");
  Dialogs().Answer(mrCancel);
  EXPECT_FALSE(form->SaveAsDocument(other));
  // Only the extension is exchanged: the caption ends in holiday.jpg, the last save was a PNG, so
  // holiday.png is proposed.
  EXPECT_EQ(Dialogs().Requests().back().value, dir + "/holiday.png");
  EXPECT_EQ(Dialogs().Requests().back().initialDir, dir + "/");
  EXPECT_TRUE(other->Changed);
}

TEST_F(SaveCommands, ANameWithoutExtensionTakesTheChosenFormats) {
  TMDIChild* doc = NewDoc("Neu1");
  // A handler is used instead of Answer because the reply needs a filter index besides the file
  // name. The name has no extension, so the chosen filter alone decides the format and the
  // extension that is added.
  Dialogs().Handle([&](const vcl::TDialogRequest&) {
    vcl::TDialogAnswer a;
    a.result = mrOk;
    a.value = dir + "/plain";
    a.filterIndex = 4;  // Portable Network Graphics
    return a;
  });
  EXPECT_TRUE(form->SaveAsDocument(doc));
  EXPECT_EQ(TImageEnIO::FindFileFormat(dir + "/plain.png"), ioPNG);
}

TEST_F(SaveCommands, JpegQualityQuestionTable) {
  // The cases sit on both sides of each limit: 19 is the last value with the "very bad" text, 20
  // the first and 74 the last with the milder one, and 75 asks nothing.
  struct Case { int quality; const char* question; int answer; bool written; } cases[] = {
      {19, "JPEG Quality 19 = sehr schlecht. Trotzdem speichern ?", mrNo, false},
      {19, "JPEG Quality 19 = sehr schlecht. Trotzdem speichern ?", mrYes, true},
      {20, "Achtung ! JPEG Qualität < 75, prüfen  ! Trotzdem speichern ?", mrNo, false},
      {74, "Achtung ! JPEG Qualität < 75, prüfen  ! Trotzdem speichern ?", mrNo, false},
      {74, "Achtung ! JPEG Qualität < 75, prüfen  ! Trotzdem speichern ?", mrYes, true},
      {75, nullptr, 0, true},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quality);
    // A new file name for each case, as an existing file would bring up the overwrite question and
    // shift the queued answers.
    const QString path = dir + QStringLiteral("/q%1.jpg").arg(n++);
    TMDIChild* doc = NewDoc("Neu1");
    form->jpeg_quality = c.quality;
    Choose(path);
    // The request list is not cleared between the cases, so the count is taken as a difference.
    const size_t before = Dialogs().Requests().size();
    if (c.question) Dialogs().Answer(c.answer);
    EXPECT_EQ(form->SaveAsDocument(doc), c.written);
    EXPECT_EQ(Dialogs().Pending(), 0);
    // The save dialog, then the question (if any) as the last request.
    ASSERT_EQ(Dialogs().Requests().size(), before + (c.question ? 2 : 1));
    if (c.question) EXPECT_EQ(LastText().toStdString(), c.question);
    EXPECT_EQ(QFileInfo::exists(path), c.written);
    EXPECT_EQ(doc->Changed, !c.written);
    // After a refused save the document is still changed. Clearing the mark lets it close without
    // a question that has no queued answer.
    doc->Changed = false;
    doc->close();
  }
}

// The overwrite question has two forms, chosen by the page count of the existing file. In both, No
// must leave the file and the changed mark as they were.
TEST_F(SaveCommands, OverwritingAskesFirstAndAMultiPageTiffNamesItsPages) {
  const QString three = dir + "/three.tif", one = dir + "/one.tif";
  WriteTiffPages(three, 3);
  WriteTiffPages(one, 1);
  ASSERT_EQ(savepic::TiffPageCount(three), 3);
  TMDIChild* doc = NewDoc("Neu1");

  Choose(three);
  Dialogs().Answer(mrNo);
  EXPECT_FALSE(form->SaveAsDocument(doc));
  EXPECT_TRUE(LastText().startsWith(three + " ist ein Multiimage TIF-File ! Überschreiben ?\n")) << LastText().toStdString();
  EXPECT_TRUE(LastText().endsWith("Der alte Inhalt geht dabei verloren !!!"));
  EXPECT_EQ(savepic::TiffPageCount(three), 3);
  EXPECT_TRUE(doc->Changed);

  // The same file, now with Yes: the three pages are replaced by the document's single picture, so
  // the page count drops from 3 to 1.
  Choose(three);
  Dialogs().Answer(mrYes);
  EXPECT_TRUE(form->SaveAsDocument(doc));
  EXPECT_EQ(savepic::TiffPageCount(three), 1);

  // A single-page file gets the plain overwrite question, not the page one.
  doc->Changed = true;
  const QByteArray old = FileBytes(one);
  Choose(one);
  Dialogs().Answer(mrNo);
  EXPECT_FALSE(form->SaveAsDocument(doc));
  EXPECT_EQ(LastText(), one + " existiert bereits. Überschreiben ?");
  EXPECT_EQ(FileBytes(one), old);
  EXPECT_TRUE(doc->Changed);
}

TEST_F(SaveCommands, AFailedWriteIsShownAndKeepsTheDocumentChangedAndTheOldFile) {
  // Kept for later, since the folder of a failed save must not become the proposal for the next
  // one.
  const QString folderBefore = form->save_dir;
  const QString path = dir + "/kept.png";
  ASSERT_TRUE(vcl::WriteFileAtomic(path, "the old picture"));
  TMDIChild* doc = NewDoc("Neu1");
  Choose(path);
  Dialogs().Answer(mrYes);  // overwrite
  Dialogs().Answer(mrOk);   // the error
  // Set only after the old file has been written, because the counter applies to the next write
  // whichever it is. Here that is the document's own.
  vcl::testing::FailNextWrites(1);
  EXPECT_FALSE(form->SaveAsDocument(doc));
  EXPECT_EQ(Dialogs().Pending(), 0);
  EXPECT_EQ(Dialogs().Requests().back().type, vcl::TMsgDlgType::mtError);
  EXPECT_TRUE(LastText().startsWith(path + " konnte nicht gespeichert werden:")) << LastText().toStdString();
  EXPECT_TRUE(doc->Changed);
  EXPECT_EQ(FileBytes(path), QByteArray("the old picture"));
  EXPECT_EQ(doc->Caption(), "Neu1");  // still known by its old name
  EXPECT_EQ(form->save_dir, folderBefore) << "only a saved file's folder becomes the save folder";

  // A folder that cannot exist (a path under a regular file).
  Choose(path + "/inside.png");
  // Only the error box needs an answer: the target does not exist, so there is no overwrite
  // question before it.
  Dialogs().Answer(mrOk);
  EXPECT_FALSE(form->SaveAsDocument(doc));
  EXPECT_EQ(Dialogs().Requests().back().type, vcl::TMsgDlgType::mtError);
  EXPECT_TRUE(doc->Changed);

  // Save into the document's own file fails the same way.
  TMDIChild* own = NewDoc(path);
  // Save into the document's own file does not ask about overwriting, so the single queued answer
  // is for the error box.
  Dialogs().Answer(mrOk);
  vcl::testing::FailNextWrites(1);
  form->Speichern1Click();
  EXPECT_EQ(Dialogs().Pending(), 0);
  EXPECT_TRUE(own->Changed);
  EXPECT_EQ(FileBytes(path), QByteArray("the old picture"));
}

TEST_F(SaveCommands, FormatsWithoutAWriterSaySoAndWriteNothing) {
  TMDIChild* doc = NewDoc("Neu1");
  // Each round queues the file and one OK for the message. The same document can be used
  // throughout, as a refused save leaves it changed and unnamed.
  for (const char* ext : {".svg", ".eps", ".jxr", ".dds", ".avi", ".dcm"}) {
    const QString path = dir + "/out" + ext;
    Choose(path);
    Dialogs().Answer(mrOk);
    EXPECT_FALSE(form->SaveAsDocument(doc)) << ext;
    EXPECT_TRUE(LastText().startsWith("Im Format \"")) << LastText().toStdString();
    EXPECT_FALSE(QFileInfo::exists(path)) << ext;
    EXPECT_TRUE(doc->Changed);
  }
}

TEST_F(SaveCommands, ExifUserCommentIsWrittenIntoJpegAndTiff) {
  for (const char* ext : {".jpg", ".tif"}) {
    SCOPED_TRACE(ext);
    TMDIChild* doc = NewDoc("Neu1");
    // This is a reference to the parameters kept with the document, so the fields set here are the
    // ones the save reads.
    TIOParams& p = DocumentIOParams(doc);
    p.EXIF_HasEXIFData = true;
    p.EXIF_Make = "Camera";
    const QString path = dir + "/exif" + ext;
    Choose(path);
    ASSERT_TRUE(form->SaveAsDocument(doc));
    // Save as writes the comment with a capital B, Save with a small one. The spelling thus shows
    // which of the two commands wrote the file.
    EXPECT_EQ(UserCommentOf(path), "Bearbeitet mit Mervalo v7.09.00");
    TImageEnIO back;
    ASSERT_TRUE(back.ParamsFromFile(path));
    // The character code of the comment is a field of eight bytes; it is expected to be filled
    // with blanks.
    EXPECT_EQ(back.Params().EXIF_UserCommentCode, QByteArray(8, ' '));
    EXPECT_FALSE(back.Params().EXIF_Bitmap.IsEmpty());  // the renewed thumbnail
    EXPECT_LE(back.Params().EXIF_Bitmap.Width(), 160);
    doc->close();
  }
  // Without EXIF data nothing is added.
  TMDIChild* plain = NewDoc("Neu2");
  Choose(dir + "/plain.jpg");
  ASSERT_TRUE(form->SaveAsDocument(plain));
  EXPECT_EQ(UserCommentOf(dir + "/plain.jpg"), "<none>");
}

TEST_F(SaveCommands, SaveInjectsExifIntoTheExistingJpeg) {
  const QString path = dir + "/photo.jpg";
  {
    TIEBitmap pic = Filled(40, 30, TRGB{1, 2, 3});
    TImageEnIO io(&pic);
    ASSERT_TRUE(io.SaveToFile(path));
  }
  TMDIChild* doc = NewDoc(path, Filled(40, 30, TRGB{200, 100, 50}));
  TIOParams& p = DocumentIOParams(doc);
  p.EXIF_HasEXIFData = true;
  p.EXIF_Model = "Model";
  form->Speichern1Click();
  // The caption names an existing JPEG that can be written, so Save goes straight to the file
  // without a dialog.
  EXPECT_EQ(Dialogs().Requests().size(), 0u);
  EXPECT_FALSE(doc->Changed);
  EXPECT_EQ(UserCommentOf(path), "bearbeitet mit Mervalo v7.09.00");
  TImageEnIO back;
  ASSERT_TRUE(back.LoadFromFile(path));
  // The old file had red 3, the document has 50. The tolerance of 6 allows for JPEG loss and still
  // tells the two pictures apart.
  EXPECT_NEAR(back.IEBitmap()->Pixel(5, 5).r, 50, 6);  // the new picture
}

TEST_F(SaveCommands, SaveWithoutAWritableFileRunsSaveAs) {
  // A generated name, a bare name, and files read from formats without a writer.
  for (const char* caption : {"Neu1", "Bild.png", "/photos/raw.cr2", "/photos/scan.dcm", "/photos/logo.svg"}) {
    SCOPED_TRACE(caption);
    TMDIChild* doc = NewDoc(caption);
    const size_t before = Dialogs().Requests().size();
    Dialogs().Answer(mrCancel);
    form->Speichern1Click();
    // One more request and no other: the command went directly to the save dialog without an error
    // message or a question before it.
    ASSERT_EQ(Dialogs().Requests().size(), before + 1);
    EXPECT_EQ(Dialogs().Requests().back().kind, vcl::TDialogRequest::SaveFile);
    EXPECT_TRUE(doc->Changed);
    doc->Changed = false;
    doc->close();
  }
}

TEST_F(SaveCommands, SaveReplacesTheShownPageOfAMultiPageTiff) {
  const QString path = dir + "/pages.tif";
  WriteTiffPages(path, 3);
  // The replacement is green, a colour that WriteTiffPages does not produce, so the replaced page
  // is recognised by its green channel alone.
  TMDIChild* doc = NewDoc(path, Filled(20, 10, TRGB{0, 255, 0}));
  // Page positions count from 0, so this is the second page. Afterwards pages 0 and 2 must still
  // have blue 0 and 80.
  doc->pagepos = 1;
  form->Speichern1Click();
  EXPECT_FALSE(doc->Changed);
  ASSERT_EQ(savepic::TiffPageCount(path), 3);
  for (int i = 0; i < 3; ++i) {
    TImageEnIO io;
    ASSERT_TRUE(io.LoadFromFile(path, i));
    const TRGB px = io.IEBitmap()->Pixel(3, 3);
    if (i == 1) EXPECT_EQ(px.g, 255);
    else EXPECT_EQ(px.b, 40 * i) << i;
  }
}

TEST_F(SaveCommands, AMultiPageDocumentIsSavedAsItsCurrentPictureAfterSayingSo) {
  const QString pages = dir + "/pages.tif";
  WriteTiffPages(pages, 2);
  TMDIChild* doc = NewDoc(pages);
  // These three fields put the document into the state of one opened from a multi-page file and
  // showing its second page.
  doc->openfilename = pages;
  doc->tiffmultiload = true;
  doc->pagepos = 1;
  Choose(dir + "/single.tif");
  // Answers the notice that only the current picture is saved. It comes after the save dialog.
  Dialogs().Answer(mrOk);
  EXPECT_TRUE(form->SaveAsDocument(doc));
  EXPECT_TRUE(LastText().startsWith("Die Seiten einer mehrseitigen Datei")) << LastText().toStdString();
  EXPECT_EQ(savepic::TiffPageCount(dir + "/single.tif"), 1);
  EXPECT_EQ(savepic::TiffPageCount(pages), 2);
  // The document now belongs to a file with one picture, so its ties to the pages of the old file
  // must be gone. Otherwise a later Save could address a page that the new file does not have.
  EXPECT_FALSE(doc->tiffmultiload);
  EXPECT_EQ(doc->pagepos, -1);
}

TEST_F(SaveCommands, SelectionOnlySavesThePartAndKeepsTheDocumentChanged) {
  TMDIChild* doc = NewDoc("Neu1", Filled(50, 40, TRGB{9, 9, 9}));
  // The right and bottom edges are not part of the selection: 17 - 5 = 12 and 14 - 6 = 8, the
  // width and height expected of the saved file.
  doc->ImageEnVect->Select(5, 6, 17, 14);
  ASSERT_TRUE(doc->ImageEnVect->Selected());
  Dialogs().Answer(mrYes);  // "Nur Selektion speichern ?"
  Dialogs().Answer(mrOk, dir + "/part.png");
  EXPECT_TRUE(form->SaveAsDocument(doc));
  EXPECT_EQ(Dialogs().Requests()[0].text, "Nur Selektion speichern ?");
  EXPECT_EQ(Dialogs().Requests()[1].value, "");  // no name is proposed for a part
  TImageEnIO io;
  ASSERT_TRUE(io.LoadFromFile(dir + "/part.png"));
  EXPECT_EQ(io.IEBitmap()->Width(), 12);
  EXPECT_EQ(io.IEBitmap()->Height(), 8);
  // Only a part is on disk, so the document must still count as unsaved and keep its own name.
  EXPECT_TRUE(doc->Changed);
  EXPECT_EQ(doc->Caption(), "Neu1");

  // No saves the whole picture.
  Dialogs().Answer(mrNo);
  Choose(dir + "/whole.png");
  EXPECT_TRUE(form->SaveAsDocument(doc));
  ASSERT_TRUE(io.LoadFromFile(dir + "/whole.png"));
  EXPECT_EQ(io.IEBitmap()->Width(), 50);
  EXPECT_FALSE(doc->Changed);
}

TEST_F(SaveCommands, LayersAreMergedOnlyWhenTheUserSaysYes) {
  for (int answer : {mrNo, mrYes}) {
    TMDIChild* doc = NewDoc("Neu1", Filled(30, 20, TRGB{0, 0, 0}));
    // The white layer covers the pixels 2 to 11 in both directions. Pixel (5, 5) is therefore
    // white in the file when the layer was merged and black when only the background was saved.
    doc->Layers().LayersAdd(Filled(10, 10, TRGB{255, 255, 255}), 2, 2);
    Dialogs().Answer(answer);
    const QString path = dir + (answer == mrYes ? "/merged.png" : "/background.png");
    Choose(path);
    ASSERT_TRUE(form->SaveAsDocument(doc));
    // The layer question comes before the save dialog, so it is the last but one request. Counting
    // from the end is needed because requests of the first round are still in the list.
    EXPECT_EQ(Dialogs().Requests()[Dialogs().Requests().size() - 2].text,
              "Objekte oder Ebenen sind noch nicht permanent eingefügt ! Jetzt einfügen ?");
    EXPECT_EQ(doc->LayerCount(), answer == mrYes ? 1 : 2);
    EXPECT_EQ(doc->CurrentLayerIndex(), answer == mrYes ? 0 : 1);  // the remembered layer is current again
    TImageEnIO io;
    ASSERT_TRUE(io.LoadFromFile(path));
    EXPECT_EQ(io.IEBitmap()->Pixel(5, 5).r, answer == mrYes ? 255 : 0);
    // The layer left out is only in the window: closing still asks.
    EXPECT_EQ(doc->Changed, answer == mrNo);
    // Only the unmerged document is still changed and asks on closing; queuing an answer in the
    // other case would leave it pending.
    if (answer == mrNo) Dialogs().Answer(mrNo);
    doc->close();
    EXPECT_EQ(Dialogs().Pending(), 0);
  }
}

TEST_F(SaveCommands, AnEncryptionRequestAsksAndRefusesOtherFormats) {
  TMDIChild* doc = NewDoc("Neu1");
  // The characters before the extension mark the name as a request for encryption. On No neither
  // this name nor the one without the mark may appear on disk.
  const QString asked = dir + QStringLiteral("/secret_$\u00AF.png");
  const QString plain = dir + "/secret.png";
  Choose(asked);
  Dialogs().Answer(mrNo);
  EXPECT_FALSE(form->SaveAsDocument(doc));
  EXPECT_EQ(LastText(), "Dateiname für Verschlüsselung gewählt ! Jetzt verschlüsseln und speichern ?");
  EXPECT_FALSE(QFileInfo::exists(plain));
  EXPECT_FALSE(QFileInfo::exists(asked));
  EXPECT_FALSE(doc->encrypt);
  EXPECT_TRUE(doc->Changed);

  // A document to be saved encrypted refuses other formats, after the overwrite question.
  ASSERT_TRUE(vcl::WriteFileAtomic(dir + "/there.jpg", "x"));
  // Set directly, so an ordinary file name without the mark is enough to reach the format check.
  doc->encrypt = true;
  Choose(dir + "/there.jpg");
  Dialogs().Answer(mrYes);
  // Closes the refusal message. The file was already released for overwriting by the answer
  // before, yet it must keep its one byte.
  Dialogs().Answer(mrOk);
  EXPECT_FALSE(form->SaveAsDocument(doc));
  EXPECT_TRUE(LastText().startsWith("Zum verschlüsseln werden nur \"PNG, BMP, TIF, PSD, PCX, JP2\" unterstützt !"));
  EXPECT_EQ(FileBytes(dir + "/there.jpg"), QByteArray("x"));
}

TEST_F(SaveCommands, AWriteProtectedFileIsAskedFor) {
  const QString path = dir + "/locked.png";
  ASSERT_TRUE(vcl::WriteFileAtomic(path, "locked"));
  // Read permission for owner and group only, which is mode 0440. The overwrite question comes
  // first and the one about the protection second.
  ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
  TMDIChild* doc = NewDoc("Neu1");
  Choose(path);
  Dialogs().Answer(mrYes);  // overwrite
  Dialogs().Answer(mrNo);   // write-protected
  EXPECT_FALSE(form->SaveAsDocument(doc));
  EXPECT_EQ(LastText(), path + " ist schreibgeschützt !!! Trotzdem speichern ?");
  EXPECT_EQ(FileBytes(path), QByteArray("locked"));
  // Yes, but the write fails: the file keeps its bytes and its protection.
  Choose(path);
  Dialogs().Answer(mrYes);
  Dialogs().Answer(mrYes);
  Dialogs().Answer(mrOk);  // the error
  vcl::testing::FailNextWrites(1);
  EXPECT_FALSE(form->SaveAsDocument(doc));
  EXPECT_EQ(FileBytes(path), QByteArray("locked"));
  // Lifting the protection must not happen ahead of a successful write, otherwise a failure would
  // leave the old file open to changes.
  EXPECT_EQ(ModeOf(path), 0440u);
  Choose(path);
  Dialogs().Answer(mrYes);
  Dialogs().Answer(mrYes);
  EXPECT_TRUE(form->SaveAsDocument(doc));
  EXPECT_EQ(TImageEnIO::FindFileFormat(path), ioPNG);
  // After a successful save the owner can write the file again; the agreed replacement does not
  // take over the protection.
  EXPECT_TRUE(QFileInfo(path).permissions() & QFile::WriteOwner);
}

TEST_F(SaveCommands, LayeredFormatKeepsTheLayers) {
  TMDIChild* doc = NewDoc("Neu1");
  doc->Layers().LayersAdd(Filled(10, 10, TRGB{255, 0, 0}), 4, 5);
  Dialogs().Answer(mrNo);  // keep the layers
  Choose(dir + "/layers.ien");
  ASSERT_TRUE(form->SaveAsDocument(doc));
  TIELayerList back;
  QString err;
  ASSERT_TRUE(LoadLayersFromFile(dir + "/layers.ien", back, nullptr, &err)) << err.toStdString();
  // The background and the added layer. The No above refers to merging, and in this format it
  // costs nothing because the file can hold both.
  EXPECT_EQ(back.LayersCount(), 2);
}

TEST_F(SaveCommands, LayeredFormatKeepsTheVectorObjectsWhenTheyAreNotDrawnIn) {
  TMDIChild* doc = NewDoc("Neu1", Filled(40, 40, TRGB{255, 255, 255}));
  doc->ImageEnVect->AddNewObject(iekELLIPSE, QRectF(5, 6, 20, 10));
  Dialogs().Answer(mrNo);  // text 171: keep the objects as objects
  Choose(dir + "/objects.ien");
  ASSERT_TRUE(form->SaveAsDocument(doc));
  TIELayerList back;
  TIEVObjectList objects;
  QString err;
  // The last argument receives the vector objects, which the file stores apart from the layers.
  ASSERT_TRUE(LoadLayersFromFile(dir + "/objects.ien", back, nullptr, &err, &objects)) << err.toStdString();
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0].Kind, iekELLIPSE);
  EXPECT_EQ(objects[0].Rect(), QRectF(5, 6, 20, 10));
}

TEST_F(SaveCommands, CapturesAreSavedUnderTheNextAutoSnapName) {
  std::unique_ptr<TSnap_Form> own;
  // Snap_Form is a global that may or may not exist at this point. If the test makes its own, it
  // also clears the global at the end, so that nothing points to the freed form.
  if (!Snap_Form) {
    own = std::make_unique<TSnap_Form>();
    Snap_Form = own.get();
  }
  auto view = std::make_unique<TImageEnView>();
  // The view is exchanged for one owned by the test and put back at the end, before the test's
  // view is destroyed.
  TImageEnView* oldView = Snap_Form->ImageEnView1;
  Snap_Form->ImageEnView1 = view.get();
  view->IEBitmap() = Filled(16, 12, TRGB{1, 200, 3});
  const QString snaps = TempPath("snaps");
  QDir().mkpath(snaps);
  form->a_s = true;
  form->auto_save_dir = snaps + "/";
  form->auto_save_ext = "PNG";
  // The sender decides what is saved: the capture view leads to the automatic name here, while the
  // toolbar button as sender runs Save as for the document.
  form->Saveas_ButtonClick(view.get());
  form->Saveas_ButtonClick(view.get());
  EXPECT_EQ(Dialogs().Requests().size(), 0u);
  EXPECT_EQ(TImageEnIO::FindFileFormat(snaps + "/AutoSnap_0.PNG"), ioPNG);
  EXPECT_EQ(TImageEnIO::FindFileFormat(snaps + "/AutoSnap_1.PNG"), ioPNG);
  form->auto_save_ext = "";
  form->Saveas_ButtonClick(view.get());
  // JPG names are numbered on their own: the count starts at 0 again although AutoSnap_0.PNG and
  // AutoSnap_1.PNG exist.
  EXPECT_EQ(TImageEnIO::FindFileFormat(snaps + "/AutoSnap_0.JPG"), ioJPEG);
  Snap_Form->ImageEnView1 = oldView;
  if (own) Snap_Form = nullptr;
}

TEST_F(SaveCommands, CloseAsksTheCurrentDocument) {
  TMDIChild* doc = NewDoc("/p/a.png");
  // A QPointer turns null when its window is destroyed, so it can be tested after closing where a
  // plain pointer would dangle.
  QPointer<TMDIChild> alive = doc;
  Dialogs().Answer(mrCancel);
  form->Close_ToolButtonClick();
  // Closed windows are deleted later through a posted event. No event loop runs here, so those
  // deletions are carried out by hand before checking which windows are left.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive);
  EXPECT_EQ(form->hhTopic, "bildschliessen.htm");
  Dialogs().Answer(mrNo);
  form->Close_ToolButtonClick();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(alive);
}

TEST_F(SaveCommands, CloseAllAsksEveryWindowFromLastToFirst) {
  QList<QPointer<TMDIChild>> docs;
  // The last window added is asked first, so the answers below are queued in the reverse order of
  // this list.
  for (const char* n : {"/p/first.png", "/p/second.png", "/p/third.png"}) docs << NewDoc(n);
  // third: No (closes), second: Cancel (stays), first: No (closes).
  Dialogs().Answer(mrNo);
  Dialogs().Answer(mrCancel);
  Dialogs().Answer(mrNo);
  form->Closeall_ToolButtonClick();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Dialogs().Pending(), 0);
  ASSERT_EQ(Dialogs().Requests().size(), 3u);
  EXPECT_TRUE(Dialogs().Requests()[0].text.contains("third.png"));
  EXPECT_TRUE(Dialogs().Requests()[1].text.contains("second.png"));
  EXPECT_TRUE(Dialogs().Requests()[2].text.contains("first.png"));
  EXPECT_FALSE(docs[0]);
  ASSERT_TRUE(docs[1]);
  EXPECT_FALSE(docs[2]);
  // Cancel for one window does not stop the round: the first document is still asked and closed,
  // while this one stays open with its changes.
  EXPECT_TRUE(docs[1]->Changed);
  EXPECT_EQ(form->MDIChildren().size(), 1);
  // The window left keeps working: it is the current document again.
  EXPECT_EQ(ActiveChild.data(), docs[1].data());
}

TEST_F(SaveCommands, CloseAllWithASaveClosesTheSavedWindow) {
  QPointer<TMDIChild> a = NewDoc("Neu1");
  QPointer<TMDIChild> b = NewDoc("Neu2");
  // Answers for two windows in one queue: Neu2 takes the first two, its close question and its
  // save dialog, and Neu1 the other two.
  Dialogs().Answer(mrYes);              // Neu2: save
  Choose(dir + "/saved.png");
  Dialogs().Answer(mrYes);              // Neu1: save ...
  Dialogs().Answer(mrCancel);           // ... but the dialog is cancelled
  form->Closeall_ToolButtonClick();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Dialogs().Pending(), 0);
  EXPECT_FALSE(b);
  EXPECT_TRUE(QFileInfo::exists(dir + "/saved.png"));
  // Yes to saving followed by a cancelled dialog means that nothing was saved, so the window must
  // stay open and changed.
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->Changed);
}

TEST_F(SaveCommands, MenuItemsButtonsAndKeysReachTheCommands) {
  auto* saveAs = form->findChild<QAction*>("Speichernunter1");
  auto* save = form->findChild<QAction*>("Speichern1");
  auto* closeAll = form->findChild<QAction*>("closealle1");
  auto* close = form->findChild<QAction*>("closeactivpicture1");
  // The checks below use these pointers directly, so a missing action has to end the test here.
  ASSERT_TRUE(saveAs && save && closeAll && close);
  EXPECT_EQ(saveAs->shortcut(), QKeySequence(Qt::Key_F12));
  EXPECT_EQ(save->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
  for (const char* b : {"SaveAs_AdvGlowButton", "Close_AdvGlowButton", "CloseAll_AdvGlowButton"})
    EXPECT_NE(form->findChild<QToolButton*>(b), nullptr) << b;
  EXPECT_FALSE(close->isEnabled());  // no document yet

  QPointer<TMDIChild> doc = NewDoc("Neu1");
  EXPECT_TRUE(close->isEnabled() && closeAll->isEnabled());
  // A click on a disabled button does nothing, so the buttons have to be enabled by the first
  // document.
  EXPECT_TRUE(form->findChild<QToolButton*>("SaveAs_AdvGlowButton")->isEnabled());
  Dialogs().Answer(mrCancel);
  saveAs->trigger();
  ASSERT_EQ(Dialogs().Requests().size(), 1u);
  EXPECT_EQ(Dialogs().Requests()[0].kind, vcl::TDialogRequest::SaveFile);
  Dialogs().Answer(mrNo);  // the close question
  form->findChild<QToolButton*>("CloseAll_AdvGlowButton")->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(doc);
}

TEST_F(SaveCommands, SaveAsCommitsThePendingActionLayerFirst) {
  TMDIChild* doc = NewDoc("Neu1", Filled(20, 20, TRGB{0, 0, 0}));
  // Adds a provisional layer on top of the background, as the checks for two layers and the
  // templayer mark show.
  form->SetTemplayer(true, false);
  ASSERT_EQ(doc->LayerCount(), 2);
  ASSERT_TRUE(doc->templayer);
  // Painted after the layer was made, on a black background. Red 250 in the saved file proves that
  // the layer's current content was merged before writing.
  doc->Layers()[1].Bitmap().Fill(TRGB{0, 0, 250});
  Choose(dir + "/committed.png");
  ASSERT_TRUE(form->SaveAsDocument(doc));
  // One layer after the commit: no question about layers was needed.
  EXPECT_EQ(Dialogs().Requests().size(), 1u);
  EXPECT_EQ(doc->LayerCount(), 1);
  TImageEnIO io;
  ASSERT_TRUE(io.LoadFromFile(dir + "/committed.png"));
  EXPECT_EQ(io.IEBitmap()->Pixel(3, 3).r, 250);
}

// From the opened file to the saved one: what the camera wrote survives, the
// user comment says who edited it.
TEST_F(SaveCommands, AnOpenedPhotoKeepsItsExifThroughSaveAsAndSave) {
  const QString photo = dir + "/camera.jpg";
  {
    TIEBitmap pic = Filled(64, 48, TRGB{30, 60, 90});
    TImageEnIO io(&pic);
    io.Params().EXIF_HasEXIFData = true;
    io.Params().EXIF_Make = "Acme";
    io.Params().EXIF_Model = "Shooter 1";
    ASSERT_TRUE(io.SaveToFile(photo)) << io.LastError().toStdString();
  }
  // loadfile takes the file name from this global, so it has to be set first.
  LoadFileName = photo;
  form->loadfile(true);
  // ActiveChild is read only after this call has succeeded.
  ASSERT_TRUE(form->Active_Child(true));
  QPointer<TMDIChild> doc = ActiveChild.data();
  ASSERT_TRUE(DocumentIOParams(doc).EXIF_HasEXIFData);
  // The same undo step that NewDoc makes, because this document came through the real loading path
  // and has none from an edit.
  doc->Proc().SaveUndoCaptioned(QStringLiteral("Edit"));
  doc->Changed = true;

  const QString copy = dir + "/edited.jpg";
  Choose(copy);
  form->Saveas_ButtonClick(form->findChild<QObject*>("SaveAs_AdvGlowButton"));
  EXPECT_EQ(Dialogs().Requests().back().value, dir + "/camera.jpg");  // its own name, the last extension
  EXPECT_FALSE(doc->Changed);
  EXPECT_EQ(UserCommentOf(copy), "Bearbeitet mit Mervalo v7.09.00");
  TImageEnIO back;
  ASSERT_TRUE(back.ParamsFromFile(copy));
  EXPECT_EQ(back.Params().EXIF_Make, "Acme");
  EXPECT_EQ(back.Params().EXIF_Model, "Shooter 1");

  // Save writes under the new name, now the document's caption.
  doc->Changed = true;
  form->Speichern1Click();
  EXPECT_FALSE(doc->Changed);
  // The small b shows that Save has rewritten the copy; until then it held the comment from Save
  // as.
  EXPECT_EQ(UserCommentOf(copy), "bearbeitet mit Mervalo v7.09.00");
  ASSERT_TRUE(back.ParamsFromFile(copy));
  EXPECT_EQ(back.Params().EXIF_Make, "Acme");
}

TEST_F(SaveCommands, SaveOfAMultiPagePdfGoesThroughSaveAs) {
  const QString pdf = dir + "/pages.pdf";
  {
    TImageEnIO io;
    ASSERT_TRUE(io.SaveToFilePDF(pdf, {Filled(20, 20, TRGB{0, 0, 0}), Filled(20, 20, TRGB{0, 0, 255})}));
  }
  ASSERT_EQ(savepic::PageCount(pdf, ioPDF), 2);
  const QByteArray old = FileBytes(pdf);
  TMDIChild* doc = NewDoc(pdf);
  // Ties the document to the two-page file. With that, Save must not write its single picture over
  // both pages and opens the save dialog instead.
  doc->openfilename = pdf;
  Dialogs().Answer(mrCancel);
  form->Speichern1Click();
  ASSERT_EQ(Dialogs().Requests().size(), 1u);
  EXPECT_EQ(Dialogs().Requests()[0].kind, vcl::TDialogRequest::SaveFile);
  // The bytes are compared, not just the page count, so a rewrite with the same number of pages
  // would be noticed as well.
  EXPECT_EQ(FileBytes(pdf), old);
  EXPECT_TRUE(doc->Changed);
  // Saved elsewhere as a picture after saying so.
  Choose(dir + "/page.pdf");
  Dialogs().Answer(mrOk);
  EXPECT_TRUE(form->SaveAsDocument(doc));
  EXPECT_TRUE(LastText().startsWith("Die Seiten einer mehrseitigen Datei"));
  EXPECT_EQ(savepic::PageCount(dir + "/page.pdf", ioPDF), 1);
  // The document's filename is kept without the extension.
  EXPECT_EQ(doc->filename, dir + "/page");
}

TEST_F(SaveCommands, ObjectsAreDrawnIntoThePictureOnYes) {
  for (int answer : {mrNo, mrYes}) {
    SCOPED_TRACE(answer);
    TMDIChild* doc = NewDoc("Neu1", Filled(40, 40, TRGB{255, 255, 255}));
    doc->ImageEnVect->AddNewObject(iekBOX, QRectF(5, 5, 30, 30));
    ASSERT_EQ(doc->ObjectCount(), 1);
    // NewDoc has already made one undo step, so only the difference counts: drawing the objects in
    // adds one step, leaving them out adds none.
    const int undoBefore = doc->UndoCount();
    Dialogs().Answer(answer);  // text 171
    const QString path = dir + (answer == mrYes ? "/with.png" : "/without.png");
    Choose(path);
    ASSERT_TRUE(form->SaveAsDocument(doc));
    EXPECT_EQ(doc->ObjectCount(), answer == mrYes ? 0 : 1);
    EXPECT_EQ(doc->UndoCount(), undoBefore + (answer == mrYes ? 1 : 0));
    TImageEnIO io;
    ASSERT_TRUE(io.LoadFromFile(path));
    bool drawn = false;
    // The whole picture is searched, since it started out pure white: one pixel of another colour
    // is enough to show that the box was drawn.
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) drawn = drawn || io.IEBitmap()->Pixel(x, y) != TRGB{255, 255, 255};
    EXPECT_EQ(drawn, answer == mrYes);
    EXPECT_EQ(doc->Changed, answer == mrNo);  // the objects left out are only in the window
    if (answer == mrNo) Dialogs().Answer(mrNo);
    doc->close();
    EXPECT_EQ(Dialogs().Pending(), 0);
  }
}

TEST_F(SaveCommands, AScrambledPictureIsWarnedAboutLossyFormats) {
  // The real answer comes from a virtual method, so a derived form can claim a scrambled picture
  // without preparing one.
  struct ScrambledForm : TForm1 {
    bool PictureScrambled() override { return true; }
  };
  // The new form is built before the fixture's old one is destroyed. It does not have the starting
  // values from SetUp, so the extension is set again below.
  form = std::make_unique<ScrambledForm>();
  form->show();
  TMDIChild* doc = NewDoc("Neu1");
  form->save_ext = ".jpg";
  Dialogs().Answer(mrOk);      // the warning
  Dialogs().Answer(mrCancel);  // the save dialog
  EXPECT_FALSE(form->SaveAsDocument(doc));
  EXPECT_TRUE(Dialogs().Requests()[0].text.contains(" bis 24bit unterstützt !\n"));
  // With a lossless extension no warning is expected, so just the cancel for the dialog is queued.
  form->save_ext = ".png";
  Dialogs().Answer(mrCancel);
  EXPECT_FALSE(form->SaveAsDocument(doc));
  EXPECT_EQ(Dialogs().Requests().back().kind, vcl::TDialogRequest::SaveFile);
}

TEST_F(SaveCommands, ClosingTheMainWindowSavesAChangedDocumentOnYes) {
  QPointer<TMDIChild> doc = NewDoc("Neu1");
  // Closing the program runs the same two steps as closing a single window: first the question,
  // then the save dialog for the unnamed document.
  Dialogs().Answer(mrYes);  // "Bild speichern unter "Neu1" ?"
  Choose(dir + "/at-exit.png");
  form->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Dialogs().Pending(), 0);
  EXPECT_EQ(TImageEnIO::FindFileFormat(dir + "/at-exit.png"), ioPNG);
  EXPECT_FALSE(doc);
}

TEST_F(SaveCommands, CancelAtAClosingDocumentKeepsTheProgramOpen) {
  QPointer<TMDIChild> first = NewDoc("/p/first.png");
  QPointer<TMDIChild> second = NewDoc("/p/second.png");
  Dialogs().Answer(mrCancel);  // second: the last one is asked first
  // close() returns false because the cancelled question makes the window refuse to close. The
  // single request shows that the first document was not even asked after that.
  EXPECT_FALSE(form->close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Dialogs().Pending(), 0);
  ASSERT_EQ(Dialogs().Requests().size(), 1u);
  EXPECT_TRUE(Dialogs().Requests()[0].text.contains("second.png"));
  EXPECT_TRUE(first && second);
  EXPECT_TRUE(form->isVisible());
  // No for both: everything closes.
  Dialogs().Answer(mrNo);
  // One No for each document, as the second attempt asks both again from the start.
  Dialogs().Answer(mrNo);
  EXPECT_TRUE(form->close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(first || second);
}

// ---- data safety ---------------------------------------------------------------------------------

TEST_F(SaveCommands, SaveIntoAWriteProtectedFileAsksAndOnlyYesAndASuccessfulWriteReplaceIt) {
  const QString path = dir + "/locked.png";
  {
    // The old picture is black and the new one has red 250, so the pixel read at the end tells
    // which of them is in the file.
    TIEBitmap old = Filled(40, 30, TRGB{0, 0, 0});
    TImageEnIO io(&old);
    ASSERT_TRUE(io.SaveToFile(path));
  }
  ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));  // 0440
  const QByteArray old = FileBytes(path);
  TMDIChild* doc = NewDoc(path, Filled(40, 30, TRGB{0, 0, 250}));
  QAction* save = form->findChild<QAction*>("Speichern1");
  ASSERT_TRUE(save);

  // Save into the document's own file skips the overwrite question; the write protection is the
  // only thing asked about.
  Dialogs().Answer(mrNo);
  save->trigger();
  ASSERT_EQ(Dialogs().Requests().size(), 1u);
  EXPECT_EQ(LastText(), path + " ist schreibgeschützt !!! Trotzdem speichern ?");
  EXPECT_EQ(FileBytes(path), old);
  EXPECT_EQ(ModeOf(path), 0440u);
  EXPECT_TRUE(doc->Changed);

  // Yes, but the write fails: bytes and protection stay.
  Dialogs().Answer(mrYes);
  Dialogs().Answer(mrOk);  // the error
  // The one failure is used up by the next attempt, so the last attempt below can succeed without
  // further preparation.
  vcl::testing::FailNextWrites(1);
  save->trigger();
  EXPECT_EQ(Dialogs().Pending(), 0);
  EXPECT_EQ(Dialogs().Requests().back().type, vcl::TMsgDlgType::mtError);
  EXPECT_EQ(FileBytes(path), old);
  EXPECT_EQ(ModeOf(path), 0440u);
  EXPECT_TRUE(doc->Changed);

  Dialogs().Answer(mrYes);
  save->trigger();
  EXPECT_EQ(Dialogs().Pending(), 0);
  TImageEnIO back;
  ASSERT_TRUE(back.LoadFromFile(path));
  EXPECT_EQ(back.IEBitmap()->Pixel(5, 5).r, 250);
  EXPECT_TRUE(QFileInfo(path).permissions() & QFile::WriteOwner) << "Yes lifts the protection once written";
  EXPECT_FALSE(doc->Changed);
}

TEST_F(SaveCommands, SaveIntoAFileOfSeveralPicturesAsksAndKeepsTheOthers) {
  // CreateRGB takes red first, unlike the brace form of TRGB, which begins with blue.
  const TRGB red = CreateRGB(255, 0, 0), green = CreateRGB(0, 255, 0), blue = CreateRGB(0, 0, 255),
             edited = CreateRGB(255, 255, 0);
  // Two formats with several pictures in one file; the flag selects the helper that writes the
  // sample.
  struct Case { const char* name; bool gif; } cases[] = {{"anim.gif", true}, {"pages.dcx", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir + "/" + c.name;
    if (c.gif) {
      ASSERT_TRUE(iotest::WriteGifFrames(path, 16, 12, {red, green, blue}, {10, 10, 10}));
    } else {
      ASSERT_TRUE(iotest::WriteDcxPages(path, {Filled(16, 12, red), Filled(16, 12, green), Filled(16, 12, blue)}));
    }
    ASSERT_EQ(savepic::PageCount(path, TImageEnIO::FindFileFormat(path)), 3);
    LoadFileName = path;
    form->loadfile(true);
    ASSERT_TRUE(form->Active_Child(true));
    TMDIChild* doc = ActiveChild;
    ASSERT_EQ(doc->Caption(), path);
    doc->Proc().SaveUndoCaptioned(QStringLiteral("Edit"));
    // Paints the loaded picture directly, so only the first of the three pictures differs from the
    // file.
    doc->Layers()[0].Bitmap().Fill(edited);
    doc->Changed = true;
    const QByteArray old = FileBytes(path);

    Dialogs().Answer(mrNo);
    form->Speichern1Click();
    // The question counts pictures from 1, so "Bild 1" is the one read with index 0 below.
    EXPECT_EQ(LastText(), path + " enthält 3 Bilder.\nNur Bild 1 ersetzen und die anderen behalten ?");
    EXPECT_EQ(FileBytes(path), old);
    EXPECT_TRUE(doc->Changed);

    Dialogs().Answer(mrYes);
    form->Speichern1Click();
    EXPECT_EQ(Dialogs().Pending(), 0);
    EXPECT_FALSE(doc->Changed);
    TImageEnIO io;
    ASSERT_TRUE(io.ParamsFromFile(path));
    EXPECT_EQ(io.Params().ImageCount, 3);
    // The first picture is the edited one; the other two must come back in their old places and
    // colours.
    const TRGB want[3] = {edited, green, blue};
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(io.LoadFromFile(path, i)) << io.LastError().toStdString();
      EXPECT_EQ(io.IEBitmap()->Pixel(4, 4), want[i]) << i;
    }
    doc->close();
  }
}

TEST_F(SaveCommands, SaveOfAnUnchangedDocumentWritesNothing) {
  const QString path = dir + "/photo.jpg";
  {
    TIEBitmap pic = iotest::MakeSmooth(64, 48);
    TImageEnIO io(&pic);
    io.Params().JPEG_Quality = 97;
    ASSERT_TRUE(io.SaveToFile(path));
  }
  const QByteArray old = FileBytes(path);
  // Together with the bytes this rules out a rewrite, even one that would produce the same
  // content.
  const QDateTime when = QFileInfo(path).lastModified();
  LoadFileName = path;
  form->loadfile(true);
  ASSERT_TRUE(form->Active_Child(true));
  ASSERT_FALSE(ActiveChild->Changed);
  form->findChild<QAction*>("Speichern1")->trigger();
  EXPECT_EQ(Dialogs().Requests().size(), 0u);
  EXPECT_EQ(FileBytes(path), old);
  EXPECT_EQ(QFileInfo(path).lastModified(), when);
  // Changed, it is written.
  ActiveChild->Changed = true;
  form->findChild<QAction*>("Speichern1")->trigger();
  // The counterpart to the checks above: a real save of this document does give other bytes, so
  // the equality before was not a coincidence.
  EXPECT_NE(FileBytes(path), old);
}

TEST_F(SaveCommands, NoToMergingKeepsTheDocumentChangedUntilItsLayersAreInAFile) {
  TMDIChild* doc = NewDoc("Neu1", Filled(30, 20, TRGB{0, 0, 0}));
  doc->Layers().LayersAdd(Filled(10, 10, TRGB{255, 255, 255}), 2, 2);
  Dialogs().Answer(mrNo);  // keep the layers
  Choose(dir + "/flat.png");
  ASSERT_TRUE(form->SaveAsDocument(doc));
  EXPECT_TRUE(doc->Changed);
  // Refreshing the current document re-evaluates its changed mark, so the check is repeated after
  // it.
  form->Active_Child(false);  // the document refresh keeps it so
  EXPECT_TRUE(doc->Changed);
  // In the layered format the layers are kept: now it is saved.
  Dialogs().Answer(mrNo);
  // The same No as before, but this format can store the layers, so nothing remains that exists
  // only in the window.
  Choose(dir + "/layers.ien");
  ASSERT_TRUE(form->SaveAsDocument(doc));
  EXPECT_EQ(doc->LayerCount(), 2);
  EXPECT_FALSE(doc->Changed);
}

TEST_F(SaveCommands, TheSaveDialogsOptionsReachTheFileAndTheSettings) {
  TMDIChild* doc = NewDoc("Neu1", iotest::MakeSmooth(200, 150));
  const QString path = dir + "/quality.jpg";
  QString sizeAtHigh, sizeAtLow;
  // The handler works on the real options pane that the request carries, so values pass through
  // the same controls a user would change.
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    auto* pane = dynamic_cast<savepic::TSaveOptionsPane*>(rq.pane.widget);
    EXPECT_NE(pane, nullptr);
    vcl::TDialogAnswer a;
    // Without the pane the default answer is returned, which avoids a null pointer; the failed
    // expectation above has already been recorded.
    if (!pane) return a;
    // The pane follows the chosen format.
    rq.pane.selectionChanged(4, QString());  // Portable Network Graphics
    // isHidden asks about the widget's own setting. isVisible would be false for both groups as
    // long as the dialog is not on screen.
    EXPECT_FALSE(pane->PngCompression_SpinEdit->parentWidget()->isHidden());
    EXPECT_TRUE(pane->JpegQuality_SpinEdit->parentWidget()->isHidden());
    rq.pane.selectionChanged(4, path);  // a typed extension wins
    EXPECT_FALSE(pane->JpegQuality_SpinEdit->parentWidget()->isHidden());
    EXPECT_EQ(pane->JpegQuality_SpinEdit->Value(), 85);  // the settings' quality
    pane->JpegQuality_SpinEdit->SetValue(95);
    // Runs the timer's action at once instead of waiting for it, so the size label already belongs
    // to the quality just set.
    pane->Preview_Timer->Fire();
    sizeAtHigh = pane->Size_Label->text();
    pane->JpegQuality_SpinEdit->SetValue(30);
    pane->J2000Compression_SpinEdit->SetValue(80);
    // The last values count: quality 30 and rate 80 must reach the settings. The PNG value must
    // not, as this save covers the whole picture, so PNG_Quality stays at 3.
    pane->PngCompression_SpinEdit->SetValue(9);
    pane->Preview_Timer->Fire();
    sizeAtLow = pane->Size_Label->text();
    a.result = mrOk;
    a.value = path;
    return a;
  });
  Dialogs().Answer(mrYes);  // quality below 75: save anyway
  ASSERT_TRUE(form->SaveAsDocument(doc));
  EXPECT_EQ(Dialogs().Pending(), 0);
  EXPECT_TRUE(LastText().startsWith("Achtung ! JPEG Qualität < 75")) << LastText().toStdString();
  // The quality is read from the file itself. For 30 the scale is 166, so the first standard entry
  // 16 becomes 27; sorting evens out the zig-zag order.
  EXPECT_EQ(Sorted(LuminanceTable(path)), Sorted(StandardLuminanceTable(30)));
  // The preview's size follows the quality.
  auto kb = [](const QString& t) { return t.section(' ', -2, -2).toDouble(); };
  EXPECT_TRUE(sizeAtHigh.startsWith("Dateigröße ")) << sizeAtHigh.toStdString();
  EXPECT_GT(kb(sizeAtHigh), kb(sizeAtLow));
  EXPECT_GT(kb(sizeAtLow), 0.0);

  // Quality and JPEG 2000 rate go into the settings; the PNG compression only
  // with a selection-only save.
  EXPECT_EQ(form->jpeg_quality, 30);
  EXPECT_EQ(form->jpg2_compr, "80");
  EXPECT_EQ(form->PNG_Quality, 3);
  FirstActivationDone = true;
  // Writes the settings out. They are read back through a separate TIniFile, so the check covers
  // the stored file and not the form's fields.
  form->RW_Ini(false);
  vcl::TIniFile ini(IniFile());
  EXPECT_EQ(ini.ReadInteger("Save", "jpeg_quality", 0), 30);
  EXPECT_EQ(ini.ReadString("Save", "jpg2_compression", ""), "80");

  doc->ImageEnVect->Select(10, 10, 60, 50);
  Dialogs().Answer(mrYes);  // "Nur Selektion speichern ?"
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    auto* pane = dynamic_cast<savepic::TSaveOptionsPane*>(rq.pane.widget);
    vcl::TDialogAnswer a;
    if (!pane) return a;
    pane->PngCompression_SpinEdit->SetValue(9);
    pane->PngBackground_ColorSelector->SetSelectedColor(0x123456);
    a.result = mrOk;
    // A PNG target brings up no quality question, although the carried JPEG quality is now 30.
    a.value = dir + "/part.png";
    return a;
  });
  ASSERT_TRUE(form->SaveAsDocument(doc));
  // The same control and value as in the first save, but this time a selection is saved, so it
  // moves the setting from 3 to 9.
  EXPECT_EQ(form->PNG_Quality, 9);
  EXPECT_EQ(form->PNG_Background, 0x123456);

  // Cancel takes nothing from the pane.
  Dialogs().Answer(mrNo);  // not the selection only
  // Changes the pane and then cancels. The 60 must reach neither the form's settings nor the
  // document's own parameters, which both stay at 30.
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    if (auto* pane = dynamic_cast<savepic::TSaveOptionsPane*>(rq.pane.widget)) pane->JpegQuality_SpinEdit->SetValue(60);
    vcl::TDialogAnswer a;
    a.result = mrCancel;
    return a;
  });
  EXPECT_FALSE(form->SaveAsDocument(doc));
  EXPECT_EQ(form->jpeg_quality, 30);
  EXPECT_EQ(DocumentIOParams(doc).JPEG_Quality, 30);
}

}  // namespace
