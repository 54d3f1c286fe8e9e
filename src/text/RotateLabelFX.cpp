/*
 * Draws one line of text as an image, either turned by an angle with background, shadow, 3D edge,
 * frame and pattern, or letter by letter along a circle. TextOutFXLabel and Paint set Width and
 * Height from LabelSize, put a space before the text and call drawCircle or drawRotated. The
 * latter measures at single size, draws at four times that size and records where the drawing lies
 * and a colour it leaves free. Font, angle, radius and effects are read while drawing, so they
 * must be set before.
 */
#include "text/RotateLabelFX.h"

#include <QFontMetrics>
#include <QPainter>
#include <QtMath>
#include <algorithm>
#include <functional>
#include <cmath>

#include "imagepack/IEVectorRender.h"

namespace fxlabel {

namespace {

QColor qc(vcl::TColor c) { return vcl::ToQColor(c); }

// Each colour byte ((d - k) * a + k * b) div d.
vcl::TColor mix(vcl::TColor a, vcl::TColor b, int k, int d) {
  // Guards the division below. k = 0 gives a and k = d gives b; bytes 0 and 255 with k = 1, d = 3
  // give 85.
  if (d <= 0) return a;
  vcl::TColor out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int ca = int((a >> shift) & 0xFF), cb = int((b >> shift) & 0xFF);
    out |= vcl::TColor((((d - k) * ca + k * cb) / d) & 0xFF) << shift;
  }
  return out;
}

QFont pixelFont(const QFont& f, int scale) {
  QFont g = f;
  // A font set in pixels reports a point size of -1 and counts as 36 points. The whole pixel size
  // is multiplied by the scale, so the 4x font matches what was measured at 1x.
  const double points = f.pointSizeF() > 0 ? f.pointSizeF() : 36;
  g.setPixelSize(std::max(1, IEFontPixelSize(points) * scale));
  g.setStyleStrategy(QFont::PreferAntialias);
  return g;
}

// The text as a path with its top left at `at`, turned counter-clockwise about it.
QPainterPath textPath(const QFont& font, const QString& text, QPointF at, int angle) {
  QPainterPath p;
  // addText takes the baseline, so the ascent brings the top of the text to 0.
  p.addText(QPointF(0, QFontMetricsF(font).ascent()), font, text);
  // Qt applies the last named step first: the text turns about its own top left and then moves.
  // Positive Qt angles turn clockwise on the screen, hence the minus.
  return QTransform().translate(at.x(), at.y()).rotate(-angle).map(p);
}

// The union of the text paths at the offsets (in 4x pixels) from the origin.
QPainterPath textPaths(const QFont& font, const QString& text, QPointF origin, int angle,
                       std::initializer_list<QPoint> offsets) {
  // The copies are united, because overlapping outlines merely added would leave holes under the
  // odd-even fill.
  QPainterPath all;
  for (const QPoint o : offsets) all = all.united(textPath(font, text, origin + QPointF(o), angle));
  return all;
}

// Each channel the sum of 16 values shifted right by 4.
QImage reduce4(const QImage& big, int w, int h) {
  // The values are summed premultiplied, so clear pixels do not darken the colour of an edge.
  // Blocks not wholly inside the big picture stay transparent.
  QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  for (int y = 0; y < h && 4 * y + 3 < big.height(); ++y) {
    auto* d = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < w && 4 * x + 3 < big.width(); ++x) {
      int sum[4] = {0, 0, 0, 0};
      for (int j = 0; j < 4; ++j) {
        const auto* s = reinterpret_cast<const QRgb*>(big.constScanLine(4 * y + j)) + 4 * x;
        for (int i = 0; i < 4; ++i) {
          sum[0] += qRed(s[i]);
          sum[1] += qGreen(s[i]);
          sum[2] += qBlue(s[i]);
          sum[3] += qAlpha(s[i]);
        }
      }
      d[x] = qRgba(sum[0] >> 4, sum[1] >> 4, sum[2] >> 4, sum[3] >> 4);
    }
  }
  return out;
}

