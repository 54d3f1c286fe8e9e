/*
 * Draws picture borders in several styles and prepares the pictures that go with them. DrawFrame()
 * paints on two planes of equal size, one for the colours and one whose red channel stands for the
 * alpha, and joins them into the picture at the end. The style flags it reads can be set through
 * Check(), which settles which of them may stand together. BlankFrame() supplies a white,
 * transparent start, and MaskOf() looks for that white to find the opening inside a drawn border.
 */
#include "text/BorderFrame.h"

#include <QPainter>
#include <algorithm>
#include <vector>

#include "imagepack/IEBlur.h"
#include "imagepack/IEBorderFade.h"

namespace borderframe {

// Applies the ticking of one box. Gradient, ridge, groove and side light drop the other styles but
// keep fit; flat drops fit too, and fit drops flat; soft joins whatever is set. With ridge and
// soft set, ticking groove leaves groove alone, while ticking soft after groove keeps both.
void Check(TBorderStyle& s, TStyleBox box) {
  switch (box) {
    case sbGradient:
    case sbRidge:
    case sbGroove:
    case sbSideLight: {
      const bool keepFit = s.fit;
      s = TBorderStyle{};
      s.fit = keepFit;
      if (box == sbGradient) s.gradient = true;
      if (box == sbRidge) s.ridge = true;
      if (box == sbGroove) s.groove = true;
      if (box == sbSideLight) s.sideLight = true;
      break;
    }
    case sbFlat:
      s = TBorderStyle{};
      s.flat = true;
      break;
    case sbSoft:
      s.soft = true;
      break;
    case sbFit:
      s.fit = true;
      s.flat = false;
      break;
  }
}

namespace {

using vcl::TColor;

// The two planes drawn on: the colours, and the alpha (white = opaque) as
// the red channel of a second picture, so the same painter draws on both.
struct TCanvas {
  QImage pic, alp;
  int w() const { return pic.width(); }
  int h() const { return pic.height(); }
  // Shapes may reach past the picture, so the bounds are tested for each pixel. The cast to QRgb
  // needs 32 bits per pixel, which both planes have.
  void put(QImage& img, int x, int y, QRgb c) {
    if (x >= 0 && y >= 0 && x < img.width() && y < img.height()) reinterpret_cast<QRgb*>(img.scanLine(y))[x] = c;
  }
  // The outline of [l, r] × [t, b], corners included.
  void outline(QImage& img, int l, int t, int r, int b, QRgb c) {
    if (l > r || t > b) return;
    for (int x = l; x <= r; ++x) put(img, x, t, c), put(img, x, b, c);
    for (int y = t; y <= b; ++y) put(img, l, y, c), put(img, r, y, c);
  }
  // [l, r) × [t, b) filled.
  void fill(QImage& img, int l, int t, int r, int b, QRgb c) {
    l = std::max(l, 0), t = std::max(t, 0), r = std::min(r, img.width()), b = std::min(b, img.height());
    // A box outside the picture can have r below l after clamping; the maximum makes that an empty
    // range instead of one running backwards.
    for (int y = t; y < b; ++y) std::fill(reinterpret_cast<QRgb*>(img.scanLine(y)) + l, reinterpret_cast<QRgb*>(img.scanLine(y)) + std::max(l, r), c);
  }
  // A rectangle (l, t, r, b) with a pen of width pw centred on the outline
  // whose right and bottom lines lie at r - 1 and b - 1; solid: its inside too.
  void rect(QImage& img, int l, int t, int r, int b, int pw, QRgb c, bool solid = false) {
    // With pw 3, l 10 and r 20 the outlines start at 9, 10 and 11 and end at 20, 19 and 18,
    // centred on 10 and on r - 1 = 19.
    const int lo = pw / 2;
    const int ol = l - lo, ot = t - lo, orr = r - 1 - lo + pw, ob = b - 1 - lo + pw;
    if (solid) return fill(img, ol, ot, orr, ob, c);
    for (int k = 0; k < pw; ++k) outline(img, ol + k, ot + k, orr - 1 - k, ob - 1 - k, c);
  }
  // A bevel frame of width bw: top and left in top, bottom and right in bottom.
  void bevel(QImage& img, int l, int t, int r, int b, QRgb top, QRgb bottom, int bw = 1) {
    --r, --b;
    // Each turn moves one pixel inwards and the loop ends once the sides have crossed. Right and
    // bottom are drawn last, so the top right and bottom left corners take the bottom colour.
    for (int i = 0; i < bw && l <= r && t <= b; ++i, ++l, ++t, --r, --b) {
      for (int y = t + 1; y <= b; ++y) put(img, l, y, top);
      for (int x = l; x < r; ++x) put(img, x, t, top);
      for (int y = t; y < b; ++y) put(img, r, y, bottom);
      for (int x = l; x <= r; ++x) put(img, x, b, bottom);
    }
  }
  void ellipse(QImage& img, int l, int t, int r, int b, int pw, QRgb pen, const QRgb* brush = nullptr) {
    QPainter p(&img);
    // Without smoothing a pixel gets the full pen or brush colour, so the alpha plane receives no
    // half values at the edge.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor(pen), pw));
    if (brush) p.setBrush(QColor(*brush));
    else p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(l, t, r - l, b - t));
  }
};

// TColor has red in its lowest byte and QRgb has blue there, so the parts are taken over one by
// one.
QRgb rgb(TColor c) { return qRgb(vcl::GetRValue(c), vcl::GetGValue(c), vcl::GetBValue(c)); }
constexpr QRgb kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

}  // namespace

