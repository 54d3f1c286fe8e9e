#pragma once
// The preferences window. The layer palette reads its check boxes as the
// preferences for new layers; the main window mirrors some settings into it.
#include <QWidget>

#include "vcl/Controls.h"

class TProperties_Form : public QWidget {
  Q_OBJECT
public:
  explicit TProperties_Form(QWidget* parent = nullptr);

  vcl::TPageControl* PageControl1;
  vcl::TCheckBox *LayerLocked_CheckBox, *AspectRatio_CheckBox, *LayerNotVisible_CheckBox, *DrawOuter_CheckBox,
      *Frame_CheckBox, *CroppedLayer_AdvOfficeCheckBox, *RotateLayer_AdvOfficeCheckBox, *VisibleAll_CheckBox;
  vcl::TRadioGroup* Cursor_RadioGroup;       // cursor of the painting tools
  vcl::TCheckBox* CursorKoord_CheckBox;     // show cursor coordinates
  vcl::TCheckBox* SaveChanges_CheckBox;     // "Änderungen speichern"
  vcl::TCheckBox* UpdateByStart_CheckBox;   // look for an update at start
};

extern TProperties_Form* Properties_Form;
