// The one-click corrections and the exposure dialog on the real main window.
#include <gtest/gtest.h>

#include <QTest>
#include <cmath>
#include <set>

#include "ActionLayerWindowTest.h"
#include "adjust/Belichtunskorr.h"
#include "adjust/BlackAndWhite.h"
#include "adjust/Blende_Unit.h"
#include "adjust/ColourReduction.h"
#include "adjust/ConvBW.h"
#include "adjust/Schwarzwert_Unit.h"
#include "app/OpenDocument.h"
#include "imagepack/view/TImageEnVect.h"
#include "mytools/StringTable.h"
#include "vcl/RangeSlider.h"

namespace {

using AutoTone = mvtest::ToneWindowTest;

// Reads from the rendered layer stack and not from layer 0, so a result counts whether a command
// rewrote the pixels or put a layer above them. Px in the fixture reads one layer's own bitmap
// instead.
TRGB Shown(TMDIChild* c, int x, int y) {
  TIEBitmap b;
  c->Layers().Render(b);
  return b.Pixel(x, y);
}

// Every case gets its own Ramp document, so the undo count taken before the trigger belongs to
// that picture alone. The step must be the newest entry, at caption index 0, and one Undo must
// restore both the grey row and the coloured row.
TEST_F(AutoTone, EachCorrectionIsOneStepThatUndoGivesBack) {
  // Expected grey for input 128 under a gamma: 1.1 gives 136 and 0.9 gives 119, so a gamma above 1
  // brightens.
  auto gamma = [](double g) { return int(std::lround(255 * std::pow(128 / 255.0, 1 / g))); };
  struct Case {
    const char* item;
    const char* step;
    int at128;  // the ramp's grey 128 afterwards
  } cases[] = {
      {"Negativ2", "Negativ", 127},
      {"heller1", "Gamma 1,1", gamma(1.1)},
      {"dunkler1", "Gamma 0,9", gamma(0.9)},
  };
  for (const Case& k : cases) {
    TMDIChild* c = Ramp();
    const int before = c->Proc().UndoCount();
    auto* item = form->findChild<QAction*>(k.item);
    ASSERT_NE(item, nullptr) << k.item;
    item->trigger();
    EXPECT_EQ(c->Proc().UndoCount(), before + 1) << k.item;
    EXPECT_EQ(c->Proc().UndoCaptions(0), k.step);
    EXPECT_EQ(Shown(c, 128, 0), CreateRGB(k.at128, k.at128, k.at128)) << k.item;
    form->UndoClick(form->Undo_AdvGlowButton);
    EXPECT_EQ(Shown(c, 128, 0), CreateRGB(128, 128, 128)) << k.item;
    // The coloured row shows that the three channels come back separately: x 10 was built as (10,
    // 255 - 10, 10 / 2).
    EXPECT_EQ(Shown(c, 10, 1), CreateRGB(10, 245, 5)) << k.item;
  }
}

// The first part runs both commands through their menu items with a selection. The second part
// runs gain and offset on the whole picture and checks how far the greys spread.
TEST_F(AutoTone, GainOffsetAndWallisAreOneStepEachAndKeepOutsideTheSelection) {
  for (auto [item, step] : {std::pair{"GainOffset2", "AdjustGainOffset"}, std::pair{"Wallis2", "Wallis"}}) {
    // Low contrast: both rows the grey ramp squeezed to 100..163.
    TMDIChild* c = Ramp();
    // Integer division makes steps four pixels wide: x 10 becomes 102, x 250 becomes 162 and x 255
    // becomes 163. These are the greys compared below.
    for (int y : {0, 1})
      for (int x = 0; x < 256; ++x) c->Layers()[0].Bitmap().SetPixel(x, y, CreateRGB(100 + x / 4, 100 + x / 4, 100 + x / 4));
    // The selection ends near x 200, so x 10 lies inside it and x 250 outside.
    c->ImageEnVect->Select(0, 0, 200, 2);
    const int before = c->Proc().UndoCount();
    auto* a = form->findChild<QAction*>(item);
    ASSERT_NE(a, nullptr) << item;
    a->trigger();
    EXPECT_EQ(c->Proc().UndoCount(), before + 1) << item;
    EXPECT_EQ(c->Proc().UndoCaptions(0), step);
    // Inside the selection the test asks just for a change, because the two commands compute
    // different values there.
    EXPECT_NE(Shown(c, 10, 0), CreateRGB(102, 102, 102)) << item;
    EXPECT_EQ(Shown(c, 250, 0), CreateRGB(162, 162, 162)) << item;  // outside the selection
    form->UndoClick(form->Undo_AdvGlowButton);
    EXPECT_EQ(Shown(c, 10, 0), CreateRGB(102, 102, 102)) << item;
  }
  // Gain and offset stretch the spread (mean about 131, sigma about 18).
  TMDIChild* c = Ramp();
  for (int y : {0, 1})
    for (int x = 0; x < 256; ++x) c->Layers()[0].Bitmap().SetPixel(x, y, CreateRGB(100 + x / 4, 100 + x / 4, 100 + x / 4));
  // No selection is set on this document. Grey 102 at x 10 is about 1.6 sigma below the mean and
  // grey 160 at x 240 about 1.5 above, so a real stretch must push them close to black and white.
  form->GainOffset1Click(form.get());
  EXPECT_LT(Shown(c, 10, 0).r, 40);
  EXPECT_GT(Shown(c, 240, 0).r, 215);
}

TEST_F(AutoTone, NegativeIsCtrlIAndKeepsOutsideTheSelection) {
  TMDIChild* c = Ramp();
  auto* item = form->findChild<QAction*>("Negativ2");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
  // Covers the left part of row 0: x 50 turns from 50 into 255 - 50 = 205, while x 150 keeps its
  // grey.
  c->ImageEnVect->Select(0, 0, 100, 1);
  item->trigger();
  EXPECT_EQ(Shown(c, 50, 0), CreateRGB(205, 205, 205));
  EXPECT_EQ(Shown(c, 150, 0), CreateRGB(150, 150, 150));
}

TEST_F(AutoTone, AutomaticLevelsStretchTheUsedRangeOrSayThereIsNothingToDo) {
  // An 8 x 8 picture: no level is used often enough to count.
  TMDIChild* icon = NewDoc(8, 8);
  // Pixel (5, 2) is i = 2 * 8 + 5 = 21 and so holds (63, 42, 21), the value that must survive the
  // refused correction.
  for (int i = 0; i < 64; ++i) icon->Layers()[0].Bitmap().SetPixel(i % 8, i / 8, CreateRGB(i * 3, i * 2, i));
  const int steps = icon->Proc().UndoCount();
  // The answer is set before the call, because the message box opens and has to be answered while
  // the command is still running.
  Dialogs().Answer(vcl::mrOk);
  form->AutomTonwertkorrektur1Click(form.get());
  EXPECT_TRUE(Dialogs().Texts().contains("Tonwertumfang ist OK, keine Tonwertkorrektur notwendig !"));
  EXPECT_EQ(icon->Proc().UndoCount(), steps);
  EXPECT_EQ(icon->Layers()[0].Bitmap().Pixel(5, 2), CreateRGB(63, 42, 21));

  // Grey 40..200 in columns of 20 pixels.
  TMDIChild* c = NewDoc(161, 20);
  // Each column has one grey, so every level from 40 to 200 occurs 20 times, unlike in the small
  // picture above.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 161; ++x) c->Layers()[0].Bitmap().SetPixel(x, y, CreateRGB(40 + x, 40 + x, 40 + x));
  // The pixels were written straight into the bitmap, so the document is told of the change and
  // the histogram drawn again before the command runs.
  c->PictureChanged();
  form->HistDraw();
  form->AutomTonwertkorrektur1Click(form.get());
  EXPECT_EQ(c->Proc().UndoCaptions(0), "AutoTWKorrektur");
  EXPECT_EQ(Px(c, 0, 0, 0), CreateRGB(0, 0, 0));
  EXPECT_EQ(Px(c, 0, 160, 0), CreateRGB(255, 255, 255));
  // Column 80 has grey 120, halfway between 40 and 200: 80 / 160 * 255 = 127.5, which rounds up to
  // 128.
  const int mid = int(std::floor(80 / 160.0 * 255 + 0.5));
  EXPECT_EQ(Px(c, 0, 80, 0), CreateRGB(mid, mid, mid));
}

// After the message the layer count is still 1 and the format still ie8g, so the refusal neither
// adds a layer nor converts the picture to make the command possible.
TEST_F(AutoTone, GammaRefusesAGreyLayer) {
  TMDIChild* c = NewDoc(8, 8);
  c->Layers()[0].Bitmap().ConvertTo(ie8g);
  Dialogs().Answer(vcl::mrOk);
  form->Gamma_AdvGlowButtonMouseUp(form.get(), Qt::LeftButton);
  EXPECT_TRUE(Dialogs().Texts().contains(mytools::LoadResText(170)));
  EXPECT_EQ(c->LayerCount(), 1);
  EXPECT_EQ(c->Layers()[0].Bitmap().PixelFormat(), ie8g);
}

// The table is checked first as a plain function, with its exposure given in tenths of an EV, and
// then through the dialog, where the same numbers must appear in the picture.
TEST_F(AutoTone, ExposureTableAndDialog) {
  // +1.0 EV stretched: 191 and above white, 100 to Trunc(133.5).
  const TToneCurve up = ExposureCurve(10, true);
  EXPECT_EQ(up[191], 255);
  EXPECT_EQ(up[255], 255);
  EXPECT_EQ(up[100], 133);
  // 190 * 255 / 191 is 253.66 and is cut to 253, so the last level below the white point stays
  // short of white.
  EXPECT_EQ(up[190], int(190 * 255.0 / 191));
  // -1.0 EV shifted: 64 levels down.
  const TToneCurve down = ExposureCurve(-10, false);
  // Shifting subtracts 64 and stops at 0: 63 would fall to -1 and becomes 0, while 100 becomes 36.
  EXPECT_EQ(down[63], 0);
  EXPECT_EQ(down[100], 36);
  // -1.0 EV stretched: the black point rises to 64.
  EXPECT_EQ(ExposureCurve(-10, true)[64], 0);
  EXPECT_EQ(ExposureCurve(-10, true)[255], 255);
  // Exposure 0 must be the identity for all 256 levels, or opening the dialog and pressing OK
  // would alter the picture.
  for (int v = 0; v < 256; ++v) EXPECT_EQ(ExposureCurve(0, true)[size_t(v)], v);

  for (bool ok : {true, false}) {
    TMDIChild* c = Ramp();
    // The handler plays the user and must be in place before the button's click, which returns
    // after the dialog has been answered.
    Dialogs().Handle([ok](const vcl::TDialogRequest& rq) {
      auto* d = qobject_cast<TBlende_Form*>(rq.dialog);
      EXPECT_NE(d, nullptr);
      if (!d) return vcl::TDialogAnswer{vcl::mrCancel};
      d->show();
      EXPECT_EQ(d->Blende_AdvEdit->text(), "0.0");
      // The track bar counts tenths of an EV, so position 10 reads "1.0" and matches
      // ExposureCurve(10, true) above.
      d->Blende_AdvTrackBar->SetPosition(10);
      EXPECT_EQ(d->Blende_AdvEdit->text(), "1.0");
      // Computes the preview at once, since this fixture holds the timers and nothing else would
      // tick them here.
      d->PreviewNow();
      if (ok) QTest::mouseClick(d->BlendeOK_AdvGlowButton, Qt::LeftButton);
      else QTest::keyClick(d, Qt::Key_Escape);
      return vcl::TDialogAnswer{ok ? vcl::mrOk : vcl::mrCancel};
    });
    form->Blende_AdvGlowButtonClick(form.get());
    EXPECT_EQ(Shown(c, 100, 0), ok ? CreateRGB(133, 133, 133) : CreateRGB(100, 100, 100)) << ok;
    EXPECT_EQ(Shown(c, 200, 0), ok ? CreateRGB(255, 255, 255) : CreateRGB(200, 200, 200)) << ok;
    if (ok) EXPECT_EQ(c->Proc().UndoCaptions(0), "Blende");
  }
}

// This window is not modal: it stays open while the test clicks in the document, and the form
// keeps a pointer to it. Both ways of ending it must switch picking off and let the window be
// deleted.
TEST_F(AutoTone, BlackAndWhitePointWindowStretchesAndTakesPicks) {
  for (bool ok : {true, false}) {
    // Four rows are needed for the pick below: the 3 x 3 block around row 1 reaches into the white
    // row 2.
    TMDIChild* c = Ramp(4);
    auto* item = form->findChild<QAction*>("Schwarzwert1");
    ASSERT_NE(item, nullptr);
    item->trigger();
    auto* w = qobject_cast<TBlack_Form*>(form->Black_Form.data());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(form->BlackFormPickActive);
    w->BlackWhite_Trackbar->SetPositions(50, 200);
    w->PreviewNow();
    // Levels up to 50 go to 0, from 200 on to 255, and the rest is scaled and rounded: 125 gives
    // 127.5 and so 128, 75 gives 43.
    const auto stretched = [](int v) {
      return v <= 50 ? 0 : v >= 200 ? 255 : int(std::floor((v - 50) / 150.0 * 255 + 0.5));
    };
    EXPECT_EQ(Shown(c, 125, 0), CreateRGB(128, 128, 128));
    EXPECT_EQ(Shown(c, 10, 1), CreateRGB(0, 255, 0));
    EXPECT_EQ(Shown(c, 180, 1), CreateRGB(stretched(180), stretched(75), stretched(90)));
    // A click sets the black point from the block's mean; with Shift a white
    // point below it is refused with its message.
    TImageEnVect* v = c->ImageEnVect;
    // Zoom 100 and a view at the origin put the picked pixels at known screen places. The .5 in
    // the coordinates aims at the middle of a pixel, so rounding can't slip to its neighbour.
    v->SetZoom(100);
    v->SetViewXY(0, 0);
    form->ImageEnVect1MouseDown(Qt::LeftButton, {}, int(v->XBmp2Scr(100.5)), int(v->YBmp2Scr(1.5)));
    // Rows 0..2 of x 99..101: the grey ramp, (x, 255 - x, x / 2) and white.
    const int r = (300 + 300 + 765) / 9, g = (300 + 156 + 155 + 154 + 765) / 9, b = (300 + 49 + 50 + 50 + 765) / 9;
    // The channel means are 151, 170 and 134 after integer division, and their mean 455 / 3 gives
    // a black point of 151.
    EXPECT_EQ(w->BlackWhite_Trackbar->PositionLeft(), (r + g + b) / 3);
    Dialogs().Answer(vcl::mrOk);
    // At x 10 the mean is 116, below the black point.
    form->ImageEnVect1MouseDown(Qt::LeftButton, Qt::ShiftModifier, int(v->XBmp2Scr(10.5)), int(v->YBmp2Scr(1.5)));
    EXPECT_TRUE(Dialogs().Texts().contains("Weisswert darf nicht kleiner/gleich Schwarzwert sein !!!"));
    if (ok) {
      QTest::mouseClick(w->OK_AdvGlowButton, Qt::LeftButton);
      // The pick has moved the black point from 50 to 151, so the earlier 128 no longer applies
      // and just a change is required.
      EXPECT_NE(Shown(c, 125, 0), CreateRGB(125, 125, 125));
      EXPECT_EQ(c->Proc().UndoCaptions(0), "SchwarzWeissWert");
    } else {
      w->close();
      EXPECT_EQ(Shown(c, 125, 0), CreateRGB(125, 125, 125));
      EXPECT_EQ(Shown(c, 10, 1), CreateRGB(10, 245, 5));
    }
    EXPECT_FALSE(form->BlackFormPickActive);
    // The window is deleted through the event queue. Without this flush Black_Form would still
    // point to it in the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form->Black_Form.isNull());
  }
}

}  // namespace

