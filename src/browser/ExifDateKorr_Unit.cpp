/*
 * Lets the user enter a shift in days, hours and minutes and shows the first picture's date before
 * and after it. The dialog writes no file: the caller sets Original and can read the result from
 * Shifted. Each change of a spin box recomputes both date fields, and hours and minutes are first
 * brought to a common sign. The arithmetic itself is in exifdates.
 */
#include "browser/ExifDateKorr_Unit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "browser/ExifDates.h"

TExifDateKorr_Form::TExifDateKorr_Form(QWidget* owner)
    : TDialogForm(owner, QStringLiteral("ExifDateKorr_Form"), QString()) {
  setWindowTitle(QStringLiteral("Neues ExifDatum"));
  // The range is symmetric around zero. Hours stop at 23 and minutes at 59, so a longer shift has
  // to be entered through the days.
  auto spin = [this](const char* name, int range, const char* hint) {
    auto* s = vcl::Named(new vcl::TAdvSpinEdit(this, -range, range, 0), name);
    s->setToolTip(QString::fromUtf8(hint));
    return s;
  };
  Day_AdvSpinEdit = spin("Day_AdvSpinEdit", 365, "Exif Datum um X-Tage vor oder zurück stellen");
  Hour_AdvSpinEdit = spin("Hour_AdvSpinEdit", 23, "Exif Zeit um X-Stunden vor oder zurück stellen");
  Minute_AdvSpinEdit = spin("Minute_AdvSpinEdit", 59, "Exif Zeit um X-Minuten vor oder zurück stellen");
  Orig_AdvEdit = vcl::Named(new vcl::TEdit(this, QStringLiteral("Orig. Date")), "Orig_AdvEdit");
  New_AdvEdit = vcl::Named(new vcl::TEdit(this, QStringLiteral("New Date")), "New_AdvEdit");
  for (vcl::TEdit* e : {Orig_AdvEdit, New_AdvEdit}) e->setReadOnly(true);
  auto* form = new QFormLayout;
  form->addRow(new vcl::TLabel(this, QStringLiteral("Aenderung Tage")), Day_AdvSpinEdit);
  form->addRow(new vcl::TLabel(this, QStringLiteral("Stunden")), Hour_AdvSpinEdit);
  form->addRow(new vcl::TLabel(this, QStringLiteral("Minuten")), Minute_AdvSpinEdit);
  form->addRow(new vcl::TLabel(this, QStringLiteral("Original Datum")), Orig_AdvEdit);
  form->addRow(new vcl::TLabel(this, QStringLiteral("Neues -> ExifDatum")), New_AdvEdit);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(MakeOkButton());
  layout->addLayout(buttons);

  connect(Day_AdvSpinEdit, &QSpinBox::valueChanged, this, [this] { Recompute(); });
  // Hours and minutes point the same way: the other one gives way.
  auto signRule = [this](bool hoursChanged) {
    int h = Hour_AdvSpinEdit->Value(), m = Minute_AdvSpinEdit->Value();
    exifdates::ApplySignRule(h, m, hoursChanged);
    // Without the blockers, SetValue would emit valueChanged again and start the rule anew from
    // the other box. Both boxes are written silently and Recompute then runs once.
    const QSignalBlocker bh(Hour_AdvSpinEdit), bm(Minute_AdvSpinEdit);
    Hour_AdvSpinEdit->SetValue(h);
    Minute_AdvSpinEdit->SetValue(m);
    Recompute();
  };
  // The flag names the box the user has just changed, and that one keeps its value. With minutes
  // at -15, setting hours to 2 turns the minutes to 0.
  connect(Hour_AdvSpinEdit, &QSpinBox::valueChanged, this, [signRule] { signRule(true); });
  connect(Minute_AdvSpinEdit, &QSpinBox::valueChanged, this, [signRule] { signRule(false); });
  Init();
}

QDateTime TExifDateKorr_Form::Shifted() const {
  return exifdates::Shift(Original, Day_AdvSpinEdit->Value(), Hour_AdvSpinEdit->Value(), Minute_AdvSpinEdit->Value());
}

void TExifDateKorr_Form::Recompute() {
  Orig_AdvEdit->setText(exifdates::ShownText(Original));
  New_AdvEdit->setText(exifdates::ShownText(Shifted()));
}

void TExifDateKorr_Form::FormActivate() {
  if (Language) Language(this);
  // Puts the dialog's centre on the parent's centre. With the parent's centre at (500, 400), a 300
  // x 200 dialog has its own at (149, 99) and moves to (351, 301).
  if (parentWidget()) move(parentWidget()->geometry().center() - rect().center());
  // Original is a plain field whose change signals nothing, so the texts are brought up to date on
  // each showing.
  Recompute();
}
