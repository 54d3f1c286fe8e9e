#pragma once
// A colour dialog run from its menu item on the real main window: during the
// run `during` drives the real dialog as the user would, then it ends with
// `answer` (OK clicked, or Esc).
#include <gtest/gtest.h>

#include <QTest>

#include "ActionLayerWindowTest.h"

namespace mvtest {

template <class D>
class ColourDialogTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    GrayLayerActive = false;
    ProcessEvents(0);
  }
  void RunItem(const char* item, int answer, const std::function<void(D&)>& during) {
    Dialogs().Handle([=](const vcl::TDialogRequest& rq) {
      auto* d = dynamic_cast<D*>(rq.dialog);
      EXPECT_NE(d, nullptr);
      if (!d) return vcl::TDialogAnswer{vcl::mrCancel};
      d->show();
      if (during) during(*d);
      if (answer == vcl::mrOk) QTest::mouseClick(d->OK_AdvGlowButton, Qt::LeftButton);
      else QTest::keyClick(d, Qt::Key_Escape);
      return vcl::TDialogAnswer{answer};
    });
    form->findChild<QAction*>(item)->trigger();
  }
  // The document as shown (all layers merged) at one pixel.
  static TRGB Shown(TMDIChild* c, int x, int y) {
    TIEBitmap b;
    c->Layers().Render(b);
    return b.Pixel(x, y);
  }
};

}  // namespace mvtest
