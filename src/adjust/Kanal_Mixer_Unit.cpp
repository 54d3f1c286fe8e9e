/*
 * Mixes a kept copy of the work layer into the dialog's view and, while the preview box is
 * checked, into the layer itself. The copy is taken at the first activation; until then it is
 * empty and the mixing pass returns at once. Sliders, output list, grey box and presets all lead
 * to Red_TrackBarMouseUp, which reads the current weights and output and runs the mix. The
 * handlers keep the controls in step with each other before they call it.
 */
#include "adjust/Kanal_Mixer_Unit.h"

#include <QLayout>

#include "forms/FormSettings.h"
#include "vcl/ControlMakers.h"

namespace {

// Weights in percent for the three source channels; the name is UTF-8.
struct TPreset {
  const char* name;
  int red, green, blue;
};
// The position in this table is the index in the preset list, and entry 0 is special: it selects
// the red output while the others select grey. Keep it first. The weights of each row add up to
// 100, for example -70 + 200 - 30.
constexpr TPreset kPresets[] = {
    {"Standard", 100, 0, 0},
    {"Schwarzweiß-Infrarot (RGB)", -70, 200, -30},
    {"Schwarzweiß+ Blaufilter (RGB)", 0, 0, 100},
    {"Schwarzweiß + Grünfilter (RGB)", 0, 100, 0},
    {"Schwarzweiß + Orangefilter (RGB)", 50, 50, 0},
    {"Schwarzweiß + Rotfilter (RGB)", 100, 0, 0},
    {"Schwarzweiß + Gelbfilter (RGB)", 34, 66, 0},
};

// Adds a label and a read-only field to body, which must already have a layout. The label's object
// name comes from the field's: "Red_Edit" gives "Red_Label". The fields are read-only because
// showWeights fills them from the sliders.
vcl::TEdit* percentEdit(QWidget* body, const char* name, const char* label, int tag) {
  body->layout()->addWidget(vcl::NewLabel(body, (QByteArray(name).replace("_Edit", "") + "_Label").constData(), label, tag));
  auto* e = new vcl::TEdit(body);
  e->setObjectName(QString::fromLatin1(name));
  e->setReadOnly(true);
  body->layout()->addWidget(e);
  return e;
}

}  // namespace

