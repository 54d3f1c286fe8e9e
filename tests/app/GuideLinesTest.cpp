// Guide lines and the magnetic grid: the refusal on a one-layer picture, the
// centre line and thirds inverting the view (never the pixels), the grid's
// dots and width input, the invisible grid that only sets the increments,
// and "alle entfernen".
#include <QAction>
#include <gtest/gtest.h>

#include "ActionLayerWindowTest.h"
#include "layers/LayoutAids.h"

namespace {

class GuideLines : public mvtest::WindowTest {
protected:
  // A 120 x 80 picture with a second layer, shown at 100 % from its corner.
  TMDIChild* TwoLayers() {
    TMDIChild* c = NewDoc(120, 80, TRGB{200, 100, 50});
    TIEBitmap plane(10, 10);
    plane.Fill(TRGB{0, 0, 255});
    c->Layers().LayersAdd(plane, 100, 60);
    c->ImageEnVect->SetZoom(100);
    c->ImageEnVect->SetViewXY(0, 0);
    return c;
  }
  QAction* Item(const char* name) { return form->findChild<QAction*>(QString::fromLatin1(name)); }
  void Click(const char* name) {
    QAction* a = Item(name);
    ASSERT_NE(a, nullptr) << name;
    ASSERT_TRUE(a->isEnabled()) << name;
    a->trigger();
  }
  static QImage Frame(TMDIChild* c) {
    QImage f;
    c->ImageEnVect->PaintTo(f);
    return f.convertToFormat(QImage::Format_RGB32);
  }
  // The screen point of a picture point.
  static QPoint Screen(TMDIChild* c, int x, int y) {
    return QPoint(int(std::floor(c->ImageEnVect->XBmp2Scr(x))), int(std::floor(c->ImageEnVect->YBmp2Scr(y))));
  }
};

TEST_F(GuideLines, OnOneLayerEveryGuideCommandSaysSoAndLeavesThePicture) {
  TMDIChild* c = NewDoc(120, 80, TRGB{200, 100, 50});
  const TIEBitmap before = c->Layers()[0].Bitmap();
  for (const char* name : {"OneLine1", "TwoLine1", "MagnRastersichtbar1", "MagnRasterunsichtbar1"}) {
    if (QByteArray(name).startsWith("MagnRaster")) Dialogs().Answer(vcl::mrOk, "20");
    Dialogs().Answer(vcl::mrOk);
    Click(name);
    ASSERT_FALSE(Dialogs().Texts().isEmpty());
    EXPECT_EQ(Dialogs().Texts().back(), QStringLiteral("Hilfslinien nur mit Ebenen möglich !")) << name;
    EXPECT_FALSE(c->HLmitte || c->HL2fach || c->HLmagnRaster) << name;
    EXPECT_TRUE(c->Layers()[0].Bitmap().SameContent(before)) << name;
  }
}

TEST_F(GuideLines, TheLinesInvertTheViewAndNeverThePixels) {
  TMDIChild* c = TwoLayers();
  const TIEBitmap background = c->Layers()[0].Bitmap();
  const QImage clean = Frame(c);
  Click("OneLine1");
  EXPECT_TRUE(c->HLmitte);
  EXPECT_TRUE(Item("OneLine1")->isChecked());
  Click("TwoLine1");
  EXPECT_TRUE(c->HL2fach);
  const QImage shown = Frame(c);
  // Columns 60 (the centre), 40 and 80 (the thirds), 2 pixels wide, inverted on the dashes.
  const QPoint top = Screen(c, 0, 0);
  for (int x : {60, 40, 80})
    for (int dx : {0, 1})
      for (int y = 0; y < 80; ++y) {
        const QPoint s = Screen(c, x, y) + QPoint(dx, 0);
        const QRgb was = clean.pixel(s), now = shown.pixel(s);
        const QRgb inverted = qRgb(255 - qRed(was), 255 - qGreen(was), 255 - qBlue(was));
        EXPECT_EQ(now, layoutaids::HelpLineRowDrawn(s.y() - top.y()) ? inverted : was) << x << "," << y;
      }
  const QPoint beside = Screen(c, 20, 10);
  EXPECT_EQ(shown.pixel(beside), clean.pixel(beside));
  EXPECT_TRUE(c->Layers()[0].Bitmap().SameContent(background)) << "the guides are not in the picture";
  // Off again: the view as it was.
  Click("OneLine1");
  Click("TwoLine1");
  EXPECT_FALSE(c->HLmitte || c->HL2fach);
  EXPECT_EQ(Frame(c), clean);
}

TEST_F(GuideLines, TheGridWidthIsAskedAndClamped) {
  TMDIChild* c = TwoLayers();
  struct Case {
    const char* entered;
    int width;
  };
  const Case cases[] = {{"2", 4}, {"500", 250}, {"abc", 250}, {"30", 30}};
  for (const Case& k : cases) {
    Dialogs().Answer(vcl::mrOk, QString::fromLatin1(k.entered));
    Click("MagnRasterunsichtbar1");  // on: asks
    EXPECT_EQ(c->maggridwidth, k.width) << k.entered;
    EXPECT_EQ(form->GridWidth, k.width);
    EXPECT_TRUE(Item("MagnRasterunsichtbar1")->isChecked());
    Click("MagnRasterunsichtbar1");  // off: asks nothing
    EXPECT_FALSE(Item("MagnRasterunsichtbar1")->isChecked());
  }
  // Cancel leaves the grid off.
  Dialogs().Answer(vcl::mrCancel);
  Click("MagnRastersichtbar1");
  EXPECT_FALSE(Item("MagnRastersichtbar1")->isChecked());
  EXPECT_FALSE(c->HLmagnRaster);
  EXPECT_EQ(Dialogs().Pending(), 0);
}

TEST_F(GuideLines, TheInvisibleGridOnlySetsTheIncrementsAndTheVisibleOneShowsDots) {
  TMDIChild* c = TwoLayers();
  const QImage clean = Frame(c);
  Dialogs().Answer(vcl::mrOk, "20");
  Click("MagnRasterunsichtbar1");
  EXPECT_TRUE(c->HLmagnRaster);
  EXPECT_EQ(form->TxtLeft_AdvSpinEdit->singleStep(), 20);
  EXPECT_EQ(form->TxtTop_AdvSpinEdit->singleStep(), 20);
  EXPECT_EQ(Frame(c), clean) << "the invisible grid draws nothing";
  // The visible grid takes over (the other item goes off) and shows grey 2 x 2 dots at (20 i, 20 j).
  Dialogs().Answer(vcl::mrOk, "20");
  Click("MagnRastersichtbar1");
  EXPECT_FALSE(Item("MagnRasterunsichtbar1")->isChecked());
  EXPECT_TRUE(Item("MagnRaster1")->isChecked()) << "the pop-up twin follows";
  const QImage dots = Frame(c);
  for (const QPoint& d : {QPoint(20, 20), QPoint(40, 60), QPoint(100, 20)})
    for (const QPoint& o : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)})
      EXPECT_EQ(dots.pixel(Screen(c, d.x(), d.y()) + o), qRgb(128, 128, 128)) << d.x() << "," << d.y();
  EXPECT_EQ(dots.pixel(Screen(c, 0, 0)), clean.pixel(Screen(c, 0, 0))) << "no dot at the corner";
  EXPECT_EQ(dots.pixel(Screen(c, 22, 22)), clean.pixel(Screen(c, 22, 22)));
  // "alle entfernen": every mark off, the view clean, the increments back to 1.
  Click("OneLine1");
  Click("AlleAus1");
  for (const char* name : {"OneLine1", "TwoLine1", "MagnRastersichtbar1", "MagnRasterunsichtbar1", "MagnRaster1"})
    EXPECT_FALSE(Item(name)->isChecked()) << name;
  EXPECT_FALSE(c->HLmitte || c->HL2fach || c->HLmagnRaster);
  EXPECT_EQ(form->TxtLeft_AdvSpinEdit->singleStep(), 1);
  EXPECT_EQ(Frame(c), clean);
}

TEST_F(GuideLines, AToolLayerRefusesTheGuides) {
  TMDIChild* c = TwoLayers();
  c->Layers()[1].Name = QStringLiteral("Lupe");
  Dialogs().Answer(vcl::mrOk);
  Click("OneLine1");
  EXPECT_EQ(Dialogs().Texts().back(), QStringLiteral("Hilfslinien nicht mit aktuellen Werkzeug möglich !"));
  EXPECT_FALSE(c->HLmitte);
}

}  // namespace
