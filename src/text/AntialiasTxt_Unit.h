#pragma once
// "Antialias Text": one line of text placed by dragging over a copy of the
// document's current layer, drawn at twice its size and halved
// (text/AntialiasText.h), with background box, frame, inner shadows, inner
// glow and outer shadow. Pictures wider than 2050 pixels are worked on at
// half size and drawn again at full size on OK. The dispatcher's
// "AntialiasText_Form" apply takes the view's text layer. Its settings are
// the [AntialiasText] section of the program-named MervaloPro.ini.
#include <QMenu>

#include "forms/EffectDialog.h"
#include "forms/TextDialogFields.h"
#include "text/AntialiasText.h"

extern int AntialiasTextCountdown;

class TAntialiasTxt_Form : public EffectDialog, public dispatch::TAntialiasTextFields {
  Q_OBJECT
public:
  explicit TAntialiasTxt_Form(QWidget* owner = nullptr);

  aatext::TAntialiasParams Params() const;
  // Draws the text layer now and places it (centred or at the last position).
  void DrawTextLayer();
  QPoint LastPosition() const { return last_; }

  void FormActivate() override;
  void Preview() override { DrawTextLayer(); }
  void OK_AdvGlowButtonClick() override;

  vcl::TAdvEdit* Copyright_AdvLUEdit = nullptr;
  vcl::TFontSelector* AdvOfficeFontSelector1 = nullptr;
  vcl::TAdvSpinEdit* Size_AdvSpinEdit = nullptr;
  vcl::TAdvGlowButton *Bold_AdvGlowButton = nullptr, *Italic_AdvGlowButton = nullptr,
                      *Underline_AdvGlowButton = nullptr;
  vcl::TColorSelector* FontColor_AdvOfficeColorSelector = nullptr;
  vcl::TAdvOfficeCheckBox* Background_AdvOfficeCheckBox = nullptr;
  vcl::TColorSelector* Background_AdvOfficeColorSelector = nullptr;
  vcl::TAdvOfficeCheckBox* Center_AdvOfficeCheckBox = nullptr;
  vcl::TAdvTrackBar *Angle_TrackBar = nullptr, *Transparency_TrackBar = nullptr, *Zoom_AdvTrackBar = nullptr;
  vcl::TLabel *Angle_Label = nullptr, *Transparency_Label = nullptr, *Zoom_Label = nullptr;
  vcl::TAdvGlowButton* Autofit_AdvGlowButton = nullptr;
  vcl::TAdvGlowMenuButton* AdvOfficeCharacterSelector1 = nullptr;
  vcl::TColorSelector* ShadowIn_AdvOfficeColorSelector = nullptr;
  vcl::TAdvSpinEdit *ShadowsizeIn_AdvSpinEdit = nullptr, *ShadowAngleIn_AdvSpinEdit = nullptr,
                    *ShadowWidthIn_AdvSpinEdit = nullptr;
  vcl::TAdvOfficeCheckBox* Strong_OfficeCheckbox = nullptr;
  vcl::TColorSelector* Glow_AdvOfficeColorSelector = nullptr;
  vcl::TAdvFloatSpinEdit* Glow_AdvSpinEdit = nullptr;
  vcl::TAdvSpinEdit *ShadowAngleOut_AdvSpinEdit = nullptr, *ShadowSizeOut_AdvSpinEdit = nullptr,
                    *ShadowWidthOut_AdvSpinEdit = nullptr;
  vcl::TColorSelector* ShadowOut_AdvOfficeColorSelector = nullptr;
  vcl::TAdvOfficeCheckBox* Cropp_AdvOfficeCheckBox = nullptr;
  vcl::TAdvSpinEdit* Frame_AdvSpinEdit = nullptr;
  vcl::TStatusBar* StatusBar1 = nullptr;

private:
  void buildControls();
  void addSettings();
  void drawAt(int fontScale);
  void centreClick();
  bool activated_ = false;
  int workWidth_ = 1, workHeight_ = 1;
  QPoint last_;
};
