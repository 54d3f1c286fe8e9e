#pragma once
// The text layer editor ("TextEbene"): makes and re-makes effect texts, a
// line of text rendered as pixels with outline, frame, angle, curved forms,
// gradient or picture fill, inner shadows, glows, outer shadow and an
// optional background, kept as an image layer "FXTextLayer" whose record
// (TxtLyrData) lets it be edited again. The preview holds a copy of the
// document's background as layer 0 and the text as layer 1; the caller turns
// preview layer 1 into the document layer on OK (InstallTextLayerEditor).
//
// Changes render at once or after a countdown of 100-ms ticks (5 or 8), so
// typing does not re-render on every key; OK is enabled by the first render.
// The [TextLayer] defaults are written only for new texts.
#include <QPoint>
#include <functional>

#include "forms/DialogForm.h"
#include "layers/TextLayerRender.h"
#include "layers/TxtLyrData.h"
#include "vcl/Controls.h"
#include "vcl/Timers.h"

class TImageEnVect;
class TIELayer;

class TTextLayer_Form : public TDialogForm {
  Q_OBJECT
public:
  explicit TTextLayer_Form(QWidget* owner, bool hasDocument = true);

  // Set by the caller: true for a new text, false when a layer is edited.
  bool new_layer = true;
  // The document view's zoom and scroll origin, taken by the first activation.
  double DocumentZoom = 100;
  QPoint DocumentOrigin;

  TImageEnVect* ImageEnVect;

  // Page "Texteigenschaften".
  vcl::TEdit* Text_Edit;
  vcl::TComboBox* AdvOfficeCharacterSelector;
  vcl::TFontSelector* AdvOfficeFontSelector;
  vcl::TAdvSpinEdit* Fontsize_AdvSpinEdit;
  vcl::TAdvGlowButton *Bold_AdvGlowButton, *Italic_AdvGlowButton, *Underline_AdvGlowButton;
  vcl::TColorSelector* Text_AdvOfficeTextColorSelector;
  vcl::TAdvGlowButton *Gradient_AdvGlowButton, *Pic_AdvGlowButton, *BackGradient_AdvGlowButton;
  vcl::TCheckBox* Transparent_CheckBox;
  vcl::TColorSelector* Back_AdvOfficeColorSelector;
  vcl::TAdvSpinEdit *Angle_AdvSpinEdit, *Outline_AdvSpinEdit, *FrameSize_AdvSpinEdit;
  vcl::TColorSelector* Frame_AdvOfficeTextColorSelector;
  vcl::TComboBox* Schrift_Form_ComboBox;
  vcl::TCheckBox* Forward_CheckBox;
  vcl::TAdvSpinEdit *Richtung_AdvSpinEdit, *Phase_SpinEdit, *Offsxy_AdvSpinEdit;
  vcl::TAdvTrackBar *Opacity_AdvTrackBar, *Zoom_AdvTrackBar;
  vcl::TLabel* Zoom_Label;
  // Page "Texteffekte".
  vcl::TAdvSpinEdit *GlowSize1_AdvSpinEdit, *GlowOffset1_AdvSpinEdit, *GlowAngle1_AdvSpinEdit, *GlowSize2_AdvSpinEdit,
      *GlowOffset2_AdvSpinEdit, *GlowAngle2_AdvSpinEdit, *ShadowSize_AdvSpinEdit, *SWinkel_AdvSpinEdit,
      *SAbstand_AdvSpinEdit, *GlowSizeOut_AdvSpinEdit, *GlowOutOverflow_AdvSpinEdit, *GlowSizeIn_AdvSpinEdit,
      *GlowInOverflow_AdvSpinEdit;
  vcl::TColorSelector *InnerGlow1_AdvColorSelector, *InnerGlow2_AdvColorSelector, *Shadow_AdvOfficeTextColorSelector,
      *GlowOut_AdvColorSelector, *GlowIn_AdvColorSelector;
  vcl::TCheckBox* Text3D_CheckBox;
  vcl::TTimer* Timer1;  // render timer, 100 ms

  // The ten characters of "Sonderzeichen einfügen".
  static QString InsertCharacters();

  // Renders the text from the controls into preview layer 1.
  void Controls2Text();
  // The record of the controls, attached to a layer; and the controls from a layer's record.
  void SetTxtLyrData(TIELayer& layer) const;
  void GetTxtLyrData(const TIELayer& layer);
  layers::TTxtLyrData Record() const;
  void SetRecord(const layers::TTxtLyrData& d);
  QString CurrentKey() const { return key_; }

  void Timer1Timer();
  int Countdown() const { return countdown_; }
  void Text3D_CheckBoxClick();
  void ImageEnVectDblClick();
  void Gradient_AdvGlowButtonClick();
  void BackGradient_AdvGlowButtonClick();
  void Pic_AdvGlowButtonClick();
  void ColourChosen(vcl::TColorSelector* which);
  // The message of the last render that could not be drawn (too large), else empty.
  QString LastError() const { return lastError_; }
  const textlayer::TTextRenderInfo& LastRender() const { return info_; }

  // The gradient editor of the fills: shows it with that caption and gives
  // its picture on OK. Without it the gradient buttons change nothing.
  std::function<bool(const QString& caption, TIEBitmap& picture)> ChooseGradient;
  // The open-picture dialog of the picture fill.
  std::function<bool(TIEBitmap& picture)> ChoosePicture;

  // The text layer's place after the user last moved it, kept for the program run.
  static QPoint StoredPos;

protected:
  void FormActivate() override;
  void FormClosing() override;
  bool eventFilter(QObject* watched, QEvent* e) override;

private:
  void build();
  void buildSettings();
  void delayed(int ticks);
  void placeLayer();
  bool hasDocument_;
  bool firstPlacement_ = true;
  bool rendering_ = false;
  int countdown_ = 0;
  QString key_;
  QString fontName_;  // the face as chosen (a face missing here keeps its name)
  bool aspectRatio_ = true;
  layers::TTxtLyrData loaded_;
  textlayer::TTextFills fills_;
  textlayer::TTextRenderInfo info_;
  QString lastError_;
};
