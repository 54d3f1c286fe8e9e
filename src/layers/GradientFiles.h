#pragma once
// Gradient files (".grd"): small CR LF text files, one item per line. A stop
// line is "marker left,colour" (marker left in editor strip pixels, colour a
// signed decimal 0x00BBGGRR). The full format follows the stop lines with
// "-nopoints-", style, colour step count, opacity and rotation; the short
// format (the last-used gradient "Mervalo_Vl.grd") with the colour step count
// only. Files are read as hostile input: a bad line stops the reading with a
// message, keeping what was read before it, as the editor always did.
#include <QByteArray>
#include <QString>

#include "layers/GradientModel.h"

namespace layers {

// The program folder's "Gradients" folder and the last-used gradient in it.
QString GradientsFolder();
QString LastGradientPath();
bool IsInGradientsFolder(const QString& path);
// "name.grd" -> "name.jpg": the thumbnail beside a gradient file.
QString GradientThumbnailPath(const QString& grdPath);

// File contents. Stops are written in stop index order (not position order),
// so the first two lines are the ends.
QByteArray GradientFileText(const TFunkyGradient& model, const TGradientSettings& settings);
QByteArray ShortGradientFileText(const TFunkyGradient& model, int colors);

// Atomic writes; false with a message on failure (the old file stays).
bool WriteGradientFile(const QString& path, const TFunkyGradient& model, const TGradientSettings& settings,
                       QString* error = nullptr);
bool WriteShortGradientFile(const QString& path, const TFunkyGradient& model, int colors, QString* error = nullptr);

struct TGradientReadResult {
  bool Ok = true;
  QString Error;  // the message to show when !Ok
  int Line = 0;   // 1-based line that stopped the reading, 0 when none
};

// Full format: clears the inner stops, sets the style to 1, then reads stop
// lines into the model (the ends keep their positions and take only their
// colours) and the settings after "-nopoints-".
TGradientReadResult ParseGradientText(const QByteArray& text, TFunkyGradient& model, TGradientSettings& settings);
TGradientReadResult ReadGradientFile(const QString& path, TFunkyGradient& model, TGradientSettings& settings);
// Short format, for a window whose inner stops are still inactive: every line
// but the last is a stop line; the last is the colour step count (255 when it
// is not a number).
TGradientReadResult ParseShortGradientText(const QByteArray& text, TFunkyGradient& model, int& colors);
TGradientReadResult ReadShortGradientFile(const QString& path, TFunkyGradient& model, int& colors);

// The 100 x 100 JPEG thumbnail of picture beside grdPath (aspect not kept).
// *wasNew: the JPEG did not exist before (the editor's list grows by one).
bool WriteGradientThumbnail(const QString& grdPath, const TIEBitmap& picture, bool* wasNew = nullptr,
                            QString* error = nullptr);

// Gradient files are a few hundred bytes; anything far larger is not one.
constexpr qint64 MaxGradientFileSize = 64 * 1024;

}  // namespace layers
