// The "Effekte FX" dialog and its command: the preview filled by the real
// engine, "Anwenden" held back until the current run's last block is in, the
// split view read from painted pixels, the settings across a restart, and the
// document's layers and undo list after OK and after Esc.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>
#include <chrono>
#include <thread>

#include "app/ActionLayerWindowTest.h"
#include "filters/FilterCommandTest.h"
#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "EffectsFXWait.h"
#include "fxengine/EffectsFXDialog.h"
#include "fxengine/FakeEffects.h"
#include "vcl/IniFiles.h"
#include "vcl/Timers.h"

using fx::TEffekteFX_Form;
using mvtest::ProcessEvents;
using mvtest::Texture;

namespace {

// The engine's table with ZoomBlur waiting at the test's gate before each block.
std::span<const fx::TGfxEffect> GatedTable() {
  // The static vector is filled once, on the first call, and outlives each test, so the returned
  // span stays valid for as long as a dialog uses it. Except for row 3, the rows are the engine's
  // own.
  static const std::vector<fx::TGfxEffect> rows = [] {
    std::vector<fx::TGfxEffect> r(fx::GfxDispatchTable().begin(), fx::GfxDispatchTable().end());
    // The gate pointer is read again for each block, so this one shared table also works without a
    // gate. The call goes on to the engine's table, not to rows[3], which would call itself
    // without end.
    r[3].routine = [](fx::TGfxBlock& b) {
      if (fxtest::g_gate) fxtest::g_gate->Enter(0, b.rect);
      fx::GfxDispatchTable()[3].routine(b);
    };
    return r;
  }();
  return rows;
}

// The sizes are compared first, as the loop reads b with a's dimensions. Each row compares width
// times three bytes, 150 for a 50 pixel row, so padding behind the pixels and a separate alpha
// channel play no part.
bool SameBytes(const TIEBitmap& a, const TIEBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    if (std::memcmp(a.ScanLine(y), b.ScanLine(y), size_t(a.Width()) * 3) != 0) return false;
  return true;
}

// The engine's own result for that request on that picture.
TIEBitmap EngineResult(const TIEBitmap& picture, const fx::TGfxValues& request) {
  // The expected picture is computed anew from the request the dialog really used. The tests thus
  // check that the dialog passes on the engine's result, not that the effect's arithmetic is
  // right.
  return fxtest::ThroughEngine(std::make_shared<TIEBitmap>(picture), request, 3);
}

// Both helpers mask the alpha byte away, as qRgb sets it to 255 and a painted frame may hold
// another value. Only the three colour bytes are compared.
QRgb ScreenPixel(const QImage& frame, int x, int y) { return frame.pixel(x, y) & 0xFFFFFF; }
QRgb PictureRgb(const TIEBitmap& b, int x, int y) {
  const TRGB p = b.Pixel(x, y);
  return qRgb(p.r, p.g, p.b) & 0xFFFFFF;
}

class EffectsFX : public mvtest::WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    // With the timers held, a test fires the repaint timer itself instead of depending on elapsed
    // time.
    vcl::testing::HoldTimers(true);
    ProcessEvents(0);
  }
  void TearDown() override {
    // Takes away the gated table a test may have set; otherwise the next test's dialog would run
    // its blocks through it.
    fx::SetEffectTableForDialogs({});
    vcl::testing::HoldTimers(false);
    WindowTest::TearDown();
  }
  // The picture is set before the dialog is shown, because the first run starts on opening. The
  // dialog comes back with that run possibly still going, so a caller waits with WaitReady before
  // it reads Result().
  std::unique_ptr<TEffekteFX_Form> Open(const TIEBitmap& picture) {
    auto d = std::make_unique<TEffekteFX_Form>(nullptr);
    d->SetPicture(picture);
    d->show();
    ProcessEvents(0);
    return d;
  }
  static bool WaitReady(TEffekteFX_Form& d) { return mvtest::WaitEffectReady(d); }
};

