#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "imagepack/view/ViewBackground.h"

namespace {

view::BackgroundParams Params(TIEBackgroundStyle s) {
  view::BackgroundParams b;
  b.Style = s;
  b.Background = 0x3080C0;
  b.Background2 = 0x102030;
  b.GradientEnd = 0xF0A010;
  b.ChessboardSize = 5;
  return b;
}

const QRect kClient(0, 0, 90, 70);

}  // namespace

// The canvas paints only the strips around an opaque picture: each strip must
// show exactly what a whole render shows there, in every style, also where the
// picture's corner (the chessboard's anchor) lies left of or above a strip.
TEST(ViewBackgroundRenderer, PiecesLookLikeTheWhole) {
  const QRect pictures[] = {QRect(23, 17, 31, 22), QRect(-13, -9, 40, 30), QRect(60, 40, 100, 100), QRect()};
  const QRect pieces[] = {QRect(0, 0, 90, 17), QRect(0, 17, 23, 22), QRect(54, 17, 36, 22), QRect(0, 39, 90, 31),
                          QRect(37, 5, 1, 1)};
  for (const QRect& pic : pictures)
    for (int s = iebsSolid; s < iebsStyleCount; ++s) {
      const view::BackgroundParams b = Params(TIEBackgroundStyle(s));
      TIEBitmap whole(kClient.width(), kClient.height());
      view::RenderBackground(whole, b, pic);
      for (const QRect& r : pieces) {
        TIEBitmap piece(r.width(), r.height());
        view::RenderBackground(piece, b, pic, kClient, r.topLeft());
        for (int y = 0; y < r.height(); ++y)
          for (int x = 0; x < r.width(); ++x)
            ASSERT_EQ(TRGB2TColor(piece.Pixel(x, y)), TRGB2TColor(whole.Pixel(r.left() + x, r.top() + y)))
                << "style " << s << " picture " << pic.x() << "," << pic.y() << " piece " << r.x() << "," << r.y()
                << " at " << x << "," << y;
      }
    }
}

// Through a painter the clip decides what is painted; inside it the pixels
// are the renderer's.
TEST(ViewBackgroundRenderer, PainterPaintsOnlyInsideItsClip) {
  const QRect pic(30, 20, 30, 30);
  const view::BackgroundParams b = Params(iebsChessboard);
  QImage img(kClient.size(), QImage::Format_RGB32);
  img.fill(Qt::magenta);
  {
    QPainter p(&img);
    p.setClipRegion(QRegion(kClient).subtracted(QRegion(pic)));
    view::PaintBackground(p, kClient, pic, b);
  }
  TIEBitmap whole(kClient.width(), kClient.height());
  view::RenderBackground(whole, b, pic);
  for (int y = 0; y < kClient.height(); ++y)
    for (int x = 0; x < kClient.width(); ++x) {
      const QColor got(img.pixel(x, y));
      if (pic.contains(x, y)) {
        ASSERT_EQ(got, QColor(Qt::magenta)) << x << "," << y;
      } else {
        const TRGB w = whole.Pixel(x, y);
        ASSERT_EQ(got, QColor(w.r, w.g, w.b)) << x << "," << y;
      }
    }
  // The cells count from the picture's corner, left and above it too.
  EXPECT_EQ(TRGB2TColor(whole.Pixel(30, 20)), uint32_t(0xFFFFFF));
  EXPECT_EQ(TRGB2TColor(whole.Pixel(29, 20)), uint32_t(0xCCCCCC));
  EXPECT_EQ(TRGB2TColor(whole.Pixel(25, 15)), uint32_t(0xFFFFFF));
  EXPECT_EQ(TRGB2TColor(whole.Pixel(24, 15)), uint32_t(0xCCCCCC));
}
