// The decoration commands of the main window on a real document: scan lines
// on odd rows, the raster's remembered spacing, the reflection's size, the
// rounded corners' diameter and caption, and the refusals.
#include <QAction>
#include <QToolBar>

#include "PluginMenuTest.h"
#include "filters/PreviewEffects_Unit.h"
#include "mytools/StringTable.h"
#include "vcl/IniFiles.h"

namespace {

const TRGB kBase = CreateRGB(100, 60, 20);

class DecorationCommand : public mvtest::PluginMenuCommandTest {
protected:
  TMDIChild* Flat(int w, int h, TIEPixelFormat pf = ie24RGB) {
    TMDIChild* c = Doc();
    TIEBitmap pic(w, h);
    pic.Fill(kBase);
    if (pf != ie24RGB) pic.ConvertTo(pf);
    c->SetPicture(pic);
    return c;
  }
  TIEBitmap Committed(TMDIChild* c) {
    form->MergeTemplayer(form.get(), true);
    return c->Layers().CurrentLayer().Bitmap();
  }
};

TEST_F(DecorationCommand, ScanLinesDarkenOrLightenTheOddRowsOnly) {
  struct Case {
    const char* item;
    TRGB odd;
  } cases[] = {{"Black1", CreateRGB(50, 30, 10)}, {"White1", CreateRGB(177, 157, 137)}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.item);
    TMDIChild* doc = Flat(6, 7);
    Trigger(k.item);
    const TIEBitmap out = Committed(doc);
    for (int y = 0; y < 7; ++y) EXPECT_EQ(out.Pixel(3, y), y % 2 ? k.odd : kBase) << y;
  }
}

TEST_F(DecorationCommand, APictureThatIsNotTruecolourIsRefusedWithText170) {
  for (const char* item : {"Black1", "Raster1"}) {
    SCOPED_TRACE(item);
    TMDIChild* doc = Flat(6, 6, ie8g);
    const int steps = doc->UndoCount();
    if (QLatin1String(item) == QLatin1String("Raster1")) Dialogs().Answer(vcl::mrOk, "3");
    Dialogs().Answer(vcl::mrOk);
    Trigger(item);
    EXPECT_EQ(Dialogs().Requests().back().text, mytools::LoadResText(170));
    EXPECT_EQ(doc->UndoCount(), steps);
    EXPECT_EQ(doc->Layers().CurrentLayer().Bitmap().PixelFormat(), ie8g);
  }
}

TEST_F(DecorationCommand, TheRasterUsesTheLastSpacingAndAsksWithTheRightButton) {
  // No stored spacing: 1, a dot on every second pixel.
  EXPECT_EQ(form->RasterWidth, 1);
  TMDIChild* doc = Flat(9, 9);
  form->Raster_AdvGlowButtonMouseUp(form.get(), Qt::LeftButton);
  TIEBitmap out = Committed(doc);
  const TRGB fore = out.Pixel(0, 0);
  EXPECT_NE(fore, kBase);
  EXPECT_EQ(out.Pixel(1, 0), kBase);
  EXPECT_EQ(out.Pixel(2, 2), fore);
  EXPECT_EQ(doc->Proc().UndoCaptions(0), "Rastern_1");
  // The menu asks; a whole number is kept, a cancel changes nothing.
  Dialogs().Answer(vcl::mrOk, "3");
  Trigger("Raster1");
  EXPECT_EQ(form->RasterWidth, 3);
  EXPECT_EQ(doc->Proc().UndoCaptions(0), "Rastern_3");
  const int steps = doc->UndoCount();
  Dialogs().Answer(vcl::mrCancel);
  Trigger("Raster1");
  EXPECT_EQ(doc->UndoCount(), steps);
  // Written at close, read at the next start.
  form->RW_Ini(false);
  EXPECT_EQ(vcl::TIniFile(IniFile()).ReadInteger("Filter", "Raster", 0), 3);
}

