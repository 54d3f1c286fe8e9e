#pragma once
// Saving developed raw files: the size rules of the save options, one
// picture resized with Lanczos3 and saved in the format of its extension,
// and the batch over the checked files of the strip with its names (one
// output per source, none overwriting another of the same run or a source).
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "imagepack/TIEBitmap.h"
#include "rawdev/RawDevelop.h"

namespace rawdev {

// The formats of the batch: item texts and extensions.
const QStringList& SaveFormats();  // ".JPG", ".PNG", ".DNG", ".BMP", ".TIF", ".PDF"

struct TSaveOptions {
  int newWidth = 1024, newHeight = -1;  // -1 follows the other side by aspect ratio
  bool orgSize = true;                  // keep the developed size
  int jpegQuality = 85;
};

// A size field's value as the rules hold it: 0 .. 10 becomes 10, below 0 is -1.
int HeldSize(int v);
// The size a w x h picture is saved at.
QSize TargetSize(int w, int h, const TSaveOptions& o);
// The picture resized (Lanczos3) and saved to path in the format of its
// extension (through a temporary file); camera names the camera in a DNG.
// False with why set.
bool SaveDeveloped(const TIEBitmap& picture, const QString& path, const TSaveOptions& o, QString* why = nullptr,
                   const QString& camera = QString());

// The output names of a batch in folder with extension ext ("." + format):
// base name + ext; when sources share a base name the later ones get "_" +
// their own extension (IMG_1.CR2, IMG_1.NEF -> IMG_1.jpg, IMG_1_NEF.jpg).
QStringList BatchTargets(const QStringList& sources, const QString& folder, const QString& ext);
// target itself, or target numbered _1, _2, ... until exists() says no. A
// source of the batch is never a free name.
QString NumberedTarget(const QString& target, const std::function<bool(const QString&)>& exists);
// Whether a path names one of the sources (the same file, also through
// another spelling of its folder).
bool IsSource(const QString& path, const QStringList& sources);

struct TBatchReport {
  int saved = 0, skipped = 0, failed = 0;
  bool stopped = false;
  QStringList saves;   // the files written
  QStringList errors;  // what went wrong, one line per file
};

// Develops one file (turn: by its EXIF orientation); cancel stops it.
using TDevelopFn = std::function<TDevelopResult(const QString& path, bool turn, const std::function<bool()>& cancel)>;

// The batch: every source developed without its EXIF turn, resized and
// saved under its target (numbered unless overwrite; a source is never
// overwritten). A file that does not develop is skipped, one that cannot
// be written failed; the batch goes on either way. progress(done, total)
// after each file; stop() true ends it before the next file.
TBatchReport RunBatch(const QStringList& sources, const QString& folder, const QString& ext, const TSaveOptions& o,
                      bool overwrite, const TDevelopFn& develop, const std::function<void(int, int)>& progress = {},
                      const std::function<bool()>& stop = {});

}  // namespace rawdev
