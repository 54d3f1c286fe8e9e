// The perspective dialog: the warp into the corners' box against a
// projective map worked out here, the sliders' corner table, the start-up
// period, the two modes, and the commands that open it.
#include <QAction>
#include <QTest>
#include <cmath>

#include "app/ActionLayerWindowTest.h"
#include "imagepack/view/TImageEnVect.h"
#include "text/Transform_Unit.h"
#include "vcl/RangeSlider.h"
#include "vcl/Timers.h"

namespace {

vcl::TDialogAnswer answer(int result) {
  vcl::TDialogAnswer a;
  a.result = result;
  return a;
}

// Red rises by 4 a column, green by 6 a row: a plane the bilinear sampler
// reproduces exactly.
TIEBitmap ramp(int w, int h) {
  TIEBitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, CreateRGB(20 + 4 * x, 10 + 6 * y, 99));
  return b;
}

TEST(TransformWarp, TheFrameOntoItselfIsTheIdentity) {
  const TIEBitmap src = ramp(30, 20);
  QPoint origin(-1, -1);
  const TIEBitmap out = TransformWarp(src, {QPointF(0, 0), QPointF(30, 0), QPointF(30, 20), QPointF(0, 20)}, true,
                                      TRGB{0, 0, 0}, false, &origin);
  EXPECT_EQ(origin, QPoint(0, 0));
  ASSERT_EQ(out.Width(), 30);
  ASSERT_EQ(out.Height(), 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) {
      ASSERT_EQ(out.Pixel(x, y), src.Pixel(x, y)) << x << "," << y;
      ASSERT_EQ(out.Alpha(x, y), 255);
    }
}