TEST_F(EffectsFX, OpensOnZoomBlurHighAndStartsAtOnce) {
  // Declared before the dialog and so destroyed after it: the gate still exists while the dialog
  // goes down.
  fxtest::GateScope gs;
  fx::SetEffectTableForDialogs(GatedTable());
  const TIEBitmap pic = Texture(60, 40);
  auto d = Open(pic);
  EXPECT_EQ(d->windowTitle(), "Filter Effekte FX");
  EXPECT_EQ(d->cmbFX->count(), 29);
  EXPECT_EQ(d->cmbFX->ItemIndex(), 3);
  const fx::TGfxValues& r = d->Runner().Request();
  EXPECT_EQ(r.GfxId, 3);
  EXPECT_EQ(r.GfxInt[0], 2);   // quality
  EXPECT_EQ(r.GfxInt[1], 20);  // strength
  EXPECT_EQ(r.GfxFloat[0], 0.f);
  EXPECT_EQ(r.GfxFloat[1], 0.f);
  const auto lists = d->pnlCtrls->findChildren<QComboBox*>();
  ASSERT_EQ(lists.size(), 1);
  EXPECT_EQ(lists[0]->currentText(), "Quality = High");
  // Once a worker stands at the gate the run cannot finish, so the disabled button checked next
  // does not depend on the speed of the machine.
  ASSERT_TRUE(gs.gate.WaitWaiting(1)) << "no worker started on opening";
  EXPECT_FALSE(d->btnApply->isEnabled());

  gs.gate.Open();
  ASSERT_TRUE(WaitReady(*d));
  EXPECT_TRUE(d->btnApply->isEnabled());
  EXPECT_TRUE(d->lblTime->text().startsWith("Elapsed time: ")) << d->lblTime->text().toStdString();
  EXPECT_TRUE(d->lblTime->text().endsWith(" MS"));
  // The progress bar has shrunk back to nothing once the run is complete.
  EXPECT_EQ(d->shpPro->width(), 0);
}

TEST_F(EffectsFX, ApplyWaitsForTheLastBlockAndTakesTheEngineResult) {
  fxtest::GateScope gs;
  fx::SetEffectTableForDialogs(GatedTable());
  const TIEBitmap pic = Texture(50, 40);
  auto d = Open(pic);
  // Lets 24 blocks through and leaves the 25th, this picture's last, waiting at the gate. The run
  // is then as near to its end as it can be without being finished.
  gs.gate.Release(24, 0);
  ASSERT_TRUE(gs.gate.WaitEntered(25));
  ASSERT_TRUE(gs.gate.WaitWaiting(1));
  // Twenty rounds of events and repaints give the dialog ample chance to enable the button too
  // early, and also bring the progress bar forward for the width checks below.
  for (int i = 0; i < 20; ++i) {
    ProcessEvents(1);
    d->RepaintTimer->Fire();
  }
  EXPECT_FALSE(d->btnApply->isEnabled()) << "Anwenden before the last block";
  EXPECT_FALSE(d->ResultReady());
  EXPECT_GT(d->shpPro->width(), 0);
  EXPECT_LE(d->shpPro->width(), TEffekteFX_Form::kProgressWidth);
  // The handler is called directly because a click on the disabled button would never reach it. It
  // has to refuse the unfinished run by itself.
  d->OK_AdvGlowButtonClick();
  EXPECT_TRUE(d->isVisible()) << "a half-finished preview was accepted";

  gs.gate.Release(1, 0);
  ASSERT_TRUE(WaitReady(*d));
  EXPECT_TRUE(d->btnApply->isEnabled());
  const TIEBitmap expected = EngineResult(pic, d->Runner().Request());
  EXPECT_TRUE(SameBytes(d->Result(), expected));
  EXPECT_TRUE(SameBytes(d->imgView->IEBitmap(), expected)) << "the preview does not show the finished run";
  // Guards the comparisons above: if the effect left the picture unchanged, they would also pass
  // for a dialog that ran nothing.
  EXPECT_FALSE(SameBytes(expected, pic));
}

