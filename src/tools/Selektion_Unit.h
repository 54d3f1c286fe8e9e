#pragma once
// Selection properties "Selection Eigenschaften": the grips' look, the magic
// wand's mode, size and black-hole filter, the selection's display options
// and the paste intensity. The tools read the option boxes live; every new
// document takes the stored magic-wand mode and size.
#include <QWidget>
#include <functional>

#include "forms/FormSettings.h"
#include "vcl/Controls.h"

// Magic-wand mode (0..2 of the tool) and sample size.
extern int MagicWandMode, MagicWandSize;

// What the dialog reaches of the main window.
struct TSelectionTarget {
  std::function<bool()> HasDocument;
  // The intensity slider moved: only a pending paste or pasted layer takes it.
  std::function<void(int intensity)> Intensity;
  // The grip look changed (size, two colours, six grips).
  std::function<void()> GripsChanged;
};

class TSelectionDialog : public QWidget {
  Q_OBJECT
public:
  explicit TSelectionDialog(QWidget* parent = nullptr);
  TSelectionTarget Target;
  // Reads (true) or writes (false) [Selektion] and [Selection] of Mervalo.ini.
  // Without a document the magic wand's and the grips' stored values stay.
  void RW_Ini(bool read_ini);
  const forms::TSettings& Settings() const { return settings_; }
  // "Grip"
  vcl::TAdvSpinEdit* Grip_size;
  vcl::TColorSelector *ColorBoxColor1, *ColorBoxColor2;  // the grips' colours
  vcl::TCheckBox* ExtendedSelection_AdvOfficeCheckBox;  // six grips
  // "Magicwand"
  vcl::TRadioGroup* Magicwand_RadioGroup;                // "Pixel Inclusive", "Pixel Exclusive", "Pixel Global"
  vcl::TCheckBox* Maxfilter_AdvOfficeCheckBox;           // "remove Black hole"
  vcl::TAdvSpinEdit* Magicwandsize_AdvSpinEdit;          // "Pixelradius für Farbauswahl"
  // The selection's display, read live by the tools.
  vcl::TCheckBox *SelAnimated_AdvOfficeCheckBox, *Outer_AdvOfficeCheckBox, *CutBorder_AdvOfficeCheckBox,
      *filledselection_AdvOfficeCheckBox, *Scroll_AdvOfficeCheckBox, *delaydisplay_AdvOfficeCheckBox;
  vcl::TAdvTrackBar* Intensity_AdvTrackBar;              // 1..255, the paste's intensity
  vcl::TAdvSpinEdit* Rundeck_AdvSpinEdit;                // "Radius für Rundeck"
  vcl::TAdvGlowButton *OK_AdvGlowButton, *Cancel_AdvGlowButton;
  // The selection options the boxes ask for: sizeable and moveable always,
  // and each ticked box's bit (animated 1, filled 8, cut borders 16, mark
  // outer 32, can scroll 64).
  uint32_t SelectionOptions() const;
  struct TOptionBit {
    vcl::TCheckBox* TSelectionDialog::*box;
    uint32_t bit;
  };
  static const std::vector<TOptionBit>& OptionBits();

protected:
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

private:
  forms::TSettings settings_{QStringLiteral("Selektion")};
  forms::TSettings grips_{QStringLiteral("Selection")};
};

extern TSelectionDialog* SelectionDialog;
