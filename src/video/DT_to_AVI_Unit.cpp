/*
 * Runs the desktop recorder's window around one recording object at a time. Starting takes a
 * screen, an input source and a sink from replaceable factories, gives them to the recording, and
 * lets a timer or a reported click drive its ticks. A tick's result, the record button or closing
 * the window leads into stop(), which finishes the file, frees the objects and restores the
 * window. The path in the file name field connects the parts: recording, thumbnails, playback and
 * the double click all read it. The callbacks to the main window are optional, and each is tested
 * before its call.
 */
#include "video/DT_to_AVI_Unit.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "imagepack/view/TImageEnMView.h"
#include "vcl/Dialogs.h"
#include "video/fplay.h"

TDesktop_AVI_Form* Desktop_AVI_Form = nullptr;

namespace {
// Numbers for text(); each use also passes a German fallback for when no text comes back.
constexpr int kHintRecording = 463, kHintIdle = 462, kRecordCaption = 449;
constexpr int kHintLength = 111;
}  // namespace

TDesktop_AVI_Form::TDesktop_AVI_Form(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("Desktop_AVI_Form"));
  setWindowTitle(QStringLiteral("DesktopToAvi"));
  // Set here but called only at the start of a recording, so a replacement assigned after
  // construction still takes effect.
  MakeSink = [](const QString& temp) { return std::make_unique<recorder::TFfmpegAviSink>(temp); };
  PlatformName = [] { return QGuiApplication::platformName(); };

  auto* v = new QVBoxLayout(this);
  auto* g = new QGridLayout;
  g->addWidget(new vcl::TLabel(this, QStringLiteral("AVI-File speichern in:")), 0, 0);
  AdvFileNameEdit = new vcl::TEdit(this);
  AdvFileNameEdit->setObjectName(QStringLiteral("AdvFileNameEdit"));
  g->addWidget(AdvFileNameEdit, 0, 1, 1, 4);
  Record_Button = new vcl::TAdvGlowButton(this, QStringLiteral("aufnehmen"));
  Load_Button = new vcl::TAdvGlowButton(this, QStringLiteral("laden"));
  Play_Button = new vcl::TAdvGlowButton(this, QStringLiteral("abspielen"));
  Del_AdvGlowButton = new vcl::TAdvGlowButton(this, QStringLiteral("löschen"));
  Del_AdvGlowButton->SetHint(QStringLiteral("löschen (rechte Maustaste: alle)"));
  g->addWidget(Record_Button, 1, 0);
  g->addWidget(Load_Button, 1, 1);
  g->addWidget(Play_Button, 1, 2);
  g->addWidget(Del_AdvGlowButton, 1, 3);
  MB_CheckBox = new vcl::TCheckBox(this, QStringLiteral("Aufnahme nur bei Mauseklick"));
  MB_CheckBox->SetChecked(true);
  Add_Mousecursor_CheckBox = new vcl::TCheckBox(this, QStringLiteral("Aufnahme mit Mausekursor"));
  Add_Mousecursor_CheckBox->SetChecked(true);
  Loop_CheckBox = new vcl::TCheckBox(this, QStringLiteral("abspielen wiederholen (playloop)"));
  Loop_CheckBox->SetChecked(true);
  g->addWidget(MB_CheckBox, 2, 0, 1, 2);
  g->addWidget(Add_Mousecursor_CheckBox, 2, 2, 1, 2);
  g->addWidget(new vcl::TLabel(this, QStringLiteral("Intervall msec.")), 3, 0);
  Recordtime_AdvSpinEdit =
      new vcl::TAdvSpinEdit(this, recorder::kMinInterval, recorder::kMaxInterval, recorder::kDefaultInterval);
  Recordtime_AdvSpinEdit->setSingleStep(recorder::kIntervalStep);
  g->addWidget(Recordtime_AdvSpinEdit, 3, 1);
  g->addWidget(new vcl::TLabel(this, QStringLiteral("msec.")), 3, 2);
  Speed_AdvSpinEdit = new vcl::TAdvSpinEdit(this, 1000, 20000, 2000);
  Speed_AdvSpinEdit->setSingleStep(500);
  g->addWidget(Speed_AdvSpinEdit, 3, 3);
  g->addWidget(Loop_CheckBox, 4, 0, 1, 3);
  v->addLayout(g);
  Wayland_Label = new vcl::TLabel(this);
  Wayland_Label->setWordWrap(true);
  Wayland_Label->hide();
  v->addWidget(Wayland_Label);
  ImageEnMView1 = new TImageEnMView(this);
  ImageEnMView1->setObjectName(QStringLiteral("ImageEnMView1"));
  ImageEnMView1->SetThumbSize(200, 150);
  ImageEnMView1->setToolTip(QStringLiteral("mit Doppelklick Übernahme zur weiteren Bearbeitung"));
  v->addWidget(ImageEnMView1, 1);
  resize(700, 300);

  // Created disabled: only start() enables it, so changing the interval beforehand never causes a
  // tick.
  Record_Timer = new vcl::TTimer(this, recorder::kClickPollAtStart, false);
  Record_Timer->OnTimer = [this] { Timer1Timer(); };
  connect(Record_Button, &QToolButton::clicked, this, [this] { Record_ButtonClick(); });
  connect(Load_Button, &QToolButton::clicked, this, [this] { Load_ButtonClick(); });
  connect(Play_Button, &QToolButton::clicked, this, [this] { Play_ButtonClick(); });
  connect(Del_AdvGlowButton, &QToolButton::clicked, this, [this] { Del_AdvGlowButtonClick(false); });
  vcl::OnRightPress(Del_AdvGlowButton, [this] { Del_AdvGlowButtonClick(true); });
  // Connected after the box got its initial check. Its handler uses the interval box and the
  // timer, which do not exist yet at that point of the constructor.
  connect(MB_CheckBox, &QCheckBox::toggled, this, [this] { MB_CheckBoxClick(); });
  // Applies at once, even during a recording. In click mode the box is disabled, so the user
  // cannot replace the polling interval with this one.
  connect(Recordtime_AdvSpinEdit, &QSpinBox::valueChanged, this,
          [this](int ms) { Record_Timer->SetInterval(recorder::ClampInterval(ms)); });
  // Qt also emits textChanged for setText, so a new path filled in by FormActivate() is reported
  // back to the main window too.
  connect(AdvFileNameEdit, &QLineEdit::textChanged, this, [this](const QString& f) {
    if (target_.SetAviFile) target_.SetAviFile(f);
  });
  connect(Speed_AdvSpinEdit, &QSpinBox::valueChanged, this, [](int ms) {
    if (ffplay) ffplay->play_time = ms;
  });
  ImageEnMView1->OnImageSelect = [this](int i) { lastSelected_ = i; };
  ImageEnMView1->OnImageDblClick = [this](int) { ImageEnMView1DblClick(); };
}

