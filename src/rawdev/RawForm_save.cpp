// The raw developer's saving: the size fields, "Bild speichern unter" and
// "alle selektierten Bilder speichern" over the checked thumbnails.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLabel>
#include <QMenuBar>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>

#include "imagepack/view/TImageEnView.h"
#include "rawdev/RawForm.h"
#include "rawdev/RawStrip.h"
#include "vcl/Controls.h"
#include "vcl/Dialogs.h"

namespace rawdev {

// Takes the fields as typed; the minimum size and the aspect ratio are applied later in
// TargetSize. SaveAllClick calls this once, so one batch uses the same options for all its files.
TSaveOptions TRAW_Form::SaveOptions() const {
  TSaveOptions o;
  o.newWidth = NewWidth_Edit->value();
  o.newHeight = NewHeight_Edit->value();
  o.orgSize = OrgSize_CheckBox->isChecked();
  o.jpegQuality = JPG_AdvTrackBar->Position();
  return o;
}

// With no entry selected the index is -1 and the first format, ".JPG", is used. The text includes
// the dot, as BatchTargets expects.
QString TRAW_Form::FormatText() const { return SaveFormats().value(Format_ComboBox->currentIndex(), SaveFormats()[0]); }

// Typing a width of 800 sets the height to -1, so it follows. A negative entry leaves the other
// side alone; both can then be -1, and TargetSize keeps the developed size.
void TRAW_Form::sizeChanged(bool width) {
  // Setting the other field can report a change of its own; the guard stops that from coming back
  // and clearing the side just typed.
  if (sizeGuard_) return;
  sizeGuard_ = true;
  // Setting one side sets the other to follow it.
  if (width && NewWidth_Edit->value() >= 0) NewHeight_Edit->setValue(-1);
  if (!width && NewHeight_Edit->value() >= 0) NewWidth_Edit->setValue(-1);
  sizeGuard_ = false;
}

// The options are read before the worker starts, because widgets may only be used on the window's
// thread. The worker holds references to locals of this call, so the method must not return before
// it has finished.
TDevelopResult TRAW_Form::developBlocking(const QString& path, bool turn, const std::function<bool()>& cancel) {
  // On a worker, the window kept alive meanwhile (Esc stops a batch).
  const TRawOptions o = CurrentOptions();
  std::atomic<bool> done{false};
  QFuture<TDevelopResult> f = QtConcurrent::run([&] {
    TDevelopResult r = DevelopRawFile(path, o, cancel ? cancel : std::function<bool()>(), turn);
    done = true;
    return r;
  });
  // Events are handled for up to 20 ms a round, then a short sleep keeps the loop from using a
  // full core. Slots of the form can run during this wait.
  while (!done) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!done) QThread::msleep(2);
  }
  return f.result();
}

// Develops the file again with its EXIF turn, where the batch develops without it.
void TRAW_Form::SaveAsClick() {
  if (!PictureDeveloped || fFilename.isEmpty()) return;
  const QString filter = QStringLiteral(
      "JPEG Image (*.jpg;*.jpeg;*.jpe;*.jif)|*.jpg;*.jpeg;*.jpe;*.jif|Portable Network Graphics (*.png)|*.png|"
      "Photoshop PSD (*.psd;*.psb)|*.psd|Windows Bitmap (*.bmp;*.dib;*.rle)|*.bmp;*.dib;*.rle|Adobe PDF (*.pdf)|*.pdf");
  // In the order of the filters above; a filter added there needs its extension here and a higher
  // limit in the clamp below.
  static const char* kDefaultExt[] = {"jpg", "png", "psd", "bmp", "pdf"};
  auto* hint = new QLabel(QStringLiteral("Das RAW-Bild wird neu entwickelt: Schnellkorrekturen und eine Drehung mit "
                                         "\"Rotate\" werden nicht mitgespeichert."));
  hint->setWordWrap(true);
  vcl::TFileDialogPane pane;
  pane.widget = hint;
  QString file = QFileInfo(fFilename).completeBaseName();
  int index = 1;
  const bool chosen = vcl::PromptSaveFile(QStringLiteral("Save RAW as"), filter, file, &index, SaveDir_Edit->text(), pane);
  // The label was made without a parent, so it is deleted here on both outcomes of the dialog.
  delete hint;
  if (!chosen || file.isEmpty()) return;
  // The filter index counts from 1: "photo" with index 2 becomes "photo.png". A suffix the user
  // typed is kept, even if it differs from the chosen filter.
  if (QFileInfo(file).suffix().isEmpty()) file += QLatin1Char('.') + QLatin1String(kDefaultExt[std::clamp(index, 1, 5) - 1]);
  ImageEnView1->LockPaint();
  const TDevelopResult r = Develop(fFilename, true, {});
  // Unlocked before the result is looked at, so the error path does not leave the view locked.
  ImageEnView1->UnlockPaint();
  if (!r.ok) {
    // Nothing is saved in place of the picture that did not develop.
    vcl::MessageDlg(DevelopErrorText(fFilename), vcl::TMsgDlgType::mtError, vcl::mbOK);
    return;
  }
  QString why;
  if (!SaveDeveloped(r.picture, file, SaveOptions(), &why, r.camera))
    vcl::MessageDlg(QStringLiteral("Das Bild konnte nicht gespeichert werden: ") + why, vcl::TMsgDlgType::mtError, vcl::mbOK);
}

