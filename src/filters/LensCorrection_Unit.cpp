// The distortion and vignette dialogs: their controls, the settings
// [Distortion] and the place "VignetteForm", the previews.
#include "filters/LensCorrection_Unit.h"

#include "filters/FilterDialogs.h"
#include "forms/FormSettings.h"
#include "layers/BlendModeMenu.h"

int DistortionPreviewCountdown = 0;
int VignettePreviewCountdown = 0;

// ---- distortion ----

TDistortion_Form::TDistortion_Form(QWidget* owner)
    : EffectDialog(owner, QStringLiteral("Distortion_Form"), QStringLiteral("Distortion")) {
  setWindowTitle(QStringLiteral("Verzeichnung/Distortion"));
  vcl::SetTag(this, 4275);
  resize(560, 520);
  UsePreviewRule(QStringLiteral("Distortion"));
  UseCountdown(DistortionPreviewCountdown);
  CopySize = effect::TCopySize::Lanczos500;
  filters::UseApplyButtons(*this);
  QWidget* body = Body();
  Track_Label = vcl::NewLabel(body, "Track_Label", "Korrektur: 0", -1);
  body->layout()->addWidget(Track_Label);
  Faktor_AdvTrackBar = AddSlider(QStringLiteral("Faktor_AdvTrackBar"), -50, 50, 0, 0, nullptr);
  Faktor_AdvTrackBar->SetTag(-1);
  Faktor_AdvTrackBar->SetHint(QStringLiteral("Lens Distorsion"));
  Faktor_AdvTrackBar->SetCaption(QStringLiteral("Korrektur: %d"));
  Label1 = vcl::NewLabel(body, "Label1",
                             "kissenförmige Verzeichnung                                        "
                             "tonnenförmige Verzeichnung",
                             4276);
  body->layout()->addWidget(Label1);
  // The starting texts "0" and "1" are the coefficients of slider position 0, so Coefficients()
  // already yields the identity before factorChanged has run.
  AdvLUEdit1 = new vcl::TEdit(body, QStringLiteral("0"));
  AdvLUEdit1->setObjectName(QStringLiteral("AdvLUEdit1"));
  AdvLUEdit1->hide();
  AdvLUEdit2 = new vcl::TEdit(body, QStringLiteral("1"));
  AdvLUEdit2->setObjectName(QStringLiteral("AdvLUEdit2"));
  AdvLUEdit2->hide();
  Memo1 = new vcl::TMemo(body);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->SetTag(4277);
  Memo1->setReadOnly(true);
  Memo1->setPlainText(QStringLiteral("Die kissenförmige Verzeichnung tritt auf, wenn zu den Bildrändern hin\n"
                                     "die Vergrößerung des Motivs zunimmt, nimmt sie hingegen zu den \n"
                                     "Bildrändern ab, wird von tonnenförmiger Verzeichnung gesprochen."));
  Memo1->setMaximumHeight(70);
  body->layout()->addWidget(Memo1);
  ImageEnView1 = AddPreviewView(QStringLiteral("ImageEnView1"));
  ImageEnView1->setMinimumSize(500, 340);
  connect(Faktor_AdvTrackBar, &QSlider::valueChanged, this, [this] { factorChanged(); });
  SetPlaceDefaults(100, 200);
  // Runs once the controls, the connection and the place defaults are in place; keep additions
  // above it.
  Init();
}

// Hands the slider over through the hidden edits: the coefficients are written as text here and
// read back by Coefficients(). Position -20 gives a = -0.02 and d = 0.98. The visible label shows
// a, not the position, so 30 reads "Korrektur: 0.03".
void TDistortion_Form::factorChanged() {
  // The explanation makes way at the first movement of the slider; nothing in this class shows it
  // again.
  Memo1->hide();
  const filters::TLensCoefficients k = filters::DistortionCoefficients(Faktor_AdvTrackBar->Position());
  AdvLUEdit1->setText(QString::number(k.a));
  AdvLUEdit2->setText(QString::number(k.d));
  Track_Label->setText(QStringLiteral("Korrektur: ") + AdvLUEdit1->text());
  ArmPreview(1);
}

filters::TLensCoefficients TDistortion_Form::Coefficients() const {
  filters::TLensCoefficients k;
  k.a = AdvLUEdit1->text().toDouble();
  k.d = AdvLUEdit2->text().toDouble();
  return k;
}

// The radius is measured in halves of the shorter side, so the same coefficients bend the small
// preview copy and the full layer alike.
void TDistortion_Form::ComputeOn(TIEBitmap& picture) { filters::RadialStretch(picture, Coefficients()); }

