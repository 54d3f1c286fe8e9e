#pragma once
// "Neues ExifDatum": the shift of the browser's date tool. Days, hours and
// minutes, with the first picture's capture date and the shifted one shown.
#include <QDateTime>
#include <functional>

#include "forms/DialogForm.h"

class TExifDateKorr_Form : public TDialogForm {
  Q_OBJECT
public:
  explicit TExifDateKorr_Form(QWidget* owner = nullptr);
  vcl::TAdvSpinEdit *Day_AdvSpinEdit, *Hour_AdvSpinEdit, *Minute_AdvSpinEdit;
  vcl::TEdit *Orig_AdvEdit, *New_AdvEdit;
  // The first picture's capture date (a fixed date for a picture without one).
  QDateTime Original = QDateTime(QDate(2001, 1, 1), QTime(12, 0));
  std::function<void(QWidget*)> Language;
  // The shifted date for the values as they stand.
  QDateTime Shifted() const;
  void Recompute();

protected:
  void FormActivate() override;
};
