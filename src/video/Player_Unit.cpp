/*
 * Plays a media file in a dialog and lets the user seek, adjust, save or hand over the current
 * frame. The controls call the engine directly; the engine answers through callbacks on its own
 * threads, which are queued to the window's thread before they touch a widget. The frame and audio
 * hooks are the exception: they work at once on the engine's data and share state with the window
 * under FLock and meterMutex_. Opening a file sets the time or byte unit that the position display
 * and seeking then use. On closing, closing_ is set first so that late callbacks do nothing.
 */
#include "video/Player_Unit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QThread>
#include <QVBoxLayout>
#include <cmath>

#include "fxengine/BrightnessContrast.h"
#include "imagepack/io/TImageEnIO.h"
#include "vcl/Dialogs.h"
#include "video/MsgLogFrm.h"
#include "video/player/LevelThread.h"
#include "video/player/PlayerTexts.h"

using namespace player;

namespace {

const char* const kOpenFilter =
    "Video Files|*.3GP;*.ASF;*.AVI;*.AVM;*.AVS;*.DAT;*.FLV;*.MKV;*.MOV;*.MP4;*.MPEG;*.MPG;*.NSV;*.OGM;*.RM;*.RMVB;*.TP;"
    "*.TS;*.VOB;*.WMV;|Audio Files|*.AAC;*.AC3;*.APE;*.DTS;*.FLAC;*.M4A;*.MKA;*.MP2;*.MP3;*.MPA;*.MPC;*.OFR;*.OGG;*.RA;"
    "*.TTA;*.WAV;*.WMA;|Picture Files|*.BMP;*.GIF;*.JPEG;*.JPG;*.PNG;";

// In the order of cboAspect's entries: 0 takes the file's own ratio, -1 fills the panel, any other
// value is width / height.
const double kAspects[] = {0, -1, 4.0 / 3.0, 16.0 / 9.0, 1.85, 2.35};

// Up to 15 significant digits without trailing zeros and with a point in every locale: 0.3 gives
// "0.3", not the digits of its binary value.
QString Shortest(double v) { return QString::number(v, 'g', 15); }

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const QString& hint) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(hint);
  return b;
}

// The range must come before the value: a new slider ends at 99 and would cut a start value of
// 100.
QSlider* Slider(QWidget* parent, const char* name, int min, int max, int value) {
  auto* s = new QSlider(Qt::Horizontal, parent);
  s->setObjectName(QString::fromLatin1(name));
  s->setRange(min, max);
  s->setValue(value);
  return s;
}

}  // namespace

// ---- Panel1 ----------------------------------------------------------------------

TPlayerPanel::TPlayerPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Panel1"));
  setMinimumSize(320, 240);
  // The panel can hold the keyboard focus, which keyPressEvent tests before it takes Space as
  // pause.
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(false);
}

void TPlayerPanel::SetFrame(const QImage& frame) {
  frame_ = frame;
  update();
}

void TPlayerPanel::SetWaves(std::vector<int16_t> samples, int channels) {
  waves_ = std::move(samples);
  // At least one channel, because paintEvent divides by this number.
  waveChannels_ = std::max(1, channels);
  if (ShowMode == 2) update();
}

// Where the frame is drawn, centred in the panel. At 16 : 9 a panel of 800 x 600 gives 800 x 450
// at y = 75; one of 800 x 400 is too low for that, so the height leads and gives 711 x 400 at x =
// 44. Empty while there is no frame.
QRect TPlayerPanel::DisplayRect() const {
  if (frame_.isNull()) return {};
  double ratio = Aspect;
  if (ratio == 0) ratio = FileAspect > 0 ? FileAspect : double(frame_.width()) / frame_.height();
  if (ratio < 0) return rect();
  int w = width(), h = int(std::lround(w / ratio));
  if (h > height()) {
    h = height();
    w = int(std::lround(h * ratio));
  }
  return QRect((width() - w) / 2, (height() - h) / 2, w, h);
}

void TPlayerPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  if (ShowMode == 2) {
    // The waves of the last audio block, one trace per channel.
    p.setPen(QColor(0, 220, 0));
    // The samples are interleaved, so n is the count per channel; a trace needs at least two.
    const int ch = waveChannels_, n = int(waves_.size()) / ch;
    if (n < 2) return;
    const int band = height() / ch;
    for (int c = 0; c < ch; ++c) {
      const int mid = band * c + band / 2;
      QPoint last;
      for (int x = 0; x < width(); ++x) {
        // Spreads the block over the width: column 0 takes sample 0 and the last column sample n -
        // 1. The product is 64-bit so that a long block cannot overflow it.
        const int i = int(int64_t(x) * (n - 1) / std::max(1, width() - 1));
        // Full scale, 32768, reaches half a band away from the middle line, so the traces of
        // different channels do not overlap.
        const QPoint pt(x, mid - waves_[size_t(i * ch + c)] * (band / 2) / 32768);
        if (x > 0) p.drawLine(last, pt);
        last = pt;
      }
    }
    return;
  }
  if (frame_.isNull()) return;
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  // The flip is made for the drawing alone; frame_ stays as it came, and Save and Capture take
  // their frame from the engine, unflipped.
  p.drawImage(DisplayRect(), Flip ? frame_.mirrored(false, true) : frame_);
}

void TPlayerPanel::mousePressEvent(QMouseEvent* e) {
  setFocus(Qt::MouseFocusReason);
  if (OnPress) OnPress(e);
}
void TPlayerPanel::mouseMoveEvent(QMouseEvent* e) {
  if (OnMove) OnMove(e);
}
void TPlayerPanel::mouseReleaseEvent(QMouseEvent* e) {
  if (OnRelease) OnRelease(e);
}
void TPlayerPanel::mouseDoubleClickEvent(QMouseEvent*) {
  if (OnDoubleClick) OnDoubleClick();
}

// ---- the window ---------------------------------------------------------------------

