#pragma once
// "Füll_Farbe": the modeless window of the fill tool's colour and tolerance.
// The colour wheel (vcl/ColorWheel.h) picks the colour (drag picking with the
// left button), white, black and the last used colour are one click away,
// the colour dialog goes through the dialog seam; the tolerance per channel
// (1..255) is also the magic wand's, one for all channels with "alle Farben
// ändern" after a 100-ms tick. What it sets in the main window goes through
// Target. Its place is [Fill] of Mervalo.ini.
#include <QWidget>
#include <functional>

#include "vcl/ColorWheel.h"
#include "vcl/Controls.h"
#include "vcl/Timers.h"

// What the window reads and sets in the main window.
struct TFillTarget {
  std::function<vcl::TColor()> Foreground;           // the foreground swatch
  std::function<void(vcl::TColor)> SetForeground;
  std::function<void(vcl::TColor)> SetFillColor;     // fill_color
  std::function<int()> FillDif;                      // fill_dif
  std::function<void(int)> SetTolerance;             // Ra_AdvGlowButton, Magic_toleranz, the wand
};

class TFill_Form : public QWidget {
  Q_OBJECT
public:
  explicit TFill_Form(QWidget* parent = nullptr);
  TFillTarget Target;

  // Each showing: the wheel from the foreground colour, the tolerance from fill_dif.
  void FormActivate();
  // A colour chosen (wheel, panels, colour dialog): the label and fill_color take it.
  void Choose(vcl::TColor c);
  void OK_ButtonClick();
  void Cancel_ButtonClick();
  void ApplyTolerance();
  vcl::TColor FillColor() const { return colour_; }
  vcl::TColor LastColor() const { return last_; }
  int Tolerance() const { return tolerance_; }

  vcl::TColorWheel* Image1 = nullptr;
  vcl::TLabel* Color_Label = nullptr;
  vcl::TButton *Forground = nullptr, *Background = nullptr, *White = nullptr, *Black = nullptr;
  vcl::TAdvGlowButton* Color_SpeedButton = nullptr;
  vcl::TAdvSpinEdit* RedEdit1 = nullptr;  // the brush slider writes it while the fill tool is chosen
  vcl::TAdvSpinEdit *GreenEdit1 = nullptr, *BlueEdit1 = nullptr;
  vcl::TCheckBox* All_CheckBox = nullptr;
  vcl::TButton *OK_Button = nullptr, *Cancel_Button = nullptr;
  vcl::TTimer* Timer1 = nullptr;
  int ChannelTolerance[3] = {5, 5, 5};

protected:
  void showEvent(QShowEvent* e) override;

private:
  void swatch(vcl::TButton* b, vcl::TColor c);
  void close(bool write);
  vcl::TColor colour_ = 0xFFFFFF, last_ = 0xFFFFFF, selected_ = 0xFFFFFF;
  int tolerance_ = 5;
};

extern TFill_Form* Fill_Form;
