// Picture file speed on a 6000 x 4000 photo-like picture, each of ours beside
// its peer measured the same way in the same run:
//
// - in memory: the files lie in a tmpfs folder, so our readers and writers
//   (which take paths) touch no disk; the peers decode from and encode into
//   memory buffers: libjpeg-turbo's own decode and encode loops (the work of
//   djpeg and cjpeg without their file output), libvips' PNG and TIFF savers
//   and loaders with their defaults (PNG at the same compression level 6);
// - as whole processes on the same files: bench_io_process (one decode or
//   encode, linked with the picture library only) against djpeg, cjpeg and
//   `vips pngsave`, start-up included on both sides.
//
// The report gives ours/peer for each, with the target where there is one.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <functional>
#include <jpeglib.h>
#include <random>
#include <vector>

#include "BenchPeers.h"
#include "BenchPictures.h"
#include "BenchProcess.h"
#include "imagepack/TIEBitmap.h"
#include "imagepack/io/TImageEnIO.h"

namespace {

constexpr int kW = mvbench::kPhotoW, kH = mvbench::kPhotoH;

QTemporaryDir& Dir() {
  // tmpfs where there is one: a save's sync then costs no disk.
  static QTemporaryDir d(QFileInfo(QStringLiteral("/dev/shm")).isDir() ? QStringLiteral("/dev/shm/mvbench-XXXXXX")
                                                                          : QDir::tempPath() + "/mvbench-XXXXXX");
  return d;
}
QString PathOf(const char* name) { return Dir().path() + "/" + name; }

// The photo-like picture of the benchmarks (edges, texture, grain): a flat
// or purely synthetic picture would flatter every codec.
const TIEBitmap& Picture() { return mvbench::Photo(); }

bool Save(const TIEBitmap& pic, const QString& path) {
  TImageEnIO io;
  *io.IEBitmap() = pic;
  io.Params().JPEG_Quality = 90;
  io.Params().PNG_Compression = 6;
  io.Params().TIFF_Compression = ioTIFF_LZW;
  return io.SaveToFile(path);
}

bool Load(const QString& path) {
  TImageEnIO io;
  return io.LoadFromFile(path);
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ---- ours, files in tmpfs ----

void Encode(benchmark::State& st, const char* name, const char* key) {
  for (auto _ : st) {
    bool ok = false;
    mvbench::TimeBest(key, [&] { ok = Save(Picture(), PathOf(name)); });
    if (!ok) st.SkipWithError("save failed");
  }
}
void Decode(benchmark::State& st, const char* name, const char* key) {
  if (!Save(Picture(), PathOf(name))) st.SkipWithError("save failed");
  for (auto _ : st) mvbench::TimeBest(key, [&] { benchmark::DoNotOptimize(Load(PathOf(name))); });
}

BENCHMARK_CAPTURE(Encode, Jpeg90, "ours.jpg", "jpegenc")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(Decode, Jpeg90, "ours.jpg", "jpegdec")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(Encode, Png6, "ours.png", "pngenc")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Decode, Png, "ours.png", "pngdec")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Encode, TiffLzw, "ours.tif", "tiffenc")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Decode, TiffLzw, "ours.tif", "tiffdec")->Unit(benchmark::kMillisecond)->Iterations(3);

// Turning a portrait photo upright on load (EXIF orientation 6).
void Orientation6(benchmark::State& st) {
  for (auto _ : st) {
    TIEBitmap b = Picture();
    IEAdjustOrientation(b, 6);
    benchmark::DoNotOptimize(b.Bits());
  }
}
BENCHMARK(Orientation6)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- libjpeg-turbo's own loops, in memory ----

struct JpegError {
  jpeg_error_mgr pub;
  jmp_buf jump;
};
void jpegFail(j_common_ptr c) { longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); }

// A picture buffer from the same allocator as our pictures' (huge pages, not
// zero-filled): the comparison is of decoders, not of memory.
struct PixelBuffer {
  uint8_t* data = nullptr;
  void resize(size_t n) {
    ie::FreePixelMemory(data);
    data = static_cast<uint8_t*>(ie::AllocatePixelMemory(n));
  }
  ~PixelBuffer() { ie::FreePixelMemory(data); }
};

// What djpeg does with its defaults (accurate integer IDCT, fancy
// upsampling, RGB out), the rows going into one picture buffer.
bool TurboDecode(const QByteArray& file, PixelBuffer& out) {
  jpeg_decompress_struct c;
  JpegError e;
  c.err = jpeg_std_error(&e.pub);
  e.pub.error_exit = jpegFail;
  if (setjmp(e.jump)) {
    jpeg_destroy_decompress(&c);
    return false;
  }
  jpeg_create_decompress(&c);
  jpeg_mem_src(&c, reinterpret_cast<const unsigned char*>(file.constData()), (unsigned long)file.size());
  jpeg_read_header(&c, TRUE);
  jpeg_start_decompress(&c);
  const size_t stride = size_t(c.output_width) * c.output_components;
  out.resize(stride * c.output_height);
  while (c.output_scanline < c.output_height) {
    JSAMPROW row = out.data + stride * c.output_scanline;
    jpeg_read_scanlines(&c, &row, 1);
  }
  jpeg_finish_decompress(&c);
  jpeg_destroy_decompress(&c);
  return true;
}