// Finishes a running recording without a message. The recording is declared after the screen,
// input and sink it works on, so it is destroyed before them; keep that member order.
TDesktop_AVI_Form::~TDesktop_AVI_Form() {
  if (recording_) {
    QString ignored;
    recording_->Finish(&ignored);
  }
}

// Stores the callbacks, then asks for the window's position with read = true; closeEvent() makes
// the matching call with false.
void TDesktop_AVI_Form::SetTarget(TRecorderTarget target) {
  target_ = std::move(target);
  if (target_.FormPos) target_.FormPos(this, QStringLiteral("Desktop_AVI_Form"), true);
}

// Falls back when there is no Text callback or when it returns an empty string. The fallback is
// decoded as UTF-8 because the German literals contain umlauts.
QString TDesktop_AVI_Form::text(int number, const char* fallback) const {
  const QString t = target_.Text ? target_.Text(number) : QString();
  return t.isEmpty() ? QString::fromUtf8(fallback) : t;
}

void TDesktop_AVI_Form::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  FormActivate();
}

// Does nothing during a recording, so showing the window again cannot change the running tick
// interval or the record button.
void TDesktop_AVI_Form::FormActivate() {
  if (Recording()) return;
  if (target_.AviFile) AdvFileNameEdit->setText(target_.AviFile());
  Record_Timer->SetInterval(MB_CheckBox->Checked() ? recorder::kClickPollAtStart
                                                   : recorder::ClampInterval(Recordtime_AdvSpinEdit->Value()));
  Recordtime_AdvSpinEdit->setEnabled(!MB_CheckBox->Checked());
  // Wayland: no grabs and no polled mouse; existing recordings still play.
  QString why;
  // Without a German callback the reason is requested in German.
  const bool can = recorder::CanRecord(PlatformName ? PlatformName() : QString(), &why,
                                       !target_.German || target_.German());
  Record_Button->setEnabled(can);
  Wayland_Label->setVisible(!can);
  Wayland_Label->setText(why);
}

