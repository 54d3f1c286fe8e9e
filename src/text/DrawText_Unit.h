#pragma once
// "Text/Erweitert  einfügen": a caption on a copy of the document's current
// picture, the standard one (margin, frame, text at the top or bottom, edge
// glow) or the extended one (outline, gradient fill, background shape),
// drawn by text/DrawTextCaption.h. The dispatcher's "DrawTextForm" apply
// puts the view's picture into the action layer. Its settings are
// [DrawText] of Mervalo.ini.
#include "forms/EffectDialog.h"
#include "forms/TextDialogFields.h"
#include "text/DrawTextCaption.h"

class QTabWidget;

class TDrawText_Form : public EffectDialog, public dispatch::TPictureViewFields {
  Q_OBJECT
public:
  explicit TDrawText_Form(QWidget* owner = nullptr);

  caption::TCaptionFont Font() const;
  caption::TStandardCaption Standard() const;
  caption::TExtendedCaption Extended() const;
  // Draws the caption of the active page on a fresh copy of the picture.
  void DrawCaption();
  void DrawStandard();
  void DrawExtended();
  void FormActivate() override;
  // The gradient pictures of the two gradient lists follow their colours.
  void RefreshGradientIcons();

  TImageEnView* ImageEnView1 = nullptr;
  vcl::TAdvEdit* edtText_AdvEdit = nullptr;
  vcl::TFontSelector* TextLayer_Font = nullptr;
  vcl::TAdvSpinEdit* edtTextSize_Spinedit = nullptr;
  vcl::TAdvGlowButton *Bold_AdvGlowButton = nullptr, *Italic_AdvGlowButton = nullptr,
                      *Underline_AdvGlowButton = nullptr;
  vcl::TColorSelector* TextColor_Selector = nullptr;
  vcl::TCheckBox *chkAntiAlias = nullptr, *chkAutoFit = nullptr;
  QTabWidget* PageControl1 = nullptr;
  // Standard page.
  vcl::TCheckBox *chkAddFrame = nullptr, *chkTextInMargin = nullptr, *Shadow_CheckBox = nullptr;
  vcl::TAdvSpinEdit *edtFrameWidth = nullptr, *Margin_Edit = nullptr, *Shadow_Edit = nullptr;
  vcl::TColorSelector *btnFrameColor = nullptr, *BtnMarginColor = nullptr, *BtnShadowColor = nullptr;
  vcl::TComboBox* TxtPosHorizontal = nullptr;
  vcl::TAdvGlowButton* btnAddText = nullptr;
  // Extended page.
  vcl::TComboBox *cmbHorzPosition = nullptr, *cmbVertPosition = nullptr, *cmbGradient = nullptr, *cmbShape = nullptr,
                 *cmbShapeGradient = nullptr;
  vcl::TAdvSpinEdit *edtTxtFrameWidth = nullptr, *edtTextFillTransparency = nullptr,
                    *edtTextFillTransparency2 = nullptr, *edtShapeBorderWidth = nullptr;
  vcl::TColorSelector *btnTextFrameColor = nullptr, *btnTextFillColor2 = nullptr, *btnShapeBorderColor = nullptr,
                      *btnShapeColor = nullptr, *btnShapeFillColor2 = nullptr;
  vcl::TCheckBox* chkShape = nullptr;
  vcl::TAdvGlowButton* btnAddTextEx = nullptr;

private:
  void buildControls();
  void addSettings();
  void fit();
  TIEBitmap source_;  // the document's picture every drawing starts from
  bool shown_ = false;
};
