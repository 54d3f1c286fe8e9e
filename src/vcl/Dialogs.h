#pragma once
// The one seam for message boxes, input boxes, file dialogs and modal
// dialogs. No code shows a QMessageBox or calls QDialog::exec() directly:
// everything goes through these routines, so a test can answer them (and
// read their texts) by installing a responder.
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;

namespace vcl {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Buttons (a set: or them together).
enum TMsgDlgBtn : unsigned {
  mbYes = 1u << 0, mbNo = 1u << 1, mbOK = 1u << 2, mbCancel = 1u << 3, mbAbort = 1u << 4,
  mbRetry = 1u << 5, mbIgnore = 1u << 6, mbAll = 1u << 7, mbNoToAll = 1u << 8,
  mbYesToAll = 1u << 9, mbHelp = 1u << 10, mbClose = 1u << 11
};
using TMsgDlgButtons = unsigned;
constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;
constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;

// Modal results, with the component library's values.
enum TModalResult : int {
  mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
  mrYes = 6, mrNo = 7, mrClose = 8, mrHelp = 9, mrAll = 12, mrNoToAll = 13, mrYesToAll = 14
};

// Desktop message-box flags and answers (IDOK = 1 ... IDNO = 7), as callers of
// the classic MessageBox expect them.
enum : unsigned {
  MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4, MB_RETRYCANCEL = 0x5, MB_ICONHAND = 0x10, MB_ICONERROR = 0x10,
  MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30, MB_ICONWARNING = 0x30,
  MB_ICONINFORMATION = 0x40, MB_ICONASTERISK = 0x40, MB_DEFBUTTON2 = 0x100
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// A pane of the caller's shown beside a file dialog's list (the save dialog's
// format options and preview). The dialog tells it which filter and file are
// chosen whenever they change. The pane stays the caller's: the dialog gives
// it back when it closes.
struct TFileDialogPane {
  QWidget* widget = nullptr;
  std::function<void(int filterIndex, const QString& file)> selectionChanged;
};

struct TDialogRequest {
  enum Kind { Message, Input, Modal, OpenFile, SaveFile, Folder } kind = Message;
  QString caption;          // window caption (Message, Input, file dialogs)
  QString text;             // message text or input prompt
  TMsgDlgType type = TMsgDlgType::mtInformation;
  TMsgDlgButtons buttons = mbOK;
  QString value;            // Input: the preset value; file dialogs: preset file name
  QString filter;           // file dialogs: "Text|*.txt|All|*.*" style filter
  int filterIndex = 1;      // 1-based, as the component library counts
  QString initialDir;
  bool multiSelect = false;
  QDialog* dialog = nullptr;  // Modal: the dialog to run
  TFileDialogPane pane;       // file dialogs: an options pane (a test sets its controls)
};

struct TDialogAnswer {
  int result = mrCancel;    // a TModalResult
  QString value;            // Input: the text typed; file dialogs: the chosen file
  QStringList files;        // file dialogs with multiSelect
  int filterIndex = 1;
};

using TDialogResponder = std::function<TDialogAnswer(const TDialogRequest&)>;

// Installs the responder that answers every request (nullptr: the real windows).
void SetDialogResponder(TDialogResponder responder);
bool HasDialogResponder();

// The one routine through which every request passes.
TDialogAnswer RunDialog(const TDialogRequest& request);

int MessageDlg(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0);
void ShowMessage(const QString& msg);
// Classic message box: flags MB_*, answers ID*.
int MessageBox(const QString& text, const QString& caption, unsigned flags);
bool InputQuery(const QString& caption, const QString& prompt, QString& value);
QString InputBox(const QString& caption, const QString& prompt, const QString& def);
// Runs a dialog modally and returns its modal result (mrOk/mrCancel or the dialog's own).
int ShowModal(QDialog* dialog);

// File dialogs. filter is "Name|*.a;*.b|Name2|*.c"; filterIndex is 1-based in and out.
bool PromptOpenFile(const QString& title, const QString& filter, QString& fileName,
                    int* filterIndex = nullptr, const QString& initialDir = QString(),
                    const TFileDialogPane& pane = TFileDialogPane());
bool PromptOpenFiles(const QString& title, const QString& filter, QStringList& files,
                     const QString& initialDir = QString());
bool PromptSaveFile(const QString& title, const QString& filter, QString& fileName,
                    int* filterIndex = nullptr, const QString& initialDir = QString(),
                    const TFileDialogPane& pane = TFileDialogPane());
bool PromptFolder(const QString& title, QString& folder);

// Converts a component-library filter string into Qt's form ("Name (*.a *.b);;...").
QString FilterToQt(const QString& filter);

}  // namespace vcl
