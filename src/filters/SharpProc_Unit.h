#pragma once
// "Schärfen": the picture library's simple sharpen with two sliders
// (intensity 1..100, neighbourhood 1..10), previewed live on the document's
// action layer. The first preview uses the neighbourhood as the slider
// shows it, every one after a release of a slider that position plus one.
// OK keeps the sharpened action layer; Esc puts the layer back.
#include "forms/EffectDialog.h"

extern int SharpProcCountdown;

class TSharpProc_Form : public EffectDialog {
  Q_OBJECT
public:
  explicit TSharpProc_Form(QWidget* owner = nullptr);
  void Preview() override;
  // The neighbourhood the next preview uses.
  int Neighbourhood() const;

  vcl::TAdvTrackBar* Staerke_TrackBar = nullptr;
  vcl::TAdvTrackBar* Radius_TrackBar = nullptr;

private:
  bool released_ = false;  // a slider was released since the activation
};