void TRAW_Form::SaveAllClick() {
  const QStringList sources = ImageEnMView1->CheckedFiles();
  if (sources.isEmpty() || batchRunning_) return;
  const QString folder = SaveDir_Edit->text().isEmpty() ? progdir : SaveDir_Edit->text();
  const QString fmt = FormatText();
  if (vcl::MessageDlg(QStringLiteral("Sollen alle ") + QString::number(sources.size()) +
                          QStringLiteral(" selektierten Bilder ins Verzeichnis ") + folder + QLatin1Char('\n') +
                          QStringLiteral("und Format xxx") + fmt + QStringLiteral(" konvertiert werden ?"),
                      vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo) != vcl::mrYes)
    return;
  QDir().mkpath(folder);
  // One question for the whole batch when files of its names exist already.
  bool overwrite = false;
  // These are the same names RunBatch starts from. A target that is itself a source raises no
  // question, since it is numbered whatever the answer. Answering no does not cancel the batch:
  // existing files stay and the new ones get numbers.
  for (const QString& t : BatchTargets(sources, folder, fmt))
    if (QFileInfo::exists(t) && !IsSource(t, sources)) {
      overwrite = vcl::MessageDlg(QStringLiteral("Vorhandene Dateien überschreiben?"), vcl::TMsgDlgType::mtConfirmation,
                                  vcl::mbYesNo) == vcl::mrYes;
      break;
    }
  batchRunning_ = true;
  // Cleared before the run, or a stop left from an earlier batch would end this one before its
  // first file.
  batchStop_ = false;
  menuBar()->setEnabled(false);  // nothing re-enters while the batch keeps the window alive
  ImageEnView1->SetAutoFit(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const TBatchReport rep = RunBatch(
      sources, folder, fmt, SaveOptions(), overwrite, Develop,
      [this](int done, int total) {
        Progress->setValue(done * 100 / std::max(1, total));
        StatusBar1->SetPanelText(1, QStringLiteral("%1 / %2").arg(done).arg(total));
        // Lets the window react between files, so that a request to stop can reach batchStop_.
        QCoreApplication::processEvents();
      },
      [this] { return batchStop_; });
  QApplication::restoreOverrideCursor();
  ImageEnView1->SetAutoFit(true);
  Progress->setValue(0);
  batchRunning_ = false;
  menuBar()->setEnabled(true);
  QString text = QStringLiteral("%1 Bilder gespeichert, %2 übersprungen (nicht entwickelbar), %3 nicht geschrieben.")
                     .arg(rep.saved)
                     .arg(rep.skipped)
                     .arg(rep.failed);
  if (rep.stopped) text += QStringLiteral("\nDie Umwandlung wurde abgebrochen.");
  // At most ten error lines are listed; the counts above still cover all files.
  for (const QString& e : rep.errors.mid(0, 10)) text += QLatin1Char('\n') + e;
  vcl::MessageDlg(text, rep.skipped + rep.failed > 0 ? vcl::TMsgDlgType::mtWarning : vcl::TMsgDlgType::mtInformation,
                  vcl::mbOK);
}

}  // namespace rawdev
