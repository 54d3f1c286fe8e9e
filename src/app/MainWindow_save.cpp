// Saving and closing: Save as (with the selection-only save, the automatic
// capture save and the format questions), Save, Close and Close all.
//
// A document counts as saved only when its file was written and holds all of
// it: every failed write is shown to the user, the document stays changed and
// the old file stays as it was (the writers go through a temporary file). A
// write-protected file is replaced only after the user said yes to it.
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QKeySequence>
#include <QToolBar>
#include <QMenu>
#include <QPointer>
#include <optional>

#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "app/OpenDocument.h"
#include "app/SaveDialog.h"
#include "app/SavePicture.h"
#include "browser/thumbnail.h"
#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/TImageEnView.h"
#include "mytools/StringTable.h"
#include "vcl/AtomicFile.h"
#include "vcl/Dialogs.h"
#include "video/SlideShow.h"

using namespace savepic;

namespace {

// The window menu's document items start after the four commands and the separator.
constexpr int kFirstDocumentItem = 5;

QString resText(int id) { return mytools::LoadResText(id + LangOffset); }

bool askYes(const QString& question) {
  return vcl::MessageDlg(question, vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo) == vcl::mrYes;
}

void showError(const QString& message) { vcl::MessageDlg(message, vcl::TMsgDlgType::mtError, vcl::mbOK); }

// What every save sets up and must undo however it ends: the current layer,
// the progress bar, the cursor and the top dock panel.
class TSaveScope {
public:
  TSaveScope(TForm1* form, TMDIChild* doc) : form_(form), doc_(doc), layer_(doc->CurrentLayerIndex()) {
    form_->SetDocControlEnabled(QStringLiteral("Top_AdvDockPanel"), false);
    doc_->Layers().SetLayersCurrent(0);
  }
  ~TSaveScope() {
    if (doc_) doc_->Layers().SetLayersCurrent(layer_);
    if (busy_) QApplication::restoreOverrideCursor();
    form_->Set_Progressbar1(0);
    form_->SetDocControlEnabled(QStringLiteral("Top_AdvDockPanel"), true);
  }
  void Busy() {
    if (!busy_) QApplication::setOverrideCursor(Qt::WaitCursor);
    busy_ = true;
  }
  TSaveScope(const TSaveScope&) = delete;
  TSaveScope& operator=(const TSaveScope&) = delete;

private:
  TForm1* form_;
  QPointer<TMDIChild> doc_;
  int layer_;
  bool busy_ = false;
};

// Only the current document can hold a pending action layer (a document
// switch commits the one left behind), so only its layer is committed.
void commitActionLayer(TForm1* form, TMDIChild* doc) {
  if (form->Active_Child(true) && ActiveChild == doc) form->MergeTemplayer(true);
}

// The vector objects drawn into the background and, with mergeLayers, all
// layers merged into one: one undo step, so the user can take it back after
// the save.
void insertObjectsAndLayers(TMDIChild* doc, bool mergeLayers) {
  const bool objects = doc->ObjectCount() > 0;
  const bool layers = mergeLayers && doc->LayerCount() > 1;
  if (!objects && !layers) return;
  TIEEditScope step(doc->Proc(), LangOffset >= 10000 ? QStringLiteral("Objekte und Ebenen eingefügt")
                                                     : QStringLiteral("Objects and layers inserted"));
  doc->Layers().SetLayersCurrent(0);
  if (objects) doc->ImageEnVect->CopyObjectsToBack(true);
  if (layers) doc->Layers().LayersMergeAll();
  step.Commit();
  doc->PictureChanged();
}

// A chosen name without an extension gets the first one of the chosen format.
QString withFilterExtension(const QString& chosen, int filterIndex) {
  if (!UpperExtension(chosen).isEmpty()) return chosen;
  return chosen + FirstExtensionOfFilter(filterIndex);
}

// Before an existing file is replaced: a file of several pictures (TIFF,
// GIF, DCX) says that they will be lost, any other file the plain overwrite
// question.
bool mayReplace(const QString& path) {
  if (!QFileInfo::exists(path)) return true;
  if (MultiPictureCount(path) > 1) return askYes(MultiPageText(path, TImageEnIO::FindFileFormat(path), LangOffset));
  return askYes(OverwriteText(path, LangOffset));
}

// A file name whose format cannot be written is refused at once, before any
// question, with a message that says why.
bool writableFormat(const QString& path, QString& lastError) {
  const TSaveFilter* f = FilterOfPath(path);
  if (f && f->writer != TSaveWriter::Missing) return true;
  lastError = f ? MissingWriterText(QString::fromUtf8(f->caption), LangOffset) : UnknownFormatText(path, LangOffset);
  vcl::MessageDlg(lastError, vcl::TMsgDlgType::mtWarning, vcl::mbOK);
  return false;
}

// The user's answer to a write-protected target. Yes lets the writers
// replace it (they refuse it otherwise); the protection is lifted only once
// the file was written (liftProtection), so a failed write keeps it.
using TProtectedConsent = std::optional<vcl::TReplaceProtected>;
bool mayWriteReadOnly(const QString& path, TProtectedConsent& consent) {
  if (!IsReadOnlyFile(path)) return true;
  if (!askYes(ReadOnlyText(path, LangOffset))) return false;
  consent.emplace(path);
  return true;
}
void liftProtection(const QString& path, const TProtectedConsent& consent) {
  if (consent) ClearReadOnly(path);
}

// Whether the file now holds everything the document has: a flat format
// keeps only the background, without further layers or vector objects, and
// the layered format keeps layers but no objects.
bool holdsWholeDocument(TMDIChild* doc, const QString& path) {
  if (doc->ObjectCount() > 0) return false;
  if (doc->LayerCount() <= 1) return true;
  const TSaveFilter* f = FilterOfPath(path);
  return f && f->writer == TSaveWriter::Layered;
}

// After a successful write of the document into path: layers or objects the
// format cannot hold are still only in the window, so it stays changed then.
void markSaved(TForm1& form, TMDIChild* doc, const QString& path) {
  doc->Changed = !holdsWholeDocument(doc, path);
  doc->madeByCommand = doc->metadataChanged = false;
  form.img_save = true;
}

// The selected part of the document's background: its bounding box, and
// outside a rectangular selection the unselected pixels become transparent.
TIEBitmap selectedPart(TMDIChild* doc) {
  const TIEMask& mask = doc->ImageEnVect->Selection().Mask();
  const QRect box = mask.BoundingBox() & doc->Layers()[0].Bitmap().Rect();
  TIEBitmap part = doc->Layers()[0].Bitmap().Copy(box);
  bool partial = false;
  for (int y = 0; y < box.height() && !partial; ++y)
    for (int x = 0; x < box.width(); ++x)
      if (mask.Value(box.x() + x, box.y() + y) != 255) {
        partial = true;
        break;
      }
  if (partial) {
    for (int y = 0; y < box.height(); ++y) {
      uint8_t* a = part.AlphaScanLine(y);
      for (int x = 0; x < box.width(); ++x) a[x] = uint8_t((a[x] * mask.Value(box.x() + x, box.y() + y) + 127) / 255);
    }
  }
  return part;
}

// Asks every window to close, the last first; true when all agreed. With
// stopAtRefusal the first refusal ends the round, else the others are still asked.
bool closeFromLastToFirst(const QList<TMDIChild*>& docs, bool stopAtRefusal) {
  const QList<QPointer<TMDIChild>> guarded(docs.begin(), docs.end());
  bool all = true;
  for (int i = int(guarded.size()) - 1; i >= 0; --i) {
    if (!guarded[i] || guarded[i]->Closing()) continue;
    if (!guarded[i]->close()) {
      all = false;
      if (stopAtRefusal) break;
    }
  }
  return all;
}

}  // namespace

