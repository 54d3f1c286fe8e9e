#include "views/setupUnit1.h"

#include <QDir>
#include <QFileDialog>
#include <QButtonGroup>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "views/Capture.h"

TSetup_Form* Setup_Form = nullptr;

namespace {
// Texts of the window (English n, German n + 10000, in the string table).
enum : int {
  kCaption = 4020, kPageCapture, kPageFile, kWhole, kArea, kClipboard, kAtStart, kStartWith, kSave, kAuto,
  kQuality, kFormat, kFolder, kPortrait, kLandscape, kFitPage, kPrintNow, kOk, kApply, kTrayCapture, kTrayArea,
  kTraySettings, kTrayShow, kTrayEnd
};
const QStringList kFormats = {"JPG", "PNG", "BMP", "TIF", "TGA"};
constexpr int kFolderTextWidth = 250;

vcl::TLabel* label(QWidget* p, const char* text, int tag) {
  auto* l = new vcl::TLabel(p, QString::fromUtf8(text));
  l->SetTag(tag);
  return l;
}
template <class C>
C* tagged(C* c, int tag, const char* name) {
  c->SetTag(tag);
  c->setObjectName(QString::fromLatin1(name));
  return c;
}
}  // namespace

TSetup_Form::TSetup_Form(QWidget* parent) : TDialogForm(parent, QStringLiteral("Setup_Form"), QString()) {
  setWindowTitle(QStringLiteral("Capture Setup"));
  vcl::SetTag(this, kCaption);
  HelpTopic = QStringLiteral("capture.htm");
  Timer1 = new vcl::TTimer(this, 250, false);
  Timer1->OnTimer = [this] { Timer1Timer(); };

  auto* v = new QVBoxLayout(this);
  PageControl1 = new vcl::TPageControl(this);
  v->addWidget(PageControl1);

  // Page "Capture".
  QWidget* cap = PageControl1->AddPage(QStringLiteral("Capture"));
  vcl::SetTag(cap, kPageCapture);
  auto* cg = new QGridLayout(cap);
  FS_Button = tagged(new vcl::TRadioButton(cap, QStringLiteral("Bildschirm komplett")), kWhole, "FS_Button");
  SA_Button = tagged(new vcl::TRadioButton(cap, QStringLiteral("Bildschirmbereich")), kArea, "SA_Button");
  ac_CheckBox = tagged(new vcl::TCheckBox(cap, QStringLiteral("kopieren in Zwischenablage")), kClipboard, "ac_CheckBox");
  Snap_CheckBox = tagged(new vcl::TCheckBox(cap, QStringLiteral("aktivierene beim Start")), kAtStart, "Snap_CheckBox");
  CaptureStart_Label = label(cap, "Capture Start mit", kStartWith);
  Capture_box = new vcl::TComboBox(cap);
  Capture_box->setObjectName(QStringLiteral("Capture_box"));
  QStringList keys;
  for (int i = 0; i < capture::kHotKeyChoices; ++i) keys << capture::HotKeyChoice(i).ListText();
  Capture_box->SetItems(keys);
  HotKey_Note = new vcl::TLabel(cap);
  HotKey_Note->setWordWrap(true);
  HotKey_Note->hide();
  cg->addWidget(FS_Button, 0, 0);
  cg->addWidget(SA_Button, 1, 0);
  cg->addWidget(ac_CheckBox, 0, 1);
  cg->addWidget(Snap_CheckBox, 1, 1);
  cg->addWidget(CaptureStart_Label, 2, 0);
  cg->addWidget(Capture_box, 2, 1);
  cg->addWidget(HotKey_Note, 3, 0, 1, 2);
  cg->setRowStretch(4, 1);

  // Page "Datei".
  QWidget* file = PageControl1->AddPage(QStringLiteral("Datei"));
  vcl::SetTag(file, kPageFile);
  auto* fg = new QGridLayout(file);
  auto* save = tagged(new vcl::TGroupBox(file, QStringLiteral("Speichern")), kSave, "Save_GroupBox");
  auto* sg = new QGridLayout(save);
  AS_CheckBox = tagged(new vcl::TCheckBox(save, QStringLiteral("autom.")), kAuto, "AS_CheckBox");
  Quality_Label = label(save, "JPG-Qualität", kQuality);
  JPEGQuality = new vcl::TEdit(save);
  JPEGQuality->setObjectName(QStringLiteral("JPEGQuality"));
  JPEGQuality->SetHint(QStringLiteral("JPEG Qualität gilt auch für normales speichern"));
  // Digits only; the value is kept to 0..100 as the box allows.
  JPEGQuality->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), JPEGQuality));
  auto_Save_Type = new vcl::TComboBox(save);
  auto_Save_Type->setObjectName(QStringLiteral("auto_Save_Type"));
  auto_Save_Type->SetItems(kFormats);
  auto_Save_Type->SetHint(QStringLiteral("autoSave Dateiformat"));
  CaptureBild_AdvDirectory = new vcl::TEdit(save);
  CaptureBild_AdvDirectory->setObjectName(QStringLiteral("CaptureBild_AdvDirectory"));
  Browse_Button = new vcl::TAdvGlowButton(save, QStringLiteral("..."));
  Snap_dir_Label = new vcl::TLabel(save);
  Snap_dir_Label->setObjectName(QStringLiteral("Snap_dir_Label"));
  Snap_dir_Label->setMaximumWidth(kFolderTextWidth);
  sg->addWidget(AS_CheckBox, 0, 0);
  sg->addWidget(Quality_Label, 1, 0);
  sg->addWidget(JPEGQuality, 1, 1);
  sg->addWidget(label(save, "speichern DateiFormat", kFormat), 2, 0);
  sg->addWidget(auto_Save_Type, 2, 1);
  sg->addWidget(label(save, "Ordner", kFolder), 3, 0);
  sg->addWidget(CaptureBild_AdvDirectory, 3, 1);
  sg->addWidget(Browse_Button, 3, 2);
  sg->addWidget(Snap_dir_Label, 4, 0, 1, 3);
  // Automatic saving and printing are kept for later: no capture acts on them yet.
  save->setToolTip(QStringLiteral("Die Einstellungen werden gespeichert; Bildschirmkopien werden bisher nicht "
                                  "automatisch gespeichert oder gedruckt."));
  auto* print = new QWidget(file);
  auto* pg = new QGridLayout(print);
  hoch_Button = tagged(new vcl::TRadioButton(print, QStringLiteral("Hochformat")), kPortrait, "hoch_Button");
  quer_Button = tagged(new vcl::TRadioButton(print, QStringLiteral("Querformat")), kLandscape, "quer_Button");
  FP_CheckBox = tagged(new vcl::TCheckBox(print, QStringLiteral("skalieren auf ganze Seite")), kFitPage, "FP_CheckBox");
  AP_CheckBox = tagged(new vcl::TCheckBox(print, QStringLiteral("bei Capture sofort drucken")), kPrintNow, "AP_CheckBox");
  pg->addWidget(hoch_Button, 0, 0);
  pg->addWidget(quer_Button, 1, 0);
  pg->addWidget(FP_CheckBox, 0, 1);
  pg->addWidget(AP_CheckBox, 1, 1);
  fg->addWidget(save, 0, 0);
  fg->addWidget(print, 1, 0);

  // Each radio pair in a group of its own, so the two pairs stay apart.
  for (const auto& pair : {std::pair{FS_Button, SA_Button}, std::pair{hoch_Button, quer_Button}}) {
    auto* g = new QButtonGroup(this);
    g->addButton(pair.first);
    g->addButton(pair.second);
  }

  auto* buttons = new QHBoxLayout;
  Button1 = tagged(new vcl::TAdvGlowButton(this, QStringLiteral("O.K.")), kOk, "Button1");
  Ok_AdvGlowButton = tagged(new vcl::TAdvGlowButton(this, QStringLiteral("Übernehmen")), kApply, "Ok_AdvGlowButton");
  Ok_AdvGlowButton->SetHint(QStringLiteral("Anpassungen übernehmen"));
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Ok_AdvGlowButton);
  buttons->addWidget(MakeHelpButton());
  v->addLayout(buttons);

  // The tray menu: it captures once capture mode has been entered.
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  auto item = [this](const char* text, int tag, std::function<void()> TSetup_Form::*handler) {
    QAction* a = PopupMenu1->addAction(QString::fromUtf8(text));
    vcl::SetTag(a, tag);
    connect(a, &QAction::triggered, this, [this, handler] {
      if (this->*handler) (this->*handler)();
    });
    return a;
  };
  TNA_Capture = item("Bildschirm einfangen", kTrayCapture, &TSetup_Form::CaptureNow);
  TNA_Capture->setEnabled(false);
  TNA_Area = item("Bereich einfangen", kTrayArea, &TSetup_Form::CaptureArea);
  TNA_Setup = PopupMenu1->addAction(QStringLiteral("Einstellungen"));
  vcl::SetTag(TNA_Setup, kTraySettings);
  TNA_Setup->setVisible(false);
  connect(TNA_Setup, &QAction::triggered, this, [this] { show(); });
  TNA_Show = item("Mervalo aufrufen", kTrayShow, &TSetup_Form::ShowEditor);
  TNA_End = PopupMenu1->addAction(QStringLiteral("Snap beenden"));
  vcl::SetTag(TNA_End, kTrayEnd);
  connect(TNA_End, &QAction::triggered, this, [this] {
    TaskBarRemoveIcon();
    if (ShowEditor) ShowEditor();
  });

  // Every control writes its value at once.
  auto onToggle = [this](QAbstractButton* b, auto apply) {
    connect(b, &QAbstractButton::toggled, this, [this, apply](bool on) {
      if (!filling_) apply(on);
    });
  };
  onToggle(FS_Button, [this](bool on) {
    if (target_.f_s) *target_.f_s = on;
    if (target_.s_a) *target_.s_a = !on;
  });
  onToggle(ac_CheckBox, [this](bool on) { if (target_.a_c) *target_.a_c = on; });
  onToggle(Snap_CheckBox, [this](bool on) { if (target_.snap) *target_.snap = on; });
  onToggle(AS_CheckBox, [this](bool on) { if (target_.a_s) *target_.a_s = on; });
  onToggle(AP_CheckBox, [this](bool on) { if (target_.a_p) *target_.a_p = on; });
  onToggle(FP_CheckBox, [this](bool on) { if (target_.m_p) *target_.m_p = on; });
  onToggle(hoch_Button, [this](bool on) {
    if (target_.h_p) *target_.h_p = on;
    if (target_.q_p) *target_.q_p = !on;
  });
  connect(Capture_box, &QComboBox::currentIndexChanged, this, [this] { if (!filling_) Capture_boxChange(); });
  connect(JPEGQuality, &QLineEdit::editingFinished, this, [this] { if (!filling_) JPEGQualityChange(); });
  connect(auto_Save_Type, &QComboBox::currentIndexChanged, this, [this] { if (!filling_) auto_Save_TypeChange(); });
  connect(CaptureBild_AdvDirectory, &QLineEdit::textEdited, this, [this](const QString& t) { showFolder(t); });
  connect(Browse_Button, &QToolButton::clicked, this, [this] {
    const QString d = QFileDialog::getExistingDirectory(this, QString(), CaptureBild_AdvDirectory->text());
    if (!d.isEmpty()) {
      CaptureBild_AdvDirectory->setText(d);
      showFolder(d);
    }
  });
  connect(Button1, &QToolButton::clicked, this, [this] { Button1Click(); });
  connect(Ok_AdvGlowButton, &QToolButton::clicked, this, [this] { Ok_AdvGlowButtonClick(); });
  Init();
}

