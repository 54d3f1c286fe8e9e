#pragma once
// The Gaussian-blur dialog "Gaussian Blur": the radius in tenths of a pixel
// (up to 150, or 15 without "max. R = 150"), the colour space in which it
// blurs (RGB, CMY of a CMYK conversion, or Lab) and, per channel, which
// channels. It previews only the part of its copy that its view shows; the
// dispatcher's key "Blurform" blurs the whole layer with the same values
// after OK, or at once on a repeat (FormActivate without the dialog shown).
#include "filters/FilterControls.h"
#include "filters/FilterShell.h"
#include "forms/EffectDialog.h"

// The values that outlive the dialog: the next opening and the repeat use them.
extern double BlurRadius;       // pixels, 1.0 at start
extern uint8_t BlurColorSpace;  // 0 RGB, 1 CMY(K), 2 L(ab): the menu index
extern int BlurPreviewCountdown;

class TBlur_Form : public EffectDialog, public filters::TChannelChoice {
  Q_OBJECT
public:
  explicit TBlur_Form(QWidget* owner = nullptr);

  // The track bar from the radius, the preview set up (not on a repeat).
  void FormActivate() override;
  void ComputeOn(TIEBitmap& picture) override;
  // The channel string of the chosen space's boxes ("X" alone: none).
  QString Channels() const { return LeadChannels(BlurColorSpace); }
  filters::TBlurValues Values() const;
  // The undo caption of the chosen space: "RGB_Blur", "CMYK_Blur", "Lab_Blur".
  QString UndoCaption() const;

  void Blur_AdvTrackBarChange();
  void Hight_AdvOfficeCheckBoxClick();
  void RGB1Click(int index);  // the three colour-space items
  void Extended_AdvGlowButtonClick();

  vcl::TAdvTrackBar* Blur_AdvTrackBar = nullptr;
  vcl::TLabel* Blur_Label = nullptr;
  vcl::TAdvOfficeCheckBox* Hight_AdvOfficeCheckBox = nullptr;
  TImageEnView* Blur_ImageEnView = nullptr;

private:
  filters::TTrackLabels trackLabels_;
};
