#pragma once
// The curves dialog: the tone-curve control for the composite and the three
// colour channels over a copy of the current layer, its preview and the
// preview's histogram; OK copies the preview into the layer.
#include "adjust/IntensityCurveControl.h"
#include "forms/EffectDialog.h"
#include "imagepack/TImageEnProc.h"
#include "layers/LyrSettingSlots.h"

class THistogramBox;

class TCurves_Form : public EffectDialog, public TLyrSettingWindow {
  Q_OBJECT
public:
  explicit TCurves_Form(QWidget* owner = nullptr);
  void FormActivate() override;
  void ComputeOn(TIEBitmap& picture) override;
  void Reset_AdvGlowButtonClick() override;
  void Channel_ComboBoxChange();
  void Load_AdvGlowButtonClick();
  void Save_AdvGlowButtonClick();

  TIntensityCurve* IntensityCurve = nullptr;
  vcl::TComboBox* Channel_ComboBox = nullptr;
  // The preview and result; also what the palette takes for a curves layer.
  TImageEnView* ImageEnView1() override { return ImageEnView1_; }
  QDialog* Dialog() override { return this; }
  TImageEnView* LyrImage = nullptr;  // hidden: the unchanged layer
  THistogramBox* HistogramBox = nullptr;
  vcl::TCheckBox* Histogramstyle_CheckBox = nullptr;
  vcl::TAdvGlowButton *Reset_BitBtn = nullptr, *Freihand_AdvGlowButton = nullptr, *Load_AdvGlowButton = nullptr,
                      *Save_AdvGlowButton = nullptr;
  vcl::TLabel *xytext = nullptr, *Label1 = nullptr;
  vcl::TMemo* Memo1 = nullptr;

protected:
  void keyPressEvent(QKeyEvent* e) override;

private:
  void connectPictures();
  TImageEnView* ImageEnView1_ = nullptr;
  TImageEnProc viewProc_;
};