namespace {

// The modal variant works on the layer itself: OK leaves one undo step, while Esc puts the pixels
// back and leaves the undo count as it was.
TEST_F(AutoTone, ModalBlackAndWhitePointKeepsItsSnapshotAsTheStepOrGivesTheLayerBack) {
  auto* item = form->findChild<QAction*>("SchwarzundWeisswertkorrigieren1");
  ASSERT_NE(item, nullptr);
  // The item is hidden in the menu, so the test calls its handler directly further down.
  EXPECT_FALSE(item->isVisible());
  for (bool ok : {true, false}) {
    TMDIChild* c = Ramp();
    const int before = c->Proc().UndoCount();
    Dialogs().Handle([ok](const vcl::TDialogRequest& rq) {
      auto* d = qobject_cast<TBlackAndWhite_Form*>(rq.dialog);
      EXPECT_NE(d, nullptr);
      if (!d) return vcl::TDialogAnswer{vcl::mrCancel};
      d->show();
      d->BlackAndWhite_AdvRangeSlider->SetPositions(50, 200);
      d->PreviewNow();
      if (ok) QTest::mouseClick(d->BlendeOK_AdvGlowButton, Qt::LeftButton);
      else QTest::keyClick(d, Qt::Key_Escape);
      return vcl::TDialogAnswer{ok ? vcl::mrOk : vcl::mrCancel};
    });
    form->SchwarzundWeisswertkorrigieren1Click(item);
    EXPECT_EQ(c->LayerCount(), 1);  // no action layer
    if (ok) {
      EXPECT_EQ(c->Proc().UndoCount(), before + 1);
      EXPECT_EQ(c->Proc().UndoCaptions(0), "B&W Korrektur");
      EXPECT_EQ(Shown(c, 125, 0), CreateRGB(128, 128, 128));
      EXPECT_EQ(Shown(c, 10, 1), CreateRGB(0, 255, 0));
      // Undo brings the OK run back to the start, so that both runs share the two pixel checks
      // that follow.
      form->UndoClick(form->Undo_AdvGlowButton);
    } else {
      EXPECT_EQ(c->Proc().UndoCount(), before);
    }
    EXPECT_EQ(Shown(c, 125, 0), CreateRGB(125, 125, 125)) << ok;
    EXPECT_EQ(Shown(c, 10, 1), CreateRGB(10, 245, 5)) << ok;
  }
}

}  // namespace

