#pragma once
// Internal: PDF pages out of pictures (see PdfIO.cpp).
#include <vector>

#include "imagepack/io/Codecs.h"

namespace ieio {
bool WritePDF(vcl::TFileSink& out, const std::vector<TIEBitmap>& pages, const TIOParams& p, QString& err);
}
