// Opening pictures in the real main window: files, the loader's messages,
// recent files, new pictures, the zoom-filter rule, the size warning, EXIF
// orientation, reload, the clipboard, the wallpaper, the channel split and
// the separation of a scan's objects.
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QToolBar>
#include <memory>
#include <sys/stat.h>

#include "MainWindowTestSupport.h"
#include "imagepack/view/TImageEnMView.h"
#include "app/Childwin.h"
#include "app/OpenDocument.h"
#include "app/OpenPicture.h"
#include "app/MainWindow_start.h"
#include "app/MainWindow.h"
#include "browser/thumbnail.h"
#include "imagepack/IEGeometry.h"
#include "imagepack/IENFormat.h"
#include "imagepack/io/TImageEnIO.h"
#include "layers/NewPicture_Unit.h"
#include "platform/ClipboardStore.h"
#include "video/Player_Unit.h"
#include "platform/HandOver.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dctk.h>

namespace {

using vcl::TMsgDlgType;

// Opens pictures through the real main window and checks the document, the messages and the recent
// files that result. A test writes its input with Picture or by hand, then calls Open, which
// passes the path in the global LoadFileName to loadfile and returns the current document. Dialogs
// are answered from a script that must be filled before the command runs; a dialog nobody expected
// fails the test. The thumbnail window is shared through the global Thumbnail_form, so it is
// created before the main window and destroyed after it.
class OpenPicture : public mvtest::ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    QDir().mkpath(TempPath(""));
    browser = std::make_unique<TThumbnail_form>();
    Thumbnail_form = browser.get();
    form = std::make_unique<TForm1>();
    form->show();
  }
  void TearDown() override {
    // Clears both flags on every document, so that no question about unsaved work comes up while
    // the window is taken down.
    for (TMDIChild* c : form->MDIChildren()) c->Changed = c->pdfsave = false;
    form.reset();
    // The global is emptied before the window it points to is destroyed, so no dangling pointer is
    // left for the next test.
    Thumbnail_form = nullptr;
    browser.reset();
    ShellTest::TearDown();
  }
  // A picture file of w x h: four coloured quarters, so turns and flips show.
  QString Picture(const QString& name, int w = 120, int h = 80, int orientation = 0) {
    TIEBitmap b = Quarters(w, h);
    TImageEnIO io(&b);
    io.Params().JPEG_Quality = 100;
    // Zero means no EXIF data is written at all. For other values the pixels stay as drawn and
    // only the tag says that they are turned, which is how a camera stores them.
    if (orientation) {
      io.Params().EXIF_HasEXIFData = true;
      io.Params().EXIF_Orientation = orientation;
    }
    const QString path = TempPath(name);
    EXPECT_TRUE(io.SaveToFile(path)) << io.LastError().toStdString();
    return path;
  }
  static TIEBitmap Quarters(int w, int h) {
    TIEBitmap b(w, h);
    b.FillRect(QRect(0, 0, w / 2, h / 2), CreateRGB(220, 20, 20));
    // The right and bottom quarters take what the halving leaves over, so odd sizes are covered
    // fully: a width of 25 splits into 12 and 13.
    b.FillRect(QRect(w / 2, 0, w - w / 2, h / 2), CreateRGB(20, 220, 20));
    b.FillRect(QRect(0, h / 2, w / 2, h - h / 2), CreateRGB(20, 20, 220));
    b.FillRect(QRect(w / 2, h / 2, w - w / 2, h - h / 2), CreateRGB(230, 230, 30));
    return b;
  }
  TMDIChild* Open(const QString& path) {
    LoadFileName = path;
    form->loadfile(true);
    // The result is whichever document is current afterwards. With another document open already,
    // a non-null result does not prove that this path was loaded.
    return form->Active_Child(true) ? ActiveChild.data() : nullptr;
  }
  int Documents() const { return int(form->MDIChildren().size()); }
  // Needs at least one request so far, because back() on an empty list is undefined.
  const vcl::TDialogRequest& LastRequest() { return Dialogs().Requests().back(); }
  // The new-picture dialog answered with OK at w x h.
  TMDIChild* NewPicture(int w, int h) {
    TNew_Image_Form* dialog = form->NewImageForm();
    // A handler and not a plain answer, because the sizes have to be set in the dialog while it is
    // being shown. The pointer and the sizes are captured by value.
    Dialogs().Handle([dialog, w, h](const vcl::TDialogRequest&) {
      dialog->Width_AdvSpinEdit->SetValue(w);
      dialog->Height_AdvSpinEdit->SetValue(h);
      return vcl::TDialogAnswer{vcl::mrOk};
    });
    form->New_ToolButtonClick();
    return form->Active_Child(true) ? ActiveChild.data() : nullptr;
  }
  static bool Near(TRGB a, TRGB b, int tol = 40) {
    // Compares each channel on its own, which absorbs JPEG loss: with the tolerance of 40, a 220
    // read back as 185 passes and one read back as 175 does not.
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
  }
  std::unique_ptr<TThumbnail_form> browser;
  std::unique_ptr<TForm1> form;
};

TEST_F(OpenPicture, AFileBecomesTheCurrentDocument) {
  const QString path = Picture("photo.jpg");
  TMDIChild* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->Caption(), path);
  EXPECT_EQ(doc->openfilename, path);
  EXPECT_EQ(doc->PictureWidth(), 120);
  EXPECT_EQ(doc->PictureHeight(), 80);
  EXPECT_FALSE(doc->Changed);
  EXPECT_EQ(doc->Layers()[0].Name, "Hintergrund");
  EXPECT_EQ(DocumentIOParams(doc).FileType, ioJPEG);
  EXPECT_EQ(form->load_dir, TempPath(""));
  EXPECT_EQ(browser->Memo2->Lines(), QStringList({path}));
  EXPECT_TRUE(form->Reload_AdvGlowButton->isEnabled());
  EXPECT_TRUE(form->StatusBar1->PanelText(0).startsWith("DPIx "));
  EXPECT_EQ(doc->ImageEnVect->ZoomFilter(), rfLanczos3);
}

TEST_F(OpenPicture, ACorruptFileGivesTheErrorAndNoDocument) {
  const QString path = TempPath("broken.jpg");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The first bytes are those of a JPEG, so the file passes as one by its start and fails only
  // when it is decoded. The length counts the 4 marker bytes and the 26 characters of text.
  f.write(QByteArray("\xFF\xD8\xFF\xE0 this is no picture at all", 30));
  f.close();
  Dialogs().Answer(vcl::mrOk);
  EXPECT_EQ(Open(path), nullptr);
  EXPECT_EQ(Documents(), 0);
  EXPECT_EQ(LastRequest().type, TMsgDlgType::mtError);
  EXPECT_TRUE(LastRequest().text.startsWith(path));
  // The message begins with the path. One character more is allowed for a separator, and anything
  // beyond that must be the reason.
  EXPECT_GT(LastRequest().text.size(), path.size() + 1);  // with the reader's reason
}

