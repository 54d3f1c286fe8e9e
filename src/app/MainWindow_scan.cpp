// The main window's scanning commands: "Scannen", "Scanner auswählen" and
// the "Scanner" tool button; the source window, the device's dialog and the
// transfer with its progress in the status bar (Esc stops it).
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QToolBar>

#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "app/OpenDocument.h"
#include "browser/thumbnail.h"
#include "mytools/MyTools.h"
#include "vcl/Dialogs.h"
#include "views/ScanOptions_Unit.h"
#include "views/Scanner_Unit.h"

namespace {

// Esc anywhere in the program while a transfer runs: stop it.
class TEscWatch : public QObject {
public:
  // Installed on the application object, so the filter sees key events before the widget or dialog
  // they are meant for. It works while events are dispatched on this thread and ends with the
  // object's scope.
  explicit TEscWatch(std::atomic<bool>& cancel) : cancel_(cancel) { qApp->installEventFilter(this); }
  ~TEscWatch() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
      cancel_.store(true);
      // Swallowed, so the key that stops the transfer does not also close or cancel the window
      // that has the focus.
      return true;
    }
    return QObject::eventFilter(o, e);
  }

private:
  // Borrowed: the flag must outlive this object, which runScanTransfer ensures by declaring the
  // flag first.
  std::atomic<bool>& cancel_;
};

// Wait pointer for one scope. Qt stacks override cursors, so each set needs exactly one restore;
// the destructor gives it on early returns and exceptions too.
struct TBusy {
  TBusy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TBusy() { QApplication::restoreOverrideCursor(); }
};

QString say(bool german, const char* de, const char* en) {
  return german ? QString::fromUtf8(de) : QString::fromUtf8(en);
}

}  // namespace

void TForm1::buildScanCommands() {
  Scan_Timer = new vcl::TTimer(this, 300, false);
  Scan_Timer->OnTimer = [this] { Guarded("Scan_TimerTimer", [this] { Scan_TimerTimer(); }); };
  vcl::OnRightPress(Twain_AdvGlowButton, [this] {
    Guarded("Twain_AdvGlowButtonMouseDown", [this] { Twain_AdvGlowButtonMouseDown(Qt::RightButton); });
  });
}

// Both parts must be set. applyReadSettings puts ScannerIndex back to -1, so the first scan of a
// run asks for a source even when the settings hold one.
bool TForm1::sourceChosen() const { return ScannerIndex >= 0 && ChosenSource.api != acquire::TApi::None; }

void TForm1::SelectSource1Click() {
  if (Scanning) return;
  hhTopic = QStringLiteral("scannen.htm");
  TScannerTarget t;
  t.StoredDevice = [this] { return ScannerDevice; };
  // Before a choice in this run the index from the settings is offered: stored 2 and ScannerIndex
  // -1 give 2, while sourceChosen() stays false.
  t.StoredIndex = [this] { return ScannerIndex >= 0 ? ScannerIndex : ScannerStoredIndex; };
  // Index and source change together, since sourceChosen() tests both; the device id also goes to
  // the settings through its table row.
  t.Choose = [this](int index, const acquire::TSourceInfo& source) {
    ScannerIndex = index;
    ChosenSource = source;
    ScannerDevice = source.id;
  };
  t.Language = [this](QWidget* w) { Set_Akt_Sprache(w); };
  t.German = [this] { return german; };
  t.FormPos = [](QWidget* w, const QString& section, bool read) { mytools::RW_FormPos(w, section, read); };
  TScanner_Form form(this, t);
  vcl::ShowModal(&form);
  form.FormClose();
}

acquire::TAcquireResult TForm1::runScanTransfer(acquire::IAcquireDevice& device) {
  std::atomic<bool> cancel{false};
  TEscWatch esc(cancel);
  Scanning = true;
  // What could start another scan or take the documents away waits meanwhile.
  QList<QWidget*> held{menuBar()};
  // Bars that are already disabled stay out of the list, or the loop after the transfer would
  // switch them on.
  for (QToolBar* bar : findChildren<QToolBar*>())
    if (bar->isEnabled()) held << bar;
  for (QWidget* w : held) w->setEnabled(false);
  if (StatusBar1) StatusBar1->SetPanelText(0, say(german, "Scannen ... (Esc bricht ab)", "Scanning ... (Esc stops)"));
  acquire::TAcquireResult r = acquire::RunTransfer(device, [this](int p) { Set_Progressbar1(p); }, cancel);
  for (QWidget* w : held) w->setEnabled(true);
  Set_Progressbar1(0);
  if (StatusBar1) StatusBar1->SetPanelText(0, QString());
  Scanning = false;
  return r;
}

