// The browser's batch tools over the selection list: rename, copy and move, rotate, reduced copies.
#include <QFile>
#include <QFileInfo>
#include <memory>

#include "browser/BrowserBatch.h"
#include "browser/Copy_Unit.h"
#include "browser/Rename_Unit.h"
#include "browser/ReducedCopy.h"
#include "browser/Rotate_Unit.h"
#include "imagepack/IEResample.h"
#include "layers/Size_Unit.h"
#include "imagepack/IEGeometry.h"
#include "imagepack/io/JpegTransform.h"
#include "browser/thumbnail.h"
#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/TImageEnFolderMView.h"
#include "vcl/Dialogs.h"

namespace {

const QString kNoneSelected = QStringLiteral("Es wurden keine Bilder selektiert !");

// Copies the lines in list order and drops blank ones. The callers work on this copy, so a change
// to the selection list during a run doesn't alter which files the run visits.
QStringList SelectedFiles(const SelectionList* memo) {
  QStringList files;
  for (const QString& f : memo->Lines())
    if (!f.isEmpty()) files << f;
  return files;
}

// The selected files, or empty after telling the user there are none.
QStringList FilesOrTell(const SelectionList* memo) {
  const QStringList files = SelectedFiles(memo);
  if (files.isEmpty()) vcl::ShowMessage(kNoneSelected);
  return files;
}

// An options dialog shown modally; true on OK.
bool Confirmed(TDialogForm& dialog) {
  // FormClose runs for either answer and before the callers read the dialog's controls. The dialog
  // belongs to the caller, so its values can still be read after this returns.
  const int answer = vcl::ShowModal(&dialog);
  dialog.FormClose();
  return answer == vcl::mrOk;
}

// The earlier of a file's creation and last-write times.
QDateTime FileTime(const QFileInfo& fi) {
  // A copied file often has a new creation time but keeps its old write time, so the earlier one
  // is nearer to the picture's age: created 5 May 2024 and written 1 March 2020 gives 1 March
  // 2020. File systems that record no creation time give an invalid value, which must be sorted
  // out before the comparison.
  const QDateTime born = fi.birthTime(), written = fi.lastModified();
  if (!born.isValid()) return written;
  return std::min(born, written);
}

}  // namespace

// Gives the date tools and the exports the same check and message as the helper above, which has
// internal linkage and can't be called from there.
QStringList TThumbnail_form::SelectedOrTell() const { return FilesOrTell(Memo2); }

browser::TBrowserBatch TThumbnail_form::Batch() {
  // Each call builds a new batch on the one progress bar. The callback holds this form, so a batch
  // must not outlive it. Whether the list is empty is looked up when the callback fires, so the
  // buttons follow the selection as it is at that moment and not as it was when the batch was
  // built.
  browser::TBrowserBatch batch(ProgressBar1);
  batch.OnRunning = [this](bool running) { Button_on(!running && !Memo2->IsEmpty()); };
  return batch;
}

void TThumbnail_form::Exif_AdvGlowButtonClick() {
  if (Memo2->IsEmpty()) return;
  TExif_Form editor(this);
  // Target is taken over as a whole first, and Selection and Batch are set on it afterwards. In
  // the other order this assignment would overwrite both callbacks.
  if (Target.ExifWindow) editor.Target = Target.ExifWindow();
  editor.Target.Selection = [this] { return Memo2->Lines(); };
  editor.Target.Batch = [this] { return Batch(); };
  editor.tnexif = true;
  editor.iz = -1;
  vcl::ShowModal(&editor);
}

void TThumbnail_form::Iptc_AdvGlowButtonClick() {
  if (Memo2->IsEmpty()) return;
  TIptc_Form editor(this);
  if (Target.IptcWindow) editor.Target = Target.IptcWindow();
  // Set after Target was assigned, for the same reason as in the EXIF editor. It reads the list at
  // each call and hands over no copy made on opening.
  editor.Target.Selection = [this] { return Memo2->Lines(); };
  editor.tn = true;
  vcl::ShowModal(&editor);
}