TEST_F(OpenPicture, AMissingFileIsReportedAndOpensNothing) {
  Dialogs().Answer(vcl::mrOk);
  EXPECT_EQ(Open(TempPath("gone.jpg")), nullptr);
  // A missing file is only an information, unlike the error for a file that is there but cannot be
  // read.
  EXPECT_EQ(LastRequest().type, TMsgDlgType::mtInformation);
  EXPECT_EQ(LastRequest().text, TempPath("gone.jpg") + " Datei existiert nicht !");
  EXPECT_EQ(Documents(), 0);
}

TEST_F(OpenPicture, FoldersFifosAndDevicesAreRefusedWithoutADocument) {
  QDir().mkpath(TempPath("album.jpg"));
  const QString fifo = TempPath("pipe.jpg");
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // All three could do harm if simply read: opening a FIFO blocks until somebody writes to it, and
  // /dev/zero never ends. The folder carries a picture's extension, so the name alone does not
  // give it away.
  for (const QString& path : {TempPath("album.jpg"), fifo, QStringLiteral("/dev/zero")}) {
    SCOPED_TRACE(path.toStdString());
    Dialogs().Answer(vcl::mrOk);
    EXPECT_EQ(Open(path), nullptr);
    EXPECT_EQ(Documents(), 0) << "no blank picture under that name";
    EXPECT_EQ(LastRequest().type, TMsgDlgType::mtError);
    EXPECT_TRUE(LastRequest().text.startsWith(path + "\nist keine Bilddatei")) << LastRequest().text.toStdString();
    EXPECT_FALSE(form->RecentFiles().contains(path));
  }
}

TEST_F(OpenPicture, AFileThatEndsEarlyOpensWhatItHoldsAndSaysSo) {
  // A gradient gives each position its own colour, so the check below shows that the rows read are
  // in the right place.
  TIEBitmap b(200, 160);
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 200; ++x) b.SetPixel(x, y, CreateRGB(x, y, (x + y) / 2));
  TImageEnIO io(&b);
  io.Params().JPEG_Quality = 95;
  const QString whole = TempPath("whole.jpg"), cut = TempPath("cut.jpg");
  ASSERT_TRUE(io.SaveToFile(whole));
  QFile in(whole);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QByteArray data = in.readAll();
  QFile out(cut);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  // Half of the bytes keep the header with the full size and the upper part of the image data. The
  // file is closed next, so that the loader sees all of them.
  out.write(data.left(data.size() / 2));
  out.close();
  Dialogs().Answer(vcl::mrOk);
  TMDIChild* doc = Open(cut);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->PictureWidth(), 200);
  EXPECT_EQ(doc->PictureHeight(), 160);
  ASSERT_EQ(Dialogs().Requests().size(), 1u) << "one message";
  EXPECT_EQ(LastRequest().type, TMsgDlgType::mtWarning);
  EXPECT_EQ(LastRequest().text, cut + "\nDie Datei endet vorzeitig: nur ein Teil des Bildes wurde gelesen.");
  EXPECT_EQ(form->StatusBar1->PanelText(0), "Die Datei endet vorzeitig: nur ein Teil des Bildes wurde gelesen.");
  // Row 10 of 160 lies well inside the part that was read. The gradient gives (100, 10, (100 + 10)
  // / 2 = 55) there.
  EXPECT_TRUE(Near(doc->Layers()[0].Bitmap().Pixel(100, 10), CreateRGB(100, 10, 55), 12)) << "the top is the picture's";
  // A whole file opens without a word.
  ASSERT_NE(Open(whole), nullptr);
  // Still the one request from the cut file: the complete file added none, and the status bar is
  // back to its usual text.
  EXPECT_EQ(Dialogs().Requests().size(), 1u);
  EXPECT_TRUE(form->StatusBar1->PanelText(0).startsWith("DPIx "));
}

TEST_F(OpenPicture, DicomFilesOfImg2dcmOpenInColour) {
  const QString img2dcm = QStandardPaths::findExecutable("img2dcm");
  ASSERT_FALSE(img2dcm.isEmpty()) << "img2dcm is missing (dcmtk, tools/packages.txt)";
  const QString bmp = TempPath("colour.bmp"), jpg = Picture("colour.jpg", 120, 80);
  TIEBitmap q = Quarters(120, 80);
  ASSERT_TRUE(TImageEnIO(&q).SaveToFile(bmp));
  // From a BMP the tool writes uncompressed pixels, from a JPEG it takes over the compressed data.
  // The two files therefore take different ways through the reader.
  ASSERT_EQ(QProcess::execute(img2dcm, {"-i", "BMP", bmp, TempPath("raw.dcm")}), 0);
  ASSERT_EQ(QProcess::execute(img2dcm, {jpg, TempPath("jpeg.dcm")}), 0);
  for (const char* name : {"raw.dcm", "jpeg.dcm"}) {
    SCOPED_TRACE(name);
    TMDIChild* doc = Open(TempPath(name));
    ASSERT_NE(doc, nullptr);
    const TIEBitmap& b = doc->Layers()[0].Bitmap();
    // The white border is 90 pixels on each side, so the width grows by 180. Picture point (x, y)
    // is found at (90 + x, 90 + y) in the checks below.
    ASSERT_EQ(b.Width(), 120 + 180);
    // The quarters inside the white border, in their colours.
    EXPECT_TRUE(Near(b.Pixel(90 + 10, 90 + 70), CreateRGB(20, 20, 220), 12));
    EXPECT_TRUE(Near(b.Pixel(90 + 110, 90 + 10), CreateRGB(20, 220, 20), 12));
    EXPECT_TRUE(Near(b.Pixel(90 + 110, 90 + 70), CreateRGB(230, 230, 30), 12));
  }
  EXPECT_EQ(Documents(), 2);
}

TEST_F(OpenPicture, ARealFileIsNeverTakenForASourceName) {
  QDir().mkpath(TempPath("close Clipboard"));
  // The path contains words that CreateMDIChild takes as special names when given alone, such as
  // close and Testbild. The width of 64 shows that the file was read and not the built-in test
  // picture, which is 580 wide.
  const QString path = Picture("close Clipboard/Testbild.jpg", 64, 48);
  TMDIChild* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->PictureWidth(), 64);
  EXPECT_EQ(doc->Caption(), path);
}

