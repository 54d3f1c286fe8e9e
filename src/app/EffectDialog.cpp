// The shared shape of the tool dialogs.
#include "app/EffectDialog.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/Childwin.h"
#include "app/DialogRegistry.h"
#include "app/MainWindow.h"
#include "vcl/Dialogs.h"

// Builds a dialog frame whose controls feed a delayed preview of an effect on one document. Slider
// changes go through ArmPreview and the timer's tick, while slider release, Reset and the first
// activation call PreviewNow directly. PreviewNow restores the picture, runs the derived dialog's
// Preview and notifies the document. The document is fixed at construction, so a later change of
// ActiveChild does not redirect the dialog.
EffectDialog::EffectDialog(QWidget* owner, const QString& objectName, const QString& section)
    : TDialogForm(owner, objectName, section), doc_(ActiveChild) {
  setModal(true);
  PreviewTimer = new vcl::TTimer(this, 100, false);
  PreviewTimer->OnTimer = [this] { tick(); };

  auto* outer = new QVBoxLayout(this);
  body_ = new QWidget(this);
  new QVBoxLayout(body_);
  outer->addWidget(body_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(MakeOkButton());
  Reset_AdvGlowButton = new vcl::TAdvGlowButton(this, QStringLiteral("Reset"));
  Reset_AdvGlowButton->setObjectName(QStringLiteral("Reset_AdvGlowButton"));
  buttons->addWidget(Reset_AdvGlowButton);
  buttons->addWidget(MakeCancelButton());
  outer->addLayout(buttons);
  connect(Reset_AdvGlowButton, &QToolButton::clicked, this, [this] { Reset_AdvGlowButtonClick(); });
}

EffectDialog::~EffectDialog() = default;

void EffectDialog::Init() {
  // Init may run more than once; the flag keeps the place rows from being added twice.
  if (!placeAdded_) {
    placeAdded_ = true;
    // A place never stored (or off the desktop's left or top) leaves the
    // dialog where the system puts it.
    Settings().Add({
        {"Form_Top", forms::TKeyType::Int, -1, forms::WithinOrKept(0, INT_MAX), forms::FormTop(this)},
        {"Form_Left", forms::TKeyType::Int, -1, forms::WithinOrKept(0, INT_MAX), forms::FormLeft(this)},
    });
  }
  TDialogForm::Init();
}

TIELayer* EffectDialog::WorkLayer() const {
  // doc_ is a QPointer and turns null when the document is destroyed, so a Preview override has to
  // allow for a null layer.
  if (!doc_) return nullptr;
  return &doc_->Layers().CurrentLayer();
}

void EffectDialog::FormActivate() {
  if (!FirstActivation()) return;
  SetFirstActivation(false);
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
  // Stopping the timer first keeps a countdown still running from causing a second preview.
  PreviewTimer->SetEnabled(false);
  countdown_ = 0;
  // Each preview starts from the restored picture; otherwise amounts 50 and then 60 would add up.
  RestoreSnapshot();
  ++previews_;
  Preview();
  if (doc_) doc_->PictureChanged();
}

void EffectDialog::tick() {
  // ArmPreview(0) ends here: the next tick stops the timer without a preview.
  if (countdown_ <= 0) {
    PreviewTimer->SetEnabled(false);
    return;
  }
  // With a countdown of 2, the first tick leaves 1 and returns; the second reaches 0 and previews.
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
  Settings().Add({name, forms::TKeyType::Int, def, {}, forms::Bind(s)});
  return s;
}

void EffectDialog::Reset_AdvGlowButtonClick() {
  for (vcl::TAdvTrackBar* s : sliders_) {
    // Blocked signals keep the sliders from arming the countdown one by one; the single PreviewNow
    // below covers them all.
    const QSignalBlocker quiet(s);
    s->SetPosition(s->DefaultPosition());
  }
  PreviewNow();
}

void EffectDialog::FormClosing() {
  // No tick may preview after the fold, when the step to restore from is gone.
  PreviewTimer->SetEnabled(false);
  // Drop our own step so the newest one is again the caller's.
  preview_.Fold();
}