void TThumbnail_form::GPS_AdvGlowButtonClick() {
  if (Memo2->IsEmpty()) return;
  TGM_Form map(this);
  if (Target.GMWindow) map.Target = Target.GMWindow();
  map.Target.Selection = [this] { return Memo2->Lines(); };
  map.TN = true;
  vcl::ShowModal(&map);
}

void TThumbnail_form::Rename1Click() {
  const QStringList files = FilesOrTell(Memo2);
  if (files.isEmpty()) return;
  TRename_Form dialog(this);
  if (!Confirmed(dialog)) return;
  QString text = dialog.NewName_Edit->text();
  if (text == QLatin1String("???")) {
    vcl::ShowMessage(QStringLiteral("Newfilename \"???\" ist kein gültiger Dateiname !"));
    return;
  }
  // A name is one path component: it never moves a file elsewhere.
  if (!renaming::IsOneNameComponent(text)) {
    vcl::ShowMessage(QStringLiteral("Der Dateiname \"%1\" darf keinen Ordner enthalten !").arg(text));
    return;
  }
  const renaming::TRenameMode mode = dialog.Mode();
  // Only these two modes need a date out of the picture, so only they pay for reading each file's
  // parameters in the step below.
  const bool exifMode = mode == renaming::TRenameMode::NameExifDate || mode == renaming::TRenameMode::ExifDateName;
  // One width for the whole run, taken from the number of files, so it doesn't change from one
  // file to the next.
  const int width = renaming::NumberWidth(int(files.size()));
  const bool each = dialog.Einzeln_CheckBox->Checked();
  // An empty name: every file takes the first file's name.
  if (text.isEmpty()) text = QFileInfo(files.first()).completeBaseName();
  // Declared outside the step, so PictureDatePart is handed the same variable for each file in
  // turn and not a fresh one.
  QDateTime last = QDateTime::currentDateTime();
  bool conflictTold = false;
  browser::TBrowserBatch batch = Batch();
  const browser::TBatchReport report = batch.Run(files, [&](const QString& path, int i) -> browser::TBatchStep {
    const QFileInfo fi(path);
    if (!fi.isFile()) return {browser::TBatchStep::Failed, QStringLiteral("nicht vorhanden")};
    // The dot is part of ext, and only the last suffix counts: "a.b.jpg" gives ".jpg". A file
    // without a suffix gives an empty text, so its new name gets no trailing dot.
    const QString ext = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
    QString datePart;
    if (mode == renaming::TRenameMode::CurrentDate) {
      datePart = renaming::DatePart(QDateTime::currentDateTime());
    } else if (exifMode) {
      TImageEnIO io;
      // A failed read doesn't fail the file. It is passed on as "no EXIF data", together with the
      // file's own time from FileTime.
      const bool read = io.ParamsFromFile(path);
      const TIOParams& p = io.Params();
      datePart = renaming::PictureDatePart(read && p.EXIF_HasEXIFData, p.EXIF_DateTimeOriginal, p.EXIF_DateTime, FileTime(fi), i,
                                           last);
    }
    QString name = renaming::NewName(mode, text, datePart, ext, i, width);
    if (each) {
      QString typed = name;
      // Cancelling the input keeps the generated name and still renames the file; it neither skips
      // the file nor stops the run. A typed name is taken as it stands, so the extension must be
      // typed as well.
      if (vcl::InputQuery(QStringLiteral("Umbenennen / Rename"), QStringLiteral("Neuer Dateiname"), typed)) name = typed;
      // Checked again because the typed text hasn't passed the check made before the run. A folder
      // separator here would otherwise end up in the target path.
      if (!renaming::IsOneNameComponent(name) || name.isEmpty())
        return browser::TBatchStep::Fail(QStringLiteral("\"%1\" ist kein gültiger Dateiname").arg(name));
    }
    const QString target = fi.path() + QLatin1Char('/') + name;
    // This has to come before the test for an existing target: a file that keeps its name would
    // find itself there and be reported as a conflict.
    if (target == path) return {browser::TBatchStep::Skipped, QString()};
    // QFile::rename never replaces a file: a taken name is a conflict.
    if (QFileInfo::exists(target)) {
      // The message appears for the first conflict of a run only. Later ones are skipped without a
      // word, so a long list doesn't open a box for each file.
      if (!conflictTold)
        vcl::ShowMessage(QStringLiteral("Datei ") + target + QStringLiteral(" ist bereits vorhanden, Dateinamen werden dann nicht "
                                                                            "geändert !\rEvtl. neuen Dateinamen vorher auf "
                                                                            "Standard ändern, z.B.: DSC und kein Häkchen setzen !"));
      conflictTold = true;
      return {browser::TBatchStep::Skipped, QString()};
    }
    QFile f(path);
    if (!f.rename(target)) return browser::TBatchStep::Fail(f.errorString());
    return {};
  });
  const QString failed = browser::TBrowserBatch::FailureText(report, QStringLiteral("Nicht umbenannt:"));
  if (!failed.isEmpty()) vcl::MessageDlg(failed, vcl::TMsgDlgType::mtWarning, vcl::mbOK);
  // If nothing was renamed, the shown list still matches the disk and no new search is needed.
  if (report.done > 0) Search(Go_AdvGlowButton);
}

