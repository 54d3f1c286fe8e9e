/*
 * Paints a fixed-size picture for judging screen and printer colours, in three passes over one
 * image. The first painter lays down the background, the hatched ellipse and the printer lines;
 * the 3D title is then written straight into the image; a second painter adds ramps, grey steps
 * and bars with their lettering. Each painter lives in its own block, so it has ended before the
 * title routine or the caller uses the image. Later passes cover earlier ones, so their order
 * matters.
 */
#include "views/TestChart.h"

#include <QPainter>

#include "mytools/MyTools.h"
#include "text/SmoothTextOut3D.h"

namespace testchart {

// The bars go once round the colour circle in twelve steps, which is why the thirteenth is red
// again like the first.
const TBar kBars[13] = {{255, 0, 0},   {255, 127, 0}, {255, 255, 0}, {127, 255, 0}, {0, 255, 0},
                        {0, 255, 127}, {0, 255, 255}, {0, 127, 255}, {0, 0, 255},   {127, 0, 255},
                        {255, 0, 255}, {255, 0, 127}, {255, 0, 0}};

namespace {

QColor blend(QColor a, QColor b, int pos, int range) {
  const auto packed = [](QColor c) { return vcl::RGBColor(c.red(), c.green(), c.blue()); };
  return vcl::ToQColor(mytools::BlendColors(packed(a), packed(b), pos, range));
}

QFont font(const char* family, int points, bool bold = false, bool italic = false) {
  QFont f(QString::fromLatin1(family));
  f.setPointSize(points);
  f.setBold(bold);
  f.setItalic(italic);
  return f;
}

// Text with its top-left corner at (x, y), as the component library places it.
void textAt(QPainter& p, int x, int y, const QString& text) {
  // Drawing at a point would put the baseline at y; a rectangle with AlignTop puts the top edge
  // there. It is as large as the chart, so the picture's edge cuts long text first.
  p.drawText(QRect(x, y, kWidth, kHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

// A one-pixel frame along the inside of the box from (x1, y1) to (x2, y2), exclusive.
void frame(QPainter& p, int x1, int y1, int x2, int y2, QColor c) {
  p.setPen(c);
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)));
}

void band(QPainter& p, int top, int bottom, QColor from, QColor to) {
  // The blend counts x from 0, not from the band's left edge: the first column is already 10/570
  // of the way and the last 569/570. The row bottom itself stays free.
  for (int x = 10; x < 570; ++x) {
    p.setPen(blend(from, to, x, 570));
    p.drawLine(x, top, x, bottom - 1);
  }
}

}  // namespace

QImage Draw(const QString& printer, const TFont3D& title3D) {
  // A new QImage holds undefined pixels; the background loop below sets every row over the full
  // width.
  QImage pic(kWidth, kHeight, QImage::Format_RGB32);
  const QColor silver(192, 192, 192), grey(128, 128, 128);
  {
    QPainter p(&pic);
    // Background: white at the top to silver at the bottom.
    for (int y = 0; y < kHeight; ++y) {
      p.setPen(blend(Qt::white, silver, y, kHeight));
      p.drawLine(0, y, kWidth - 1, y);
    }
    p.setPen(grey);
    p.setBrush(QBrush(Qt::white, Qt::DiagCrossPattern));
    p.drawEllipse(QRect(QPoint(105, 25), QPoint(394, 474)));
    p.setBrush(Qt::NoBrush);
    p.setFont(font("Arial", 10));
    p.setPen(QColor(0, 0, 255));
    textAt(p, 160, 70, QStringLiteral("aktueller Drucker: ") + printer.left(30));
    // The clip keeps the long line inside the header box. It must be undone before the outer frame
    // is drawn, which lies outside it.
    p.save();
    p.setClipRect(QRect(QPoint(10, 10), QPoint(569, 109)));
    textAt(p, 160, 90, QStringLiteral("Zur Einstellung von Bildschirm und Drucker !"));
    p.restore();
    frame(p, 10, 10, 570, 110, silver);
    frame(p, 0, 0, kWidth, kHeight, grey);
  }
  // The title in 3D, its gradient on for this drawing only.
  TFont3D look = title3D;
  look.Gradient.SetActive(true);
  vcl::TFont title;
  title.Name = QStringLiteral("Georgia");
  title.Size = 34;
  title.Bold = title.Italic = true;
  font3d::SmoothTextOut3D(pic, 100, 15, QStringLiteral("*** Testbild ***"), title, look, 0);
  {
    QPainter p(&pic);
    p.setFont(font("Arial", 8));
    p.setPen(Qt::white);
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(silver);
    textAt(p, 10, 395,
           QStringLiteral("Sollte der Ausdruck nicht mit dem Bildschirm übereinstimmen, Druckereinstellung korrigieren !"));
    // Opaque mode would put a silver box behind the bar letters and percentages that follow.
    p.setBackgroundMode(Qt::TransparentMode);
    band(p, 200, 225, Qt::white, QColor(255, 0, 0));
    band(p, 230, 255, QColor(0, 255, 0), Qt::white);
    band(p, 260, 285, Qt::white, QColor(0, 0, 255));
    for (int i = 0; i < 16; ++i) p.fillRect(QRect(StepLeft(i), 300, 35, 80), QColor(i * 17, i * 17, i * 17));
    for (int i = 0; i < 13; ++i) p.fillRect(QRect(BarLeft(i), 120, 35, 70), QColor(kBars[i].r, kBars[i].g, kBars[i].b));
    p.setFont(font("Arial", 12));
    p.setPen(Qt::white);
    // Each letter sits on every second bar: Y at 128 lies on bar 2, which covers 118 to 152.
    const std::pair<int, const char*> letters[] = {{52, "R"},  {128, "Y"}, {205, "G"}, {282, "C"},
                                                   {358, "B"}, {432, "M"}, {508, "R"}};
    for (const auto& [x, l] : letters) textAt(p, x, 146, QString::fromLatin1(l));
    p.setFont(font("Arial", 10));
    // The flag picks white text for dark steps: x = 225 falls on step 6 (grey 102, white text), x
    // = 330 on step 9 (grey 153, black text).
    const std::tuple<int, const char*, bool> labels[] = {{10, "100%", true}, {120, "82%", true}, {225, "64%", true},
                                                         {330, "46%", false}, {435, "28%", false}, {545, "0%", false}};
    for (const auto& [x, l, white] : labels) {
      p.setPen(white ? Qt::white : Qt::black);
      textAt(p, x, 335, QString::fromLatin1(l));
    }
  }
  return pic;
}

}  // namespace testchart
