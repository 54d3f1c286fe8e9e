// The convolution kernel: presets, cell numbers and kernel files.
#include "filters/ConvolveKernel.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <cmath>

namespace filters {

// clang-format off
const std::array<TConvolvePreset, 25> kConvolvePresets = {{
  {"None",            {0, 0, 0, 0, 1, 0, 0, 0, 0},          1,  true},
  {"Blur1",           {1, 1, 1, 1, 1, 1, 1, 1, 1},          9,  true},
  {"Edge",            {1, 1, 1, 1, -8, 1, 1, 1, 1},         1,  true},
  {"Emboss",          {-1, -1, -1, 0, 1, 0, 1, 1, 1},       1,  true},
  {"HighPass1",       {0, -1, 0, -1, 5, -1, 0, -1, 0},      1,  true},
  {"HighPass2",       {-1, -1, -1, -1, 9, -1, -1, -1, -1},  1,  true},
  {"HighPass3",       {1, -2, 1, -2, 5, -2, 1, -2, 1},      1,  true},
  {"LowPass1",        {1, 1, 1, 1, 1, 1, 1, 1, 1},          10, true},
  {"LowPass2",        {1, 2, 1, 2, 4, 2, 1, 2, 1},          16, true},
  {"Laplace",         {-1, -1, -1, -1, 8, -1, -1, -1, -1},  1,  false},
  {"Hipass",          {-1, -1, -1, -1, 9, -1, -1, -1, -1},  1,  false},
  {"Edges",           {4, 4, 4, 4, -33, 4, 4, 4, 4},        1,  false},
  {"more Edges",      {1, 1, -1, 1, -2, -1, 1, 1, -1},      1,  false},
  {"Sharpen",         {-1, -1, -1, -1, 16, -1, -1, -1, -1}, 8,  false},
  {"Edge Enhance",    {0, -1, 0, -1, 5, -1, 0, -1, 0},      1,  false},
  {"Color Emboss",    {1, 0, 1, 0, 0, 0, 1, 0, -2},         1,  false},
  {"Soften",          {2, 2, 2, 2, 0, 2, 2, 2, 2},          16, false},
  {"Blur2",           {3, 3, 3, 3, 8, 3, 3, 3, 3},          32, false},
  {"Antialias",       {0, 0, 0, 0, 1, 1, 0, 1, 1},          4,  false},
  {"Lines",           {2, 1, 2, 1, -8, 1, 2, 1, 2},         4,  false},
  {"Sculpture",       {0, 0, 0, -1, 2, 0, -1, 0, 0},        1,  false},
  {"Sobel (horiz.)",  {1, 0, -1, 2, 0, -2, 1, 0, -1},       1,  false},
  {"Sobel(vert.)",    {-1, -2, -1, 0, 0, 0, 1, 2, 1},       1,  false},
  {"Prewitt(horiz.)", {-1, 0, 1, -1, 0, 1, -1, 0, 1},       1,  false},
  {"Prewitt(vert.)",  {1, 1, 1, 0, 0, 0, -1, -1, -1},       1,  false},
}};
// clang-format on

namespace {
constexpr qint64 kMaxFileSize = 64 * 1024;
// The bound for cells and divisor alike, but a cell beyond it is clamped while a divisor beyond it
// refuses the file.
constexpr double kCellLimit = 9999;

QString Zeros(TKernelCells& cells) {
  for (auto& col : cells)
    for (QString& c : col) c = QStringLiteral("0");
  return {};
}

// Fifteen significant digits hide the binary rounding of a double: 0.1 is written as 0.1, and a
// whole number such as 3 gets no decimal point.
QString NumberText(double v) { return QString::number(v, 'g', 15); }
}  // namespace

TKernelCells IdentityCells() {
  TKernelCells c;
  Zeros(c);
  c[2][2] = QStringLiteral("1");
  return c;
}

TKernelCells PresetCells(int index) {
  TKernelCells c;
  Zeros(c);
  // An index outside the table gives a grid of zeros, not the identity.
  if (index < 0 || index >= int(kConvolvePresets.size())) return c;
  const TConvolvePreset& p = kConvolvePresets[size_t(index)];
  // The preset is stored row by row but the grid is indexed column first, and the shift by one
  // centres it: k[5] (row 1, column 2) lands in c[3][2].
  for (int r = 0; r < 3; ++r)
    for (int col = 0; col < 3; ++col) c[size_t(col + 1)][size_t(r + 1)] = QString::number(p.k[r * 3 + col]);
  return c;
}

bool ParseKernelNumber(const QString& text, double& value) {
  QString t = text.trimmed();
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// Cells and divisor are gathered in locals and handed over only at the end, so a refused file
// returns zeros, divisor 1 and the error text.
TKernelFile ReadKernelFile(const QString& path) {
  TKernelFile out;
  Zeros(out.cells);
  const QString name = QFileInfo(path).fileName();
  QFile f(path);
  if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) {
    out.error = QStringLiteral("Filter \"%1\" kann nicht gelesen werden.").arg(name);
    return out;
  }
  // Checked before readAll, so that an oversized file is never loaded into memory.
  if (f.size() > kMaxFileSize) {
    out.error = QStringLiteral("Filter \"%1\" ist zu groß (mehr als 64 KB).").arg(name);
    return out;
  }
  // Line ends may be LF or CR LF, and blank lines at the end are dropped so that they do not count
  // towards the choice of form.
  QList<QByteArray> lines = f.readAll().split('\n');
  for (QByteArray& l : lines)
    if (l.endsWith('\r')) l.chop(1);
  while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
  // From 12 lines on the file counts as the long form, so one with 12 to 25 lines is refused as
  // too short and not read as a short one.
  const bool longForm = lines.size() >= 12;
  const int needed = longForm ? 26 : 10;
  if (lines.size() < needed) {
    out.error = QStringLiteral("Filter \"%1\": %2 Zeilen, %3 erwartet.").arg(name).arg(lines.size()).arg(needed);
    return out;
  }
  // Lines after the 26th are ignored. A short file may have an eleventh line, which is read as one
  // more cell: the divisor line has moved the position on too, so the number lands in column 2,
  // row 4, still inside the grid.
  const int used = longForm ? 26 : std::min<int>(int(lines.size()), 11);
  TKernelCells cells;
  Zeros(cells);
  double divisor = 1;
  int col = 1, row = 1;  // the short form's position
  for (int i = 0; i < used; ++i) {
    double v = 0;
    if (!ParseKernelNumber(QString::fromLatin1(lines[i]), v)) {
      out.error = QStringLiteral("Filter \"%1\", Zeile %2: \"%3\" ist keine Zahl.")
                      .arg(name)
                      .arg(i + 1)
                      .arg(QString::fromLatin1(lines[i].left(20)));
      return out;
    }
    const bool isDivisor = longForm ? i == 25 : i == 9;
    if (isDivisor) {
      // Truncated before the range test, so a short form's 9999.7 becomes 9999 and passes, while
      // the long form refuses it.
      if (!longForm) v = std::trunc(v);
      if (v < -kCellLimit || v > kCellLimit) {
        out.error = QStringLiteral("Filter \"%1\", Zeile %2: Divisor außerhalb -9999..9999.").arg(name).arg(i + 1);
        return out;
      }
      divisor = v;
    } else {
      const QString text = NumberText(std::clamp(v, -kCellLimit, kCellLimit));
      // The long form runs down each column: line index 7 is column 1, row 2. KernelFileText
      // writes in the same order, and both must change together.
      if (longForm) cells[size_t(i / 5)][size_t(i % 5)] = text;
      else cells[size_t(col)][size_t(row)] = text;
    }
    if (!longForm && ++col > 3) {
      col = 1;
      ++row;
    }
  }
  out.cells = cells;
  out.divisor = divisor;
  return out;
}

// The cell texts are written as they stand, without parsing or clamping; only the divisor is
// formatted here.
QByteArray KernelFileText(const TKernelCells& cells, double divisor) {
  QByteArray out;
  for (int i = 0; i < 25; ++i) out += cells[size_t(i / 5)][size_t(i % 5)].toLatin1() + "\r\n";
  out += NumberText(divisor).toLatin1() + "\r\n";
  return out;
}

QString KernelFileName(const QString& path) {
  const QFileInfo fi(path);
  QString name = fi.fileName();
  // The suffix is what follows the last dot, in either case, so "a.b.CNV" is kept whole, while
  // "a.b.txt" is cut at its first dot and becomes "a.cnv".
  if (fi.suffix().toUpper() == QLatin1String("CNV")) return path;
  const int dot = name.indexOf(QLatin1Char('.'));
  name = (dot >= 0 ? name.left(dot) : name) + QStringLiteral(".cnv");
  // The folder is taken as the untouched front of the path, so dots in folder names and the
  // separators stay as given.
  const QString dir = path.left(path.size() - fi.fileName().size());
  return dir + name;
}

}  // namespace filters