TEST_F(EffectsFX, ReactivationKeepsThePreview) {
  const TIEBitmap pic = Texture(48, 36);
  auto d = Open(pic);
  ASSERT_TRUE(WaitReady(*d));
  const TIEBitmap first = d->Result();
  // The run number tells a restarted effect from a kept one, which equal pixels alone could not,
  // since a second run would give the same picture.
  const uint32_t run = d->Runner().Engine().RunNo();
  for (int k = 0; k < 2; ++k) {
    d->hide();
    ProcessEvents(0);
    d->show();
    // The activation is sent by hand, so the check does not depend on whether the platform
    // activates the window on show.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(d.get(), &activate);
    ProcessEvents(5);
  }
  EXPECT_EQ(d->Runner().Engine().RunNo(), run) << "activation started the effect again";
  EXPECT_TRUE(d->ResultReady());
  EXPECT_TRUE(SameBytes(d->Result(), first));
  EXPECT_TRUE(SameBytes(d->imgView->IEBitmap(), first));
}

TEST_F(EffectsFX, SplitViewShowsTheOriginalRightOfTheDashedLine) {
  const TIEBitmap pic = Texture(40, 30);
  auto d = Open(pic);
  ASSERT_TRUE(WaitReady(*d));
  // The button toggles between two zoom states. One click may lead away from 100, in which case
  // the second leads back. At 100 a picture column x lies at screen column x0 + x, on which the
  // pixel checks rely.
  d->btnToggleFit->click();
  if (d->imgView->Zoom() != 100) d->btnToggleFit->click();
  ASSERT_EQ(d->imgView->Zoom(), 100);
  d->chkSplit->click();
  ASSERT_TRUE(d->imgView->SplitOn);
  const TIEBitmap result = d->Result();
  QImage frame;
  d->imgView->PaintTo(frame);
  ASSERT_EQ(d->imgView->SplitX, 20) << "the line starts in the middle of the visible part";
  const int c = d->imgView->SplitScreenColumn();
  const int x0 = int(d->imgView->XBmp2Scr(0)), y0 = int(d->imgView->YBmp2Scr(0));
  ASSERT_GT(c, 0);
  // Samples rows 0, 7, 14, 21 and 28. With the line at 20, column 5 belongs to the result and
  // column 30 to the original.
  for (int y = 0; y < 30; y += 7) {
    EXPECT_EQ(ScreenPixel(frame, x0 + 5, y0 + y), PictureRgb(result, 5, y)) << "left of the line: the result";
    EXPECT_EQ(ScreenPixel(frame, x0 + 30, y0 + y), PictureRgb(pic, 30, y)) << "right of the line: the original";
  }
  // The dashes are four rows long and counted from the top of the frame: rows 0 to 3 magenta, 4 to
  // 7 white, then the same again up to row 15.
  for (int y = 0; y < 16; ++y)
    EXPECT_EQ(ScreenPixel(frame, c, y), (y / 4) % 2 == 0 ? 0xFF00FFu : 0xFFFFFFu) << "row " << y;
  const int renders = d->imgView->OrigRenders();
  d->imgView->PaintTo(frame);
  EXPECT_EQ(d->imgView->OrigRenders(), renders) << "the original was rendered again without a change";

  // The position clamps to the picture's columns.
  d->imgView->SetSplitPos(-9);
  EXPECT_EQ(d->imgView->SplitX, 0);
  d->imgView->SetSplitPos(1000);
  // The last valid column of a 40 pixel wide picture is 39.
  EXPECT_EQ(d->imgView->SplitX, 39);

  // Dragging the line to the far left: only the original shows.
  d->imgView->SetSplitPos(20);
  QWidget* vp = d->imgView->viewport();
  // Column c was measured with the line at 20, where it has just been put back. Pressing three
  // pixels beside it must still catch the line.
  QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(c + 3, y0 + 10));
  ASSERT_TRUE(d->imgView->SplitDrag);
  // A move has no button of its own, but reports the left one as held, which marks it as part of a
  // drag.
  QMouseEvent move(QEvent::MouseMove, QPointF(x0 - 50, y0 + 10), vp->mapToGlobal(QPointF(x0 - 50, y0 + 10)),
                   Qt::NoButton, Qt::LeftButton, {});
  QCoreApplication::sendEvent(vp, &move);
  QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(x0 - 50, y0 + 10));
  EXPECT_FALSE(d->imgView->SplitDrag);
  // The drag ended 50 pixels left of the picture, so the position is clamped to 0 and even column
  // 5 now shows the original.
  EXPECT_EQ(d->imgView->SplitX, 0);
  d->imgView->PaintTo(frame);
  EXPECT_EQ(ScreenPixel(frame, x0 + 5, y0 + 5), PictureRgb(pic, 5, 5));

  // A new zoom draws the original again, at that zoom.
  d->imgView->SetZoom(200);
  d->imgView->SetSplitPos(10);
  d->imgView->PaintTo(frame);
  EXPECT_GT(d->imgView->OrigRenders(), renders);
  // The half pixels aim at the middle of picture pixel (30, 5), which covers two by two screen
  // pixels at zoom 200, so rounding cannot slip to a neighbour.
  const int x2 = int(d->imgView->XBmp2Scr(30.5)), y2 = int(d->imgView->YBmp2Scr(5.5));
  // The enlarged picture may reach beyond the frame; a point outside it has no pixel to compare
  // and is skipped.
  if (x2 >= 0 && x2 < frame.width() && y2 >= 0 && y2 < frame.height())
    EXPECT_EQ(ScreenPixel(frame, x2, y2), PictureRgb(pic, 30, 5));
}

