#pragma once
// The exposure correction by blending: an underexposed picture brightened by
// screening copies of it over itself, an overexposed one darkened by
// multiplying them, as often as the factor says, at an opacity, optionally
// only through a mask (the picture's luminance, or a tone or colour range
// found by the main window's range selections), softened or inverted. The
// dialog works in a view of its own on a full copy of the current layer;
// the opener copies the composed view into the layer on OK.
#include <functional>
#include <vector>

#include "forms/EffectDialog.h"

// The composition, without widgets: the effect layer is the picture screened
// (light) or multiplied over itself factor - 1 times, laid over the picture
// with the same operation at opacity (0..255), through mask (one byte a
// pixel, null: everywhere).
TIEBitmap ExposureBlend(const TIEBitmap& picture, bool light, int factor, int opacity, const uint8_t* mask);

class TBelichtKorr_Form : public EffectDialog {
  Q_OBJECT
public:
  explicit TBelichtKorr_Form(QWidget* owner = nullptr);
  void FormActivate() override;
  const TIEBitmap* ResultPicture(const QString& viewName) const override;
  void ResultTaken(const QString& viewName) override;

  // Rebuilds the effect and the mask, then the view (SetNew).
  void SetNew();
  // The mask as the options say (Mask_AdvOfficeCheckBoxClick), then the view.
  void MaskStep();
  // A tone or colour range of the picture as a mask: item 1..9 of
  // SelArea_ComboBox; filled in by the main window. False: no mask.
  static std::function<bool(int item, std::vector<uint8_t>& mask)>& RangeMask();
  bool HasMask() const { return !mask_.empty(); }
  const std::vector<uint8_t>& Mask() const { return mask_; }

  vcl::TRadioButton *Light_RadioButton = nullptr, *Dark_RadioButton = nullptr;
  vcl::TAdvTrackBar *Fakt_AdvTrackBar = nullptr, *Deckung_AdvTrackBar = nullptr;
  vcl::TAdvOfficeCheckBox *Mask_AdvOfficeCheckBox = nullptr, *MaskInv_AdvOfficeCheckBox = nullptr,
                          *SoftMask_AdvOfficeCheckBox = nullptr;
  vcl::TComboBox* SelArea_ComboBox = nullptr;
  vcl::TAdvSpinEdit *Soft_AdvSpinEdit = nullptr, *Korr_AdvSpinEdit = nullptr;
  vcl::TAdvGlowButton *AddSel_AdvGlowButton = nullptr, *Luminanz_AdvGlowButton = nullptr,
                      *Ansicht_AdvGlowButton = nullptr;
  TImageEnView* BK_ImageEnView = nullptr;

private:
  void compose();
  void showMask(bool on);
  TIEBitmap org_;                // Org_ImageEnView: the layer as it was
  std::vector<uint8_t> mask_;    // the mask layer, one byte a pixel (empty: none)
  mutable TIEBitmap result_;     // the composed view
  bool built_ = false;
};
