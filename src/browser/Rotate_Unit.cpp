/*
 * Offers three turning directions and an optional new name, and computes the file name a turned
 * picture gets. Direction() reads the radio buttons, and its value serves as index into kMarkers
 * both for the label that ShowPattern() fills and for Target(). Target() and DirectionText() are
 * static and work from their arguments alone, so they need no open dialog.
 */
#include "browser/Rotate_Unit.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
// The order must match TDirection, whose values are used as index. Each marker is four characters
// long, which Target() relies on when it removes one.
const char* const kMarkers[] = {"_l90", "_r90", "_180"};  // by TDirection
}

TRotate_Form::TRotate_Form(QWidget* owner) : TDialogForm(owner, QStringLiteral("Rotate_Form"), QString()) {
  setWindowTitle(QStringLiteral("Rotieren"));
  HelpTopic = QStringLiteral("thumbnails.htm");
  auto* group = new vcl::TGroupBox(this, QStringLiteral("Rotate"));
  left_RadioButton = vcl::Named(new vcl::TRadioButton(group, QStringLiteral("90° nach links")), "left_RadioButton");
  right90_RadioButton = vcl::Named(new vcl::TRadioButton(group, QStringLiteral("90° nach rechts")), "right90_RadioButton");
  Right180_RadioButton = vcl::Named(new vcl::TRadioButton(group, QStringLiteral("180° ")), "Right180_RadioButton");
  right90_RadioButton->SetChecked(true);
  auto* g = new QVBoxLayout(group);
  for (QWidget* w : std::initializer_list<QWidget*>{left_RadioButton, right90_RadioButton, Right180_RadioButton}) g->addWidget(w);
  NewName_CheckBox = vcl::Named(new vcl::TCheckBox(this, QStringLiteral("NewName =")), "NewName_CheckBox");
  NewName_CheckBox->SetHint(QStringLiteral("Datei unter neuen Namen speichern\r\nsave with new name"));
  Statictext = vcl::Named(new vcl::TLabel(this), "Statictext");
  auto* ok = MakeOkButton();
  ok->SetCaption(QStringLiteral("Anwenden"));
  ok->SetHint(QStringLiteral("Änderungen übernehmen"));
  auto* cancel = MakeCancelButton();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  auto* name = new QHBoxLayout;
  name->addWidget(NewName_CheckBox);
  name->addWidget(Statictext, 1);
  layout->addLayout(name);
  layout->addWidget(new vcl::TLabel(this, QStringLiteral("JPG Dateien werden hier verlustfrei gedreht !!!")));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  // clicked comes from the user's action, not from a check state set by code. That is why
  // ShowPattern() is also called once at the end, and why code that sets a button itself has to
  // call it too.
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{left_RadioButton, right90_RadioButton, Right180_RadioButton,
                                                                    NewName_CheckBox})
    connect(b, &QAbstractButton::clicked, this, [this] { ShowPattern(); });
  Init();
  ShowPattern();
}

TRotate_Form::TDirection TRotate_Form::Direction() const {
  // Right90 is also the answer if no button is checked.
  return left_RadioButton->Checked() ? Left90 : Right180_RadioButton->Checked() ? Half : Right90;
}

void TRotate_Form::ShowPattern() {
  Statictext->SetCaption(NewName_CheckBox->Checked()
                             ? QStringLiteral("Filename") + QString::fromLatin1(kMarkers[Direction()]) + QStringLiteral(".xxx")
                             : QString());
}

QString TRotate_Form::DirectionText(TDirection d) {
  return d == Left90 ? QStringLiteral("90° nach links") : d == Right90 ? QStringLiteral("90° nach rechts") : QStringLiteral("180°");
}

QString TRotate_Form::Target(const QString& source, TDirection d, bool newName) {
  const QFileInfo fi(source);
  QString name = fi.fileName();
  // The markers are tried in table order, not in the order they stand in the name, and one
  // occurrence at most is removed: "a_r90_l90.jpg" loses "_l90" and becomes "a_r90.jpg".
  for (const char* m : kMarkers) {
    const int at = int(name.indexOf(QLatin1String(m)));
    if (at >= 0) {
      name.remove(at, 4);
      break;
    }
  }
  // Because the old marker is gone by now, markers replace each other instead of piling up:
  // "a_l90.jpg" turned by 180° becomes "a_180.jpg". Without a new name the result is "a.jpg",
  // which differs from the source.
  if (newName) {
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    // A name without a dot, or with its only dot in front, takes the marker at the end: ".scan"
    // becomes ".scan_r90".
    name.insert(dot > 0 ? dot : int(name.size()), QLatin1String(kMarkers[d]));
  }
  return fi.path() + QLatin1Char('/') + name;
}