TEST_F(EffectsFX, SettingsSurviveARestart) {
  {
    auto d = Open(Texture(30, 20));
    ASSERT_TRUE(WaitReady(*d));
    d->cmbFX->SetItemIndex(8);  // Sepia
    // Choosing another effect starts a new run, so readiness has to be waited for again.
    ASSERT_TRUE(WaitReady(*d));
    EXPECT_EQ(d->Runner().Request().GfxId, 8);
    d->resize(820, 640);
    d->move(90, 110);
    d->FormClose();
  }
  {
    vcl::TIniFile ini(IniFile());
    // The default of -1 shows up a key that was never written.
    EXPECT_EQ(ini.ReadInteger("EffectsFX", "FX_Item", -1), 8);
    EXPECT_EQ(ini.ReadInteger("EffectsFX", "Width", -1), 820);
    EXPECT_EQ(ini.ReadInteger("EffectsFX", "Height", -1), 640);
  }
  {
    auto d = Open(Texture(30, 20));
    EXPECT_EQ(d->cmbFX->ItemIndex(), 8);
    EXPECT_EQ(d->Runner().Request().GfxId, 8);
    EXPECT_EQ(d->size(), QSize(820, 640));
    ASSERT_TRUE(WaitReady(*d));
    d->FormClose();
  }
  // An index beyond the list falls back to the first effect.
  {
    vcl::TIniFile ini(IniFile());
    // Written only after the dialog above has saved its settings through FormClose, which would
    // otherwise replace the 99. The list has 29 entries, so the index is well out of range.
    ini.WriteInteger("EffectsFX", "FX_Item", 99);
    ASSERT_TRUE(ini.UpdateFile());
  }
  auto d = Open(Texture(30, 20));
  EXPECT_EQ(d->cmbFX->ItemIndex(), 0);
  EXPECT_EQ(d->Runner().Request().GfxId, 0);
  ASSERT_TRUE(WaitReady(*d));
}

// ---- the main window's command ----

