#pragma once
// The four tabs of the Lab correction dialog beside its levels: "Glätten"
// (noise reduction on chosen Lab channels), "Schärfen" (contrast of the
// lightness), "LabKurve" (a tone curve on the Lab bytes, curve files in the
// program folder's labcurves) and "Kanalber." (one Lab channel blended over
// the picture with an operation, an opacity and an optional mask, written
// into chosen target channels).
//
// Each tab is one step of the dialog's recompute and works on the dialog's
// work picture while it holds Lab bytes: byte 2 = L, byte 1 = a, byte 0 = b.
// The steps themselves are free routines below (no widgets); TLabKorrTabs
// builds the pages into the dialog's tab control, turns the controls into
// those routines' parameters and talks to the dialog through TLabTabsHost.
#include <QObject>
#include <QString>
#include <functional>
#include <initializer_list>

#include "imagepack/TIEBitmap.h"
#include "imagepack/TIERenderOperation.h"
#include "vcl/Controls.h"

class QGridLayout;
class QMenu;
class TIntensityCurve;
class TOpacityDropDown;
namespace forms {
class TSettings;
}
namespace vcl {
class TTimer;
}

namespace labtabs {

// ---- the radius track bars ----
// Positions 1..3 are skipped: upward to 4, downward to 0 (not for the median).
int SkipRadius(int position, int previous, bool median);
// (p / 10)^2 pixels: fine steps at small radii, 100 px at 100, 625 px at 250.
double RadiusPixels(int position);
// The radius as its label shows it: "0.2" pixels; the median's window "3" (p + 1), "0" at 0.
QString RadiusValue(int position, bool median);
// A value label from its bar's caption, the language's format ("Schwelle: %d"):
// %d becomes value, %% a percent sign.
QString ValueLabel(const QString& format, const QString& value);

// ---- smoothing ----
enum TNoiseMode { nmColour = 0, nmLightness = 1, nmBoth = 2 };  // the radio group's items
enum TNoiseFilter { nfBlur = 0, nfSmooth = 1, nfMedian = 2 };
struct TSmoothing {
  int Radius = 0;  // track-bar position; 0 changes nothing
  int Threshold = 30, Strength = 100;
  TNoiseMode Mode = nmLightness;
  TNoiseFilter Filter = nfBlur;
  bool A = true, B = true;  // "a Kanal", "b Kanal" (colour noise only)
};
void Smooth(TIEBitmap& lab, const TSmoothing& s);

// ---- sharpening: the L byte only ----
struct TSharpening {
  int Radius = 0;  // track-bar position; 0 changes nothing
  int Threshold = 0, Strength = 100;
};
void Sharpen(TIEBitmap& lab, const TSharpening& s);

// ---- channel calculation ----
// The lists' items: source and mask take Lab..b, the target also a+b.
enum TLabChannel { lcLab = 0, lcL = 1, lcA = 2, lcB = 3, lcAB = 4 };
struct TChannelCalc {
  TLabChannel Source = lcL, Target = lcL, MaskChannel = lcL;
  bool InvertSource = false, InvertTarget = false, InvertMask = false, Mask = false;
  TIERenderOperation Operation = ielNormal;
  int Opacity = 100;  // percent; the layer takes Trunc(opacity x 2.55)
};
// base (the Lab copy) with the source layer blended over it (and the mask
// "BBMask" limiting it to the mask channel's bright parts); mask receives
// the mask picture when c.Mask. The merged picture, base's size.
TIEBitmap ChannelCalcMerged(const TIEBitmap& base, const TChannelCalc& c, TIEBitmap* mask = nullptr);
// The target's bytes of merged into work ("Lab" all, "L" byte 2, "a" 1,
// "b" 0, "a+b" 1 and 0). False for pictures of different sizes.
bool WriteTargets(const TIEBitmap& merged, TIEBitmap& work, TLabChannel target);

// What the tabs need of the dialog. Every function must be set.
struct TLabTabsHost {
  std::function<TIEBitmap&()> Work;     // work_imageenview's picture
  std::function<TIEBitmap&()> LabCopy;  // LabCopyView's picture
  // The Lab form of the work picture as it is now (the tab switch to "LabKurve").
  std::function<TIEBitmap()> WorkLab;
  std::function<void(int)> Arm;           // PreviewCountdown := n; Work_Timer enabled
  std::function<void()> EnableTimer;      // Work_Timer enabled, the countdown as it is
  std::function<void()> MouseReleased;    // the mouse no longer held in the preview
  std::function<void()> RecomputeTick;    // Work_TimerTimer (the noise mode's click)
  std::function<void(int)> Progress;      // 0..100
  // An RGB picture of the visible part's size, shown at x1, y1 of the visible part.
  std::function<void(const TIEBitmap& rgb)> ShowPreview;
  std::function<void()> AlphaOn;          // TForm1::Alpha_AdvOfficeCheckBoxClick switched on
  std::function<void()> BringToFront;
};

}  // namespace labtabs

class TLabKorrTabs : public QObject {
  Q_OBJECT
public:
  // Appends the pages "Glätten", "Schärfen", "LabKurve" and "Kanalber." to tabs.
  TLabKorrTabs(QWidget* form, vcl::TPageControl* tabs, labtabs::TLabTabsHost host);
  ~TLabKorrTabs() override;

  // [LabKorrektur] keys of these tabs: Rauschreduktion, Rauschfilter, a_Kanal, b_Kanal.
  void AddSettings(forms::TSettings& settings);

