/*
 * Builds the options dialog of the batch rename and translates its check boxes into a TRenameMode.
 * The constructor creates the widgets, links the three mode boxes so that at most one stays
 * checked, lays everything out and then binds the values to named settings. Mode() reads the boxes
 * at the moment of the call, so there is no separate mode variable to keep in step.
 */
#include "browser/Rename_Unit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

TRename_Form::TRename_Form(QWidget* owner) : TDialogForm(owner, QStringLiteral("Rename_Form"), QStringLiteral("Rename")) {
  setWindowTitle(QStringLiteral("Umbenennen/Rename"));
  HelpTopic = QStringLiteral("thumbnails.htm");
  EnterIsOK = true;
  NewName_Edit = vcl::Named(new vcl::TEdit(this, QStringLiteral("???")), "NewName_Edit");
  NewName_Edit->SetHint(QStringLiteral("Neuen Dateinamen eingeben \"NewName\" ohne Erweiterung, wenn Feld leer wird der "
                                       "Originalname verwendet."));
  // Creates a check box with its object name and an optional hint. The captions are plain char
  // literals with umlauts, hence fromUtf8.
  auto box = [this](const char* name, const char* caption, const char* hint) {
    auto* c = vcl::Named(new vcl::TCheckBox(this, QString::fromUtf8(caption)), name);
    if (hint) c->SetHint(QString::fromUtf8(hint));
    return c;
  };
  Date_CheckBox = box("Date_CheckBox", "Dateiname_AktuellesDatum_x..      z.B.: Berge_20241106_1.jpg, ...",
                      "Es wird das aktuelle Datum benutzt");
  Time_CheckBox = box("Time_CheckBox", "Dateiname_ExifDatum_Zeit    z.B.: Berge_20101203_151225.jpg, ...",
                      "Es wird das Original ErstellungsDatum benutzt");
  DateTimeFilename_CheckBox = box("DateTimeFilename_CheckBox", "ExifDatum_Zeit_Dateiname    z.B.: 20101806_151225_Dars.jpg, ...",
                                  "Es wird das Original ErstellungsDatum benutzt");
  // Left out of the exclusion below, because asking for each file can be combined with any mode.
  // It has no hint, so nullptr is passed.
  Einzeln_CheckBox = box("Einzeln_CheckBox", " jeden Dateinamen einzeln bestätigen", nullptr);
  // The three modes exclude each other; none is the numbered standard.
  for (vcl::TCheckBox* c : {Date_CheckBox, Time_CheckBox, DateTimeFilename_CheckBox})
    connect(c, &QCheckBox::toggled, this, [this, c](bool on) {
      // Only switching on clears the others. The toggled signals this causes in them carry false
      // and end here, so the handlers do not call each other in a circle. Switching off the
      // checked box leaves none checked, which is the numbered standard.
      if (!on) return;
      for (vcl::TCheckBox* other : {Date_CheckBox, Time_CheckBox, DateTimeFilename_CheckBox})
        if (other != c) other->SetChecked(false);
    });
  auto* ok = MakeOkButton();
  ok->SetCaption(QStringLiteral("Anwenden"));
  ok->SetHint(QStringLiteral("Änderungen übernehmen"));
  auto* cancel = MakeCancelButton();
  // Rows 1 to 10 span both columns; only row 0 is split into label and edit field. Each mode's box
  // is followed by a label with its name pattern, so a new mode needs two rows and moves those
  // below it.
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Neuer Dateiname  "), this), 0, 0);
  grid->addWidget(NewName_Edit, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Standard = Dateiname -> NeuerName1, NeuerName2, NeuerName3 ... "), this), 1, 0, 1, 2);
  grid->addWidget(Date_CheckBox, 2, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Filename  -> NewName_Date_1, NewName_Date_2 ...."), this), 3, 0, 1, 2);
  grid->addWidget(Time_CheckBox, 4, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Filename  -> NewName_Date_Time, NewName_Date_Time1 ...."), this), 5, 0, 1, 2);
  grid->addWidget(DateTimeFilename_CheckBox, 6, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Filename  -> Date_Time_NewName, Date_Time1_NewName ...."), this), 7, 0, 1, 2);
  grid->addWidget(Einzeln_CheckBox, 8, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Neuer Dateiname leer = aktuelle Dateinamen werden übernommen ! )"), this), 9, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  grid->addLayout(buttons, 10, 0, 1, 2);
  using forms::TKeyType;
  // The key strings name the stored values, so renaming one would lose touch with what was saved
  // under it. The edit field has its own pair of functions, reading and writing its text as a
  // QVariant, where the boxes use forms::Bind.
  Settings().Add({
      {"Form_Top", TKeyType::Int, 100, {}, forms::FormTop(this)},
      {"Form_Left", TKeyType::Int, 50, {}, forms::FormLeft(this)},
      {"Date", TKeyType::Bool, false, {}, forms::Bind(Date_CheckBox)},
      {"Time", TKeyType::Bool, false, {}, forms::Bind(Time_CheckBox)},
      {"DateTimeFilename", TKeyType::Bool, false, {}, forms::Bind(DateTimeFilename_CheckBox)},
      {"Einzeln", TKeyType::Bool, false, {}, forms::Bind(Einzeln_CheckBox)},
      {"Dateiname", TKeyType::Text, QStringLiteral("???"), {},
       forms::TBinding{[this] { return QVariant(NewName_Edit->text()); },
                       [this](const QVariant& v) { NewName_Edit->setText(v.toString()); }}},
  });
  // Called last, when the widgets exist and the settings have been added; the bindings above reach
  // into those widgets.
  Init();
}

// The boxes are asked in a fixed order, so the result is defined even if two were checked: the
// date box wins over the time box, and that one over the date-first box.
renaming::TRenameMode TRename_Form::Mode() const {
  if (Date_CheckBox->Checked()) return renaming::TRenameMode::CurrentDate;
  if (Time_CheckBox->Checked()) return renaming::TRenameMode::NameExifDate;
  if (DateTimeFilename_CheckBox->Checked()) return renaming::TRenameMode::ExifDateName;
  return renaming::TRenameMode::Standard;
}
