#pragma once
// What a document keeps of the file it was read from: the picture
// parameters (format, resolution, EXIF, DICOM tags, ...). The document window
// holds no file I/O of its own, so the opening commands attach these to it.
#include <QString>
#include <functional>

#include "imagepack/io/TIOParams.h"

class TMDIChild;

// The picture parameters of doc (made empty on first use; lives as long as doc).
TIOParams& DocumentIOParams(TMDIChild* doc);

// Sources of pictures that other parts of the program own (the desktop
// recorder, the video player, the scanner, the screen capture, the collage
// window). Each registers a provider; without one, a document of that source
// is made blank at the new-picture dialog's size.
namespace opening {
enum class TSource;
void SetSourceProvider(TSource source, std::function<TIEBitmap()> provider);
TIEBitmap SourcePicture(TSource source);  // empty without a provider
// The filter of the picture open dialog ("All pictures" first, then each family).
QString OpenDialogFilter(bool german);
}  // namespace opening
