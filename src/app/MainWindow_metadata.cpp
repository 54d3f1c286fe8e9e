// The metadata commands of the main window: remove the EXIF or IPTC data of
// the current picture (the file changes with the next save), show the EXIF
// and IPTC data, open the GPS map, and stamp the EXIF or IPTC data into the
// picture as text.
#include <QFileInfo>
#include <QToolBar>

#include "app/Childwin.h"
#include "app/DialogRegistry.h"
#include "app/Imageprocessing_Unit.h"
#include "app/MainWindow.h"
#include "app/OpenDocument.h"
#include "app/OwnedDialog.h"
#include "browser/Exif_Unit.h"
#include "browser/GM_Unit.h"
#include "browser/Iptc_Unit.h"
#include "browser/thumbnail.h"
#include "imagepack/IEInfoStamp.h"
#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/TImageEnView.h"
#include "mytools/StringTable.h"
#include "print/PrintUnit.h"
#include "text/InfoStampStyle.h"
#include "vcl/Dialogs.h"

namespace {

// Pictures from files have a path as caption.
bool fromFile(const TMDIChild* doc) { return doc->Caption().contains(QLatin1Char('/')); }

void notSaved() { vcl::ShowMessage(mytools::LoadResText(189 + LangOffset)); }

}  // namespace

void TForm1::ShowExifButtons(bool hasExif) {
  exif_image = hasExif;
  if (hasExif) {
    for (const char* n : {"NoExif_AdvGlowButton", "Exif_AdvGlowButton", "NoIPTC_AdvGlowButton", "IPTC_AdvGlowButton",
                          "ExifStamp_AdvGlowButton", "GMaps_AdvGlowButton"})
      SetDocControlEnabled(QString::fromLatin1(n), true);
    return;
  }
  for (const char* n : {"NoExif_AdvGlowButton", "NoIPTC_AdvGlowButton", "ExifStamp_AdvGlowButton"})
    SetDocControlEnabled(QString::fromLatin1(n), false);
}

void TForm1::removeMetadata(const QString& question, void (TIOParams::*reset)()) {
  if (!ActiveChild) return;
  if (vcl::MessageDlg(question, vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo) != vcl::mrYes) return;
  commitLayerActionLayer();
  if (!ActiveChild) return;
  (DocumentIOParams(ActiveChild).*reset)();
  // The file loses the data with the next save: until then the document differs from it.
  ActiveChild->Changed = ActiveChild->metadataChanged = true;
  Active_Child(false);
}

void TForm1::NoExif_ToolButtonClick() {
  removeMetadata(QStringLiteral("Sollen jetzt alle Exif-Daten im Bild gelöscht werden ?"), &TIOParams::ResetEXIF);
}

void TForm1::NoIPTC_AdvGlowButtonClick() {
  removeMetadata(QStringLiteral("Sollen jetzt alle IPTC-Daten im Bild gelöscht werden ?"), &TIOParams::ResetIPTC);
}

void TForm1::IptcDataxClick(QObject* Sender) {
  if (!ActiveChild) return;
  if (!fromFile(ActiveChild)) return notSaved();
  Show_Form(Sender, QStringLiteral("IPTC_Form"), true);
}

void TForm1::Exif_ToolButtonClick() {
  hhTopic = QStringLiteral("exif.html");
  if (!ActiveChild) return;
  if (!fromFile(ActiveChild)) return notSaved();
  commitLayerActionLayer();
  TMDIChild* doc = ActiveChild;
  if (!doc) return;
  const QString path = doc->Caption();
  const QString ext = QFileInfo(path).suffix().toUpper();
  if (ext != QLatin1String("JPG") && ext != QLatin1String("JPEG") && ext != QLatin1String("TIF") &&
      ext != QLatin1String("TIFF")) {
    vcl::ShowMessage(mytools::LoadResText(190 + LangOffset));
    return;
  }
  {
    // The window works on the selection list, which holds this document's
    // file unless the browser left a longer selection.
    if (Thumbnail_form && Thumbnail_form->Memo2->Lines().size() < 2) Thumbnail_form->Memo2->SetLines({path});
    TExif_Form editor(this);
    editor.Target = ExifTarget();
    if (!Thumbnail_form) editor.Target.Selection = [path] { return QStringList{path}; };
    editor.tnexif = true;
    editor.iz = aktpic > 0 && Tiff_AdvToolBar && Tiff_AdvToolBar->isVisible() ? aktpic - 2 : -1;
    vcl::ShowModal(&editor);
  }
  if (!doc->Closing()) {
    // The parameters as the file has them now; the picture stays.
    TImageEnIO io;
    io.Params().ImageIndex = DocumentIOParams(doc).ImageIndex;
    if (io.ParamsFromFile(path)) DocumentIOParams(doc) = io.Params();
    ShowExifButtons(DocumentIOParams(doc).EXIF_HasEXIFData);
    Set_Progressbar1(0);
    info(doc, doc->PixelFormat());
  }
}

