#pragma once
// The shadows/highlights dialog: lifts the shadows and darkens the highlights
// of the current layer on its lightness alone (the picture goes to Lab, tone
// curves built from the sliders map the L plane one after the other, L goes
// back), then optionally corrects midtone contrast, midtone brightness and
// saturation. Previewed in the dialog's own view from a copy of the layer;
// the opener copies the view into the layer on OK.
#include <QString>

#include "adjust/ToneTables.h"
#include "forms/EffectDialog.h"

// The sliders: shadow strength and width, highlight strength and width,
// midtone contrast and brightness, saturation.
struct TTLParams {
  int ST = 50, TT = 75, SL = 0, TL = 75, MK = 0, MH = 0, F = 0;
};

// A curve of the dialog as its nodes (input, output), in the order they are
// moved: the inner nodes 1, 2, ... of the curve model's channel.
struct TTLNode {
  int input, output;
};
struct TTLCurves {
  std::vector<TTLNode> shadowsHighlights, midtoneContrast, midtoneBrightness;  // empty: not applied
  TToneCurve lightness;  // the curves applied one after the other, as one table
};
// Builds the curves of the sliders on a curve model of its own, as the
// dialog places and moves the nodes. False with *error when the model finds
// no segment for a node it adds (nothing is then applied).
bool TLCurves(const TTLParams& p, TTLCurves& out, QString* error = nullptr);

class TTL_Form : public EffectDialog {
  Q_OBJECT
public:
  explicit TTL_Form(QWidget* owner = nullptr);
  TTLParams Params() const;
  void ComputeOn(TIEBitmap& picture) override;

  vcl::TAdvTrackBar *StTiefen_TrackBar = nullptr, *TbrTiefen_TrackBar = nullptr;
  vcl::TAdvTrackBar *StLichter_TrackBar = nullptr, *TbrLichter_TrackBar = nullptr;
  vcl::TAdvTrackBar *Mittelton_TrackBar = nullptr, *MTHelligkeit_Trackbar = nullptr, *Farbe_AdvTrackBar = nullptr;
  vcl::TAdvOfficeCheckBox* Autofit_AdvOfficeCheckBox = nullptr;
};

extern int TLPreviewCountdown;
