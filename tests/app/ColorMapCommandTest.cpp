// The false-colour items of "sonstige Filter" and "Farbton von Bild
// übernehmen", run from the main window's menu on a real document.
#include <QAction>
#include <QFile>
#include <QImage>

#include "PluginMenuTest.h"
#include "imagepack/IEColorOps.h"

namespace {

class ColorMapCommand : public mvtest::PluginMenuCommandTest {
protected:
  // A document of a grey ramp: grey value x at column x, red plus a little
  // blue in the lower half (so each channel has its own spread).
  TMDIChild* Ramp(int w = 256, int h = 4) {
    TMDIChild* c = Doc();
    TIEBitmap pic(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) pic.SetPixel(x, y, y < h / 2 ? CreateRGB(x & 255, x & 255, x & 255) : CreateRGB(200, x & 255, 40));
    c->SetPicture(pic);
    return c;
  }
  static bool Same(const TIEBitmap& a, const TIEBitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x)
        if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
    return true;
  }
  TIEBitmap Picture(TMDIChild* c) { return c->Layers().LayersCount() ? c->MergedPicture() : TIEBitmap(); }
  QString SavePicture(const TIEBitmap& b, const QString& name) {
    const QString path = TempPath(name);
    EXPECT_TRUE(b.ToQImage().save(path));
    return path;
  }
};

TEST_F(ColorMapCommand, EachItemMapsTheGreyValuesThroughItsMapInOneNamedStep) {
  struct Case {
    const char* item;
    const char* hint;
    int stored;  // which stored map the item takes
  } cases[] = {{"GrayToColorMap0", "Rainbow", 0},   {"GrayToColorMap1", "HotIron", 1},
               {"GrayToColorMap2", "PET", 2},       {"GrayToColorMap3", "PET20Step", 4},
               {"GrayToColorMap4", "HotMetalBlue", 3}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.item);
    TMDIChild* doc = Ramp();
    const int steps = doc->UndoCount();
    Trigger(k.item);
    form->MergeTemplayer(form.get(), true);
    const TIEBitmap out = Picture(doc);
    for (int x = 0; x < 256; x += 17)
      EXPECT_EQ(out.Pixel(x, 0), CreateRGB(GrayColorMapTables[k.stored][0][x], GrayColorMapTables[k.stored][1][x],
                                           GrayColorMapTables[k.stored][2][x]))
          << x;
    ASSERT_EQ(doc->UndoCount(), steps + 1);
    EXPECT_EQ(doc->Proc().UndoCaptions(0), k.hint);
  }
}

TEST_F(ColorMapCommand, ToneTransferTakesTheOtherPicturesStatisticsAndKeepsTheSize) {
  TMDIChild* doc = Ramp();
  const TIEBitmap before = Picture(doc);
  // From the picture itself: nothing changes (within rounding).
  Dialogs().Answer(vcl::mrOk, SavePicture(before, "same.png"));
  Trigger("FarbetonausanderenBildanuebernehmen");
  form->MergeTemplayer(form.get(), true);
  TIEBitmap same = Picture(doc);
  for (int x = 0; x < 256; x += 5)
    for (int y = 0; y < 4; ++y) {
      EXPECT_NEAR(same.Pixel(x, y).r, before.Pixel(x, y).r, 1);
      EXPECT_NEAR(same.Pixel(x, y).b, before.Pixel(x, y).b, 1);
    }
  EXPECT_EQ(doc->Proc().UndoCaptions(0), "Farbton von Bild");
  // From a small dark picture with a flat blue channel: darker, same size, no crash.
  TIEBitmap dark(10, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 10; ++x) dark.SetPixel(x, y, CreateRGB(x * 3, y, 77));
  Dialogs().Answer(vcl::mrOk, SavePicture(dark, "dark.png"));
  Trigger("FarbetonausanderenBildanuebernehmen");
  form->MergeTemplayer(form.get(), true);
  const TIEBitmap toned = Picture(doc);
  ASSERT_EQ(QSize(toned.Width(), toned.Height()), QSize(256, 4));
  EXPECT_LT(toned.Pixel(255, 0).r, 60);
  EXPECT_EQ(toned.Pixel(100, 0).b, 77);  // no spread in the reference: its mean
}

TEST_F(ColorMapCommand, ACancelledOrUnreadableFileChangesNothing) {
  TMDIChild* doc = Ramp();
  const TIEBitmap before = Picture(doc);
  const int steps = doc->UndoCount();
  Dialogs().Answer(vcl::mrCancel);
  Trigger("FarbetonausanderenBildanuebernehmen");
  EXPECT_EQ(doc->UndoCount(), steps);
  // A JPEG cut off after its first bytes: the reader's message, nothing else.
  QImage img(64, 64, QImage::Format_RGB32);
  img.fill(qRgb(10, 200, 30));
  const QString full = TempPath("full.jpg"), cut = TempPath("cut.jpg");
  ASSERT_TRUE(img.save(full));
  QFile in(full), out(cut);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
  out.write(in.read(40));
  out.close();
  Dialogs().Answer(vcl::mrOk, cut);
  Dialogs().Answer(vcl::mrOk);  // the reader's message
  Trigger("FarbetonausanderenBildanuebernehmen");
  EXPECT_EQ(Dialogs().Requests().back().kind, vcl::TDialogRequest::Message);
  EXPECT_FALSE(Dialogs().Requests().back().text.isEmpty());
  EXPECT_EQ(doc->UndoCount(), steps);
  EXPECT_TRUE(Same(Picture(doc), before));
}

}  // namespace
