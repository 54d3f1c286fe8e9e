/*
 * Stores gradients as text files and reads them back, with a JPEG thumbnail beside them. Writing
 * builds the whole text in memory from the active stops and hands it to one atomic write. Reading
 * loads a size-limited file, splits it into lines and passes each stop line to ReadStopLine, which
 * changes the caller's model directly. A bad line ends the parse with its number and message, and
 * earlier changes to the model stay.
 */
#include "layers/GradientFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <algorithm>

#include "imagepack/IEResample.h"
#include "imagepack/io/TImageEnIO.h"
#include "platform/Paths.h"
#include "vcl/AtomicFile.h"
#include "vcl/Numbers.h"

namespace layers {

namespace {

// Must stay in lower case, since the parser lowers a line before comparing it with this.
constexpr char kNoPoints[] = "-nopoints-";
// Marker buttons are 17 pixels wide with the strip at left 8, so
// (left + width div 2 - strip left) is the left edge itself.
constexpr int kStrip = TFunkyGradient::StripWidth;

QString InvalidInteger(const QByteArray& s) {
  return QStringLiteral("'%1' is not a valid integer value").arg(QString::fromLatin1(s));
}

// Whole-string decimal integer in 32 bits, surrounding blanks allowed.
bool ToInt(const QByteArray& raw, int& out) {
  bool ok = false;
  const int v = raw.trimmed().toInt(&ok, 10);
  // On failure out keeps its old value. Numbers beyond 32 bits fail too.
  if (ok) out = v;
  return ok;
}

QList<QByteArray> SplitLines(const QByteArray& text) {
  QList<QByteArray> lines = text.split('\n');
  // Only one empty last line is dropped, so an empty text gives an empty list, while a blank line
  // further up stays and is later refused as a stop.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();  // the final line break
  for (QByteArray& l : lines)
    if (l.endsWith('\r')) l.chop(1);
  return lines;
}

TGradientReadResult Fail(int line, const QString& message) {
  TGradientReadResult r;
  r.Ok = false;
  r.Line = line;
  r.Error = message;
  return r;
}

// One stop line i (0-based). Ends keep their positions.
TGradientReadResult ReadStopLine(const QByteArray& line, int i, TFunkyGradient& model, int colors) {
  int index = i;
  if (i > 1) {
    index = model.AddControlPoint(colors);
    if (index < 0) return Fail(i + 1, QStringLiteral("The gradient file has more than nine colour stops."));
  }
  const int comma = line.indexOf(',');
  if (comma < 0) return Fail(i + 1, InvalidInteger(line));
  TControlPoint& p = model.ControlPoint[size_t(index)];
  // For the ends the text before the comma is skipped unchecked. For an inner stop, "290,255"
  // gives 290 / 580 = 0.5 and the colour red; a left of 600 is held to 580, position 1.
  if (i > 1) {
    int left = 0;
    const QByteArray head = line.left(comma);
    if (!ToInt(head, left)) return Fail(i + 1, InvalidInteger(head));
    // A marker cannot leave the strip in the editor.
    p.Alpha = double(std::clamp(left, 0, kStrip)) / kStrip;
  }
  int color = 0;
  // Twelve characters hold the longest 32-bit number, "-2147483648", with one to spare; text after
  // them is ignored.
  const QByteArray tail = line.mid(comma + 1, 12);
  if (!ToInt(tail, color)) return Fail(i + 1, InvalidInteger(tail));
  // Drops the top byte and keeps the three colour bytes: -1 becomes 0xFFFFFF, white.
  p.Color = static_cast<vcl::TColor>(color) & 0xFFFFFFu;
  return {};
}

bool ReadSmallFile(const QString& path, QByteArray& out, TGradientReadResult& failure) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    failure = Fail(0, QStringLiteral("The gradient file \"%1\" cannot be read: %2").arg(path, f.errorString()));
    return false;
  }
  // Asking for one byte over the limit reveals an oversized file without loading it whole.
  out = f.read(MaxGradientFileSize + 1);
  if (out.size() > MaxGradientFileSize) {
    failure = Fail(0, QStringLiteral("\"%1\" is too large to be a gradient file.").arg(path));
    return false;
  }
  return true;
}

void AppendStops(QByteArray& out, const TFunkyGradient& model) {
  for (const TControlPoint& p : model.ControlPoint) {
    if (!p.Active) continue;
    // The tiny bias keeps a position that came from marker pixel k on k
    // (k / 580 x 580 can land just below k).
    const long long left = vcl::Trunc(static_cast<long double>(p.Alpha) * kStrip + 1e-9L);
    out += QByteArray::number(left) + ',' + QByteArray::number(static_cast<int32_t>(p.Color)) + "\r\n";
  }
}

bool WriteText(const QString& path, const QByteArray& text, QString* error) {
  QString why;
  if (vcl::WriteFileAtomic(path, text, &why)) return true;
  if (error) *error = QStringLiteral("The gradient file \"%1\" could not be written: %2").arg(path, why);
  return false;
}

}  // namespace

QString GradientsFolder() { return platform::ProgramFolder() + QStringLiteral("Gradients/"); }
QString LastGradientPath() { return GradientsFolder() + QStringLiteral("Mervalo_Vl.grd"); }

bool IsInGradientsFolder(const QString& path) {
  const QString dir = QFileInfo(path).absoluteDir().absolutePath();
  // GradientsFolder ends in a slash and the file's folder does not, so both are cleaned before
  // comparing. A file in a subfolder does not count.
  return QDir::cleanPath(dir) == QDir::cleanPath(QFileInfo(GradientsFolder()).absoluteFilePath());
}