// What cjpeg does at -quality 90 (4:2:0, accurate DCT), into memory.
bool TurboEncode(const std::vector<uint8_t>& rgb, int w, int h, std::vector<uint8_t>& out) {
  jpeg_compress_struct c;
  JpegError e;
  c.err = jpeg_std_error(&e.pub);
  e.pub.error_exit = jpegFail;
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  if (setjmp(e.jump)) {
    jpeg_destroy_compress(&c);
    free(mem);
    return false;
  }
  jpeg_create_compress(&c);
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = JDIMENSION(w);
  c.image_height = JDIMENSION(h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + size_t(c.next_scanline) * w * 3);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  out.assign(mem, mem + size);
  free(mem);
  return true;
}

const std::vector<uint8_t>& PictureRGB() {
  static const std::vector<uint8_t> rgb = [] {
    std::vector<uint8_t> v(size_t(kW) * kH * 3);
    for (int y = 0; y < kH; ++y) {
      const uint8_t* s = Picture().ScanLine(y);
      uint8_t* d = v.data() + size_t(y) * kW * 3;
      for (int x = 0; x < kW; ++x) d[3 * x] = s[3 * x + 2], d[3 * x + 1] = s[3 * x + 1], d[3 * x + 2] = s[3 * x];
    }
    return v;
  }();
  return rgb;
}

void TurboDecodePeer(benchmark::State& st) {
  if (!Save(Picture(), PathOf("ours.jpg"))) st.SkipWithError("save failed");
  for (auto _ : st) {
    PixelBuffer out;
    // The file is read inside the timing, as our reader reads it.
    mvbench::TimeBest("turbodec", [&] {
      if (!TurboDecode(ReadAll(PathOf("ours.jpg")), out)) st.SkipWithError("decode failed");
    });
  }
}
void TurboEncodePeer(benchmark::State& st) {
  for (auto _ : st) {
    std::vector<uint8_t> out;
    mvbench::TimeBest("turboenc", [&] {
      if (!TurboEncode(PictureRGB(), kW, kH, out)) st.SkipWithError("encode failed");
    });
  }
}
BENCHMARK(TurboDecodePeer)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(TurboEncodePeer)->Unit(benchmark::kMillisecond)->Iterations(5);

// ---- libvips, in memory ----

#ifdef MV_HAVE_VIPS
const mvbench::VipsPicture& VipsPhoto() {
  static const mvbench::VipsPicture pic(Picture());
  return pic;
}

// Saves the picture into a buffer with a saver's defaults (and the options given).
template <class Saver>
bool VipsSave(Saver&& saver) {
  VipsImage* in = VipsPhoto().Image();
  void* buf = nullptr;
  size_t len = 0;
  const bool ok = in && saver(in, &buf, &len) == 0 && buf;
  g_free(buf);
  if (in) g_object_unref(in);
  return ok;
}

// Loads a file's bytes and computes the whole picture into memory.
template <class Loader>
bool VipsLoad(const QByteArray& file, Loader&& loader) {
  VipsImage* im = nullptr;
  bool ok = loader(file.constData(), size_t(file.size()), &im) == 0 && im;
  if (ok) {
    size_t size = 0;
    void* mem = vips_image_write_to_memory(im, &size);
    ok = mem != nullptr;
    g_free(mem);
  }
  if (im) g_object_unref(im);
  return ok;
}

void VipsPeers(benchmark::State& st) {
  if (!Save(Picture(), PathOf("ours.png")) || !Save(Picture(), PathOf("ours.tif"))) st.SkipWithError("save failed");
  for (auto _ : st) {
    // The same class of file as ours: level 6 with every row filter tried.
    mvbench::TimeBest("vipspngenc", [&] {
      VipsSave([](VipsImage* in, void** b, size_t* n) {
        return vips_pngsave_buffer(in, b, n, "compression", 6, "filter", VIPS_FOREIGN_PNG_FILTER_ALL, nullptr);
      });
    });
    mvbench::TimeBest("vipspngdec", [&] {
      VipsLoad(ReadAll(PathOf("ours.png")), [](const void* d, size_t n, VipsImage** out) {
        *out = vips_image_new_from_buffer(d, n, "", "access", VIPS_ACCESS_SEQUENTIAL, nullptr);
        return *out ? 0 : -1;
      });
    });
    mvbench::TimeBest("vipstiffenc", [&] {
      VipsSave([](VipsImage* in, void** b, size_t* n) {
        return vips_tiffsave_buffer(in, b, n, "compression", VIPS_FOREIGN_TIFF_COMPRESSION_LZW, "predictor",
                                    VIPS_FOREIGN_TIFF_PREDICTOR_HORIZONTAL, nullptr);
      });
    });
    mvbench::TimeBest("vipstiffdec", [&] {
      VipsLoad(ReadAll(PathOf("ours.tif")), [](const void* d, size_t n, VipsImage** out) {
        *out = vips_image_new_from_buffer(d, n, "", "access", VIPS_ACCESS_SEQUENTIAL, nullptr);
        return *out ? 0 : -1;
      });
    });
  }
}
BENCHMARK(VipsPeers)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

