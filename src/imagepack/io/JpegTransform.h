#pragma once
// Lossless JPEG rotation: the coded blocks are turned as they are stored
// (libjpeg-turbo's transform), never decoded and encoded again. Markers are
// copied; in EXIF the thumbnail is dropped (it would show the old turn) and
// the pixel dimensions follow the turn; the orientation tag is left alone.
// The result goes to a temporary file renamed over the target, so the target
// may be the source itself and a failure leaves both as they were.
#include <QString>

namespace ieio {

enum class TJpegTurn { Right90, Left90, Half };  // clockwise 90, counter-clockwise 90, 180

struct TJpegTransformResult {
  bool ok = false;
  QString error;
  int width = 0, height = 0;   // of the result
  // Edge blocks that cannot be turned whole are trimmed: the pixels lost
  // (columns and rows of the result's orientation); 0 when the size fits.
  int lostColumns = 0, lostRows = 0;
  bool Trimmed() const { return lostColumns > 0 || lostRows > 0; }
};

// Rotates the JPEG file source into target (which may be source). Refuses a
// source that is not a regular JPEG file of at most maxBytes.
TJpegTransformResult JpegLosslessTransform(const QString& source, const QString& target, TJpegTurn turn,
                                           qint64 maxBytes = 512LL << 20);

}  // namespace ieio