void TThumbnail_form::CopyFiles(TCopyForm::TOperation operation, bool showWindow) {
  const QStringList files = FilesOrTell(Memo2);
  if (files.isEmpty()) return;
  const bool move = operation == TCopyForm::TOperation::Move;
  TCopyForm form(this);
  form.Operation = operation;
  form.Files = files;
  form.setWindowTitle(move ? QStringLiteral("verschieben aller selektierten Bilder ins Zielverzeichnis")
                           : QStringLiteral("kopieren aller selektierten Bilder ins Zielverzeichnis"));
  form.Copy_AdvGlowButton->SetCaption(move ? QStringLiteral("verschieben") : QStringLiteral("kopieren"));
  bool ran = false;
  // Both ways use the same form and leave their results in its Placed and Failures, which the code
  // below reads. Without the window, Run is called directly on the form as set up above.
  if (showWindow) {
    ran = vcl::ShowModal(&form) == vcl::mrOk;
  } else {
    ran = form.Run();
  }
  form.FormClose();
  if (!form.Failures.isEmpty()) {
    // The form hands back a count and a failure list, not a batch report, so one is put together
    // here to get the same failure text as the other tools.
    browser::TBatchReport r;
    r.total = int(files.size());
    r.done = form.Placed;
    r.failures = form.Failures;
    vcl::MessageDlg(browser::TBrowserBatch::FailureText(r, move ? QStringLiteral("Nicht verschoben:") : QStringLiteral("Nicht kopiert:")),
                    vcl::TMsgDlgType::mtWarning, vcl::mbOK);
  }
  // The selection survives only if the run didn't complete and no file was placed. If the user
  // breaks off after three of ten files, Placed is 3 and the selection is emptied all the same.
  if (!ran && form.Placed == 0) return;
  // The run empties the selection; the moved pictures stay shown until the next search.
  Memo2->clear();
  Select_Label->SetCaption(QStringLiteral("Selektiert : 0"));
  IEFolderMView1->DeselectNone();
  Button_on(false);
}