namespace {

// Counts the distinct colours of the rendered picture by packing each pixel into one 24-bit key
// and collecting the keys in a set.
size_t ColoursShown(TMDIChild* c) {
  TIEBitmap b;
  c->Layers().Render(b);
  std::set<uint32_t> seen;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const TRGB p = b.Pixel(x, y);
      seen.insert(uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b);
    }
  return seen.size();
}

TEST_F(AutoTone, ColourDepthAsksThenConvertsAsOneStep) {
  // "16 Farben" answered No: the picture keeps its colours.
  TMDIChild* c = Ramp(4);
  const size_t rich = ColoursShown(c);
  const int before = c->Proc().UndoCount();
  auto* n16 = form->findChild<QAction*>("N16Colors1");
  ASSERT_NE(n16, nullptr);
  Dialogs().Answer(vcl::mrNo);
  n16->trigger();
  EXPECT_EQ(ColoursShown(c), rich);
  EXPECT_EQ(c->Proc().UndoCount(), before);
  EXPECT_EQ(c->LayerCount(), 1);
  EXPECT_TRUE(Dialogs().Texts().contains(mytools::LoadResText(178)));
  // Yes: at most 16 colours, one step, Undo gives the picture back.
  Dialogs().Answer(vcl::mrYes);
  n16->trigger();
  // A bound and not an exact count, because the reduction may use fewer colours than allowed.
  EXPECT_LE(ColoursShown(c), 16u);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "16 Farben");
  form->UndoClick(form->Undo_AdvGlowButton);
  EXPECT_EQ(ColoursShown(c), rich);
  // 256 colours from the tool bar's drop-down: the next save writes a palette.
  auto* n256 = form->findChild<QAction*>("N256Farben1");
  ASSERT_NE(n256, nullptr);
  Dialogs().Answer(vcl::mrYes);
  n256->trigger();
  EXPECT_LE(ColoursShown(c), 256u);
  // One sample of 8 bits per pixel is the palette form, as against three samples for true colour.
  EXPECT_EQ(DocumentIOParams(c).BitsPerSample, 8);
  EXPECT_EQ(DocumentIOParams(c).SamplesPerPixel, 1);
  EXPECT_EQ(form->AdvColorMenu_Button->Caption(), n256->text());
  // Both entries of the custom colour count open its dialog.
  for (const char* name : {"Special1", "N2256Farbenvariabel1"}) {
    auto* a = form->findChild<QAction*>(name);
    ASSERT_NE(a, nullptr) << name;
    ASSERT_TRUE(a->isEnabled()) << name;
    // Starts as false for each entry, so an item that opens no dialog at all fails as well as one
    // that opens the wrong dialog.
    bool opened = false;
    Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
      opened = qobject_cast<TCustom_Form*>(rq.dialog) != nullptr;
      return vcl::TDialogAnswer{vcl::mrCancel};
    });
    a->trigger();
    EXPECT_TRUE(opened) << name;
  }
}

