/*
 * Stretches the tones of the current layer between a black and a white point, working directly on
 * the layer. Slider changes arm a preview, which Preview carries out with lookup tables. OK
 * records its decision in kept_, and FormClosing reads that to keep or undo the change.
 */
#include "adjust/BlackAndWhite.h"

#include <QLayout>

#include "adjust/tw_new.h"
#include "imagepack/IEToneTables.h"
#include "vcl/RangeSlider.h"

TBlackAndWhite_Form::TBlackAndWhite_Form(QWidget* owner)
    : EffectDialog(owner, QStringLiteral("BlackAndWhite_Form"), QStringLiteral("BlackAndWhite")) {
  UsePreviewRule(QStringLiteral("BlackWhitePoint"));
  SnapshotCaption = QStringLiteral("B&W Korrektur");
  SetPlaceDefaults(150, 250);
  AddPlaceRows("Top", "Left");
  setWindowTitle(QStringLiteral("B&W Korrektur"));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  BlackAndWhite_AdvRangeSlider = new vcl::TAdvRangeSlider(Body(), 0, 255, 0, 255);
  BlackAndWhite_AdvRangeSlider->setObjectName(QStringLiteral("BlackAndWhite_AdvRangeSlider"));
  BlackAndWhite_AdvRangeSlider->SetDefaults(0, 255);
  BlackAndWhite_AdvRangeSlider->SetHint(QStringLiteral("Tiefen und Lichter Korrektur"));
  Body()->layout()->addWidget(BlackAndWhite_AdvRangeSlider);
  connect(BlackAndWhite_AdvRangeSlider, &vcl::TAdvRangeSlider::Changed, this, [this] { ArmPreview(); });
  BlendeOK_AdvGlowButton = OK_AdvGlowButton;
  BlendeOK_AdvGlowButton->SetCaption(QStringLiteral("Übernehmen"));
  BlendeOK_AdvGlowButton->SetHint(QStringLiteral("B&W Korrektur anwenden !"));
  Init();
}

// Reads the slider at the time it runs and writes the layer in place, with the same bitmap as
// source and target. A missing, non-image or empty layer is left alone.
void TBlackAndWhite_Form::Preview() {
  TIELayer* layer = WorkLayer();
  if (!layer || !layer->IsImageLayer() || layer->Bitmap().IsEmpty()) return;
  TIEBitmap& bmp = layer->Bitmap();
  if (bmp.PixelFormat() != ie24RGB) bmp.ConvertTo(ie24RGB);
  TTW_Form::applyfilter(IEStretchTables(BlackAndWhite_AdvRangeSlider->PositionLeft(),
                                        BlackAndWhite_AdvRangeSlider->PositionRight()),
                        bmp, bmp);
}

void TBlackAndWhite_Form::Reset_AdvGlowButtonClick() { BlackAndWhite_AdvRangeSlider->SetPositions(0, 255); }

void TBlackAndWhite_Form::OK_AdvGlowButtonClick() {
  // A slider change may still be waiting for its preview; running it now makes the kept layer
  // match the slider.
  if (PreviewPending()) PreviewNow();
  // Set before the base handler, so that the flag is already in place when closing leads to
  // FormClosing.
  kept_ = true;
  EffectDialog::OK_AdvGlowButtonClick();
}

void TBlackAndWhite_Form::FormClosing() {
  // OK: the snapshot stays as the step of the correction; otherwise the layer goes back.
  if (kept_) KeepSnapshotAsStep();
  else if (SnapshotTaken()) RestoreSnapshot();
  EffectDialog::FormClosing();
}
