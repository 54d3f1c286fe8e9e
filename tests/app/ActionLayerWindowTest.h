#pragma once
// Shared by the action-layer and undo window tests: a main window with
// documents, and the runner's globals as at start.
#include <QApplication>
#include <QTimer>
#include <QToolBar>
#include <memory>

#include "MainWindowTestSupport.h"
#include "app/Childwin.h"
#include "app/Imageprocessing_Unit.h"
#include "app/MyTools.h"
#include "app/MainWindow.h"
#include "browser/thumbnail.h"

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

}  // namespace mvtest
