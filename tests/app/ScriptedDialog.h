#pragma once
// Stand-ins for dialogs that are not built yet: a dialog with the fields its
// key's apply reads (forms/TextDialogFields.h, forms/FilterDialogFields.h) and a
// view where the fields name one, registered as the key's dialog; the test
// plays the user in it.
#include <QDialog>
#include <functional>

#include "MervaloTest.h"
#include "app/DialogRegistry.h"
#include "imagepack/view/TImageEnVect.h"

namespace mvtest {

template <class Fields>
class TScripted : public QDialog, public Fields {
public:
  explicit TScripted(QWidget* owner) : QDialog(owner), view(new TImageEnVect(this)) {
    if constexpr (requires(Fields f) { f.View; }) this->View = view;
    if constexpr (requires(Fields f) { f.ImageEnView1; }) this->ImageEnView1 = view;
    if constexpr (requires(Fields f) { f.ImageEnVect1; }) this->ImageEnVect1 = view;
  }
  TImageEnVect* view;
};

// Registers the scripted dialog of a key (setUp runs on each one made) and,
// with a user, answers its modal run: OK when the user returns true.
template <class Fields>
bool ScriptDialog(DialogScript& dialogs, const char* key, std::function<void(TScripted<Fields>&)> setUp,
                  std::function<bool(TScripted<Fields>&)> user) {
  const bool registered = dispatch::RegisterDialog(key, [setUp](QWidget* owner) -> QDialog* {
    auto* d = new TScripted<Fields>(owner);
    if (setUp) setUp(*d);
    return d;
  });
  if (user)
    dialogs.Handle([user](const vcl::TDialogRequest& rq) {
      auto* d = dynamic_cast<TScripted<Fields>*>(rq.dialog);
      vcl::TDialogAnswer a;
      a.result = d && user(*d) ? vcl::mrOk : vcl::mrCancel;
      return a;
    });
  return registered;
}

}  // namespace mvtest