// The projective map of the unit square onto the quadrilateral, solved here
// from the four corner equations (Gaussian elimination), and its inverse.
struct TMap {
  double m[3][3];
  QPointF Inverse(QPointF p) const {
    const double a = m[0][0], b = m[0][1], c = m[0][2], d = m[1][0], e = m[1][1], f = m[1][2], g = m[2][0],
                 h = m[2][1], i = m[2][2];
    const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    const double inv[3][3] = {{(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det},
                              {(f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det},
                              {(d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det}};
    const double w = inv[2][0] * p.x() + inv[2][1] * p.y() + inv[2][2];
    return {(inv[0][0] * p.x() + inv[0][1] * p.y() + inv[0][2]) / w, (inv[1][0] * p.x() + inv[1][1] * p.y() + inv[1][2]) / w};
  }
};
TMap solve(const TTransformCorners& q) {
  const double uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  double A[8][9] = {};
  for (int k = 0; k < 4; ++k) {
    const double u = uv[k][0], v = uv[k][1], x = q[size_t(k)].x(), y = q[size_t(k)].y();
    const double r1[9] = {u, v, 1, 0, 0, 0, -u * x, -v * x, x}, r2[9] = {0, 0, 0, u, v, 1, -u * y, -v * y, y};
    std::copy(r1, r1 + 9, A[2 * k]);
    std::copy(r2, r2 + 9, A[2 * k + 1]);
  }
  for (int c = 0; c < 8; ++c) {
    int p = c;
    for (int r = c + 1; r < 8; ++r)
      if (std::fabs(A[r][c]) > std::fabs(A[p][c])) p = r;
    std::swap(A[c], A[p]);
    for (int r = 0; r < 8; ++r) {
      if (r == c) continue;
      const double f = A[r][c] / A[c][c];
      for (int k = c; k < 9; ++k) A[r][k] -= f * A[c][k];
    }
  }
  double s[8];
  for (int c = 0; c < 8; ++c) s[c] = A[c][8] / A[c][c];
  return TMap{{{s[0], s[1], s[2]}, {s[3], s[4], s[5]}, {s[6], s[7], 1}}};
}

TEST(TransformWarp, CornersOfAKnownMapMatchIt) {
  const int W = 40, H = 30;
  const TIEBitmap src = ramp(W, H);
  const TTransformCorners q = {QPointF(6, -3), QPointF(44, 2), QPointF(37, 33), QPointF(-2, 28)};
  QPoint origin;
  const TIEBitmap out = TransformWarp(src, q, true, TRGB{0, 0, 0}, false, &origin);
  EXPECT_EQ(origin, QPoint(-2, -3));  // the corners' box
  EXPECT_EQ(out.Width(), 46);
  EXPECT_EQ(out.Height(), 36);
  const TMap map = solve(q);
  int inside = 0;
  for (int y = 0; y < out.Height(); ++y)
    for (int x = 0; x < out.Width(); ++x) {
      const QPointF uv = map.Inverse(QPointF(x + 0.5 + origin.x(), y + 0.5 + origin.y()));
      const double sx = uv.x() * W - 0.5, sy = uv.y() * H - 0.5;
      if (uv.x() < -0.01 || uv.x() > 1.01 || uv.y() < -0.01 || uv.y() > 1.01) {
        ASSERT_EQ(out.Alpha(x, y), 0) << x << "," << y;  // outside: clear
        continue;
      }
      if (sx < 1 || sy < 1 || sx > W - 2 || sy > H - 2) continue;  // the edge: partly covered
      ASSERT_EQ(out.Alpha(x, y), 255);
      ASSERT_NEAR(out.Pixel(x, y).r, 20 + 4 * sx, 1.0) << x << "," << y;
      ASSERT_NEAR(out.Pixel(x, y).g, 10 + 6 * sy, 1.0) << x << "," << y;
      ++inside;
    }
  EXPECT_GT(inside, 800);
  // Cut to the frame, over the background colour.
  const TIEBitmap cut = TransformWarp(src, q, false, TRGB{1, 2, 3}, true, &origin);
  EXPECT_EQ(origin, QPoint(0, 0));
  EXPECT_EQ(cut.Width(), W);
  EXPECT_EQ(cut.Height(), H);
  EXPECT_EQ(cut.Pixel(0, 0), (TRGB{1, 2, 3}));
  EXPECT_EQ(cut.Alpha(0, 0), 255);
}

class TransformDialog : public mvtest::DispatchWindowTest {
protected:
  std::unique_ptr<TTransform_Form> Open(bool align, int w = 40, int h = 30) {
    doc = NewDoc(w, h, TRGB{10, 20, 30});
    auto d = std::make_unique<TTransform_Form>(form.get());
    d->setWindowTitle(align ? QStringLiteral("Ausrichten vert/horiz") : QStringLiteral("Stürzende Linien"));
    d->ausrichten = align;
    d->DocumentLayers = [this]() -> TIELayerList* { return &doc->Layers(); };
    d->show();
    return d;
  }
  TMDIChild* doc = nullptr;
};

TEST_F(TransformDialog, SlidersMoveTheirCornersWithTheirSigns) {
  auto d = Open(true);
  ASSERT_EQ(d->TrOpen_Trackbar->PositionLeft(), -40);
  ASSERT_EQ(d->TrOpen_Trackbar->PositionRight(), 40);
  ASSERT_EQ(d->TrOpen_Trackbar->Max(), 80);
  ASSERT_EQ(d->TrLeft_Trackbar->Min(), -60);
  struct Case {
    vcl::TAdvRangeSlider* slider;
    bool left;
    int by;
    int corner;
    QPointF moved;
  };
  const Case cases[] = {
      {d->TrOpen_Trackbar, true, 5, 0, {5, 0}},   {d->TrOpen_Trackbar, false, -5, 1, {-5, 0}},
      {d->TrUnten_Trackbar, true, 3, 3, {3, 0}},  {d->TrUnten_Trackbar, false, 4, 2, {4, 0}},
      {d->TrLeft_Trackbar, true, 6, 3, {0, -6}},  {d->TrLeft_Trackbar, false, -2, 0, {0, 2}},
      {d->TrRight_Trackbar, true, 7, 2, {0, -7}}, {d->TrRight_Trackbar, false, 1, 1, {0, -1}},
  };
  for (const Case& c : cases) {
    const TTransformCorners before = d->Vertices;
    if (c.left) c.slider->SetPositionLeft(c.slider->PositionLeft() + c.by);
    else c.slider->SetPositionRight(c.slider->PositionRight() + c.by);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(d->Vertices[size_t(i)], before[size_t(i)] + (i == c.corner ? c.moved : QPointF())) << c.corner;
    EXPECT_EQ(d->Countdown(), 3);
    EXPECT_TRUE(d->Timer1->Enabled());
  }
  // A left thumb stops at 1, a right one at 1 from above: no corner crosses the centre.
  d->TrOpen_Trackbar->SetPositionLeft(30);
  EXPECT_EQ(d->TrOpen_Trackbar->PositionLeft(), 1);
  EXPECT_EQ(d->Vertices[0].x(), 41);
  d->TrUnten_Trackbar->SetPositionRight(-20);
  EXPECT_EQ(d->TrUnten_Trackbar->PositionRight(), 1);
  // "grössere Änderung" triples the ranges and puts the corners back.
  d->DblChange_CheckBox->click();
  EXPECT_EQ(d->TrOpen_Trackbar->Max(), 120);
  EXPECT_EQ(d->TrRight_Trackbar->Min(), -90);
  EXPECT_EQ(d->Vertices[0], QPointF(0, 0));
}

TEST_F(TransformDialog, OkWithoutAChangeAfterTheStartIsCancel) {
  auto d = Open(true);
  EXPECT_TRUE(d->Changed());  // the set-up's own recompute
  d->Timer2->Fire();
  EXPECT_FALSE(d->Changed());
  d->OK_AdvGlowButtonClick();
  EXPECT_EQ(d->result(), vcl::mrCancel);

  // A move within the first second counts.
  auto early = Open(true);
  early->TrUnten_Trackbar->SetPositionLeft(-38);
  early->Timer2->Fire();
  EXPECT_TRUE(early->Changed());

  auto e = Open(true);
  e->Timer2->Fire();
  e->TrOpen_Trackbar->SetPositionLeft(-30);  // top left 10 to the right
  for (int i = 0; i < 4; ++i) e->Timer1->Fire();
  EXPECT_FALSE(e->Timer1->Enabled());
  EXPECT_TRUE(e->Changed());
  e->OK_AdvGlowButtonClick();
  EXPECT_EQ(e->result(), vcl::mrOk);
  EXPECT_TRUE(e->BigPic);
  // Layer 1: the corners' box, the background colour where the picture left it.
  const TIEBitmap& r = e->ImageEnView1->LayerList()[1].Bitmap();
  EXPECT_EQ(r.Width(), 40);
  EXPECT_EQ(r.Height(), 30);
  EXPECT_EQ(r.Pixel(2, 0), TColor2TRGB(e->Back_ColorSelector->SelectedColor()));
  EXPECT_EQ(r.Alpha(2, 0), 255);
  EXPECT_EQ(r.Pixel(20, 15), (TRGB{10, 20, 30}));
}

TEST_F(TransformDialog, ConvergingLinesMoveOnlySidewaysAndStayTransparent) {
  auto d = Open(false);
  EXPECT_FALSE(d->Panel1->isVisible());
  EXPECT_FALSE(d->Panel4->isVisible());
  EXPECT_TRUE(d->Transparent_CheckBox->Checked());
  EXPECT_FALSE(d->Transparent_CheckBox->isEnabled());
  EXPECT_FALSE(d->BigPic_CheckBox->Checked());
  EXPECT_FALSE(d->BigPic_CheckBox->isEnabled());
  const double zoom = d->View->Zoom() / 100.0;
  // Dragging the top left handle 8 picture pixels right and 5 up: only sideways.
  d->View->OnHandleDrag(0, QPoint(100, 100), QPoint(100 + int(std::lround(8 * zoom)), 100 - int(std::lround(5 * zoom))));
  EXPECT_NEAR(d->Vertices[0].x(), 8, 1);
  EXPECT_EQ(d->Vertices[0].y(), 0);
  d->Timer2->Fire();
  d->TrUnten_Trackbar->SetPositionRight(35);
  d->OK_AdvGlowButtonClick();
  ASSERT_EQ(d->result(), vcl::mrOk);
  // Cut at the frame: the picture in the layer's own size, clear where the corners left it.
  const TIEBitmap& r = d->ImageEnView1->LayerList()[0].Bitmap();
  EXPECT_EQ(r.Width(), 40);
  EXPECT_EQ(r.Height(), 30);
  EXPECT_EQ(r.Alpha(0, 0), 0);
  EXPECT_EQ(r.Alpha(39, 29), 0);
  EXPECT_EQ(r.Alpha(20, 15), 255);
}

TEST_F(TransformDialog, TheCommandsOpenItAndTakeTheCorrectedPicture) {
  doc = NewDoc(40, 30, TRGB{10, 20, 30});
  bool opened = false;
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    auto* d = qobject_cast<TTransform_Form*>(rq.dialog);
    EXPECT_NE(d, nullptr);
    if (!d) return answer(vcl::mrCancel);
    opened = true;
    d->show();
    EXPECT_EQ(d->windowTitle(), "Stürzende Linien");
    EXPECT_FALSE(d->ausrichten);
    d->Timer2->Fire();
    d->TrOpen_Trackbar->SetPositionLeft(-35);   // top left 5 inwards
    d->TrOpen_Trackbar->SetPositionRight(35);   // top right 5 inwards
    d->OK_AdvGlowButtonClick();
    return answer(d->result());
  });
  form->StuerzendeLinienClick(form->findChild<QObject*>(QStringLiteral("StuerzendeLinien1")));
  ASSERT_TRUE(opened);
  EXPECT_EQ(doc->Proc().UndoCaptions(0), "Stürzende Linien1");
  const TIEBitmap& b = doc->Layers()[0].Bitmap();
  EXPECT_EQ(b.Width(), 40);
  EXPECT_EQ(b.Pixel(20, 15), (TRGB{10, 20, 30}));
  // The top corners moved in: clear there, as converging lines leave the outside.
  ASSERT_TRUE(b.HasAlphaChannel());
  EXPECT_EQ(b.Alpha(0, 0), 0);
  EXPECT_EQ(b.Alpha(20, 15), 255);
}

}  // namespace