TGMTarget TForm1::GMTarget() {
  TGMTarget t;
  t.Selection = [] { return Thumbnail_form ? Thumbnail_form->Memo2->Lines() : QStringList(); };
  t.Language = [this](QWidget* w) { Set_Akt_Sprache(w); };
  t.DocumentFile = [] { return ActiveChild ? ActiveChild->Caption() : QString(); };
  t.Saved = [this](const QString& path) {
    // The current document's file now carries the data: its parameters follow.
    TMDIChild* doc = ActiveChild;
    if (!doc || doc->Caption() != path) return;
    TImageEnIO io;
    io.Params().ImageIndex = DocumentIOParams(doc).ImageIndex;
    if (io.ParamsFromFile(path)) DocumentIOParams(doc) = io.Params();
    ShowExifButtons(DocumentIOParams(doc).EXIF_HasEXIFData);
  };
  return t;
}

TIptcTarget TForm1::IptcTarget() {
  TIptcTarget t;
  t.Selection = [] { return Thumbnail_form ? Thumbnail_form->Memo2->Lines() : QStringList(); };
  t.Language = [this](QWidget* w) { Set_Akt_Sprache(w); };
  t.DocumentFile = [] { return ActiveChild ? ActiveChild->Caption() : QString(); };
  t.DocumentPicture = [](TIEBitmap& picture) {
    if (!ActiveChild) return false;
    picture = ActiveChild->MergedPicture();
    return !picture.IsEmpty();
  };
  return t;
}

TExifTarget TForm1::ExifTarget() {
  TExifTarget t;
  t.Selection = [] { return Thumbnail_form ? Thumbnail_form->Memo2->Lines() : QStringList(); };
  t.PageCount = [this] { return Pagecount ? Pagecount->Value() : 1; };
  t.Language = [this](QWidget* w) { Set_Akt_Sprache(w); };
  t.Print = [this](const TIEBitmap& shot) {
    TPrint_form* window = printForm();
    window->WindowPicture = shot;
    window->ImageEnView3->LayerList().Reset(shot);
    window->ImageEnView3->Update();
    vcl::ShowModal(window);
    window->WindowPicture = TIEBitmap();
  };
  t.Batch = [] { return Thumbnail_form ? Thumbnail_form->Batch() : browser::TBrowserBatch(); };
  return t;
}

void TForm1::GMaps_AdvGlowButtonClick(QObject* Sender) { Show_Form(Sender, QStringLiteral("GMaps_Form"), true); }

void TForm1::ExifStamp_AdvGlowButtonMouseDown() {
  if (!imageLayerCommand()) return;
  commitLayerActionLayer();
  if (!ActiveChild) return;
  TOwnedDialog<Tftext> style(this);
  Set_Akt_Sprache(style.d);
  if (!style.Ok()) return;
  TMDIChild* doc = ActiveChild;
  if (!doc) return;
  TIEStampParams s = style->Stamp();
  s.Fill = TColor2TRGB(doc->ImageEnVect->Background());
  const QString name = s.Data == TIEStampData::Iptc ? QStringLiteral("IPTC_Stempel") : QStringLiteral("Exif_Stempel");
  // A stamp while one channel is edited is undone through that channel's own step.
  TIEEditScope step(doc->Proc(), name + QString::number(doc->UndoCount() + 1), EditChannel == QLatin1Char('A'));
  TIELayer& layer = doc->Layers().CurrentLayer();
  TIEBitmap pic = layer.Bitmap();
  IEInfoStamp(pic, DocumentIOParams(doc), s);
  layer.SetBitmap(pic, pic.Height() != layer.Bitmap().Height());
  step.Commit();
  doc->Changed = true;
  doc->PictureChanged();
  Set_Progressbar1(0);
  Active_Child(false);
}

void TForm1::buildMetadataCommands() {
  // The GPS map over the current document's file.
  dispatch::Register(QStringLiteral("GMaps_Form"), [this](QWidget* owner) -> QDialog* {
    auto* d = new TGM_Form(owner);
    d->TN = false;
    d->Target = GMTarget();
    return d;
  });
  // The IPTC window shows the current document (its file, or its picture for a new JPEG).
  dispatch::Register(QStringLiteral("IPTC_Form"), [this](QWidget* owner) -> QDialog* {
    auto* d = new TIptc_Form(owner);
    d->tn = false;
    d->Target = IptcTarget();
    return d;
  });
}
