// Displacement by a mask picture against positions worked out from the
// scatter's rule, and the command on the real main window: OK as one undo
// step on the layer or inside an elliptical selection, Cancel, OK disabled
// without a strength, and mask files that cannot be read.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <random>

#include "filters/Displace.h"
#include "filters/FilterCommandTest.h"
#include "filters/Versatz_Unit.h"
#include "imagepack/IEGeometry.h"
#include "imagepack/IEResample.h"
#include "imagepack/view/TImageEnVect.h"

namespace {

TIEBitmap Numbered(int w, int h) {
  TIEBitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, CreateRGB(x % 256, (y * 9) % 256, (x / 256) * 80 + y));
  return b;
}

TIEBitmap Flat(int w, int h, uint8_t v) {
  TIEBitmap b(w, h);
  b.Fill(TRGB{v, v, v});
  return b;
}


// The scatter as one plain pass, pixel after pixel, for comparing the banded one with.
TIEBitmap OnePassDisplace(const TIEBitmap& source, int ox, int oy, const TIEBitmap& mask, const uint8_t* cov,
                          const filters::TDisplaceValues& v) {
  const int w = mask.Width(), h = mask.Height();
  const int mx = v.Selection ? 0 : 256 * v.Horiz / 100, my = v.Selection ? 0 : 256 * v.Vertik / 100;
  const int ww = w + 2 * mx, wh = h + 2 * my;
  TIEBitmap work(ww, wh, ie24RGB);
  work.Fill(TRGB{255, 255, 255});
  work.EnsureAlphaChannel(0);
  const int lo = -2, hi = v.Selection ? 0 : -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int sx = ox + x, sy = oy + y;
      if (sx < 0 || sy < 0 || sx >= source.Width() || sy >= source.Height() || (cov && cov[y * w + x] == 0)) continue;
      const TRGB m = mask.Pixel(x, y);
      const int tx = x - filters::DisplaceShift(m.r, v.Horiz) + mx / 2;
      const int ty = y - filters::DisplaceShift(m.g, v.Vertik) + my / 2;
      for (int i = lo; i <= hi; ++i)
        for (int j = lo; j <= hi; ++j)
          if (tx + i >= 0 && tx + i < ww && ty + j >= 0 && ty + j < wh) {
            work.SetPixel(tx + i, ty + j, source.Pixel(sx, sy));
            work.AlphaScanLine(ty + j)[tx + i] = 255;
          }
    }
  if (!v.Selection) {
    work = IECrop(work, IEOpaqueBounds(work));
    if (work.Width() != w || work.Height() != h) work = IEResample(work, w, h, rfLanczos3);
  }
  if (cov)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) work.AlphaScanLine(y)[x] = uint8_t((work.AlphaScanLine(y)[x] * cov[y * w + x] + 127) / 255);
  return work;
}

bool SameBytes(const TIEBitmap& a, const TIEBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    if (std::memcmp(a.ConstScanLine(y), b.ConstScanLine(y), size_t(a.Width()) * 3) != 0 ||
        std::memcmp(a.AlphaScanLine(y), b.AlphaScanLine(y), size_t(a.Width())) != 0)
      return false;
  return true;
}

}  // namespace

TEST(Displace, ShiftsOfMaskValues) {
  for (const auto& [value, percent, shift] : std::vector<std::tuple<int, int, int>>{
           {255, 100, 127}, {0, 100, -127}, {128, 250, 0}, {200, 50, 36}, {0, 250, -319}, {129, 100, 1}, {127, 100, 0}})
    EXPECT_EQ(filters::DisplaceShift(value, percent), shift) << value << " " << percent;
}

// Random masks make many sources land on the same places: the bands keep the
// later source winning there, at small and large strengths, with a coverage
// and an area reaching past the picture's edge.
TEST(Displace, BandedScatterGivesTheBytesOfOnePass) {
  std::mt19937 rng(7);
  const TIEBitmap source = Numbered(300, 420);
  for (const auto& [horiz, vertik, selection, ox, oy] : std::vector<std::tuple<int, int, bool, int, int>>{
           {15, 15, false, 0, 0}, {3, 5, true, 0, 0}, {100, 250, false, 0, 0}, {40, 2, true, 20, -30}, {7, 60, false, -10, 50}}) {
    TIEBitmap mask(280, 400);
    for (int y = 0; y < mask.Height(); ++y)
      for (int x = 0; x < mask.Width(); ++x) mask.SetPixel(x, y, CreateRGB(rng() % 256, rng() % 256, 0));
    std::vector<uint8_t> cov(size_t(mask.Width()) * mask.Height());
    for (auto& c : cov) c = uint8_t(rng() % 3 == 0 ? 0 : 255);
    const filters::TDisplaceValues v{.Horiz = horiz, .Vertik = vertik, .Selection = selection};
    for (const uint8_t* c : {static_cast<const uint8_t*>(nullptr), static_cast<const uint8_t*>(cov.data())})
      EXPECT_TRUE(SameBytes(filters::DisplaceArea(source, ox, oy, mask, c, v), OnePassDisplace(source, ox, oy, mask, c, v)))
          << horiz << " " << vertik << " " << selection << " " << ox << " " << oy << " " << (c != nullptr);
  }
}

