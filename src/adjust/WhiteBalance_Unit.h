#pragma once
// "WhiteBalance" (TWB_Form): a press anywhere in the preview picks the point
// that should be neutral grey; its Lab colour gives the a and b levels that
// pull the cast out of the picture when the button is released. The three
// Lab range sliders (a and b mirrored, L direct) can also be moved by hand.
// Every recompute works on the whole picture; OK writes the corrected
// picture into the document's current layer (neutral levels leave it as it
// is). The dispatcher hands over the layer's picture before the run.
#include <QPoint>
#include <memory>

#include "forms/EffectDialog.h"
#include "imagepack/IELab.h"
#include "imagepack/TImageEnProc.h"
#include "vcl/RangeSlider.h"

class THistogramBox;

namespace whitebalance {
// The countdown of the recompute, a variable of the dialog's unit.
extern int PreviewCountdown;

// What the dialog's unit keeps between its runs within one program run.
struct TUnitState {
  int aLow = 0, aHigh = 255, bLow = 0, bHigh = 255, LLow = 0, LHigh = 255;  // last seen slider positions
  bool greyPoint = false;    // a grey point is set
  QPoint greyAt;             // its place in the preview (view pixels)
  int greyA = 0, greyB = 0;  // its a and b, taken at the pick
  bool mouseHeld = false;
  QPoint pressAt;            // where the held button went down
  bool histRed = true, histGreen = true, histBlue = true, histLum = true;  // saved histogram kinds
};
TUnitState& State();
void ResetState();  // as at the start of the program (tests)

// The white balance of an RGB picture: into Lab, the levels, back to RGB.
// False, with the picture as it was, when a conversion fails; neutral
// levels leave it untouched (true).
bool Correct(TIEBitmap& rgb, const TIELabLevels& levels);
}  // namespace whitebalance

class TWB_Form : public EffectDialog {
  Q_OBJECT
public:
  explicit TWB_Form(QWidget* owner = nullptr);
  ~TWB_Form() override;

  void ReceiveDocumentPicture(const QString& viewName, const TIEBitmap& picture) override;
  void FormActivate() override;

  void Work_TimerTimer();
  TIELabLevels Levels() const;

  // ---- handlers ----
  void a_AdvRangeSliderChange();
  void b_AdvRangeSliderChange();
  void Lum_AdvRangeSliderChange();
  // The cast correction from the grey point (without one: a message). It
  // starts no recompute by itself.
  void Auto_AdvGlowButtonClick();
  void HistogramKindClick();
  void Anz_AdvOfficeCheckBoxClick();
  void Autofit_AdvOfficeCheckBoxClick();
  void Reset_AdvGlowButtonClick() override;
  void OK_AdvGlowButtonClick() override;
  // The preview's mouse, in view pixels.
  void PreviewMouseDown(int x, int y);
  void PreviewMouseMove(int x, int y);
  void PreviewMouseUp(int x, int y);
  // The L/a/b read-out at a point of the preview; false at the border (the
  // label and out are left as they were).
  bool ReadOut(int x, int y, TIELabReadout* out = nullptr);

  // ---- controls ----
  TImageEnView* Labkor_ImageEnView = nullptr;
  vcl::TAdvRangeSlider *a_AdvRangeSlider = nullptr, *b_AdvRangeSlider = nullptr, *Lum_AdvRangeSlider = nullptr;
  vcl::TLabel *a_Label = nullptr, *b_Label = nullptr, *Lum_Label = nullptr;
  THistogramBox* HistogramBox = nullptr;
  vcl::TAdvOfficeCheckBox *Red_AdvOfficeCheckBox = nullptr, *Green_AdvOfficeCheckBox = nullptr,
                          *Blue_AdvOfficeCheckBox = nullptr, *Lum_AdvOfficeCheckBox = nullptr,
                          *Anz_AdvOfficeCheckBox = nullptr, *Autofit_AdvOfficeCheckBox = nullptr;
  vcl::TAdvGlowButton* Auto_AdvGlowButton = nullptr;
  vcl::TLabel *Lab_Label = nullptr, *SG_Label = nullptr;
  vcl::TProgressBar* AdvProgressBar1 = nullptr;
  vcl::TTimer* Work_Timer = nullptr;

  // The preview's unprocessed picture (taken at the first activation).
  const TIEBitmap& Snapshot() const { return snapshot_; }
  int Recomputes() const { return recomputes_; }

protected:
  void FormClosing() override;
  void mouseMoveEvent(QMouseEvent* e) override;

private:
  void rebuildLabels();
  void rebuildKinds();
  void showPreview(const TIEBitmap& rgb);
  void setProgress(int p);
  void conversionFailed();
  void colourSliderChange(vcl::TAdvRangeSlider* s, int& low, int& high);
  TIEBitmap snapshot_;
  std::unique_ptr<TImageEnProc> previewProc_;  // the histogram's view of the preview
  int recomputes_ = 0;
};
