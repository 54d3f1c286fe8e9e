#pragma once
// Shared by the action-layer and undo window tests: a main window with
// documents, and the runner's globals as at start.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <memory>

#include "HeldTimers.h"
#include "MainWindowTestSupport.h"
#include "app/Childwin.h"
#include "app/DialogRegistry.h"
#include "app/Imageprocessing_Unit.h"
#include "app/MainWindow.h"
#include "browser/thumbnail.h"
#include "mytools/MyTools.h"
#include "vcl/Timers.h"

namespace mvtest {

class WindowTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    EditChannel = QLatin1Char('A');
    MaskEditActive = false;
    ActionSelActive = false;
    DocControlsEnabled = false;  // the first document enables the document controls
    RunnerViews() = TRunnerViews();
    browser = std::make_unique<TThumbnail_form>();
    Thumbnail_form = browser.get();
    form = std::make_unique<TForm1>();
    form->show();
  }
  void TearDown() override {
    // Documents close the way the user closes them, before the frame goes:
    // a frame torn down with documents inside reports their deactivation
    // while they are half destroyed.
    if (form)
      for (TMDIChild* c : form->MDIChildren()) {
        c->Changed = c->pdfsave = false;
        c->close();
      }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    form.reset();
    Thumbnail_form = nullptr;
    browser.reset();
    RunnerViews() = TRunnerViews();
    EditChannel = QLatin1Char('A');
    ShellTest::TearDown();
  }
  TMDIChild* NewDoc(int w = 40, int h = 30, TRGB fill = TRGB{10, 20, 30}) {
    auto* c = new TMDIChild();
    c->SetCaption(QStringLiteral("Bild"));
    TIEBitmap b(w, h);
    b.Fill(fill);
    c->SetPicture(b);
    form->AdoptMDIChild(c);
    return c;
  }
  static TRGB Px(TMDIChild* c, int layer, int x, int y) { return c->Layers()[layer].Bitmap().Pixel(x, y); }
  std::unique_ptr<TThumbnail_form> browser;
  std::unique_ptr<TForm1> form;
};

// The dispatcher's tests: no right click noted, no repeat pending, no mask
// edit, and the main window's first activation done before any command.
class DispatchWindowTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    RightClickOnDocument = false;
    DialogRepeatApply = false;
    GrayLayerActive = false;
    ProcessEvents(0);
  }
  void TearDown() override {
    RightClickOnDocument = false;
    DialogRepeatApply = false;
    GrayLayerActive = false;
    WindowTest::TearDown();
  }
};

// The tone windows' tests: timers held (the tests tick them), the main
// window's first activation done, and a ramp picture to map.
class ToneWindowTest : public WithHeldTimers<WindowTest> {
protected:
  void SetUp() override {
    WithHeldTimers<WindowTest>::SetUp();
    GrayLayerActive = false;
    ProcessEvents(0);
  }
  // The next dialog of type Dialog: shown, its controls set by `during`, the
  // preview computed, then OK (a click) or Esc.
  template <class Dialog>
  void Answer(bool ok, const std::function<void(Dialog&)>& during) {
    Dialogs().Handle([=](const vcl::TDialogRequest& rq) {
      auto* d = qobject_cast<Dialog*>(rq.dialog);
      EXPECT_NE(d, nullptr);
      if (!d) return vcl::TDialogAnswer{vcl::mrCancel};
      d->show();
      during(*d);
      d->PreviewNow();
      if (ok) QTest::mouseClick(d->OK_AdvGlowButton, Qt::LeftButton);
      else QTest::keyClick(d, Qt::Key_Escape);
      return vcl::TDialogAnswer{ok ? vcl::mrOk : vcl::mrCancel};
    });
  }
  // 256 wide: row 0 a grey ramp, row 1 (x, 255 - x, x / 2), further rows white.
  TMDIChild* Ramp(int rows = 2) {
    TMDIChild* c = NewDoc(256, rows, TRGB{255, 255, 255});
    for (int x = 0; x < 256; ++x) {
      c->Layers()[0].Bitmap().SetPixel(x, 0, CreateRGB(x, x, x));
      c->Layers()[0].Bitmap().SetPixel(x, 1, CreateRGB(x, 255 - x, x / 2));
    }
    return c;
  }
};

}  // namespace mvtest