TfrmPlayer::TfrmPlayer(QWidget* owner) : TDialogForm(owner, QStringLiteral("frmPlayer"), QStringLiteral("Player")) {
  setWindowTitle(QStringLiteral("VideoPlayer"));
  setMinimumSize(800, 600);
  engine_ = std::make_unique<TPlayerEngine>();

  Panel1 = new TPlayerPanel(this);
  btnOpen = Button(this, "btnOpen", QStringLiteral("Open"), QStringLiteral("Neues Video laden"));
  btnPause = Button(this, "btnPause", QStringLiteral("Pause"), QStringLiteral("Pause / Play"));
  btnStep = Button(this, "btnStep", QStringLiteral("Step"), QStringLiteral("Schtrittweise abspielen"));
  btnStop = Button(this, "btnStop", QStringLiteral("Stop"), QStringLiteral("Abspielen beenden"));
  btnCapture = Button(this, "btnCapture", QStringLiteral("Capture"),
                      QStringLiteral("kopiert aktuellen Frame ins Hauptformular und beendet Videoanzeige"));
  btnSave = Button(this, "btnSave", QStringLiteral("Save"), QStringLiteral("aktuellen Frame in Datei speichern"));
  cboAudioDevice = new QComboBox(this);
  cboAudioDevice->setObjectName(QStringLiteral("cboAudioDevice"));
  cboAudioDevice->setToolTip(QStringLiteral("Ton Ausgabegerät ändern"));
  cboAspect = new QComboBox(this);
  cboAspect->setObjectName(QStringLiteral("cboAspect"));
  cboAspect->addItems({QStringLiteral("keeping original"), QStringLiteral("scaling to fit"), QStringLiteral("4 : 3"),
                       QStringLiteral("16 : 9"), QStringLiteral("1.85 : 1"), QStringLiteral("2.35 : 1")});
  cboShowMode = new QComboBox(this);
  cboShowMode->setObjectName(QStringLiteral("cboShowMode"));
  cboShowMode->addItems({QStringLiteral("Video"), QStringLiteral("Waves")});
  // A captioned control of the window by its object name.
  auto make = [this]<class C>(C*, const char* name, const QString& caption) {
    auto* c = new C(caption, this);
    c->setObjectName(QString::fromLatin1(name));
    return c;
  };
  auto check = [&](const char* name, const QString& caption) { return make((QCheckBox*)nullptr, name, caption); };
  chkFlip = check("chkFlip", QStringLiteral("Vertical Flip"));
  chkFrameHook = check("chkFrameHook", QStringLiteral("Frame Hook"));
  chkFrameHook->hide();
  chkMute = check("chkMute", QStringLiteral("Mute"));
  chkFullScreen = check("chkFullScreen", QStringLiteral("Full Screen"));
  chkFullScreen->setToolTip(QStringLiteral("Voll Bild, Beenden mit ESC"));
  chkMsgLog = check("chkMsgLog", QStringLiteral("Message Log ..."));
  chkMsgLog->setToolTip(QStringLiteral("evtl. Fehler Message"));
  tbSaturation = Slider(this, "tbSaturation", 0, 200, 100);
  tbBrightness = Slider(this, "tbBrightness", -100, 100, 0);
  tbPosition = Slider(this, "tbPosition", 0, 1000, 0);
  tbSpeed = Slider(this, "tbSpeed", -100, 100, 0);
  tbVolume = Slider(this, "tbVolume", 0, 128, 128);
  btnSpeedReset = Button(this, "btnSpeedReset", QStringLiteral("R"), QString());
  btnBrightnessReset = Button(this, "btnBrightnessReset", QStringLiteral("R"), QString());
  btnSaturationReset = Button(this, "btnSaturationReset", QStringLiteral("R"), QString());
  auto label = [&](const char* name, const QString& text) { return make((QLabel*)nullptr, name, text); };
  lblSaturation = label("lblSaturation", QStringLiteral("Sättigung: 100%"));
  lblBrightness = label("lblBrightness", QStringLiteral("Helligkeit: 0"));
  lblPosition = label("lblPosition", QStringLiteral("Position: 0"));
  lblSpeed = label("lblSpeed", QStringLiteral("Speed:  100%"));
  lblVolume = label("lblVolume", QStringLiteral("Lautstärke: 128"));
  lblDuration = label("lblDuration", QStringLiteral("N/A"));
  lblCurrent = label("lblCurrent", QStringLiteral("N/A"));
  prbLeft = new QProgressBar(this);
  prbRight = new QProgressBar(this);
  prbLeft->setObjectName(QStringLiteral("prbLeft"));
  prbRight->setObjectName(QStringLiteral("prbRight"));
  for (QProgressBar* b : {prbLeft, prbRight}) {
    b->setRange(0, 100);
    b->setValue(0);
    b->setTextVisible(false);
    b->setFixedHeight(10);
  }

  auto* root = new QVBoxLayout(this);
  root->addWidget(Panel1, 1);
  auto* timeRow = new QHBoxLayout;
  timeRow->addWidget(lblCurrent);
  timeRow->addWidget(tbPosition, 1);
  timeRow->addWidget(lblDuration);
  root->addLayout(timeRow);
  auto* buttons = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{btnOpen, btnPause, btnStep, btnStop, btnCapture, btnSave,
                                                    cboAudioDevice, chkMute, chkFullScreen, chkMsgLog})
    buttons->addWidget(w);
  root->addLayout(buttons);
  auto* grid = new QGridLayout;
  grid->addWidget(lblSpeed, 0, 0);
  grid->addWidget(tbSpeed, 0, 1);
  grid->addWidget(btnSpeedReset, 0, 2);
  grid->addWidget(lblBrightness, 1, 0);
  grid->addWidget(tbBrightness, 1, 1);
  grid->addWidget(btnBrightnessReset, 1, 2);
  grid->addWidget(lblSaturation, 2, 0);
  grid->addWidget(tbSaturation, 2, 1);
  grid->addWidget(btnSaturationReset, 2, 2);
  grid->addWidget(lblVolume, 0, 3);
  grid->addWidget(tbVolume, 0, 4);
  grid->addWidget(cboAspect, 1, 3);
  grid->addWidget(chkFlip, 1, 4);
  grid->addWidget(cboShowMode, 2, 3);
  grid->addWidget(chkFrameHook, 2, 4);
  grid->addWidget(prbLeft, 3, 0, 1, 5);
  grid->addWidget(prbRight, 4, 0, 1, 5);
  root->addLayout(grid);

  connect(btnOpen, &QPushButton::clicked, this, [this] { Open(); });
  connect(btnPause, &QPushButton::clicked, this, [this] { engine_->TogglePause(); });
  connect(btnStep, &QPushButton::clicked, this, [this] { engine_->Step(); });
  connect(btnStop, &QPushButton::clicked, this, [this] { engine_->Close(); });
  connect(btnCapture, &QPushButton::clicked, this, [this] { Capture(); });
  connect(btnSave, &QPushButton::clicked, this, [this] { Save(); });
  connect(tbSpeed, &QSlider::valueChanged, this, [this](int p) { SpeedChange(p); });
  // Pressing and releasing toggle the pause once each, so the pair leaves the pause state as it
  // was before the drag.
  connect(tbSpeed, &QSlider::sliderPressed, this, [this] { engine_->TogglePause(); });
  connect(tbSpeed, &QSlider::sliderReleased, this, [this] { engine_->TogglePause(); });
  connect(btnSpeedReset, &QPushButton::clicked, this, [this] { tbSpeed->setValue(0); });
  connect(tbBrightness, &QSlider::valueChanged, this, [this](int p) { BrightnessChange(p); });
  connect(btnBrightnessReset, &QPushButton::clicked, this, [this] { tbBrightness->setValue(0); });
  connect(tbSaturation, &QSlider::valueChanged, this, [this](int p) { SaturationChange(p); });
  connect(btnSaturationReset, &QPushButton::clicked, this, [this] { tbSaturation->setValue(100); });
  connect(cboAspect, &QComboBox::currentIndexChanged, this, [this](int i) { AspectChange(i); });
  connect(chkFlip, &QCheckBox::toggled, this, [this](bool on) {
    Panel1->Flip = on;
    Panel1->update();
  });
  connect(cboShowMode, &QComboBox::currentIndexChanged, this, [this](int i) {
    // The index counts from 0 and the modes from 1: Video is 1, Waves is 2. Panel1 uses its value
    // for painting; showMode_ is the one audioBlock reads.
    Panel1->ShowMode = showMode_ = i + 1;
    Panel1->update();
  });
  connect(tbVolume, &QSlider::valueChanged, this, [this](int v) {
    lblVolume->setText(QStringLiteral("Lautstärke: %1").arg(v));
    engine_->SetVolume(v);
    // Moving the volume ends the mute; unticking the box runs its handler, which tells the engine.
    if (chkMute->isChecked()) chkMute->setChecked(false);
  });
  connect(chkMute, &QCheckBox::toggled, this, [this](bool on) {
    muteOn_ = on;
    engine_->SetMute(on);
    // While muted, audioBlock returns before it measures, so the bars would otherwise stay at
    // their last level.
    prbLeft->setValue(0);
    prbRight->setValue(0);
  });
  connect(chkFullScreen, &QCheckBox::toggled, this, [this](bool on) { SetFullScreenForm(on); });
  connect(chkMsgLog, &QCheckBox::toggled, this, [](bool on) { ShowMessageLog(on); });
  BindMessageLogCheckBox(chkMsgLog);
  // The double click goes through the check box, so that its tick, the window and the Escape key
  // agree on the full-screen state.
  Panel1->OnDoubleClick = [this] { chkFullScreen->setChecked(!chkFullScreen->isChecked()); };
  connect(tbPosition, &QSlider::sliderPressed, this, [this] { dragging_ = true; });
  connect(tbPosition, &QSlider::sliderReleased, this, [this] { dragging_ = false; });
  connect(tbPosition, &QSlider::valueChanged, this, [this](int v) {
    lblPosition->setText(QStringLiteral("Position: %1").arg(v));
    // Only a move with the handle held seeks; values set by position or fileOpened do not. With a
    // duration of 60,000,000 and a maximum of 800, v = 200 seeks to 15,000,000, in microseconds
    // or, when FIsBytes is set, in bytes.
    if (!dragging_ || programChange_ || FDuration <= 0 || tbPosition->maximum() <= 0) return;
    engine_->Seek(FDuration * v / tbPosition->maximum(), FIsBytes);
  });

  // The frame hook's rectangle: the mouse never waits for a frame.
  Panel1->OnPress = [this](QMouseEvent* e) {
    std::lock_guard lk(FLock);
    // QRect's right and bottom are inclusive, so a second corner one pixel before the first makes
    // a rectangle of width and height 0. ApplyFrameHook ignores it until the mouse moves.
    FRect = QRect(e->position().toPoint(), e->position().toPoint() - QPoint(1, 1));
  };
  Panel1->OnMove = [this](QMouseEvent* e) {
    if (!(e->buttons() & Qt::LeftButton)) return;
    // A move that finds the lock held by the hook is dropped; a later move or the release sets the
    // corner again.
    std::unique_lock lk(FLock, std::try_to_lock);
    if (!lk.owns_lock()) return;
    FRect.setBottomRight(e->position().toPoint());
  };
  Panel1->OnRelease = [this](QMouseEvent* e) {
    std::lock_guard lk(FLock);
    FRect.setBottomRight(e->position().toPoint());
  };

  // The engine's events arrive on its threads: each goes over to this window's thread.
  engine_->OnFrame = [this](const QImage& img, int64_t) {
    QMetaObject::invokeMethod(
        this,
        [this, img] {
          Panel1->SetFrame(img);
          FrameShown();
        },
        Qt::QueuedConnection);
  };
  engine_->OnPosition = [this](int64_t pos, int64_t pts) {
    QMetaObject::invokeMethod(this, [this, pos, pts] { position(pos, pts); }, Qt::QueuedConnection);
  };
  engine_->OnState = [this](const QString& s) {
    // A state raised on the window's own thread, as by a button's call into the engine, is handled
    // before that call goes on; others wait in the event queue.
    if (QThread::currentThread() == thread()) state(s);
    else QMetaObject::invokeMethod(this, [this, s] { state(s); }, Qt::QueuedConnection);
  };
  // The error flag becomes AddLogLine's show argument: errors bring the log up, other messages are
  // only collected.
  engine_->OnLog = [this](const QString& m, bool error) {
    QMetaObject::invokeMethod(this, [m, error] { AddLogLine(m, error); }, Qt::QueuedConnection);
  };
  // Not queued like the events above: the hook changes the pixels in place and must finish before
  // the engine goes on with the frame.
  engine_->FrameHook = [this](uint8_t* data, int lineSize, int w, int h) {
    if (hookOn_) ApplyFrameHook(data, lineSize, w, h);
  };
  engine_->AudioHook = [this](const int16_t* s, int ch, int rate, int bytes) { audioBlock(s, ch, rate, bytes); };

  Settings().Add({
      {"Top", forms::TKeyType::Int, 100, {}, forms::FormTop(this)},
      {"Left", forms::TKeyType::Int, 100, {}, forms::FormLeft(this)},
      {"Width", forms::TKeyType::Int, 850, forms::AtLeast(800), forms::FormWidth(this)},
      {"Height", forms::TKeyType::Int, 600, forms::AtLeast(600), forms::FormHeight(this)},
  });
  connect(chkFrameHook, &QCheckBox::toggled, this, [this](bool on) { hookOn_ = on; });
  Init();
  AddLogLine(QStringLiteral("Mervalo video player"), false);
}

