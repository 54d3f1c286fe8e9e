// Pure helpers: text tokens, packed-colour arithmetic, geometry, dates and file times.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QRegularExpression>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>

#include "mytools/MyTools.h"
#include "vcl/Numbers.h"

namespace mytools {

// ---------------------------------------------------------------------------
// Text

int FirstCharPos(const QString& text, const QString& chars) {
  // Positions count from 1, which leaves 0 free for "none found": "ab,c" searched for "," gives 3.
  for (int i = 0; i < text.size(); ++i)
    if (chars.contains(text[i])) return i + 1;
  return 0;
}

// Takes the first token off the text and drops the one delimiter behind it: "a,b" leaves token "a"
// and text "b". Neighbouring delimiters are not merged, so ",b" yields an empty token first. "a"
// and "a," end alike, with token "a" and an empty text.
void CutToken(QString& text, const QString& delimiters, QString& token) {
  const int p = FirstCharPos(text, delimiters);
  if (p == 0) {
    token = text;
    text.clear();
  } else if (p == text.size()) {
    // The delimiter closes the text: the token is all before it.
    token = text.left(p - 1);
    text.clear();
  } else {
    token = text.left(p - 1);
    // p counts from 1, so as an index from 0 it already points behind the delimiter.
    text = text.mid(p);
  }
}

QString RemoveChars(const QString& text, const QString& chars) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text)
    if (!chars.contains(c)) out += c;
  return out;
}

// ---------------------------------------------------------------------------
// Colours

TColor ColorToRGB(TColor c) {
  // The top bit marks a system colour; all other values are returned unchanged.
  if (!(c & 0x80000000u)) return c;
  // The classic system-colour indices, answered from the style's palette.
  static const QPalette::ColorRole roles[] = {
      QPalette::Mid,         QPalette::Window,        QPalette::Highlight,   QPalette::Mid,
      QPalette::Window,      QPalette::Base,          QPalette::Shadow,      QPalette::WindowText,
      QPalette::Text,        QPalette::HighlightedText, QPalette::Mid,       QPalette::Mid,
      QPalette::Dark,        QPalette::Highlight,     QPalette::HighlightedText, QPalette::Button,
      QPalette::Dark,        QPalette::PlaceholderText, QPalette::ButtonText, QPalette::WindowText,
      QPalette::Light,       QPalette::Shadow,        QPalette::Midlight,    QPalette::ToolTipText,
      QPalette::ToolTipBase,
  };
  // The low byte is the index into the table: 0x8000000F gives 15, the Button role. An index past
  // the end falls back to the lower three bytes as a plain colour.
  const unsigned idx = c & 0xFFu;
  if (idx >= sizeof(roles) / sizeof(roles[0])) return c & 0xFFFFFFu;
  // The application palette needs a QGuiApplication; without one a default palette answers.
  const QPalette pal =
      qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::palette() : QPalette();
  return vcl::FromQColor(pal.color(roles[idx]));
}

// Each channel is averaged in whole numbers, so halves are cut: 255 and 0 give 127.
TColor AverageColor(TColor c1, TColor c2) {
  return vcl::RGBColor((vcl::GetRValue(c1) + vcl::GetRValue(c2)) / 2, (vcl::GetGValue(c1) + vcl::GetGValue(c2)) / 2,
                       (vcl::GetBValue(c1) + vcl::GetBValue(c2)) / 2);
}

void ColorToRGBValues(TColor c, int& r, int& g, int& b) {
  const TColor v = ColorToRGB(c);
  r = v & 0xFF;
  g = (v >> 8) & 0xFF;
  b = int(v >> 16);  // the upper bytes as they are (a plain colour has 0 in the fourth)
}

// Unlike ColorToRGBValues this also cuts blue to a byte: for 0x02112233 that function gives 0x211,
// this one 0x11.
void SplitColor(TColor c, int& r, int& g, int& b) {
  ColorToRGBValues(c, r, g, b);
  b &= 0xFF;
}

// Only 0..255 is enforced; passing the limit is merely reported, and the caller has to react.
// Upward with limit 204, a value of 230 returns 230 with the flag set, while 204 itself leaves it
// clear. LocalContrastUSM repeats with less strength on this flag.
uint8_t ClampByteFlagged(bool upward, int limit, int value, bool& flag) {
  const uint8_t v = ClampByte(value);
  flag = v != value || (!upward && limit > value) || (upward && limit < value);
  return v;
}

// ---------------------------------------------------------------------------
// Geometry and drawing

double LineAngle(double x1, double y1, double x2, double y2) {
  // The arguments of atan2 are swapped on purpose of the scale: 0 degrees points along growing y
  // and 90 along growing x. Results run from -180 to 180.
  return std::atan2(x2 - x1, y2 - y1) * 180.0 / M_PI;
}

// Here 0 degrees lies along x, unlike in LineAngle. Both coordinates are cut toward zero: 60
// degrees and length 5 give (2, 4).
void PolarToXY(int angle, int length, int& x, int& y) {
  const long double a = static_cast<long double>(angle) / 180.0L * static_cast<long double>(M_PI);
  x = static_cast<int>(vcl::Trunc(std::cos(a) * length));
  y = static_cast<int>(vcl::Trunc(length * std::sin(a)));
}

void SetBitmapGeometry(QImage& bmp, int width, int height, QImage::Format format) {
  // copy() with a larger rectangle fills the new area with zeros.
  QImage sized = bmp.isNull() ? QImage(width, height, format) : bmp.copy(0, 0, width, height);
  // A newly constructed QImage has undefined pixels, so it is cleared to match the zero fill of
  // copy().
  if (bmp.isNull()) sized.fill(0);
  bmp = sized.format() == format ? sized : sized.convertToFormat(format);
}

