#pragma once
// Hidden text in the two top pixel rows of a 24-bit picture: a short note
// (a copyright line, say) written as colour differences between row 0 and
// row 1, and read back from them.
//
// Writing copies row 1 over row 0 and then puts character k into column
// 2k - 1: with c its code and e = c div 3, e goes into red and green and
// c - 2e into blue, added to the pixel, or subtracted where the channel is
// 210 or more. The text ends with "@@@". Reading walks the columns from 0:
// an even column whose rows differ means there is no text; an odd column
// gives the sum of its three differences as a character code; "@" counts
// towards the end mark and is not part of the text.
//
// Only rows 0 and 1 are read or written; the routines run on the calling
// thread. The writer refuses, leaving the picture as it was, whatever would
// not read back as written.
#include <QString>
#include <optional>

#include "imagepack/TIEBitmap.h"

namespace tools {

enum class THiddenTextResult {
  Written,
  NotTrueColour,  // not a 24-bit picture
  TooFewRows,     // fewer than two rows
  TooLong,        // more characters than odd columns before the end mark
  Unreadable,     // an "@" or a character the rows cannot hold (it would wrap past 0 or 255)
};

// The longest text a picture of that width holds.
int HiddenTextCapacity(int width);

// Writes text and its end mark "@@@" into rows 0 and 1 of picture.
THiddenTextResult WriteHiddenText(TIEBitmap& picture, const QString& text);

// The text of rows 0 and 1; nothing when an even column's rows differ (no
// text there) or the picture is not 24-bit with two rows.
std::optional<QString> ReadHiddenText(const TIEBitmap& picture);

}  // namespace tools