// closing_ is set before the engine closes, so an audio block still on its way makes no meter and
// posts nothing. The check box goes with the window, hence the unbinding.
TfrmPlayer::~TfrmPlayer() {
  closing_ = true;
  engine_->Close();
  if (meter_) meter_->Stop();
  BindMessageLogCheckBox(nullptr);
}

void TfrmPlayer::FormActivate() {
  if (!firstOpen_) return;
  // Lets the window draw itself before Open may ask for a file.
  QCoreApplication::processEvents();
  Open();
  firstOpen_ = false;
}

void TfrmPlayer::Open() {
  // The device list is filled on the first opening and again only if it was left empty.
  if (cboAudioDevice->count() == 0) {
    const QStringList devices = TPlayerEngine::AudioDevices();
    cboAudioDevice->addItems(devices);
    if (!devices.isEmpty()) cboAudioDevice->setCurrentIndex(0);
  }
  QString file = OpenDialogFileName;
  // A preset name counts once; the next Open asks the user again.
  OpenDialogFileName.clear();
  if (file.isEmpty()) {
    if (!vcl::PromptOpenFile(QStringLiteral("Open"), QString::fromLatin1(kOpenFilter), file)) return;
  }
  OpenFile(file);
}

// A path that is not an existing file is ignored without a message; a failed open brings up the
// log with the reason. The engine takes the volume, mute and speed anew after each opening, so the
// controls keep their effect from one file to the next.
void TfrmPlayer::OpenFile(const QString& file) {
  if (!QFileInfo(file).isFile()) return;
  TPlayerEngine::TOpenOptions o;
  // The picture settings made so far go into the new filter: a brightness slider at 30 gives
  // b=3.00, a saturation slider at 150 gives s=1.50.
  o.filter = QStringLiteral("hue=b=%1:s=%2:H=%3")
                 .arg(double(FBrightness), 0, 'f', 2)
                 .arg(double(FSaturation), 0, 'f', 2)
                 .arg(double(FHue), 0, 'f', 2);
  o.audioDevice = cboAudioDevice->currentText();
  QString error;
  if (!engine_->Open(file, o, &error)) {
    AddLogLine(error, true);
    return;
  }
  engine_->SetVolume(tbVolume->value());
  engine_->SetMute(chkMute->isChecked());
  // Position 0 is left out because SpeedChange(0) would also seek.
  if (tbSpeed->value() != 0) SpeedChange(tbSpeed->value());
  fileOpened();
}