TEST_F(OpenPicture, NamesLikeEncryptedPicturesOfferDecryption) {
  const QString path = Picture("Foto_$.jpg");
  // No opens the picture as it is. The Pending check below confirms that the question was really
  // asked and used up this answer.
  Dialogs().Answer(vcl::mrNo);
  TMDIChild* c = Open(path);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(LastRequest().text, "Das Bild ist eventuell verschlüsselt! Jetzt entschlüsseln ?");
  EXPECT_EQ(Dialogs().Pending(), 0);
  // A plain name and a picture without the marker open without the question.
  EXPECT_NE(Open(Picture("Foto.jpg")), nullptr);
}

TEST_F(OpenPicture, RecentFilesKeepRealPathsAndShowAmpersands) {
  const QString amp = Picture("Tom & Jerry.jpg");
  ASSERT_NE(Open(amp), nullptr);
  ASSERT_NE(Open(amp), nullptr);  // a second opening adds no second item
  EXPECT_EQ(form->RecentFiles(), QStringList({amp}));
  // Item 26 is the first recent file, and item 25 becomes visible together with it. Item 27
  // staying hidden shows that the second opening made no second entry.
  QAction* first = form->DateiItems[26];
  EXPECT_TRUE(first->isVisible());
  EXPECT_TRUE(form->DateiItems[25]->isVisible());
  EXPECT_EQ(first->text(), opening::RecentCaption(amp));
  // Qt takes a single ampersand in a menu text as the shortcut mark, so the caption doubles it.
  // The list and the settings keep the real path with one.
  EXPECT_TRUE(first->text().contains("&&"));
  EXPECT_FALSE(form->DateiItems[27]->isVisible());
  EXPECT_EQ(form->IniCurrent("Load", "History1").toString(), amp);

  // Choosing the item opens the path with the ampersand.
  for (TMDIChild* c : form->MDIChildren()) delete c;
  first->trigger();
  ASSERT_TRUE(form->Active_Child(true));
  EXPECT_EQ(ActiveChild->Caption(), amp);
  EXPECT_EQ(ActiveChild->filename, "Tom & Jerry");
}

TEST_F(OpenPicture, TheFifthRecentFileMakesRoomForANewOne) {
  QStringList paths;
  for (int i = 1; i <= 6; ++i) paths << Picture(QString("p%1.jpg").arg(i), 20, 20);
  for (const QString& p : paths) ASSERT_NE(Open(p), nullptr);
  // Newest first and at most five: after six openings the first file, p1, has dropped out. The
  // five are shown by the items 26 to 30.
  EXPECT_EQ(form->RecentFiles(), QStringList({paths[5], paths[4], paths[3], paths[2], paths[1]}));
  for (int i = 26; i <= 30; ++i) EXPECT_TRUE(form->DateiItems[i]->isVisible()) << i;
}

TEST_F(OpenPicture, RecentFileGoneAtStartIsShownDisabled) {
  const QString kept = Picture("kept & safe.jpg", 10, 10);
  // Written before the second window is constructed, because that window takes its recent files
  // from the settings when it starts. One path exists, the other does not.
  WriteIni(QString("[Main]\n[Ver]\nVersion=7.09.00\n[Load]\nHistory1=%1\nHistory2=%2\n").arg(kept, TempPath("gone.jpg")).toUtf8());
  auto f = std::make_unique<TForm1>();
  EXPECT_EQ(f->DateiItems[26]->text(), opening::RecentCaption(kept));
  EXPECT_TRUE(f->DateiItems[26]->isEnabled());
  EXPECT_TRUE(f->DateiItems[27]->isVisible());
  EXPECT_FALSE(f->DateiItems[27]->isEnabled());
  EXPECT_FALSE(f->DateiItems[28]->isVisible());
}

TEST_F(OpenPicture, ExifOrientationTurnsThePictureUprightForAllEightValues) {
  const TIEBitmap original = Quarters(120, 80);
  for (int o = 1; o <= 8; ++o) {
    TMDIChild* doc = Open(Picture(QString("o%1.jpg").arg(o), 120, 80, o));
    ASSERT_NE(doc, nullptr) << o;
    TIEBitmap want = original;
    // The expected picture comes from the same turning function that is being relied on, so the
    // loop shows that the loader applies it. The check after the loop names a corner without its
    // help.
    IEAdjustOrientation(want, o);
    const TIEBitmap& got = doc->Layers()[0].Bitmap();
    ASSERT_EQ(got.Width(), want.Width()) << o;
    ASSERT_EQ(got.Height(), want.Height()) << o;
    // The middle of every quarter has the colour the upright picture has there.
    for (int qy : {1, 3})
      for (int qx : {1, 3}) {
        // Quarters 1 and 3 of 4 give the middles of the halves: for a width of 120 these are 30
        // and 90, far from the edges where JPEG mixes the colours.
        const int x = got.Width() * qx / 4, y = got.Height() * qy / 4;
        EXPECT_TRUE(Near(got.Pixel(x, y), want.Pixel(x, y))) << "orientation " << o << " at " << x << "," << y;
      }
    // The tag must go back to 1 once the pixels are upright. If it kept its value, a saved copy
    // would be turned a second time by the next reader.
    EXPECT_EQ(DocumentIOParams(doc).EXIF_Orientation, 1) << o;  // turned once
    EXPECT_TRUE(form->exif_image) << o;
  }
  // Orientation 6 is a quarter turn clockwise: the red top-left quarter goes top right.
  TMDIChild* six = Open(TempPath("o6.jpg"));
  const TIEBitmap& b = six->Layers()[0].Bitmap();
  // After the quarter turn the picture is 80 x 120, so this looks at (60, 30), the middle of the
  // top right quarter.
  EXPECT_TRUE(Near(b.Pixel(b.Width() * 3 / 4, b.Height() / 4), CreateRGB(220, 20, 20)));
}

TEST_F(OpenPicture, NewPicturesGetUniqueNames) {
  for (const char* want : {"Neu1", "Neu2", "Neu3"}) {
    TMDIChild* doc = NewPicture(200, 100);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->Caption(), want);
    EXPECT_EQ(doc->PictureWidth(), 200);
    EXPECT_EQ(doc->PictureHeight(), 100);
    EXPECT_EQ(doc->Layers()[0].Bitmap().Pixel(10, 10), CreateRGB(255, 255, 255));
  }
  EXPECT_EQ(browser->Memo2->Lines(), QStringList({"AVI"}));
  EXPECT_EQ(Documents(), 3);
}

TEST_F(OpenPicture, CancelledNewPictureMakesNothing) {
  Dialogs().Answer(vcl::mrCancel);
  form->New_ToolButtonClick();
  EXPECT_EQ(Documents(), 0);
}

