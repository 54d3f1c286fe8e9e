#pragma once
// A dialog a main-window command makes for one call: released on every way
// out of the command, shown modally with its settings written as it closes.
#include <QPointer>

#include "vcl/Dialogs.h"

template <class D>
struct TOwnedDialog {
  QPointer<D> d;
  explicit TOwnedDialog(QWidget* owner) : d(new D(owner)) {}
  TOwnedDialog(const TOwnedDialog&) = delete;
  TOwnedDialog& operator=(const TOwnedDialog&) = delete;
  ~TOwnedDialog() {
    if (d) d->deleteLater();
  }
  D* operator->() const { return d; }
  // Shows it modally; its settings are written as it closes. False on any
  // other answer than OK, or when the dialog went meanwhile.
  bool Ok() {
    const bool ok = vcl::ShowModal(d) == vcl::mrOk;
    if (d) d->FormClose();
    return ok && d;
  }
};
