#pragma once
// The convolution dialog's kernel: a 5 x 5 grid of cell texts (column c,
// row r, centre (2, 2)), a divisor, the 25 built-in 3 x 3 presets, and the
// ".cnv" kernel files. The long form (26 lines: the cells column by column,
// then the divisor) is written; files of fewer than 12 lines are read in the
// short form (the inner cells row by row, then an integer divisor, the
// position moving on one column after every line). Kernel files are outside
// input: one over 64 KB, an empty or cut-short one, a line that is no
// number (after trimming; "," is taken as the decimal sign) or a divisor
// outside -9999..9999 is refused with a message naming the file and the
// line; cells are held to -9999..9999 and nothing lands outside the grid.
#include <QByteArray>
#include <QString>
#include <array>

namespace filters {

using TKernelCells = std::array<std::array<QString, 5>, 5>;  // [column][row]

struct TConvolvePreset {
  const char* name;
  int k[9];     // rows top to bottom, weights left to right
  int divisor;
  bool small;   // KernelKind becomes the index (else 10)
};
extern const std::array<TConvolvePreset, 25> kConvolvePresets;

// The identity: all "0", the centre "1".
TKernelCells IdentityCells();
// A preset's cells: all "0", its weights in the inner cells.
TKernelCells PresetCells(int index);

// A cell's number: trimmed, "," as the decimal sign; false for anything else
// (also "-" alone, an empty text is 0 only where the caller says so).
bool ParseKernelNumber(const QString& text, double& value);

struct TKernelFile {
  TKernelCells cells;
  double divisor = 1;
  QString error;  // empty when read
};
TKernelFile ReadKernelFile(const QString& path);

// The 26 lines of the long form, CR LF; the divisor as its shortest decimal text.
QByteArray KernelFileText(const TKernelCells& cells, double divisor);
// The save name: the extension ".cnv" (a file name with a "." is cut at its
// first one); only the file name part is changed, never the folder.
QString KernelFileName(const QString& path);

}  // namespace filters
