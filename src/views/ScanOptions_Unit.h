#pragma once
// The scanner's own dialog: one control per option the device describes,
// in the device's groups. Inactive options are hidden; an option the
// program may not set is shown disabled. A change goes to the device at
// once; when the device says other options changed, the dialog is built
// anew. "Scannen" closes with OK, "Abbrechen" and Esc with Cancel.
//
// The values set stay for the run: the next opening of the same device gets
// them back (RestoreOptions), so a scan from the tool button uses the
// settings last made.
#include <QHash>
#include <QString>
#include <QVariant>

#include "forms/DialogForm.h"
#include "views/Acquire.h"

class QScrollArea;

class TScanOptions_Form : public TDialogForm {
  Q_OBJECT
public:
  TScanOptions_Form(QWidget* owner, acquire::IAcquireDevice& device, bool german);

  // Reads the options and makes their controls.
  void Rebuild();
  // The control of the option called name; null when it is hidden or has none.
  QWidget* ControlOf(const QString& name) const { return controls_.value(name); }
  // Sets an option as its control would; false (after telling the user) when the device refused.
  bool SetValue(const QString& name, const QVariant& v);
  vcl::TLabel* Size_Label;  // the picture the settings give

private:
  QWidget* makeControl(const acquire::TOption& o, QWidget* parent);
  void changed(int index, const QString& name, const QVariant& v);
  void showSize();
  acquire::IAcquireDevice& device_;
  bool german_;
  QScrollArea* scroll_;
  QHash<QString, QWidget*> controls_;
  bool building_ = false;
};

namespace acquire {
// The values the user set on device id this run, in the order set.
void RememberOption(const QString& deviceId, const QString& name, const QVariant& value);
void ForgetOptions();
// Puts them back on a freshly opened device (what no longer applies is skipped).
void RestoreOptions(IAcquireDevice& device);
}  // namespace acquire
