// The main window's picture browser command and what the browser reaches of
// the main window.
#include <QFileInfo>
#include <QToolBar>

#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "app/OwnedDialog.h"
#include "app/SaveDialog.h"
#include "browser/Exif_Unit.h"
#include "browser/GM_Unit.h"
#include "browser/Iptc_Unit.h"
#include "browser/thumbnail.h"
#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/TImageEnMView.h"
#include "imagepack/view/TImageEnView.h"
#include "mytools/MyTools.h"
#include "print/PosterPrint_Unit.h"
#include "print/PrintSetup.h"
#include "print/PrintUnit.h"
#include "print/ThumbnailSheets.h"
#include "vcl/Dialogs.h"
#include "video/AVICreator_Unit.h"

// Links the picture browser with the main window and opens what the user picks there.
// Thumbnail_AdvGlowButtonMouseDown fills the browser's Target through ConnectBrowser, runs the
// browser modally and then reads the chosen files from Memo2. While the browser is open, its
// buttons come back through Target into the RunBrowser methods for printing, posters, video and
// previews. The choice ends as a video, a single picture or a picture list; LoadFileName and
// MultiPageChild carry it on to loadfile and to the next visit.
void TForm1::ConnectBrowser() {
  if (!Thumbnail_form) return;
  // Designated initialisers must follow the order in which TBrowserTarget declares its members, so
  // a new callback goes in at its declared place.
  Thumbnail_form->Target = TBrowserTarget{
      .SetLoadFileName = [](const QString& f) { LoadFileName = f; },
      .SetAktpic = [this](int i) { aktpic = i; },
      .German = [this] { return german; },
      .PluginButtonEnabled = [this] { return PSPlugin_AdvGlowButton && PSPlugin_AdvGlowButton->isEnabled(); },
      .SetHelpTopic = [this](const QString& t) { hhTopic = t; },
      .Help = [this] { Guarded("Hilfe_InhaltClick", [this] { Hilfe_InhaltClick(); }); },
      .ToolbarLayoutLoaded = [this] { return ToolbarLayoutLoaded; },
      .SaveToolbarLayout = [this] { Guarded("Save_AdvToolBars", [this] { Save_AdvToolBars(); }); },
      .SetDateRangeTexts =
          [this](const QString& from, const QString& to) {
            // Both range texts are cut to 255 characters.
            tn_ab_date = from.left(255);
            tn_bis_date = to.left(255);
          },
      .ExifOnly = [this] { return IniCurrent(QStringLiteral("Thumbnail"), QStringLiteral("Exif")).toBool(); },
      .SetExifOnly = [this](bool on) { SetIniCurrent(QStringLiteral("Thumbnail"), QStringLiteral("Exif"), on); },
      .ShowForm = [this](const QString& key) { Show_Form(Thumbnail_form, key, true); },
      .ShowConverter = [this] { return Videoskonvertieren1Click(); },
      .SlideShow = [this](QStringList& list) { return SlideShowFromBrowserClick(list); },
      .ExifWindow = [this] { return ExifTarget(); },
      .IptcWindow = [this] { return IptcTarget(); },
      .GMWindow = [this] { return GMTarget(); },
      .PdfOptions = [this](const QString& file, ieio::TPdfSettings& settings) { return BrowserPdfOptions(file, settings); },
      .TextStamp = [this] { Guarded("CopyText_AdvGlowButtonClick", [this] { CopyrightStampSelection(); }); },
      .Scramble = [this] { Guarded("Encrypt_AdvGlowButtonClick", [this] { ScrambleSelection(); }); },
      .Banner = [this](const QStringList& files) { Guarded("Banner_AdvGlowButtonClick", [&] { RunBrowserBanner(files); }); },
      .Collage = [this] { Guarded("TNCollage_AdvGlowButtonClick", [this] { RunBrowserCollage(); }); },
      .Print = [this](const QString& file) { Guarded("Print_AdvGlowButtonClick", [&] { RunBrowserPrint(file); }); },
      .PosterPrint = [this] { Guarded("PosterPrint_AdvGlowButtonClick", [this] { RunBrowserPoster(); }); },
      .VideoCreator =
          [this](const QStringList& files) { Guarded("AVI_AdvGlowButtonClick", [&] { RunBrowserVideoCreator(files); }); },
      .PluginBatch = [this] { TN_Plugin_Timer->SetEnabled(true); },
      .ThumbnailPreview =
          [this](const QStringList& files) {
            // The inner lambda holds files by reference, so it is valid only while this callback
            // runs.
            Guarded("Sel_AdvGlowButtonxClick", [&] { RunBrowserThumbnailPreview(files); });
          },
      .TiffSaveDialog =
          [this](QString& file, TIOParams& params, const TIEBitmap& first) {
            return savepic::ExecuteFormatSaveDialog(QStringLiteral("TIFF-Datei speichern"),
                                                    QStringLiteral("TIFF-Files|*.tif;*.tiff"), file, params, &first,
                                                    LangOffset);
          },
  };
}

