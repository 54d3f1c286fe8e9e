// Build tool: writes the EXIF template MVExifData.dat, a small grey JPEG
// whose EXIF block seeds pictures that have none. The block is neutral: the
// EXIF version and the usual colour and resolution tags, no camera data, no
// date and no picture size (the picture's own size is shown instead).
//
//   mv_exiftemplate OUT_FILE...
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "imagepack/io/TImageEnIO.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  TImageEnIO io;
  io.IEBitmap()->Allocate(16, 16, ie24RGB);
  io.IEBitmap()->Fill(CreateRGB(128, 128, 128));
  TIOParams& p = io.Params();
  p.EXIF_HasEXIFData = true;
  p.EXIF_ExifVersion = QStringLiteral("0230");
  p.EXIF_FlashPixVersion = QStringLiteral("0100");
  p.EXIF_ColorSpace = 1;
  p.EXIF_ResolutionUnit = 2;
  p.EXIF_XResolution = p.EXIF_YResolution = 72;
  p.EXIF_YCbCrPositioning = 1;
  for (const QString& out : app.arguments().mid(1)) {
    QDir().mkpath(QFileInfo(out).absolutePath());
    if (!io.SaveToFile(out, ioJPEG)) {
      std::fprintf(stderr, "%s: %s\n", qPrintable(out), qPrintable(io.LastError()));
      return 1;
    }
  }
  return 0;
}
