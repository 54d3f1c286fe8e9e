#pragma once
// "Rotieren": the direction of the browser's batch rotate and whether the
// turned pictures get a new name with a direction marker ("_l90", "_r90",
// "_180"). JPEG pictures are turned losslessly; the run is the browser's
// (TThumbnail_form::Rotate1Click).
#include "forms/DialogForm.h"

class TRotate_Form : public TDialogForm {
  Q_OBJECT
public:
  explicit TRotate_Form(QWidget* owner = nullptr);
  enum TDirection { Left90 = 0, Right90 = 1, Half = 2 };
  vcl::TRadioButton *left_RadioButton, *right90_RadioButton, *Right180_RadioButton;
  vcl::TCheckBox* NewName_CheckBox;
  vcl::TLabel* Statictext;
  TDirection Direction() const;
  // The pattern label for the choice ("Filename_r90.xxx", nothing without a new name).
  void ShowPattern();
  // "90° nach links", "90° nach rechts", "180°".
  static QString DirectionText(TDirection d);
  // The target of source: the first marker taken out, then with a new name
  // the chosen one put before the last dot of the file name (".jpeg" too).
  static QString Target(const QString& source, TDirection d, bool newName);
};