void TThumbnail_form::Rotate1Click() {
  const QStringList files = FilesOrTell(Memo2);
  if (files.isEmpty()) return;
  TRotate_Form dialog(this);
  if (!Confirmed(dialog)) return;
  const TRotate_Form::TDirection d = dialog.Direction();
  const bool newName = dialog.NewName_CheckBox->Checked();
  if (vcl::MessageDlg(QStringLiteral("Möchten Sie alle %1 selektierten Files um ").arg(files.size()) + TRotate_Form::DirectionText(d) +
                          QStringLiteral(" drehen ?"),
                      vcl::TMsgDlgType::mtWarning, vcl::mbYesNo) != vcl::mrYes)
    return;
  // Kept outside the step so that one answer covers the run. With Keep, files whose target exists
  // are skipped while the others are still turned.
  enum { Unasked, Replace, Keep } other = Unasked;
  QStringList trims;
  browser::TBrowserBatch batch = Batch();
  const browser::TBatchReport report = batch.Run(files, [&](const QString& source, int) -> browser::TBatchStep {
    if (!QFileInfo(source).isFile()) return {browser::TBatchStep::Skipped, QString()};
    // The target can be the source itself, in which case the picture is turned in place and the
    // question about existing files doesn't arise.
    const QString target = TRotate_Form::Target(source, d, newName);
    // Another file of that name is replaced only when the user says so, once a run.
    if (target != source && QFileInfo::exists(target)) {
      if (other == Unasked)
        other = vcl::MessageDlg(QStringLiteral("Datei ") + target + QStringLiteral(" ist bereits vorhanden !\rSollen vorhandene Dateien "
                                                                                   "überschrieben werden ?"),
                                vcl::TMsgDlgType::mtWarning, vcl::mbYesNo) == vcl::mrYes
                    ? Replace
                    : Keep;
      if (other == Keep) return {browser::TBatchStep::Skipped, QString()};
    }
    // The suffix, not the content, decides the way: JPEG files are turned without encoding them
    // again, all others are loaded, rotated and saved. Lower case lets "JPG" match too.
    const QString suffix = QFileInfo(source).suffix().toLower();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) {
      const ieio::TJpegTurn turn = d == TRotate_Form::Left90 ? ieio::TJpegTurn::Left90
                                   : d == TRotate_Form::Right90 ? ieio::TJpegTurn::Right90
                                                                : ieio::TJpegTurn::Half;
      // Turning a JPEG without encoding it moves whole blocks, so an incomplete block at the edge
      // may have to be cut off. Such a loss still counts as success; it is only collected in trims
      // and told after the run.
      const ieio::TJpegTransformResult r = ieio::JpegLosslessTransform(source, target, turn);
      if (!r.ok) return browser::TBatchStep::Fail(r.error);
      if (r.Trimmed())
        trims << QFileInfo(target).fileName() + QStringLiteral(": %1 Spalten, %2 Zeilen am Rand abgeschnitten").arg(r.lostColumns).arg(r.lostRows);
      return {};
    }
    TImageEnIO io;
    if (!io.LoadFromFile(source)) return browser::TBatchStep::Fail(io.LastError());
    // The angle counts counter-clockwise, so a right turn of 90 degrees is passed as 270. Any
    // direction other than the two quarter turns becomes 180.
    const double angle = d == TRotate_Form::Left90 ? 90 : d == TRotate_Form::Right90 ? 270 : 180;
    *io.IEBitmap() = IERotate(*io.IEBitmap(), angle, false, TRGB{255, 255, 255});
    if (!io.SaveToFile(target)) return browser::TBatchStep::Fail(io.LastError());
    return {};
  });
  QString text = browser::TBrowserBatch::FailureText(report, QStringLiteral("Nicht gedreht:"));
  if (!trims.isEmpty()) text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + QStringLiteral("Verlustfrei gedreht, mit Randverlust:\n") + trims.join(QLatin1Char('\n'));
  if (!text.isEmpty()) vcl::MessageDlg(text, vcl::TMsgDlgType::mtWarning, vcl::mbOK);
  Select_Label->SetCaption(QStringLiteral("Selektiert : 0"));
  Search(Go_AdvGlowButton);
}

