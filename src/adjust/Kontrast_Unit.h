#pragma once
// The contrast and midtone dialogs: a tone curve from two sliders each,
// previewed in the dialog's own view from a copy of the current layer (the
// opener copies the view back on OK). Contrast steepens or flattens the
// tones towards both ends; midtones lift or lower the middle with a spline.
#include "adjust/ToneTables.h"
#include "forms/EffectDialog.h"

class TKontrast_Form : public EffectDialog {
  Q_OBJECT
public:
  explicit TKontrast_Form(QWidget* owner = nullptr);
  void ComputeOn(TIEBitmap& picture) override;
  TToneCurve Curve() const { return ContrastCurve(StKontrast_TrackBar->Position(), Tonbreite_TrackBar->Position()); }

  vcl::TAdvTrackBar* StKontrast_TrackBar = nullptr;  // strength s
  vcl::TAdvTrackBar* Tonbreite_TrackBar = nullptr;   // tone width T
  vcl::TAdvOfficeCheckBox* Autofit_AdvOfficeCheckBox = nullptr;
  TIEChannelTables New_Filter;  // this dialog's own tables
};

class TMitten_Form : public EffectDialog {
  Q_OBJECT
public:
  explicit TMitten_Form(QWidget* owner = nullptr);
  void ComputeOn(TIEBitmap& picture) override;
  TToneCurve Curve() const { return MidtoneCurve(StMitten_TrackBar->Position(), TbrMitten_TrackBar->Position()); }

  vcl::TAdvTrackBar* StMitten_TrackBar = nullptr;
  vcl::TAdvTrackBar* TbrMitten_TrackBar = nullptr;
  vcl::TAdvOfficeCheckBox* Autofit_AdvOfficeCheckBox = nullptr;
  TIEChannelTables New_Filter;

protected:
  void FormClosing() override;
};

// The preview view of the tone-curve dialogs (silver, fitted to the window)
// with its "autofit" box, which a click into the view clears; the OK button
// captioned "Übernehmen".
vcl::TAdvOfficeCheckBox* AddAutofitPreview(EffectDialog* d, QWidget* body);

// The countdowns of the two dialogs (they outlive the dialogs).
extern int KontrastPreviewCountdown, MittenPreviewCountdown;
