/*
 * Collects an angle, an edge quality and a corner fill, and rotates a picture with them. The
 * getters translate the control states into arguments for IERotate, and ComputeOn reads them
 * afresh on each call, so no copy of the values is kept. Changes to the quality, the transparency
 * or the colour arm the preview from here, while the angle's handler here just refreshes the
 * label.
 */
#include "adjust/RotatePreview_Form.h"

#include <QVBoxLayout>

#include "imagepack/IEGeometry.h"

TRotatePreview_Form::TRotatePreview_Form(QWidget* owner, bool transparentDefault)
    : EffectDialog(owner, QStringLiteral("RotatePreview_Form"), QStringLiteral("RotatePreview")) {
  setWindowTitle(QStringLiteral("Drehen"));
  UsePreviewRule(QStringLiteral("RotatePreview"));
  CopySize = effect::TCopySize::Lanczos500;
  SetPlaceDefaults(80, 120);
  QWidget* body = Body();
  // The cast relies on EffectDialog giving the body a QVBoxLayout.
  auto* lay = static_cast<QVBoxLayout*>(body->layout());
  AddPreviewView(QStringLiteral("ImageEnView1"))->setMinimumSize(360, 300);
  Angle_Label = new vcl::TLabel(body);
  Angle_Label->setObjectName(QStringLiteral("Angle_Label"));
  lay->addWidget(Angle_Label);
  // The range is in fifths of a degree: 900 / 5 = 180, so the ends are half turns either way.
  // Angle() has to divide by the same factor.
  Angle_AdvTrackBar = AddSlider(QStringLiteral("Angle_AdvTrackBar"), -900, 900, 0, -1, "Angle");
  Angle_AdvTrackBar->SetHint(QStringLiteral("Drehwinkel in Grad, gegen den Uhrzeigersinn"));
  Antialias_RadioGroup = new vcl::TRadioGroup(body, QStringLiteral(" Antialias "));
  Antialias_RadioGroup->setObjectName(QStringLiteral("Antialias_RadioGroup"));
  Antialias_RadioGroup->SetItems({QStringLiteral("ohne"), QStringLiteral("gut"), QStringLiteral("hoch")});
  Antialias_RadioGroup->SetItemIndex(1);
  lay->addWidget(Antialias_RadioGroup);
  Transparent_CheckBox = new vcl::TCheckBox(body, QStringLiteral("Ecken transparent"));
  Transparent_CheckBox->setObjectName(QStringLiteral("Transparent_CheckBox"));
  // Set before the toggled handler is connected, so this default neither arms a preview nor
  // touches the colour selector.
  Transparent_CheckBox->setChecked(transparentDefault);
  lay->addWidget(Transparent_CheckBox);
  Background_ColorSelector = new vcl::TColorSelector(body, vcl::clWhite);
  Background_ColorSelector->setObjectName(QStringLiteral("Background_ColorSelector"));
  Background_ColorSelector->SetHint(QStringLiteral("Farbe der Ecken"));
  lay->addWidget(Background_ColorSelector);
  AddResetHint();
  connect(Angle_AdvTrackBar, &QSlider::valueChanged, this, [this] { showAngle(); });
  connect(Antialias_RadioGroup, &vcl::TRadioGroup::Changed, this, [this] { ArmPreview(); });
  connect(Transparent_CheckBox, &QCheckBox::toggled, this, [this](bool on) {
    Background_ColorSelector->setEnabled(!on);
    ArmPreview();
  });
  connect(Background_ColorSelector, &vcl::TColorSelector::ColorSelected, this, [this] { ArmPreview(); });
  using forms::TKeyType;
  // The bindings need the controls to exist already, so this comes after they are built. The
  // defaults repeat the states set above: index 1, transparentDefault and white.
  Settings().Add({
      {"Antialias", TKeyType::Int, 1, forms::Clamped(0, 2), forms::Bind(Antialias_RadioGroup)},
      {"Transparent", TKeyType::Bool, transparentDefault, {}, forms::Bind(Transparent_CheckBox)},
      {"Background", TKeyType::Int, int(vcl::clWhite), {}, forms::Bind(Background_ColorSelector)},
  });
  Init();
  // toggled fires just on a change, so a check box that still has its default state would leave
  // the selector's enabled state unset without this line.
  Background_ColorSelector->setEnabled(!Transparent_CheckBox->isChecked());
  // The label has no text until the slider moves, so the starting angle is written once by hand.
  showAngle();
}

// Position 37 gives 7.4 degrees; dividing by 5.0 rather than 5 keeps the fraction.
double TRotatePreview_Form::Angle() const { return Angle_AdvTrackBar->Position() / 5.0; }

// Items 1 and 2 ("gut" and "hoch") both give true, so they rotate alike through this getter.
bool TRotatePreview_Form::Antialiased() const { return Antialias_RadioGroup->ItemIndex() > 0; }

bool TRotatePreview_Form::TransparentCorners() const { return Transparent_CheckBox->isChecked(); }

TRGB TRotatePreview_Form::Background() const { return TColor2TRGB(Background_ColorSelector->SelectedColor()); }

void TRotatePreview_Form::showAngle() {
  // One decimal is enough to show the angle exactly, as the steps are 0.2 degrees.
  Angle_Label->setText(QStringLiteral("Winkel: %1°").arg(Angle(), 0, 'f', 1));
}

// The source is replaced by the rotated result, so a second call on the same picture would turn it
// further. The background colour is passed even when the corners are transparent.
void TRotatePreview_Form::ComputeOn(TIEBitmap& picture) {
  picture = IERotate(picture, Angle(), Antialiased(), Background(), TransparentCorners());
}
