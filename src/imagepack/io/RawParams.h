#pragma once
// The camera-raw reader's settings as LibRaw takes them. The engine option
// text keeps the raw developer's command-line form, so that a stored option
// text means what it meant to the developer: "-C r b" sets the red and blue
// chromatic-aberration scales, "-n N" the wavelet noise threshold. The text
// is outside input (a settings file): it is parsed strictly, and anything
// else refuses the load before the file is opened.
#include <libraw/libraw_types.h>

#include <QString>

#include "imagepack/io/TIOParams.h"

namespace ieio {

struct TRawExtraParams {
  bool hasAberration = false;
  double redScale = 1.0, blueScale = 1.0;  // 0.5 .. 2
  bool hasNoise = false;
  double noise = 0;                        // 0 .. 1000
};

// Parses text (options separated by blanks, in any order, each at most once).
// False with why set for an unknown option, a missing or non-numeric value,
// or a value out of its range.
bool ParseRawExtraParams(const QString& text, TRawExtraParams& out, QString* why = nullptr);

// Fills LibRaw's output parameters from p (the option text included). False
// with why set when the option text is refused; o is then left as it was.
bool ApplyRawParams(const TIOParams& p, libraw_output_params_t& o, QString* why = nullptr);

// The EXIF orientation code (1..8) of LibRaw's flip value.
int OrientationOfRawFlip(int flip);

// The text of a development stopped through TIOParams::RAW_Cancel.
QString RawCancelledText();


// A small picture of a raw file for thumbnail strips, fitted into w x h and
// upright: the camera's embedded preview when it has one (at most 32 MB),
// else a half-size development. Empty with why set when neither works.
TIEBitmap IERawThumbnail(const QString& path, int w, int h, QString* why = nullptr);

}  // namespace ieio
