#pragma once
// "Kanten und Schatten": a coloured edge, an outer soft shadow and an inner
// shadow for the current picture or layer, drawn with the layer effects
// (border, soft shadow, inner glow) and, with "innen Schatten hell", an
// inner shadow baked into the picture. The preview works on a copy and is
// recomputed 300 ms after the last change, always from the copy as it came;
// its picture is the copy with the effects merged in, grown to hold the
// shadow over the background colour. SetShadowBorder gives any view's
// current layer the same effects (the document's, for a selection).
#include <QPoint>
#include <functional>

#include "forms/DialogForm.h"
#include "forms/TextDialogFields.h"
#include "imagepack/TIEBitmap.h"

class TIELayer;
namespace vcl {
class TTimer;
}

// The offset of a shadow at angle degrees (clockwise from the right, y
// down) over distance pixels, each part cut toward zero: 90 and 10 give (0, 10).
QPoint PolarToXY(double angle, double distance);

class TSoftshadowFrame_Form : public TDialogForm, public dispatch::TSoftShadowFields {
  Q_OBJECT
public:
  explicit TSoftshadowFrame_Form(QWidget* owner = nullptr);

  vcl::TAdvFloatSpinEdit* ShadowRa_SpinEdit = nullptr;
  vcl::TAdvSpinEdit* ShadowWinkel_SpinEdit = nullptr;
  vcl::TAdvSpinEdit* ShadowAbstand_SpinEdit = nullptr;
  vcl::TAdvSpinEdit* ShadowIntensity_AdvSpinEdit = nullptr;
  vcl::TColorSelector* ShadowColor_AdvOfficeColorSelector = nullptr;
  vcl::TColorSelector* BackColor_AdvColorSelector = nullptr;
  vcl::TAdvFloatSpinEdit* Border_AdvSpinEdit = nullptr;
  vcl::TColorSelector* Border_AdvOfficeColorSelector = nullptr;
  vcl::TAdvFloatSpinEdit* GlowRa_SpinEdit = nullptr;
  vcl::TAdvSpinEdit* GlowWinkel_SpinEdit = nullptr;
  vcl::TAdvSpinEdit* GlowAbstand_SpinEdit = nullptr;
  vcl::TColorSelector* GlowColor_AdvOfficeColorSelector = nullptr;
  vcl::TCheckBox* GlowWeak_CheckBox = nullptr;
  vcl::TCheckBox *Border_CheckBox = nullptr, *ShadowOut_CheckBox = nullptr, *ShadowIn_CheckBox = nullptr;
  vcl::TCheckBox* Center_CheckBox = nullptr;
  vcl::TCheckBox* Lupe_CheckBox = nullptr;
  TImageEnView *ImageEnView2 = nullptr, *ImageEnView3 = nullptr;  // the magnifier and its work view
  vcl::TTimer* Timer1 = nullptr;

  // Read by the main window and by SetShadowBorderOn.
  int XShadow = 0, YShadow = 0, XGlow = 0, YGlow = 0;
  double rashadow = 0, raglow = 0;

  // The main window's new-picture colours, for the preview's background.
  vcl::TColor NewPictureColor = 0xFFFFFF, NewPictureColor2 = 0x000000;

  // The dialog's settings on the current layer of view (the effects, and the
  // baked inner shadow).
  void SetShadowBorderOn(TImageEnView& view);
  // The same on one layer.
  void ApplyTo(TIELayer& layer);
  // Recomputes the preview now (the timer's tick).
  void Recompute();
  // What the preview starts from.
  const TIEBitmap& Source() const { return source_; }

  void FormActivate() override;
  void OK_AdvGlowButtonClick() override;

protected:
  void FormClosing() override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

private:
  void changed(QObject* control);
  void offsets();
  void backColorChanged();
  void magnifier();
  void takeSource();
  bool sourceTaken_ = false;
  bool fit_ = false;
  TIEBitmap source_;
};