void TextOutOutlined(QPainter& canvas, int x, int y, const QString& text, int penWidth, bool outline, int angle) {
  QFont f = canvas.font();
  f.setStyleStrategy(QFont::NoAntialias);
  // The font, hints and transform set below are undone by restore(), so the caller's painter comes
  // back as it was.
  canvas.save();
  canvas.setFont(f);
  canvas.setRenderHint(QPainter::Antialiasing, false);
  canvas.setRenderHint(QPainter::TextAntialiasing, false);
  canvas.translate(x, y);
  canvas.rotate(-angle);  // the classic escapement turns counter-clockwise on screen
  const QFontMetrics fm(f);
  const QPointF baseline(0, fm.ascent());  // (x, y) is the top-left of the text cell
  // Strokes the contours of the letters only and leaves their inside unfilled; the pen takes its
  // colour from the canvas and its width from the parameter.
  if (outline) {
    QPainterPath path;
    path.addText(baseline, f, text);
    QPen pen(canvas.pen().color());
    pen.setWidth(penWidth);
    canvas.strokePath(path, pen);
  } else {
    canvas.drawText(baseline, text);
  }
  canvas.restore();
}

// ---------------------------------------------------------------------------
// Dates and file times

namespace {
// Day 0 of a TDateTime; both conversions below must use the same date.
const QDate kDateTimeEpoch(1899, 12, 30);
constexpr long double kMsPerDay = 86400000.0L;
}  // namespace

// Whole days plus the fraction of the day, always added forward: 18:00 on the day before the epoch
// is -1 + 0.75 = -0.25. The time zone of dt is not considered.
TDateTime QtToDateTime(const QDateTime& dt) {
  return static_cast<double>(kDateTimeEpoch.daysTo(dt.date())) +
         static_cast<double>(dt.time().msecsSinceStartOfDay()) / 86400000.0;
}

QDateTime DateTimeToQt(TDateTime dt, Qt::TimeSpec spec) {
  const long long ms = vcl::Round(static_cast<long double>(dt) * kMsPerDay);
  long long days = ms / 86400000LL, rest = ms % 86400000LL;
  // Division cuts toward zero, so a negative remainder borrows a day: -0.25 becomes day -1 and
  // 18:00, which reverses QtToDateTime.
  if (rest < 0) {
    rest += 86400000LL;
    --days;
  }
  const QDate d = kDateTimeEpoch.addDays(days);
  const QTime t = QTime::fromMSecsSinceStartOfDay(static_cast<int>(rest));
  return spec == Qt::UTC ? QDateTime(d, t, Qt::UTC) : QDateTime(d, t);
}

// 109205 days lie between 1601-01-01 and the TDateTime epoch, and a day has 864000000000 ticks of
// 100 ns. No time zone is applied.
int64_t DateTimeToFileTime(TDateTime dt) {
  return static_cast<int64_t>(vcl::Round((static_cast<long double>(dt) + 109205.0L) * 864000000000.0L));
}

bool SetFileDateTime(const QString& path, int which, bool alreadyUTC, TDateTime dt) {
  if (which != 0 && which != 1) return false;  // 2: no file system here lets a program set the creation time
  if (path.isEmpty() || !QFileInfo::exists(path)) return false;
  const QDateTime when = DateTimeToQt(dt, alreadyUTC ? Qt::UTC : Qt::LocalTime);
  if (!when.isValid()) return false;
  const long long ms = when.toMSecsSinceEpoch();
  struct timespec times[2];
  // Both entries start as "leave unchanged"; only the chosen one, 0 for access or 1 for
  // modification, is filled in below.
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_nsec = UTIME_OMIT;
  long long sec = ms / 1000, msRest = ms % 1000;
  // Nanoseconds must not be negative, so times before 1970 borrow a second: -1500 ms becomes -2 s
  // plus 500 ms.
  if (msRest < 0) {
    msRest += 1000;
    --sec;
  }
  times[which].tv_sec = static_cast<time_t>(sec);
  times[which].tv_nsec = static_cast<long>(msRest * 1000000);
  // utimensat works on folders as well as files.
  return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

QString FileTimeToText(int64_t fileTime) {
  const QDateTime base(QDate(1601, 1, 1), QTime(0, 0), Qt::UTC);
  // Ticks of 100 ns become milliseconds; the finer part is dropped.
  const QDateTime t = base.addMSecs(fileTime / 10000);
  const QLocale loc = QLocale::system();
  // The long time format of the locale without its time-zone part: the file
  // time is shown as it stands.
  QString timeFmt = loc.timeFormat(QLocale::LongFormat);
  timeFmt.remove(QRegularExpression(QStringLiteral("\\s*t+")));
  return loc.toString(t.date(), QLocale::ShortFormat) + QLatin1Char(' ') + loc.toString(t.time(), timeFmt.trimmed());
}

int64_t GetFileSizeByName(const QString& path) {
  QFileInfo fi(path);
  const QString name = fi.fileName();
  if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'))) {
    // Wildcards work in the file name only, not in the folder part, and the first hit by name is
    // used. If that is a folder, the result is 0.
    const QFileInfoList hits =
        QDir(fi.path()).entryInfoList(QStringList{name}, QDir::AllEntries | QDir::Hidden | QDir::System |
                                                             QDir::NoDotAndDotDot, QDir::Name);
    if (hits.isEmpty()) return 0;
    fi = hits.first();
  }
  // 0 stands for a missing file or a folder as well as for an empty file, so callers cannot tell
  // these apart.
  if (!fi.exists() || fi.isDir()) return 0;
  return fi.size();
}

}  // namespace mytools
