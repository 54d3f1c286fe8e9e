/*
 * Tints the picture by filling the action layer with one solid colour and leaving the rest to that
 * layer's opacity and operation. The handlers of the list, slider, radio buttons, colour selector
 * and check boxes end in Filter_AdvComboBoxChange, which reads the controls afresh on each call.
 * The colour passes through the selector: a preset is first written into it, then read back like a
 * colour of the user's own. FotoFilterRadioIndex is shared with the settings and is put back into
 * the radio group on the first activation.
 */
#include "adjust/Fotofilter_Unit.h"

#include <QLayout>

#include "vcl/ControlMakers.h"
#include "vcl/Numbers.h"

// Kept outside the form, so the value outlasts a single dialog; the settings entry "Filter" is
// bound to it.
int FotoFilterRadioIndex = 0;

namespace {

struct TFilter {
  const char* name;
  uint8_t r, g, b;
};
// The row order is also the combo order and the meaning of the stored index, so a row inserted in
// the middle shifts saved choices. The upper limit 12 in the settings entry has to follow the
// number of rows. Names are UTF-8.
constexpr TFilter kFilters[] = {
    {"Warmfilter 81", 234, 176, 29}, {"Warmfilter 85", 234, 137, 0}, {"Kaltfilter 80", 0, 110, 254},
    {"Kaltfilter 82 ", 0, 182, 255}, {"Rot", 255, 0, 0},             {"Grün", 0, 128, 0},
    {"Blau", 0, 0, 255},             {"Orage", 241, 231, 28},        {"Gelb", 255, 255, 0},
    {"Cyan", 0, 255, 255},           {"Violett", 128, 0, 128},       {"Magenta", 255, 0, 255},
    {"Sepia", 171, 121, 52}};

}  // namespace

