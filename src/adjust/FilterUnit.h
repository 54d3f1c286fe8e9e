#pragma once
// The filter dialog "FilterDialog": one window for six simple filters, each
// with its own panel - RGB correction, brightness/contrast/gamma, saturation
// and exposure, special grey values, pixel effects and noise. The left view
// shows the picture as it is, the right one the result, recomputed at once on
// every change. ApplyFilter runs it for one mode; on OK the result goes into
// the picture at its place, through the document's selection, as the undo
// step "FilterDialog".
#include <random>

#include "adjust/FilterRules.h"
#include "filters/Effects.h"
#include "forms/DialogForm.h"
#include "forms/FilterDialogFields.h"
#include "imagepack/TIEMask.h"
#include "imagepack/view/TImageEnView.h"
#include "vcl/Controls.h"

class QStackedWidget;

class TFilterForm : public TDialogForm, public dispatch::TFilterFormFields {
  Q_OBJECT
public:
  explicit TFilterForm(QWidget* owner = nullptr);
  // tpg: the picture of the document's current layer; Filter: "RGB", "HKG",
  // "Sat", "Gray", "Pixel" or "Noise" (any case); view: shows the dialog (a
  // run without it changes nothing). True when the result was written.
  bool Apply(TIEBitmap& tpg, const QString& Filter, bool view);
  // Recomputes the result view for the current mode.
  void Recompute();
  void Reset_AdvGlowButtonClick();
  QString Mode() const { return mode_; }
  double Gamma() const { return filterform::GammaOf(Gamma_TrackBar->Position()); }

  TImageEnView *Source_ImageEnView = nullptr, *Dest_ImageEnView = nullptr;
  QStackedWidget* Panels = nullptr;
  // RGB
  vcl::TAdvTrackBar *Red_TrackBar = nullptr, *Green_TrackBar = nullptr, *Blue_TrackBar = nullptr;
  vcl::TCheckBox* RGB_CheckBox = nullptr;
  vcl::TLabel *Red_Label = nullptr, *Green_Label = nullptr, *Blue_Label = nullptr;
  // HKG
  vcl::TAdvTrackBar *Hell_TrackBar = nullptr, *Kontr_TrackBar = nullptr, *Gamma_TrackBar = nullptr;
  vcl::TLabel *Hell_Label = nullptr, *Kontr_Label = nullptr, *Gamma_Label = nullptr;
  // SAT
  vcl::TAdvTrackBar *Saturation_TrackBar = nullptr, *Solorize_TrackBar = nullptr;
  vcl::TLabel *Saturation_Label = nullptr, *Solorize_Label = nullptr;
  // GRAY
  vcl::TCheckBox *Rot_Kanal = nullptr, *Gruen_Kanal = nullptr, *Blau_Kanal = nullptr, *RGB_Anpassung = nullptr,
                 *LLab_Kanal = nullptr, *CMYK_Kanal = nullptr;
  // NOISE
  vcl::TAdvTrackBar* ColNoise_TrackBar = nullptr;
  vcl::TLabel* ColNoise_Label = nullptr;
  vcl::TCheckBox* disturb_coloured_CheckBox = nullptr;
  // PIXEL
  vcl::TAdvSpinEdit* Pixel_Radius = nullptr;
  vcl::TRadioGroup* rgType = nullptr;
  vcl::TCheckBox* cbTransparent = nullptr;
  effects::TEffecte Effecte;
  // Common
  vcl::TLabel* Zoom_text = nullptr;
  vcl::TAdvGlowButton *ZoomOut_Button = nullptr, *Fit_Button = nullptr, *ZoomIn_Button = nullptr,
                      *Reset_AdvGlowButton = nullptr;
  std::mt19937 Random{std::random_device{}()};

private:
  QWidget* makePanel(const char* name);
  void grayClicked(vcl::TCheckBox* box);
  void zoomBy(int step);
  void showZoom();
  bool shown_ = false;    // the slider handlers act only while the dialog runs
  bool grayGuard_ = false;
  QString mode_;
  int zoom_ = 100;
};
