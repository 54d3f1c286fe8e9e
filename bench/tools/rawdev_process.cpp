// One development of a raw file as a process of its own, as Tervane develops
// it after a reset, written as a PPM file: bench_rawdev's side against
// LibRaw's dcraw_emu.
//   rawdev_process IN.dng OUT.ppm
#include <QCoreApplication>
#include <cstdio>

#include "imagepack/io/TImageEnIO.h"
#include "rawdev/RawDevelop.h"

// The options after "Reset": no white balance of its own, AHD, automatic
// brightness, sRGB, brightness 0.97, gamma factor 3.2.
rawdev::TRawOptions ResetOptions() {
  rawdev::TRawOptions o;
  o.autoWB = o.cameraWB = o.quickInterpolate = o.fourColorRGB = o.autoAdjustColors = false;
  return o;
}

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() != 3) return 2;
  const rawdev::TDevelopResult r = rawdev::DevelopRawFile(args[1], ResetOptions());
  if (!r.ok) {
    std::fprintf(stderr, "%s\n", qPrintable(r.error));
    return 1;
  }
  TImageEnIO io;
  *io.IEBitmap() = r.picture;
  return io.SaveToFile(args[2]) ? 0 : 1;
}