TIEBitmap BlankFrame(int width, int height) {
  TIEBitmap b(std::max(width, 1), std::max(height, 1));
  b.Fill(TRGB{255, 255, 255});
  b.EnsureAlphaChannel(0);
  return b;
}

void DrawFrame(TIEBitmap& picture, const TBorderParams& p, QRect frame, const TIEBitmap* bottom) {
  if (picture.IsEmpty()) return;
  if (picture.PixelFormat() != ie24RGB) picture.ConvertTo(ie24RGB);
  TCanvas cv;
  cv.pic = picture.ToQImage().convertToFormat(QImage::Format_RGB32);
  cv.alp = QImage(picture.Width(), picture.Height(), QImage::Format_RGB32);
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) cv.put(cv.alp, x, y, qRgb(picture.Alpha(x, y), 0, 0));
  if (frame.isEmpty()) frame = QRect(0, 0, picture.Width(), picture.Height());
  const int L = frame.left(), T = frame.top(), R = frame.right(), B = frame.bottom();
  // h is the half width for the two slopes of ridge and groove; c is the same but at least 1, so a
  // width of 0 or 1 still gives a pen.
  const int W = std::max(p.width, 0), h = W / 2, c = h == 0 ? 1 : h;
  const TColor F = p.from, Z = p.to;
  auto blend = [](TColor a, TColor b, int k, int n) { return rgb(BlendColors(a, b, k, n)); };
  const TBorderStyle& s = p.style;
  // The elliptic styles; flat and soft are drawn as rectangles.
  const bool ellipse = p.ellipse && !(!s.gradient && !s.ridge && !s.groove && !s.sideLight && (s.flat || s.soft));
  QImage& P = cv.pic;
  QImage& A = cv.alp;
  if (ellipse) {
    // Everything outside the ellipse turns white and opaque (white pens on
    // the white picture; the alpha's solid brush covers the rest, which the
    // style's last inner shape clears again).
    cv.fill(A, 0, 0, cv.w(), cv.h(), kWhite);
  }
  auto innerClear = [&](int inset, int pw) {  // the alpha's last shape: white outline, black inside
    cv.ellipse(A, L + inset, T + inset, R - inset, B - inset, pw, kWhite, &kBlack);
  };
  // Several flags can be set at once, but one branch runs: gradient goes before ridge and groove,
  // then come side light, flat, soft and the plain border.
  if (s.gradient) {
    if (ellipse) {
      for (int k = 0; k <= W; ++k) cv.ellipse(P, L + k, T + k, R - k, B - k, 2, blend(Z, F, k, W));
      innerClear(W, 2);
    } else {
      for (int k = 0; k <= W; ++k) {
        cv.outline(P, L + k, T + k, R - k, B - k, blend(Z, F, k, W));
        cv.outline(A, L + k, T + k, R - k, B - k, kWhite);
      }
    }
  } else if (s.ridge || s.groove) {
    const bool ridge = s.ridge;
    if (ellipse) {
      // Width 10 gives h = 5: rings 0 to 5 shade one way and rings 5 to 10 back again. Groove
      // swaps the two colours against ridge.
      for (int k = 0; k <= h; ++k) {
        cv.ellipse(P, L + k, T + k, R - k, B - k, 2, ridge ? blend(Z, F, k, h) : blend(F, Z, k, h));
        const int i = h + k;
        cv.ellipse(P, L + i, T + i, R - i, B - i, 2, ridge ? blend(F, Z, k, h) : blend(Z, F, k, h));
      }
      innerClear(2 * h, 2);
    } else if (ridge) {
      for (int k = 0; k <= h; ++k) {
        cv.rect(P, L + k, T + k, R - k, B - k, 1, blend(Z, F, k, h));
        const int i = h + k;
        cv.rect(P, L + i, T + i, R - i, B - i, 1, blend(F, Z, k, h));
      }
      cv.rect(A, L, T, R, B, 1, kWhite, true);
      cv.fill(A, L + W + 1, T + W + 1, R - W - 1, B - W - 1, kBlack);
    } else {
      for (int k = 0; k <= h; ++k) {
        cv.bevel(P, L + k, T + k, R - k, B - k, blend(F, Z, k, h), blend(Z, F, k, h));
        cv.bevel(A, L + k, T + k, R - k, B - k, kWhite, kWhite);
        const int i = h + k;
        cv.bevel(P, L + i, T + i, R - i, B - i, blend(Z, F, k, h), blend(F, Z, k, h));
        cv.bevel(A, L + i, T + i, R - i, B - i, kWhite, kWhite);
      }
    }
  } else if (s.sideLight) {
    if (ellipse) {
      for (int k = 0; k <= W; ++k) cv.ellipse(P, L + k + 1, T + k + 1, R - k - 1, B - k - 1, 2, blend(F, Z, k, W));
      innerClear(W + 1, 2);
    } else {
      for (int k = 0; k <= W; ++k) {
        cv.bevel(P, L + k, T + k, R - k, B - k, blend(F, Z, k, W), blend(Z, F, k, W));
        cv.bevel(A, L + k, T + k, R - k, B - k, kWhite, kWhite);
      }
    }
  } else if (s.flat) {
    if (F != Z) {
      // Width 20 shades rings 0 to 6, fills 6 to 14 with the plain to-colour and shades 14 to 20
      // back.
      for (int k = 0; k <= 6; ++k) cv.rect(P, L + k, T + k, R - k, B - k, 1, blend(F, Z, k, 6));
      for (int k = 6; k <= W - 6; ++k) cv.rect(P, L + k, T + k, R - k, B - k, 1, rgb(Z));
      for (int k = W - 6; k <= W; ++k) {
        // A width below 6 starts this loop under zero, where the rings would lie outside the
        // frame.
        if (k < 0) continue;
        cv.rect(P, L + k, T + k, R - k, B - k, 1, blend(F, Z, std::max(0, W - k), 6));
      }
    } else {
      cv.bevel(P, L, T, R, B, blend(F, 0x808080, 128, 255), blend(F, 0xFFFFFF, 128, 255), W);
    }
    // The band half over the bottom layer (5 : 3), where that layer reaches.
    for (int y = std::max(T, 0); y <= std::min(B, cv.h() - 1); ++y)
      for (int x = std::max(L, 0); x <= std::min(R, cv.w() - 1); ++x) {
        if (!(x <= L + W || x >= R - W || y <= T + W || y >= B - W)) continue;
        QRgb& f = reinterpret_cast<QRgb*>(P.scanLine(y))[x];
        // A border value of 200 over 100 gives (1000 + 300) / 8 = 162. Beyond the bottom layer the
        // colour stays unmixed but becomes opaque all the same.
        if (bottom && x < bottom->Width() && y < bottom->Height()) {
          const TRGB u = bottom->Pixel(x, y);
          f = qRgb((5 * qRed(f) + 3 * u.r) / 8, (5 * qGreen(f) + 3 * u.g) / 8, (5 * qBlue(f) + 3 * u.b) / 8);
        }
        cv.put(A, x, y, kWhite);
      }
  } else if (s.soft) {
    // A pen of 2 * c set c inside reaches outwards exactly to L. No colour is drawn here; the fade
    // further down brings it.
    cv.rect(A, L + c, T + c, R - c, B - c, 2 * c, kWhite, true);
    cv.fill(A, L + W, T + W, R - W, B - W, kBlack);
  } else {
    if (ellipse) {
      cv.ellipse(P, L + c, T + c, R - c, B - c, 2 * c, rgb(F));
      innerClear(c, 2 * c);
    } else {
      // The pen sits on the frame's edge: width 10 covers L - 5 to L + 4, and the clearing starts
      // at L + 5.
      cv.rect(P, L, T, R, B, std::max(W, 1), rgb(F));
      cv.rect(A, L, T, R, B, std::max(W, 1), kWhite, true);
      cv.fill(A, L + c, T + c, R - c, B - c, kBlack);
    }
  }
  // Back into the picture.
  TIEBitmap out = TIEBitmap::FromQImage(P.convertToFormat(QImage::Format_RGB888));
  if (out.PixelFormat() != ie24RGB) out.ConvertTo(ie24RGB);
  out.EnsureAlphaChannel(0);
  for (int y = 0; y < out.Height(); ++y) {
    const QRgb* a = reinterpret_cast<const QRgb*>(A.constScanLine(y));
    uint8_t* d = out.AlphaScanLine(y);
    for (int x = 0; x < out.Width(); ++x) d[x] = uint8_t(qRed(a[x]));
  }
  if (s.soft && !s.gradient && !s.ridge && !s.groove && !s.sideLight && !s.flat) {
    // The soft band: from the from-colour at the edge to white at depth W.
    TBorderFade fade;
    fade.colour = F;
    fade.width = W;
    fade.x1 = L, fade.y1 = T, fade.x2 = R, fade.y2 = B;
    FadeBitmapBorder(out, fade);
  }
  // Runs for soft combined with another style too, and after the fade, so that the fade is blurred
  // as well.
  if (s.soft) IEBlur(out, 1.0);
  picture = std::move(out);
}

