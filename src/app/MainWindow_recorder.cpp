// The main window's desktop recorder command ("Record", "Avi Video Desktop"),
// its blinking LED and the hand-over of a recorded frame as a document.
#include <QStatusBar>

#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "browser/thumbnail.h"
#include "mytools/MyTools.h"
#include "mytools/StringTable.h"
#include "vcl/Led.h"
#include "video/DT_to_AVI_Unit.h"

// Blinks a status bar LED during a desktop recording and connects the recorder dialog to the main
// window. WireRecorder hands the dialog callbacks for the AVI path, the LED, texts and a frame
// that becomes a document. The callbacks use Rec_Timer unchecked, so buildRecorderCommands must
// have run before the dialog reports a recording.
void TForm1::buildRecorderCommands() {
  Record_LED = new vcl::TLED(this);
  Record_LED->setObjectName(QStringLiteral("Record_LED"));
  Record_LED->SetLEDFarbe(vcl::TLEDFarbeType::Rot);
  Record_LED->setToolTip(QStringLiteral("Aufnahme"));
  StatusBar1->addPermanentWidget(Record_LED);
  SetRecordLed(false);
  Rec_Timer = new vcl::TTimer(this, 800, false);
  Rec_Timer->OnTimer = [this] { Guarded("Rec_TimerTimer", [this] { Rec_TimerTimer(); }); };
}

// RecordLedOn is updated even without an LED widget, because the timer handler gets the next blink
// state by inverting it.
void TForm1::SetRecordLed(bool on) {
  RecordLedOn = on;
  if (Record_LED) Record_LED->SetLEDEinAus(on ? vcl::TLEDEinAusType::Ein : vcl::TLEDEinAusType::Aus);
}

void TForm1::Rec_TimerTimer() { SetRecordLed(!RecordLedOn); }

void TForm1::WireRecorder() {
  if (!Desktop_AVI_Form) return;
  TRecorderTarget t;
  t.AviFile = [this] { return avi_file; };
  t.SetAviFile = [this](const QString& f) { avi_file = f; };
  t.RecordingLed = [this](bool on) {
    Rec_Timer->SetEnabled(on);
    // Stopping the timer alone could freeze the LED in its lit phase, so the state is also set
    // outright.
    SetRecordLed(on);
  };
  t.RecordHint = [this](const QString& h) {
    if (Record_AdvGlowButton) Record_AdvGlowButton->SetHint(h);
  };
  t.MakeDocument = [this](const QImage& frame) {
    ShowAsNewDocument(QStringLiteral("AVI_Picture"),
                      TIEBitmap::FromQImage(frame.convertToFormat(QImage::Format_RGB888)));
  };
  t.TempFolder = [this] { return progdir + QStringLiteral("temp/"); };
  t.German = [this] { return german; };
  // Reads german at each call, so a language change needs no new wiring. Only the part before the
  // first '#' is kept: "Stop#Hint" gives "Stop".
  t.Text = [this](int n) { return mytools::LoadResText(n + (german ? app::kGermanOffset : 0)).section('#', 0, 0); };
  t.FormPos = [](QWidget* w, const QString& section, bool read) { mytools::RW_FormPos(w, section, read); };
  Desktop_AVI_Form->SetTarget(std::move(t));
}

void TForm1::AVI_ToolButtonClick() {
  MergeTemplayer(false);
  if (!Desktop_AVI_Form) return;
  // During a recording the click is passed to the dialog's own record button, and the dialog is
  // not brought up.
  if (Desktop_AVI_Form->Recording()) {
    Desktop_AVI_Form->Record_ButtonClick();
    Rec_Timer->SetEnabled(false);
    SetRecordLed(false);
    return;
  }
  Desktop_AVI_Form->show();
  Desktop_AVI_Form->raise();
  if (Thumbnail_form && Thumbnail_form->Memo2) Thumbnail_form->Memo2->SetLines({QStringLiteral("AVI")});
}