TEST_F(OpenPicture, ZoomFilterFollowsThePictureSize) {
  // Starts from the fine filter, so that the change to rfFastLinear can only come from the size of
  // the new picture.
  form->ZoomIndex = int(rfLanczos3);
  TMDIChild* big = NewPicture(5000, 3000);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->ImageEnVect->ZoomFilter(), rfFastLinear);
  EXPECT_EQ(form->ZoomIndex, int(rfFastLinear));  // the setting follows
  TMDIChild* small = NewPicture(1000, 800);
  // The big picture had changed the shared setting, yet the small one gets the fine filter again:
  // the rule is applied anew for each document.
  EXPECT_EQ(small->ImageEnVect->ZoomFilter(), rfLanczos3);
}

TEST_F(OpenPicture, SizeWarningAboveSixThousandPixels) {
  // Exactly 6000 is still allowed without a warning; 6001 below is the first width that brings
  // one.
  ASSERT_NE(NewPicture(6000, 50), nullptr);  // no warning: an unexpected one fails the test
  form->NewImageForm()->Width_AdvSpinEdit->SetValue(6001);
  Dialogs().Answer(vcl::mrOk);  // the new-picture dialog
  // Answers are used in the order they are queued, so the dialog's comes before the warning's. The
  // warning does not stop the picture, hence two documents.
  Dialogs().Answer(vcl::mrOk);  // the warning
  form->New_ToolButtonClick();
  EXPECT_EQ(Documents(), 2);
  EXPECT_EQ(LastRequest().type, TMsgDlgType::mtWarning);
  EXPECT_EQ(LastRequest().text, opening::SizeWarningText());
}

TEST_F(OpenPicture, TestPictureSourceHasItsFixedSize) {
  mvtest::ProcessEvents();   // the first showing has placed the window
  form->resize(1200, 900);  // a work area that holds the whole document window
  mvtest::ProcessEvents();
  TMDIChild* doc = form->CreateMDIChild("Testbild", true);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->PictureWidth(), 580);
  EXPECT_EQ(doc->PictureHeight(), 420);
  // The canvas is 20 pixels wider than the picture's 580. That holds only if the window has room,
  // which is why the form is resized and its events are processed first.
  EXPECT_EQ(doc->ImageEnVect->width(), 600);
  // Given as a bare name, close makes no document, and the count stays at 1.
  EXPECT_EQ(form->CreateMDIChild("close", true), nullptr);
  EXPECT_EQ(Documents(), 1);
}

TEST_F(OpenPicture, RGBSplitGivesThreeGreyDocuments) {
  TMDIChild* src = Open(Picture("colours.jpg", 80, 60));
  ASSERT_NE(src, nullptr);
  const QString caption = src->Caption();
  // Gives the source an undo step and the changed mark, so the end of the test can show that the
  // split left both untouched.
  src->Proc().SaveUndoCaptioned("Negativ");
  src->Changed = true;
  form->RGBChannelsxClick();
  ASSERT_EQ(Documents(), 4);
  const QList<TMDIChild*> docs = form->MDIChildren();
  const char* names[3] = {"Red", "Green", "Blue"};
  for (int i = 0; i < 3; ++i) {
    // The source stays first in the list, so the channels are at 1 to 3 in the order red, green,
    // blue.
    TMDIChild* c = docs[i + 1];
    EXPECT_EQ(c->Caption(), QString(names[i]) + "_Channel" + caption);
    EXPECT_EQ(c->PixelFormat(), ie8g);
    EXPECT_TRUE(c->Changed);  // in no file yet: closing asks
    EXPECT_EQ(c->PictureWidth(), 80);
  }
  // The red quarter is bright in the red channel and dark in the blue one.
  EXPECT_GT(docs[1]->Layers()[0].Bitmap().ScanLine(10)[10], 180);
  EXPECT_LT(docs[3]->Layers()[0].Bitmap().ScanLine(10)[10], 70);
  EXPECT_TRUE(src->Changed);  // the source keeps its own state and its undo steps
  EXPECT_EQ(src->UndoCount(), 1);
  EXPECT_EQ(DocumentIOParams(src).FileName, caption);
}

TEST_F(OpenPicture, TwoDrawnRectanglesSeparateIntoTwoStraightDocuments) {
  TIEBitmap scan(800, 500);
  scan.Fill(CreateRGB(255, 255, 255));
  TIEBitmap a(260, 160), b(200, 150);
  a.Fill(CreateRGB(200, 30, 30));
  b.Fill(CreateRGB(30, 40, 190));
  // The corners opened by the turning are filled with the scan's own white, so they count as
  // background and not as part of the object.
  const TIEBitmap ta = IERotate(a, 5, true, CreateRGB(255, 255, 255));
  const TIEBitmap tb = IERotate(b, -8, true, CreateRGB(255, 255, 255));
  scan.CopyRect(ta, ta.Rect(), 30, 40);
  scan.CopyRect(tb, tb.Rect(), 450, 200);
  scan.FillRect(QRect(700, 20, 3, 3), CreateRGB(0, 0, 0));  // dust: counted, but no document
  TImageEnIO io(&scan);
  // PNG keeps the pixels exactly. JPEG noise around the edges could disturb the separation.
  const QString path = TempPath("scan.png");
  ASSERT_TRUE(io.SaveToFile(path));
  ASSERT_NE(Open(path), nullptr);
  form->SeparateObjectsClick();
  const QList<TMDIChild*> docs = form->MDIChildren();
  // The scan itself and two objects. The speck is left out but still uses up number 1, so the
  // captions begin at Pic_2.
  ASSERT_EQ(docs.size(), 3);
  EXPECT_EQ(docs[1]->Caption(), "Pic_2");  // the dust at the top is box 1
  EXPECT_EQ(docs[2]->Caption(), "Pic_3");
  const struct { int w, h; TRGB c; } want[2] = {{260, 160, CreateRGB(200, 30, 30)}, {200, 150, CreateRGB(30, 40, 190)}};
  for (int k = 0; k < 2; ++k) {
    const TIEBitmap& p = docs[k + 1]->Layers()[0].Bitmap();
    // A few pixels of play for the resampling at the edges. Without straightening, a width of 260
    // tilted by 5 degrees would rise by about 23 pixels, and the corner checks below would hit the
    // white background.
    EXPECT_NEAR(p.Width(), want[k].w, 4) << k;
    EXPECT_NEAR(p.Height(), want[k].h, 4) << k;
    // Straight: the corners are the rectangle's colour, not background.
    for (QPoint pt : {QPoint(3, 3), QPoint(p.Width() - 4, 3), QPoint(3, p.Height() - 4), QPoint(p.Width() - 4, p.Height() - 4)})
      EXPECT_TRUE(Near(p.Pixel(pt.x(), pt.y()), want[k].c)) << k << " corner " << pt.x() << "," << pt.y();
    EXPECT_TRUE(docs[k + 1]->Changed) << k;
  }
}