TKanal_Mixer_Form::TKanal_Mixer_Form(QWidget* owner) : EffectDialog(owner, QStringLiteral("Kanal_Mixer_Form"), QString()) {
  UsePreviewRule(QStringLiteral("BlackAndWhite"));  // the passes run on releases and choices, not on a countdown
  setWindowTitle(QStringLiteral("Kanal_Mixer"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  Body()->layout()->addWidget(vcl::NewLabel(Body(), "Label1", "AusgabeKanal:"));
  KanalOut_AdvComboBox = new vcl::TComboBox(Body());
  KanalOut_AdvComboBox->setObjectName(QStringLiteral("KanalOut_AdvComboBox"));
  KanalOut_AdvComboBox->addItems({QStringLiteral("Rot"), QString::fromUtf8("Grün"), QStringLiteral("Blau"),
                                  QStringLiteral("Grau")});
  Body()->layout()->addWidget(KanalOut_AdvComboBox);
  auto* sources = new vcl::TGroupBox(Body(), QStringLiteral(" Quellkanäle "));
  sources->setObjectName(QStringLiteral("AdvGroupBox1"));
  // The layout installs itself on the group box; percentEdit and the addWidget calls below depend
  // on it.
  new QVBoxLayout(sources);
  Body()->layout()->addWidget(sources);
  Red_TrackBar = AddSlider(QStringLiteral("Red_TrackBar"), -200, 200, 100, 0, nullptr);
  Red_TrackBar->SetCaption(QStringLiteral("Anteil: %d%%"));
  Red_Edit = percentEdit(sources, "Red_Edit", "Rot", 650);
  // Adding the slider to this layout also makes the group box its parent, and puts it below its
  // label and field.
  sources->layout()->addWidget(Red_TrackBar);
  Green_TrackBar = AddSlider(QStringLiteral("Green_TrackBar"), -200, 200, 0, 0, nullptr);
  Green_TrackBar->SetCaption(QStringLiteral("Pos: %d"));
  Green_Edit = percentEdit(sources, "Green_Edit", "Gruen", 651);
  sources->layout()->addWidget(Green_TrackBar);
  Blue_TrackBar = AddSlider(QStringLiteral("Blue_TrackBar"), -200, 200, 0, 0, nullptr);
  Blue_TrackBar->SetCaption(QStringLiteral("Pos: %d"));
  Blue_Edit = percentEdit(sources, "Blue_Edit", "Blau", 652);
  sources->layout()->addWidget(Blue_TrackBar);
  Gesamt_Edit = percentEdit(Body(), "Gesamt_Edit", "Gesamt:", 0);
  Gesamt_Edit->setToolTip(QStringLiteral("Gesamtwert sollte 100% betragen, >100 heller, <100 dunkler"));
  Gray_AdvOfficeCheckBox = vcl::NewCheck(Body(), "Gray_AdvOfficeCheckBox", "Graustufen");
  Gray_AdvOfficeCheckBox->SetHint(QStringLiteral("Grayvalues"));
  Body()->layout()->addWidget(Gray_AdvOfficeCheckBox);
  Body()->layout()->addWidget(vcl::NewLabel(Body(), "Label5", "Vorgabe:"));
  Vorgabe_AdvComboBox = new vcl::TComboBox(Body());
  Vorgabe_AdvComboBox->setObjectName(QStringLiteral("Vorgabe_AdvComboBox"));
  for (const TPreset& p : kPresets) Vorgabe_AdvComboBox->addItem(QString::fromUtf8(p.name));
  Body()->layout()->addWidget(Vorgabe_AdvComboBox);
  Preview_AdvOfficeCheckBox = vcl::NewCheck(Body(), "Preview_AdvOfficeCheckBox", "Vorschau");
  Preview_AdvOfficeCheckBox->SetHint(QStringLiteral("Preview"));
  Body()->layout()->addWidget(Preview_AdvOfficeCheckBox);
  Kanal_ImageEnView = AddPreviewView(QStringLiteral("Kanal_ImageEnView"));
  Kanal_ImageEnView->SetAutoFit(true);
  Reset_AdvGlowButton->hide();
  OK_AdvGlowButton->SetCaption(QStringLiteral("Übernehmen"));
  OK_AdvGlowButton->SetHint(QStringLiteral("take over"));
  OK_AdvGlowButton->SetTag(545);
  Cancel_AdvGlowButton->SetHint(QStringLiteral("cancel"));
  Cancel_AdvGlowButton->SetTag(537);

  for (vcl::TAdvTrackBar* b : {Red_TrackBar, Green_TrackBar, Blue_TrackBar}) {
    // Moving a slider only refreshes the numbers; the mix waits for the release, so a drag doesn't
    // recompute the picture at every step.
    connect(b, &QSlider::valueChanged, this, [this] { showWeights(); });
    connect(b, &vcl::TAdvTrackBar::Released, this, [this] { Red_TrackBarMouseUp(); });
  }
  // The activated signal comes from the user's choice only, so setCurrentIndex in the handlers
  // below doesn't start another handler.
  connect(KanalOut_AdvComboBox, qOverload<int>(&QComboBox::activated), this, [this] { KanalOut_AdvComboBoxChange(); });
  connect(Gray_AdvOfficeCheckBox, &QCheckBox::clicked, this, [this] { Gray_AdvOfficeCheckBoxClick(); });
  connect(Vorgabe_AdvComboBox, qOverload<int>(&QComboBox::activated), this, [this] { Vorgabe_AdvComboBoxChange(); });
  connect(Preview_AdvOfficeCheckBox, &QCheckBox::clicked, this, [this] { Preview_AdvOfficeCheckBoxClick(); });
  // The sliders were set up before they were connected, so the fields need this first fill.
  showWeights();
  Init();
  // Only the place is kept, in the program's own settings file.
  forms::RW_FormPos(this, QStringLiteral("KanalMixer"), true);
}

void TKanal_Mixer_Form::FormClosing() {
  EffectDialog::FormClosing();
  // Uses the same key as the constructor's call, which passes true; the two must match for the
  // place to be found again.
  forms::RW_FormPos(this, QStringLiteral("KanalMixer"), false);
}

channelmix::TWeights TKanal_Mixer_Form::Weights() const {
  return {Red_TrackBar->Position(), Green_TrackBar->Position(), Blue_TrackBar->Position()};
}

void TKanal_Mixer_Form::showWeights() {
  const channelmix::TWeights w = Weights();
  Red_Edit->setText(QString::number(w.red) + QLatin1Char('%'));
  Green_Edit->setText(QString::number(w.green) + QLatin1Char('%'));
  Blue_Edit->setText(QString::number(w.blue) + QLatin1Char('%'));
  // The total is not limited: 100, 100 and 50 show as 250%.
  Gesamt_Edit->setText(QString::number(w.red + w.green + w.blue) + QLatin1Char('%'));
}

void TKanal_Mixer_Form::ownWeight() {
  // The output channel's own weight 100, the others 0.
  const int out = KanalOut_AdvComboBox->currentIndex();
  // With grey as output no comparison matches and all three weights become 0, so
  // KanalOut_AdvComboBoxChange calls this for the colour outputs only.
  Red_TrackBar->SetPosition(out == 0 ? 100 : 0);
  Green_TrackBar->SetPosition(out == 1 ? 100 : 0);
  Blue_TrackBar->SetPosition(out == 2 ? 100 : 0);
}

// Puts the unmixed copy back into the view, which drops the results of earlier passes there. The
// document's layer is not reset, so after a change of output the two can differ.
void TKanal_Mixer_Form::resetView() {
  if (Source_ImageEnView.IsEmpty()) return;
  Kanal_ImageEnView->LayerList()[0].SetBitmap(Source_ImageEnView, true);
}

void TKanal_Mixer_Form::FormActivate() {
  // Asked before the base handler runs, so the answer can't depend on what that call changes.
  const bool first = FirstActivation();
  EffectDialog::FormActivate();
  if (!first) return;
  if (TIELayer* l = HasDocument() ? WorkLayer() : nullptr; l && l->IsImageLayer()) {
    TIEBitmap& bmp = l->Bitmap();
    // Converts the document's layer itself, not just the copy, so that source and later target
    // share one format.
    if (bmp.PixelFormat() != ie24RGB) bmp.ConvertTo(ie24RGB);
    // Every pass reads this copy, so it must be taken before the first pass writes to the layer;
    // reading the layer would mix results that are already mixed.
    Source_ImageEnView = bmp;
    Kanal_ImageEnView->SetAutoUndo(false);
    resetView();
  }
  if (KanalOut_AdvComboBox->currentIndex() < 0) KanalOut_AdvComboBox->setCurrentIndex(0);
  ownWeight();
  Red_TrackBarMouseUp();
}

void TKanal_Mixer_Form::Red_TrackBarMouseUp() {
  if (Source_ImageEnView.IsEmpty()) return;
  // The list index is cast to the output, so the order of the list entries must follow the values
  // of TOutput. No selection (-1) counts as 0.
  const auto out = channelmix::TOutput(std::clamp(KanalOut_AdvComboBox->currentIndex(), 0, 3));
  TIEBitmap& shown = Kanal_ImageEnView->LayerList()[0].Bitmap();
  channelmix::Mix(Source_ImageEnView, shown, Weights(), out);
  Kanal_ImageEnView->Update();
  if (Preview_AdvOfficeCheckBox->Checked())
    if (TIELayer* l = HasDocument() ? WorkLayer() : nullptr) {
      // Earlier passes stay in the other channels of the document.
      channelmix::Mix(Source_ImageEnView, l->Bitmap(), Weights(), out);
      if (Canvas()) Canvas()->Update();
    }
}

// Choosing grey keeps the present weights. Choosing a colour returns to preset 0 and to that
// colour alone: "Blau" gives 0, 0, 100.
void TKanal_Mixer_Form::KanalOut_AdvComboBoxChange() {
  if (KanalOut_AdvComboBox->currentIndex() == channelmix::Grey) {
    Gray_AdvOfficeCheckBox->SetChecked(true);
  } else {
    Vorgabe_AdvComboBox->setCurrentIndex(0);
    ownWeight();
    Gray_AdvOfficeCheckBox->SetChecked(false);
  }
  resetView();
  Red_TrackBarMouseUp();
}

void TKanal_Mixer_Form::Gray_AdvOfficeCheckBoxClick() {
  // Clearing the box goes back to red, not to the colour chosen before grey.
  KanalOut_AdvComboBox->setCurrentIndex(Gray_AdvOfficeCheckBox->Checked() ? channelmix::Grey : channelmix::Red);
  KanalOut_AdvComboBoxChange();
}

void TKanal_Mixer_Form::Vorgabe_AdvComboBoxChange() {
  // No selection (-1) is taken as preset 0.
  const int i = std::clamp(Vorgabe_AdvComboBox->currentIndex(), 0, int(std::size(kPresets)) - 1);
  const TPreset& p = kPresets[i];
  Red_TrackBar->SetPosition(p.red);
  Green_TrackBar->SetPosition(p.green);
  Blue_TrackBar->SetPosition(p.blue);
  KanalOut_AdvComboBox->setCurrentIndex(i == 0 ? channelmix::Red : channelmix::Grey);
  Gray_AdvOfficeCheckBox->SetChecked(i != 0);
  resetView();
  Red_TrackBarMouseUp();
}

void TKanal_Mixer_Form::Preview_AdvOfficeCheckBoxClick() {
  // Checking the box writes the current mix to the layer at once; clearing it leaves the layer as
  // the last pass made it.
  if (Preview_AdvOfficeCheckBox->Checked()) Red_TrackBarMouseUp();
}

void TKanal_Mixer_Form::OK_AdvGlowButtonClick() {
  // Without "Vorschau" the document takes the result now.
  if (!Preview_AdvOfficeCheckBox->Checked()) {
    // The pass writes to the layer only while the box is checked, so it is checked for this one
    // pass and cleared again before the base class finishes the dialog.
    Preview_AdvOfficeCheckBox->SetChecked(true);
    Red_TrackBarMouseUp();
    Preview_AdvOfficeCheckBox->SetChecked(false);
  }
  EffectDialog::OK_AdvGlowButtonClick();
}