// The writer settings of the preferences, given to a document before each save.
static void applyWriterSettings(const TForm1& form, TIOParams& p) {
  p.JPEG_Quality = qBound(1, form.jpeg_quality, 100);
  p.J2000_Rate = J2000RateOfSetting(form.jpg2_compr);
  p.PNG_Background = uint32_t(form.PNG_Background);
  p.PNG_Compression = qBound(0, form.PNG_Quality, 9);
}

// What the save dialog set goes back into the preferences: the JPEG quality
// and JPEG 2000 rate always, the PNG settings too after a selection-only save.
static void takeDialogSettings(TForm1& form, const TIOParams& p, bool withPng) {
  form.jpeg_quality = p.JPEG_Quality;
  form.jpg2_compr = J2000SettingOfRate(p.J2000_Rate);
  if (!withPng) return;
  form.PNG_Background = int(p.PNG_Background);
  form.PNG_Quality = p.PNG_Compression;
}

// ---- Save as ------------------------------------------------------------------------------------

void TForm1::Saveas_ButtonClick(QObject* Sender) {
  auto* scratch = qobject_cast<TImageEnView*>(Sender);
  if (a_s && scratch && Snap_Form && scratch == Snap_Form->ImageEnView1) {
    // A capture saved without a dialog, under the next free AutoSnap name.
    const QString path = AutoSnapFileName(auto_save_dir, auto_save_ext,
                                          [](const QString& p) { return QFileInfo::exists(p); });
    TIOParams p;
    applyWriterSettings(*this, p);
    p.JPEG_Quality = qBound(1, auto_save_jpeg_quality, 100);
    p.JPEG_Progressive = false;
    QString err;
    TSaveSource src;
    src.picture = &scratch->IEBitmap();
    LastSaveError.clear();
    if (!WritePicture(src, p, path, &err)) {
      LastSaveError = err;
      showError(WriteFailedText(path, err, LangOffset));
    }
    Set_Progressbar1(0);
    return;
  }
  if (!Active_Child(true)) return;
  SaveAsDocument(ActiveChild);
}

