#include "text/SmoothLabel3DLayout.h"

namespace font3d {

QString StripAccelChars(const QString& text) {
  if (!text.contains(QLatin1Char('&'))) return text;
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Judged on the original text: the second of "&&" stays.
    if (text[i] == QLatin1Char('&') && (i == 0 || text[i - 1] != QLatin1Char('&'))) continue;
    out += text[i];
  }
  return out;
}

namespace {

bool isBreak(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('/'); }

// The word after position i: up to a space (left out) or up to and including a "/" or "-".
QString nextWord(const QString& s, qsizetype i) {
  QString w;
  for (qsizetype j = i + 1; j < s.size(); ++j) {
    const QChar c = s[j];
    if (c == QLatin1Char(' ')) break;
    w += c;
    if (c == QLatin1Char('/') || c == QLatin1Char('-')) break;
  }
  return w;
}

}  // namespace

std::vector<TLabelLine> WrapCaption(const QString& caption, int width, int height,
                                    const std::function<int(const QString&)>& widthOf,
                                    const std::function<int(const QString&)>& heightOf) {
  std::vector<TLabelLine> lines;
  QString s;
  int y = 0;
  bool below = false;  // once a line starts below the label, nothing more is drawn
  for (qsizetype i = 0; i < caption.size(); ++i) {
    const QChar c = caption[i];
    s += c;
    const int a = widthOf(StripAccelChars(s));
    const int b = widthOf(StripAccelChars(nextWord(caption, i)));
    if (a + b >= width && isBreak(c)) {
      if (s.endsWith(QLatin1Char(' '))) s.chop(1);
      if (height >= y && !below) lines.push_back({s, y});
      else below = true;
      y += heightOf(s);
      s.clear();
    }
  }
  if (!s.isEmpty() && height >= y && !below) lines.push_back({s, y});
  return lines;
}

QRect AutoSizeBounds(const QRect& old, int alignment, int w, int h) {
  int left = old.left();
  if (alignment == 1) left = old.left() + old.width() - w;
  else if (alignment == 2) left = (old.width() - w) / 2 + old.left();
  return QRect(left, old.top(), w, h);
}

}  // namespace font3d
