// The main window's screen capture: the capture commands of the menu
// "&Schnappschuß" and the tool bar "SnapToolbar", capture mode (the window
// hidden behind the tray icon, the global hot key) and the capture set-up.
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QToolBar>

#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "app/OpenDocument.h"
#include "app/OpenPicture.h"
#include "browser/thumbnail.h"
#include "mytools/MyTools.h"
#include "platform/ClipboardStore.h"
#include "vcl/Dialogs.h"
#include "views/Capture.h"
#include "views/setupUnit1.h"

namespace {

void setSelectionList(const QString& line) {
  if (Thumbnail_form && Thumbnail_form->Memo2)
    Thumbnail_form->Memo2->SetLines(line.isEmpty() ? QStringList() : QStringList{line});
}

}  // namespace

void TForm1::buildCaptureCommands() {
  HotKey = std::make_unique<capture::TGlobalHotKey>();
  HotKey->Pressed = [this] { Guarded("HotKey", [this] { HotKeyPressed(); }); };
  // A capture document takes the last capture as its picture.
  opening::SetSourceProvider(opening::TSource::SnapDesk, [this] { return SnapBitmap; });
}

void TForm1::ShowHotKeyChoice() {
  const capture::THotKeyChoice k = capture::HotKeyChoice(VKIndex);
  if (CaptureNow2)
    CaptureNow2->setText(k.ctrl ? QStringLiteral("Capture with Ctrl_F%1").arg(k.fkey)
                                : QStringLiteral("Kopie mit Alt_F%1").arg(k.fkey));
}

bool TForm1::RegisterHotKey() {
  // A key another program holds is refused and logged; the tray still captures.
  return HotKey && HotKey->Grab(VKIndex);
}

void TForm1::HotKeyChanged(int choice) {
  VKIndex = std::clamp(choice, 0, capture::kHotKeyChoices - 1);
  const QString text = capture::HotKeyChoice(VKIndex).StatusText();
  if (StatusBar1) StatusBar1->SetPanelText(0, text);
  if (CaptureNow2) CaptureNow2->setText(text);
}

void TForm1::HotKeyPressed() {
  // Only in capture mode, and only while the editor is out of sight.
  if (factive && !isVisible()) Capture_Click();
}

void TForm1::WireCaptureSetup() {
  if (!Setup_Form) return;
  TSetupTarget t;
  t.f_s = &f_s;
  t.s_a = &s_a;
  t.a_c = &a_c;
  t.a_s = &a_s;
  t.a_p = &a_p;
  t.snap = &snap;
  t.m_p = &m_p;
  t.h_p = &h_p;
  t.q_p = &q_p;
  t.VKIndex = &VKIndex;
  t.quality = &auto_save_jpeg_quality;
  t.ext = &auto_save_ext;
  t.dir = &auto_save_dir;
  t.ProgDir = [this] { return progdir; };
  t.RestoreFolder = [this] {
    if (!imagedir.isEmpty()) QDir::setCurrent(imagedir);
  };
  t.HotKeyChanged = [this](int choice) { HotKeyChanged(choice); };
  t.FormPos = [](QWidget* w, const QString& section, bool read) { mytools::RW_FormPos(w, section, read); };
  t.German = [this] { return german; };
  Setup_Form->SetTarget(std::move(t));
  Setup_Form->SnapWanted = [this] { return snap; };
  Setup_Form->EnterCaptureMode = [this] { Guarded("Capture_ButtonClick", [this] { Capture_ButtonClick(); }); };
  Setup_Form->CaptureNow = [this] { Guarded("Capture_Click", [this] { Capture_Click(); }); };
  Setup_Form->CaptureArea = [this] {
    Guarded("Capture_Click", [this] {
      setSelectionList(QString());
      captureInto(capture::TKind::Area, true);
      ButtonEnabled();
    });
  };
  Setup_Form->ShowEditor = [this] {
    show();
    raise();
    activateWindow();
  };
}

void TForm1::Loaded() {
  // Capture mode: the window hides and the hot key waits for the capture.
  hide();
  factive = true;
  RegisterHotKey();
}

