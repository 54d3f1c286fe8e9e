#pragma once
// Thumbnails of picture files for the thumbnail views: the picture fitted
// into a cell and turned upright, read as cheaply as its format allows. A
// JPEG uses its embedded EXIF thumbnail when that covers the cell, else it
// decodes at the largest reduction of the decoder that still covers the cell;
// every other format goes through TImageEnIO. Safe to call from any thread
// (nothing is shared); a file that cannot be read gives an empty picture and
// the reason, never an exception.
#include <QByteArray>
#include <QSize>
#include <QString>

#include "imagepack/TIEBitmap.h"
#include "imagepack/io/TIOParams.h"

// What a browser needs of a JPEG's EXIF block, found in the first bytes of
// the file (the block lies before the picture data). Only the bytes given
// are looked at; offsets out of them are ignored.
struct TIEExifHead {
  bool hasExif = false;
  QString dateTimeOriginal;  // as stored ("yyyy:MM:dd hh:mm:ss"); empty when none
  QString dateTime;          // the file's own date tag
  int orientation = 0;       // 0 = none, 1..8
  qint64 thumbOffset = 0;    // the embedded JPEG thumbnail, from the start of the file
  qint64 thumbLength = 0;    // 0: none
};
TIEExifHead IEReadExifHead(const QByteArray& head);

struct TIEThumbnail {
  TIEBitmap picture;           // fitted into the cell, upright; empty when the file could not be read
  int width = 0, height = 0;   // of the picture in the file
  int bitsPerPixel = 0;
  TIOFileType type = ioUnknown;
  bool fromExif = false;       // the embedded EXIF thumbnail was used
  TIEExifHead exif;            // JPEG files only
  QString error;               // why picture is empty
};

// The thumbnail of path fitted into cellWidth x cellHeight (never enlarged).
TIEThumbnail IEMakeThumbnail(const QString& path, int cellWidth, int cellHeight);

// The size w x h fitted into cellWidth x cellHeight keeping its proportions (never enlarged).
QSize IEFittedSize(int w, int h, int cellWidth, int cellHeight);
