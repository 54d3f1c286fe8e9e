#pragma once
// The gradient colour picker: the small modal window in which the user picks
// the colour of one gradient stop. The caller presets HSVBox1 with the
// stop's colour and, after OK, reads Shape1's colour. The window shows the
// chosen colour in RGB, HSV and Lab, and the colour under the mouse in its
// two read-out labels.
#include "forms/DialogForm.h"
#include "vcl/HSVBox.h"

// Lab of a colour as the picture library stores it in three bytes: sRGB with
// its gamma curve, white point D65; L = Trunc(L* x 2.55) (0..255), a and b
// the signed bytes Trunc((f(x) - f(y)) x 500) and Trunc((f(y) - f(z)) x 200).
struct TLabBytes {
  int L = 0;  // 0..255
  int a = 0, b = 0;  // -128..127
};
TLabBytes ColorToLabBytes(vcl::TColor c);

class TGradientColor_Form : public TDialogForm {
  Q_OBJECT
public:
  explicit TGradientColor_Form(QWidget* owner = nullptr);

  vcl::THSVBox* HSVBox1 = nullptr;
  vcl::TAdvShape* Shape1 = nullptr;
  vcl::TLabel* RL = nullptr;
  vcl::TLabel* HSV_L = nullptr;
  vcl::TAdvEdit *Red_AdvEdit = nullptr, *Green_AdvEdit = nullptr, *Blue_AdvEdit = nullptr;
  vcl::TAdvEdit *Hue_AdvEdit = nullptr, *Sat_AdvEdit = nullptr, *Val_AdvEdit = nullptr;
  vcl::TAdvEdit *L_AdvEdit = nullptr, *a_AdvEdit = nullptr, *b_AdvEdit = nullptr;

  // The box's colour became the choice: the swatch and the nine fields follow.
  void HSVBox1Change();
  // The labels read out a colour (the one under the mouse, or the choice).
  void ShowReadout(vcl::TColor c);
  void FormActivate() override;

protected:
  void mouseMoveEvent(QMouseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
};
