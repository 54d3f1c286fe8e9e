// The metadata commands of the main window on real files: removing the EXIF
// or IPTC data reaches the file with the next save, the EXIF and IPTC windows
// refuse pictures that are not files (or not JPEG/TIFF), and the stamp
// writes into the current layer as one undo step.
#include <QDir>
#include <QTreeWidget>
#include <exiv2/exiv2.hpp>

#include "MainWindowTestSupport.h"
#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "app/OpenDocument.h"
#include "browser/Exif_Unit.h"
#include "browser/Iptc_Unit.h"
#include "imagepack/IEInfoStamp.h"
#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/TImageEnView.h"
#include "mytools/StringTable.h"
#include "print/PrintUnit.h"
#include "text/InfoStampStyle.h"

using vcl::mrNo, vcl::mrOk, vcl::mrYes;

namespace {

// Runs the main window's metadata commands against JPEG files that each test writes for itself.
// WritePhoto saves a picture with EXIF and IPTC data, Open loads it through the global
// LoadFileName, and the commands then act on the current document. Dialog answers and handlers
// have to be queued before the command that raises the dialog. The document's parameters are read
// through DocumentIOParams and the file on disk through Exiv2, so a change held in memory can be
// told from one that was saved.
class MetadataCommands : public mvtest::MainWindowTest<> {
protected:
  // A photo with shooting data and an IPTC name, opened as a document.
  QString WritePhoto(const QString& name) {
    TImageEnIO io;
    io.IEBitmap()->Allocate(120, 90, ie24RGB);
    io.IEBitmap()->Fill(CreateRGB(200, 210, 220));
    TIOParams& p = io.Params();
    p.EXIF_HasEXIFData = true;
    p.EXIF_Make = QStringLiteral("Canon");
    p.EXIF_FocalLength = 35;
    p.EXIF_FNumber = 8;
    p.EXIF_ExposureTime = 1.0 / 125;
    p.EXIF_ISOSpeedRatings[0] = 100;
    p.EXIF_DateTimeOriginal = QStringLiteral("2023:07:14 12:00:00");
    // Record 2, dataset 5 is the IPTC object name. The IPTC window test reads the same text back
    // as Value(1).
    p.IPTC_Info.AddStringData(2, 5, QStringLiteral("Sommer"));
    const QString path = TempPath(name);
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and so compile only
    // in void functions. The path is returned even after a failed save.
    EXPECT_TRUE(io.SaveToFile(path)) << io.LastError().toStdString();
    return path;
  }
  TMDIChild* Open(const QString& path) {
    LoadFileName = path;
    form->loadfile(true);
    EXPECT_TRUE(form->Active_Child(true));
    return ActiveChild;
  }
  static bool FileHasExif(const QString& path) {
    // The file is opened anew on each call, so the answer reflects the disk at that moment. Exiv2
    // fills exifData only in readMetadata; without that call the data would look empty for every
    // file.
    auto img = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    img->readMetadata();
    return !img->exifData().empty();
  }
  static bool FileHasIptc(const QString& path) {
    auto img = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    img->readMetadata();
    return !img->iptcData().empty();
  }
  QString LastMessage() { return Dialogs().Requests().empty() ? QString() : Dialogs().Requests().back().text; }
};

TEST_F(MetadataCommands, RemovingTheDataReachesTheFileWithTheNextSave) {
  const QString path = WritePhoto("foto.jpg");
  TMDIChild* doc = Open(path);
  ASSERT_TRUE(doc);
  EXPECT_TRUE(form->exif_image);
  EXPECT_TRUE(form->DocControlEnabled("NoExif_AdvGlowButton"));
  EXPECT_TRUE(form->DocControlEnabled("ExifStamp_AdvGlowButton"));

  // No keeps everything.
  Dialogs().Answer(mrNo);
  form->NoExif_ToolButtonClick();
  EXPECT_TRUE(DocumentIOParams(doc).EXIF_HasEXIFData);
  EXPECT_FALSE(doc->Changed);

  Dialogs().Answer(mrYes);
  form->NoExif_ToolButtonClick();
  EXPECT_EQ(LastMessage(), "Sollen jetzt alle Exif-Daten im Bild gelöscht werden ?");
  // The removal first touches only the document's parameters. The file still holds its EXIF data
  // here, and Changed is what tells the user that a save is due.
  EXPECT_FALSE(DocumentIOParams(doc).EXIF_HasEXIFData);
  EXPECT_TRUE(FileHasExif(path));  // not before the save
  EXPECT_TRUE(doc->Changed);
  Dialogs().AnswerAllWith(mrYes);
  form->Speichern1Click();
  EXPECT_FALSE(FileHasExif(path));
  // Removing EXIF must leave the IPTC block alone. This also gives the second half of the test
  // something to remove.
  EXPECT_TRUE(FileHasIptc(path));

  Dialogs().Answer(mrYes);
  form->NoIPTC_AdvGlowButtonClick();
  EXPECT_EQ(LastMessage(), "Sollen jetzt alle IPTC-Daten im Bild gelöscht werden ?");
  Dialogs().AnswerAllWith(mrYes);
  form->Speichern1Click();
  EXPECT_FALSE(FileHasIptc(path));
}

TEST_F(MetadataCommands, TheWindowsNeedAFileOfTheRightKind) {
  // A picture that is no file yet: text 189 for both windows.
  auto* fresh = new TMDIChild();
  fresh->SetCaption("Neu1");
  TIEBitmap pic(20, 20);
  fresh->SetPicture(pic);
  form->AdoptMDIChild(fresh);
  Dialogs().Answer(mrOk);
  form->Exif_ToolButtonClick();
  // The text number is shifted by LangOffset, so the expected message follows the interface
  // language: with an offset of 10000, text 189 is entry 10189.
  EXPECT_EQ(LastMessage(), mytools::LoadResText(189 + LangOffset));
  Dialogs().Answer(mrOk);
  form->IptcDataxClick(form.get());
  EXPECT_EQ(LastMessage(), mytools::LoadResText(189 + LangOffset));

  // A PNG file: text 190.
  TImageEnIO io;
  io.IEBitmap()->Allocate(10, 10, ie24RGB);
  ASSERT_TRUE(io.SaveToFile(TempPath("bild.png")));
  Open(TempPath("bild.png"));
  Dialogs().Answer(mrOk);
  form->Exif_ToolButtonClick();
  EXPECT_EQ(LastMessage(), mytools::LoadResText(190 + LangOffset));

  // A JPEG: the EXIF window shows the file's lines; the IPTC window the document's.
  TMDIChild* photo = Open(WritePhoto("urlaub.jpg"));
  ASSERT_TRUE(photo);
  QStringList shown;
  Dialogs().Handle([&shown](const vcl::TDialogRequest& rq) {
    if (auto* e = qobject_cast<TExif_Form*>(rq.dialog)) {
      e->show();  // its activation shows the first entry of the selection list
      shown = e->Memo;
    }
    return vcl::TDialogAnswer{vcl::mrCancel};
  });
  form->Exif_ToolButtonClick();
  EXPECT_TRUE(shown.contains("Make:Canon")) << shown.join(", ").toStdString();
  EXPECT_TRUE(shown.contains("ISO: 100"));
  EXPECT_TRUE(form->exif_image);
  EXPECT_TRUE(form->DocControlEnabled("NoExif_AdvGlowButton"));
  // The list is shared by both handlers. Without emptying it, the EXIF lines would still be in it
  // and the size check of 2 below would fail.
  shown.clear();
  Dialogs().Handle([&shown](const vcl::TDialogRequest& rq) {
    if (auto* v = qobject_cast<TIptc_Form*>(rq.dialog)) {
      v->show();
      shown << v->FileName() << v->Value(1);
    }
    return vcl::TDialogAnswer{vcl::mrCancel};
  });
  form->IptcDataxClick(form.get());
  ASSERT_EQ(shown.size(), 2);
  EXPECT_EQ(shown[1], "Sommer");  // "Kurzbezeichnung" of the document's file
}

TEST_F(MetadataCommands, TheExifWindowPrintsAnImageOfItself) {
  const QString path = WritePhoto("druck.jpg");
  TExif_Form editor(form.get());
  editor.Target = form->ExifTarget();
  // Replaces the window's own selection by this one file. The path is captured by value, so the
  // callback does not depend on the local variable.
  editor.Target.Selection = [path] { return QStringList{path}; };
  editor.tnexif = true;
  int printedWidth = 0;
  bool photoOff = false;
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    if (auto* p = qobject_cast<TPrint_form*>(rq.dialog)) {
      p->show();
      // The width is noted while the print dialog is being handled and compared after the command
      // returns. The initial 0 would show that no print dialog came.
      printedWidth = p->ImageEnView3->IEBitmap().Width();
      photoOff = !p->Foto_AdvOfficeCheckBox->isEnabled() && p->PageList().isEmpty();
      EXPECT_FALSE(editor.Next_Button->isVisibleTo(&editor));  // the steps are not printed
    }
    return vcl::TDialogAnswer{vcl::mrCancel};
  });
  editor.PrintButtonClick();
  EXPECT_EQ(printedWidth, editor.width());
  EXPECT_TRUE(photoOff);
  // isVisibleTo asks whether the button would show if the editor did, so it works although the
  // test never shows the editor. The button has to come back once the image is taken.
  EXPECT_TRUE(editor.Next_Button->isVisibleTo(&editor));
}

