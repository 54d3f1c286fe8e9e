/*
 * Corrects colour temperature, hue, saturation, lightness and weak tones of the working layer in
 * place. The constructor builds the five sliders from a table, and Correct holds the whole pixel
 * path, which reads the sliders directly. Because Correct changes its input, each preview must
 * start from unchanged pixels: in slot use Preview copies them back from LyrImage, otherwise
 * FormActivate sets RestoreEachPreview. The temperature slider holds negated kelvin values, so
 * -5500 stands for 5500 K, and the sign is turned wherever the value is shown or applied.
 */
#include "adjust/Farbtemperatur_Unit.h"

#include <QLayout>

#include "imagepack/IEColorOps.h"
#include "vcl/ControlMakers.h"
#include "vcl/Numbers.h"

int FarbKorrPreviewCountdown = 0;

namespace {

struct TLight {
  const char* name;
  int position;  // 0: "manuell" leaves the slider
};
constexpr TLight kLights[] = {{"Gebirge", -9900},   {"Nebel", -7500},     {"Trüb", -6500},
                              {"Tageslicht", -5500}, {"Mondlicht", -4100}, {"Neonlicht", -3800},
                              {"Glühlampe", -2600},  {"Kerze", -1500},     {"manuell", 0}};
// Indexes into kLights that must follow any change to its rows. The manual entry has to stay last,
// because AdvComboBox1Change takes every index below it as a light with a real position.
constexpr int kDaylight = 3, kManual = 8;
constexpr int kStripWidth = 390, kStripHeight = 15;

}  // namespace