TEST_F(DecorationCommand, AReflectionGrowsAHundredRowPictureTo162Rows) {
  TMDIChild* doc = Flat(100, 100);
  Trigger("Reflexionerzeugen1");
  const TIEBitmap& out = doc->Layers().CurrentLayer().Bitmap();
  ASSERT_EQ(QSize(out.Width(), out.Height()), QSize(100, 162));
  EXPECT_EQ(out.Pixel(50, 50), kBase);
  // Flattened onto white: lighter further down, opaque everywhere.
  EXPECT_LT(out.Pixel(50, 100).r, out.Pixel(50, 161).r);
  EXPECT_GT(out.Pixel(50, 161).b, kBase.b);
  EXPECT_TRUE(out.IsAlphaOpaque());
  EXPECT_TRUE(doc->Proc().UndoCaptions(0).startsWith("Reflection_Ch"));
  doc->Proc().UndoAndSaveRedo();
  EXPECT_EQ(doc->Layers().CurrentLayer().Bitmap().Height(), 100);
}

TEST_F(DecorationCommand, RoundedCornersHoldTheirDiameterAndKeepTheTypedCaption) {
  TMDIChild* doc = Flat(1200, 1100);
  Dialogs().Answer(vcl::mrOk, "1000");
  Trigger("Eckenabrunden1");
  EXPECT_EQ(form->CornerDiameter, 500);
  EXPECT_EQ(doc->Proc().UndoCaptions(0), "Ecken abrunden 1000Px");
  const TIEBitmap& out = doc->Layers().CurrentLayer().Bitmap();
  EXPECT_EQ(out.Alpha(60, 60), 0);     // inside a 500 but outside a smaller corner
  EXPECT_EQ(out.Alpha(250, 0), 255);   // where the curve meets the edge
  EXPECT_EQ(out.Alpha(600, 550), 255);
  // With the right-button flag the last diameter is used without asking.
  const size_t asked = Dialogs().Requests().size();
  RightClickOnDocument = true;
  Trigger("Eckenabrunden1");
  RightClickOnDocument = false;
  EXPECT_EQ(Dialogs().Requests().size(), asked);
  EXPECT_EQ(doc->Proc().UndoCaptions(0), "Ecken abrunden 500Px");
  // A cancelled question changes nothing.
  const int steps = doc->UndoCount();
  Dialogs().Answer(vcl::mrCancel);
  Trigger("Eckenabrunden1");
  EXPECT_EQ(doc->UndoCount(), steps);
}

TEST_F(DecorationCommand, TheTriangleMirrorsTheSelectionAndItsRightButtonMakesATileToTurn) {
  TMDIChild* doc = Flat(60, 50);
  TIEBitmap pic(60, 50);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 60; ++x) pic.SetPixel(x, y, CreateRGB(x * 4, y * 5, 90));
  doc->SetPicture(pic);
  TImageEnVect* v = doc->ImageEnVect;
  auto* button = form->Filter_AdvToolBar->findChild<vcl::TAdvGlowButton*>("Triangel_AdvGlowButton");
  ASSERT_NE(button, nullptr);
  // Left button: the selection's square with its two halves mirroring each other.
  v->Select(10, 5, 30, 25);
  form->Triangel_AdvGlowButtonMouseDown(button, Qt::LeftButton, {});
  const TIEBitmap& square = doc->Layers()[0].Bitmap();
  ASSERT_EQ(QSize(square.Width(), square.Height()), QSize(20, 20));
  EXPECT_EQ(square.Pixel(3, 15), pic.Pixel(13, 20));
  EXPECT_EQ(square.Pixel(15, 3), pic.Pixel(13, 20));
  EXPECT_TRUE(doc->Proc().UndoCaptions(0).startsWith("Triangel_Ch"));
  EXPECT_FALSE(v->Selected());
  EXPECT_FALSE(form->TriangelRotatePending);
  // Right button, the distortion cancelled: nothing changes.
  v->Select(0, 0, 20, 20);
  const int steps = doc->UndoCount();
  Dialogs().Answer(vcl::mrCancel);
  form->Triangel_AdvGlowButtonMouseDown(button, Qt::RightButton, {});
  EXPECT_EQ(doc->UndoCount(), steps);
  EXPECT_EQ(doc->Layers()[0].Bitmap().Width(), 20);
  // Confirmed: a tile of four mirrored copies, its corner cut away, and the next press turns it.
  Dialogs().Answer(vcl::mrOk, "30");
  form->Triangel_AdvGlowButtonMouseDown(button, Qt::RightButton, {});
  form->MergeTemplayer(form.get(), true);
  const TIEBitmap& tile = doc->Layers()[0].Bitmap();
  ASSERT_EQ(QSize(tile.Width(), tile.Height()), QSize(40, 40));
  EXPECT_EQ(tile.Alpha(19, 1), 0);   // the corner the distortion left
  EXPECT_EQ(tile.Alpha(20, 1), 0);   // and its mirror image
  EXPECT_EQ(tile.Alpha(10, 10), 255);
  EXPECT_TRUE(form->TriangelRotatePending);
  EXPECT_TRUE(button->isEnabled());
  form->Triangel_AdvGlowButtonMouseDown(button, Qt::LeftButton, {});
  EXPECT_FALSE(form->TriangelRotatePending);
  EXPECT_FALSE(button->isEnabled());
  // Turned by 45 degrees on its action layer: as wide as the tile's diagonal.
  EXPECT_GT(doc->Layers().CurrentLayer().Bitmap().Width(), 50);
  EXPECT_EQ(doc->Proc().UndoCaptions(0), "Rotate");
}