TSetup_Form::~TSetup_Form() { TaskBarRemoveIcon(); }

void TSetup_Form::SetTarget(TSetupTarget target) {
  target_ = std::move(target);
  fill();
  if (target_.FormPos) target_.FormPos(this, QStringLiteral("SetupForm"), true);
}

void TSetup_Form::fill() {
  filling_ = true;
  auto val = [](bool* p, bool d) { return p ? *p : d; };
  ac_CheckBox->SetChecked(val(target_.a_c, false));
  AP_CheckBox->SetChecked(val(target_.a_p, false));
  AS_CheckBox->SetChecked(val(target_.a_s, false));
  FS_Button->SetChecked(val(target_.f_s, true));
  SA_Button->SetChecked(!val(target_.f_s, true));
  Snap_CheckBox->SetChecked(val(target_.snap, false));
  FP_CheckBox->SetChecked(val(target_.m_p, false));
  hoch_Button->SetChecked(val(target_.h_p, true));
  quer_Button->SetChecked(!val(target_.h_p, true));
  Capture_box->SetItemIndex(target_.VKIndex ? std::clamp(*target_.VKIndex, 0, capture::kHotKeyChoices - 1) : 0);
  if (target_.quality) JPEGQuality->setText(QString::number(*target_.quality));
  const int f = target_.ext ? int(kFormats.indexOf(target_.ext->toUpper())) : 0;
  auto_Save_Type->SetItemIndex(std::max(0, f));
  filling_ = false;
  auto_Save_TypeChange();
  // Wayland and offscreen: the key list is there but cannot take effect.
  const bool keys = HotKeysAvailable ? HotKeysAvailable() : capture::TGlobalHotKey::Supported();
  Capture_box->setEnabled(keys);
  HotKey_Note->setVisible(!keys);
  const bool german = !target_.German || target_.German();
  HotKey_Note->setText(german ? QStringLiteral("Globale Tastenkürzel sind unter diesem Desktop nicht verfügbar")
                              : QStringLiteral("Global hot keys are not available on this desktop"));
}

