#pragma once
// "setze Datum & Zeit ": a new capture date and time for every selected
// JPEG file of the browser. The date goes into the files' EXIF block in
// place (their picture data stays as it is); files it could not be written
// into are reported. Lives for the program's run.
#include <QDateTime>
#include <QStringList>
#include <functional>

#include "browser/BrowserBatch.h"
#include "forms/DialogForm.h"

class QDateEdit;
class QTimeEdit;

class TDateTime_Form : public TDialogForm {
  Q_OBJECT
public:
  explicit TDateTime_Form(QWidget* parent = nullptr);
  vcl::TEdit *New_Date, *New_Time, *comment;
  QDateEdit* DatePicker;
  QTimeEdit* TimePicker;
  vcl::TAdvGlowButton* SetTime_Button;
  // Set by the browser before each showing.
  std::function<QStringList()> Selection;
  std::function<browser::TBrowserBatch()> Batch;
  std::function<void(QWidget*)> Language;
  QDateTime Chosen() const;
  void SetTime_ButtonClick();

protected:
  void FormActivate() override;
};

extern TDateTime_Form* DateTime_Form;
