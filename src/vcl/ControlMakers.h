#pragma once
// Named controls made in one line, for the builders of every window: the
// object name is the one the settings, the language walk and tests find; a
// Tag of 0 is left unset (the control keeps its own text).
#include <QStringList>

#include "vcl/Controls.h"

namespace vcl {

TAdvTrackBar* NewTrack(QWidget* parent, const char* name, int min, int max, int pos, int tag = 0);
TCheckBox* NewCheck(QWidget* parent, const char* name, const char* caption, int tag = 0, bool checked = false);
TLabel* NewLabel(QWidget* parent, const char* name, const char* caption, int tag = 0);
TAdvGlowButton* NewButton(QWidget* parent, const char* name, const char* caption, const char* hint = nullptr);
TAdvSpinEdit* NewSpin(QWidget* parent, const char* name, int min, int max, int value, const char* hint = nullptr);
TColorSelector* NewColor(QWidget* parent, const char* name, TColor color, const char* hint = nullptr);
TAdvOfficeCheckBox* NewOfficeCheck(QWidget* parent, const char* name, const char* caption, bool checked = false,
                                   const char* hint = nullptr);
TRadioGroup* NewRadio(QWidget* parent, const char* name, const char* caption, const QStringList& items, int index = 0);

}  // namespace vcl
