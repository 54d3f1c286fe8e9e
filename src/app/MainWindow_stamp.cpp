// The copyright text stamp (dialog key "Copyright_Form") on the current
// picture, and the browser's two batches over its selection list that need
// the main window: the copyright stamp on every picture and the scrambled
// copies ("_Wz$") with the program's key.
#include <QFileInfo>

#include "app/Childwin.h"
#include "app/DialogRegistry.h"
#include "app/MainWindow.h"
#include "browser/TNcopyright_Unit.h"
#include "browser/thumbnail.h"
#include "imagepack/io/TImageEnIO.h"
#include "vcl/Dialogs.h"

namespace {

// Used both to name the copies and to recognise them later; with a different text, copies made
// earlier would no longer be skipped.
const QString kMarker = QStringLiteral("_Wz$");

// Copies the browser's list without its blank lines. With no browser window the result is empty,
// which both batches treat as nothing selected.
QStringList browserSelection() {
  QStringList files;
  if (Thumbnail_form)
    for (const QString& f : Thumbnail_form->Memo2->Lines())
      if (!f.isEmpty()) files << f;
  return files;
}

// Without a browser window a default batch is returned, so callers need no separate path.
browser::TBrowserBatch browserBatch() { return Thumbnail_form ? Thumbnail_form->Batch() : browser::TBrowserBatch(); }

}  // namespace

// Builds the copy's path in the source's folder. "/my.pics/a.b.jpg" with asPng gives
// "/my.pics/a.b_Wz$.png": only the last dot of the name counts.
QString TForm1::ScrambleTarget(const QString& source, bool asPng) {
  const QFileInfo fi(source);
  const QString name = fi.fileName();
  // The marker goes before the name's extension, so a folder with a dot is left alone.
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // A name without a dot keeps an empty extension, so "photo" becomes "photo_Wz$", or
  // "photo_Wz$.png" with asPng.
  QString base = dot < 0 ? name : name.left(dot), ext = dot < 0 ? QString() : name.mid(dot);
  if (asPng) ext = QStringLiteral(".png");
  return fi.path() + QLatin1Char('/') + base + kMarker + ext;
}

void TForm1::buildStampCommands() {
  dispatch::TBranchHooks stamp;
  stamp.AfterOk = [](dispatch::TBranchContext& ctx) {
    auto* d = qobject_cast<TTNcopyright_Form*>(ctx.dialog);
    TMDIChild* c = ctx.doc;
    if (!d || !c) return;
    // The stamp lands in the layer below it: the action layer.
    TIELayerList& layers = c->Layers();
    const int added = mytools::AddShadowTextLayer(layers, d->Stamp(TTNcopyright_Form::StampScale));
    // With added = 2, layers 1 and 2 are merged. At 0 or below there is no lower layer to take the
    // text, so nothing is merged.
    if (added > 0) layers.LayersMerge(added - 1, added);
    c->PictureChanged();
  };
  dispatch::Register(
      QStringLiteral("Copyright_Form"),
      [](QWidget* owner) -> QDialog* {
        auto* d = new TTNcopyright_Form(owner);
        // Without an open document the dialog still opens, just with no picture set.
        if (ActiveChild) d->SetPicture(ActiveChild->Layers().CurrentLayer().Bitmap());
        return d;
      },
      stamp);
}

