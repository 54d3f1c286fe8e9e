/*
 * Brightens or darkens the current layer by tenths of an exposure step. ExposureCurve turns the
 * slider position and the dynamic option into one 256-entry table, and Preview applies it to all
 * three channels of the layer in place. The slider also feeds a read-only field with the value in
 * steps.
 */
#include "adjust/Blende_Unit.h"

#include <QHBoxLayout>
#include <QLayout>
#include <cstdlib>

#include "adjust/tw_new.h"
#include "vcl/Numbers.h"

// Position 10 gives a = 64. Dynamic maps 100 to 100 x 255 / 191 = 133 and 191 to 255, while the
// plain shift maps 100 to 164. The divisor needs |a| below 255; the dialog's slider, -10..30,
// gives at most 192 and so a divisor of at least 63.
TToneCurve ExposureCurve(int position, bool dynamic) {
  // 64 tone levels per exposure step.
  const int a = int(vcl::Trunc((long double)position / 10 * 64));
  TToneCurve t{};
  for (int i = 0; i < 256; ++i) {
    // For a negative a, the tones are lowered before the stretch and stop at 0. At a = -64, tone
    // 100 becomes 36 and then 48, and 255 becomes 191 and then 255, so white stays white.
    const int c = a >= 0 ? i : std::max(0, i + a);
    // Trunc(c x 255 / (255 - |a|)) in whole numbers: the product with the
    // rounded factor would put the new white point (c = 255 - |a|) at 254.
    const int v = dynamic ? c * 255 / (255 - std::abs(a)) : i + a;
    // Both forms can leave the byte range: a plain shift by 192 takes 255 to 447, and one by -64
    // takes 0 to -64.
    t[size_t(i)] = vcl::ClampToByte(v);
  }
  return t;
}

TBlende_Form::TBlende_Form(QWidget* owner) : EffectDialog(owner, QStringLiteral("Blende_Form"), QString()) {
  UsePreviewRule(QStringLiteral("Blende"));
  SnapshotCaption = QStringLiteral("Blendetmp");
  setWindowTitle(QStringLiteral("Belichtungskorrektur"));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  auto* row = new QHBoxLayout;
  Body()->layout()->addItem(row);
  row->addWidget(new vcl::TLabel(Body(), QStringLiteral("Blendenstufen: (EV)")));
  Blende_AdvEdit = new vcl::TAdvEdit(Body(), QStringLiteral("0.0"));
  Blende_AdvEdit->setObjectName(QStringLiteral("Blende_AdvEdit"));
  Blende_AdvEdit->setReadOnly(true);
  row->addWidget(Blende_AdvEdit);
  // Not stored: each run starts at 0.
  Blende_AdvTrackBar = AddSlider(QStringLiteral("Blende_AdvTrackBar"), -10, 30, 0, 0, nullptr);
  Blende_AdvTrackBar->SetCaption(QStringLiteral("Pos: %d"));
  Blende_AdvTrackBar->SetHint(QStringLiteral("Blendenkorrektur von -1..+3 Blenden\nreMB=Reset"));
  // The slider counts tenths, so position 15 is shown as 1.5.
  connect(Blende_AdvTrackBar, &QSlider::valueChanged, this,
          [this](int p) { Blende_AdvEdit->setText(QString::number(p / 10.0, 'f', 1)); });
  DynBlende_CheckBox = new vcl::TCheckBox(Body(), QStringLiteral("dyn. Korrektur"));
  DynBlende_CheckBox->setObjectName(QStringLiteral("DynBlende_CheckBox"));
  DynBlende_CheckBox->SetHint(
      QStringLiteral("dynamische Blendenkorrektur\nTonwerte werden nicht verschoben\nsondern gestreckt bzw. gestaucht"));
  DynBlende_CheckBox->SetChecked(true);
  // Qt emits clicked for the user's action and not for SetChecked, so setting the default above
  // starts no preview.
  connect(DynBlende_CheckBox, &QCheckBox::clicked, this, [this] { PreviewNow(); });
  Body()->layout()->addWidget(DynBlende_CheckBox);
  AdvGlowButton1 = new vcl::TAdvGlowButton(Body(), QStringLiteral("Belichtung ?"));
  AdvGlowButton1->setObjectName(QStringLiteral("AdvGlowButton1"));
  AdvGlowButton1->SetHint(QStringLiteral("über/unterbelichte Flächen anzeigen"));
  AdvGlowButton1->setEnabled(false);
  Body()->layout()->addWidget(AdvGlowButton1);
  BlendeOK_AdvGlowButton = OK_AdvGlowButton;
  BlendeOK_AdvGlowButton->setObjectName(QStringLiteral("BlendeOK_AdvGlowButton"));
  BlendeOK_AdvGlowButton->SetCaption(QStringLiteral("Übernehmen"));
  BlendeOK_AdvGlowButton->SetHint(QStringLiteral("Belichtungskorrektur anwenden !"));
  Init();
}

// At position 0 the table maps each tone to itself in both modes, so the layer's tones stay as
// they are.
void TBlende_Form::Preview() {
  TIELayer* layer = WorkLayer();
  if (!layer || !layer->IsImageLayer() || layer->Bitmap().IsEmpty()) return;
  TIEBitmap& bmp = layer->Bitmap();
  if (bmp.PixelFormat() != ie24RGB) bmp.ConvertTo(ie24RGB);
  TTW_Form::applyfilter(SameTables(ExposureCurve(Blende_AdvTrackBar->Position(), DynBlende_CheckBox->Checked())),
                        bmp, bmp);
}

void TBlende_Form::Reset_AdvGlowButtonClick() {
  // The position is set first, because Preview reads it from the slider. The explicit PreviewNow
  // also covers a slider already at 0, where Qt reports no change.
  Blende_AdvTrackBar->SetPosition(0);
  PreviewNow();
}
