#pragma once
// The contrast-masking dialog "Kontrastmaskierung (T/L)": two strengths (the
// highlights and the shadows) shape the mask's curve, a third slider its
// blur. It previews on a copy whose larger side is at most 800 pixels; after
// OK the opener has it mask the full-size picture (MaskKontrast of the
// published fields).
#include <QString>

#include "adjust/MaskContrast.h"
#include "forms/EffectDialog.h"
#include "forms/FilterDialogFields.h"

class TMaskKontrast_Form : public EffectDialog, public dispatch::TMaskKontrastFields {
  Q_OBJECT
public:
  explicit TMaskKontrast_Form(QWidget* owner = nullptr);
  void FormActivate() override;
  void ComputeOn(TIEBitmap& picture) override;
  // The mask curve of the sliders as text, loaded into IEColorCurve1.
  QString CurveText();

  vcl::TAdvTrackBar *LKontrast_TrackBar = nullptr, *TKontrast_TrackBar = nullptr, *Blur_AdvTrackBar = nullptr;
  vcl::TAdvOfficeCheckBox* Autofit_AdvOfficeCheckBox = nullptr;
  TIEColorCurve IEColorCurve1;
};

// The countdown of the dialog's preview and the mask curve of its last
// computation (they outlive the dialog).
extern int MaskKontrastPreviewCountdown;
extern QString MaskKontrastCurve;
