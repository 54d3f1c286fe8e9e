#pragma once
// The fixture of the filter commands' tests: the real main window with the
// slide-show window that holds the scratch view (as the program's start makes
// it), and a run of a command whose real dialog the dialog seam answers.
#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <memory>
#include <type_traits>

#include "app/ActionLayerWindowTest.h"
#include "forms/EffectDialog.h"
#include "video/SlideShow.h"

namespace mvtest {

// A picture with a texture of many colours, fine steps and blocks.
inline TIEBitmap Texture(int w, int h) {
  TIEBitmap b(w, h, ie24RGB);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.SetPixel(x, y, CreateRGB((x * 37 + y * 11) % 256, (x * 5 + y * 23) % 256, ((x / 3 + y / 2) % 2) * 200 + 20));
  return b;
}

class FilterCommandTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    RightClickOnDocument = false;
    previousSnap_ = Snap_Form;
    snap_ = std::make_unique<TSnap_Form>();
    Snap_Form = snap_.get();
    ProcessEvents(0);  // the frame's first activation, before any document
  }
  void TearDown() override {
    RightClickOnDocument = false;
    EditChannel = QLatin1Char('A');
    WindowTest::TearDown();
    Snap_Form = previousSnap_;
    snap_.reset();
  }
  // A new document of that texture.
  TMDIChild* Picture(int w = 40, int h = 30) {
    TMDIChild* c = NewDoc(w, h);
    c->Layers()[0].SetBitmap(Texture(w, h), false);
    c->PictureChanged();
    return c;
  }
  // Runs command; its dialog D is shown, its pending preview computed,
  // `during` drives it, then OK or Esc ends it. Message boxes on the way get OK.
  template <class D>
  void Run(const std::function<void()>& command, int answer, const std::function<void(D&)>& during = {}) {
    Dialogs().Handle([=](const vcl::TDialogRequest& rq) {
      auto* d = dynamic_cast<D*>(rq.dialog);
      if (!d) return vcl::TDialogAnswer{vcl::mrOk};
      d->show();
      ProcessEvents(0);
      if constexpr (std::is_base_of_v<EffectDialog, D>)
        for (int i = 0; i < 30 && d->Timer1->Enabled(); ++i) d->Timer1->Fire();
      if (during) during(*d);
      if (answer == vcl::mrOk) QTest::mouseClick(d->OK_AdvGlowButton, Qt::LeftButton);
      else QTest::keyClick(d, Qt::Key_Escape);
      return vcl::TDialogAnswer{answer};
    });
    command();
  }

private:
  TSnap_Form* previousSnap_ = nullptr;
  std::unique_ptr<TSnap_Form> snap_;
};

}  // namespace mvtest