// A picture that only a command made (here the clipboard's) is in no file:
// it stays changed through the document refresh and closing asks; saved, it
// closes unasked. A blank new picture closes unasked from the start.
TEST_F(OpenPicture, PicturesMadeByACommandAskBeforeClosingABlankOneDoesNot) {
  QImage img(20, 10, QImage::Format_RGB32);
  img.fill(QColor(10, 200, 30));
  ASSERT_TRUE(platform::PutClipboardPicture(img));
  form->BildausZwischenablage1Click();
  platform::ClearClipboardPicture();
  ASSERT_TRUE(form->Active_Child(true));
  // A QPointer turns null when its document is deleted, so the test can ask later whether the
  // window really went.
  QPointer<TMDIChild> made = ActiveChild.data();
  ASSERT_EQ(made->Caption(), "Clipboard");
  EXPECT_EQ(made->UndoCount(), 0);
  // Runs the refresh of the document state, which must not clear the changed mark of a picture
  // that is in no file.
  form->Active_Child(false);
  EXPECT_TRUE(made->Changed);
  Dialogs().Answer(vcl::mrCancel);
  made->close();
  EXPECT_TRUE(made);
  EXPECT_EQ(LastRequest().text, "Bild speichern unter \"Clipboard\" ?");

  QPointer<TMDIChild> blank = NewPicture(30, 20);
  ASSERT_TRUE(blank);
  form->Active_Child(false);
  EXPECT_FALSE(blank->Changed);
  // Remembers the number of requests so far, so that closing the blank picture can be shown to add
  // none.
  const size_t asked = Dialogs().Requests().size();
  blank->close();
  // Deletion is put off to the event loop. Sending the deferred deletes here carries it out at
  // once; before that, the pointer would still be set.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(blank);
  EXPECT_EQ(Dialogs().Requests().size(), asked);

  Dialogs().Answer(vcl::mrOk, TempPath("kept.png"));
  ASSERT_TRUE(form->SaveAsDocument(made));
  form->Active_Child(false);
  EXPECT_FALSE(made->Changed);
  made->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(made);
  EXPECT_EQ(Dialogs().Pending(), 0);
}

TEST_F(OpenPicture, OnlyFilesThatOpenEnterTheRecentFiles) {
  const QString broken = TempPath("broken.png"), good = Picture("good.jpg", 20, 20);
  QFile f(broken);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Begins like a PNG but holds no picture, so the file exists and fails only in the reader.
  // Together with the missing file this covers both ways an opening can fail.
  f.write("\x89PNG this is no picture");
  f.close();
  Dialogs().Answer(vcl::mrOk);  // missing
  EXPECT_EQ(Open(TempPath("gone.jpg")), nullptr);
  Dialogs().Answer(vcl::mrOk);  // unreadable
  EXPECT_EQ(Open(broken), nullptr);
  EXPECT_EQ(form->RecentFiles(), QStringList());
  ASSERT_NE(Open(good), nullptr);
  EXPECT_EQ(form->RecentFiles(), QStringList({good}));
  EXPECT_EQ(Dialogs().Pending(), 0);
}

TEST_F(OpenPicture, ReloadAsksAndRestoresTheFile) {
  const QString path = Picture("reload.jpg", 50, 40);
  TMDIChild* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  // Stands for an edit: a width of 10 means the document was left alone, 50 means the file was
  // read again.
  doc->SetPicture(TIEBitmap(10, 10));
  doc->Changed = true;
  Dialogs().Answer(vcl::mrNo);
  form->Reload_ToolButtonClick();
  EXPECT_EQ(doc->PictureWidth(), 10);
  EXPECT_EQ(LastRequest().text, path + ", Datei neu laden, sicher ? Alle Änderungen gehen verloren !");
  Dialogs().Answer(vcl::mrYes);
  form->Reload_ToolButtonClick();
  EXPECT_EQ(doc->PictureWidth(), 50);
  EXPECT_FALSE(doc->Changed);
  EXPECT_EQ(doc->UndoCount(), 0);

  QFile::remove(path);
  // A single answer is enough, because the missing file is reported without asking the reload
  // question first.
  Dialogs().Answer(vcl::mrOk);
  form->Reload_ToolButtonClick();
  EXPECT_EQ(LastRequest().type, TMsgDlgType::mtWarning);
  EXPECT_EQ(LastRequest().text, path + ", Reload Error ! Datei nicht gefunden !");
}

TEST_F(OpenPicture, PictureFromTheClipboard) {
  // The clipboard may hold something from before, so it is emptied to make sure of the message for
  // no picture. It is emptied again at the end for the tests that follow.
  platform::ClearClipboardPicture();
  Dialogs().Answer(vcl::mrOk);
  form->BildausZwischenablage1Click();
  EXPECT_EQ(Documents(), 0);
  EXPECT_TRUE(LastRequest().text.startsWith("Kein Bild in der Zwischenablage !"));

  QImage img(33, 22, QImage::Format_RGB32);
  img.fill(QColor(10, 200, 30));
  ASSERT_TRUE(platform::PutClipboardPicture(img));
  form->BildausZwischenablage1Click();
  ASSERT_TRUE(form->Active_Child(true));
  EXPECT_EQ(ActiveChild->Caption(), "Clipboard");
  EXPECT_EQ(ActiveChild->PictureWidth(), 33);
  EXPECT_EQ(ActiveChild->Layers()[0].Bitmap().Pixel(5, 5), CreateRGB(10, 200, 30));
  platform::ClearClipboardPicture();
}