TEST(Displace, TiledMaskRepeatsOneTileOfTheWidthsShare) {
  TIEBitmap m(30, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 30; ++x) m.SetPixel(x, y, CreateRGB(x * 8, y * 20, 0));
  // 100 / 30 = 3.33: three tiles of 33 pixels, the last cut at 100.
  const TIEBitmap t = filters::FitDisplacementMask(m, 100, 40, true);
  ASSERT_EQ(t.Width(), 100);
  ASSERT_EQ(t.Height(), 40);
  for (const auto& [x, y] : {std::pair{5, 3}, std::pair{20, 9}, std::pair{0, 0}})
    EXPECT_EQ(t.Pixel(x, y), t.Pixel(x + 33, y + 11)) << x;  // a tile of 33 x 11
  // A mask wider than the area: one tile, scaled to the width.
  EXPECT_EQ(filters::FitDisplacementMask(m, 20, 8, true).Width(), 20);
  const TIEBitmap s = filters::FitDisplacementMask(m, 60, 20, false);
  EXPECT_EQ(s.Width(), 60);
  EXPECT_EQ(s.Height(), 20);
}

TEST(Displace, InASelectionWhiteMovesLeftAndUpBlackRightAndDown) {
  const TIEBitmap src = Numbered(300, 20);
  std::vector<uint8_t> all(300 * 20, 255);
  // White at 100 %: the target is x - 127; each source fills the 3 x 3 block up
  // and left of it, so the last writer of (p, q) is the source (p + 129, q + 2).
  const TIEBitmap left = filters::DisplaceArea(src, 0, 0, Flat(300, 20, 255), all.data(),
                                               {.Horiz = 100, .Vertik = 0, .Selection = true});
  ASSERT_EQ(left.Width(), 300);
  for (const auto& [p, q] : {std::pair{0, 0}, std::pair{40, 5}, std::pair{42, 16}})
    EXPECT_EQ(left.Pixel(p, q), src.Pixel(p + 129, q + 2)) << p << "," << q;
  EXPECT_EQ(left.AlphaScanLine(5)[250], 0);  // nothing reached the right part
  // Black: Trunc(-127.5) = -127, the target x + 127, the last writer (p - 125, q + 2).
  const TIEBitmap right = filters::DisplaceArea(src, 0, 0, Flat(300, 20, 0), all.data(),
                                                {.Horiz = 100, .Vertik = 0, .Selection = true});
  for (const int p : {127, 200, 299}) EXPECT_EQ(right.Pixel(p, 3), src.Pixel(p - 125, 5)) << p;
  EXPECT_EQ(right.AlphaScanLine(3)[100], 0);
}

TEST(Displace, GreyMaskOverThePictureLeavesItInPlace) {
  // Every target holds the source two to the right and below; the crop and
  // the fit back bring the content to its place (within a level of the slope).
  TIEBitmap src(64, 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) src.SetPixel(x, y, CreateRGB(x * 2, y * 2, 100));
  const TIEBitmap out = filters::DisplaceArea(src, 0, 0, Flat(64, 48, 128), nullptr, {.Horiz = 40, .Vertik = 60});
  ASSERT_EQ(out.Width(), 64);
  ASSERT_EQ(out.Height(), 48);
  int worst = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      worst = std::max(worst, std::abs(out.Pixel(x, y).r - src.Pixel(x, y).r));
      worst = std::max(worst, std::abs(out.Pixel(x, y).g - src.Pixel(x, y).g));
      ASSERT_EQ(out.AlphaScanLine(y)[x], 255);
    }
  EXPECT_LE(worst, 3);
}

namespace {

class DisplaceCommand : public mvtest::FilterCommandTest {
protected:
  QString WriteMask(const QString& name, uint8_t grey) {
    const QString path = IniFile().section('/', 0, -2) + "/" + name;
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(QColor(grey, grey, grey));
    EXPECT_TRUE(img.save(path, "PNG"));
    return path;
  }
};

}  // namespace

