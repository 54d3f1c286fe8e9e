#pragma once
// Internal: libtiff helpers shared by the TIFF reader/writer and the page
// operations.
#include <QByteArray>
#include <QString>
#include <tiffio.h>
#include <vector>

#include "imagepack/TIEBitmap.h"
#include "imagepack/io/TIOParams.h"
#include "vcl/AtomicFile.h"

namespace ieio {

// memFileStorage: at least 64 bytes that outlive the handle.
TIFF* OpenTIFFMemory(const QByteArray& data, void* memFileStorage);
// Writes through out (a checked sink on the temporary file).
TIFF* OpenTIFFWrite(vcl::TFileSink& out);
QString LastTIFFError();
bool WriteTIFFPage(TIFF* t, const TIEBitmap& src, const TIOParams& p, QString& err);

// Writes pages as one multi-page TIFF, in order, through out.
bool WriteTIFFPages(vcl::TFileSink& out, const std::vector<TIEBitmap>& pages, const TIOParams& p, QString& err);

enum class TiffPageOp { Insert, Replace, Delete };
// Rewrites the file at path with one page inserted (index -1 = append),
// replaced or deleted; the other pages keep their stored data.
bool EditTIFFPages(const QString& path, TiffPageOp op, int index, const TIEBitmap* pic, const TIOParams* p, QString& err);

}  // namespace ieio
