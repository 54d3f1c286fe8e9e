#pragma once
// The 3D text dialog "Text": the text, its font and its 3D look (face
// gradient or texture, edge, shadow), tried out on a preview label that
// floats over a copy of the document picture, where double clicks print
// trial copies. Created once and reused; the main window runs it modally and
// on O.K. hands its look (shared, not copied) to the document's label.
#include <QDialog>
#include <QFont>
#include <functional>
#include <memory>

#include "forms/DialogForm.h"
#include "imagepack/TIEBitmap.h"
#include "text/Font3D.h"
#include "text/Text3DSettings.h"
#include "vcl/Controls.h"
#include "vcl/Timers.h"

class QFontDialog;
class TImageEnView;
class TSmoothLabel3D;

// The font dialog of the text: scalable fonts only, with style, size and colour.
class TTextFontDialog : public QDialog {
  Q_OBJECT
public:
  TTextFontDialog(const QFont& font, vcl::TColor color, QWidget* parent = nullptr);
  QFont SelectedFont() const;
  void SetSelectedFont(const QFont& f);
  vcl::TColor SelectedColor() const;
  void SetSelectedColor(vcl::TColor c);
  QFontDialog* Fonts = nullptr;
  vcl::TColorSelector* FontColor_ColorSelector = nullptr;
};

class TText_Form : public TDialogForm {
  Q_OBJECT
public:
  explicit TText_Form(QWidget* parent = nullptr);
  ~TText_Form() override;

  // What the font dialog chose last (and [TxtForm] keeps).
  struct TFontChoice {
    QFont Font;
    vcl::TColor Color = vcl::clBlack;
  };
  TFontChoice FontDialog1;
  // The colours the three colour buttons chose last.
  vcl::TColor FromColor = 255, ToColor = 65535, ShadowColor = 8421504;

  vcl::TEdit* Text_Edit = nullptr;
  // Every change of the text (the main window keeps it as its last text).
  std::function<void(const QString&)> OnTextChanged;
  vcl::TAdvGlowButton *Font_AdvGlowButton = nullptr, *FromCol_AdvGlowButton = nullptr, *ToCol_AdvGlowButton = nullptr,
                      *ShadowCol_AdvGlowButton = nullptr;
  vcl::TCheckBox *Grad3DVert_CheckBox = nullptr, *Grad3DHoriz_CheckBox = nullptr;
  vcl::TEdit* AdvFileNameEdit1 = nullptr;
  vcl::TAdvGlowButton* Browse_AdvGlowButton = nullptr;
  vcl::TCheckBox* Sm3d_CheckBox = nullptr;
  vcl::TAdvSpinEdit *Effectstyle = nullptr, *Effectcolorhight = nullptr;
  vcl::TColorSelector* Effect_ColorSelector = nullptr;
  vcl::TCheckBox *Shadow3D_CheckBox = nullptr, *Diffuse3D_CheckBox = nullptr, *Flying3D_CheckBox = nullptr;
  vcl::TAdvTrackBar *shadowangle_TrackBar = nullptr, *ShadowStrong_TrackBar = nullptr;
  vcl::TAdvSpinEdit *Shadow_Width = nullptr, *Margin_AdvSpinEdit = nullptr;
  vcl::TCheckBox* Tr_CheckBox = nullptr;
  vcl::TColorSelector* BackColor_ColorSelector = nullptr;
  vcl::TAdvGlowButton* Clear_AdvGlowButton = nullptr;
  TImageEnView* ImageEnView1 = nullptr;
  TSmoothLabel3D* SmoothLabel3D = nullptr;
  vcl::TTimer* Timer1 = nullptr;

  // The look of the preview label, which the document's label shares after O.K.
  std::shared_ptr<TFont3D> Font3D() const;
  // The dialog's font as the 3D text output takes it.
  vcl::TFont OutputFont() const;
  // The document picture the trial area starts from (and "Löschen" brings back).
  void SetPicture(const TIEBitmap& picture);

  // Modal through the dialog seam; true for O.K. with a text (an empty text
  // is the same as Cancel).
  bool Execute();
  // The controls as the 3D settings take them.
  font3d::TText3DSettings Settings3D() const;

  // The buttons and controls, as their clicks and changes run them.
  void Font_AdvGlowButtonClick();
  void ColourButtonClick(vcl::TAdvGlowButton* button);
  void GradientCheckClick(vcl::TCheckBox* box);
  void AdvFileNameEdit1Change();
  void Browse_AdvGlowButtonClick();
  void SettingChange();  // a spin or track bar: clamps, "3D Effect" off, timer
  void Effect_ColorSelectorSelect();
  void BackColor_ColorSelectorSelect();
  void Timer1Timer();
  void SmoothLabel3DDblClick();
  void Clear_AdvGlowButtonClick();
  void OK_AdvGlowButtonClick() override;

protected:
  void FormActivate() override;
  void FormClosing() override;

private:
  void buildControls();
  void showButtonColours();
  void restartTimer();
  void setGradient(bool on, TSmoothFontGradientKind kind);
  TIEBitmap picture_;
  bool dragging_ = false;
  bool syncing_ = false;
};

extern TText_Form* Text_Form;
