/*
 * Lets the user set two numbers, a threshold from 1 to 255 and a strength from 0.5 to 100, without
 * touching a picture itself. The constructor builds the fields with fixed starting values, and the
 * first activation replaces these with the shared ones. Nothing here writes the fields back to the
 * shared values.
 */
#include "filters/DeNoise_Unit.h"

#include <QGridLayout>
#include <cmath>

#include "filters/FilterControls.h"
#include "filters/FilterShell.h"

TDeNoise_Form::TDeNoise_Form(QWidget* owner) : EffectDialog(owner, QStringLiteral("DeNoise_Form"), QStringLiteral("Noise")) {
  setWindowTitle(QStringLiteral("Entrauschen mit Kantenschutz"));
  vcl::SetTag(this, 4296);
  resize(263, 85);
  UsePreviewRule(QStringLiteral("BlackAndWhite"));  // no preview: a parameter dialog
  Reset_AdvGlowButton->hide();
  OK_AdvGlowButton->setText(QStringLiteral("Übernehmen"));
  OK_AdvGlowButton->setObjectName(QStringLiteral("BlendeOK_AdvGlowButton"));
  QWidget* body = Body();
  auto* grid = new QGridLayout;
  static_cast<QBoxLayout*>(body->layout())->addLayout(grid);
  Schwellwert = new vcl::TAdvSpinEdit(body, 1, 255, 25);
  Schwellwert->setObjectName(QStringLiteral("Schwellwert"));
  Schwellwert->SetHint(QStringLiteral("Schwellwert für Kantenschutz, je kleiner desto mehr Kanten bleiben erhalten"));
  grid->addWidget(vcl::NewLabel(body, "", "Schwellwert", 4297), 0, 0);
  grid->addWidget(Schwellwert, 0, 1);
  Staerke = new vcl::TAdvFloatSpinEdit(body, 0.5, 100.0, 1.2, 1);
  Staerke->setObjectName(QStringLiteral("Staerke"));
  Staerke->setSingleStep(0.1);
  Staerke->SetHint(QStringLiteral("Stärke der Rauschunterdrückung (Radius der Unschärfe)"));
  grid->addWidget(vcl::NewLabel(body, "", "Stärke", 4298), 1, 0);
  grid->addWidget(Staerke, 1, 1);
  SetPlaceDefaults(100, 200);
  Init();
}

void TDeNoise_Form::FormActivate() {
  // Only the first activation loads the values, so a later one keeps what the user has typed.
  if (FirstActivation()) {
    Schwellwert->setValue(EdgeProtectThreshold);
    // Cut to one decimal, not rounded: 1.27 becomes 12.7, then 12, then 1.2.
    Staerke->setValue(std::trunc(DeNoiseStrength * 10) / 10);
  }
  EffectDialog::FormActivate();
}
