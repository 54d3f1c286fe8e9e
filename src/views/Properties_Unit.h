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
  // The pointers: painting tools, other tools (0 standard, 1 with the
  // diameter's outline, 2 cross-hair, 3 cross-hair with the outline).
  vcl::TRadioGroup *Malwerkzeug_Groupbox, *Werkzeug_Groupbox;
  // The brush's footprint: round or square, how round and turned.
  vcl::TRadioGroup* CursorStyle_Groupbox;
  vcl::TAdvTrackBar *Rundheit_TrackBar, *WinkelEllipse_TrackBar;
  vcl::TLabel *Rundheit_Label, *WinkelEllipse_Label;
  // The outline's look: colour, pen style, transparency.
  vcl::TColorSelector* BrushDm_ColorSelector;
  vcl::TComboBox* BrushDm_PenStyle_ComboBox;
  vcl::TAdvTrackBar* BrushDm_Transparenz_TrackBar;
  // Rotations and straightening: the quality (antialias mode) and cropping the transparent corners.
  vcl::TRadioGroup* RotateQuality_AdvRadioGroup;
  vcl::TCheckBox* clearRotTranz_CheckBox;
  void ShowFootprintLabels();
  vcl::TCheckBox* CursorKoord_CheckBox;     // show cursor coordinates
  vcl::TCheckBox* SaveChanges_CheckBox;     // "Änderungen speichern"
  vcl::TCheckBox* UpdateByStart_CheckBox;   // look for an update at start
};

extern TProperties_Form* Properties_Form;
