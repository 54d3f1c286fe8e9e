// The shared shape of the tool dialogs.
#include "app/EffectDialog.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/Childwin.h"
#include "app/DialogRegistry.h"
#include "app/MainWindow.h"
#include "platform/Paths.h"
#include "vcl/Dialogs.h"
#include "vcl/IniFiles.h"

namespace {

QString settingsFile() {
  return IniPath.isEmpty() ? platform::SettingsFile() : IniPath;
}

}  // namespace

EffectDialog::EffectDialog(QWidget* owner, const QString& objectName, const QString& section)
    : QDialog(owner), section_(section), doc_(ActiveChild) {
  setObjectName(objectName);
  setModal(true);
  PreviewTimer = new vcl::TTimer(this, 100, false);
  PreviewTimer->OnTimer = [this] { tick(); };

  auto* outer = new QVBoxLayout(this);
  body_ = new QWidget(this);
  new QVBoxLayout(body_);
  outer->addWidget(body_);
  auto* buttons = new QHBoxLayout;
  OK_AdvGlowButton = new vcl::TAdvGlowButton(this, QStringLiteral("OK"));
  OK_AdvGlowButton->setObjectName(QStringLiteral("OK_AdvGlowButton"));
  Reset_AdvGlowButton = new vcl::TAdvGlowButton(this, QStringLiteral("Reset"));
  Reset_AdvGlowButton->setObjectName(QStringLiteral("Reset_AdvGlowButton"));
  Cancel_AdvGlowButton = new vcl::TAdvGlowButton(this, QStringLiteral("Abbrechen"));
  Cancel_AdvGlowButton->setObjectName(QStringLiteral("Cancel_AdvGlowButton"));
  buttons->addWidget(OK_AdvGlowButton);
  buttons->addWidget(Reset_AdvGlowButton);
  buttons->addWidget(Cancel_AdvGlowButton);
  outer->addLayout(buttons);
  connect(OK_AdvGlowButton, &QToolButton::clicked, this, [this] { OK_AdvGlowButtonClick(); });
  connect(Cancel_AdvGlowButton, &QToolButton::clicked, this, [this] { Cancel_AdvGlowButtonClick(); });
  connect(Reset_AdvGlowButton, &QToolButton::clicked, this, [this] { Reset_AdvGlowButtonClick(); });
}

EffectDialog::~EffectDialog() = default;

void EffectDialog::Init() {
  if (section_.isEmpty()) return;
  vcl::TIniFile ini(settingsFile());
  RW_Ini(true, ini);
}

void EffectDialog::RW_Ini(bool read, vcl::TIniFile& ini) {
  // The sliders are the settings most dialogs keep; a dialog with more
  // overrides this and calls it for its sliders.
  for (vcl::TAdvTrackBar* s : sliders_) {
    if (read)
      s->SetPosition(ini.ReadInteger(section_, s->objectName(), s->DefaultPosition()));
    else
      ini.WriteInteger(section_, s->objectName(), s->Position());
  }
  if (read) {
    const int top = ini.ReadInteger(section_, QStringLiteral("Form_Top"), -1);
    const int left = ini.ReadInteger(section_, QStringLiteral("Form_Left"), -1);
    if (top >= 0 && left >= 0) move(left, top);
  } else {
    ini.WriteInteger(section_, QStringLiteral("Form_Top"), y());
    ini.WriteInteger(section_, QStringLiteral("Form_Left"), x());
  }
}

TIELayer* EffectDialog::WorkLayer() const {
  if (!doc_) return nullptr;
  return &doc_->Layers().CurrentLayer();
}

void EffectDialog::FormActivate() {
  if (!firstActivation_) return;
  firstActivation_ = false;
  if (LivePreview && doc_ && !preview_.IsOpen()) preview_ = TIEEditScope(doc_->Proc(), objectName());
  PreviewNow();
}

const TIEBitmap* EffectDialog::ResultPicture(const QString& viewName) const {
  Q_UNUSED(viewName);
  return nullptr;
}

void EffectDialog::RestoreSnapshot() {
  // Only while our step is still the newest: anything else is not ours to restore.
  preview_.Restore();
}

void EffectDialog::ArmPreview(int ticks) {
  countdown_ = ticks;
  PreviewTimer->SetEnabled(true);
}

void EffectDialog::PreviewNow() {
  PreviewTimer->SetEnabled(false);
  countdown_ = 0;
  RestoreSnapshot();
  ++previews_;
  Preview();
  if (doc_) doc_->PictureChanged();
}

void EffectDialog::tick() {
  if (countdown_ <= 0) {
    PreviewTimer->SetEnabled(false);
    return;
  }
  if (--countdown_ > 0) return;
  PreviewNow();
}

vcl::TAdvTrackBar* EffectDialog::AddSlider(const QString& name, int min, int max, int def, int countdownTicks) {
  auto* s = new vcl::TAdvTrackBar(body_, min, max, def);
  s->setObjectName(name);
  s->setOrientation(Qt::Horizontal);
  s->SetDefaultPosition(def);
  body_->layout()->addWidget(s);
  connect(s, &QSlider::valueChanged, this, [this, countdownTicks] { ArmPreview(countdownTicks); });
  connect(s, &vcl::TAdvTrackBar::Released, this, [this] { PreviewNow(); });
  sliders_.push_back(s);
  return s;
}

void EffectDialog::OK_AdvGlowButtonClick() { done(vcl::mrOk); }

void EffectDialog::Cancel_AdvGlowButtonClick() { done(vcl::mrCancel); }

void EffectDialog::Reset_AdvGlowButtonClick() {
  for (vcl::TAdvTrackBar* s : sliders_) {
    const QSignalBlocker quiet(s);
    s->SetPosition(s->DefaultPosition());
  }
  PreviewNow();
}

void EffectDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  FormActivate();
}

void EffectDialog::FormClose() {
  if (closed_) return;
  closed_ = true;
  PreviewTimer->SetEnabled(false);
  if (!section_.isEmpty()) {
    vcl::TIniFile ini(settingsFile());
    RW_Ini(false, ini);
  }
  // Drop our own step so the newest one is again the caller's.
  preview_.Fold();
}

void EffectDialog::done(int r) {
  FormClose();
  setResult(r);
  QDialog::done(r);
}

void EffectDialog::reject() { done(vcl::mrCancel); }

void EffectDialog::accept() { done(vcl::mrOk); }