bool TForm1::SaveAsDocument(TMDIChild* doc) {
  if (!doc) return false;
  LastSaveError.clear();
  hhTopic = QStringLiteral("speichern.htm");
  commitActionLayer(this, doc);
  if (doc->savefilename.isEmpty()) doc->savefilename = doc->Caption();
  doc->savefilename = WithoutExtension(doc->savefilename);
  TIOParams& params = DocumentIOParams(doc);
  applyWriterSettings(*this, params);
  TSaveScope scope(this, doc);

  if (doc->ImageEnVect->Selected() && askYes(resText(386))) return saveSelectionOnly(doc);

  Move_AdvGlowButtonClick(Move_AdvGlowButton);
  // A scrambled picture decrypts only from a lossless file of at most 24 bits.
  if (PictureScrambled() && !IsEncryptionFormat(save_ext.section(' ', 0, 0))) vcl::ShowMessage(EncryptionFormatMessage(true));
  if ((doc->LayerCount() > 1 || doc->ObjectCount() > 0) && askYes(resText(171))) insertObjectsAndLayers(doc, true);
  doc->Layers().SetLayersCurrent(0);
  applyWriterSettings(*this, params);
  if (params.EXIF_HasEXIFData) params.UpdateEXIFThumbnail(doc->Layers()[0].Bitmap(), 160);

  QString chosen = CarryOverExtension(doc->savefilename, save_ext);
  int filterIndex = 1;
  if (!ExecuteSaveDialog(resText(207), chosen, &filterIndex, save_dir, params, &doc->Layers()[0].Bitmap(), LangOffset))
    return false;
  chosen = withFilterExtension(chosen, filterIndex);
  // The file that will be written: an encryption request is no part of the name.
  const bool request = HasEncryptionRequest(chosen);
  const QString target = request ? WithoutEncryptionRequest(chosen) : chosen;
  if (!writableFormat(target, LastSaveError)) return false;
  if (!mayReplace(target)) return false;

  const QString ext = UpperExtension(target);
  if (doc->encrypt && !IsEncryptionFormat(ext)) {
    vcl::ShowMessage(EncryptionFormatMessage(false));
    return false;
  }
  const TSaveFilter* filter = FilterOfPath(target);
  save_ext = QFileInfo(target).suffix().isEmpty() ? QString() : '.' + QFileInfo(target).suffix();

  // The quality asked about is the one that will be written: the dialog's.
  if (filter && filter->type == ioJPEG) {
    const QString q = JpegQualityQuestionText(params.JPEG_Quality, LangOffset);
    if (!q.isEmpty() && !askYes(q)) return false;
  }
  takeDialogSettings(*this, params, false);
  SetDocControlEnabled(QStringLiteral("Speichern2"), true);
  SetDocControlEnabled(QStringLiteral("Reload_AdvGlowButton"), true);

  if (request) {
    doc->encrypt = false;
    if (!askYes(EncryptionAskText())) return false;
    if (!IsEncryptionFormat(ext)) {
      vcl::ShowMessage(EncryptionFormatMessage(false));
      return false;
    }
    doc->encrypt = true;
  }
  TIEBitmap pic = doc->Layers()[0].Bitmap();
  if (doc->encrypt && !EncryptForSave(doc, pic)) {
    // Never an unencrypted file under an encryption request.
    if (request) doc->encrypt = false;
    LastSaveError = EncryptionNotAvailableText(LangOffset);
    vcl::MessageDlg(LastSaveError, vcl::TMsgDlgType::mtWarning, vcl::mbOK);
    return false;
  }
  TProtectedConsent consent;
  if (!mayWriteReadOnly(target, consent)) return false;

  // Page sets are saved by their own command; a document read from a file of
  // several pictures is saved as its current picture, after saying so.
  if (filter && (IsMultiPictureType(filter->type) || filter->type == ioPDF)) {
    if (doc->tiffmultiload || MultiPictureCount(doc->openfilename) > 1 || PageCount(doc->openfilename, ioPDF) > 1)
      vcl::MessageDlg(PageSetAsPictureText(LangOffset), vcl::TMsgDlgType::mtInformation, vcl::mbOK);
  }
  if (filter && (filter->type == ioJPEG || filter->type == ioTIFF) && params.EXIF_HasEXIFData) {
    params.EXIF_UserComment = kUserComment;
    params.EXIF_UserCommentCode = UserCommentCode();
  }

  scope.Busy();
  if (!writeDocumentFile(doc, pic, target)) return false;
  liftProtection(target, consent);
  save_dir = QFileInfo(target).absolutePath() + '/';

  // Saved: the document is known by its new name from now on.
  if (filter && filter->type == ioTIFF) {
    doc->pagepos = -1;
    doc->tiffmultiload = false;
    HideTiff_AdvToolBar();
  }
  if (Window_Menu) {
    const QList<QAction*> items = Window_Menu->actions();
    for (int i = kFirstDocumentItem; i < int(items.size()); ++i)
      if (items[i]->text() == doc->Caption()) items[i]->setText(target);
  }
  doc->SetCaption(target);
  doc->savefilename = target;
  doc->filename = WithoutExtension(target).left(255);
  SetDocControlEnabled(QStringLiteral("Save_AdvGlowButton"), true);
  return true;
}

