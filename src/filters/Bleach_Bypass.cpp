/*
 * Builds a dialog of two sliders and applies them to a picture as a bleaching effect. ComputeOn
 * reads both bars at the moment of the call. The gamma bar's position goes through BleachGamma
 * there and in the label alike, so text and effect follow the same formula.
 */
#include "filters/Bleach_Bypass.h"

#include <QVBoxLayout>

#include "filters/FilterDialogs.h"

int BleachCountdown = 0;

TBleachBypass_Form::TBleachBypass_Form(QWidget* owner)
    : EffectDialog(owner, QStringLiteral("Bleach_Form"), QStringLiteral("Bleach")) {
  setWindowTitle(QStringLiteral("Bleach_Form"));
  filters::SetUpCopyDialog(*this, QStringLiteral("Bleach"), BleachCountdown, effect::TCopySize::Lanczos640, 80, 400);
  QWidget* body = Body();
  Saettigung_AdvTrackBar = AddSlider(QStringLiteral("Saettigung_AdvTrackBar"), 0, 100, 25, 3, nullptr);
  Saettigung_AdvTrackBar->SetHint(QStringLiteral("Effektstärke des Bleichens"));
  Gamma_Label = new vcl::TLabel(body);
  Gamma_Label->setObjectName(QStringLiteral("Gamma_Label"));
  body->layout()->addWidget(Gamma_Label);
  Gamma_AdvTrackBar = AddSlider(QStringLiteral("Gamma_AdvTrackBar"), 25, 50, 25, 3, nullptr);
  Gamma_AdvTrackBar->SetHint(QStringLiteral("Mitteltöne werden heller"));
  connect(Gamma_AdvTrackBar, &QSlider::valueChanged, this, [this] { showGamma(); });
  using forms::TKeyType;
  Settings().Add({
      {"Saettigung", TKeyType::Int, 25, forms::Clamped(0, 100), forms::Bind(Saettigung_AdvTrackBar)},
      {"Gamma", TKeyType::Int, 35, forms::Clamped(25, 50), forms::Bind(Gamma_AdvTrackBar)},
  });
  Init();
  // A loaded position equal to the bar's current one sends no valueChanged, so the label gets its
  // first text here.
  showGamma();
}

void TBleachBypass_Form::showGamma() {
  Gamma_Label->setText(QStringLiteral("Mitteltöne aufhellen Faktor: ") +
                       QString::number(filters::BleachGamma(Gamma_AdvTrackBar->Position()), 'f', 1));
}

bool TBleachBypass_Form::ChangesSomething() const {
  // The gamma bar begins at 25, where 50 / (75 - 25) is 1.0, so a change starts above 25 and not
  // above 0.
  return Saettigung_AdvTrackBar->Position() > 0 || Gamma_AdvTrackBar->Position() > 25;
}

void TBleachBypass_Form::ComputeOn(TIEBitmap& picture) {
  filters::BleachBypass(picture, Saettigung_AdvTrackBar->Position(),
                        filters::BleachGamma(Gamma_AdvTrackBar->Position()));
}
