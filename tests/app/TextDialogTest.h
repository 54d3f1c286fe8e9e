#pragma once
// The text dialogs in the main window: a window with documents, the layer
// palette, held timers, and the user of one dialog class answering its
// modal run (activated as its showing does).
#include <functional>

#include "ActionLayerWindowTest.h"
#include "app/LayerPaletteLink.h"
#include "layers/Layer_option_Unit.h"

namespace mvtest {

template <class Form>
class TextDialogTest : public WithHeldTimers<DispatchWindowTest> {
protected:
  void SetUp() override {
    WithHeldTimers<DispatchWindowTest>::SetUp();
    app::InstallLayerPalette();
    palette = new TLayer_Option_Form;
    ProcessEvents(0);
  }
  void TearDown() override {
    delete palette;
    layerpalette::Hooks() = {};
    WithHeldTimers<DispatchWindowTest>::TearDown();
  }
  // act returns true for O.K.; before, the dialog's own O.K. handler runs when asked.
  void User(std::function<bool(Form&)> act, bool ownOk = false) {
    Dialogs().Handle([act, ownOk](const vcl::TDialogRequest& rq) {
      auto* f = qobject_cast<Form*>(rq.dialog);
      vcl::TDialogAnswer a;
      a.result = vcl::mrCancel;
      if (!f) return a;
      f->FormActivate();
      if (!act(*f)) return a;
      if (ownOk) f->OK_AdvGlowButtonClick();
      a.result = vcl::mrOk;
      return a;
    });
  }
  TLayer_Option_Form* palette = nullptr;
};

}  // namespace mvtest
