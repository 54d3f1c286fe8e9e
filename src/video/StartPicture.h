#pragma once
// The video creator's start picture and its text layer without the window:
// fitting a picture to the frame size, the default text layer and its
// property file SBTxtProp.dat (key=value lines, UTF-8).
#include <QSize>
#include <QString>

#include "imagepack/TIEBitmap.h"
#include "imagepack/TIELayer.h"

namespace startpicture {

// The picture scaled to the frame: with autofit by the side that limits it
// (the other follows the aspect ratio) and centred on a black W x H canvas,
// else stretched to W x H. Equal scales in both directions always resample
// with the linear filter. 24-bit result.
TIEBitmap FitToFrame(const TIEBitmap& picture, QSize frame, TResampleFilter filter, bool autofit);

// The text layer a start picture gets when no property file exists: "Set
// Params", "- Startbild Text -", yellow, 55 pt, sized to its text, centred
// on a picture of the given size, no fill behind the text.
TIELayer DefaultTextLayer(QSize picture);

// SBTxtProp.dat in the program folder.
QString PropertyFile();
// The layer's look and place as key=value lines.
QByteArray Format(const TIELayer& layer);
// The lines applied to a text layer; unknown keys are skipped, values out of
// range clamped, malformed ones leave the property as it was.
void Apply(const QByteArray& text, TIELayer& layer);
// Reads the file into the layer: false (layer untouched) when there is none
// or it cannot be read. Writing goes through a temporary file; false with why.
bool Read(const QString& path, TIELayer& layer);
bool Write(const QString& path, const TIELayer& layer, QString* error = nullptr);

}  // namespace startpicture