void TfrmPlayer::fileOpened() {
  const TMediaInfo& in = engine_->Info();
  AddLogLine(in.decoderInfo, false);
  if (in.hasVideo && in.height > 0) {
    // The pixel shape counts too: 720 x 576 with a sample aspect of 16 / 15 gives 1.333333. An
    // unknown sample aspect counts as square.
    const double aspect = (in.sampleAspect > 0 ? in.sampleAspect : 1.0) * in.width / in.height;
    AddLogLine(QStringLiteral("aspect ratio: %1").arg(aspect, 0, 'f', 6), false);
    Panel1->FileAspect = aspect;
  }
  AddLogLine(QStringLiteral("file size: %1, duration: %2, frame size: %3x%4")
                 .arg(FormatByteCount(in.fileSize), FormatPlayerTime(in.durationUs < 0 ? kNoTime : in.durationUs))
                 .arg(in.width)
                 .arg(in.height),
             false);
  FDuration = in.durationUs;
  // From here on FDuration and the positions share one unit, bytes or microseconds; FIsBytes has
  // to go along with each seek and each label.
  FIsBytes = UsesByteMode(in.durationUs, in.fileSize);
  if (FIsBytes) FDuration = in.fileSize;
  lblDuration->setText(FIsBytes ? FormatByteCount(FDuration) : FormatPlayerTime(FDuration < 0 ? kNoTime : FDuration));
  lblCurrent->setText(QStringLiteral("N/A"));
  // Changing the maximum or the value emits valueChanged; the flag keeps that handler from seeking
  // in the file just opened.
  programChange_ = true;
  // One slider step per pixel of its width, and never 0, since the maximum is a divisor.
  tbPosition->setMaximum(std::max(1, tbPosition->width()));
  tbPosition->setValue(0);
  programChange_ = false;
}

