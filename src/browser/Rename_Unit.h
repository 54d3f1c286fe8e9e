#pragma once
// "Umbenennen/Rename": the options of the browser's batch rename (the new
// name, one of three date modes or the numbered standard, a question per
// file). The renaming itself is the browser's (TThumbnail_form::Rename1Click)
// with the rules of RenameRules.h.
#include "browser/RenameRules.h"
#include "forms/DialogForm.h"

class TRename_Form : public TDialogForm {
  Q_OBJECT
public:
  explicit TRename_Form(QWidget* owner = nullptr);
  vcl::TEdit* NewName_Edit;
  vcl::TCheckBox *Date_CheckBox, *Time_CheckBox, *DateTimeFilename_CheckBox, *Einzeln_CheckBox;
  // The mode of the checked box (none: the numbered standard).
  renaming::TRenameMode Mode() const;
};
