#pragma once
// "Scanner Check": the window that chooses the acquisition source and shows
// what it can do. Each opening lists the sources afresh on a worker thread
// (network scanners can take seconds to answer), selects the stored one and
// makes it the chosen source; another choice in the list does the same.
#include <QFutureWatcher>
#include <QList>
#include <functional>

#include "forms/DialogForm.h"
#include "views/Acquire.h"

// What the window reaches of the main window.
struct TScannerTarget {
  std::function<QString()> StoredDevice;  // [Scanner] Device
  std::function<int()> StoredIndex;       // [Scanner] Index (the fallback)
  std::function<void(int index, const acquire::TSourceInfo& source)> Choose;
  std::function<void(QWidget*)> Language;
  std::function<bool()> German;
  std::function<void(QWidget*, const QString& section, bool read)> FormPos;  // window geometry
};

class TScanner_Form : public TDialogForm {
  Q_OBJECT
public:
  TScanner_Form(QWidget* owner, TScannerTarget target);
  ~TScanner_Form() override;

  vcl::TLabel* Label1;
  vcl::TComboBox* Scanner_ComboBox;
  vcl::TMemo* memInfo;

  // The sources the last listing found, in the order of the list.
  const QList<acquire::TSourceInfo>& SourceList() const { return sources_; }
  bool Listing() const { return listing_; }

  void FormActivate() override;
  void Scanner_ComboBoxChange();
  // Fills memInfo for the list's selection; with bSelectDevice the list
  // selection follows the chosen source first.
  void UpdateControlStatus(bool bSelectDevice);

signals:
  void ListingDone();

protected:
  void FormClosing() override;
  void showEvent(QShowEvent* e) override;

private:
  void listed(const QList<acquire::TSourceInfo>& list);
  TScannerTarget target_;
  QList<acquire::TSourceInfo> sources_;
  QFutureWatcher<QList<acquire::TSourceInfo>>* watcher_;
  int chosen_ = -1;
  bool listing_ = false, filling_ = false;
};