// Fills the white area joined to the centre and makes it transparent. White that the border cuts
// off from the centre stays opaque, and a centre that is not white starts no fill.
TIEBitmap MaskOf(const TIEBitmap& frame) {
  TIEBitmap m = frame;
  if (m.IsEmpty()) return m;
  m.EnsureAlphaChannel(255);
  m.FillAlpha(255);
  const int w = m.Width(), h = m.Height();
  const TRGB white{255, 255, 255};
  std::vector<int> todo;
  // A pixel is recoloured as soon as it is queued, so it is no longer white and cannot be queued
  // twice. The list stands in for recursion, which could exhaust the stack on large pictures.
  auto push = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= h || m.Pixel(x, y) != white) return;
    m.SetPixel(x, y, kMaskFill);
    todo.push_back(y * w + x);
  };
  push(w / 2, h / 2);
  while (!todo.empty()) {
    const int i = todo.back();
    todo.pop_back();
    const int x = i % w, y = i / w;
    push(x + 1, y), push(x - 1, y), push(x, y + 1), push(x, y - 1);
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (m.Pixel(x, y) == kMaskFill) m.SetAlpha(x, y, 0);
  return m;
}

TIEBitmap FitIntoFrame(const TIEBitmap& picture, int width, vcl::TColor background) {
  // Leaves width + 2 pixels on each side: 800 × 600 with width 10 becomes 824 × 624, and the
  // picture starts at 12, 12.
  const int grow = 2 * width + 4;
  TIEBitmap out(picture.Width() + grow, picture.Height() + grow, picture.PixelFormat());
  out.Fill(background);
  if (picture.HasAlphaChannel()) out.EnsureAlphaChannel(255);
  out.CopyRect(picture, picture.Rect(), width + 2, width + 2);
  return out;
}

}  // namespace borderframe