QString TfrmPlayer::timeOrBytes(int64_t v) const { return FIsBytes ? FormatByteCount(v) : FormatPlayerTime(v); }

// The time label follows playback even during a drag, but the handle is left to the user until it
// is released. An unknown duration or a negative position moves nothing.
void TfrmPlayer::position(int64_t bytePos, int64_t pts) {
  const int64_t v = FIsBytes ? bytePos : pts;
  lblCurrent->setText(timeOrBytes(v));
  if (FDuration <= 0 || v < 0 || dragging_ || programChange_ || tbPosition->isSliderDown()) return;
  programChange_ = true;
  // In double, so that the product of two large numbers cannot overflow: 15 s of 60 s at a maximum
  // of 800 gives 200.
  tbPosition->setValue(int(double(tbPosition->maximum()) * double(v) / double(FDuration)));
  programChange_ = false;
}

void TfrmPlayer::state(const QString& s) {
  AddLogLine(s, false);
  if (s == QLatin1String("Stop")) Panel1->update();
  if (s == QLatin1String("End")) {
    // Paused before the seek, so that the file rests at its start instead of playing again.
    engine_->SetPaused(true);
    engine_->Seek(0, FIsBytes);
  }
}

// At normal speed the audio is the clock; at any other speed an external clock takes over. Going
// back to 0 seeks to the frame on show, by time even in byte mode, because pts is a time.
void TfrmPlayer::SpeedChange(int p) {
  if (p == 0) {
    engine_->SetSpeed(1);
    engine_->SetSync(TSync::Audio);
    QImage img;
    int64_t pts = 0;
    if (engine_->CurrentFrame(img, pts)) engine_->Seek(pts, false);  // resynchronise the audio
    lblSpeed->setText(SpeedLabel(1));
    return;
  }
  engine_->SetSpeed(SpeedForPosition(p));
  engine_->SetSync(TSync::External);
  lblSpeed->setText(SpeedLabel(engine_->Speed()));
}