TEST_F(EffectsFX, MenuCommandAppliesAsTheStepEffectFX) {
  TMDIChild* c = NewDoc(44, 32);
  c->Layers()[0].SetBitmap(Texture(44, 32), false);
  c->PictureChanged();
  // Kept from before the command, as the layer's own bitmap is what the effect replaces.
  const TIEBitmap before = c->Layers().CurrentLayer().Bitmap();
  QAction* item = form->findChild<QAction*>("EffekteFX1");
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->isEnabled());
  fx::TGfxValues used;
  bool shown = false;
  // Stands in for the user while the dialog is requested: it waits for the preview, notes the
  // request and clicks the button. Any other dialog is answered with OK. The flag shown proves
  // that the effects dialog really came up.
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    auto* d = dynamic_cast<TEffekteFX_Form*>(rq.dialog);
    if (!d) return vcl::TDialogAnswer{vcl::mrOk};
    shown = true;
    d->show();
    ProcessEvents(0);
    EXPECT_TRUE(WaitReady(*d));
    used = d->Runner().Request();
    QTest::mouseClick(d->btnApply, Qt::LeftButton);
    return vcl::TDialogAnswer{d->result()};
  });
  item->trigger();
  ProcessEvents(0);
  ASSERT_TRUE(shown);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "EffectFX");
  EXPECT_EQ(used.GfxId, 3);
  EXPECT_TRUE(SameBytes(c->Layers().CurrentLayer().Bitmap(), EngineResult(before, used)));
}

TEST_F(EffectsFX, EscDuringARunLeavesTheDocumentAsItWas) {
  fxtest::GateScope gs;
  fx::SetEffectTableForDialogs(GatedTable());
  TMDIChild* c = NewDoc(60, 50);
  c->Layers()[0].SetBitmap(Texture(60, 50), false);
  c->PictureChanged();
  const TIEBitmap before = c->Layers()[0].Bitmap();
  const int layers = c->Layers().LayersCount(), undos = c->Proc().UndoCount();
  const QString newest = c->Proc().UndoCaptions(0);
  bool wasRunning = false;
  // Started inside the handler but declared out here, because it must be joined after the command
  // returns; destroying a joinable thread ends the program.
  std::thread opener;
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    auto* d = dynamic_cast<TEffekteFX_Form*>(rq.dialog);
    if (!d) return vcl::TDialogAnswer{vcl::mrOk};
    d->show();
    ProcessEvents(0);
    EXPECT_TRUE(gs.gate.WaitWaiting(1));
    wasRunning = !d->ResultReady();
    // The workers' current blocks go through once the stop flag is set.
    opener = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      gs.gate.Open();
    });
    QTest::keyClick(d, Qt::Key_Escape);
    return vcl::TDialogAnswer{d->result()};
  });
  form->EffekteFXClick(nullptr);
  opener.join();
  ProcessEvents(0);
  EXPECT_TRUE(wasRunning);
  EXPECT_EQ(c->Layers().LayersCount(), layers);
  EXPECT_EQ(c->Proc().UndoCount(), undos);
  // An equal count alone would miss an undo step that pushed out an old one, so the newest caption
  // is compared too.
  EXPECT_EQ(c->Proc().UndoCaptions(0), newest);
  EXPECT_FALSE(c->templayer);
  EXPECT_TRUE(SameBytes(c->Layers()[0].Bitmap(), before));
}

}  // namespace

// ---- a tool service the effects command relies on ----

namespace {

TEST_F(EffectsFX, DeletingAllObjectsCommitsTheActionLayerFirst) {
  TMDIChild* c = NewDoc(30, 20);
  TImageEnVect* v = c->ImageEnVect;
  v->AddNewObject(iekBOX, QRectF(2, 2, 10, 8));
  v->AddNewObject(iekELLIPSE, QRectF(5, 5, 12, 9));
  ASSERT_EQ(v->PictureObjectsCount(), 2);
  form->SetTemplayer(nullptr, true, false);
  ASSERT_TRUE(c->templayer);
  // Counted while the action layer is still there, so committing it leaves one layer fewer.
  const int layers = c->Layers().LayersCount();
  form->allObjdelete1Click();
  EXPECT_EQ(v->PictureObjectsCount(), 0);
  EXPECT_FALSE(c->templayer) << "the action layer was not committed";
  EXPECT_EQ(c->Layers().LayersCount(), layers - 1);
}

}  // namespace
