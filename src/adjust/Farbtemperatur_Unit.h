#pragma once
// The colour correction "Farbkorrektur": a colour temperature from 1000 K to
// 10000 K (eight light presets), a hue shift, a saturation and a brightness
// change and a vibrance, live on the action layer. Also the settings window
// of the palette's "FarbKorr" adjustment layers, which keeps the layer's
// source picture so that every recompute, also on a later edit, starts from it.
#include "forms/EffectDialog.h"
#include "layers/LyrSettingSlots.h"

class TFarbKorr_Form : public EffectDialog, public TLyrSettingWindow {
  Q_OBJECT
public:
  explicit TFarbKorr_Form(QWidget* owner = nullptr);
  void FormActivate() override;
  void Preview() override;
  void Reset_AdvGlowButtonClick() override;
  QDialog* Dialog() override { return this; }
  void AdvComboBox1Change();
  // What a recompute does to a picture (the layer restored first).
  void Correct(TIEBitmap& picture) const;

  vcl::TAdvTrackBar *Farbtemp_AdvTrackBar = nullptr, *Hue_AdvTrackBar = nullptr, *Sat_AdvTrackBar = nullptr,
                    *Lum_AdvTrackBar = nullptr, *Dynamik_AdvTrackBar = nullptr;
  vcl::TEdit *FarbTemp_AdvEdit = nullptr, *Hue_AdvEdit = nullptr, *Sat_AdvEdit = nullptr, *Lum_AdvEdit = nullptr,
             *Dynamik_AdvEdit = nullptr;
  vcl::TComboBox* AdvComboBox1 = nullptr;
  TImageEnView* ImageEnView1 = nullptr;  // the hue strip: which colour replaces which
  TImageEnView* LyrImage = nullptr;      // hidden: the adjustment layer's source picture

private:
  void drawHueStrip();
  bool slotUse() const { return objectName() != QLatin1String("FarbKorr_Form"); }
};

extern int FarbKorrPreviewCountdown;