// ---- whole processes ----

void Processes(const QString& self) {
  // The inputs are formats both sides read at memory speed: an uncompressed
  // TIFF for the PNG savers, a Targa file for the JPEG encoders (cjpeg reads
  // no TIFF). Each of ours runs in turn with its peer.
  const TIEBitmap& pic = Picture();
  TImageEnIO tif;
  *tif.IEBitmap() = pic;
  tif.Params().TIFF_Compression = ioTIFF_UNCOMPRESSED;
  if (!Save(pic, PathOf("ours.jpg")) || !tif.SaveToFile(PathOf("src.tif")) || !Save(pic, PathOf("src.tga"))) return;
  if (!QFileInfo(self).isExecutable()) {
    std::printf("bench_io_process is missing beside bench_io: no whole-process comparison\n");
    return;
  }
  const double noop = mvbench::ProcessMedian(self, {});
  if (noop > 0) mvbench::RecordTime("procnoop", noop);
  const QString djpeg = QStandardPaths::findExecutable("djpeg"), cjpeg = QStandardPaths::findExecutable("cjpeg");
  const QString vips = QStandardPaths::findExecutable("vips");
  if (!djpeg.isEmpty())
    mvbench::ProcessPair("procdec", self, {"--decode", PathOf("ours.jpg")}, "procdjpeg", djpeg,
                         {"-outfile", "/dev/null", PathOf("ours.jpg")}, 9);
  if (!cjpeg.isEmpty())
    mvbench::ProcessPair("procjpegenc", self, {"--encode", PathOf("src.tga"), PathOf("p.jpg")}, "proccjpeg", cjpeg,
                         {"-quality", "90", "-targa", "-outfile", PathOf("c.jpg"), PathOf("src.tga")});
  if (!vips.isEmpty())
    mvbench::ProcessPair("procpngenc", self, {"--encode", PathOf("src.tif"), PathOf("p.png")}, "procvipspng", vips,
                         {"pngsave", PathOf("src.tif"), PathOf("v.png"), "--compression", "6", "--filter", "all"}, 3);
}

void Report() {
  std::printf("\n%d x %d photo-like, in memory (files in tmpfs) and as whole processes, ours and the peer in turn:\n", kW, kH);
  std::printf(" in memory\n");
  mvbench::PrintRatio("JPEG q90 decode vs libjpeg-turbo (djpeg's)", "jpegdec", "turbodec", "turbo", 1.15);
  mvbench::PrintRatio("JPEG q90 encode vs libjpeg-turbo (cjpeg's)", "jpegenc", "turboenc", "turbo", 99);
  mvbench::PrintRatio("PNG level 6 encode vs vips pngsave, all filters", "pngenc", "vipspngenc", "vips", 1.2);
  mvbench::PrintRatio("PNG decode vs vips pngload", "pngdec", "vipspngdec", "vips", 99);
  mvbench::PrintRatio("TIFF LZW encode vs vips tiffsave", "tiffenc", "vipstiffenc", "vips", 99);
  mvbench::PrintRatio("TIFF LZW decode vs vips tiffload", "tiffdec", "vipstiffdec", "vips", 99);
  std::printf(" whole processes (start-up included; ours alone starts in %.1f ms): wall, then processor time\n",
              mvbench::Median("procnoop") * 1e3);
  mvbench::PrintRatio("JPEG q90 decode vs djpeg", "procdec", "procdjpeg", "djpeg", 1.15);
  mvbench::PrintRatio("  processor time", "procdec cpu", "procdjpeg cpu", "djpeg");
  mvbench::PrintRatio("JPEG q90 encode vs cjpeg", "procjpegenc", "proccjpeg", "cjpeg", 99);
  mvbench::PrintRatio("  processor time", "procjpegenc cpu", "proccjpeg cpu", "cjpeg");
  mvbench::PrintRatio("PNG level 6 encode vs vips pngsave, all filters", "procpngenc", "procvipspng", "vips", 1.2);
  mvbench::PrintRatio("  processor time", "procpngenc cpu", "procvipspng cpu", "vips");
  std::printf(" (a target of 99 means: no target, shown for comparison)\n");
  const qint64 ours = QFileInfo(PathOf("p.png")).size(), theirs = QFileInfo(PathOf("v.png")).size();
  if (ours > 0 && theirs > 0) std::printf(" PNG sizes: ours %.1f MB, vips %.1f MB\n", ours / 1e6, theirs / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef MV_HAVE_VIPS
  if (VIPS_INIT(argv[0])) return 1;
#endif
  mvbench::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Picture();  // made once, outside the timings
  benchmark::RunSpecifiedBenchmarks();
  Processes(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QStringLiteral("/bench_io_process"));
  Report();
  benchmark::Shutdown();
  return 0;
}