void TfrmPlayer::BrightnessChange(int p) {
  // Kept for the next OpenFile, while the command below changes the filter that is running.
  // Position 25 gives 2.5.
  FBrightness = float(p / 10.0);
  lblBrightness->setText(QStringLiteral("Helligkeit: %1").arg(p));
  engine_->SendFilterCommand(QStringLiteral("hue"), QStringLiteral("b"), Shortest(p / 10.0));
}

void TfrmPlayer::SaturationChange(int p) {
  // Percent to factor: 150 gives 1.5, and 100 leaves the colours as they are.
  FSaturation = float(p / 100.0);
  lblSaturation->setText(QStringLiteral("Sättigung: %1%").arg(p));
  engine_->SendFilterCommand(QStringLiteral("hue"), QStringLiteral("s"), Shortest(p / 100.0));
}

void TfrmPlayer::AspectChange(int index) {
  // A combo box reports -1 when nothing is selected.
  if (index < 0 || index >= int(std::size(kAspects))) return;
  Panel1->Aspect = kAspects[index];
  Panel1->update();
}

// Notes where the frame lies while on the window's thread, so that ApplyFrameHook, called by the
// engine, need not ask a widget.
void TfrmPlayer::FrameShown() {
  std::lock_guard lk(FLock);
  frameRect_ = Panel1->DisplayRect();
}

void TfrmPlayer::ApplyFrameHook(uint8_t* data, int lineSize, int width, int height) {
  std::lock_guard lk(FLock);
  // The rectangle in frame coordinates, through where the frame is drawn.
  const QRect shown = frameRect_;
  // Nothing is changed before the first frame is shown, after a mere click, or when the drag went
  // up or left, which makes the width or height 0 or less.
  if (shown.isEmpty() || FRect.width() <= 0 || FRect.height() <= 0) return;
  const double sx = double(width) / shown.width(), sy = double(height) / shown.height();
  // For a 1600 x 900 frame shown as 800 x 450 at (0, 75), both scales are 2: a drag from (100,
  // 175) to (199, 224) covers columns 200 to 400 and rows 200 to 300, ends excluded. The + 1 turns
  // the inclusive right and bottom into such ends.
  int left = int((FRect.left() - shown.left()) * sx), right = int((FRect.right() + 1 - shown.left()) * sx);
  int top = int((FRect.top() - shown.top()) * sy), bottom = int((FRect.bottom() + 1 - shown.top()) * sy);
  // The drag may start or end in the black bars or outside the panel; clamping keeps the rows and
  // columns inside the buffer.
  left = std::clamp(left, 0, width);
  right = std::clamp(right, 0, width);
  top = std::clamp(top, 0, height);
  bottom = std::clamp(bottom, 0, height);
  if (left >= right || top >= bottom) return;
  // left is added as a count of bytes, so the data must hold one byte per pixel.
  fx::AdjustBrightnessContrastInPlace(data + ptrdiff_t(top) * lineSize + left, lineSize, right - left, bottom - top, 20,
                                      0);
}

void TfrmPlayer::audioBlock(const int16_t* samples, int channels, int rate, int bytes) {
  (void)rate;
  if (closing_ || muteOn_) return;
  const TPeaks p = GetPeakLevels(samples, channels, bytes);
  {
    std::lock_guard lk(meterMutex_);
    // The meter is made with the first audible block. closing_ is tested again under the lock:
    // once FormClosing has stopped the meter, no new one can be made.
    if (!meter_ && !closing_)
      meter_ = std::make_unique<TLevelThread>([this](int l, int r) {
        if (closing_) return;
        QMetaObject::invokeMethod(
            this,
            [this, l, r] {
              // Tested a second time, because the window may have begun to close while the call
              // was queued.
              if (closing_) return;
              prbLeft->setValue(l);
              prbRight->setValue(r);
            },
            Qt::QueuedConnection);
      });
    if (meter_) meter_->Update(p.left, p.right);
  }
  if (showMode_ == 2) {
    // bytes / 2 is the number of 16-bit values: 4096 bytes of stereo are 2048 values, 1024 per
    // channel. The copy lets the queued call do without the engine's buffer.
    std::vector<int16_t> copy(samples, samples + bytes / 2);
    QMetaObject::invokeMethod(
        this, [this, copy = std::move(copy), channels]() mutable { Panel1->SetWaves(std::move(copy), channels); },
        Qt::QueuedConnection);
  }
}