TEST_F(OpenPicture, WallpaperIsWrittenAndAnUnansweredDesktopIsReported) {
  qputenv("XDG_CURRENT_DESKTOP", "");
  // Points the session bus to a socket that does not exist, so that no desktop can answer the
  // request.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
  // With a live desktop session the test would really change the wallpaper.
  if (QDBusConnection::sessionBus().isConnected()) GTEST_SKIP() << "a desktop session bus is running";
  ASSERT_NE(Open(Picture("wall.jpg", 40, 30)), nullptr);
  Dialogs().Answer(vcl::mrYes);
  Dialogs().Answer(vcl::mrOk);
  form->Wallpaper_SpeedButtonClick();
  const QString bmp = ProgramDir() + "Mervalo_Picture.bmp";
  ASSERT_TRUE(QFile::exists(bmp));
  // Looks at the format of the file and not just at its presence, since the picture opened was a
  // JPEG.
  EXPECT_EQ(TImageEnIO::FindFileFormat(bmp), ioBMP);
  // Guards the index below: both the question and the report must have come.
  ASSERT_GE(Dialogs().Requests().size(), 2u);
  EXPECT_EQ(Dialogs().Requests()[0].text, "Aktuelles Bild als Windowshintergrundbild verwenden ?");
  EXPECT_TRUE(LastRequest().text.contains(bmp));
  qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

TEST_F(OpenPicture, VideosAreHandedToThePlayer) {
  const QString video = TempPath("clip.mp4");
  QFile f(video);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The content is plain text, so the file goes to the player because of its name and not its
  // data.
  f.write("not really a video");
  f.close();
  QString handed;
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    if (auto* p = dynamic_cast<TfrmPlayer*>(rq.dialog)) handed = p->OpenDialogFileName;
    return vcl::TDialogAnswer{vcl::mrCancel};
  });
  EXPECT_EQ(Open(video), nullptr);
  EXPECT_EQ(handed, video);
  EXPECT_EQ(Documents(), 0);
}

TEST_F(OpenPicture, ZipFilesOpenTheirFirstPicture) {
  const QString python = QStandardPaths::findExecutable("python3");
  if (python.isEmpty()) GTEST_SKIP() << "python3 writes the test archives";
  const QString pic = Picture("inner.jpg", 30, 20);
  const QString zip = TempPath("pics.zip"), empty = TempPath("empty.zip");
  // The first archive stores its picture under a path that climbs out of the folder; the caption
  // below shows that only the file name is used and the picture lands in temp/zip. The second
  // archive has a text file and no picture.
  ASSERT_EQ(QProcess::execute(python, {"-c",
                                       "import zipfile,sys\n"
                                       "z=zipfile.ZipFile(sys.argv[1],'w'); z.write(sys.argv[2],'../deep/inner.jpg'); z.close()\n"
                                       "zipfile.ZipFile(sys.argv[3],'w').writestr('notes.txt','x')\n",
                                       zip, pic, empty}),
            0);
  TMDIChild* doc = Open(zip);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->PictureWidth(), 30);
  EXPECT_EQ(doc->Caption(), ProgramDir() + "temp/zip/inner.jpg");
  // Its pictures fill the page strip, without the page-set buttons.
  EXPECT_TRUE(doc->tiffmultiload);
  EXPECT_EQ(form->TN_ImageEnMView->ImageCount(), 1);
  EXPECT_TRUE(form->Tiff_AdvToolBar->isVisible());
  EXPECT_FALSE(form->SavePage_AdvGlowButton->isVisible());
  Dialogs().Answer(vcl::mrOk);
  // The result is not looked at, because the document from the first archive is still open and
  // current. The message and the unchanged count show that nothing was added.
  Open(empty);
  EXPECT_EQ(LastRequest().text, "Keine Bilder in ZIP-Datei vorhanden !");
  EXPECT_EQ(Documents(), 1);
  // The unpacked pictures go at the close.
  Open(zip);
  EXPECT_TRUE(QFile::exists(ProgramDir() + "temp/zip/inner.jpg"));
  FirstActivationDone = true;
  form->FormClose();
  EXPECT_TRUE(QDir(ProgramDir() + "temp/zip").entryList(QDir::Files).isEmpty());
}

TEST_F(OpenPicture, OpenCommandTakesTheChosenFileAndRemembersTheFolder) {
  const QString path = Picture("chosen.jpg", 25, 25);
  Dialogs().Handle([path](const vcl::TDialogRequest& rq) {
    EXPECT_EQ(rq.kind, vcl::TDialogRequest::OpenFile);
    vcl::TDialogAnswer a{vcl::mrOk, path};
    // The dialog also reports the chosen file type, which a plain queued answer with a path would
    // not set here. The window has to keep it in open_filterindex.
    a.filterIndex = 3;
    return a;
  });
  form->Open2Click();
  ASSERT_TRUE(form->Active_Child(true));
  EXPECT_EQ(ActiveChild->Caption(), path);
  EXPECT_EQ(form->load_dir, TempPath(""));
  EXPECT_EQ(form->open_filterindex, 3);
  // After the command the global no longer holds the full path but the bare name without folder
  // and extension.
  EXPECT_EQ(LoadFileName, "chosen");
}

TEST_F(OpenPicture, AMultiPageTiffOpensItsFirstPageWithThePageStrip) {
  const QString tif = TempPath("pages.tif");
  TIEBitmap first(40, 30), second(70, 50);
  first.Fill(CreateRGB(200, 0, 0));
  second.Fill(CreateRGB(0, 0, 200));
  for (TIEBitmap* page : {&first, &second}) {
    TImageEnIO io(page);
    // Each call appends a page and the first one creates the file. The pages differ in size, so
    // the width of 40 below identifies the first.
    ASSERT_TRUE(io.InsertToFileTIFF(tif)) << io.LastError().toStdString();
  }
  TMDIChild* doc = Open(tif);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->PictureWidth(), 40);
  EXPECT_TRUE(doc->TifPdfZip);
  EXPECT_TRUE(doc->tiffmultiload);
  EXPECT_TRUE(form->Tiff_AdvToolBar->isVisible());
  EXPECT_EQ(form->TN_ImageEnMView->ImageCount(), 2);
}

TEST_F(OpenPicture, LoadingIntoThePageSetDocumentReplacesItsPicture) {
  TMDIChild* pages = Open(Picture("page1.jpg", 60, 40));
  ASSERT_NE(pages, nullptr);
  // Names the document that loadfile(false) loads into. With false the picture replaces that
  // document's content and no new window is opened.
  MultiPageChild = pages;
  LoadFileName = Picture("page2.jpg", 90, 30);
  form->loadfile(false);
  EXPECT_EQ(Documents(), 1);
  EXPECT_EQ(pages->PictureWidth(), 90);
  EXPECT_EQ(pages->Caption(), LoadFileName);
  EXPECT_EQ(pages->openfilename, LoadFileName);
  EXPECT_EQ(pages->filename, TempPath("page2"));
  EXPECT_EQ(form->RecentFiles().size(), 1);  // only openings in a new window are recent files
  // The global would otherwise still name this document after the window is destroyed.
  MultiPageChild = nullptr;
}