void TForm1::RunBrowserPrint(const QString& file) {
  TIEBitmap picture;
  TImageEnIO io(&picture);
  // The file is read before the print window is touched: a failure shows the message and leaves
  // the window's pictures as they were.
  if (!io.LoadFromFile(file)) {
    vcl::MessageDlg(QFileInfo(file).fileName() + QStringLiteral(": ") + io.LastError(), vcl::TMsgDlgType::mtError,
                    vcl::mbOK);
    return;
  }
  hhTopic = QStringLiteral("drucken.htm");
  TPrint_form* window = printForm();
  window->ImageEnView3->IEBitmap() = picture;
  window->ImageEnView3->Update();
  window->ImageEnView1->IEBitmap() = picture;
  window->ImageEnView1->Update();
  window->Foto_AdvOfficeCheckBox->setEnabled(true);
  vcl::ShowModal(window);
}

void TForm1::RunBrowserPoster() {
  hhTopic = QStringLiteral("drucken.htm");
  TPosterPrint_Form* window = posterForm();
  // Set once on the window; the lambda reads Memo2 when it is called, so later runs still get the
  // current selection.
  if (!window->BrowserSelection)
    window->BrowserSelection = [] { return Thumbnail_form ? Thumbnail_form->Memo2->Lines() : QStringList(); };
  // The flag marks the browser as the source for just this modal run and has to be cleared
  // afterwards, or a later poster run would still count as one from the browser.
  PosterFromBrowser = true;
  vcl::ShowModal(window);
  PosterFromBrowser = false;
}

void TForm1::RunBrowserVideoCreator(const QStringList& files) {
  if (!Thumbnail_form) return;
  hhTopic = QStringLiteral("video.htm");
  TOwnedDialog<TAVICreator_Form> creator(this);
  Set_Akt_Sprache(creator.d);
  // Every frame or page a picture; a file that cannot be read is reported
  // at the end and the others stay.
  QStringList wrong;
  // Stays set while the batch appends frames and is cleared before the lists and buttons are
  // built.
  creator->State.loading = true;
  browser::TBrowserBatch batch = Thumbnail_form->Batch();
  const browser::TBatchReport r = [&] {
    mytools::TBusyCursor busy;
    return batch.Run(files, [&](const QString& f, int) -> browser::TBatchStep {
      // A file that yields no frame is noted in wrong and reported to the batch as failed.
      if (creator->AppendFramesOf(f) > 0) return {};
      wrong << QStringLiteral("wrong ") + f + QStringLiteral(" !");
      return browser::TBatchStep::Fail(wrong.last());
    });
  }();
  // The dialog may have been destroyed during the batch, so its pointer is tested before anything
  // more is written to it.
  if (!creator.d) return;
  creator->State.loading = false;
  creator->State.framesCurrent = false;
  if (!wrong.isEmpty()) vcl::MessageDlg(wrong.join(QLatin1Char('\n')), vcl::TMsgDlgType::mtError, vcl::mbOK);
  // A stopped batch ends here without showing the creator, but the unreadable files have already
  // been reported.
  if (r.stopped) return;
  creator->AddBmp_List();
  creator->Get_Audiotime();
  creator->button_on();
  creator.Ok();
}

void TForm1::RunBrowserThumbnailPreview(const QStringList& files) {
  QPrinter* printer = CurrentPrinter();
  if (!printer) {
    NoPrinterMessage();
    return;
  }
  // The browser is the parent while it exists, otherwise the main window.
  thumbsheets::PreviewSheets(Thumbnail_form ? static_cast<QWidget*>(Thumbnail_form) : this, *printer, files);
}

