#pragma once
// "Local Kontrast": one slider (-100..100) strengthens or weakens local
// contrast at a radius of 10 pixels, previewed on the dialog's own full-size
// copy of the layer; the dispatcher's key "LocalKontrast" copies the view's
// picture into the action layer after OK. The window keeps only its place
// ("LocalKontrast").
#include "forms/EffectDialog.h"

extern int LocalKontrastCountdown;

class TLocalKontrast_Form : public EffectDialog {
  Q_OBJECT
public:
  explicit TLocalKontrast_Form(QWidget* owner = nullptr);
  void ComputeOn(TIEBitmap& picture) override;
  static constexpr int kRadius = 10;

  vcl::TAdvTrackBar* LocalKontrast_TrackBar = nullptr;
  TImageEnView* imgView = nullptr;

protected:
  void FormClosing() override;
};