void TForm1::Capture_ButtonClick() {
  // Without a tray the hidden editor could not be reached again.
  if (Setup_Form && Setup_Form->TrayAvailable && !Setup_Form->TrayAvailable()) {
    vcl::MessageDlg(german ? QStringLiteral("Der Capture-Modus braucht einen Infobereich (System-Tray); dieser "
                                            "Desktop bietet keinen.")
                           : QStringLiteral("Capture mode needs a system tray; this desktop offers none."),
                    vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    return;
  }
  MergeTemplayer(false);
  Move_AdvGlowButtonClick(Move_AdvGlowButton);
  hhTopic = QStringLiteral("capture.htm");
  SetDocControlEnabled(QStringLiteral("Speichern2"), false);
  zoomen = false;
  newwork = false;
  Loaded();
  if (Setup_Form) {
    Setup_Form->TNA_Capture->setEnabled(true);
    Setup_Form->StartTimer(false);
  }
}

void TForm1::Capture_Click() {
  QCoreApplication::processEvents();
  setSelectionList(QString());
  // Hot key and tray: a failure stops the capture without a message.
  TMDIChild* doc = captureInto(f_s ? capture::TKind::Desktop : capture::TKind::Area, true);
  if (doc && a_c) platform::PutClipboardPicture(SnapBitmap.ToQImage());
  if (doc && f_s) info(doc, doc->PixelFormat());
  ButtonEnabled();
  HideTiff_AdvToolBar();
}

void TForm1::Snap_Desk_ToolButtonClick(QObject* sender) {
  // The control that was clicked names the kind of capture.
  struct TKindOf {
    QObject* control;
    capture::TKind kind;
  };
  const TKindOf kinds[] = {
      {SnapDualDesktop2, capture::TKind::AllMonitors}, {DualDesktop_AdvGlowButton, capture::TKind::AllMonitors},
      {SnapDesktop2, capture::TKind::Desktop},         {Desktop_AdvGlowButton, capture::TKind::Desktop},
      {Bildschirmkopie1, capture::TKind::Desktop},     {SnapBereich2, capture::TKind::Area},
      {Area_AdvGlowButton, capture::TKind::Area},      {Snapaktive2, capture::TKind::ActiveWindow},
      {AktiveForm_AdvGlowButton, capture::TKind::ActiveWindow}, {SnapObjekt2, capture::TKind::Object},
      {Object_AdvGlowButton, capture::TKind::Object},  {SnapPolygon2, capture::TKind::Polygon},
      {Polygon_AdvGlowButton, capture::TKind::Polygon},
  };
  capture::TKind kind = capture::TKind::Desktop;
  for (const TKindOf& k : kinds)
    if (sender && k.control == sender) kind = k.kind;
  captureInto(kind, false);
}

TMDIChild* TForm1::captureInto(capture::TKind kind, bool quiet) {
  // 1. The neutral tool; a selection and a pending paste are settled first.
  Move_AdvGlowButtonClick(Move_AdvGlowButton);
  if (Active_Child(true)) {
    ActiveChild->ImageEnVect->Deselect();
    copy_ok(false);
  }
  QCoreApplication::processEvents();

  // 2. The capture, with the editor out of the way when "Hide" is ticked.
  const bool hideFirst = Hide_CheckBox && Hide_CheckBox->Checked() && isVisible();
  if (hideFirst) {
    hide();
    QEventLoop wait;  // the window manager takes a moment to uncover the screen
    QTimer::singleShot(250, &wait, &QEventLoop::quit);
    wait.exec();
  }
  capture::TResult r = capture::Backend().Capture(kind);
  if (hideFirst) show();
  if (!r.Ok()) {
    if (!r.cancelled && !quiet)
      vcl::MessageDlg(r.error.isEmpty() ? capture::UnavailableText(german) : r.error, vcl::TMsgDlgType::mtWarning,
                      vcl::mbOK);
    return nullptr;
  }
  // The polygon goes to the clipboard as well, whatever the set-up says.
  if (kind == capture::TKind::Polygon) platform::PutClipboardPicture(r.picture.ToQImage());

  // 3. The picture becomes the next capture document.
  SnapBitmap = std::move(r.picture);
  if (SnapBitmap.PixelFormat() != ie24RGB) SnapBitmap.ConvertTo(ie24RGB);
  const QString name = QStringLiteral("SnapDesk_%1").arg(SnapDeskCount);
  TMDIChild* doc = CreateMDIChild(name, true);
  if (!doc) return nullptr;

  // 4. Its state and the commands around it.
  doc->Changed = true;
  doc->update();
  setSelectionList(QStringLiteral("SnapDesk"));
  LoadFileName = name;  // what the save dialog proposes
  ++SnapDeskCount;
  info(doc, doc->PixelFormat());
  if (Autofit_AdvGlowButton) Autofit_AdvGlowButton->SetDown(false);
  Move_AdvGlowButtonClick(Move_AdvGlowButton);
  HideTiff_AdvToolBar();
  ButtonEnabled();
  for (const char* c : {"Reload_AdvGlowButton", "Save_AdvGlowButton", "Speichern2"})
    SetDocControlEnabled(QString::fromLatin1(c), false);
  const bool clip = platform::HasClipboardPicture();
  if (Clip_AdvGlowButton) Clip_AdvGlowButton->setEnabled(clip);
  if (selektionalsEbene2) selektionalsEbene2->setEnabled(clip);
  return doc;
}

void TForm1::Setup_ButtonClick() {
  if (!Setup_Form) return;
  MergeTemplayer(false);
  brushdraw = clone = dodgingdraw = quickmaskdraw = protocolbrushdraw = graydraw = magicbrushdraw = cut = zoomen =
      false;
  newwork = false;
  hhTopic = QStringLiteral("capture.htm");
  Setup_Form->show();  // its activation fills the controls
  Setup_Form->raise();
  Setup_Form->JPEGQuality->setText(QString::number(jpeg_quality));
}
