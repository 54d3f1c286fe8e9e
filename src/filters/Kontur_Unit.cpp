/*
 * Lets the user set radius, threshold and colour flag, and exchanges them with the Contour
 * globals. The constructor fills the controls from those globals, and done() writes them back when
 * the dialog ends. In between, each number field and its bar keep each other in step through their
 * change signals.
 */
#include "filters/Kontur_Unit.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "vcl/Numbers.h"

TKontur_Form::TKontur_Form(QWidget* owner) : TDialogForm(owner, QStringLiteral("Kontur_Form"), QString()) {
  setWindowTitle(QStringLiteral("Kontur"));
  vcl::SetTag(this, 4050);
  auto* grid = new QGridLayout(this);
  auto label = [&](const char* text, int tag) {
    auto* l = new vcl::TLabel(this, QString::fromUtf8(text));
    l->SetTag(tag);
    return l;
  };
  // 0.3 to 100.0 with one decimal matches the bar's 3 to 1000 in tenths; changing one range means
  // changing the other.
  KonturRadius_AdvSpinEdit = new vcl::TAdvFloatSpinEdit(this, 0.3, 100.0, 0.6, 1);
  KonturRadius_AdvSpinEdit->setObjectName(QStringLiteral("KonturRadius_AdvSpinEdit"));
  KonturRadius_AdvSpinEdit->setSingleStep(0.1);
  KonturRadius_AdvSpinEdit->SetHint(QStringLiteral("Konturenbreite"));
  KonturRadius_AdvTrackBar = new vcl::TAdvTrackBar(this, 3, 1000, 6);
  KonturRadius_AdvTrackBar->setObjectName(QStringLiteral("KonturRadius_AdvTrackBar"));
  KonturRadius_AdvTrackBar->setOrientation(Qt::Horizontal);
  KonturThreshold_AdvSpinEdit = new vcl::TAdvSpinEdit(this, 0, 250, 0);
  KonturThreshold_AdvSpinEdit->setObjectName(QStringLiteral("KonturThreshold_AdvSpinEdit"));
  KonturThreshold_AdvSpinEdit->SetHint(QStringLiteral("Schwelle des Helligkeitsunterschiedes"));
  KonturThreshold_AdvTrackBar = new vcl::TAdvTrackBar(this, 0, 250, 0);
  KonturThreshold_AdvTrackBar->setObjectName(QStringLiteral("KonturThreshold_AdvTrackBar"));
  KonturThreshold_AdvTrackBar->setOrientation(Qt::Horizontal);
  Fine_CheckBox = new vcl::TCheckBox(this, QStringLiteral("Fine"));
  Fine_CheckBox->setObjectName(QStringLiteral("Fine_CheckBox"));
  Fine_CheckBox->SetHint(QStringLiteral("Unterscheidung auch nach Farben"));
  Fine_CheckBox->SetTag(4053);
  grid->addWidget(label("Radius                  Pixel", 4051), 0, 0);
  grid->addWidget(KonturRadius_AdvSpinEdit, 0, 1);
  grid->addWidget(KonturRadius_AdvTrackBar, 1, 0, 1, 2);
  grid->addWidget(label("Schwellwert                   Pixel", 4052), 2, 0);
  grid->addWidget(KonturThreshold_AdvSpinEdit, 2, 1);
  grid->addWidget(KonturThreshold_AdvTrackBar, 3, 0, 1, 2);
  grid->addWidget(Fine_CheckBox, 4, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(MakeOkButton());
  buttons->addWidget(MakeCancelButton());
  OK_AdvGlowButton->setText(QStringLiteral("Anwenden"));
  OK_AdvGlowButton->SetTag(545);
  Cancel_AdvGlowButton->SetTag(537);
  grid->addLayout(buttons, 5, 0, 1, 2);

  // Radius in tenths on the bar, threshold 1 : 1.
  connect(KonturRadius_AdvSpinEdit, &QDoubleSpinBox::valueChanged, this, [this](double v) {
    // The flag stops the echo: setting the bar fires its own valueChanged, which would otherwise
    // write back into the field being edited.
    if (coupling_) return;
    coupling_ = true;
    // Rounded because a decimal such as 0.3 is not exact in binary: times 10 it can fall just
    // below 3, and cutting it off would give 2.
    KonturRadius_AdvTrackBar->SetPosition(int(vcl::Round(static_cast<long double>(v) * 10)));
    coupling_ = false;
  });
  connect(KonturRadius_AdvTrackBar, &QSlider::valueChanged, this, [this](int p) {
    if (coupling_) return;
    coupling_ = true;
    KonturRadius_AdvSpinEdit->setValue(p / 10.0);
    coupling_ = false;
  });
  // No flag is needed here: both sides hold whole numbers in the same range, and setting an equal
  // value sends no signal, so the exchange ends by itself.
  connect(KonturThreshold_AdvSpinEdit, &QSpinBox::valueChanged, KonturThreshold_AdvTrackBar, &QSlider::setValue);
  connect(KonturThreshold_AdvTrackBar, &QSlider::valueChanged, KonturThreshold_AdvSpinEdit, &QSpinBox::setValue);
  // The command's last values (a cancelled radius of 0 shows the smallest).
  KonturRadius_AdvSpinEdit->setValue(ContourRadius);
  // The connections already exist, so setting a field here moves its bar too.
  KonturThreshold_AdvSpinEdit->setValue(ContourThreshold);
  Fine_CheckBox->setChecked(ContourByColour);
  Init();
}

// The globals are written before the base class ends the dialog, so they are ready for whoever
// waits on it. Threshold and colour flag are stored on a cancel as well and show up again next
// time; only the radius tells the command whether to run.
void TKontur_Form::done(int r) {
  ContourRadius = r == vcl::mrOk ? KonturRadius_AdvSpinEdit->value() : 0;
  ContourThreshold = KonturThreshold_AdvSpinEdit->value();
  ContourByColour = Fine_CheckBox->isChecked();
  TDialogForm::done(r);
}