TEST_F(MetadataCommands, StampIsOneUndoStepOnTheCurrentLayer) {
  TMDIChild* doc = Open(WritePhoto("stempel.jpg"));
  ASSERT_TRUE(doc);
  // Held by value, not by reference: the stamp changes the layer's bitmap, and both the cancel and
  // the undo check need the earlier pixels.
  const TIEBitmap before = doc->Layers()[0].Bitmap();

  // Esc in the style dialog: nothing happens.
  Dialogs().Answer(mrNo);
  form->ExifStamp_AdvGlowButtonMouseDown();
  EXPECT_TRUE(doc->Layers()[0].Bitmap().SameContent(before));
  EXPECT_EQ(doc->UndoCount(), 0);

  int lineHeight = 0;
  Dialogs().Handle([&lineHeight](const vcl::TDialogRequest& rq) {
    auto* d = qobject_cast<Tftext*>(rq.dialog);
    EXPECT_NE(d, nullptr);
    if (!d) return vcl::TDialogAnswer{vcl::mrCancel};
    d->AdvOfficeFontSelector->SetCaption("DejaVu Sans");
    d->AdvOfficeFontSizeSelector->setEditText("12");
    d->Position_AdvOfficeRadioGroup->SetItemIndex(2);  // "zus. unterer Bildrand"
    // The line height is taken from the dialog's own stamp style, so the expected size follows the
    // font really in use. It stays 0 if the handler never reaches this line, which the ASSERT_GT
    // below catches.
    lineHeight = IEStampMetrics(d->Stamp().Style).LineHeight;
    return vcl::TDialogAnswer{vcl::mrOk};
  });
  form->ExifStamp_AdvGlowButtonMouseDown();
  ASSERT_GT(lineHeight, 0);
  EXPECT_EQ(doc->UndoCount(), 1);
  EXPECT_EQ(doc->Proc().UndoCaptions(0), "Exif_Stempel1");
  // The stamp adds two lines below the picture: a line height of 14 would give 90 + 2 * 14 = 118.
  // The bitmap and the layer's own Height must grow together.
  EXPECT_EQ(doc->Layers()[0].Bitmap().Height(), 90 + 2 * lineHeight);
  EXPECT_EQ(doc->Layers()[0].Height, 90 + 2 * lineHeight);
  EXPECT_TRUE(doc->Changed);

  form->UndoClick(form.get());
  EXPECT_TRUE(doc->Layers()[0].Bitmap().SameContent(before));
}

}  // namespace
