#pragma once
// Digital negatives (DNG 1.4) written through libtiff.
//
// A linear DNG holds a developed picture (8-bit RGB, LinearRaw) with a
// linearisation table that turns its sRGB-encoded values back into linear
// light, so raw developers treat it as scene data; TImageEnIO::SaveToFile
// writes it for the extension ".dng" (RAW_Camera becomes the unique camera
// model). A mosaic DNG holds sensor samples under an RGGB colour filter, as a
// camera writes them: what a raw developer develops.
#include <QString>
#include <cstdint>
#include <vector>

struct TIEMosaicDNG {
  int width = 0, height = 0;       // even, 2 .. 65534
  std::vector<uint16_t> samples;   // width * height, row by row, RGGB from the top left
  int whiteLevel = 4095;           // the largest sample the sensor gives
  QString make = QStringLiteral("Mervalo"), model = QStringLiteral("Mosaic");
  int orientation = 1;             // EXIF code 1..8
};

// Writes m to path (temporary file, then renamed). False with why set when
// the mosaic is malformed or the file could not be written.
bool IEWriteMosaicDNG(const QString& path, const TIEMosaicDNG& m, QString* why = nullptr);
