#pragma once
// "Glow & Shadow Text": one line of text in a layer of its own over the
// picture it will sit on, straight or along a curve, with edge glow, inner
// glows, outer shadow, frame, background box, blend operation and opacity
// (text/GlowText.h draws it). The dialog previews in its own view; the
// dispatcher's "FxGlowForm" apply takes the view's current layer after OK.
// Its settings are the [Glow] section of the program-named MervaloPro.ini.
#include <QMenu>

#include "forms/EffectDialog.h"
#include "forms/TextDialogFields.h"
#include "text/GlowText.h"

class QTabWidget;

extern int GlowTextCountdown;

class TGlowText_Form : public EffectDialog, public dispatch::TGlowTextFields {
  Q_OBJECT
public:
  explicit TGlowText_Form(QWidget* owner = nullptr);

  // The parameters as the controls hold them.
  glowtext::TGlowParams Params() const;
  // Builds the text layer now (the first activation and each countdown).
  void Build();
  // A menu choice of the text kind: caption, the controls that apply, countdown.
  void ChooseKind(int kind);
  int Kind() const { return kind_; }
  // A blend operation from the menu: set on the text layer at once.
  void ChooseOperation(int operation);
  int Operation() const { return operation_; }
  // A double click in the view: the text goes into the background picture.
  void MergeIntoBackground();
  // Where the text layer starts in the view (its uncropped top left).
  QPoint TextPosition() const { return textPos_; }

  void FormActivate() override;
  void Preview() override { Build(); }

  vcl::TAdvEdit* Text_AdvEdit = nullptr;
  vcl::TAdvGlowMenuButton* AdvOfficeCharacterSelector2 = nullptr;
  vcl::TFontSelector* AdvOfficeFontSelector1 = nullptr;
  vcl::TAdvSpinEdit* Fontsize_AdvSpinEdit = nullptr;
  vcl::TAdvGlowButton *Bold_AdvGlowButton = nullptr, *Italic_AdvGlowButton = nullptr,
                      *Unterline_AdvGlowButton = nullptr;
  vcl::TColorSelector *Text_ColorSelector = nullptr, *Back_ColorSelector = nullptr;
  vcl::TCheckBox* Transparent_CheckBox = nullptr;
  vcl::TAdvGlowMenuButton* Kurve_AdvGlowMenuButton = nullptr;
  QMenu* Kurve_AdvPopupMenu = nullptr;
  vcl::TAdvOfficeCheckBox* Forward_AdvOfficeCheckBox = nullptr;
  vcl::TAdvSpinEdit *SinCosAngel_AdvSpinEdit = nullptr, *CharAngel_AdvSpinEdit = nullptr,
                    *Width_AdvSpinEdit = nullptr, *TextAngel_AdvSpinEdit = nullptr;
  vcl::TAdvFloatSpinEdit* Verhaeltnis_AdvSpinEdit = nullptr;
  vcl::TAdvOfficeCheckBox* Frame_AdvOfficeCheckBox = nullptr;
  vcl::TComboBox* AdvOfficePenStyleSelector1 = nullptr;
  vcl::TAdvSpinEdit* FrameWidth_AdvSpinEdit = nullptr;
  vcl::TAdvOfficeCheckBox* Antialias_AdvOfficeCheckBox = nullptr;
  vcl::TAdvGlowMenuButton* Operation_AdvGlowMenuButton = nullptr;
  QMenu* Operation_AdvPopupMenu = nullptr;
  vcl::TAdvTrackBar* Transparenz_AdvTrackBar = nullptr;
  vcl::TLabel* Transparenz_Label = nullptr;
  vcl::TAdvSpinEdit *SAbstand_AdvSpinEdit = nullptr, *SWinkel_AdvSpinEdit = nullptr, *OutRad_AdvSpinEdit = nullptr;
  vcl::TColorSelector* OutShadow_ColorSelector = nullptr;
  vcl::TAdvOfficeCheckBox *OutShadow1_AdvOfficeCheckBox = nullptr, *InnGlow1_AdvOfficeCheckBox = nullptr,
                          *AddInnGlow1_ADVOfficeCheckBox = nullptr;
  vcl::TAdvSpinEdit *InleftRad_AdvSpinEdit = nullptr, *InleftWinkel_AdvSpinEdit = nullptr,
                    *InleftAbstand_AdvSpinEdit = nullptr;
  vcl::TColorSelector* Inleft_ColorSelector = nullptr;
  vcl::TAdvSpinEdit *InrightRad_AdvSpinEdit = nullptr, *InrightWinkel_AdvSpinEdit = nullptr,
                    *InrightAbstand_AdvSpinEdit = nullptr;
  vcl::TColorSelector* Inright_ColorSelector = nullptr;
  vcl::TStatusBar* StatusBar1 = nullptr;

protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

private:
  void buildControls();
  void addSettings();
  void arm();
  void showOpacity();
  int kind_ = glowtext::gkStandard;
  int operation_ = 0;  // Normal
  bool built_ = false;
  QPoint textPos_{10, 15};
  QPoint cropOffset_;
};
