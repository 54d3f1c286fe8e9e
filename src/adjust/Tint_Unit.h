#pragma once
// The tint dialog "Tint (entfärben)": ten check boxes choose what loses its
// colour (shadows, midtones, highlights, six colour families, and which grey
// formula); every click recomputes the action layer at once from the
// dialog's own snapshot.
#include <array>

#include "adjust/TintPass.h"
#include "forms/EffectDialog.h"

class TTint_Form : public EffectDialog {
  Q_OBJECT
public:
  explicit TTint_Form(QWidget* owner = nullptr);
  void Preview() override;
  void Tiefen_CheckBoxClick();
  TTintOptions Options() const;

  vcl::TCheckBox *Tiefen_CheckBox = nullptr, *Mitten_CheckBox = nullptr, *Lichter_CheckBox = nullptr,
                 *Red_CheckBox = nullptr, *Green_CheckBox = nullptr, *Blue_CheckBox = nullptr,
                 *Yellow_CheckBox = nullptr, *Cyan_CheckBox = nullptr, *Magenta_CheckBox = nullptr,
                 *Opt_CheckBox = nullptr;
};
