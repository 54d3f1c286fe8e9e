/*
 * Turns EXIF or IPTC values into caption text and paints it onto a 24-bit picture. The text
 * builders do no drawing. IEInfoStamp measures the font, enlarges the canvas if a margin is
 * wanted, and only then fixes positions and paints either a single line or a box with a title.
 * Measuring and painting both get their font from stampFont, so the computed widths and row
 * heights fit what is drawn.
 */
#include "imagepack/IEInfoStamp.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "imagepack/IEEffects.h"
#include "imagepack/IEGeometry.h"
#include "vcl/Numbers.h"

namespace {

// Qt accepts only pixel sizes above 0, so a height of 0 or less becomes 1.
QFont stampFont(const TIEStampStyle& s) {
  QFont f(s.FontName);
  f.setPixelSize(std::max(1, s.Height));
  f.setBold(s.Bold);
  f.setItalic(s.Italic);
  f.setUnderline(s.Underline);
  return f;
}

// Red sits in the low byte, so 0x0000FF is pure red; the top byte is ignored.
QColor stampColor(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// "%-4.1f": one decimal, padded on the right to four characters.
QString fixed41(double v) { return QString::asprintf("%-4.1f", v); }

QString dateOf(const TIOParams& p) { return p.EXIF_DateTimeOriginal; }

// Text at (x, y) as the top-left corner of its line.
void textAt(QPainter& g, int x, int y, const QString& text) {
  // drawText takes the baseline, so the font's ascent is added to turn the top edge y into it.
  if (!text.isEmpty()) g.drawText(QPoint(x, y + g.fontMetrics().ascent()), text);
}

// The four corner marks around the box of width w and bottom b.
void cornerMarks(QPainter& g, int w, int b) {
  // Each mark is an L with arms of 10 pixels. Together they frame x from 10 to w + 20 and y from
  // 10 to b + 10.
  g.drawPolyline(QPolygon({{10, 20}, {10, 10}, {20, 10}}));
  g.drawPolyline(QPolygon({{w + 20, 20}, {w + 20, 10}, {w + 10, 10}}));
  g.drawPolyline(QPolygon({{10, b}, {10, b + 10}, {20, b + 10}}));
  g.drawPolyline(QPolygon({{w + 10, b + 10}, {w + 20, b + 10}, {w + 20, b}}));
}

// The title in bold underlined, then the chosen style again.
void title(QPainter& g, const TIEStampStyle& s, const QString& text) {
  // Bold and underline are forced on whatever the style says. The plain style font must be set
  // again at the end because the rows that follow are drawn with the painter's current font.
  QFont f = stampFont(s);
  f.setBold(true);
  f.setUnderline(true);
  g.setFont(f);
  textAt(g, 25, 12, text);
  g.setFont(stampFont(s));
}

}  // namespace

QString IEStampExposure(double seconds, const QString& unit) {
  // Written as a negated test so that NaN ends here too, along with zero and negative times.
  if (!(seconds > 0)) return {};
  // A second or longer has no "1/n" form: 1/0.5 would round to 0 or 2.
  if (seconds >= 1) return QString::asprintf("%g", seconds) + unit;
  // 0.004 s gives 1 / 0.004 = 250, hence "1/250sec".
  return QStringLiteral("1/%1").arg(vcl::Round(1.0L / seconds)) + unit;
}

QString IEStampISO(const TIOParams& p) {
  if (p.EXIF_ISOSpeedRatings[0] != 0) return QString::number(p.EXIF_ISOSpeedRatings[0]);
  // -1 matches no case below, so a picture without the entry gets an empty text. The loop does not
  // stop at a match: if several tags fit, the last one decides.
  int64_t code = -1;
  for (const TIEMakerNoteTag& t : p.EXIF_MakerNote) {
    // exiv2 lists the camera settings one entry per index; a whole array is tag 1.
    if (t.Group == QLatin1String("CanonCs") && t.Tag == 16 && t.Values.size() == 1) code = t.Values[0];
    else if (t.Group == QLatin1String("Canon") && t.Tag == 1 && t.Values.size() > 16) code = t.Values[16];
  }
  switch (code) {
    case 15: return QStringLiteral("Auto");
    case 16: return QStringLiteral("50");
    case 17: return QStringLiteral("100");
    case 18: return QStringLiteral("200");
    case 19: return QStringLiteral("400");
    default: return {};
  }
}

QString IEExifStampLine(const TIOParams& p, bool textOnly) {
  // The padding keeps short numbers four characters wide: 5 becomes "5.0 " and 50 becomes "50.0".
  const QString focal = fixed41(p.EXIF_FocalLength), f = fixed41(p.EXIF_FNumber);
  const QString exposure = IEStampExposure(p.EXIF_ExposureTime);
  QString line;
  if (textOnly) {
    line = focal + QStringLiteral("mm  *   f") + f;
    // An unknown exposure drops out together with its separator, while ISO and date keep theirs
    // even when they are empty.
    if (!exposure.isEmpty()) line += QStringLiteral("  *  ") + exposure;
    line += QStringLiteral("  *  ") + IEStampISO(p) + QStringLiteral("  *  ") + dateOf(p);
  } else {
    line = QStringLiteral("Brennweite: ") + focal + QStringLiteral("mm   Blende: f") + f;
    if (!exposure.isEmpty()) line += QStringLiteral("   Belichtung: ") + exposure;
    line += QStringLiteral("   ISO: ") + IEStampISO(p) + QStringLiteral("   Datum: ") + dateOf(p);
  }
  return line;
}

QStringList IEExifStampBox(const TIOParams& p) {
  const QString exposure = IEStampExposure(p.EXIF_ExposureTime);
  // Rows are placed by their index in this list, so an unknown exposure is spelled out instead of
  // left out. IEInfoStamp sizes the box for exactly these six rows; adding one means changing its
  // corner marks as well.
  return {QStringLiteral("Brennweite:  ") + fixed41(p.EXIF_FocalLength) + QStringLiteral("mm"),
          QStringLiteral("Blende:") + QString(9, QLatin1Char(' ')) + QLatin1Char('f') + fixed41(p.EXIF_FNumber),
          QStringLiteral("Belichtung:   ") + (exposure.isEmpty() ? QStringLiteral("Unknown") : exposure),
          QStringLiteral("ISO:") + QString(13, QLatin1Char(' ')) + IEStampISO(p),
          QStringLiteral("Datum: "),
          QLatin1Char(' ') + dateOf(p)};
}

// The order must match IEIptcStampLabels, since both arrays are read with the same index.
std::array<QString, 4> IEIptcStampEntries(const TIOParams& p) {
  const TIEIPTCInfoList& l = p.IPTC_Info;
  auto text = [&](int dataset) {
    const int i = l.IndexOf(2, dataset);
    return i < 0 ? QString() : l.GetStringData(i);
  };
  // Keywords may occur many times in record 2, so the whole list is walked instead of asking
  // IndexOf for a single position.
  QStringList keywords;
  for (int i = 0; i < l.Count(); ++i)
    if (l.Item(i).Recordnumber == 2 && l.Item(i).Dataset == 25) keywords << l.GetStringData(i);
  return {text(5), text(120), keywords.join(QStringLiteral(", ")), text(40)};
}

std::array<QString, 4> IEIptcStampLabels(bool textOnly) {
  if (textOnly) return {QStringLiteral("  "), QStringLiteral("  "), QStringLiteral("  "), QStringLiteral("  ")};
  return {QStringLiteral("Bezeichnung: "), QStringLiteral("Beschreibung: "), QStringLiteral("Stichworte: "),
          QStringLiteral("Hinweise: ")};
}

TIEStampMetrics IEStampMetrics(const TIEStampStyle& style) {
  // The box width comes from a sample text in the chosen font, so the EXIF frame does not follow
  // the length of the actual values.
  const QFontMetrics fm(stampFont(style));
  // The height of a line of "Wg" is the font's line height (ascent and descent).
  return {fm.height(), fm.horizontalAdvance(QStringLiteral("Belichtung: xxxxxxxxxx"))};
}

int IEStampTextWidth(const TIEStampStyle& style, const QString& text) {
  return QFontMetrics(stampFont(style)).horizontalAdvance(text);
}

void IEInfoStamp(TIEBitmap& bmp, const TIOParams& p, const TIEStampParams& s) {
  if (bmp.PixelFormat() != ie24RGB || bmp.IsEmpty()) return;
  const TIEStampMetrics mt = IEStampMetrics(s.Style);
  const int m = mt.LineHeight;
  // This has to come before lineY, which counts from the new bottom edge. With the default left
  // and top alignment the picture stays in place and both extra lines land below it. For a height
  // of 100 and m = 16 the canvas becomes 132 high and the text starts at 132 - 16 - 6 = 110,
  // inside the margin.
  if (s.Place == TIEStampPlace::ExtraBottom)
    bmp = IEResizeCanvas(bmp, {.width = bmp.Width(), .height = bmp.Height() + 2 * m, .fill = s.Fill});
  const int lineY = bmp.Height() - m - 6;
  const bool box = s.Place == TIEStampPlace::TopLeft;
  auto width = [&](const QString& t) { return IEStampTextWidth(s.Style, t); };

  IEDrawOver(bmp, [&](QPainter& g) {
    g.setRenderHint(QPainter::TextAntialiasing, true);
    g.setFont(stampFont(s.Style));
    // The pen colours both the text and the corner marks; its width affects the marks alone.
    QPen pen(stampColor(s.Style.Color));
    pen.setWidth(2);
    g.setPen(pen);
    g.setBrush(Qt::NoBrush);

    if (s.Data == TIEStampData::Exif) {
      if (!box) {
        textAt(g, 15, lineY, IEExifStampLine(p, s.TextOnly));
        return;
      }
      // The title takes one line and the six rows end at 7m + 12. The lower marks lie at b + 10 =
      // 7m + 14, just beneath them.
      cornerMarks(g, mt.BoxWidth, 7 * m + 4);
      title(g, s.Style, QStringLiteral("Aufnahme-Info:"));
      const QStringList lines = IEExifStampBox(p);
      // k starts at 1 because the title occupies the first line.
      for (int k = 1; k <= lines.size(); ++k) textAt(g, 15, k * m + 12, lines[k - 1]);
      return;
    }

    const std::array<QString, 4> entries = IEIptcStampEntries(p);
    const std::array<QString, 4> labels = IEIptcStampLabels(s.TextOnly);
    if (!box) {
      // One line: the first entry at 15, each further one after the last drawn.
      int x = mt.BoxWidth;
      for (int k = 0; k < 4; ++k) {
        if (entries[k].isEmpty()) continue;
        const QString t = labels[k] + entries[k];
        // A first text 100 wide is drawn at 15 and puts the next one at 125; if that is 50 wide,
        // the third starts at 200. When the first entry is empty, the line begins at the box width
        // instead.
        textAt(g, k == 0 ? 15 : x, lineY, t);
        x = (k == 0 ? 0 : x) + width(t) + 25;
      }
      return;
    }
    // 15 is the least width, kept when all entries are empty. The longest entry is measured with a
    // trailing space, and the first label's width is then added once for all rows.
    int w = 15;
    for (const QString& e : entries)
      if (width(e) > w) w = width(e + QLatin1Char(' '));
    if (!s.TextOnly) w += width(labels[0]);
    // Same reckoning as for EXIF with four rows: they end at 5m + 12 and the marks lie at 5m + 14.
    cornerMarks(g, w, 5 * m + 4);
    title(g, s.Style, QStringLiteral("IPTC-Info:"));
    // An empty entry leaves its row blank; the others do not move up.
    for (int k = 0; k < 4; ++k)
      if (!entries[k].isEmpty()) textAt(g, 15, (k + 1) * m + 12, labels[k] + entries[k]);
  });
}
