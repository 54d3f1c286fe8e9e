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

private:
  forms::TSettings settings_{QStringLiteral("Selektion")};
};

extern TSelectionDialog* SelectionDialog;
