#pragma once
// "Stift Füllfarbe": the fill colour, fill style and pen style of the shape
// tool, chosen in a hue ring around a shade square, with white and black
// fields, the colour dialog, red/green/blue entries and read-outs. OK writes
// the three fields of the main window it was given; nothing else changes.
#include <QImage>

#include "forms/DialogForm.h"

class QLabel;

// The fields the dialog reads on activation and writes on OK.
struct TPenBrushTarget {
  int* PenBrush_color = nullptr;  // 0x00BBGGRR
  int* penbrush_style = nullptr;  // brush style index 0..7
  int* pen_Style = nullptr;       // pen style index 0..7
};

class TPenBrushColor_Form : public TDialogForm {
  Q_OBJECT
public:
  TPenBrushColor_Form(QWidget* owner, TPenBrushTarget target);

  // The picture's points (picture coordinates) the mouse acts on.
  void Image1MouseDown(QPoint p);
  void Image1MouseMove(QPoint p);
  void WhiteClick();
  void BlackClick();
  void Color_SpeedButtonClick();
  void EditsChange();
  void LabelClick(int channel);  // 0 red, 1 green, 2 blue: "Colorinput"
  uint32_t ChosenColor() const { return chosen_; }

  QLabel* Image1 = nullptr;
  QImage Picture;  // 147 x 146
  QWidget *White = nullptr, *Black = nullptr;
  vcl::TSpeedButton* Color_SpeedButton = nullptr;
  vcl::TLabel *Color_Label = nullptr, *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
  vcl::TAdvSpinEdit *Red_Edit = nullptr, *Green_Edit = nullptr, *Blue_Edit = nullptr;
  vcl::TComboBox *AdvPenStyleSelector1 = nullptr, *AdvBrushStyleSelector1 = nullptr;
  bool new_color = false;

protected:
  void FormActivate() override;
  void OK_AdvGlowButtonClick() override;
  void Cancel_AdvGlowButtonClick() override;

private:
  void choose(uint32_t c, bool edits);
  void showReadout(uint32_t c);
  void redraw();
  TPenBrushTarget target_;
  uint32_t chosen_ = 0;
  bool settingEdits_ = false;
};
