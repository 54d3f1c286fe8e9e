#pragma once
// "FX_Text": a rotated effect text (text/RotateLabelFX.h) shown as the
// movable layer "FXTextLayer" over a copy of the document's current layer,
// drawn at four times its size and shown at the label's box. The
// dispatcher's "FxForm" apply adds that layer to the document as "FXText".
// Its settings are the fx* keys of the [Text] section of Mervalo.ini.
#include <QMenu>

#include "forms/EffectDialog.h"
#include "forms/TextDialogFields.h"
#include "text/RotateLabelFX.h"

class TGradientForm;

class TFXForm : public EffectDialog, public dispatch::TPictureViewFields {
  Q_OBJECT
public:
  explicit TFXForm(QWidget* owner = nullptr);
  ~TFXForm() override;

  fxlabel::TRotateLabelFX RotateLabelFX1;
  // The controls to the label, then the layer built anew.
  void ApplyAll();
  // Builds "FXTextLayer" from the label.
  void BuildLayer();
  void FontStyleChange();
  void BackStyleChange();
  // A bitmap file for the text (font true) or the background.
  bool LoadBitmap(bool font, const QString& file);
  // The gradient editor for the text or the background.
  void EditGradient(bool font);
  void MergeIntoBackground();

  void FormActivate() override;

  vcl::TEdit* FXText_Edit = nullptr;
  vcl::TAdvGlowButton* Font_AdvGlowButton = nullptr;
  vcl::TColorSelector* FontColor_ColorBox = nullptr;
  vcl::TComboBox *FontStyle_ComboBox = nullptr, *BackStyle_ComboBox = nullptr, *ComboBox1 = nullptr;
  vcl::TColorSelector *FontFromColor_ColorBox = nullptr, *FontToColor_ColorBox = nullptr,
                      *BackFromColor_ColorBox = nullptr, *BackToColor_ColorBox = nullptr,
                      *FrameColor_ColorBox = nullptr, *ShadowColor_ColorBox = nullptr;
  vcl::TAdvSpinEdit *Colors_SpinEdit = nullptr, *FrameWidth_SpinEdit = nullptr, *ShadowWidth_SpinEdit = nullptr,
                    *Angle_SpinEdit = nullptr;
  vcl::TAdvGlowButton *FGr_AdvGlowButton = nullptr, *FBmp_AdvGlowButton = nullptr, *BackGr_AdvGlowButton = nullptr,
                      *BackBmp_AdvGlowButton = nullptr;
  vcl::TEdit *Font_Bmp_Edit = nullptr, *Back_bmp_Edit = nullptr;
  vcl::TCheckBox *Tr_CheckBox = nullptr, *OutlFont_CheckBox = nullptr, *Shadow_CheckBox = nullptr,
                 *Stretch_CheckBox = nullptr, *Style_CheckBox = nullptr, *FX3DOn_CheckBox = nullptr,
                 *FX3DStrong_CheckBox = nullptr, *FX3DTyp_CheckBox = nullptr;
  TImageEnView *ImageEnView1 = nullptr, *FG_ImageEnView = nullptr, *BG_ImageEnView = nullptr,
               *FBmp_ImageEnView = nullptr, *Bbmp_ImageEnView = nullptr;
  vcl::TTimer* Angle_Timer = nullptr;
  int AngleCountdown = 5;

private:
  void buildControls();
  void addSettings();
  void angleTick();
  TGradientForm* gradient_ = nullptr;
  bool busy_ = true;  // no layer before the activation has set everything up
  QFont font_;
  bool fontBold_ = false, fontItalic_ = false, fontUnderline_ = false, fontStrikeOut_ = false;
  QString fontName_ = QStringLiteral("Book Antiqua");
  int fontSize_ = 28;
};