void TfrmPlayer::Save() {
  engine_->TogglePause();
  QImage frame;
  int64_t pts = 0;
  if (engine_->CurrentFrame(frame, pts)) {
    const QFileInfo in(engine_->FileName());
    // The time stamp gives different frames different names: clip.mp4 at 1500000 suggests
    // clip_MVSnapShot_1500000.png in the same folder.
    QString name = in.path() + QLatin1Char('/') + in.completeBaseName() + QStringLiteral("_MVSnapShot_%1.png").arg(pts);
    if (vcl::PromptSaveFile(QStringLiteral("Save"), QStringLiteral("PNG|*.png|JPEG|*.jpg|BMP|*.bmp"), name)) {
      TIEBitmap picture = TIEBitmap::FromQImage(frame);
      TImageEnIO io(&picture);
      if (!io.SaveToFile(name)) vcl::ShowMessage(QStringLiteral("%1 could not be written.").arg(name));
    }
  }
  // Reached on every path, also when the dialog was cancelled or the write failed, so the toggle
  // at the top is always undone.
  engine_->TogglePause();
}

// Without a current frame nothing is handed over and the dialog stays open. With one, OnCapture
// has the picture before done ends the dialog with mrOk, and the wait cursor is gone by then.
void TfrmPlayer::Capture() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QImage frame;
  int64_t pts = 0;
  const bool have = engine_->CurrentFrame(frame, pts);
  if (have) {
    engine_->TogglePause();
    const TIEBitmap picture = TIEBitmap::FromQImage(frame);
    if (OnCapture) OnCapture(QStringLiteral("VideoCapture%1").arg(0), picture);
  }
  QApplication::restoreOverrideCursor();
  if (have) done(vcl::mrOk);
}

void TfrmPlayer::SetFullScreenForm(bool on) {
  // The window flags hold the state, so a repeated call with the same value does not overwrite
  // savedBounds_ with the full-screen size.
  const bool isFull = windowFlags() & Qt::FramelessWindowHint;
  if (on == isFull) return;
  const QList<QWidget*> others = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  if (on) {
    savedBounds_ = geometry();
    savedPanel_ = Panel1->geometry();
    // Hiding the other direct children leaves the whole layout to the panel.
    for (QWidget* w : others)
      if (w != Panel1) w->setVisible(false);
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    if (s) setGeometry(s->geometry());
    // Changing the window flags hides a Qt window, so it has to be shown again here and on the way
    // back.
    show();
  } else {
    // chkFrameHook was hidden from the start and has to stay so.
    for (QWidget* w : others)
      if (w != Panel1 && w != chkFrameHook) w->setVisible(true);
    setWindowFlags(windowFlags() & ~(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint));
    setGeometry(savedBounds_);
    show();
  }
  QThread::msleep(10);
}

void TfrmPlayer::keyPressEvent(QKeyEvent* e) {
  // Only with the focus on the picture, so that Space still works a focused button or check box.
  if (e->key() == Qt::Key_Space && Panel1->hasFocus()) {
    engine_->TogglePause();
    return;
  }
  if (e->key() == Qt::Key_Escape) {
    // Read before the box is cleared: in full screen Escape just returns to the window, and only
    // the next one closes the dialog.
    const bool full = chkFullScreen->isChecked();
    chkFullScreen->setChecked(false);
    if (!full) reject();
    return;
  }
  TDialogForm::keyPressEvent(e);
}

// The engine is closed before OnFrame is cleared, so the callback is not replaced while frames are
// still coming. The meter is stopped under the lock that audioBlock takes to make or feed it.
void TfrmPlayer::FormClosing() {
  closing_ = true;
  engine_->Close();
  engine_->OnFrame = nullptr;
  {
    std::lock_guard lk(meterMutex_);
    if (meter_) meter_->Stop();
  }
}