TEST_F(DisplaceCommand, EllipseMovesOnlyInsidePixelsAsOneStep) {
  QAction* item = form->findChild<QAction*>("Versetzen1");
  ASSERT_NE(item, nullptr);
  TMDIChild* c = Picture(200, 120);
  const TIEBitmap before = c->Layers()[0].Bitmap();
  const QString white = WriteMask("white.png", 255);
  c->ImageEnVect->SelectEllipse(100, 60, 160, 100);
  const int undo = c->UndoCount();
  Run<TVersatz_Form>([&] { item->trigger(); }, vcl::mrOk, [&](TVersatz_Form& d) {
    EXPECT_FALSE(d.OK_AdvGlowButton->isEnabled());  // no mask yet
    ASSERT_TRUE(d.LoadMask(white));
    d.HorizVersatz_SpinEdit->setValue(10);  // Trunc(127 x 0.1 + 0.5) = 13
    d.VertikVersatz_SpinEdit->setValue(0);
    EXPECT_TRUE(d.OK_AdvGlowButton->isEnabled());
    d.UndefArea_AdvRadioGroup->SetItemIndex(1);
  });
  const TIEBitmap& after = c->Layers().CurrentLayer().Bitmap();
  // Outside the ellipse: untouched. Inside: the box starts at (20, 10); the
  // last writer of (p, q) in the box is (p + 13 + 2, q + 2).
  EXPECT_EQ(after.Pixel(5, 5), before.Pixel(5, 5));
  EXPECT_EQ(after.Pixel(195, 115), before.Pixel(195, 115));
  EXPECT_EQ(after.Pixel(100, 60), before.Pixel(115, 62));
  EXPECT_EQ(after.Pixel(80, 50), before.Pixel(95, 52));
  EXPECT_EQ(c->UndoCount(), undo + 1);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "Versetzen");
  form->UndoClick(nullptr);
  EXPECT_TRUE(c->Layers()[0].Bitmap().SameContent(before));
  EXPECT_EQ(c->UndoCount(), undo);
}

TEST_F(DisplaceCommand, CancelAndNoStrengthChangeNothing) {
  TMDIChild* c = Picture(60, 40);
  const TIEBitmap before = c->Layers()[0].Bitmap();
  const int undo = c->UndoCount(), layers = c->LayerCount();
  const QString grey = WriteMask("grey.png", 90);
  Run<TVersatz_Form>([&] { form->Versetzen1Click(nullptr); }, vcl::mrCancel, [&](TVersatz_Form& d) {
    ASSERT_TRUE(d.LoadMask(grey));
    d.HorizVersatz_SpinEdit->setValue(0);
    d.VertikVersatz_SpinEdit->setValue(0);
    EXPECT_FALSE(d.OK_AdvGlowButton->isEnabled());
    d.VertikVersatz_SpinEdit->setValue(1);
    EXPECT_TRUE(d.OK_AdvGlowButton->isEnabled());
  });
  EXPECT_EQ(c->UndoCount(), undo);
  EXPECT_EQ(c->LayerCount(), layers);
  EXPECT_TRUE(c->Layers()[0].Bitmap().SameContent(before));
  // The mask's name was kept: the next showing loads it again.
  Run<TVersatz_Form>([&] { form->Versetzen1Click(nullptr); }, vcl::mrCancel, [&](TVersatz_Form& d) {
    EXPECT_EQ(d.MatrixFile, grey);
    EXPECT_EQ(d.Mask().Width(), 16);
  });
}

TEST_F(DisplaceCommand, UnreadableMasksAreRefused) {
  Picture(40, 30);
  const QString dir = IniFile().section('/', 0, -2);
  const QString empty = dir + "/empty.png", cut = dir + "/cut.png";
  { QFile f(empty); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); }
  {
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    QImage(64, 64, QImage::Format_RGB32).save(&buf, "PNG");
    QFile f(cut);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(png.left(png.size() / 2));
  }
  const QString big = dir + "/big.png";
  {
    // A PNG header claiming 30000 x 30000, then nothing.
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const unsigned char head[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                  0, 0, 0x75, 0x30, 0, 0, 0x75, 0x30, 8, 2, 0, 0, 0, 0, 0, 0, 0};
    f.write(reinterpret_cast<const char*>(head), sizeof head);
  }
  TVersatz_Form d(form.get());
  Dialogs().AnswerAllWith(vcl::mrOk);
  for (const QString& path : {empty, cut, big, dir + "/missing.png", dir}) {
    SCOPED_TRACE(path.toStdString());
    const size_t before = Dialogs().Requests().size();
    EXPECT_FALSE(d.LoadMask(path));
    ASSERT_EQ(Dialogs().Requests().size(), before + 1);
    EXPECT_TRUE(Dialogs().Texts().last().contains(QFileInfo(path).fileName()));
    EXPECT_TRUE(d.Mask().IsEmpty());
    EXPECT_FALSE(d.OK_AdvGlowButton->isEnabled());
  }
}