void TDesktop_AVI_Form::MB_CheckBoxClick() {
  const bool clicks = MB_CheckBox->Checked();
  Recordtime_AdvSpinEdit->setEnabled(!clicks);
  Record_Timer->SetInterval(clicks ? recorder::kClickPoll : recorder::ClampInterval(Recordtime_AdvSpinEdit->Value()));
}

void TDesktop_AVI_Form::Record_ButtonClick() {
  if (Recording()) stop(QString());
  else start();
}

// Checks the platform again itself, because it does not rely on the button having been disabled.
// An empty file name ends it silently, before anything has changed.
void TDesktop_AVI_Form::start() {
  QString why;
  if (!recorder::CanRecord(PlatformName ? PlatformName() : QString(), &why, !target_.German || target_.German())) {
    vcl::MessageDlg(why, vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    return;
  }
  const QString file = AdvFileNameEdit->text().trimmed();
  if (file.isEmpty()) return;
  // 1. The width, the main window's hint.
  widthBefore_ = width();
  if (target_.RecordHint) target_.RecordHint(text(kHintRecording, "Aufnahme läuft, Esc beendet sie").left(kHintLength));
  // 2. A fresh recording (the file is begun with its first frame).
  ImageEnMView1->Clear();
  lastSelected_ = 0;
  // These three must exist before the recording is built on them; the window keeps owning them.
  screen_ = MakeScreen();
  input_ = MakeInput();
  sink_ = MakeSink(target_.TempFolder ? target_.TempFolder() : QDir::tempPath());
  // Presses and Esc from before the start do not count.
  input_->ButtonPressedSinceLastCheck();
  input_->EscPressedSinceLastCheck();
  recording_ = std::make_unique<recorder::TRecording>(*screen_, *input_, *sink_, file, MB_CheckBox->Checked(),
                                                      Add_Mousecursor_CheckBox->Checked());
  hookClick_ = false;
  // 3. Out of the way, the LED on.
  Record_Button->setText(QStringLiteral("Stop"));
  showMinimized();
  if (target_.RecordingLed) target_.RecordingLed(true);
  // 4. The tick (the skip-first rule lives in the recording).
  MB_CheckBoxClick();
  Record_Timer->SetEnabled(true);
}

// Ticks immediately instead of waiting for the timer. With the timer off the click is dropped, so
// none is left over for the next recording.
void TDesktop_AVI_Form::HookClick() {
  if (!Record_Timer->Enabled()) return;
  hookClick_ = true;
  Timer1Timer();
}

void TDesktop_AVI_Form::Timer1Timer() {
  if (!recording_) return;
  const bool click = hookClick_;
  // Cleared before the tick, so one reported click counts for one tick only.
  hookClick_ = false;
  const recorder::TRecording::TTick t = recording_->Tick(click);
  if (t == recorder::TRecording::Stopped) stop(QString());
  else if (t == recorder::TRecording::Failed) stop(recording_->Error());
}

// Ends the recording from the button, a tick or closing. A call without a recording returns at
// once. An empty failure means a normal end.
void TDesktop_AVI_Form::stop(const QString& failure) {
  if (!recording_) return;
  // 1. The tick ends; the button waits until the frames are back.
  Record_Timer->SetEnabled(false);
  Record_Button->setEnabled(false);
  if (target_.RecordHint) target_.RecordHint(text(kHintIdle, "Bildschirm als Video aufnehmen").left(kHintLength));
  // 2. The file is closed (what was written stays readable).
  QString closing;
  const bool closed = recording_->Finish(&closing);
  // Both values are read before the reset below destroys the recording.
  const int written = recording_->FramesWritten();
  const bool begun = recording_->FileBegun();
  // The recording goes first because it works on the sink, input and screen freed after it.
  recording_.reset();
  sink_.reset();
  input_.reset();
  screen_.reset();
  if (target_.RecordingLed) target_.RecordingLed(false);
  // 3. Its frames as thumbnails.
  if (begun) loadThumbnails();
  // 4. Back to normal.
  Record_Button->setText(text(kRecordCaption, "aufnehmen").left(9));
  showNormal();
  // Restores the width saved by start() and the constructor's height: a window 900 wide comes back
  // as 900 x 300.
  resize(widthBefore_ > 0 ? widthBefore_ : width(), 300);
  Record_Button->setEnabled(true);
  // Shows one message at most: the recording's failure first, then the closing error, then the
  // note that no pictures were taken. It comes last, so the window is usable again before the
  // dialog opens.
  QString message = failure;
  if (message.isEmpty() && !closed) message = closing;
  if (!message.isEmpty()) {
    vcl::MessageDlg(message, vcl::TMsgDlgType::mtError, vcl::mbOK);
  } else if (written == 0) {
    vcl::MessageDlg(QStringLiteral("Keine Bilder aufgenommen"), vcl::TMsgDlgType::mtInformation, vcl::mbOK);
  }
}

// The old thumbnails go first, even if reading then fails. An error is reported only when no frame
// was read; otherwise the frames that were read are shown without a message.
void TDesktop_AVI_Form::loadThumbnails() {
  ImageEnMView1->Clear();
  const recorder::TAviFrames r = recorder::ReadVideoFrames(AdvFileNameEdit->text().trimmed(), QSize(200, 150), 10000);
  for (const QImage& f : r.frames) ImageEnMView1->SetImage(ImageEnMView1->AppendImage(), TIEBitmap::FromQImage(f));
  lastSelected_ = 0;
  if (!r.error.isEmpty() && r.frames.isEmpty()) vcl::MessageDlg(r.error, vcl::TMsgDlgType::mtError, vcl::mbOK);
}

void TDesktop_AVI_Form::Load_ButtonClick() {
  // Ignored during a recording, while the file is still being written.
  if (!Recording()) loadThumbnails();
}

void TDesktop_AVI_Form::Play_ButtonClick() {
  const QString file = AdvFileNameEdit->text().trimmed();
  // The player is a shared global that may be null. A path that is not an existing file is ignored
  // without a message.
  if (!ffplay || !QFileInfo(file).isFile()) return;
  ffplay->Loop = Loop_CheckBox->Checked();
  ffplay->play_time = Speed_AdvSpinEdit->Value();
  ffplay->OnSpeedChanged = [this](int ms) { Speed_AdvSpinEdit->SetValue(ms); };
  ffplay->Play(file);
}

void TDesktop_AVI_Form::Del_AdvGlowButtonClick(bool all) {
  if (all) {
    ImageEnMView1->Clear();
  } else {
    std::vector<int> picked = ImageEnMView1->SelectedInDisplayOrder();
    // Sorting through reverse iterators gives descending order, e.g. 1, 4, 2 becomes 4, 2, 1.
    // Deleting from the back keeps the remaining indices valid; removing 1 first would shift the
    // old 4 to 3.
    std::sort(picked.rbegin(), picked.rend());
    for (int i : picked) ImageEnMView1->DeleteImage(i);
    ImageEnMView1->SetMultiSelected({});
  }
  lastSelected_ = 0;
}

// start() empties the view and loading is blocked while recording, so a double click does nothing
// then. If the frame cannot be read, the window stays open after the message.
void TDesktop_AVI_Form::ImageEnMView1DblClick() {
  if (ImageEnMView1->ImageCount() == 0 || !target_.MakeDocument) return;
  // The thumbnails are small: the frame comes from the file at its own size.
  QString why;
  const QImage frame = recorder::ReadVideoFrame(AdvFileNameEdit->text().trimmed(), lastSelected_, &why);
  if (frame.isNull()) {
    vcl::MessageDlg(why, vcl::TMsgDlgType::mtError, vcl::mbOK);
    return;
  }
  target_.MakeDocument(frame);
  close();
}

void TDesktop_AVI_Form::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    // No further timer tick may start while the window closes; closeEvent() then finishes the
    // recording.
    Record_Timer->SetEnabled(false);
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}

void TDesktop_AVI_Form::closeEvent(QCloseEvent* e) {
  // A recording still running ends with the window.
  if (recording_) stop(QString());
  Record_Timer->SetEnabled(false);
  if (target_.FormPos) target_.FormPos(this, QStringLiteral("Desktop_AVI_Form"), false);
  QWidget::closeEvent(e);
}