// ---- vignette ----

TVignette_Form::TVignette_Form(QWidget* owner) : EffectDialog(owner, QStringLiteral("Vignette_Form"), QString()) {
  setWindowTitle(QStringLiteral("Vignette Objektivkorrektur"));
  vcl::SetTag(this, 4278);
  resize(360, 300);
  UsePreviewRule(QStringLiteral("Vignette"));
  UseCountdown(VignettePreviewCountdown);
  SnapshotCaption = QStringLiteral("Vignette_Preview");
  Reset_AdvGlowButton->hide();
  OK_AdvGlowButton->setText(QStringLiteral("Anwenden"));
  QWidget* body = Body();
  // The strength becomes the exponent strength / 100 of the brightness table. At 50, entry 32 is
  // 128 x sqrt(0.25) = 64; at 100 it is 32, a stronger ramp. An exponent of 0 would make the whole
  // table neutral 128, and the minimum of 2 stays above that.
  Staerke_AdvTrackBar = AddSlider(QStringLiteral("Staerke_AdvTrackBar"), 2, 100, 50, -1, nullptr);
  Staerke_AdvTrackBar->SetTag(4279);
  Staerke_AdvTrackBar->SetHint(QStringLiteral("Stärke Abdunkelung bzw. Aufhellung"));
  Breite_AdvTrackBar = AddSlider(QStringLiteral("Breite_AdvTrackBar"), 1, 100, 30, -1, nullptr);
  Breite_AdvTrackBar->SetTag(4280);
  Breite_AdvTrackBar->SetHint(QStringLiteral("Breite"));
  Dark_CheckBox = vcl::NewCheck(body, "Dark_CheckBox", "Vignettierung Abdunkeln", 4281, false);
  Dark_CheckBox->SetHint(QStringLiteral("selektiert = Abdunkeln sonst Aufhellen"));
  body->layout()->addWidget(Dark_CheckBox);
  Strong_RadioGroup = new vcl::TRadioGroup(body, QStringLiteral(" Auswirkung "));
  Strong_RadioGroup->setObjectName(QStringLiteral("Strong_RadioGroup"));
  Strong_RadioGroup->SetTag(4282);
  // The order of the items matters, because Operation() derives the blend from the index: 0 is
  // overlay, 1 hard light, 2 soft light.
  Strong_RadioGroup->SetItems({QStringLiteral("medium"), QStringLiteral("stark"), QStringLiteral("gering")});
  Strong_RadioGroup->SetItemIndex(1);
  body->layout()->addWidget(Strong_RadioGroup);
  connect(Dark_CheckBox, &QAbstractButton::clicked, this, [this] { ArmPreview(1); });
  // Connected after SetItemIndex(1), so the preset does not run the handler while the form is
  // still being built.
  connect(Strong_RadioGroup, &vcl::TRadioGroup::Changed, this, [this] { Strong_RadioGroupClick(); });
  Init();
  forms::RW_FormPos(this, QStringLiteral("VignetteForm"), true);
}

void TVignette_Form::FormClosing() {
  forms::RW_FormPos(this, QStringLiteral("VignetteForm"), false);
  EffectDialog::FormClosing();
}

// Yields 14 to 16. The clamp turns an index of -1, no item chosen, into 14.
int TVignette_Form::Operation() const { return std::clamp(Strong_RadioGroup->ItemIndex(), 0, 2) + 14; }

void TVignette_Form::Strong_RadioGroupClick() {
  // Only the blend changes: no new drawing.
  NewLayerOperation = IEToRenderOperation(Operation());
  // The layer and the canvas are each checked, so a click without them still sets the blend for
  // the next new layer.
  if (TIELayer* l = WorkLayer()) l->Operation = NewLayerOperation;
  if (Canvas()) Canvas()->Update();
}

// The group's blend is applied on the first activation only, before the base class does its part.
void TVignette_Form::FormActivate() {
  if (FirstActivation()) Strong_RadioGroupClick();
  EffectDialog::FormActivate();
}

// Draws straight into the work layer, so it depends on the layer having been restored first:
// pixels that no ring reaches keep their colour and would otherwise still show an earlier drawing.
void TVignette_Form::Preview() {
  TIELayer* l = WorkLayer();
  if (!l || !l->IsImageLayer()) return;
  // The snapshot put the layer back as it was at activation, its blend too.
  l->Operation = IEToRenderOperation(Operation());
  filters::DrawVignette(l->Bitmap(), Staerke_AdvTrackBar->Position(), Breite_AdvTrackBar->Position(),
                        Dark_CheckBox->isChecked());
}