// Asks for the text once, then stamps each selected file and saves it over itself. Because the
// originals are replaced, a second question comes before the batch.
void TForm1::CopyrightStampSelection() {
  const QStringList files = browserSelection();
  if (files.isEmpty()) {
    vcl::ShowMessage(QStringLiteral("Es wurden keine Bilder selektiert !"));
    return;
  }
  TTNcopyright_Form dialog(Thumbnail_form ? static_cast<QWidget*>(Thumbnail_form) : this);
  Set_Akt_Sprache(&dialog);
  TImageEnIO first;
  // Only the first file serves as the dialog's picture. If it cannot be loaded the dialog opens
  // without one, and the batch reports the file if it fails there too.
  if (first.LoadFromFile(files.first())) dialog.SetPicture(*first.IEBitmap());
  const int answer = vcl::ShowModal(&dialog);
  dialog.FormClose();
  if (answer != vcl::mrOk) return;
  if (vcl::MessageDlg(QStringLiteral("Sollen alle Bilder mit diesen \"") + dialog.CopyrightEdit->text() +
                          QStringLiteral("\" Copyright versehen werden ?"),
                      vcl::TMsgDlgType::mtWarning, vcl::mbYesNo) != vcl::mrYes)
    return;
  browser::TBrowserBatch batch = browserBatch();
  // The dialog is captured by reference and supplies the stamp for each file; as a local of this
  // method it outlives the run.
  const browser::TBatchReport r = batch.Run(files, [&dialog](const QString& f, int) -> browser::TBatchStep {
    TImageEnIO io;
    if (!io.LoadFromFile(f)) return browser::TBatchStep::Fail(io.LastError());
    TIEBitmap& pic = *io.IEBitmap();
    // Each picture is stamped at its own scale, so the text covers the same share of every width.
    TTNcopyright_Form::StampPicture(pic, dialog.Stamp(pic.Width() / 1000.0L));
    // Must come before saving, or the embedded preview would still show the picture without its
    // stamp.
    if (io.Params().EXIF_HasEXIFData) io.Params().UpdateEXIFThumbnail(pic, 160);
    if (!io.SaveToFile(f)) return browser::TBatchStep::Fail(io.LastError());
    return {};
  });
  Set_Progressbar1(0);
  const QString failures = browser::TBrowserBatch::FailureText(r, QStringLiteral("Nicht gestempelt:"));
  if (!failures.isEmpty()) vcl::ShowMessage(failures);
  if (Thumbnail_form) Thumbnail_form->Search(Thumbnail_form->Go_AdvGlowButton);
}

// Writes a scrambled copy beside each source and leaves the source as it is. An empty selection
// ends it without a message.
void TForm1::ScrambleSelection() {
  const QStringList files = browserSelection();
  if (files.isEmpty()) return;
  if (vcl::MessageDlg(QStringLiteral("Sollen alle %1 selektierten Dateien mit dem im Programm eingestellten Schlüssel "
                                     "verwürfelt (verschlüsselt) werden ?")
                          .arg(files.size()),
                      vcl::TMsgDlgType::mtWarning, vcl::mbYesNo) != vcl::mrYes)
    return;
  // Kept outside the step so the answer lasts for the run: a Yes given for .JPG also converts a
  // later .GIF.
  enum { Unasked, ToPng, Skip } other = Unasked;
  int written = 0;
  browser::TBrowserBatch batch = browserBatch();
  const browser::TBatchReport r = batch.Run(files, [&](const QString& source, int) -> browser::TBatchStep {
    // Upper case makes "a.Png" match ".PNG". A name without an extension gives "." and so counts
    // as another format.
    const QString ext = QLatin1Char('.') + QFileInfo(source).suffix().toUpper();
    const bool asIs = ext == QLatin1String(".PNG") || ext == QLatin1String(".BMP");
    if (!asIs) {
      // One question a run for every other format.
      if (other == Unasked)
        other = vcl::MessageDlg(QStringLiteral("Bilder im Format ") + ext +
                                    QStringLiteral(" werden z.Zt. nicht unterstützt! Format autom. ändern in .PNG ?"),
                                vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo) == vcl::mrYes
                    ? ToPng
                    : Skip;
      if (other == Skip) return {browser::TBatchStep::Skipped, QString()};
    }
    // Keeps a selected copy from being scrambled a second time.
    if (QFileInfo(source).fileName().contains(kMarker)) return {browser::TBatchStep::Skipped, QString()};
    const QString target = ScrambleTarget(source, !asIs);
    // An existing target is never overwritten. If a.jpg and a.gif are both converted, they share
    // a_Wz$.png, and once the first is written the second is skipped.
    if (QFileInfo::exists(target)) return {browser::TBatchStep::Skipped, QString()};
    if (Thumbnail_form) Thumbnail_form->Error_label->SetCaption(QStringLiteral("verschlüsseln: ") + target);
    TImageEnIO io;
    if (!io.LoadFromFile(source)) return browser::TBatchStep::Fail(io.LastError());
    TIEBitmap& pic = *io.IEBitmap();
    // Comes first so that EncryptImage gets 24-bit RGB whatever format was loaded.
    pic.ConvertTo(ie24RGB);
    EncryptImage(pic);
    if (!io.SaveToFile(target)) return browser::TBatchStep::Fail(io.LastError());
    // Counted only after a successful save, so the browser searches again only if at least one
    // copy was written.
    ++written;
    return {};
  });
  const QString failures = browser::TBrowserBatch::FailureText(r, QStringLiteral("Nicht verschlüsselt:"));
  if (!failures.isEmpty()) vcl::ShowMessage(failures);
  if (written > 0 && Thumbnail_form) Thumbnail_form->Search(Thumbnail_form->Go_AdvGlowButton);
}