TEST_F(OpenPicture, NamedSourcesTakeTheirPicturesFromTheirProviders) {
  TIEBitmap frame(300, 200);
  frame.Fill(CreateRGB(0, 128, 255));
  // The last field tells whether the provider's pixels reach the document. Where it is false, only
  // the size is taken from the frame and the layer stays white.
  struct Case { const char* name; opening::TSource source; bool copies; } cases[] = {
      {"Desktop", opening::TSource::Desktop, false},       {"Pic_7", opening::TSource::PicStrip, false},
      {"AVI_Video1", opening::TSource::AVIVideo, false},   {"MervScan2", opening::TSource::MervScan, false},
      {"VideoCapture", opening::TSource::VideoCapture, true}, {"Collage", opening::TSource::Collage, true},
      {"SnapDesk_1", opening::TSource::SnapDesk, true},
  };
  for (const Case& c : cases) {
    opening::SetSourceProvider(c.source, [&frame] { return frame; });
    TMDIChild* doc = form->CreateMDIChild(c.name, true);
    ASSERT_NE(doc, nullptr) << c.name;
    EXPECT_EQ(doc->Caption(), c.name);
    EXPECT_EQ(doc->PictureWidth(), 300) << c.name;
    EXPECT_EQ(doc->PictureHeight(), 200) << c.name;
    // Sized-only sources stay blank: their callers copy the pixels in.
    EXPECT_EQ(doc->Layers()[0].Bitmap().Pixel(5, 5), c.copies ? CreateRGB(0, 128, 255) : CreateRGB(255, 255, 255)) << c.name;
    EXPECT_EQ(doc->UndoCount(), 0);
    // The provider refers to the local frame, so it is removed before the frame goes out of scope
    // and before the next case.
    opening::SetSourceProvider(c.source, {});
  }
  // Without a provider the document is blank at the new-picture dialog's size.
  form->NewImageForm()->Width_AdvSpinEdit->SetValue(123);
  form->NewImageForm()->Height_AdvSpinEdit->SetValue(45);
  TMDIChild* doc = form->CreateMDIChild("Desktop", true);
  // The name Desktop gave 300 x 200 while its provider was set. Without one it falls back to the
  // values just entered in the dialog, 123 x 45.
  EXPECT_EQ(doc->PictureWidth(), 123);
  EXPECT_EQ(doc->PictureHeight(), 45);
}

TEST_F(OpenPicture, DicomPicturesGetTheirCaptionsAndAWhiteBorder) {
  const QString path = TempPath("scan.dcm");
  DcmFileFormat ff;
  DcmDataset* ds = ff.getDataset();
  ds->putAndInsertString(DCM_SOPClassUID, UID_SecondaryCaptureImageStorage);
  ds->putAndInsertString(DCM_SOPInstanceUID, "1.2.3.4.5.6.7");
  ds->putAndInsertString(DCM_PatientName, "Doe^John");
  ds->putAndInsertString(DCM_PhotometricInterpretation, "MONOCHROME2");
  ds->putAndInsertUint16(DCM_SamplesPerPixel, 1);
  ds->putAndInsertUint16(DCM_Rows, 100);
  ds->putAndInsertUint16(DCM_Columns, 130);
  ds->putAndInsertUint16(DCM_BitsAllocated, 8);
  ds->putAndInsertUint16(DCM_BitsStored, 8);
  ds->putAndInsertUint16(DCM_HighBit, 7);
  ds->putAndInsertUint16(DCM_PixelRepresentation, 0);
  // One byte for each of the 130 x 100 pixels. In MONOCHROME2 the lowest value is the darkest, so
  // zeros make a black picture that stands out from the white border.
  std::vector<Uint8> px(130 * 100, 0);
  ds->putAndInsertUint8Array(DCM_PixelData, px.data(), unsigned(px.size()));
  ASSERT_TRUE(ff.saveFile(QFile::encodeName(path).constData(), EXS_LittleEndianExplicit).good());
  TMDIChild* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->PictureWidth(), 130 + 180);
  EXPECT_EQ(doc->PictureHeight(), 100 + 180);
  const TIEBitmap& b = doc->Layers()[0].Bitmap();
  EXPECT_EQ(b.Pixel(2, 2), CreateRGB(255, 255, 255));
  // The border of 90 is added to both coordinates, so this is column 65 and row 90 of the black
  // picture itself.
  EXPECT_EQ(b.Pixel(90 + 65, 90 + 90), CreateRGB(0, 0, 0));
  EXPECT_FALSE(DocumentIOParams(doc).DICOM_Tags.isEmpty());
}

TEST_F(OpenPicture, ReloadAfterTheExifDialogReadsAtOnce) {
  const QString path = Picture("exif.jpg", 50, 40);
  TMDIChild* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  doc->SetPicture(TIEBitmap(10, 10));
  QObject exifButton;
  // The command goes by the sender's object name, so a bare QObject with that name can stand in
  // for the real button.
  exifButton.setObjectName("Exif_AdvGlowButton");
  form->Reload_ToolButtonClick(&exifButton);  // no question: an unexpected one fails the test
  EXPECT_EQ(doc->PictureWidth(), 50);
}

TEST_F(OpenPicture, TheEnglishInterfaceNamesAndReportsInEnglish) {
  form->german = false;
  TMDIChild* doc = NewPicture(20, 20);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->Caption(), "New1");
  Dialogs().Answer(vcl::mrOk);
  Open(TempPath("none.png"));
  EXPECT_EQ(LastRequest().text, TempPath("none.png") + " File not exists !");
}

TEST_F(OpenPicture, OpenButtonLeftClickAsksForAFileRightClickDoesNot) {
  // The right button opens the video player, no file dialog.
  bool player = false;
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    // Both conditions are needed: a modal dialog that is the player, and not a file dialog.
    player = rq.kind == vcl::TDialogRequest::Modal && dynamic_cast<TfrmPlayer*>(rq.dialog);
    return vcl::TDialogAnswer{vcl::mrCancel, {}, {}, 1};
  });
  QTest::mouseClick(form->Open_AdvGlowButton, Qt::RightButton);
  EXPECT_TRUE(player);
  ASSERT_EQ(Dialogs().Requests().size(), 1u);
  Dialogs().Answer(vcl::mrCancel);
  QTest::mouseClick(form->Open_AdvGlowButton, Qt::LeftButton);
  ASSERT_EQ(Dialogs().Requests().size(), 2u);
  EXPECT_EQ(Dialogs().Requests()[1].kind, vcl::TDialogRequest::OpenFile);
  EXPECT_EQ(Documents(), 0);
}