bool TForm1::saveSelectionOnly(TMDIChild* doc) {
  // The part goes into a file of its own: its writing parameters are the
  // document's, but its metadata is not the whole picture's.
  TIOParams p = DocumentIOParams(doc);
  p.ResetEXIF();
  const TIEBitmap part = selectedPart(doc);
  QString chosen;
  int filterIndex = 1;
  if (!ExecuteSaveDialog(resText(207), chosen, &filterIndex, save_dir, p, &part, LangOffset)) return false;
  chosen = withFilterExtension(chosen, filterIndex);
  TProtectedConsent consent;
  if (!writableFormat(chosen, LastSaveError) || !mayReplace(chosen)) return false;
  doc->savefilename = chosen;
  takeDialogSettings(*this, p, true);
  save_ext = QFileInfo(chosen).suffix().isEmpty() ? QString() : '.' + QFileInfo(chosen).suffix();
  if (!mayWriteReadOnly(chosen, consent)) return false;
  TSaveSource src;
  src.picture = &part;
  QString err;
  if (!WritePicture(src, p, chosen, &err)) {
    LastSaveError = err;
    showError(WriteFailedText(chosen, err, LangOffset));
    return false;
  }
  liftProtection(chosen, consent);
  save_dir = QFileInfo(chosen).absolutePath() + '/';
  // Only a part was saved: the document keeps its unsaved changes.
  return true;
}

bool TForm1::writeDocumentFile(TMDIChild* doc, const TIEBitmap& pic, const QString& path) {
  TIOParams& params = DocumentIOParams(doc);
  // Guide lines are drawn over the view; they are taken away while the
  // picture is written so that a later drawing into it cannot catch them.
  const bool guides = doc->HLmitte || doc->HL2fach || doc->HLmagnRaster;
  if (guides) ExHelpLinesView();
  TSaveSource src;
  src.picture = &pic;
  src.layers = &doc->Layers();
  if (doc->ImageEnVect->Selected()) src.selection = &doc->ImageEnVect->Selection().Mask();
  const TIEVObjectList objects = doc->ImageEnVect->Objects();
  src.objects = &objects;
  QString err;
  const bool ok = WritePicture(src, params, path, &err);
  if (guides) SetHelpLines();
  if (!ok) {
    LastSaveError = err;
    showError(WriteFailedText(path, err, LangOffset));
    return false;
  }
  markSaved(*this, doc, path);
  return true;
}