void TSetup_Form::FormActivate() {
  fill();
  QString dir = target_.dir ? *target_.dir : QString();
  if (dir.isEmpty() || !QDir(dir).exists()) {
    dir = target_.ProgDir ? target_.ProgDir() : QString();
    if (target_.dir) *target_.dir = dir;
  }
  CaptureBild_AdvDirectory->setText(dir);
  showFolder(dir);
}

void TSetup_Form::showFolder(const QString& dir) {
  Snap_dir_Label->setText(QFontMetrics(Snap_dir_Label->font()).elidedText(dir, Qt::ElideMiddle, kFolderTextWidth));
}

void TSetup_Form::Capture_boxChange() {
  const int i = Capture_box->ItemIndex();
  if (i < 0) return;
  if (target_.VKIndex) *target_.VKIndex = i;
  if (target_.HotKeyChanged) target_.HotKeyChanged(i);
}

void TSetup_Form::JPEGQualityChange() {
  bool ok = false;
  int q = JPEGQuality->text().toInt(&ok);
  if (!ok || q <= 0) q = 1;
  q = std::min(q, 100);
  if (JPEGQuality->text() != QString::number(q)) JPEGQuality->setText(QString::number(q));
  if (target_.quality) *target_.quality = q;
}

void TSetup_Form::auto_Save_TypeChange() {
  const QString ext = auto_Save_Type->currentText();
  if (!filling_ && target_.ext) *target_.ext = ext;
  const bool jpeg = ext == QLatin1String("JPG");
  JPEGQuality->setEnabled(jpeg);
  Quality_Label->setEnabled(jpeg);
}