// Counting down from 16581375, the first colour (red + green * 256 + blue *
// 65536) no visible pixel has: one pass over a set of 2^24 bits.
vcl::TColor absentColour(const QImage& img) {
  std::vector<bool> seen(1u << 24);
  // Colours are compared without premultiplying: a half transparent red counts as 255, 0, 0.
  const QImage straight = img.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < straight.height(); ++y) {
    const auto* s = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
    for (int x = 0; x < straight.width(); ++x)
      if (qAlpha(s[x]) > 0) seen[size_t(qRed(s[x])) | (size_t(qGreen(s[x])) << 8) | (size_t(qBlue(s[x])) << 16)] = true;
  }
  // If no pixel has it, the first try answers, which is red 255, green 2, blue 253. -1 comes back
  // only when every colour down to 0 is taken.
  for (int c = 16581375; c >= 0; --c)
    if (!seen[size_t(c)]) return vcl::TColor(c);
  return vcl::TColor(-1);
}

}  // namespace

// Eight directions clockwise from 0, down right, to 7, right. Other numbers go to the nearer end,
// so 9 means right.
QPoint ShadowStep(int t) {
  static const QPoint steps[] = {{1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
  return steps[std::clamp(t, 0, 7)];
}

QImage PatternBitmap(const TFontGradient& g) {
  if (g.FontKind == fgkBitmap) return g.FontBitMap;
  if (g.FontKind == fgkGradient) return g.FontGradientBmp;
  const int steps = std::clamp(g.ColorStep, 2, 256);
  QImage img(255, 255, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  auto colourAt = [&](int k) { return qc(mix(g.BeginColor, g.EndColor, std::min(k, steps - 1), steps - 1)); };
  switch (g.FontKind) {
    case fgkVertical:
      for (int i = 0; i <= 255; ++i) {
        p.setPen(colourAt(i * steps / 256));
        p.drawLine(i, 0, i, 255);
      }
      break;
    case fgkDiagonal:
      // Each line joins the points whose x + y is i. Above 254 its ends lie outside the picture
      // and only the middle shows.
      for (int i = 0; i <= 510; ++i) {
        p.setPen(colourAt(i * steps / 512));
        p.drawLine(0, i, i, 0);
      }
      break;
    case fgkCircle:
      p.setBrush(Qt::white);
      // From the largest circle inwards, since each is filled white and would cover smaller ones
      // drawn before it. The begin colour ends up in the centre.
      for (int r = 180; r >= 0; --r) {
        p.setPen(QPen(colourAt(r * steps / 181), 2));
        p.drawEllipse(QRect(QPoint(128 - r, 128 - r), QPoint(128 + r, 128 + r)));
      }
      break;
    default:  // fgkHorizontal
      for (int i = 0; i <= 255; ++i) {
        p.setPen(colourAt(i * steps / 256));
        p.drawLine(0, i, 255, i);
      }
      break;
  }
  return img;
}

// Here horizontal means that the colour changes from left to right, whereas fgkHorizontal in
// PatternBitmap draws horizontal lines whose colour changes downwards.
bool GradientFill(QImage& img, const QRect& r, const std::vector<vcl::TColor>& colours, bool horizontal,
                  QString* error) {
  if (colours.size() < 2) {
    if (error) *error = QStringLiteral("Es müssen mindestens zwei Farben angegeben werden.");
    return false;
  }
  const int L = horizontal ? r.width() : r.height();
  const int n = int(colours.size());
  // Segments have a rounded length and the last takes the rest: 100 pixels and 4 colours give
  // starts 0, 33 and 66, and the last one ends at 99. Neighbours share one line, in the same
  // colour.
  const int b = int(std::lround(double(L) / (n - 1)));
  QPainter p(&img);
  for (int j = 0; j < n - 1; ++j) {
    const int e = j == n - 2 ? L - j * b - 1 : b;
    const QColor c0 = qc(colours[size_t(j)]), c1 = qc(colours[size_t(j) + 1]);
    for (int q = 0; q <= e; ++q) {
      // A segment of length 0 is its first colour.
      auto ch = [&](int a, int z) { return e > 0 ? int(a + double(z - a) * q / e) : a; };
      p.setPen(QColor(ch(c0.red(), c1.red()), ch(c0.green(), c1.green()), ch(c0.blue(), c1.blue())));
      const int o = j * b + q;
      if (horizontal) p.drawLine(r.left() + o, r.top(), r.left() + o, r.bottom());
      else p.drawLine(r.left(), r.top() + o, r.right(), r.top() + o);
    }
  }
  return true;
}

// The corners run from the text's top left clockwise to its bottom left, turned counter-clockwise
// about the centre. Each product is cut before adding, which keeps opposite corners symmetric.
// Angle 0, 100 x 40 about 50, 50 gives 0, 30; 100, 30; 100, 70; 0, 70.
QPolygon TextCorners(int cx, int cy, int w, int h, int angle) {
  const double a = qDegreesToRadians(double(angle));
  const double c = std::cos(a), s = std::sin(a);
  const double t = w / 2.0, u = h / 2.0;
  auto tr = [](double v) { return int(std::trunc(v)); };
  const int tc = tr(t * c), ts = tr(t * s), uc = tr(u * c), us = tr(u * s);
  return QPolygon({QPoint(cx - tc - us, ts + cy - uc), QPoint(tc + cx - us, cy - ts - uc),
                   QPoint(tc + cx + us, cy + uc - ts), QPoint(cx + us - tc, ts + cy + uc)});
}

TRotateLabelFX::TRotateLabelFX() : Font(QStringLiteral("Arial")) { Font.setPointSize(36); }

// Keeps cos_ and sin_ in step with the angle in degrees. Positive angles turn counter-clockwise in
// drawRotated, but move the letters clockwise in drawCircle.
void TRotateLabelFX::SetAngle(int a) {
  if (a == angle_) return;
  angle_ = a;
  cos_ = std::cos(qDegreesToRadians(double(a)));
  sin_ = std::sin(qDegreesToRadians(double(a)));
}

// A radius of half the line height or less is ignored and the old one stays. The check uses the
// font of this moment, so the font must be set first.
void TRotateLabelFX::SetRadius(int r) {
  if (r > QFontMetrics(pixelFont(Font, 1)).height() / 2 && r != radius_) radius_ = r;
}

// An advance of 191 without a frame gives 201 * 1.4, cut to 281. A turned label is a square of
// that side, so that the text has room at a slant.
QSize TRotateLabelFX::LabelSize(const QString& caption) const {
  const QFontMetrics fm(pixelFont(Font, 1));
  const QString text = QLatin1Char(' ') + caption;
  const int w = int(std::trunc((fm.horizontalAdvance(text) + FontFX.FrameWidth + 10) * 1.4));
  return QSize(w, angle_ != 0 ? w : int(std::trunc(fm.height() + 50.0)));
}

// Turned text comes back at four times Width and Height, circular text at single size.
QImage TRotateLabelFX::TextOutFXLabel(const QString& s) {
  const QSize size = LabelSize(s);
  Width = size.width();
  Height = size.height();
  return Circle ? drawCircle(QLatin1Char(' ') + s) : drawRotated(QLatin1Char(' ') + s, true);
}

QImage TRotateLabelFX::Paint() {
  const QSize size = LabelSize(Caption);
  Width = size.width();
  Height = size.height();
  return Circle ? drawCircle(QLatin1Char(' ') + Caption) : drawRotated(QLatin1Char(' ') + Caption, false);
}

// Needs Width and Height set by the caller. The steps paint over one another, so their order
// decides what is on top. A null image means the size was refused or not available; the position
// fields and TrColor then keep their old values.
QImage TRotateLabelFX::drawRotated(const QString& given, bool fullSize) {
  const TFontFX& fx = FontFX;
  // The products are formed in 64 bits, so a huge size cannot overflow before it is checked.
  if (!IEDrawingSizeOk(4LL * Width, 4LL * Height)) return QImage();
  const QPoint step = ShadowStep(fx.ShadowTyp);
  // 3. A trailing space; a text of spaces is blank.
  QString text = given;
  if (!text.endsWith(QLatin1Char(' '))) text += QLatin1Char(' ');
  const bool blank = text.trimmed().isEmpty();
  // 4. The turned box around the centre.
  const QFont f1 = pixelFont(Font, 1), f4 = pixelFont(Font, 4);
  const QFontMetrics fm(f1);
  const int W0 = std::max(Width, Height), H0 = Height;
  const int w = fm.horizontalAdvance(text);
  // The turned full-size box is 18 percent higher: a line height of 55 gives 64.
  const int h = angle_ != 0 && fullSize ? int(std::trunc(fm.height() * 1.18)) : fm.height();
  const QPolygon corners = TextCorners(W0 / 2, H0 / 2, w, h, angle_);
  int minX = corners[0].x(), maxX = minX, minY = corners[0].y(), maxY = minY;
  for (const QPoint& c : corners) {
    minX = std::min(minX, c.x());
    maxX = std::max(maxX, c.x());
    minY = std::min(minY, c.y());
    maxY = std::max(maxY, c.y());
  }
  const QRect bb4(4 * minX, 4 * minY, 4 * (maxX - minX), 4 * (maxY - minY));
  const QPointF origin(4.0 * corners[0].x(), 4.0 * corners[0].y());
  QPolygon poly4;
  for (const QPoint& c : corners) poly4 << c * 4;

  // 5. The 4x picture, clear.
  QImage big(4 * Width, 4 * Height, QImage::Format_ARGB32_Premultiplied);
  if (big.isNull()) return QImage();
  big.fill(Qt::transparent);
  QPainter p(&big);
  p.setRenderHint(QPainter::Antialiasing);
  // 6. The background box; its corners moved one work pixel for the rest.
  if (!fx.Transparent) {
    poly4[0] += QPoint(1, 1);
    poly4[1] += QPoint(0, 1);
  }
  QPainterPath clip;
  clip.addPolygon(QPolygonF(poly4));
  clip.closeSubpath();
  // From here on everything outside the turned box is cut off, including shadow and edge copies
  // that reach beyond it.
  p.setClipPath(clip);
  if (!fx.Transparent) {
    const TBackGradient& g = fx.BackGradientobj;
    // A kind whose picture is null falls through to the two-colour gradient. Pictures and gradient
    // fill the upright box around the corners, so they do not turn with the text.
    if (g.Backgradient && g.BackKind == fbgkBitmap && !g.BackBitMap.isNull()) p.drawImage(bb4, g.BackBitMap);
    else if (g.Backgradient && g.BackKind == fbgkGradient && !g.BackGradientBmp.isNull())
      p.drawImage(bb4, g.BackGradientBmp);
    else if (g.Backgradient && bb4.width() > 0 && bb4.height() > 0) {
      QImage band(bb4.size(), QImage::Format_RGB32);
      GradientFill(band, band.rect(), {g.BackBeginColor, g.BackEndColor}, g.BackKind == fbgkHorizontal);
      p.drawImage(bb4.topLeft(), band);
    } else {
      p.fillPath(clip, qc(Color));
    }
  }
  // 7. The shadow, one copy or stretched over its whole width.
  if (fx.Shadow) {
    // The width counts finished pixels. Width 3 towards down right gives one copy at 12, 12 of the
    // big picture, or stretched, copies at 4, 8 and 12.
    const int sw = std::clamp(fx.ShadowWidth, 1, 25);
    QPainterPath shadow;
    for (int k = fx.ShadowStrech ? 1 : sw; k <= sw; ++k)
      shadow = shadow.united(textPath(f4, text, origin + QPointF(4.0 * k * step.x(), 4.0 * k * step.y()), angle_));
    p.fillPath(shadow, qc(fx.ShadowColor));
  }
  // 8. The 3D edge: light and dark copies up-left and down-right.
  if (fx.FX3D && !blank) {
    // Raised text is white up left and grey down right; otherwise the two are swapped. An offset
    // of 4 is one finished pixel, and the text painted later covers the middle.
    const bool raised = fx.FX3dTyp == fx3dtRaised;
    const bool strong = fx.FX3dSize == fx3dsstrong;
    const QColor grey(128, 128, 128), white(255, 255, 255);
    const QPainterPath first = strong ? textPaths(f4, text, origin, angle_, {{-4, -4}, {-8, -8}, {0, -8}, {-8, 0}})
                                      : textPaths(f4, text, origin, angle_, {{-4, -4}});
    const QPainterPath second = strong ? textPaths(f4, text, origin, angle_, {{4, 4}, {8, 8}, {0, 8}, {8, 0}})
                                       : textPaths(f4, text, origin, angle_, {{4, 4}});
    p.fillPath(first, raised ? white : grey);
    p.fillPath(second, raised ? grey : white);
  }
  // 9.-12. Frame and text, in the font colour or the pattern stretched over both.
  const QPainterPath textAt = textPath(f4, text, origin, angle_);
  const int pen = fx.FrameWidth > 0 ? fx.FrameWidth * 4 : 4;
  const bool pattern = fx.FontGradientobj.FontGradient && (fx.FrameWidth > 0 || !blank);
  QImage sheet;
  QPainter* g = &p;
  QPainter patternPainter;
  // With a pattern, frame and text go in black onto a sheet of their own, whose alpha then serves
  // as the mask.
  if (pattern) {
    sheet = QImage(big.size(), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::transparent);
    patternPainter.begin(&sheet);
    patternPainter.setRenderHint(QPainter::Antialiasing);
    patternPainter.setClipPath(clip);
    g = &patternPainter;
  }
  const QColor ink = pattern ? QColor(Qt::black) : qc(FontColor);
  // The pen is centred on the box edge and the clip cuts its outer half: a FrameWidth of 2 gives a
  // pen of 12, of which 6 big pixels show.
  if (fx.FrameWidth > 0) {
    g->setPen(QPen(pattern ? ink : qc(fx.FrameColor), fx.FrameWidth * 4 + 4, Qt::SolidLine, Qt::SquareCap,
                   Qt::MiterJoin));
    g->setBrush(Qt::NoBrush);
    g->drawPolygon(poly4);
  }
  if (fx.Outline || blank) g->strokePath(textAt, QPen(ink, pen));
  else g->fillPath(textAt, ink);
  if (pattern) {
    // The box of what was drawn, the pattern stretched over it.
    QRect used;
    for (int y = 0; y < sheet.height(); ++y) {
      const auto* s = reinterpret_cast<const QRgb*>(sheet.constScanLine(y));
      for (int x = 0; x < sheet.width(); ++x)
        if (qAlpha(s[x]) >= 128) used |= QRect(x, y, 1, 1);
    }
    const QImage pat = PatternBitmap(fx.FontGradientobj);
    if (!used.isEmpty() && !pat.isNull()) {
      patternPainter.setClipping(false);
      // SourceIn takes the colour from the pattern and keeps the sheet's alpha, so the black ink
      // disappears under it.
      patternPainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
      patternPainter.drawImage(used, pat);
    }
    patternPainter.end();
    // The sheet was clipped while it was drawn; clipping again would thin its soft edges twice.
    p.setClipping(false);
    p.drawImage(0, 0, sheet);
  }
  p.end();
  // 13. Where the drawing lies.
  posxl = minX;
  // These fields are in single-size pixels even when the big picture is returned. With minY 30,
  // angle 0 gives 24 and angle 45 gives -15.
  posyo = int(std::trunc(minY - double(angle_ < 7 ? 6 : angle_)));
  const bool narrow = fx.FrameWidth == 0 && fullSize && fx.Transparent;
  // A box of 100 x 59 in the narrow case is reported as 92 x 35.
  posxw = int(std::trunc((narrow ? 0.92 : 1.0) * (maxX - minX)));
  posyh = int(std::trunc((narrow ? 0.6 : 1.0) * (maxY - minY)));
  // 14. Reduced, and the colour it does not hold.
  const QImage small = reduce4(big, Width, Height);
  TrColor = absentColour(small);
  return fullSize ? big : small;
}

// Replaces the Width and Height from LabelSize with its own. Of FontFX it reads only Transparent,
// and it leaves the position fields and TrColor alone.
QImage TRotateLabelFX::drawCircle(const QString& text) {
  // Each letter turned to its place on the circle, measured first on a scratch area.
  const QFont f = pixelFont(Font, 1);
  const QFontMetrics fm(f);
  const int r = std::max(1, radius_);
  // Runs twice with the same steps, first to measure and then to draw; put receives each letter,
  // its top left point and its angle.
  auto layout = [&](QPointF centre, const std::function<void(QChar, QPointF, double)>& put) {
    double total = 0;
    for (const QChar ch : text) {
      const double x = fm.horizontalAdvance(ch) / double(r);
      // A letter wider than the radius has no arcsine, so the sum stops there.
      if (x > 1) break;
      total += std::asin(x);
    }
    const double first = text.isEmpty() ? 0 : fm.horizontalAdvance(text[0]) / 2.0 / r;
    // Centres the text on angle_, where 0 is the top of the circle. If all letters span 60 degrees
    // and half the first takes 3, the first stands at -27.
    const double a0 = angle_ + std::round(qRadiansToDegrees(std::asin(std::min(1.0, first)))) -
                      std::round(qRadiansToDegrees(total / 2));
    double acc = 0;
    for (int i = 0; i < text.size(); ++i) {
      const double half = std::asin(std::min(1.0, fm.horizontalAdvance(text[i]) / 2.0 / r));
      const double a = a0 + qRadiansToDegrees(acc);
      const double th = qDegreesToRadians(a - 90);
      // Going back by half the letter's width puts its middle at angle a; its top lies on the
      // circle and it reaches inwards.
      put(text[i], centre + QPointF(std::round(std::cos(th - half) * r), std::round(std::sin(th - half) * r)), a);
      if (i + 1 < text.size())
        acc += std::asin(std::min(1.0, (fm.horizontalAdvance(text[i + 1]) / 2.0 + fm.horizontalAdvance(text[i]) / 2.0) / r));
    }
  };
  QRectF box;
  layout(QPointF(80 - angle_ * 2, 80 + r - std::abs(angle_) * 2),
         [&](QChar, QPointF pos, double) { box |= QRectF(pos, QSizeF(1, 1)); });
  // The box holds only the letters' top left points, so room for the letters themselves is added.
  Width = std::max(1, int(box.width()) + fm.horizontalAdvance(Caption + QStringLiteral("WWWW")) / 2);
  Height = std::max(1, int(box.height()) + fm.height() * 4);
  if (!IEDrawingSizeOk(Width, Height)) return QImage();
  QImage img(Width, Height, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  if (!FontFX.Transparent) {
    p.fillRect(img.rect(), qc(Color));
    p.setPen(Qt::black);
    // An outline drawn on the full rectangle would put its right and bottom lines outside the
    // picture.
    p.drawRect(img.rect().adjusted(0, 0, -1, -1));
  }
  p.setFont(f);
  p.setPen(qc(FontColor));
  // The centre lies a radius below the middle, so at angle 0 the top of the arc is at half the
  // height.
  layout(QPointF(Width / 2 - angle_ * 2, Height / 2 + r - std::abs(angle_) * 2), [&](QChar ch, QPointF pos, double a) {
    p.save();
    p.translate(pos);
    p.rotate(a);
    p.drawText(QPointF(0, fm.ascent()), QString(ch));
    p.restore();
  });
  return img;
}

}  // namespace fxlabel