TEST_F(AutoTone, BlackAndWhiteTakesTheDialogsMethodOrLeavesThePicture) {
  auto* bw = form->findChild<QAction*>("BlackWhite1");
  ASSERT_NE(bw, nullptr);
  for (int method : {-1, 0, 100, 1000}) {  // automatic, ordered, fixed; 1000: cancelled
    TMDIChild* c = Ramp(8);
    Dialogs().Handle([method](const vcl::TDialogRequest& rq) {
      auto* d = qobject_cast<TfConvBW*>(rq.dialog);
      EXPECT_NE(d, nullptr);
      if (!d || method == 1000) return vcl::TDialogAnswer{vcl::mrCancel};
      // Index 1 is the ordered method. Index 0 is the threshold, which the check box makes
      // automatic and the value field fixes, so that field may be enabled just for a positive
      // method.
      d->RadioGroup1->SetItemIndex(method == 0 ? 1 : 0);
      d->Auto_AdvOfficeCheckBox->SetChecked(method < 0);
      if (method > 0) d->Value_Edit->SetValue(method);
      EXPECT_EQ(d->Value_Edit->isEnabled(), method > 0);
      return vcl::TDialogAnswer{vcl::mrOk};
    });
    bw->trigger();
    if (method == 1000) {
      // The colours were not counted before the command, so a fresh ramp of the same size serves
      // as the reference.
      EXPECT_EQ(ColoursShown(c), ColoursShown(Ramp(8))) << "cancelled";
      EXPECT_EQ(c->LayerCount(), 1);
      continue;
    }
    EXPECT_EQ(ColoursShown(c), 2u) << method;
    EXPECT_EQ(c->Proc().UndoCaptions(0), "Black & White");
    // The grey ramp's pixel 100 (grey level 100) is white at threshold 100.
    if (method == 100) EXPECT_EQ(Shown(c, 100, 0), CreateRGB(255, 255, 255));
    if (method == 100) EXPECT_EQ(Shown(c, 99, 0), CreateRGB(0, 0, 0));
  }
  // The cancelled run came last, so the caption also shows that a cancel doesn't reset the button.
  EXPECT_EQ(form->AdvColorMenu_Button->Caption(), bw->text());
}

}  // namespace