  // Pipeline steps 9 to 12 on host.Work() (and host.LabCopy()).
  void SmoothStep();
  void CurveStep();  // the curve's source := the work picture; an edited curve maps it
  void SharpenStep();
  bool ChannelCalcActive() const { return operation_ != ielNormal; }
  void ChannelCalcStep();  // LabCopy := Work; the target channels into Work
  // The channel calculation on its own (a control of its tab changed): shows
  // its result in the preview and leaves the work picture as the Lab copy.
  void ChannelCalcRun();

  // The dialog's Reset: the channel calculation reset without a run, both
  // radii 0, thresholds 25, strengths 100, the curve reset and not edited.
  void Reset();
  // Rebuilds the six value labels from their bars' captions; runs whenever
  // the dialog is shown, so they follow the language applied to it.
  void ShowValueLabels();
  // The dialog closes: the opacity slider lets the mouse go, timers stop.
  void FormClosing();
  bool CurveEdited() const { return curveEdited_; }
  labtabs::TSmoothing Smoothing() const;
  labtabs::TSharpening Sharpening() const;
  labtabs::TChannelCalc ChannelCalc() const;
  // Menuitem2Mod: the operation, its item ticked and its caption on the button.
  void Menuitem2Mod(int operation);

  // "Glätten"
  vcl::TTabSheet* Soft_TabSheet;
  vcl::TAdvTrackBar *SoftRadius_AdvTrackBar, *SoftSchwelle_AdvTrackBar, *SoftStaerke_AdvTrackBar;
  vcl::TLabel *SoftRadius_Label, *SoftSchwelle_Label, *SoftStaerke_Label;
  vcl::TAdvOfficeRadioGroup* Rauschreduction_AdvOfficeRadioGroup;
  vcl::TRadioGroup* Filter_RadioGroup;
  vcl::TCheckBox *a_Kanal_CheckBox, *B_Kanal_CheckBox;
  // "Schärfen"
  vcl::TTabSheet* Sharp_TabSheet;
  vcl::TAdvTrackBar *SharpRadius_AdvTrackBar, *SharpSchwelle_AdvTrackBar, *SharpStaerke_AdvTrackBar;
  vcl::TLabel *SharpRadius_Label, *SharpSchwelle_Label, *SharpStaerke_Label;
  // "LabKurve"
  vcl::TTabSheet* Curve_TabSheet;
  TIntensityCurve* IntensityCurve;
  vcl::TAdvOfficeRadioGroup* Channel_AdvOfficeRadioGroup;
  vcl::TAdvGlowButton *Save_AdvGlowButton, *Load_AdvGlowButton, *AdvGlowButton1;
  // "Kanalber."
  vcl::TTabSheet* Calc_TabSheet;
  vcl::TComboBox *QuellKanal_AdvComboBox, *ZielKanal_AdvComboBox, *Mask_AdvComboBox;
  vcl::TAdvOfficeCheckBox *QuelleUmkehren_AdvOfficeCheckBox, *ZielUmkehren_AdvOfficeCheckBox,
      *Mask_AdvOfficeCheckBox, *UmkMask_AdvOfficeCheckBox;
  vcl::TAdvGlowButton *Operation_AdvGlowButton, *deckung_AdvGlowButton, *KanalReset_AdvGlowButton;
  QMenu* Operation_AdvPopupMenu;
  vcl::TAdvTrackBar* LayerDeckung_AdvTrackBar;
  vcl::TAdvEdit* Deckung_AdvLUEdit;
  vcl::TGroupBox* Mask_GroupBox;
  vcl::TTimer *Timer2, *Timer3;
  const TIEBitmap& MaskPicture() const { return mask_; }  // Mask_ImageEn's picture

  // Handlers (public for the tests that drive them as a user would).
  void RadiusChanged(vcl::TAdvTrackBar* bar);
  void Filter_RadioGroupClick();
  void Channel_AdvOfficeRadioGroupClick();
  void CurveReset(bool inDialogReset);
  void Save_AdvGlowButtonClick();
  void Load_AdvGlowButtonClick();
  void KanalReset(bool run);
  void deckung_AdvGlowButtonDropDown();
  void Timer2Timer();

private:
  struct TBarRow {
    vcl::TAdvTrackBar** bar;
    vcl::TLabel** label;
    const char *barName, *labelName;
    int min, max, pos;
    int tag;  // the text of caption (the label's format) and hint
    const char *format, *hint;
  };
  // Radius, threshold and strength bars with their value labels, one row each.
  void addBars(QGridLayout* grid, std::initializer_list<TBarRow> rows);
  void buildSmoothing(vcl::TPageControl* tabs);
  void buildSharpening(vcl::TPageControl* tabs);
  void buildCurve(vcl::TPageControl* tabs);
  void buildChannelCalc(vcl::TPageControl* tabs);
  void curveChanged();
  void curveTabShown();
  QString curveFolder() const;

  QWidget* form_;
  labtabs::TLabTabsHost host_;
  TOpacityDropDown* dropDown_ = nullptr;
  TIEBitmap mask_, channelCalc_;
  TIERenderOperation operation_ = ielNormal;
  int timer2Count_ = 0;
  int lastRadius_ = 0;     // shared by both radius bars
  bool curveEdited_ = false;
  bool curveSourceFromStep_ = false;  // a curve step handed the curve its Lab source
  bool quietCurve_ = false;  // the curve's change event shows nothing (pipeline, dialog Reset)
};
