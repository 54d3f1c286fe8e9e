// The simple sharpen: the library routine against its rule, and the dialog's
// live preview on the action layer (neighbourhood 4 at once, 5 after a
// release), OK and Esc.
#include <gtest/gtest.h>

#include <QTest>

#include "filters/FilterCommandTest.h"
#include "filters/SharpProc_Unit.h"
#include "imagepack/IEBlur.h"

using mvtest::Texture;

TEST(SimpleSharpen, PushesEachChannelAwayFromItsNeighbourhood) {
  const TIEBitmap src = Texture(30, 20);
  // Intensity counts in tenths, so the pairs cover gains of 1, 3.5 and 10 with small and large
  // neighbourhoods.
  for (const auto [intensity, n] : {std::pair{10, 4}, std::pair{35, 1}, std::pair{100, 10}}) {
    SCOPED_TRACE(testing::Message() << intensity << " " << n);
    TIEBitmap mean = src;
    // The blur works in place on the raw bytes, with 3 channels per pixel and the row length as
    // the step between lines.
    IEBoxBlurPlane(mean.ScanLine(0), 30, 20, 3, size_t(mean.RowLen()), n);
    TIEBitmap got = src;
    IESharpen(got, intensity, n);
    int wrong = 0;
    for (int y = 0; y < 20; ++y)
      for (int i = 0; i < 90; ++i) {
        const int c = src.ScanLine(y)[i], m = mean.ScanLine(y)[i];
        // With intensity 35, a value of 100 over a mean of 90 becomes 100 + 35 = 135. Halves round
        // away from zero, so a difference of 1 adds 4 and one of -1 takes off 4.
        wrong += got.ScanLine(y)[i] != std::clamp(c + int(std::lround((c - m) * intensity / 10.0)), 0, 255);
      }
    EXPECT_EQ(wrong, 0);
  }
  TIEBitmap flat(8, 8, ie24RGB);
  flat.Fill(CreateRGB(40, 90, 200));
  TIEBitmap same = flat;
  // In a flat picture each value equals its mean, so even the highest gain adds nothing.
  IESharpen(same, 100, 3);
  EXPECT_TRUE(same.SameContent(flat));
}

namespace {
class SharpProcCommand : public mvtest::FilterCommandTest {};
}  // namespace

TEST_F(SharpProcCommand, OkAtOnceUsesFourAfterAReleaseFiveAndEscPutsEverythingBack) {
  QAction* item = form->findChild<QAction*>("sharpenStandard2");
  ASSERT_NE(item, nullptr);
  TMDIChild* c = Picture(40, 30);
  const TIEBitmap before = c->Layers()[0].Bitmap();
  const int undo = c->UndoCount(), layers = c->LayerCount();
  auto sharpened = [&](int n) {
    TIEBitmap b = before;
    IESharpen(b, 10, n);
    return b;
  };
  Run<TSharpProc_Form>([&] { item->trigger(); }, vcl::mrOk,
                       [](TSharpProc_Form& d) { EXPECT_EQ(d.Neighbourhood(), 4); });
  EXPECT_TRUE(c->Layers().CurrentLayer().Bitmap().SameContent(sharpened(4)));
  EXPECT_EQ(c->Proc().UndoCaptions(0), "sharpen");
  form->UndoClick(nullptr);
  // The next dialog must start from the untouched picture, so the test stops if the undo failed.
  ASSERT_EQ(c->UndoCount(), undo);
  Run<TSharpProc_Form>([&] { item->trigger(); }, vcl::mrOk, [&](TSharpProc_Form& d) {
    // The signal is sent without moving the bar, so the change to 5 comes from the release alone
    // and the intensity stays at 10.
    emit d.Radius_TrackBar->Released();
    EXPECT_EQ(d.Neighbourhood(), 5);
  });
  EXPECT_TRUE(c->Layers().CurrentLayer().Bitmap().SameContent(sharpened(5)));
  form->UndoClick(nullptr);
  Run<TSharpProc_Form>([&] { item->trigger(); }, vcl::mrCancel, [&](TSharpProc_Form& d) {
    d.Staerke_TrackBar->SetPosition(80);
    emit d.Staerke_TrackBar->Released();
  });
  EXPECT_EQ(c->UndoCount(), undo);
  EXPECT_EQ(c->LayerCount(), layers);
  EXPECT_TRUE(c->Layers()[0].Bitmap().SameContent(before));
}