TEST_F(OpenPicture, ALayeredFileOpensWithItsLayers) {
  TIELayerList layers;
  layers.Reset(90, 70);
  TIEBitmap top(30, 20);
  top.Fill(CreateRGB(0, 0, 255));
  const int t = layers.LayersAdd(top, 10, 10);
  layers[t].Name = "Simple Text 1";
  // Saved with the upper layer current, while the opened document starts on layer 0. The file's
  // current layer is thus not carried over.
  layers.SetLayersCurrent(t);
  const QString path = TempPath("work.ien");
  TIEVObject box;
  box.Kind = iekBOX;
  box.Left = 3;
  box.Width = 20;
  box.Height = 10;
  const TIEVObjectList objects = {box};
  QString error;
  // The objects are passed separately, since the layer list does not contain them.
  ASSERT_TRUE(SaveLayersToFile(layers, nullptr, path, &error, &objects)) << error.toStdString();
  TMDIChild* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->LayerCount(), 2);
  EXPECT_EQ(doc->CurrentLayerIndex(), 0);
  EXPECT_EQ(doc->Layers()[0].Name, "Hintergrund");
  EXPECT_EQ(doc->Layers()[1].Name, "Simple Text 1");
  EXPECT_EQ(doc->PictureWidth(), 90);
  // The canvas's vector objects come back with the layers.
  ASSERT_EQ(doc->ImageEnVect->ObjectsCount(), 1);
  EXPECT_TRUE(doc->ImageEnVect->Objects()[0].SameContent(box));
}

TEST_F(OpenPicture, ChannelSplitWithoutADocumentMakesNothing) {
  EXPECT_EQ(form->CreateMDIChild("RGB_Channel", true), nullptr);
  EXPECT_EQ(Documents(), 0);
}

TEST_F(OpenPicture, NewPictureTakesTheDialogsColoursAndStyle) {
  TNew_Image_Form* dialog = form->NewImageForm();
  dialog->Style_ComboBox->SetItemIndex(int(iebsGradient));
  // The colours are set in the form's NewImage and not in the dialog's controls. The document must
  // show them exactly, and these first settings must not mark it as changed.
  form->NewImage.New_image_color = 0x00FF00;
  form->NewImage.new_image_Gradient_color = 0x0000FF;
  TMDIChild* doc = NewPicture(64, 32);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->ImageEnVect->BackgroundStyle(), iebsGradient);
  EXPECT_EQ(doc->ImageEnVect->Background(), 0x00FF00u);
  EXPECT_EQ(doc->ImageEnVect->BackgroundGradientEndColor(), 0x0000FFu);
  EXPECT_FALSE(doc->Changed);
}

TEST_F(OpenPicture, MenuCommandsWithoutADocumentDoNothing) {
  for (QAction* a : {static_cast<QAction*>(form->Reload2), static_cast<QAction*>(form->setWallpaper2),
                     static_cast<QAction*>(form->RGBChannelsx), static_cast<QAction*>(form->SeparateObjects)}) {
    ASSERT_NE(a, nullptr);
    a->trigger();  // an unexpected message fails the test
  }
  EXPECT_EQ(Documents(), 0);
  ASSERT_NE(Open(Picture("menu.jpg", 30, 20)), nullptr);
  // The same item now works with a document open, so the silence above came from the missing
  // document and not from an item without a command.
  form->RGBChannelsx->trigger();
  EXPECT_EQ(Documents(), 4);
}

// The whole start with a picture on the command line: it opens in a document
// before the window closes, and the closing keeps it as a recent file.
class OpenAtStart : public mvtest::ShellTest {};

TEST_F(OpenAtStart, APictureOnTheCommandLineOpensInADocument) {
  Dialogs().AnswerAllWith(vcl::mrOk);  // the start's own notes about how it was started
  QDir().mkpath(TempPath(""));
  TIEBitmap b(48, 36);
  b.Fill(CreateRGB(20, 90, 200));
  TImageEnIO io(&b);
  const QString pic = TempPath("start.png");
  ASSERT_TRUE(io.SaveToFile(pic));
  // Stays -1 if the callback never runs, which the check for 1 would then show.
  int documents = -1;
  QString caption;
  app::MervaloMain({"open", pic}, {[&](TForm1& f) {
                     // Lets the event loop run until the first activation is over, at most 50
                     // rounds, so that a start that never gets there fails the test and does not
                     // hang it.
                     for (int i = 0; i < 50 && !FirstActivationDone; ++i) mvtest::ProcessEvents(5);
                     documents = int(f.MDIChildren().size());
                     if (f.Active_Child(true)) caption = ActiveChild->Caption();
                     for (TMDIChild* c : f.MDIChildren()) c->Changed = false;
                     f.close();
                     return 0;
                   }});
  EXPECT_EQ(documents, 1);
  EXPECT_EQ(caption, pic);
  // Read after the whole start has returned, because the recent file has to be in the settings
  // once the window is closed.
  EXPECT_TRUE(ReadIni().contains(("History1=" + pic).toUtf8()));
}

}  // namespace

namespace {

// The start with a name that is no picture file; the documents it made.
int StartWith(mvtest::DialogScript& dialogs, const QStringList& args) {
  dialogs.AnswerAllWith(vcl::mrOk);
  // The -1 is returned if the callback is never reached, so a start that fails early is not
  // mistaken for one without documents.
  int documents = -1;
  app::MervaloMain(args, {[&](TForm1& f) {
                     for (int i = 0; i < 50 && !FirstActivationDone; ++i) mvtest::ProcessEvents(5);
                     documents = int(f.MDIChildren().size());
                     f.close();
                     return 0;
                   }});
  return documents;
}

TEST_F(OpenAtStart, AFifoOnTheCommandLineGivesAMessageAndNoDocument) {
  QDir().mkpath(TempPath(""));
  const QString fifo = TempPath("pipe.png");
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  EXPECT_EQ(StartWith(Dialogs(), {"open", fifo}), 0);
  // The start may show notes of its own as well, so all texts are joined and searched and not just
  // the last one.
  EXPECT_TRUE(Dialogs().Texts().join('|').contains(fifo + "\nist keine Bilddatei")) << Dialogs().Texts().join('|').toStdString();
}

TEST_F(OpenAtStart, ADeviceInTheHandOverGivesAMessageAndNoDocument) {
  // The path is left in the hand-over before the start, and the arguments carry no file. The start
  // must therefore find it there, refuse the device and empty the entry.
  platform::WriteHandOver(QStringLiteral("ImgName"), QStringLiteral("/dev/zero"));
  EXPECT_EQ(StartWith(Dialogs(), {"open"}), 0);
  EXPECT_TRUE(Dialogs().Texts().join('|').contains("/dev/zero\nist keine Bilddatei")) << Dialogs().Texts().join('|').toStdString();
  EXPECT_TRUE(platform::ReadHandOver(QStringLiteral("ImgName")).isEmpty()) << "the hand-over is used once";
}

}  // namespace
