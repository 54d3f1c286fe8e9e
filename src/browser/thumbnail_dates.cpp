// The browser's EXIF date tools over the selection list: the shift by days,
// hours and minutes, the repair of later modification dates (with its
// report file), and the set-date dialog. Every change is written into the
// EXIF segment in place; the picture data is never encoded again.
#include <QFileInfo>

#include "browser/DateTimeUnit.h"
#include "browser/ExifDateKorr_Unit.h"
#include "browser/ExifDates.h"
#include "browser/thumbnail.h"
#include "platform/Paths.h"
#include "vcl/AtomicFile.h"
#include "vcl/Dialogs.h"

namespace {

bool Asked(const QString& question) {
  return vcl::MessageDlg(question, vcl::TMsgDlgType::mtWarning, vcl::mbYesNo) == vcl::mrYes;
}

// What EditDates gave for one file, as a batch step.
browser::TBatchStep DateStep(bool written, const QString& why, const QString& refused) {
  // The order matters: an error text from EditDates goes before the caller's own reason. With
  // neither text, there was simply nothing to change, and the file is skipped without being listed
  // as a failure.
  if (written) return {};
  if (!why.isEmpty()) return browser::TBatchStep::Fail(why);
  if (!refused.isEmpty()) return browser::TBatchStep::Fail(refused);
  return {browser::TBatchStep::Skipped, QString()};
}

}  // namespace

void TThumbnail_form::ExifDateShiftClick() {
  const QStringList files = SelectedOrTell();
  if (files.isEmpty()) return;
  TImageEnIO first;
  // Only the first file is read ahead. It decides whether the hint appears and supplies the date
  // the dialog starts with; if that date can't be parsed, the dialog keeps its own.
  first.ParamsFromFile(files.first());
  if (!first.Params().EXIF_HasEXIFData)
    vcl::ShowMessage(QStringLiteral("Es wurden auch Bilder ohne Exifdaten selektiert, diese werden übersprungen !"));
  TExifDateKorr_Form dialog(this);
  if (Target.ExifWindow) dialog.Language = Target.ExifWindow().Language;
  const QDateTime original = exifdates::ParseExifDate(first.Params().EXIF_DateTimeOriginal);
  if (original.isValid()) dialog.Original = original;
  const int answer = vcl::ShowModal(&dialog);
  dialog.FormClose();
  if (answer != vcl::mrOk) return;
  if (!Asked(QStringLiteral("ACHTUNG ! Soll bei allen selektierten Bildern mit Exif-Daten,\rdas ExifOriginalDatum jetzt geändert !")))
    return;
  const int days = dialog.Day_AdvSpinEdit->Value(), hours = dialog.Hour_AdvSpinEdit->Value(),
            minutes = dialog.Minute_AdvSpinEdit->Value();
  browser::TBrowserBatch batch = Batch();
  const browser::TBatchReport r = batch.Run(files, [&](const QString& f, int) {
    // The callback can only return true or false, so it leaves its reason for a refusal in
    // refused, which DateStep turns into a failure.
    QString why, refused;
    const bool written = exifdates::EditDates(
        f,
        [&](exifdates::TDates& d) {
          const QDateTime when = exifdates::ParseExifDate(d.original);
          if (!when.isValid()) {
            refused = QStringLiteral("kein gültiges Datum \"%1\"").arg(d.original);
            return false;
          }
          // Only the original date moves; the modification date in d stays as it was read.
          d.original = exifdates::ExifText(exifdates::Shift(when, days, hours, minutes));
          return true;
        },
        &why);
    return DateStep(written, why, refused);
  });
  const QString failures = browser::TBrowserBatch::FailureText(r, QStringLiteral("Datum nicht geändert:"));
  if (!failures.isEmpty()) vcl::ShowMessage(failures);
  Search(Go_AdvGlowButton);
}

void TThumbnail_form::DateRepairClick(bool report) {
  const QStringList files = SelectedOrTell();
  if (files.isEmpty()) return;
  // Nothing changes, and no report is written, before the user agrees.
  if (!Asked(QStringLiteral("ACHTUNG ! Soll jetzt bei allen selektierten Bildern mit Exif-Daten,\rein fehlerhaftes "
                            "Änderungsdatum auf das ExifOriginalDatum geändert !")))
    return;
  QStringList lines;
  // Set only around the batch run, and cleared before the report and the messages.
  DateRepairRunning = true;
  browser::TBrowserBatch batch = Batch();
  const browser::TBatchReport r = batch.Run(files, [&](const QString& f, int i) {
    QString why;
    // Set from inside the callback, so a file for which EditDates never calls it gets no lines in
    // the report.
    bool hasExif = false;
    exifdates::TDates before, after;
    const bool written = exifdates::EditDates(
        f,
        [&](exifdates::TDates& d) {
          hasExif = true;
          // Both states are copied because d lives only as long as the callback, while the report
          // lines are made after it.
          before = d;
          const bool changed = exifdates::Repair(d.original, d.modified);
          after = d;
          return changed;
        },
        &why);
    if (report && hasExif) {
      // The report shows what the file holds now. If Repair changed the dates but the write
      // failed, written is false and the old dates are listed, not the intended ones.
      const exifdates::TDates& now = written ? after : before;
      lines << exifdates::ReportLines(i, f, now.modified, now.original);
    }
    return DateStep(written, why, QString());
  });
  DateRepairRunning = false;
  QString message = browser::TBrowserBatch::FailureText(r, QStringLiteral("Datum nicht repariert:"));
  if (report) {
    const QString path = platform::ProgramFolder() + QStringLiteral("Exif_Dates.txt");
    // Added before the file is written, so the line is part of the report. On success the same
    // line also serves as the closing message; on failure the path and the error take its place.
    lines << exifdates::ReportLastLine(path);
    QString error;
    const QString tail = vcl::WriteFileAtomic(path, (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8(), &error)
                             ? lines.last()
                             : path + QStringLiteral(": ") + error;
    message = message.isEmpty() ? tail : message + QLatin1Char('\n') + tail;
  }
  if (!message.isEmpty()) vcl::ShowMessage(message);
  // Runs even when nothing was repaired, unlike the set-date dialog below, which searches again
  // only after OK.
  Search(Go_AdvGlowButton);
}

void TThumbnail_form::SetDateClick() {
  if (Memo2->IsEmpty()) return;
  std::unique_ptr<TDateTime_Form> own;
  // The shared dialog is used if there is one. Otherwise own holds a temporary one until this
  // method returns, so dialog must not be kept any longer.
  TDateTime_Form* dialog = DateTime_Form;
  if (!dialog) {
    own = std::make_unique<TDateTime_Form>(this);
    dialog = own.get();
  }
  dialog->Selection = [this] { return Memo2->Lines(); };
  dialog->Batch = [this] { return Batch(); };
  if (Target.ExifWindow) dialog->Language = Target.ExifWindow().Language;
  // The dialog does the work itself through the Selection and Batch callbacks, so they have to be
  // in place before it is shown.
  const int answer = vcl::ShowModal(dialog);
  dialog->FormClose();
  if (answer == vcl::mrOk) Search(Go_AdvGlowButton);
}
