#pragma once
// The Canon maker-note list of the EXIF window: the camera settings (Canon
// tag 1, exiv2's group "CanonCs"), the shot info (tag 4, "CanonSi") and the
// single values 6, 7, 8, 9, 12 ("Canon") as captioned, readable rows. A
// value the table does not name gives no row; a bit list one row per set bit.
#include <QString>
#include <utility>
#include <vector>

#include "imagepack/io/TIOParams.h"

namespace makernotes {

using TRow = std::pair<QString, QString>;  // "Tag Name", "Value"

std::vector<TRow> CanonRows(const std::vector<TIEMakerNoteTag>& tags);

// The ISO text of a camera-settings ISO code (15 "Auto", 16 "50", ...); empty when unknown.
QString CanonIsoText(int code);

}  // namespace makernotes
