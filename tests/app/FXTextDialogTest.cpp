// The effect text dialog in the main window: the text button's kind makes
// "FXTextLayer" at four times the label and the document gets "FXText";
// reopening edits only the clicked layer, Cancel keeps it, O.K. replaces it
// in one undo step; the angle runs round; transparency drops the box.
#include <QAction>

#include "TextDialogTest.h"
#include "text/FXUnit.h"

namespace {

using FXTextDialog = mvtest::TextDialogTest<TFXForm>;

int visible(const TIEBitmap& b) {
  int n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) n += b.Alpha(x, y) > 0;
  return n;
}

TEST_F(FXTextDialog, TheKindMakesAFourTimesLayerAndTheDocumentGetsFXText) {
  TMDIChild* doc = NewDoc(400, 300, TRGB{0, 0, 0});
  auto* item = form->findChild<QAction*>(QStringLiteral("FxText_MenuItem"));
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isEnabled());
  QSize shown;
  User([&](TFXForm& f) {
    const TIELayerList& v = f.ImageEnView1->LayerList();
    EXPECT_EQ(v.LayersCount(), 2);
    const TIELayer& t = v[1];
    EXPECT_EQ(t.Name, "FXTextLayer");
    // Drawn at four times the label (clear margins cropped), shown at its box.
    EXPECT_LE(t.Bitmap().Width(), 4 * f.RotateLabelFX1.Width);
    EXPECT_GT(t.Bitmap().Width(), 2 * f.RotateLabelFX1.posxw);
    EXPECT_EQ(QSize(t.Width, t.Height), QSize(f.RotateLabelFX1.posxw, f.RotateLabelFX1.posyh));
    const int boxed = visible(t.Bitmap());
    f.Tr_CheckBox->SetChecked(true);
    EXPECT_LT(visible(v[1].Bitmap()), boxed) << "transparent: no box";
    // The angle runs round and waits for its countdown.
    f.Angle_SpinEdit->setValue(360);
    EXPECT_EQ(f.Angle_SpinEdit->Value(), 0);
    f.Angle_SpinEdit->setValue(30);
    f.Angle_Timer->Fire();
    EXPECT_EQ(f.RotateLabelFX1.Angle(), 0);
    f.Angle_Timer->Fire();
    EXPECT_EQ(f.RotateLabelFX1.Angle(), 30);
    shown = QSize(v[1].Width, v[1].Height);
    return true;
  });
  form->TextKindClick(5);
  ASSERT_EQ(doc->LayerCount(), 2);
  const TIELayer& l = doc->Layers()[1];
  EXPECT_EQ(l.Name, "FXText");
  EXPECT_EQ(QSize(l.Width, l.Height), shown);
  EXPECT_EQ(QPoint(l.PosX, l.PosY), QPoint(15, 15));
}

TEST_F(FXTextDialog, ReopeningEditsOnlyTheClickedLayerInOneStep) {
  TMDIChild* doc = NewDoc(300, 200, TRGB{10, 20, 30});
  TIELayerList& L = doc->Layers();
  for (const QPoint at : {QPoint(30, 20), QPoint(60, 50)}) {
    TIEBitmap b(10, 8);
    b.Fill(TRGB{uint8_t(at.x()), 0, 0});
    b.EnsureAlphaChannel(255);
    TIELayer l(b);
    l.Name = QStringLiteral("FXText");
    l.PosX = at.x();
    l.PosY = at.y();
    L.LayersAdd(l);
  }
  L.SetLayersCurrent(1);
  TIEBitmap background;
  User([&](TFXForm& f) {
    background = f.ImageEnView1->LayerList()[0].Bitmap();
    return false;
  });
  palette->IELayerMView1DblClick();
  EXPECT_TRUE(background.SameContent(L[0].Bitmap()));
  ASSERT_EQ(L.LayersCount(), 3);
  EXPECT_EQ(L[1].Bitmap().Width(), 10);

  L.SetLayersCurrent(1);
  const int steps = doc->UndoCount();
  User([](TFXForm&) { return true; });
  form->ImageEnVect1DblClick();
  ASSERT_EQ(L.LayersCount(), 3);
  EXPECT_EQ(L[1].Name, "FXText");
  EXPECT_GT(L[1].Bitmap().Width(), 10);
  EXPECT_EQ(QPoint(L[1].PosX, L[1].PosY), QPoint(30, 20));
  EXPECT_EQ(L[2].Bitmap().Width(), 10);
  EXPECT_EQ(doc->UndoCount(), steps + 1);
  EXPECT_EQ(doc->Proc().UndoCaptions(0), "FXText");
}

}  // namespace