TFotoFilter_Form::TFotoFilter_Form(QWidget* owner)
    : EffectDialog(owner, QStringLiteral("FotoFilter_Form"), QStringLiteral("Fotofilter")) {
  UsePreviewRule(QStringLiteral("BlackAndWhite"));  // no preview of its own: the layer is the result
  setWindowTitle(QStringLiteral("FotoFilter"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  AddPlaceRows();
  SetPlaceDefaults(80, 400);
  Filter_AdvComboBox = new vcl::TComboBox(Body());
  Filter_AdvComboBox->setObjectName(QStringLiteral("Filter_AdvComboBox"));
  for (const TFilter& f : kFilters) Filter_AdvComboBox->addItem(QString::fromUtf8(f.name));
  Body()->layout()->addWidget(Filter_AdvComboBox);
  Color_RadioGroup = vcl::NewRadio(Body(), "Color_RadioGroup", " Anwenden ",
                                   {QStringLiteral("Filter  :"), QStringLiteral("Farbe :")}, 0);
  Body()->layout()->addWidget(Color_RadioGroup);
  ColorSelector = new vcl::TColorSelector(Body(), 50);
  ColorSelector->setObjectName(QStringLiteral("ColorSelector"));
  ColorSelector->SetHint(QStringLiteral("Mit Klick Farbe auswählen"));
  Body()->layout()->addWidget(ColorSelector);
  Dichte_AdvTrackBar = AddSlider(QStringLiteral("Dichte_AdvTrackBar"), 1, 100, 50, 0, "Dichte");
  Dichte_AdvTrackBar->SetCaption(QStringLiteral("Dichte:  %d%%"));
  Dichte_AdvTrackBar->SetHint(QStringLiteral("Stärke das Filters"));
  Faerben_AdvOfficeCheckBox = vcl::NewCheck(Body(), "Faerben_AdvOfficeCheckBox", "Färben");
  Faerben_AdvOfficeCheckBox->SetHint(
      QStringLiteral("Färbt das ganze Bild ein, sonst Wirkung wie Fotofilter der Kamera"));
  Body()->layout()->addWidget(Faerben_AdvOfficeCheckBox);
  leuchtendeFarben_AdvOfficeCheckBox = vcl::NewCheck(Body(), "leuchtendeFarben_AdvOfficeCheckBox", "leuchtende Farben");
  leuchtendeFarben_AdvOfficeCheckBox->SetHint(QStringLiteral("Bild mit leuchtenderen Farben"));
  Body()->layout()->addWidget(leuchtendeFarben_AdvOfficeCheckBox);
  Reset_AdvGlowButton->hide();
  OK_AdvGlowButton->SetCaption(QStringLiteral("OK"));
  Cancel_AdvGlowButton->SetTag(537);

  // activated comes only from a choice by the user, even of the same entry again. An index set by
  // code does not emit it and so cannot replace the selector's colour with a preset.
  connect(Filter_AdvComboBox, qOverload<int>(&QComboBox::activated), this, [this] { Filter_AdvComboBoxChange(true); });
  connect(Dichte_AdvTrackBar, &QSlider::valueChanged, this, [this] { Filter_AdvComboBoxChange(false); });
  for (int i = 0; i < Color_RadioGroup->Count(); ++i)
    connect(Color_RadioGroup->Button(i), &QRadioButton::clicked, this, [this] { Color_RadioGroupRadioButtonClick(); });
  connect(ColorSelector, &vcl::TColorSelector::ColorSelected, this, [this] { ColorSelectorSelectColor(); });
  connect(Faerben_AdvOfficeCheckBox, &QCheckBox::clicked, this, [this] { Faerben_AdvOfficeCheckBoxClick(); });
  connect(leuchtendeFarben_AdvOfficeCheckBox, &QCheckBox::clicked, this,
          [this] { leuchtendeFarben_AdvOfficeCheckBoxClick(); });

  // The key names do not follow the captions: "Anwenden" holds the combo index and "Filter" the
  // radio index. The density and "leuchtende Farben" have no entry in this list.
  Settings().Add({
      {QStringLiteral("Anwenden"), forms::TKeyType::Int, 0, forms::WithinOrDefault(0, 12), forms::Bind(Filter_AdvComboBox)},
      {QStringLiteral("Filter"), forms::TKeyType::Int, 0, forms::WithinOrDefault(0, 1), forms::Bind(FotoFilterRadioIndex)},
      {QString::fromUtf8("Färben"), forms::TKeyType::Bool, false, {}, forms::Bind(Faerben_AdvOfficeCheckBox)},
      {QStringLiteral("Color"), forms::TKeyType::Color, 50, {}, forms::Bind(ColorSelector)},
  });
  Init();
}

void TFotoFilter_Form::FormActivate() {
  // Asked before the base activation and acted on after it. Later activations add nothing here, so
  // coming back to the window does not refill the layer.
  const bool first = FirstActivation();
  EffectDialog::FormActivate();
  if (!first) return;
  // The stored radio index, then its click: the layer takes the selector's colour at once.
  Color_RadioGroup->SetItemIndex(FotoFilterRadioIndex);
  Color_RadioGroupRadioButtonClick();
}

void TFotoFilter_Form::Color_RadioGroupRadioButtonClick() {
  // The index must be read before the call, because the worker moves the radio group itself and a
  // later read would store its 1.
  FotoFilterRadioIndex = Color_RadioGroup->ItemIndex();
  Filter_AdvComboBoxChange(false);
}

void TFotoFilter_Form::ColorSelectorSelectColor() {
  // The remembered index stays visible only when the worker returns early for lack of an image
  // layer; otherwise the worker then selects 1. The remembered index itself is not changed by
  // picking a colour.
  Color_RadioGroup->SetItemIndex(FotoFilterRadioIndex);
  Filter_AdvComboBoxChange(false);
}

void TFotoFilter_Form::Faerben_AdvOfficeCheckBoxClick() {
  // The two boxes exclude each other, but both may be off, which selects the colour operation.
  if (Faerben_AdvOfficeCheckBox->Checked()) leuchtendeFarben_AdvOfficeCheckBox->SetChecked(false);
  Filter_AdvComboBoxChange(false);
}

void TFotoFilter_Form::leuchtendeFarben_AdvOfficeCheckBoxClick() {
  if (leuchtendeFarben_AdvOfficeCheckBox->Checked()) Faerben_AdvOfficeCheckBox->SetChecked(false);
  Filter_AdvComboBoxChange(false);
}

void TFotoFilter_Form::Filter_AdvComboBoxChange(bool fromPreset) {
  // Without a document or an image layer nothing changes, neither the radio group nor the
  // selector.
  TIELayer* layer = HasDocument() ? WorkLayer() : nullptr;
  if (!layer || !layer->IsImageLayer()) return;
  Color_RadioGroup->SetItemIndex(fromPreset ? 0 : 1);
  if (Color_RadioGroup->ItemIndex() == 0) {
    // The combo gives -1 when nothing is selected; the clamp turns that into the first preset.
    const int i = std::clamp(Filter_AdvComboBox->currentIndex(), 0, int(std::size(kFilters)) - 1);
    const TFilter& f = kFilters[i];
    // Red sits in the low byte: 234, 176, 29 becomes 0x1DB0EA, and the masks below take it apart
    // in the same order.
    ColorSelector->SetSelectedColor(vcl::TColor(f.r | f.g << 8 | f.b << 16));
  }
  const vcl::TColor c = ColorSelector->SelectedColor();
  TIEBitmap& bmp = layer->Bitmap();
  if (bmp.PixelFormat() != ie24RGB) bmp.ConvertTo(ie24RGB);
  bmp.Fill(CreateRGB(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)));
  layer->Transparency = vcl::PercentToOpacity(Dichte_AdvTrackBar->Position());
  layer->Operation = Faerben_AdvOfficeCheckBox->Checked()            ? ielNormal
                     : leuchtendeFarben_AdvOfficeCheckBox->Checked() ? ielOverlay
                                                                     : ielColor;
  if (Canvas()) Canvas()->Update();
}
