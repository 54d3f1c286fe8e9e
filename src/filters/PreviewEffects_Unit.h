#pragma once
// The effect preview dialog "Effekte2": one page each for a bump map, a lens,
// a wave distortion and the other effects (contrast, hue and saturation,
// gamma, sharpening), with a live preview on a reduced copy of the picture.
// The page shown when OK is pressed is the effect applied
// (ApplyPreviewEffect, the routine the preview runs too).
#include <QTimer>

#include "forms/DialogForm.h"
#include "imagepack/TIEBitmap.h"

class QTabWidget;
class TImageEnView;

namespace previewfx {

enum TPage { pgBumpMap = 0, pgLens, pgWave, pgOther };

struct TParams {
  TPage page = pgBumpMap;
  int lightAngle = 135, depth = 50;                            // bump map
  int lensX = 50, lensY = 50, lensRadius = 40, refraction = 150;  // lens: % of the picture; refraction / 100
  int amplitude = 5, wavelength = 40, phase = 0;               // wave, pixels of the full picture
  int contrast = 0, hue = 0, saturation = 0, gamma = 100, sharpen = 0;  // other effects; gamma / 100
};

// The page's effect on bmp. scale is bmp's size over the picture's (the
// preview's reduced copy): lengths in pixels shrink with it, so the preview
// shows what the full picture gets. Contrast k: c -> (c - 128)(100 + k) / 100
// + 128, held to 0..255; hue and saturation through IEHSLvar; gamma through
// IEGammaTables; sharpening through IESharpen with a neighbourhood of 1.
void ApplyPreviewEffect(TIEBitmap& bmp, const TParams& p, double scale = 1);

}  // namespace previewfx

class TPreviewEffects_Form : public TDialogForm {
  Q_OBJECT
public:
  explicit TPreviewEffects_Form(QWidget* owner);
  // The layer the effect is for: a copy reduced to at most 480 pixels is previewed.
  void SetPicture(const TIEBitmap& picture);
  previewfx::TParams Params() const;
  // Recomputes the preview now (the timer does it after a change).
  void UpdatePreview();
  QTabWidget* PageControl;
  TImageEnView* Preview;
  vcl::TAdvTrackBar *Light_AdvTrackBar, *Depth_AdvTrackBar;
  vcl::TAdvTrackBar *LensX_AdvTrackBar, *LensY_AdvTrackBar, *LensRadius_AdvTrackBar, *Refraction_AdvTrackBar;
  vcl::TAdvTrackBar *Amplitude_AdvTrackBar, *Wavelength_AdvTrackBar, *Phase_AdvTrackBar;
  vcl::TAdvTrackBar *Contrast_AdvTrackBar, *Hue_AdvTrackBar, *Saturation_AdvTrackBar, *Gamma_AdvTrackBar,
      *Sharpen_AdvTrackBar;
  int Computations = 0;

private:
  TIEBitmap reduced_;
  double scale_ = 1;
  QTimer timer_;
};