TEST_F(DecorationCommand, TheEffectDialogAppliesItsPageOnOkAndLeavesNothingOnCancel) {
  TMDIChild* doc = Flat(80, 60);
  TIEBitmap pic(80, 60);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 80; ++x) pic.SetPixel(x, y, x % 8 < 4 ? CreateRGB(220, 200, 180) : CreateRGB(20, 40, 60));
  doc->SetPicture(pic);
  const int steps = doc->UndoCount(), layers = doc->Layers().LayersCount();
  // Cancelled: no step, no action layer left, the picture as it was.
  Dialogs().Answer(vcl::mrCancel);
  Trigger("Effekte4");
  EXPECT_EQ(doc->UndoCount(), steps);
  EXPECT_EQ(doc->Layers().LayersCount(), layers);
  EXPECT_EQ(doc->Layers().CurrentLayer().Bitmap().Pixel(5, 5), pic.Pixel(5, 5));
  // The wave page with its preview, then OK: the whole layer waves, in one step.
  Dialogs().Handle([](const vcl::TDialogRequest& rq) {
    auto* d = qobject_cast<TPreviewEffects_Form*>(rq.dialog);
    EXPECT_NE(d, nullptr);
    if (!d) return vcl::TDialogAnswer{vcl::mrCancel};
    const int before = d->Computations;
    d->PageControl->setCurrentIndex(previewfx::pgWave);
    d->Amplitude_AdvTrackBar->SetPosition(2);
    d->Wavelength_AdvTrackBar->SetPosition(60);
    d->Phase_AdvTrackBar->SetPosition(90);
    d->UpdatePreview();
    EXPECT_GT(d->Computations, before);
    return vcl::TDialogAnswer{vcl::mrOk};
  });
  Trigger("Effekte4");
  form->MergeTemplayer(form.get(), true);
  ASSERT_EQ(doc->UndoCount(), steps + 1);
  EXPECT_EQ(doc->Proc().UndoCaptions(0), "Effekte2");
  // Row 0 samples two pixels to the right: column 2 shows column 4's dark stripe.
  const TIEBitmap& out = doc->Layers().CurrentLayer().Bitmap();
  EXPECT_EQ(out.Pixel(2, 0), pic.Pixel(4, 0));
  EXPECT_NE(out.Pixel(2, 0), pic.Pixel(2, 0));
}

TEST_F(DecorationCommand, TheShadowEntriesOpenTheEdgeAndShadowDialog) {
  Flat(40, 30);
  for (const char* item : {"softshadow1", "SoftShadow"}) {
    SCOPED_TRACE(item);
    QString opened;
    Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
      if (rq.dialog) opened = QString::fromLatin1(rq.dialog->metaObject()->className());
      return vcl::TDialogAnswer{vcl::mrCancel};
    });
    Trigger(item);
    EXPECT_EQ(opened, "TSoftshadowFrame_Form");
  }
}

}  // namespace