namespace {

TEST_F(AutoTone, ExposureByBlendingCopiesBackOnOkAndTakesRangeMasksWithItsTolerance) {
  auto* item = form->findChild<QAction*>("Belichtungskorr");
  ASSERT_NE(item, nullptr);
  for (int run = 0; run < 3; ++run) {  // 0: OK, 1: Cancel, 2: OK through a shadows mask
    TMDIChild* c = Ramp();
    const int before = c->Proc().UndoCount();
    Dialogs().Handle([this, run](const vcl::TDialogRequest& rq) {
      auto* d = qobject_cast<TBelichtKorr_Form*>(rq.dialog);
      EXPECT_NE(d, nullptr);
      if (!d) return vcl::TDialogAnswer{vcl::mrCancel};
      d->show();
      EXPECT_FALSE(d->HasMask());
      // "Show Maske" without a mask says so.
      Dialogs().Answer(vcl::mrOk);
      QTest::mousePress(d->Luminanz_AdvGlowButton, Qt::LeftButton);
      QTest::mouseRelease(d->Luminanz_AdvGlowButton, Qt::LeftButton);
      EXPECT_TRUE(Dialogs().Texts().contains("Keine Luminanzmaske aktiviert !"));
      if (run == 2) {
        // "Tiefen" with the dialog's tolerance 0: no question, only L <= 64.
        d->Korr_AdvSpinEdit->SetValue(0);
        d->SelArea_ComboBox->SetItemIndex(3);
        d->Mask_AdvOfficeCheckBox->SetChecked(true);
        EXPECT_TRUE(d->HasMask());
        // The first 256 mask entries belong to the grey row, so the index equals the grey level:
        // 30 is within the shadows, 200 is not.
        EXPECT_EQ(d->Mask()[30], 255);
        EXPECT_EQ(d->Mask()[200], 0);
        EXPECT_FALSE(ActiveChild->ImageEnVect->Selected());  // the selection went again
      }
      return vcl::TDialogAnswer{run == 1 ? vcl::mrCancel : vcl::mrOk};
    });
    item->trigger();
    // The picture screened with itself: 255 - 127 * 127 / 255 = 191.75, rounded to 192.
    const int screened = int(std::lround(255 - (255 - 128) * (255 - 128) / 255.0));
    if (run == 1) {
      EXPECT_EQ(Shown(c, 128, 0), CreateRGB(128, 128, 128));
      EXPECT_EQ(c->Proc().UndoCount(), before);
      continue;
    }
    EXPECT_EQ(c->Proc().UndoCaptions(0), "Belichtungskorrektur");
    EXPECT_NEAR(Shown(c, 128, 0).r, run == 2 ? 128 : screened, 1) << run;  // outside the shadows with the mask
    // Grey 30 lies within the shadows, so it must get brighter with the mask as well as without
    // it.
    EXPECT_GT(Shown(c, 30, 0).r, 30);
    form->UndoClick(form->Undo_AdvGlowButton);
    EXPECT_EQ(Shown(c, 128, 0), CreateRGB(128, 128, 128));
  }
}

}  // namespace