QString GradientThumbnailPath(const QString& grdPath) {
  const QFileInfo fi(grdPath);
  // Only the last suffix is replaced: "a.b.grd" becomes "a.b.jpg".
  return fi.dir().filePath(fi.completeBaseName() + QStringLiteral(".jpg"));
}

QByteArray GradientFileText(const TFunkyGradient& model, const TGradientSettings& s) {
  QByteArray out;
  AppendStops(out, model);
  out += QByteArray(kNoPoints) + "\r\n";
  // This order must match the fields table in ParseGradientText, which tells the values apart by
  // position alone.
  for (int v : {int(s.Style), s.Colors, s.Opacity, s.Rotation}) out += QByteArray::number(v) + "\r\n";
  return out;
}

QByteArray ShortGradientFileText(const TFunkyGradient& model, int colors) {
  QByteArray out;
  AppendStops(out, model);
  out += QByteArray::number(colors) + "\r\n";
  return out;
}

bool WriteGradientFile(const QString& path, const TFunkyGradient& model, const TGradientSettings& s, QString* error) {
  return WriteText(path, GradientFileText(model, s), error);
}

bool WriteShortGradientFile(const QString& path, const TFunkyGradient& model, int colors, QString* error) {
  return WriteText(path, ShortGradientFileText(model, colors), error);
}

TGradientReadResult ParseGradientText(const QByteArray& text, TFunkyGradient& model, TGradientSettings& s) {
  model.ClearInnerPoints();
  s.Style = gsHorizontal_R;
  const QList<QByteArray> lines = SplitLines(text);
  for (int i = 0; i < lines.size(); ++i) {
    if (lines[i].trimmed().toLower() != kNoPoints) {  // markers compare without case
      // New stops are added with the step count the caller passed in, because the file's own count
      // comes only after the marker.
      const TGradientReadResult r = ReadStopLine(lines[i], i, model, s.Colors);
      if (!r.Ok) return r;
      continue;
    }
    // Style, colour step count, opacity, rotation; each checked against the
    // range of its control.
    struct Field {
      int lo, hi;
      int* target;
    };
    // The table holds int pointers, so the enum goes through this int and is copied back as soon
    // as its line has passed.
    int style = s.Style;
    const Field fields[] = {{0, gsStyleCount - 1, &style}, {1, 1024, &s.Colors}, {0, 100, &s.Opacity},
                            {-100, 100, &s.Rotation}};
    for (int k = 0; k < 4; ++k) {
      const int at = i + 1 + k;
      if (at >= lines.size()) return Fail(at + 1, QStringLiteral("The gradient file ends early."));
      int v = 0;
      if (!ToInt(lines[at], v)) return Fail(at + 1, InvalidInteger(lines[at]));
      if (v < fields[k].lo || v > fields[k].hi)
        return Fail(at + 1, QStringLiteral("%1 is not a valid value here (%2 .. %3).").arg(v).arg(fields[k].lo).arg(fields[k].hi));
      *fields[k].target = v;
      if (k == 0) s.Style = static_cast<TGradientStyle>(style);
    }
    // Lines after the four values are not looked at.
    return {};
  }
  // A text without the marker is accepted too: its stops are taken and the settings other than the
  // style keep their values.
  return {};
}

TGradientReadResult ParseShortGradientText(const QByteArray& text, TFunkyGradient& model, int& colors) {
  const QList<QByteArray> lines = SplitLines(text);
  if (lines.isEmpty()) return {};
  for (int i = 0; i + 1 < lines.size(); ++i) {
    const TGradientReadResult r = ReadStopLine(lines[i], i, model, colors);
    if (!r.Ok) return r;
  }
  int v = 0;
  // "2000" gives 1024, "0" gives 1 and "abc" gives 255.
  colors = ToInt(lines.last(), v) ? std::clamp(v, 1, 1024) : 255;
  return {};
}

TGradientReadResult ReadGradientFile(const QString& path, TFunkyGradient& model, TGradientSettings& s) {
  QByteArray text;
  TGradientReadResult failure;
  if (!ReadSmallFile(path, text, failure)) return failure;
  return ParseGradientText(text, model, s);
}

TGradientReadResult ReadShortGradientFile(const QString& path, TFunkyGradient& model, int& colors) {
  if (!QFileInfo::exists(path)) return {};  // a window without its file starts with the two ends
  QByteArray text;
  TGradientReadResult failure;
  if (!ReadSmallFile(path, text, failure)) return failure;
  return ParseShortGradientText(text, model, colors);
}

bool WriteGradientThumbnail(const QString& grdPath, const TIEBitmap& picture, bool* wasNew, QString* error) {
  const QString jpg = GradientThumbnailPath(grdPath);
  // Has to be asked before saving, since afterwards the file exists either way.
  const bool existed = QFileInfo::exists(jpg);
  if (wasNew) *wasNew = false;
  if (picture.IsEmpty()) {
    if (error) *error = QStringLiteral("There is no gradient picture to save.");
    return false;
  }
  TIEBitmap thumb = IEResample(picture, 100, 100, rfFastLinear);
  // JPEG has no alpha channel.
  thumb.RemoveAlphaChannel();
  TImageEnIO io(&thumb);
  if (!io.SaveToFile(jpg)) {
    if (error) *error = io.LastError();
    return false;
  }
  if (wasNew) *wasNew = !existed;
  return true;
}

}  // namespace layers