void TThumbnail_form::Savesmall1Click() {
  // Uses SelectedFiles and not FilesOrTell, so an empty selection ends here without a message.
  const QStringList files = SelectedFiles(Memo2);
  if (files.isEmpty()) return;
  // The main window's resize dialog in its batch use (or one of our own).
  std::unique_ptr<TResize_Form> own;
  // The dialog pointer owns nothing; own holds the form only when the main window has none. As own
  // is declared before restore, it is destroyed after it, and the destructor of TRestore still
  // finds a living dialog.
  TResize_Form* dialog = Resize_Form;
  if (!dialog) {
    own = std::make_unique<TResize_Form>(this);
    dialog = own.get();
  }
  const TResizeTarget savedTarget = dialog->Target;
  dialog->Target.FirstSelectedFile = [files] { return files.first(); };
  dialog->Format->setEnabled(false);
  resize_batch = true;
  // Puts the shared dialog and resize_batch back on every way out: cancel, no folder, a "no" to
  // the warning, or the end of the run. Without it the main window's own resizing would find the
  // format box disabled and the batch's Target.
  struct TRestore {
    TResize_Form* d;
    TResizeTarget t;
    ~TRestore() {
      d->Format->setEnabled(true);
      d->Target = t;
      resize_batch = false;
    }
  } restore{dialog, savedTarget};
  if (!Confirmed(*dialog)) return;
  QString folder = SmallCopyFolder.isEmpty() ? CurrentFolder : SmallCopyFolder;
  if (!vcl::PromptFolder(QStringLiteral("Zielverzeichnis"), folder) || folder.isEmpty()) return;
  // Remembered before the slash is added and before the last question, so the next call offers
  // this folder even if the user now declines.
  SmallCopyFolder = folder;
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  if (vcl::MessageDlg(QStringLiteral("Sollen alle %1 selektierten Dateien, jetzt in\r\"").arg(files.size()) + folder +
                          QStringLiteral("Filename_s.???\" gespeichert werden ?\rAchtung !!! Vorhandene Dateien werden ohne "
                                         "Rückfrage überschrieben."),
                      vcl::TMsgDlgType::mtWarning, vcl::mbYesNo) != vcl::mrYes)
    return;
  // The settings are copied out of the dialog once, so all files of the run are treated alike.
  const QSize wanted(dialog->Width_AdvSpinEdit->value(), dialog->Height_AdvSpinEdit->value());
  const double factor = dialog->Factor();
  const bool multiply = dialog->Enlarging(), keepRatio = dialog->AspectRatioAdvOfficeCheckBox->Checked();
  const bool canvas = dialog->Canvas_AdvOfficeCheckBox->Checked();
  const TResampleFilter filter = dialog->Filter();
  // There is no value for "no", because that answer aborts the whole run at the first RAW file.
  enum { Unasked, AsJpeg } raw = Unasked;
  browser::TBrowserBatch batch = Batch();
  const browser::TBatchReport report = batch.Run(files, [&](const QString& file, int) -> browser::TBatchStep {
    TImageEnIO io;
    if (!io.LoadFromFile(file)) return browser::TBatchStep::Fail(io.LastError());
    const TIEBitmap& picture = *io.IEBitmap();
    const QSize size = browser::ReducedSize(QSize(picture.Width(), picture.Height()), wanted, factor, multiply, keepRatio);
    if (!size.isValid()) return {browser::TBatchStep::Skipped, QString()};
    QString target = browser::SmallName(folder, file);
    if (browser::IsRawName(target)) {
      if (raw == Unasked) {
        if (vcl::MessageDlg(QStringLiteral("RAW Datei ") + target + QStringLiteral(" kann nicht als RAW gespeichert werden ! \r"
                                                                                   "Sollen alle RAW Dateien als .JPG gespeichert werden ?"),
                            vcl::TMsgDlgType::mtWarning, vcl::mbYesNo) != vcl::mrYes)
          return {browser::TBatchStep::Abort, QString()};
        raw = AsJpeg;
      }
      // Cuts at the last dot: "IMG_s.nef" becomes "IMG_s.jpg".
      target = target.left(target.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".jpg");
    }
    // Canvas mode changes only the area around the centred picture and leaves its scale alone; the
    // other branch scales the picture itself to the size.
    if (canvas) {
      TIECanvas c;
      c.width = size.width();
      c.height = size.height();
      c.h = iehCenter;
      c.v = ievCenter;
      *io.IEBitmap() = IEResizeCanvas(picture, c);
    } else {
      *io.IEBitmap() = IEResample(picture, size.width(), size.height(), filter);
    }
    // Written through a temporary file: a failed write keeps an older copy.
    if (!io.SaveToFile(target)) return browser::TBatchStep::Fail(io.LastError());
    return {};
  });
  const QString failed = browser::TBrowserBatch::FailureText(report, QStringLiteral("Nicht gespeichert:"));
  if (!failed.isEmpty()) vcl::MessageDlg(failed, vcl::TMsgDlgType::mtWarning, vcl::mbOK);
  Search(Go_AdvGlowButton);
}
