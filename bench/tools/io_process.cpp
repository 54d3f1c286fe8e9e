// One picture decode or encode as a process of its own, linked with the
// picture library only: the whole-process side of bench_io, started beside
// djpeg, cjpeg and vips on the same files.
//   io_process --decode FILE        reads FILE
//   io_process --encode IN OUT      reads IN, writes OUT (JPEG quality 90, PNG level 6)
//   io_process                      starts and ends (the start-up alone)
#include <cstring>

#include "imagepack/io/TImageEnIO.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--decode") == 0) {
    TImageEnIO io;
    return io.LoadFromFile(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
  }
  if (argc == 4 && std::strcmp(argv[1], "--encode") == 0) {
    TImageEnIO io;
    if (!io.LoadFromFile(QString::fromLocal8Bit(argv[2]))) return 1;
    io.Params().JPEG_Quality = 90;
    io.Params().PNG_Compression = 6;
    return io.SaveToFile(QString::fromLocal8Bit(argv[3])) ? 0 : 1;
  }
  return argc == 1 ? 0 : 2;
}