bool TForm1::IsVideoFileName(const QString& file) {
  // Upper case and a leading dot make the test independent of case: "clip.mov" becomes ".MOV". A
  // name without a suffix gives "." and matches nothing, and ".MPEG" does not contain ".MPG".
  const QString ext = QStringLiteral(".") + QFileInfo(file).suffix().toUpper();
  for (const char* v : {".AVI", ".SWF", ".MP4", ".MPG", ".MKV", ".WMV", ".FLV", ".MOV"})
    if (ext.contains(QLatin1String(v))) return true;
  return false;
}

void TForm1::Thumbnail_AdvGlowButtonMouseDown() {
  if (!Thumbnail_form) return;
  ConnectBrowser();
  // Unsaved changes first: Yes leaves the command so that the user saves.
  // (No goes on; the document stays marked changed, so closing still asks.)
  if (Active_Child(true) && ActiveChild->Changed &&
      vcl::MessageDlg(QStringLiteral("Bild wurde geändert !\rSoll die Änderung erst gespeichert werden ?"),
                      vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo) == vcl::mrYes)
    return;
  // The action layer is merged into its base before the browser opens, as the files chosen there
  // may replace what is shown.
  if (Active_Child(true)) MergeTemplayer(true);
  hhTopic = QStringLiteral("thumbnails.html");
  Thumbnail_form->LastCheck_CheckBox->SetChecked(IniCurrent(QStringLiteral("Thumbnail"), QStringLiteral("Last_Listxxx")).toBool());
  Thumbnail_form->Go_AdvGlowButton->setEnabled(true);
  Thumbnail_form->GoAdvGlowButton->setEnabled(true);
  if (Tiff_AdvToolBar) Tiff_AdvToolBar->hide();
  const int result = vcl::ShowModal(Thumbnail_form);
  Thumbnail_form->FormClose();
  // Anything but OK empties Memo2, so the abandoned selection is not left for a later reader.
  if (result != vcl::mrOk) {
    Thumbnail_form->Memo2->clear();
    return;
  }
  Move_AdvGlowButtonClick(Move_AdvGlowButton);
  QStringList files;
  for (const QString& f : Thumbnail_form->Memo2->Lines())
    if (!f.isEmpty()) files << f;
  // With no file listed, the name last put into LoadFileName is used, which the browser can set
  // through Target. The list therefore holds at least one entry and first() is valid.
  if (files.isEmpty()) files << LoadFileName;
  // Two or more pictures are a picture list: the strip holds one entry per
  // file and the set's document shows one at a time.
  const bool list = files.size() > 1;
  if (list) {
    FillPictureList(files);
  } else {
    if (TN_onOff_AdvGlowButton) TN_onOff_AdvGlowButton->SetDown(false);
    if (Pagecount) Pagecount->setEnabled(false);
  }
  LoadFileName = files.first();
  // Only a single video goes to the player; a video among several files stays an entry of the
  // picture list.
  if (files.size() == 1 && IsVideoFileName(files.first())) {
    Videosanzeigen1Click(files.first());
    return;
  }
  // True when a list is opened while an earlier set's document still exists. The first list calls
  // loadfile(true), a second one loadfile(false), and a single picture loadfile(true) in either
  // case.
  const bool into = list && MultiPageChild;
  loadfile(!into);
  // After a list, the child that is active now becomes the set's document; after a single picture
  // the pointer is cleared, so the next list starts a new set.
  MultiPageChild = list && Active_Child(true) ? ActiveChild : nullptr;
  if (list && MultiPageChild) {
    // Loading the set is no edit, so the unsaved-changes question does not come up for it.
    MultiPageChild->Changed = false;
    if (PictureToolbar1 && PictureToolbar1->isChecked()) ShowTiff_AdvToolBar(false);
    else HideTiff_AdvToolBar();
    placeStripPanel();
  } else if (!Active_Child(true) || !ActiveChild->tiffmultiload) {
    // The strip goes when there is no document or the loaded one is not marked tiffmultiload; a
    // single file with that mark keeps it.
    HideTiff_AdvToolBar();
  }
}
