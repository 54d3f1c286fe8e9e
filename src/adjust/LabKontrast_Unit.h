#pragma once
// "Lab-Korrektur" (TLabKontrast_Form): corrects a picture in its Lab form.
// Levels for L, a and b (the a and b sliders mirrored), three ways of
// coupling the sliders, a grey point picked with the right button from which
// the colour cast is corrected, channel views of L, a and b, and the four
// tabs of TLabKorrTabs (smoothing, Lab curve, sharpening, channel
// calculation) run as one pipeline. The preview recomputes only the part of
// the picture the dialog's view shows; OK runs the same pipeline on the
// whole picture and writes the result into the document's current layer.
//
// The dialog's own view holds a copy of the layer (handed over by the
// dispatcher before the run); the pipeline always starts from that copy.
#include <QPointer>
#include <QRect>
#include <functional>
#include <memory>

#include "forms/EffectDialog.h"
#include "imagepack/IELab.h"
#include "imagepack/TImageEnProc.h"
#include "vcl/RangeSlider.h"

class THistogramBox;
class TLabKorrTabs;

namespace labkontrast {
// The countdown of the recompute: a variable of the dialog's unit, it keeps
// its value from one run of the dialog to the next (as the slider positions
// and the grey point below).
extern int PreviewCountdown;

// What the dialog remembers between its runs within one program run.
struct TUnitState {
  int aLow = 0, aHigh = 255, bLow = 0, bHigh = 255, LLow = 0, LHigh = 255;  // last seen slider positions
  bool greyPoint = false;  // a grey point is set
  QPoint greyAt;           // its place in the preview (view pixels)
  int greyA = 0, greyB = 0;  // its a and b, taken at the pick
  bool mouseHeld = false, finalRun = false;
  bool histRed = true, histGreen = true, histBlue = true, histLum = true;  // saved histogram kinds
};
TUnitState& State();
// Back to the state of a fresh program run (tests).
void ResetState();

// The preview region: the part of the picture the view shows, from its
// scroll position, the size of the picture shown and the zoom, in picture
// coordinates (x2, y2 exclusive), held to the picture.
QRect VisibleRegion(int viewX, int viewY, int extX, int extY, double zoom, int width, int height);
}  // namespace labkontrast

class TLabKontrast_Form : public EffectDialog {
  Q_OBJECT
public:
  explicit TLabKontrast_Form(QWidget* owner);
  ~TLabKontrast_Form() override;

  // The main window's alpha check box switched on (the channel calculation
  // wrote into the alpha channel); set by the window that opens the dialog.
  std::function<void()> AlphaOn;

  void ReceiveDocumentPicture(const QString& viewName, const TIEBitmap& picture) override;
  void FormActivate() override;

  // ---- the pipeline ----
  void Work_TimerTimer();
  // The levels of the three sliders on the work picture (Lab bytes); false when they are neutral.
  // A failure leaves the work picture as it was (failed set, else told).
  bool LabKontrast(bool* failed = nullptr);
  TIELabLevels Levels() const;
  // The region the next preview recomputes (picture coordinates).
  QRect PreviewRegion() const;

  // ---- handlers ----
  void a_AdvRangeSliderChange(vcl::TAdvRangeSlider::TThumb moved);
  void b_AdvRangeSliderChange(vcl::TAdvRangeSlider::TThumb moved);
  void Lum_AdvRangeSliderChange(vcl::TAdvRangeSlider::TThumb moved);
  void ColorChange_RadioGroupClick();
  void Auto_AdvGlowButtonClick();
  void Channel_GroupClick();
  void HistogramKindClick();
  void Autofit_AdvOfficeCheckBoxClick();
  void Reset_AdvGlowButtonClick() override;
  void OK_AdvGlowButtonClick() override;
  // The preview's mouse (client pixels of the view).
  void PreviewMouseDown(Qt::MouseButton button, int x, int y);
  void PreviewMouseMove(int x, int y);
  void PreviewMouseUp(Qt::MouseButton button);
  void PreviewZoomed();
  // The L/a/b read-out at a point of the preview (client pixels); false at the border.
  bool ReadOut(int x, int y, TIELabReadout* out = nullptr);

  // ---- controls ----
  TImageEnView* Labkor_ImageEnView = nullptr;
  vcl::TPageControl* PageControl1 = nullptr;
  vcl::TTabSheet* Farb_TabSheet = nullptr;
  vcl::TAdvRangeSlider *a_AdvRangeSlider = nullptr, *b_AdvRangeSlider = nullptr, *Lum_AdvRangeSlider = nullptr;
  vcl::TLabel *a_Label = nullptr, *b_Label = nullptr, *Lum_Label = nullptr;
  vcl::TAdvOfficeCheckBox *Fixa_AdvOfficeCheckBox = nullptr, *Fixb_AdvOfficeCheckBox = nullptr;
  vcl::TRadioGroup* ColorChange_RadioGroup = nullptr;
  vcl::TRadioGroup* Channel_Group = nullptr;
  THistogramBox* HistogramBox = nullptr;
  vcl::TAdvOfficeCheckBox *Red_AdvOfficeCheckBox = nullptr, *Green_AdvOfficeCheckBox = nullptr,
                          *Blue_AdvOfficeCheckBox = nullptr, *Lum_AdvOfficeCheckBox = nullptr,
                          *Anz_AdvOfficeCheckBox = nullptr, *Autofit_AdvOfficeCheckBox = nullptr;
  vcl::TAdvGlowButton* Auto_AdvGlowButton = nullptr;
  vcl::TLabel *Lab_Label = nullptr, *SG_Label = nullptr, *Label1 = nullptr;
  vcl::TProgressBar* AdvProgressBar1 = nullptr;
  vcl::TTimer* Work_Timer = nullptr;
  TLabKorrTabs* Tabs = nullptr;  // "Glätten", "Schärfen", "LabKurve", "Kanalber."

  // The pictures of the pipeline: the work picture (Lab bytes during the
  // pipeline, RGB after it) and its Lab copy before the corrections.
  TIEBitmap& WorkPicture() { return work_; }
  TIEBitmap& LabCopy() { return labCopy_; }
  // The preview's unprocessed picture (taken at the first activation).
  const TIEBitmap& Snapshot() const { return snapshot_; }
  int Recomputes() const { return recomputes_; }

protected:
  void FormClosing() override;
  void mouseMoveEvent(QMouseEvent* e) override;

private:
  void buildColourTab(QWidget* page);
  void rebuildLabels();
  void restoreSnapshot();
  void showPicture(const TIEBitmap& rgb, int x, int y);
  void colourSliderChange(vcl::TAdvRangeSlider* s, vcl::TAdvRangeSlider* other, int& low, int& high,
                          vcl::TAdvRangeSlider::TThumb moved);
  unsigned checkedKinds() const;  // the histogram kinds of the four check boxes
  void keepSymmetric(vcl::TAdvRangeSlider* s, vcl::TAdvRangeSlider::TThumb moved);
  void setProgress(int p);
  void conversionFailed();  // told; the preview stays as it was
  void hideGreyPoint();
  TIEBitmap work_, labCopy_, snapshot_;
  std::unique_ptr<TImageEnProc> previewProc_;  // the histogram's view of the preview
  QRect region_;                               // the region of the running recompute
  double lastZoom_ = 100;
  bool ownZoom_ = false;  // the dialog itself zooms (fit): not the user's zoom
  int handlerDepth_ = 0;  // slider handlers re-entered by their own position changes
  int recomputes_ = 0;
  bool workIsLab_ = false;  // the work picture holds Lab bytes (else RGB)
};
