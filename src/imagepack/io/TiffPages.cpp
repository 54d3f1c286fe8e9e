// Multi-page TIFF editing. A page that is not touched is copied with its
// tags and its compressed strips (or tiles) as stored, so inserting a page
// never re-encodes the others (a JPEG-compressed page loses nothing).
#include <QFile>
#include <QFileInfo>
#include <vector>

#include "imagepack/io/TImageEnIO.h"
#include "imagepack/io/TiffPages.h"
#include "vcl/AtomicFile.h"

namespace ieio {
namespace {

const ttag_t kShortTags[] = {TIFFTAG_SUBFILETYPE, TIFFTAG_BITSPERSAMPLE, TIFFTAG_SAMPLESPERPIXEL, TIFFTAG_COMPRESSION,
                             TIFFTAG_PHOTOMETRIC, TIFFTAG_PLANARCONFIG, TIFFTAG_FILLORDER, TIFFTAG_ORIENTATION,
                             TIFFTAG_RESOLUTIONUNIT, TIFFTAG_PREDICTOR, TIFFTAG_SAMPLEFORMAT, TIFFTAG_INKSET,
                             TIFFTAG_YCBCRPOSITIONING, TIFFTAG_THRESHHOLDING};
// TIFFGetField writes through an untyped pointer, so these tags are read into 32-bit variables.
// The Group 3 and 4 options belong to the fax codecs and are accepted only once the compression is
// set, which the short tags have done by then.
const ttag_t kLongTags[] = {TIFFTAG_IMAGEWIDTH, TIFFTAG_IMAGELENGTH, TIFFTAG_ROWSPERSTRIP, TIFFTAG_TILEWIDTH,
                            TIFFTAG_TILELENGTH, TIFFTAG_GROUP3OPTIONS, TIFFTAG_GROUP4OPTIONS};
const ttag_t kFloatTags[] = {TIFFTAG_XRESOLUTION, TIFFTAG_YRESOLUTION, TIFFTAG_XPOSITION, TIFFTAG_YPOSITION};
const ttag_t kStringTags[] = {TIFFTAG_IMAGEDESCRIPTION, TIFFTAG_DOCUMENTNAME, TIFFTAG_PAGENAME, TIFFTAG_SOFTWARE,
                              TIFFTAG_DATETIME, TIFFTAG_ARTIST, TIFFTAG_MAKE, TIFFTAG_MODEL, TIFFTAG_COPYRIGHT,
                              TIFFTAG_HOSTCOMPUTER};

// Copies the listed tags that the input page has and leaves out the others. The strip offsets and
// byte counts are not copied, since libtiff makes new ones as the data is written.
bool copyTags(TIFF* in, TIFF* out) {
  for (ttag_t tag : kShortTags) {
    uint16_t v;
    if (TIFFGetField(in, tag, &v)) TIFFSetField(out, tag, v);
  }
  for (ttag_t tag : kLongTags) {
    uint32_t v;
    if (TIFFGetField(in, tag, &v)) TIFFSetField(out, tag, v);
  }
  for (ttag_t tag : kFloatTags) {
    float v;
    if (TIFFGetField(in, tag, &v)) TIFFSetField(out, tag, v);
  }
  for (ttag_t tag : kStringTags) {
    char* v = nullptr;
    if (TIFFGetField(in, tag, &v) && v) TIFFSetField(out, tag, v);
  }
  uint16_t n = 0, *ex = nullptr;
  if (TIFFGetField(in, TIFFTAG_EXTRASAMPLES, &n, &ex) && n) TIFFSetField(out, TIFFTAG_EXTRASAMPLES, n, ex);
  uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
  if (TIFFGetField(in, TIFFTAG_COLORMAP, &r, &g, &b)) TIFFSetField(out, TIFFTAG_COLORMAP, r, g, b);
  uint16_t s0 = 0, s1 = 0;
  if (TIFFGetField(in, TIFFTAG_YCBCRSUBSAMPLING, &s0, &s1)) TIFFSetField(out, TIFFTAG_YCBCRSUBSAMPLING, s0, s1);
  float* ref = nullptr;
  if (TIFFGetField(in, TIFFTAG_REFERENCEBLACKWHITE, &ref) && ref) TIFFSetField(out, TIFFTAG_REFERENCEBLACKWHITE, ref);
  uint32_t len = 0;
  void* data = nullptr;
  // A JPEG page may keep its quantization and Huffman tables here, outside the strips. Without
  // them the copied strips could not be decoded.
  if (TIFFGetField(in, TIFFTAG_JPEGTABLES, &len, &data) && len && data) TIFFSetField(out, TIFFTAG_JPEGTABLES, len, data);
  if (TIFFGetField(in, TIFFTAG_ICCPROFILE, &len, &data) && len && data) TIFFSetField(out, TIFFTAG_ICCPROFILE, len, data);
  return true;
}

// Copies the current directory of in to the one being built in out. The tags go first, because the
// strip or tile layout has to be known before raw data is written. The caller writes the
// directory; on false, err says why.
bool copyPage(TIFF* in, TIFF* out, QString& err) {
  copyTags(in, out);
  bool tiled = TIFFIsTiled(in);
  uint32_t n = tiled ? TIFFNumberOfTiles(in) : TIFFNumberOfStrips(in);
  uint64_t* counts = nullptr;
  if (!TIFFGetField(in, tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &counts) || !counts) {
    err = QStringLiteral("A page of the TIFF file is damaged and cannot be copied.");
    return false;
  }
  std::vector<uint8_t> buf;
  for (uint32_t i = 0; i < n; ++i) {
    // A count above 2 GiB (1 << 31) is taken as damage before the buffer is sized from it. The
    // extra byte in the resize keeps the buffer from being empty.
    if (counts[i] > (uint64_t(1) << 31)) {
      err = QStringLiteral("A page of the TIFF file is damaged and cannot be copied.");
      return false;
    }
    buf.resize(size_t(counts[i]) + 1);
    tmsize_t got = tiled ? TIFFReadRawTile(in, i, buf.data(), tmsize_t(counts[i])) : TIFFReadRawStrip(in, i, buf.data(), tmsize_t(counts[i]));
    if (got < 0) {
      err = QStringLiteral("A page of the TIFF file cannot be read: %1").arg(LastTIFFError());
      return false;
    }
    tmsize_t put = tiled ? TIFFWriteRawTile(out, i, buf.data(), got) : TIFFWriteRawStrip(out, i, buf.data(), got);
    if (put < 0) {
      err = QStringLiteral("TIFF writing failed: %1").arg(LastTIFFError());
      return false;
    }
  }
  return true;
}

}  // namespace

// Reads the whole old file into memory, builds the new one in a temporary file and commits it only
// when every page has succeeded. pic and p are used for Insert and Replace only. A missing file is
// allowed for Insert, which then creates it with one page.
bool EditTIFFPages(const QString& path, TiffPageOp op, int index, const TIEBitmap* pic, const TIOParams* p, QString& err) {
  QByteArray old;
  int count = 0;
  alignas(8) char store[64];
  TIFF* in = nullptr;
  if (QFileInfo::exists(path)) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
      err = QStringLiteral("Cannot open %1: %2").arg(path, f.errorString());
      return false;
    }
    // in reads from old and store up to its TIFFClose, so both are declared outside this block.
    // The QFile itself is closed at the end of the block, before the target is replaced.
    old = f.readAll();
    in = OpenTIFFMemory(old, store);
    if (!in) {
      err = QStringLiteral("%1 is not a readable TIFF file: %2").arg(path, LastTIFFError());
      return false;
    }
    count = int(TIFFNumberOfDirectories(in));
  } else if (op != TiffPageOp::Insert) {
    err = QStringLiteral("File not found: %1").arg(path);
    return false;
  }
  // For Insert, any index outside 0..count means append. The other operations need an existing
  // page.
  if (op == TiffPageOp::Insert && (index < 0 || index > count)) index = count;
  if (op != TiffPageOp::Insert && (index < 0 || index >= count)) {
    if (in) TIFFClose(in);
    err = QStringLiteral("The TIFF file has no page %1 (it has %2).").arg(index + 1).arg(count);
    return false;
  }
  // A TIFF file needs at least one directory, so the last page is refused before a temporary file
  // is created.
  if (op == TiffPageOp::Delete && count == 1) {
    TIFFClose(in);
    err = QStringLiteral("The only page of a TIFF file cannot be deleted.");
    return false;
  }
  int total = op == TiffPageOp::Insert ? count + 1 : op == TiffPageOp::Delete ? count - 1 : count;
  vcl::TTempTarget target(path);
  if (!target.Valid()) {
    if (in) TIFFClose(in);
    err = target.CreateError();
    return false;
  }
  vcl::TFileSink sink(target.TempPath());
  TIFF* out = OpenTIFFWrite(sink);
  if (!out) {
    if (in) TIFFClose(in);
    err = QStringLiteral("Cannot write %1: %2").arg(path, sink.Ok() ? LastTIFFError() : sink.Error());
    return false;
  }
  bool ok = true;
  int outPage = 0;
  // Completes the current output page with its number, counted from 0, and the new total. After a
  // failure ok stays false and no directory is written.
  auto finishPage = [&]() {
    TIFFSetField(out, TIFFTAG_PAGENUMBER, uint16_t(outPage), uint16_t(total));
    ok = ok && TIFFWriteDirectory(out);
    ++outPage;
  };
  // Runs to count inclusive so that an append at index == count gets its turn. With 3 pages and
  // index 1, Insert gives 0, new, 1, 2; Replace gives 0, new, 2; Delete gives 0, 2.
  for (int i = 0; ok && i <= count; ++i) {
    if (i == index && op != TiffPageOp::Delete) {
      TIFFSetField(out, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
      ok = WriteTIFFPage(out, *pic, *p, err);
      finishPage();
      if (op == TiffPageOp::Replace) continue;  // the old page i is dropped
    }
    if (i == count || (i == index && op == TiffPageOp::Delete)) continue;
    ok = ok && TIFFSetDirectory(in, tdir_t(i)) && copyPage(in, out, err);
    finishPage();
  }
  // Closing out comes before closing the sink, because libtiff may still write through it. Only
  // then can the sink tell whether everything arrived, and Commit comes last.
  TIFFClose(out);
  if (in) TIFFClose(in);
  // The sink saw every byte, also those libtiff wrote while closing.
  if (!sink.Close()) {
    err = TImageEnIO::WriteErrorText(sink.Error());
    return false;
  }
  if (!ok && err.isEmpty()) err = QStringLiteral("TIFF writing failed: %1").arg(LastTIFFError());
  return ok && target.Commit(&err);
}

// Each page becomes its own directory, numbered from 0 with the total, and the first failure ends
// the loop. An empty list writes no page and still returns true. The sink is left open for the
// caller.
bool WriteTIFFPages(vcl::TFileSink& sink, const std::vector<TIEBitmap>& pages, const TIOParams& p, QString& err) {
  TIFF* out = OpenTIFFWrite(sink);
  if (!out) {
    err = QStringLiteral("TIFF writing failed: %1").arg(sink.Ok() ? LastTIFFError() : sink.Error());
    return false;
  }
  bool ok = true;
  const int total = int(pages.size());
  for (int i = 0; ok && i < total; ++i) {
    TIFFSetField(out, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    ok = WriteTIFFPage(out, pages[size_t(i)], p, err);
    TIFFSetField(out, TIFFTAG_PAGENUMBER, uint16_t(i), uint16_t(total));
    ok = ok && TIFFWriteDirectory(out);
  }
  TIFFClose(out);
  if (!ok && err.isEmpty()) err = QStringLiteral("TIFF writing failed: %1").arg(LastTIFFError());
  return ok;
}

}  // namespace ieio
