// The life cycle every dialog shares.
#include "forms/DialogForm.h"

#include <QFileInfo>
#include <QKeyEvent>

#include "platform/Help.h"

// Runs a dialog from showing to closing and keeps its settings in step. By default OK, Cancel,
// Enter, Esc and the close box pass through the two click methods into done(), where FormClose
// lets the dialog finish and saves its table before Qt ends the showing. The buttons exist only if
// the dialog makes them, yet the keys work without them, since they call the click methods
// directly.
TDialogForm::TDialogForm(QWidget* owner, const QString& objectName, const QString& section)
    : QDialog(owner), settings_(section) {
  setObjectName(objectName);
}

TDialogForm::~TDialogForm() = default;

void TDialogForm::Init() { RW_Ini(true); }

bool TDialogForm::RW_Ini(bool read) {
  if (read) {
    settings_.Read();
    return true;
  }
  QString error;
  if (settings_.Write(&error)) return true;
  vcl::MessageDlg(QStringLiteral("Die Einstellungen konnten nicht gespeichert werden:\n%1").arg(error),
                  vcl::TMsgDlgType::mtError, vcl::mbOK);
  return false;
}

vcl::TAdvGlowButton* TDialogForm::MakeOkButton() {
  OK_AdvGlowButton = new vcl::TAdvGlowButton(this, QStringLiteral("OK"));
  OK_AdvGlowButton->setObjectName(QStringLiteral("OK_AdvGlowButton"));
  connect(OK_AdvGlowButton, &QToolButton::clicked, this, [this] { OK_AdvGlowButtonClick(); });
  return OK_AdvGlowButton;
}

vcl::TAdvGlowButton* TDialogForm::MakeCancelButton() {
  Cancel_AdvGlowButton = new vcl::TAdvGlowButton(this, QStringLiteral("Abbrechen"));
  Cancel_AdvGlowButton->setObjectName(QStringLiteral("Cancel_AdvGlowButton"));
  connect(Cancel_AdvGlowButton, &QToolButton::clicked, this, [this] { Cancel_AdvGlowButtonClick(); });
  return Cancel_AdvGlowButton;
}

vcl::TAdvGlowButton* TDialogForm::MakeHelpButton() {
  Help_AdvGlowButton = new vcl::TAdvGlowButton(this, QStringLiteral("Hilfe"));
  Help_AdvGlowButton->setObjectName(QStringLiteral("Help_AdvGlowButton"));
  Help_AdvGlowButton->SetTag(kHelpButtonTag);
  connect(Help_AdvGlowButton, &QToolButton::clicked, this, [this] { Help_AdvGlowButtonClick(); });
  return Help_AdvGlowButton;
}

void TDialogForm::Help_AdvGlowButtonClick() {
  if (OnHelp) OnHelp(HelpTopic);
  else platform::OpenHelp(HelpTopic);
}

void TDialogForm::OK_AdvGlowButtonClick() { done(vcl::mrOk); }

void TDialogForm::Cancel_AdvGlowButtonClick() { done(CancelResult); }

void TDialogForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  closed_ = false;  // a dialog that is kept is shown again: each showing closes once
  if (!HelpTopic.isEmpty()) emit HelpTopicChanged(HelpTopic);
  FormActivate();
}

void TDialogForm::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1) {
    Help_AdvGlowButtonClick();
    return;
  }
  // The buttons are tool buttons, which a dialog does not take as its
  // default button: Enter is OK only where the dialog says so.
  if (EnterIsOK && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
    OK_AdvGlowButtonClick();
    return;
  }
  QDialog::keyPressEvent(e);  // Esc: reject()
}

void TDialogForm::FormClose() {
  // done() may still follow when a caller has already ended the showing itself. The flag is set
  // before FormClosing runs, so a nested call also returns here.
  if (closed_) return;
  closed_ = true;
  FormClosing();
  // Without a section nothing is written. The result is ignored: a failed write does not keep the
  // dialog open.
  if (!Section().isEmpty()) RW_Ini(false);
}

void TDialogForm::done(int r) {
  FormClose();
  QDialog::done(r);
}

// Goes through the virtual click method, so a dialog that overrides Cancel also gets Esc.
void TDialogForm::reject() { Cancel_AdvGlowButtonClick(); }

void TDialogForm::accept() { OK_AdvGlowButtonClick(); }
