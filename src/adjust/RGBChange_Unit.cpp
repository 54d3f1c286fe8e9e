/*
 * Rewrites the colour channels of the work layer in place, so the canvas itself shows the result.
 * A click restores the open snapshot, opens one if there is none, and passes the chosen pattern to
 * IEDisposeChannels. The snapshot lives in the form beyond the click, and Finish settles it by
 * commit or rollback.
 */
#include "adjust/RGBChange_Unit.h"

#include <QLayout>

#include "forms/FormSettings.h"
#include "imagepack/IEChannels.h"
#include "imagepack/TImageEnProc.h"
#include "vcl/ControlMakers.h"

namespace {
// The position here is both the radio item's index and the lookup index at a click. Entry 0 has to
// stay the unchanged order, because index 0 is handled as "no swap".
constexpr const char* kPatterns[] = {"RGB", "BGR", "GRB", "RBG", "RGR", "RRG", "GRR", "GGR", "RGG", "GRG",
                                     "BBR", "RBB", "BRB", "GGB", "BGG", "GBG", "BBG", "GBB", "BGB"};
}  // namespace

TRGBChange_Form::TRGBChange_Form(QWidget* owner) : EffectDialog(owner, QStringLiteral("RGBChange_Form"), QString()) {
  UsePreviewRule(QStringLiteral("BlackAndWhite"));  // the layer itself is the preview
  setWindowTitle(QString::fromUtf8("RGB Kanäle"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  QStringList items;
  for (const char* p : kPatterns) items << QStringLiteral("RGB -> ") + QString::fromLatin1(p);
  ColorChange_RadioGroup = vcl::NewRadio(Body(), "ColorChange_RadioGroup", "RGB Kanal tausch", items, 0);
  Body()->layout()->addWidget(ColorChange_RadioGroup);
  for (int i = 0; i < ColorChange_RadioGroup->Count(); ++i)
    connect(ColorChange_RadioGroup->Button(i), &QRadioButton::clicked, this, [this] { ColorChange_RadioGroupClick(); });
  // One button, captioned "OK", that keeps the result.
  Reset_AdvGlowButton->hide();
  OK_AdvGlowButton->hide();
  Cancel_AdvGlowButton->SetCaption(QStringLiteral("OK"));
  Cancel_AdvGlowButton->SetHint(QStringLiteral("OK"));
  // Drops the connections from this button to the form, so that a click runs just the handler
  // below, which ends with mrOk.
  disconnect(Cancel_AdvGlowButton, nullptr, this, nullptr);
  connect(Cancel_AdvGlowButton, &QToolButton::clicked, this, [this] { done(vcl::mrOk); });
  Init();
  forms::RW_FormPos(this, QStringLiteral("RGBChangeForm"), true);
}

void TRGBChange_Form::FormClosing() {
  EffectDialog::FormClosing();
  forms::RW_FormPos(this, QStringLiteral("RGBChangeForm"), false);
}

// Takes everything after the first "-> "; an item without that separator gives an empty string.
QString TRGBChange_Form::PatternOf(const QString& item) { return item.section(QStringLiteral("-> "), 1).trimmed(); }

void TRGBChange_Form::ColorChange_RadioGroupClick() {
  TImageEnProc* proc = Proc();
  if (!proc || !WorkLayer() || !WorkLayer()->IsImageLayer()) return;
  proc->AutoUndo = false;
  // Without this, patterns would pile up: GRB chosen after BGR would swap the already swapped
  // channels.
  if (snapshot_.IsOpen()) snapshot_.Restore();
  const int i = ColorChange_RadioGroup->ItemIndex();
  // The index is -1 when no item is selected, which is treated like "RGB -> RGB".
  if (i <= 0) {
    snapshot_ = TIEEditScope();  // "RGB -> RGB": the picture as it was, no step of the dialog
  } else {
    if (!snapshot_.IsOpen()) snapshot_ = TIEEditScope(*proc, QStringLiteral("RGBChange"));
    // The layer as restored (a restore puts new layers in place).
    TIELayer* layer = WorkLayer();
    if (!layer) return;
    TIEBitmap& bmp = layer->Bitmap();
    if (bmp.PixelFormat() != ie24RGB) bmp.ConvertTo(ie24RGB);
    IEDisposeChannels(bmp, kPatterns[i]);
  }
  if (Canvas()) Canvas()->Update();
}

void TRGBChange_Form::Finish(bool ok) {
  if (ok) snapshot_.Commit();
  else snapshot_ = TIEEditScope();  // rolled back: the picture as it was, the step gone
}