TFarbKorr_Form::TFarbKorr_Form(QWidget* owner)
    : EffectDialog(owner, QStringLiteral("FarbKorr_Form"), QStringLiteral("FarbKorr")) {
  UsePreviewRule(QStringLiteral("Sepia"));  // countdown 2 on 100 ms, fires below 0, release when idle
  UseCountdown(FarbKorrPreviewCountdown);
  SnapshotCaption = QStringLiteral("FarbkorrTmp");
  setWindowTitle(QStringLiteral("Farbkorrektur"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  AddPlaceRows();
  SetPlaceDefaults(100, 300);
  // Member pointers let one loop create the controls and store them in the right fields of the
  // dialog.
  struct Bar {
    vcl::TAdvTrackBar* TFarbKorr_Form::*bar;
    vcl::TEdit* TFarbKorr_Form::*edit;
    const char* name;
    const char* editName;
    const char* label;
    int min, max, def;
    const char* caption;
    const char* hint;
  } bars[] = {
      {&TFarbKorr_Form::Farbtemp_AdvTrackBar, &TFarbKorr_Form::FarbTemp_AdvEdit, "Farbtemp_AdvTrackBar",
       "FarbTemp_AdvEdit", "Farbtemperatur", -10000, -1000, -5500, "Pos: %d",
       "Farbtemperatur von 1000K...10000K \nre MB=neutral"},
      {&TFarbKorr_Form::Hue_AdvTrackBar, &TFarbKorr_Form::Hue_AdvEdit, "Hue_AdvTrackBar", "Hue_AdvEdit", "Farbton  ",
       -180, 180, 0, "Farbton: %d°", "Farbtonverschiebung -180..180\nersetzt die Farbe unterhalb, re MB=Original"},
      {&TFarbKorr_Form::Sat_AdvTrackBar, &TFarbKorr_Form::Sat_AdvEdit, "Sat_AdvTrackBar", "Sat_AdvEdit", "Sättigung",
       -100, 100, 0, "Pos: %d", "Sättigung Grau ... Farbe \nre MB=neutral"},
      {&TFarbKorr_Form::Lum_AdvTrackBar, &TFarbKorr_Form::Lum_AdvEdit, "Lum_AdvTrackBar", "Lum_AdvEdit", "Helligkeit",
       -100, 100, 0, "Pos: %d", "Helligkeit \nre MB=neutral"},
      {&TFarbKorr_Form::Dynamik_AdvTrackBar, &TFarbKorr_Form::Dynamik_AdvEdit, "Dynamik_AdvTrackBar", "Dynamik_AdvEdit",
       "Dynamik", -100, 100, 0, "Dynamik: %d", "Schwache Farbtöne anheben oder absenken"},
  };
  for (const Bar& b : bars) {
    Body()->layout()->addWidget(vcl::NewLabel(Body(), (QByteArray(b.editName) + "Label").constData(), b.label));
    auto* edit = new vcl::TEdit(Body());
    edit->setObjectName(QString::fromLatin1(b.editName));
    edit->setReadOnly(true);
    Body()->layout()->addWidget(edit);
    vcl::TAdvTrackBar* s = AddSlider(QString::fromLatin1(b.name), b.min, b.max, b.def, -1, nullptr);
    s->SetCaption(QString::fromUtf8(b.caption));
    s->SetHint(QString::fromUtf8(b.hint));
    this->*b.bar = s;
    this->*b.edit = edit;
  }
  // A second loop, so that all the fields are set before show runs; it compares its slider with
  // Farbtemp_AdvTrackBar to choose the text.
  for (const Bar& b : bars) {
    vcl::TAdvTrackBar* s = this->*b.bar;
    vcl::TEdit* edit = this->*b.edit;
    auto show = [this, s, edit] {
      // A position of -5500 reads "5500K"; the other sliders show their position unchanged.
      edit->setText(s == Farbtemp_AdvTrackBar ? QString::number(-s->Position()) + QLatin1Char('K')
                                              : QString::number(s->Position()));
    };
    show();
    connect(s, &QSlider::valueChanged, this, show);
  }
  AdvComboBox1 = new vcl::TComboBox(Body());
  AdvComboBox1->setObjectName(QStringLiteral("AdvComboBox1"));
  for (const TLight& l : kLights) AdvComboBox1->addItem(QString::fromUtf8(l.name));
  // Matches the temperature slider's default of -5500, so the list and the slider agree from the
  // start.
  AdvComboBox1->setCurrentIndex(kDaylight);
  Body()->layout()->addWidget(AdvComboBox1);
  // activated comes only from a choice by the user. Setting the index from code therefore neither
  // moves the slider nor starts a preview.
  connect(AdvComboBox1, qOverload<int>(&QComboBox::activated), this, [this] { AdvComboBox1Change(); });
  // Any press on the temperature slider makes the light "manuell".
  vcl::OnMousePress(Farbtemp_AdvTrackBar, [this](Qt::MouseButton) {
    // Only the list entry changes; the slider keeps its position.
    AdvComboBox1->setCurrentIndex(kManual);
    return false;
  });
  ImageEnView1 = new TImageEnView(Body());
  ImageEnView1->setObjectName(QStringLiteral("ImageEnView1"));
  ImageEnView1->setFixedHeight(kStripHeight + 6);
  ImageEnView1->setToolTip(QStringLiteral("zeigt die Originalfarbe an\nwelche durch die obere ersetzt wird"));
  Body()->layout()->addWidget(ImageEnView1);
  connect(Hue_AdvTrackBar, &QSlider::valueChanged, this, [this] { drawHueStrip(); });
  Body()->layout()->addWidget(vcl::NewLabel(Body(), "Label1", "Rechter Mausklick auf Regler = einzel Reset"));
  LyrImage = new TImageEnView(this);
  LyrImage->setObjectName(QStringLiteral("LyrImage"));
  LyrImage->hide();
  OK_AdvGlowButton->setObjectName(QStringLiteral("FarbTempOK_AdvGlowButton"));
  OK_AdvGlowButton->SetCaption(QStringLiteral("Übernehmen"));
  OK_AdvGlowButton->SetHint(QStringLiteral("Farbkorrektur anwenden !"));
  OK_AdvGlowButton->SetTag(545);
  Cancel_AdvGlowButton->SetTag(537);
  // The hue slider has not changed yet, so its signal has drawn nothing. ImageEnView1 must exist
  // by now, since the drawing goes straight into it.
  drawHueStrip();
  Init();
}

void TFarbKorr_Form::drawHueStrip() {
  TIEBitmap strip(kStripWidth, kStripHeight);
  for (int x = 0; x < kStripWidth; ++x) {
    TRGB c;
    // Spreads the hue circle over the width: x = 195 gives 180 and the last column, x = 389, gives
    // 359, so the start colour is not repeated at the end.
    IEIntHSVToRGB(x * 360 / kStripWidth, 99, 99, c.r, c.g, c.b);
    for (int y = 0; y < kStripHeight; ++y) strip.SetPixel(x, y, c);
  }
  // Shifts a strip that was built anew for this call, so the shifts of successive slider moves do
  // not add up.
  IEHSLvar(strip, Hue_AdvTrackBar->Position(), 0, 0);
  ImageEnView1->LayerList().Reset(strip);
  ImageEnView1->Update();
}

void TFarbKorr_Form::FormActivate() {
  const bool first = FirstActivation();
  TIELayer* layer = HasDocument() ? WorkLayer() : nullptr;
  // In slot use every recompute starts from the layer's source picture.
  RestoreEachPreview = !slotUse();
  // Copied before the base call and only on the first activation. A later copy could pick up a
  // layer that this dialog has already corrected and make that the source.
  if (slotUse() && first && layer) LyrImage->IEBitmap() = layer->Bitmap();
  EffectDialog::FormActivate();
}

void TFarbKorr_Form::Correct(TIEBitmap& bmp) const {
  // The order of the steps matters, since each works on the output of the one before: weak tones,
  // hue and lightness, saturation, then temperature. A step whose slider is neutral is skipped.
  if (bmp.PixelFormat() != ie24RGB) bmp.ConvertTo(ie24RGB);
  if (Dynamik_AdvTrackBar->Position() != 0) IEApplySaturationCurve(bmp, Dynamik_AdvTrackBar->Position());
  // Hue and lightness share one call, so either of them is enough to run it. Its saturation
  // argument stays 0 because saturation has its own step below.
  if (Hue_AdvTrackBar->Position() != 0 || Lum_AdvTrackBar->Position() != 0)
    IEHSLvar(bmp, Hue_AdvTrackBar->Position(), 0, Lum_AdvTrackBar->Position());
  // Scales -100..100 to about -255..255 and cuts off the fraction: 50 gives 127.5 and so 127, -50
  // gives -127.
  if (Sat_AdvTrackBar->Position() != 0)
    IESaturateBitmap(bmp, bmp, int(vcl::Trunc(Sat_AdvTrackBar->Position() * 2.55L)));
  // At exactly 5500 K nothing is applied.
  if (Farbtemp_AdvTrackBar->Position() != -5500) IEAdjustTemperature(bmp, -Farbtemp_AdvTrackBar->Position());
}

void TFarbKorr_Form::Preview() {
  TIELayer* layer = WorkLayer();
  // Without a layer, or with one that is empty or no image layer, nothing is changed.
  if (!layer || !layer->IsImageLayer() || layer->Bitmap().IsEmpty()) return;
  // Puts the source pixels back first; without this each preview would correct the result of the
  // previous one again.
  if (slotUse() && !LyrImage->IEBitmap().IsEmpty()) layer->SetBitmap(LyrImage->IEBitmap(), true);
  Correct(layer->Bitmap());
}

void TFarbKorr_Form::AdvComboBox1Change() {
  const int i = AdvComboBox1->currentIndex();
  // The manual entry and a missing selection (-1) leave the slider alone. The 0 stored for the
  // manual entry lies outside the slider's range of -10000 to -1000 and is never used as a
  // position.
  if (i >= 0 && i < kManual) Farbtemp_AdvTrackBar->SetPosition(kLights[i].position);
  if (HasDocument()) PreviewNow();
}

void TFarbKorr_Form::Reset_AdvGlowButtonClick() {
  EffectDialog::Reset_AdvGlowButtonClick();
  // Setting the index does not run AdvComboBox1Change, so the preview has to be started here, and
  // only when there is a document to work on.
  AdvComboBox1->setCurrentIndex(kDaylight);
  if (HasDocument()) PreviewNow();
}
