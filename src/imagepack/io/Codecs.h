#pragma once
// Internal seam between TImageEnIO and the per-format readers and writers.
// A reader gets the whole file in memory; a writer writes into a sink on a
// temporary file that TImageEnIO renames over the target when everything
// succeeded. Every byte goes through the sink, which checks each write.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <cstdint>
#include <cstring>

#include "imagepack/TIEBitmap.h"
#include "imagepack/io/TIOParams.h"
#include "vcl/AtomicFile.h"

namespace ieio {

struct ReadJob {
  QString path;
  const QByteArray& data;
  TIEBitmap& bmp;      // filled only on success when !paramsOnly
  TIOParams& p;
  bool paramsOnly = false;
  QString err;         // set by the reader on failure
  // JPEG only: when set, the decoder picks the largest of its reductions
  // (1/2, 1/4, 1/8) whose result still covers the picture fitted into this
  // size, in place of p.JPEG_Scale.
  int coverWidth = 0, coverHeight = 0;

  const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(data.constData()); }
  size_t size() const { return size_t(data.size()); }
  bool fail(const QString& why) { err = why; return false; }
  // A reader that stops early keeps what it decoded and says so.
  void endsEarly() { p.ReadWarning = EndsEarlyText(); }
  static QString EndsEarlyText();
};

struct WriteJob {
  const TIEBitmap& bmp;
  TIOParams& p;
  vcl::TFileSink& out;  // the temporary file
  QString err;
  QString targetPath;  // the name the file will have (chooses sub-formats)
  bool fail(const QString& why) { err = why; return false; }
  // A failed write: the sink's reason (the system's) wins over the library's words.
  bool writeFailed(const QString& libraryText);
};

// The JPEG coding of a picture in memory, through the JPEG writer with the
// settings of p (quality, progressive, markers, ...): for pictures embedded
// in other files. False with err set when the picture cannot be coded.
bool EncodeJPEG(const TIEBitmap& bmp, TIOParams& p, QByteArray& out, QString& err);

// A QIODevice over a sink, for Qt's writers (images, PDF).
class SinkDevice : public QIODevice {
public:
  explicit SinkDevice(vcl::TFileSink& out) : out_(out) { open(QIODevice::WriteOnly); }
  bool isSequential() const override { return false; }
  bool seek(qint64 pos) override { return QIODevice::seek(pos) && out_.Seek(pos); }
  qint64 size() const override { return out_.Size(); }

protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 n) override { return out_.Write(data, n) ? n : -1; }

private:
  vcl::TFileSink& out_;
};

// Refuses a size no reader should allocate for; says why in job.err.
bool CheckSize(ReadJob& job, long long w, long long h);
// Allocates bmp, turning an allocation failure into an error text. A reader
// that writes every pixel asks for undefined pixels (no zero-filling pass).
enum class TPixels { Zeroed, Overwritten };
bool AllocateBitmap(ReadJob& job, TIEBitmap& bmp, int w, int h, TIEPixelFormat pf, TPixels pixels = TPixels::Zeroed);
// Writes bytes into the job's file; false with err set on failure.
bool WriteBytes(WriteJob& job, const QByteArray& bytes);

inline uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }
inline uint16_t Be16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
inline uint32_t Be32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]); }
inline void PutLe16(QByteArray& b, int v) { b.append(char(v & 255)); b.append(char((v >> 8) & 255)); }
inline void PutLe32(QByteArray& b, uint32_t v) { PutLe16(b, int(v & 0xFFFF)); PutLe16(b, int(v >> 16)); }
inline void PutBe16(QByteArray& b, int v) { b.append(char((v >> 8) & 255)); b.append(char(v & 255)); }
inline void PutBe32(QByteArray& b, uint32_t v) { PutBe16(b, int(v >> 16)); PutBe16(b, int(v & 0xFFFF)); }

// Per-format entry points. Readers return false with job.err set.
bool ReadJPEG(ReadJob& job);
// The reduction 1, 2, 4 or 8 whose decoded size still covers width x height
// fitted into coverWidth x coverHeight.
int CoveringJpegScale(int width, int height, int coverWidth, int coverHeight);
// The bytes of a JPEG file up to and with the header of its first scan
// (the whole file when it has none): every marker segment is in them.
qsizetype JpegHeadLength(const QByteArray& data);
bool WriteJPEG(WriteJob& job);
bool ReadPNG(ReadJob& job);
bool WritePNG(WriteJob& job);
bool ReadTIFF(ReadJob& job);
bool WriteTIFF(WriteJob& job);
int TIFFPageCount(const QByteArray& data);
bool ReadGIF(ReadJob& job);
bool WriteGIF(WriteJob& job);
bool ReadJ2000(ReadJob& job);
bool WriteJ2000(WriteJob& job, bool codestream);
bool ReadBMP(ReadJob& job);
bool WriteBMP(WriteJob& job);
bool ReadPXM(ReadJob& job);
bool WritePXM(WriteJob& job);
bool ReadICO(ReadJob& job);
bool ReadSVG(ReadJob& job);
bool WriteICO(WriteJob& job);
bool ReadPCX(ReadJob& job);
bool WritePCX(WriteJob& job);
bool IsDCX(const QByteArray& data);
bool ReadDCX(ReadJob& job);
bool WriteDCX(WriteJob& job);
bool ReadTGA(ReadJob& job);
bool WriteTGA(WriteJob& job);
bool ReadWBMP(ReadJob& job);
bool WriteWBMP(WriteJob& job);
bool ReadPSD(ReadJob& job);
bool WritePSD(WriteJob& job);
bool ReadDICOM(ReadJob& job);
bool ReadRAW(ReadJob& job);
// The linear DNG of a developed picture (DngWriter.h).
bool WriteDNG(WriteJob& job);
bool IsRawBuffer(const QByteArray& data);
bool ReadPDF(ReadJob& job);

// Multi-picture files: picture index of file replaced by the one that single
// holds (a one-picture GIF, or the bytes of one PCX picture); every other
// picture keeps its stored bytes. False with err set on a damaged file.
bool SpliceGIFFrame(const QByteArray& file, int index, const QByteArray& single, QByteArray& out, QString& err);
bool SpliceDCXPage(const QByteArray& file, int index, const QByteArray& page, QByteArray& out, QString& err);

// Metadata through exiv2.
bool ReadMetadata(const QByteArray& data, TIOParams& p, QString* err);
enum { MetaExif = 1, MetaIptc = 2, MetaXmp = 4, MetaAll = 7 };
// Writes the chosen parts of p's metadata into the file at path (JPEG, TIFF,
// PNG, JP2, PSD); the other parts in the file stay as they are. The file is
// changed in memory and written back whole through a checked sink.
bool WriteMetadata(const QString& path, const TIOParams& p, QString* err, int parts = MetaAll);
bool RemoveMetadata(const QString& path, QString* err);
// The same on a whole file held in memory (p null: every part removed).
bool EditMetadataInMemory(QByteArray& file, const TIOParams* p, int parts, QString* err);

}  // namespace ieio
