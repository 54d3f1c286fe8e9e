#pragma once
// The rules of the browser's reduced copies: the size a copy takes, its name
// ("_s" before the file name's extension) and which names are camera RAW.
#include <QSize>
#include <QString>

namespace browser {

// The copy's size: by the factor when it is above 1 (multiply or divide),
// else to the dialog's width and height (keepRatio: the height follows the
// width). Invalid when nothing is to be written: the picture has that size
// already (factor at most 1) or would grow.
QSize ReducedSize(QSize picture, QSize dialog, double factor, bool multiply, bool keepRatio);
// folder + name with "_s" before the name's own extension.
QString SmallName(const QString& folder, const QString& file);
// A camera RAW extension, which no writer takes (".CR2", ".NEF", ...).
bool IsRawName(const QString& file);

}  // namespace browser