// Returns true only with a new picture; on each false path the caller's bitmap is left as it was.
bool TForm1::AcquireScan(TIEBitmap& picture) {
  if (Scanning || !sourceChosen()) return false;
  struct TRaise {  // the main window comes to the front in every case
    TForm1* f;
    ~TRaise() {
      f->raise();
      f->activateWindow();
    }
  } raiseAfter{this};
  const acquire::TSourceInfo source = ChosenSource;
  const QString name = source.display.isEmpty() ? source.id : source.display;
  QString error;
  std::unique_ptr<acquire::IAcquireDevice> device;
  {
    // The scope ends before any message box, so the wait pointer is gone by then.
    TBusy busy;
    device = acquire::Sources().Open(source, &error);
  }
  if (!device) {
    vcl::MessageDlg(say(german, "Der Scanner „%1“ lässt sich nicht öffnen:\n%2", "The scanner \"%1\" cannot be opened:\n%2")
                        .arg(name, error),
                    vcl::TMsgDlgType::mtError, vcl::mbOK);
    return false;
  }
  if (!device->PickFolder().isEmpty()) {
    // A camera folder: the picture is picked in it.
    QString file;
    int filter = 1;
    if (!vcl::PromptOpenFile(say(german, "Bild von der Kamera", "Picture from the camera"),
                             opening::OpenDialogFilter(german), file, &filter, device->PickFolder()))
      return false;
    device->SetPickedFile(file);
  } else {
    // Restored before the dialog is built, so that it starts from a device that already has them.
    acquire::RestoreOptions(*device);
    TScanOptions_Form dialog(this, *device, german);
    const int answer = vcl::ShowModal(&dialog);
    dialog.FormClose();
    if (answer != vcl::mrOk) return false;
  }
  const acquire::TAcquireResult r = runScanTransfer(*device);
  // Tested before Ok(), so a stop by the user gives a status text and not the error box.
  if (r.cancelled) {
    if (StatusBar1) StatusBar1->SetPanelText(0, say(german, "Scan abgebrochen", "Scan stopped"));
    return false;
  }
  if (!r.Ok()) {
    vcl::MessageDlg(say(german, "Der Scan von „%1“ ist fehlgeschlagen:\n%2", "Scanning from \"%1\" failed:\n%2")
                        .arg(name, r.error.isEmpty() ? say(german, "Kein Bild erhalten", "No picture came") : r.error),
                    vcl::TMsgDlgType::mtError, vcl::mbOK);
    return false;
  }
  picture = r.picture;
  return true;
}

TMDIChild* TForm1::makeScanDocument(const QString& Name, const TIEBitmap& picture) {
  TMDIChild* doc = CreatePictureDocument(Name, picture);
  if (!doc) return nullptr;
  ButtonEnabled();
  if (Tiff_AdvToolBar) Tiff_AdvToolBar->hide();
  LoadFileName = Name;  // what the open dialog proposes next
  SetDocControlEnabled(QStringLiteral("Speichern2"), false);
  return doc;
}

void TForm1::showScanStatus() {
  // Whatever came of the scan, the current document's texts, and the
  // browser's selection list names the scan.
  if (!Active_Child(true)) return;
  info(ActiveChild, ActiveChild->PixelFormat());
  if (Thumbnail_form && Thumbnail_form->Memo2) Thumbnail_form->Memo2->SetLines({QStringLiteral("Scan")});
}

void TForm1::Scan1Click() {
  if (Scanning) return;
  Move_AdvGlowButtonClick(Move_AdvGlowButton);
  hhTopic = QStringLiteral("scannen.htm");  // after the neutral tool, which names its own page
  // The source window can be left without a choice, hence the second test: with no source no scan
  // starts and only the status is shown.
  if (!sourceChosen()) SelectSource1Click();
  if (sourceChosen()) {
    // Counted before the scan's own document exists: with two open, MenuScanName gets 2.
    const int documents = int(MDIChildren().size());
    TIEBitmap picture;
    if (AcquireScan(picture)) makeScanDocument(acquire::MenuScanName(ScanName, documents), picture);
  }
  showScanStatus();
}

void TForm1::Twain_AdvGlowButtonMouseDown(Qt::MouseButton button) {
  if (Scanning) return;
  hhTopic = QStringLiteral("scannen.htm");
  if (button == Qt::RightButton || !sourceChosen()) SelectSource1Click();
  // Started even when no source was chosen; AcquireScan then returns false and the timer handler
  // just refreshes the status. The scan begins after this mouse handler has returned.
  Scan_Timer->SetEnabled(true);
}

void TForm1::Scan_TimerTimer() {
  // Switched off first: the windows below run event loops of their own, in which an enabled timer
  // could fire again and ask for a second scan.
  Scan_Timer->SetEnabled(false);
  Move_AdvGlowButtonClick(Move_AdvGlowButton);
  hhTopic = QStringLiteral("scannen.htm");
  TIEBitmap picture;
  if (!AcquireScan(picture)) {
    showScanStatus();
    return;
  }
  const QString answer = vcl::InputBox(QStringLiteral("Name für Scan´s"), QStringLiteral("Eingabe"), ScanName);
  const QString name = acquire::ToolScanName(ScanName, ScanCount, answer);
  if (makeScanDocument(name, picture)) HistDraw();
  showScanStatus();
}
