#pragma once
// The radial-blur program's window "RadialBlur": the store's picture blurred
// radially around a clicked centre, along a direction, or as a blur
// transition, previewed as the sliders move. "Anwenden" writes the result
// to the store and ends with 0; "Abbrechen" empties the store and ends with
// 1 without writing the settings; closing the window any other way ends
// with 1 too (no result), the settings written. [RadialBlur] of Mervalo.ini
// is read at creation and written at close.
#include <QLabel>
#include <QWidget>

#include "companions/RadialBlur.h"
#include "imagepack/view/TImageEnView.h"
#include "vcl/Controls.h"

class TRadialBlurForm : public QWidget {
  Q_OBJECT
public:
  explicit TRadialBlurForm(const QString& iniFile, QWidget* parent = nullptr);
  ~TRadialBlurForm() override;

  // Takes the store's picture as the source, the centre in its middle, and
  // computes the preview; false (with the reason) when the store holds no
  // usable picture.
  bool TakePicture(QString* error);
  void UpdateFX();
  // A mode box clicked: the other two cleared, the controls of the mode on.
  void ModeClicked(vcl::TCheckBox* box);
  void SetCentre(QPoint p, bool recompute);
  void OK_AdvGlowButtonClick();
  void AdvGlowButton1Click();
  void AdvGlowButton2Click();
  void RW_Ini(bool write);
  whirl::TBlurSettings Settings() const;

  TImageEnView* ImageEnView1;
  vcl::TLabel* GradientLabel1;
  vcl::TAdvTrackBar *RadialBlur_AdvTrackBar, *Inc_AdvTrackBar, *Angle_AdvTrackBar;
  QLabel *BlurLabel, *IncLabel, *AngleLabel;
  vcl::TCheckBox *RadialBlur_CheckBox, *Directional_CheckBox, *Transition_checkbox;
  vcl::TAdvGlowButton *OK_AdvGlowButton, *AdvGlowButton1, *AdvGlowButton2;
  TIEBitmap Image1;  // the source picture
  QPoint Centre;
  int ExitCode = 1;
  int Computations = 0;  // previews computed so far

protected:
  void closeEvent(QCloseEvent* e) override;

private:
  void labels();
  QString iniFile_;
  bool cancelled_ = false;
  fx::TGfxEngine engine_;
};
