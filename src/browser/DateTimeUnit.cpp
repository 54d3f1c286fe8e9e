/*
 * Lets the user set one capture date and time for the selected JPEG files. The constructor builds
 * the fields, then the browser supplies callbacks for the selection, the batch and the language
 * before each showing. On the button click the dialog asks for confirmation, takes the date from
 * the two pickers and runs a batch that passes each file to TExif_Form::SaveButtonClick. Reasons
 * for failures are collected into one message, and the dialog then closes.
 */
#include "browser/DateTimeUnit.h"

#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "browser/Exif_Unit.h"

TDateTime_Form* DateTime_Form = nullptr;

namespace {
// Two-digit day and month and a four-digit year fill all eight digit places of the "99.99.9999"
// input mask on New_Date.
QString today() { return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")); }
QString now() { return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")); }
}  // namespace

TDateTime_Form::TDateTime_Form(QWidget* parent)
    : TDialogForm(parent, QStringLiteral("DateTime_Form"), QStringLiteral("DateTime")) {
  setWindowTitle(QStringLiteral("setze Datum & Zeit "));
  New_Date = vcl::Named(new vcl::TEdit(this), "New_Date");
  New_Date->setInputMask(QStringLiteral("99.99.9999"));
  New_Time = vcl::Named(new vcl::TEdit(this), "New_Time");
  comment = vcl::Named(new vcl::TEdit(this), "comment");
  comment->setMaxLength(23);
  DatePicker = vcl::Named(new QDateEdit(QDate::currentDate(), this), "DatePicker");
  DatePicker->setCalendarPopup(true);
  TimePicker = vcl::Named(new QTimeEdit(QTime::currentTime(), this), "TimePicker");
  TimePicker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  // In a Qt button text a doubled & is shown as one &; a single one would turn the next character
  // into a shortcut key.
  SetTime_Button = vcl::Named(new vcl::TAdvGlowButton(this, QStringLiteral("Set new \r\nDate&&Time")), "SetTime_Button");
  SetTime_Button->setToolTip(QStringLiteral("setze Datum&Zeit bei allen selektierten EXIF-Bildern (JPG)"));
  auto* grid = new QGridLayout;
  grid->addWidget(new vcl::TLabel(this, QStringLiteral("Date:")), 0, 0);
  grid->addWidget(New_Date, 0, 1);
  grid->addWidget(new vcl::TLabel(this, QStringLiteral("DD.MM.YYYY")), 0, 2);
  grid->addWidget(new vcl::TLabel(this, QStringLiteral("Time:")), 1, 0);
  grid->addWidget(New_Time, 1, 1);
  grid->addWidget(new vcl::TLabel(this, QStringLiteral("Comment:")), 2, 0);
  grid->addWidget(comment, 2, 1, 1, 2);
  grid->addWidget(DatePicker, 3, 1);
  grid->addWidget(TimePicker, 3, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(SetTime_Button);
  connect(SetTime_Button, &QToolButton::clicked, this, [this] { SetTime_ButtonClick(); });
  using forms::TKeyType;
  Settings().Add({
      {"Form_Top", TKeyType::Int, 150, {}, forms::FormTop(this)},
      {"Form_Left", TKeyType::Int, 150, {}, forms::FormLeft(this)},
  });
  Init();
  New_Date->setText(today());
  New_Time->setText(now());
}

QDateTime TDateTime_Form::Chosen() const { return QDateTime(DatePicker->date(), TimePicker->time()); }

void TDateTime_Form::FormActivate() {
  if (Language) Language(this);
  // Only the two text fields are set to the present moment on each showing. The pickers get their
  // start values in the constructor and then keep the last choice.
  New_Date->setText(today());
  New_Time->setText(now());
}

void TDateTime_Form::SetTime_ButtonClick() {
  // Without a Selection callback the list is empty, so no question is asked and the dialog just
  // closes.
  const QStringList files = Selection ? Selection() : QStringList();
  if (!files.isEmpty() &&
      vcl::MessageDlg(QStringLiteral("Möchten Sie bei allen %1 selektierten Files das Datum Ändern ?").arg(files.size()),
                      vcl::TMsgDlgType::mtWarning, vcl::mbYesNo) == vcl::mrYes) {
    // Read once before the run and captured by value, so every file of the batch gets the same
    // date and time.
    const QDateTime when = Chosen();
    browser::TBrowserBatch batch = Batch ? Batch() : browser::TBrowserBatch();
    const browser::TBatchReport r = batch.Run(files, [when](const QString& f, int) -> browser::TBatchStep {
      // The suffix is compared in upper case, so "a.jpeg" passes and "a.tif" is skipped; a folder
      // named "a.jpg" is stopped by the isFile test.
      const QString ext = QFileInfo(f).suffix().toUpper();
      if ((ext != QLatin1String("JPG") && ext != QLatin1String("JPEG")) || !QFileInfo(f).isFile())
        return {browser::TBatchStep::Skipped, QString()};
      QString why;
      if (TExif_Form::SaveButtonClick(f, when, &why)) return {};
      // EditDates leaves the reason empty when the file has no EXIF block, so that case gets its
      // own text here.
      return browser::TBatchStep::Fail(why.isEmpty() ? QStringLiteral("keine Exifdaten") : why);
    });
    const QString failures = browser::TBrowserBatch::FailureText(r, QStringLiteral("Datum nicht gesetzt:"));
    if (!failures.isEmpty()) vcl::ShowMessage(failures);
  }
  // Reached after a run, after a "no" and with an empty selection alike, so the result is mrOk in
  // each case.
  done(vcl::mrOk);
}
