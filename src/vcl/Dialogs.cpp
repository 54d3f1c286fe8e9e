/*
 * Describes a dialog as a TDialogRequest and sends it through RunDialog, which passes it to the
 * installed responder or, when none is set, to runReal. runReal opens the matching Qt window,
 * waits for the user and translates the outcome into a TDialogAnswer. The public routines fill the
 * request and unpack the answer, so a responder has to keep the same terms: result is a
 * TModalResult and filter indexes count from 1.
 */
#include "vcl/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace vcl {

namespace {
// Built on the first call, so SetDialogResponder works even during another file's static
// initialisation. It starts empty, which RunDialog reads as the real windows.
TDialogResponder& responder() {
  static TDialogResponder r;
  return r;
}

QWidget* parentWindow() { return QApplication::activeWindow(); }

TDialogAnswer runMessage(const TDialogRequest& rq) {
  QMessageBox box(parentWindow());
  box.setWindowTitle(rq.caption.isEmpty() ? QApplication::applicationName() : rq.caption);
  box.setText(rq.text);
  // Plain text keeps Qt from reading a message that holds tags, such as a name in angle brackets,
  // as rich text.
  box.setTextFormat(Qt::PlainText);
  switch (rq.type) {
    case TMsgDlgType::mtWarning: box.setIcon(QMessageBox::Warning); break;
    case TMsgDlgType::mtError: box.setIcon(QMessageBox::Critical); break;
    case TMsgDlgType::mtInformation: box.setIcon(QMessageBox::Information); break;
    case TMsgDlgType::mtConfirmation: box.setIcon(QMessageBox::Question); break;
    case TMsgDlgType::mtCustom: box.setIcon(QMessageBox::NoIcon); break;
  }
  struct B { TMsgDlgBtn b; QMessageBox::StandardButton q; int r; };
  // Read in both directions: the first loop turns the requested bits into Qt buttons, the second
  // turns the button pressed back into its modal result. A new button needs its row here, or it is
  // neither shown nor reported.
  static const B table[] = {
      {mbYes, QMessageBox::Yes, mrYes},        {mbNo, QMessageBox::No, mrNo},
      {mbOK, QMessageBox::Ok, mrOk},           {mbCancel, QMessageBox::Cancel, mrCancel},
      {mbAbort, QMessageBox::Abort, mrAbort},  {mbRetry, QMessageBox::Retry, mrRetry},
      {mbIgnore, QMessageBox::Ignore, mrIgnore}, {mbAll, QMessageBox::YesToAll, mrAll},
      {mbNoToAll, QMessageBox::NoToAll, mrNoToAll}, {mbYesToAll, QMessageBox::YesToAll, mrYesToAll},
      {mbHelp, QMessageBox::Help, mrHelp},     {mbClose, QMessageBox::Close, mrClose}};
  QMessageBox::StandardButtons sb;
  for (const auto& e : table)
    if (rq.buttons & e.b) sb |= e.q;
  if (!sb) sb = QMessageBox::Ok;
  box.setStandardButtons(sb);
  int q = box.exec();
  for (const auto& e : table)
    if (q == e.q) return {e.r, {}, {}, 1};
  return {mrCancel, {}, {}, 1};
}

// The pane goes to the right of the dialog's own widgets, which only the
// non-native dialog lays out in a grid of its own.
void attachPane(QFileDialog& dlg, const TFileDialogPane& pane) {
  // Must come first: it makes Qt build the dialog from its own widgets, so the layout and the name
  // field looked up below exist.
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  if (auto* grid = qobject_cast<QGridLayout*>(dlg.layout()))
    grid->addWidget(pane.widget, 0, grid->columnCount(), grid->rowCount(), 1);
  else
    dlg.layout()->addWidget(pane.widget);
  if (!pane.selectionChanged) return;
  // Reports the filter counted from 1, so the second filter gives 2 and a filter not in the list
  // gives 0. The pane is captured as a copy, the dialog by reference, which holds because the
  // connections end with the dialog.
  auto tell = [&dlg, pane](const QString& file) {
    pane.selectionChanged(int(dlg.nameFilters().indexOf(dlg.selectedNameFilter())) + 1, file);
  };
  QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, [&dlg, tell](const QString&) {
    const QStringList files = dlg.selectedFiles();
    tell(files.value(0));
  });
  QObject::connect(&dlg, &QFileDialog::currentChanged, &dlg, tell);
  // A typed name counts as soon as it is typed, so the options follow its extension.
  if (auto* edit = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
    QObject::connect(edit, &QLineEdit::textChanged, &dlg, tell);
}

TDialogAnswer runReal(const TDialogRequest& rq) {
  TDialogAnswer a;
  switch (rq.kind) {
    case TDialogRequest::Message:
      return runMessage(rq);
    case TDialogRequest::Input: {
      bool ok = false;
      QString v = QInputDialog::getText(parentWindow(), rq.caption, rq.text, QLineEdit::Normal, rq.value, &ok);
      a.result = ok ? mrOk : mrCancel;
      a.value = ok ? v : rq.value;
      return a;
    }
    case TDialogRequest::Modal:
      // A null dialog counts as cancelled. Other codes pass through as they are, so a dialog that
      // ends with done(mrYes) yields 6.
      a.result = rq.dialog ? rq.dialog->exec() : mrCancel;
      // QDialog::Accepted is 1 (= mrOk) and Rejected 0; a rejected dialog is a cancel.
      if (a.result == QDialog::Rejected) a.result = mrCancel;
      return a;
    case TDialogRequest::OpenFile:
    case TDialogRequest::SaveFile: {
      QFileDialog dlg(parentWindow(), rq.caption, rq.initialDir, FilterToQt(rq.filter));
      dlg.setAcceptMode(rq.kind == TDialogRequest::SaveFile ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
      dlg.setFileMode(rq.kind == TDialogRequest::SaveFile ? QFileDialog::AnyFile
                      : rq.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
      // Qt then accepts an existing file without asking, so a caller that wants the overwrite
      // question has to put it.
      if (rq.kind == TDialogRequest::SaveFile) dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
      QStringList filters = dlg.nameFilters();
      // filterIndex 2 selects filters[1]; an index outside 1 to the list's size leaves Qt's own
      // choice standing.
      if (rq.filterIndex >= 1 && rq.filterIndex <= filters.size()) dlg.selectNameFilter(filters[rq.filterIndex - 1]);
      if (!rq.value.isEmpty()) dlg.selectFile(rq.value);
      if (rq.pane.widget) attachPane(dlg, rq.pane);
      const int shown = dlg.exec();
      // The pane is the caller's: it must not go with the dialog.
      if (rq.pane.widget) rq.pane.widget->setParent(nullptr);
      if (shown != QDialog::Accepted) return a;
      a.result = mrOk;
      a.files = dlg.selectedFiles();
      a.value = a.files.value(0);
      a.filterIndex = filters.indexOf(dlg.selectedNameFilter()) + 1;
      return a;
    }
    case TDialogRequest::Folder: {
      QString d = QFileDialog::getExistingDirectory(parentWindow(), rq.caption, rq.value);
      if (d.isEmpty()) return a;
      a.result = mrOk;
      a.value = d;
      return a;
    }
  }
  return a;
}
}  // namespace

void SetDialogResponder(TDialogResponder r) { responder() = std::move(r); }
bool HasDialogResponder() { return static_cast<bool>(responder()); }

TDialogAnswer RunDialog(const TDialogRequest& request) {
  if (responder()) return responder()(request);
  return runReal(request);
}

int MessageDlg(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons, int) {
  TDialogRequest rq;
  rq.kind = TDialogRequest::Message;
  rq.text = msg;
  rq.type = type;
  rq.buttons = buttons;
  return RunDialog(rq).result;
}

void ShowMessage(const QString& msg) { MessageDlg(msg, TMsgDlgType::mtCustom, mbOK); }

int MessageBox(const QString& text, const QString& caption, unsigned flags) {
  TDialogRequest rq;
  rq.kind = TDialogRequest::Message;
  rq.text = text;
  rq.caption = caption;
  // The flags pack the icon into bits 4 to 7 and the buttons into bits 0 to 3. MB_YESNO |
  // MB_ICONQUESTION is 0x24: the mask 0xF0 leaves 0x20, a question icon, and 0xF leaves 0x4, Yes
  // and No.
  switch (flags & 0xF0) {
    case MB_ICONERROR: rq.type = TMsgDlgType::mtError; break;
    case MB_ICONQUESTION: rq.type = TMsgDlgType::mtConfirmation; break;
    case MB_ICONWARNING: rq.type = TMsgDlgType::mtWarning; break;
    case MB_ICONINFORMATION: rq.type = TMsgDlgType::mtInformation; break;
    default: rq.type = TMsgDlgType::mtCustom; break;
  }
  switch (flags & 0xF) {
    case MB_OKCANCEL: rq.buttons = mbOK | mbCancel; break;
    case MB_ABORTRETRYIGNORE: rq.buttons = mbAbort | mbRetry | mbIgnore; break;
    case MB_YESNOCANCEL: rq.buttons = mbYesNoCancel; break;
    case MB_YESNO: rq.buttons = mbYesNo; break;
    case MB_RETRYCANCEL: rq.buttons = mbRetry | mbCancel; break;
    default: rq.buttons = mbOK; break;
  }
  // The modal results and the ID* answers share their numbers.
  int r = RunDialog(rq).result;
  // runMessage does not return mrNone, but a responder may; callers of the classic box then see a
  // cancel instead of 0.
  return r == mrNone ? IDCANCEL : r;
}

bool InputQuery(const QString& caption, const QString& prompt, QString& value) {
  TDialogRequest rq;
  rq.kind = TDialogRequest::Input;
  rq.caption = caption;
  rq.text = prompt;
  rq.value = value;
  TDialogAnswer a = RunDialog(rq);
  // value changes on OK only, and an empty text that was confirmed still counts as an answer.
  if (a.result != mrOk) return false;
  value = a.value;
  return true;
}

QString InputBox(const QString& caption, const QString& prompt, const QString& def) {
  QString v = def;
  return InputQuery(caption, prompt, v) ? v : def;
}

int ShowModal(QDialog* dialog) {
  TDialogRequest rq;
  rq.kind = TDialogRequest::Modal;
  rq.dialog = dialog;
  rq.caption = dialog ? dialog->windowTitle() : QString();
  return RunDialog(rq).result;
}

// Shared by the single-file prompts. fileName and filterIndex go in as the preset and come out as
// the choice; a null filterIndex asks for the first filter. Both stay untouched on a cancel or an
// empty name.
static bool promptFile(TDialogRequest::Kind kind, const QString& title, const QString& filter,
                       QString& fileName, int* filterIndex, const QString& initialDir,
                       const TFileDialogPane& pane = TFileDialogPane()) {
  TDialogRequest rq;
  rq.pane = pane;
  rq.kind = kind;
  rq.caption = title;
  rq.filter = filter;
  rq.value = fileName;
  rq.filterIndex = filterIndex ? *filterIndex : 1;
  rq.initialDir = initialDir;
  TDialogAnswer a = RunDialog(rq);
  if (a.result != mrOk || a.value.isEmpty()) return false;
  fileName = a.value;
  if (filterIndex) *filterIndex = a.filterIndex;
  return true;
}

bool PromptOpenFile(const QString& title, const QString& filter, QString& fileName, int* filterIndex,
                    const QString& initialDir, const TFileDialogPane& pane) {
  return promptFile(TDialogRequest::OpenFile, title, filter, fileName, filterIndex, initialDir, pane);
}

bool PromptSaveFile(const QString& title, const QString& filter, QString& fileName, int* filterIndex,
                    const QString& initialDir, const TFileDialogPane& pane) {
  return promptFile(TDialogRequest::SaveFile, title, filter, fileName, filterIndex, initialDir, pane);
}

bool PromptOpenFiles(const QString& title, const QString& filter, QStringList& files, const QString& initialDir) {
  TDialogRequest rq;
  rq.kind = TDialogRequest::OpenFile;
  rq.caption = title;
  rq.filter = filter;
  rq.initialDir = initialDir;
  rq.multiSelect = true;
  TDialogAnswer a = RunDialog(rq);
  if (a.result != mrOk) return false;
  // The real dialog fills files, while a responder may set value alone; that single name then
  // becomes a list of one. An mrOk without a name empties the caller's list and returns false.
  files = a.files.isEmpty() && !a.value.isEmpty() ? QStringList{a.value} : a.files;
  return !files.isEmpty();
}

bool PromptFolder(const QString& title, QString& folder) {
  TDialogRequest rq;
  rq.kind = TDialogRequest::Folder;
  rq.caption = title;
  rq.value = folder;
  TDialogAnswer a = RunDialog(rq);
  if (a.result != mrOk || a.value.isEmpty()) return false;
  folder = a.value;
  return true;
}

// Takes names and patterns in pairs: "Text|*.txt;*.log|All|*.*" splits into four parts and gives
// "Text (*.txt *.log);;All (*.*)". A last name without a pattern is dropped, and an empty filter
// yields an empty string.
QString FilterToQt(const QString& filter) {
  const QStringList parts = filter.split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString pat = parts[i + 1];
    pat.replace(';', ' ');
    // Qt takes the patterns from the last parenthesis group, so a name that
    // shows its own "(*.jpg)" still works.
    out << parts[i] + " (" + pat + ")";
  }
  return out.join(";;");
}

}  // namespace vcl
