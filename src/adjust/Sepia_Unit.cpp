#include "adjust/Sepia_Unit.h"

#include <QHBoxLayout>
#include <cstdlib>

#include "imagepack/IEColorOps.h"
#include "imagepack/TImageEnProc.h"
#include "imagepack/view/TImageEnView.h"
#include "vcl/Numbers.h"

int SepiaPreviewCountdown = 0;

TSepia_Form::TSepia_Form(QWidget* owner) : EffectDialog(owner, QStringLiteral("Sepia_Form"), QStringLiteral("Sepia")) {
  UsePreviewRule(QStringLiteral("Sepia"));
  UseCountdown(SepiaPreviewCountdown);
  SnapshotCaption = QStringLiteral("Sepiax");
  SetPlaceDefaults(100, 300);
  setWindowTitle(QStringLiteral("Sepia"));
  resize(414, 234);

  auto* track = new vcl::TLabel(Body(), QStringLiteral(
      "kälter ...................................................................... wärmer"));
  Body()->layout()->addWidget(track);
  // The slider runs from -10000 (left, cold) to -1000 (right, warm): the
  // temperature is its absolute value.
  Farbtemp_AdvTrackBar = AddSlider(QStringLiteral("Farbtemp_AdvTrackBar"), -10000, -1000, kNeutralTemperature, -1,
                                   "Sepia_Temp");
  Farbtemp_AdvTrackBar->SetHint(QStringLiteral("Farbtemperatur von kalt - neutral - warm\nre MB=neutral"));
  // Strength and variant are not stored: each run starts at 100 and "Var 1".
  Strong_Label = new vcl::TLabel(Body());
  Body()->layout()->addWidget(Strong_Label);
  Strong_AdvTrackBar = AddSlider(QStringLiteral("Strong_AdvTrackBar"), 0, 100, 100, 0, nullptr);
  Strong_AdvTrackBar->SetHint(QStringLiteral("Deckungsstärke des Effektes"));
  connect(Strong_AdvTrackBar, &QSlider::valueChanged, this, [this] { Strong_AdvTrackBarChange(); });
  AdvOfficeRadioGroup = new vcl::TAdvOfficeRadioGroup(Body(), QStringLiteral(" Varianten "));
  AdvOfficeRadioGroup->setObjectName(QStringLiteral("AdvOfficeRadioGroup"));
  AdvOfficeRadioGroup->SetItems({QStringLiteral("Var 1"), QStringLiteral("Var 2"), QStringLiteral("Var 3"),
                                 QStringLiteral("Var 4"), QStringLiteral("Var 5"), QStringLiteral("Var 6")});
  AdvOfficeRadioGroup->SetColumns(6);
  AdvOfficeRadioGroup->SetItemIndex(0);
  connect(AdvOfficeRadioGroup, &vcl::TRadioGroup::Changed, this, [this](int i) { AdvOfficeRadioGroupClick(i); });
  Body()->layout()->addWidget(AdvOfficeRadioGroup);
  Label1 = AddResetHint();

  FarbTempOK_AdvGlowButton = OK_AdvGlowButton;
  FarbTempOK_AdvGlowButton->setObjectName(QStringLiteral("FarbTempOK_AdvGlowButton"));
  FarbTempOK_AdvGlowButton->SetCaption(QStringLiteral("Übernehmen"));
  FarbTempOK_AdvGlowButton->SetHint(QStringLiteral("Farbkorrektur anwenden !"));
  Strong_Label->setText(QStringLiteral("Deckungsstärke : %1%").arg(Strong_AdvTrackBar->Position()));
  Init();
}

void TSepia_Form::Preview() {
  TIELayer* layer = WorkLayer();
  TImageEnProc* proc = Proc();
  if (!layer || !proc || !layer->IsImageLayer() || layer->Bitmap().IsEmpty()) return;
  TIEBitmap& bmp = layer->Bitmap();
  if (bmp.PixelFormat() != ie24RGB) bmp.ConvertTo(ie24RGB);
  // Grey as the channels' mean, then warmed: the mean keeps the picture's
  // brightness where a luma would darken reds.
  IESaturateBitmap(bmp, bmp, -255);
  proc->AdjustTemperature(std::abs(Farbtemp_AdvTrackBar->Position()));
  // The snapshot brought the layer's properties back too: opacity and blend again.
  layer->Transparency = vcl::PercentToOpacity(Strong_AdvTrackBar->Position());
  layer->Operation = TIERenderOperation(op);
}

void TSepia_Form::Strong_AdvTrackBarChange() {
  Strong_Label->setText(QStringLiteral("Deckungsstärke : %1%").arg(Strong_AdvTrackBar->Position()));
  // Only the layer's opacity: no recompute.
  if (TIELayer* layer = WorkLayer()) {
    layer->Transparency = vcl::PercentToOpacity(Strong_AdvTrackBar->Position());
    if (Canvas()) Canvas()->Update();
  }
}

void TSepia_Form::AdvOfficeRadioGroupClick(int index) {
  if (index < 0 || index >= int(std::size(kVariants))) return;
  op = kVariants[index];
  // Only the layer's blend operation: no recompute.
  if (TIELayer* layer = WorkLayer()) {
    layer->Operation = kVariants[index];
    if (Canvas()) Canvas()->Update();
  }
}

void TSepia_Form::Reset_AdvGlowButtonClick() {
  // The temperature only; its change handler re-arms the countdown.
  Farbtemp_AdvTrackBar->SetPosition(kNeutralTemperature);
}