// ---- Save --------------------------------------------------------------------------------------------

void TForm1::Speichern1Click() {
  MergeTemplayer(true);
  if (!Active_Child(true)) return;
  TMDIChild* doc = ActiveChild;
  LastSaveError.clear();
  hhTopic = QStringLiteral("sofortspeichern.htm");
  const QString path = doc->Caption();
  // The file already holds the picture: writing it again would only
  // re-encode it (and lose quality with every lossy format).
  if (!doc->Changed && QFileInfo(path).isFile()) return;
  if (doc->ObjectCount() > 0 && askYes(resText(171))) insertObjectsAndLayers(doc, false);
  // A generated name ("Neu1") or a bare one is no file yet: Save as chooses one.
  // A PDF of several pages would lose its other pages to a one-page save, so
  // Save as says so and asks before it replaces the file.
  // A picture read from a format without a writer (camera raw, DICOM, SVG)
  // is saved in a format the user chooses.
  const TSaveFilter* own = FilterOfPath(path);
  if (!path.contains('/') || !own || own->writer == TSaveWriter::Missing || PageCount(path, ioPDF) > 1) {
    SaveAsDocument(doc);
    return;
  }
  TSaveScope scope(this, doc);
  TIOParams& params = DocumentIOParams(doc);
  applyWriterSettings(*this, params);
  const TIEBitmap& pic = doc->Layers()[0].Bitmap();
  TProtectedConsent consent;
  if (!mayWriteReadOnly(path, consent)) return;

  // A file of several pictures keeps the others: only the shown one is
  // replaced. A GIF or DCX file asks first, since its picture is stored anew
  // (a GIF frame with its own palette) where a TIFF page is only swapped.
  const TIOFileType stored = TImageEnIO::FindFileFormat(path);
  const int pictures = IsMultiPictureType(stored) ? PageCount(path, stored) : 0;
  if (pictures > 1) {
    const int index = qBound(0, doc->pagepos, pictures - 1);
    if (stored != ioTIFF && !askYes(ReplacePictureText(path, pictures, index, LangOffset))) return;
    scope.Busy();
    TIEBitmap page = pic;
    TImageEnIO io(&page);
    io.Params() = params;
    if (!io.ReplaceFilePage(path, index)) {
      LastSaveError = io.LastError();
      showError(WriteFailedText(path, LastSaveError, LangOffset));
      return;
    }
    liftProtection(path, consent);
    markSaved(*this, doc, path);
    return;
  }
  scope.Busy();
  if (own->type == ioJPEG && params.EXIF_HasEXIFData) {
    params.UpdateEXIFThumbnail(pic, 160);
    params.EXIF_UserComment = kQuickSaveUserComment;
    params.EXIF_UserCommentCode = UserCommentCode();
    if (QFileInfo(path).isFile() && stored == ioJPEG) {
      TImageEnIO io;
      io.Params() = params;
      if (!io.InjectJpegEXIF(path)) vcl::MessageDlg(resText(181), vcl::TMsgDlgType::mtError, vcl::mbOK);
    }
  }
  if (writeDocumentFile(doc, pic, path)) liftProtection(path, consent);
}

// ---- closing ------------------------------------------------------------------------------------------

void TForm1::Close_ToolButtonClick() {
  if (!Active_Child(true)) return;
  MergeTemplayer(true);
  hhTopic = QStringLiteral("bildschliessen.htm");
  GridDisplayOff();
  if (ActiveChild) ActiveChild->close();
}

void TForm1::Closeall_ToolButtonClick() {
  if (!Active_Child(true)) return;
  MergeTemplayer(true);
  hhTopic = QStringLiteral("allebilderschliesen.htm");
  closeFromLastToFirst(MDIChildren(), false);
  ActiveChild = nullptr;
  ButtonDisabled();
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Windows that refused to close keep working with their controls.
  Active_Child(false);
}

bool TForm1::CloseDocumentsForShutdown() {
  // Cancel (or a save that did not happen) keeps the document, and the program with it.
  return closeFromLastToFirst(MDIChildren(), true);
}