void TSetup_Form::Button1Click() {
  QString dir = CaptureBild_AdvDirectory->text().trimmed();
  if (dir.isEmpty() && target_.ProgDir) dir = target_.ProgDir();
  if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
  if (target_.dir) *target_.dir = dir;
  closeSetup();
}

void TSetup_Form::Ok_AdvGlowButtonClick() { closeSetup(); }

void TSetup_Form::writeBack() {
  JPEGQualityChange();
  if (target_.FormPos) target_.FormPos(this, QStringLiteral("SetupForm"), false);
  if (target_.RestoreFolder) target_.RestoreFolder();
}

void TSetup_Form::closeSetup() {
  if (isVisible()) done(vcl::mrOk);
  else writeBack();
}

void TSetup_Form::FormClosing() { writeBack(); }

void TSetup_Form::StartTimer(bool atProgramStart) {
  enterOnThirdTick_ = atProgramStart;
  ticks_ = 0;
  Timer1->SetEnabled(true);
}

void TSetup_Form::Timer1Timer() {
  if (++ticks_ < 3) return;
  ticks_ = 0;
  const bool enter = enterOnThirdTick_;
  enterOnThirdTick_ = false;
  Timer1->SetEnabled(false);
  hide();
  if (!TrayAvailable || !TrayAvailable()) {
    qInfo("no system tray: capture mode needs one, the editor stays visible");
    return;
  }
  TaskBarAddIcon();
  // Only the start's own timer enters capture mode; entering it starts the timer again.
  if (enter && SnapWanted && SnapWanted() && EnterCaptureMode) EnterCaptureMode();
}

void TSetup_Form::TaskBarAddIcon() {
  if (!TrayIcon) {
    TrayIcon = new QSystemTrayIcon(this);
    TrayIcon->setObjectName(QStringLiteral("TrayIcon"));
    QIcon icon = QIcon::fromTheme(QStringLiteral("applets-screenshooter"));
    if (icon.isNull()) icon = windowIcon();
    TrayIcon->setIcon(icon);
    TrayIcon->setToolTip(QStringLiteral("Mervalo"));
    TrayIcon->setContextMenu(PopupMenu1);
    connect(TrayIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason r) { WMTASKBAREVENT(r); });
  }
  TrayIcon->show();
}

void TSetup_Form::TaskBarRemoveIcon() {
  if (TrayIcon) TrayIcon->hide();
}

void TSetup_Form::WMTASKBAREVENT(QSystemTrayIcon::ActivationReason reason) {
  if (reason == QSystemTrayIcon::DoubleClick && ShowEditor) ShowEditor();
  // The right button opens the menu through the tray itself (setContextMenu).
}
