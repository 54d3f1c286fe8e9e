#pragma once
// Selection files (".sel"): a selection kept on disk. Our own versioned
// layout, little-endian:
//   "MVSL", version (u16, 1), 0 (u16), picture width and height (u32),
//   bounding box x, y, width, height (u32), length of the data (u32),
//   CRC-32 of everything before it and of the data (u32), then the
//   zlib-compressed 8-bit coverage of the bounding box, row after row.
// An empty selection has an empty box and no data. Files are read as
// outside input: sizes are checked (at most 262,144 pixels a side and
// 400 million pixels) before anything is allocated, and a damaged or cut
// file is refused.
#include <QString>

#include "imagepack/TIEMask.h"

// Writes the selection (its size is the picture's) through a temporary file.
bool IESaveSelectionFile(const QString& path, const TIEMask& selection, QString* error = nullptr);

// Why a file was refused.
enum class TIESelFileError { None, Unreadable, NotASelection, Version, TooLarge, Damaged };

// Reads a selection file and fits it to a picture of width x height: the
// selection keeps its place, what lies outside the picture is cut off (a
// selection of a larger picture is clipped, never scaled). On failure out
// is left as it was.
TIESelFileError IELoadSelectionFile(const QString& path, int width, int height, TIEMask& out,
                                    QString* detail = nullptr);

// A selection of another picture size fitted to width x height: it keeps its
// place and what lies outside is cut off (never scaled).
TIEMask IEFitSelection(const TIEMask& selection, int width, int height);
