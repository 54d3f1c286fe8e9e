#pragma once
// Selection properties: the outline's look and the magic wand's mode and size
// that documents take.
#include <QWidget>

#include "forms/FormSettings.h"
#include "vcl/Controls.h"

// Magic-wand mode (0..2 of the tool) and sample size.
extern int MagicWandMode, MagicWandSize;

class TSelectionDialog : public QWidget {
  Q_OBJECT
public:
  explicit TSelectionDialog(QWidget* parent = nullptr);
  // Reads (true) or writes (false) [Selektion] of Mervalo.ini, from Settings().
  void RW_Ini(bool read_ini);
  const forms::TSettings& Settings() const { return settings_; }
  vcl::TCheckBox* SelAnimated_AdvOfficeCheckBox;
  vcl::TAdvTrackBar* Intensity_AdvTrackBar;
  // The selection's look, read live by the tools.
  vcl::TCheckBox *Outer_AdvOfficeCheckBox, *CutBorder_AdvOfficeCheckBox, *filledselection_AdvOfficeCheckBox,
      *delaydisplay_AdvOfficeCheckBox;
  vcl::TColorSelector *ColorBoxColor1, *ColorBoxColor2;  // the selection's colours
  vcl::TAdvSpinEdit* Rundeck_AdvSpinEdit;                // "Radius für Rundeck"
  vcl::TRadioGroup* Magicwand_RadioGroup;                // "Pixel Inclusive", "Pixel Exclusive", "Pixel Global"
  vcl::TAdvSpinEdit* Magicwandsize_AdvSpinEdit;          // "Pixelradius für Farbauswahl"
  // The selection options the boxes ask for: sizeable, moveable, can scroll,
  // and mark outer, cut borders, filled and animated as ticked.
  uint32_t SelectionOptions() const;

private:
  forms::TSettings settings_{QStringLiteral("Selektion")};
};

extern TSelectionDialog* SelectionDialog;
