#pragma once
// "Copyright_Form": the user's copyright text stamp designed on a preview of
// one picture, resampled to 1000 pixels wide: text (with a picker of special
// characters), font, size, style, colour, opacity, 3D, a soft shadow with
// angle, distance and radius, nine positions and a blend operation. The
// dialog changes only its preview; its callers (the main window's command,
// the browser's stamp batch) stamp their pictures with Stamp(scale).
#include "forms/DialogForm.h"
#include "imagepack/TIEBitmap.h"
#include "mytools/MyTools.h"

class QMenu;
class TImageEnView;
namespace vcl {
class TTimer;
class TMenuItem;
}

class TTNcopyright_Form : public TDialogForm {
  Q_OBJECT
public:
  explicit TTNcopyright_Form(QWidget* owner = nullptr);

  TImageEnView* ImageEnVect1;  // the preview
  vcl::TEdit* CopyrightEdit;
  vcl::TComboBox* AdvOfficeCharacterSelector2;
  vcl::TFontSelector* AdvFontSelector;
  vcl::TAdvSpinEdit *FontSize_AdvSpinEdit, *Offs_AdvSpinEdit, *Glow_AdvSpinEdit;
  vcl::TAdvGlowButton *Bold_AdvGlowButton, *Italic_AdvGlowButton, *Underline_AdvGlowButton, *Operation_AdvGlowButton;
  vcl::TColorSelector *TextColor_advcolorSelector, *Shadowcolor_AdvColorSelector, *Glow_AdvOfficeColorSelector;
  vcl::TAdvTrackBar *Transparenz_AdvTrackBar, *Slider_AdvTrackBar;
  vcl::TLabel *Transparenz_Label, *Slider_Label;
  vcl::TCheckBox *A3D_AdvOfficeCheckBox, *softshadow_AdvOfficeCheckBox, *InnerGlow_AdvOfficeCheckBox;
  vcl::TAdvFloatSpinEdit* Radius_AdvSpinEdit;
  vcl::TRadioGroup* Position_RadioGroup;
  QMenu* Operation_AdvPopupMenu;
  vcl::TTimer* Timer1;  // 200 ms: the preview follows the countdown
  int XShadow = 0, YShadow = 0, rashadow = 0;

  // Kept for the program's run.
  static long double StampScale;  // width of the picture at the first activation / 1000
  static int StampFontStyle;  // fsBold | fsItalic | fsUnderline
  static int StampBlendOp;    // the preview's blend operation
  static int StampPosition;   // 0..8
  static int StampCountdown;  // timer ticks left

  // The picture to design on; callers set it before showing the dialog.
  void SetPicture(const TIEBitmap& picture);
  // The stamp as chosen, with the font size Trunc(size x scale) (1: the preview's).
  mytools::TShadowText Stamp(long double scale) const;
  // Layer opacity of the opacity slider: Trunc(position x 2.55) with the factor
  // held as a double, so 30 gives 76 and 100 gives 254.
  static int StampOpacity(int position);
  void Render();
  void StartCountdown(int ticks);
  void Timer1Timer();
  void StyleClick();
  void Normal1Click(vcl::TMenuItem* item);  // the blend menu
  // The stamp on a picture of its own: the text layer added and merged into it.
  static void StampPicture(TIEBitmap& picture, const mytools::TShadowText& stamp);

protected:
  void FormActivate() override;
  void FormClosing() override;

private:
  TIEBitmap picture_;   // as the caller gave it
  TIEBitmap snapshot_;  // the clean, resampled preview picture
  bool firstActivation_ = true;
};
