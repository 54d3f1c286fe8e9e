// Replacing one picture of a multi-picture GIF or DCX file. The new picture
// is encoded by the format's own writer as a one-picture file, and its bytes
// are spliced into the old file in place of the chosen picture; every other
// picture keeps the bytes it was stored with, so nothing else is re-encoded
// or lost. The old file is parsed as hostile input: every length is checked
// against the end of the data before it is used.
#include <QFile>
#include <QFileInfo>

#include "imagepack/io/Codecs.h"
#include "imagepack/io/TImageEnIO.h"
#include "imagepack/io/TiffPages.h"
#include "vcl/AtomicFile.h"

namespace ieio {
namespace {

constexpr uint8_t kExtension = 0x21, kImage = 0x2C, kTrailer = 0x3B, kControlLabel = 0xF9;
constexpr int kMaxFrames = 100000;  // as the reader counts them

// The layout of a GIF file: where the header (with its global colour table)
// ends and where each block after it lies.
struct TGifBlock {
  enum Kind { Extension, Control, Image } kind;
  size_t begin, end;  // [begin, end) in the data
};
struct TGifLayout {
  size_t headerEnd = 0;
  std::vector<TGifBlock> blocks;
  int frames = 0;
};

// The position after a chain of data sub-blocks starting at pos; 0 when the
// chain runs past the end of the data.
size_t skipSubBlocks(const uint8_t* d, size_t n, size_t pos) {
  while (pos < n) {
    const size_t len = d[pos++];
    if (len == 0) return pos;
    pos += len;
  }
  return 0;
}

size_t colourTableBytes(uint8_t packed) { return (packed & 0x80) ? size_t(3) << ((packed & 7) + 1) : 0; }

bool parseGif(const QByteArray& data, TGifLayout& L, QString& err) {
  const auto* d = reinterpret_cast<const uint8_t*>(data.constData());
  const size_t n = size_t(data.size());
  if (n < 13 || (memcmp(d, "GIF87a", 6) != 0 && memcmp(d, "GIF89a", 6) != 0)) {
    err = QStringLiteral("This is no GIF file.");
    return false;
  }
  size_t pos = 13 + colourTableBytes(d[10]);
  if (pos > n) {
    err = QStringLiteral("Bad GIF file: the colour table is incomplete.");
    return false;
  }
  L.headerEnd = pos;
  // A file that ends without its trailer is read up to where it ends, as
  // the reader does.
  while (pos < n && d[pos] != kTrailer) {
    const uint8_t kind = d[pos];
    size_t end = 0;
    if (kind == kExtension && pos + 2 <= n) {
      end = skipSubBlocks(d, n, pos + 2);
      if (end) L.blocks.push_back({d[pos + 1] == kControlLabel ? TGifBlock::Control : TGifBlock::Extension, pos, end});
    } else if (kind == kImage && pos + 10 <= n) {
      const size_t data0 = pos + 10 + colourTableBytes(d[pos + 9]);
      // One byte of minimum code size, then the compressed data.
      if (data0 + 1 < n) end = skipSubBlocks(d, n, data0 + 1);
      if (end) L.blocks.push_back({TGifBlock::Image, pos, end});
      if (end && ++L.frames > kMaxFrames) {
        err = QStringLiteral("Bad GIF file: too many frames.");
        return false;
      }
    }
    if (!end) {
      err = QStringLiteral("Bad GIF file: a block runs past the end of the file.");
      return false;
    }
    pos = end;
  }
  return true;
}

}  // namespace

bool SpliceGIFFrame(const QByteArray& file, int index, const QByteArray& single, QByteArray& out, QString& err) {
  TGifLayout old, one;
  if (!parseGif(file, old, err) || !parseGif(single, one, err)) return false;
  if (index < 0 || index >= old.frames) {
    err = QStringLiteral("The GIF file has no frame %1 (it has %2).").arg(index + 1).arg(old.frames);
    return false;
  }
  const auto* od = reinterpret_cast<const uint8_t*>(file.constData());
  const auto* nd = reinterpret_cast<const uint8_t*>(single.constData());
  const TGifBlock* image = nullptr;
  const TGifBlock* control = nullptr;
  for (const TGifBlock& b : one.blocks) {
    if (b.kind == TGifBlock::Control && !control) control = &b;
    if (b.kind == TGifBlock::Image) { image = &b; break; }
  }
  if (!image) {
    err = QStringLiteral("The new frame could not be encoded.");
    return false;
  }
  // The new frame carries its colours with it: the one-picture file's global
  // table becomes the frame's local one (unless the frame has its own).
  const int w = Le16(nd + image->begin + 5), h = Le16(nd + image->begin + 7);
  QByteArray frame;
  frame.append(char(kImage));
  PutLe16(frame, 0);
  PutLe16(frame, 0);
  PutLe16(frame, w);
  PutLe16(frame, h);
  const uint8_t ownPacked = nd[image->begin + 9];
  if (ownPacked & 0x80) {
    frame.append(char(ownPacked & 0xC7));
    frame.append(single.mid(qsizetype(image->begin + 10), qsizetype(image->end - image->begin - 10)));
  } else {
    const uint8_t screenPacked = nd[10];
    frame.append(char((screenPacked & 0x80) ? 0x80 | (screenPacked & 7) : 0));
    frame.append(single.mid(13, qsizetype(one.headerEnd - 13)));
    frame.append(single.mid(qsizetype(image->begin + 10), qsizetype(image->end - image->begin - 10)));
  }
  const bool transparent = control && control->end - control->begin >= 8 && (nd[control->begin + 3] & 1);
  const uint8_t transparentIndex = transparent ? nd[control->begin + 6] : 0;

  // The old frame's control block keeps its delay, disposal and user-input
  // flag; only the transparency is the new frame's.
  auto controlBlock = [&](const TGifBlock* was) {
    uint8_t packed = 0, delayLo = 0, delayHi = 0;
    if (was && was->end - was->begin >= 8) {
      packed = od[was->begin + 3] & 0x1E;
      delayLo = od[was->begin + 4];
      delayHi = od[was->begin + 5];
    }
    QByteArray b;
    b.append(char(kExtension)).append(char(kControlLabel)).append(char(4));
    b.append(char(packed | (transparent ? 1 : 0))).append(char(delayLo)).append(char(delayHi));
    b.append(char(transparentIndex)).append(char(0));
    return b;
  };

  // The control block that belongs to frame `index`: the last one since the frame before.
  int frameNo = 0;
  const TGifBlock* oldControl = nullptr;
  for (const TGifBlock& b : old.blocks) {
    if (b.kind == TGifBlock::Image) {
      if (frameNo++ == index) break;
      oldControl = nullptr;
    } else if (b.kind == TGifBlock::Control) {
      oldControl = &b;
    }
  }

  out.clear();
  out.reserve(file.size() + frame.size());
  out.append(file.left(qsizetype(old.headerEnd)));
  // The screen grows when the new frame is larger; the other frames keep
  // their places in it.
  if (w > Le16(od + 6) || h > Le16(od + 8)) {
    QByteArray size;
    PutLe16(size, std::max<int>(w, Le16(od + 6)));
    PutLe16(size, std::max<int>(h, Le16(od + 8)));
    out.replace(6, 4, size);
  }
  if (!oldControl && transparent) out.replace(0, 6, "GIF89a");  // control blocks are a GIF89a feature
  frameNo = 0;
  for (const TGifBlock& b : old.blocks) {
    if (&b == oldControl) {
      out.append(controlBlock(oldControl));
      continue;
    }
    if (b.kind == TGifBlock::Image && frameNo++ == index) {
      if (!oldControl && transparent) out.append(controlBlock(nullptr));
      out.append(frame);
      continue;
    }
    out.append(file.mid(qsizetype(b.begin), qsizetype(b.end - b.begin)));
  }
  out.append(char(kTrailer));
  return true;
}

bool SpliceDCXPage(const QByteArray& file, int index, const QByteArray& page, QByteArray& out, QString& err) {
  const auto* d = reinterpret_cast<const uint8_t*>(file.constData());
  const size_t n = size_t(file.size());
  if (!IsDCX(file)) {
    err = QStringLiteral("This is no DCX file.");
    return false;
  }
  std::vector<uint32_t> offsets;
  for (size_t i = 4; i + 4 <= n && offsets.size() < 1023; i += 4) {
    const uint32_t o = Le32(d + i);
    if (o == 0) break;
    if (o >= n) {
      err = QStringLiteral("Bad DCX file: a page lies outside the file.");
      return false;
    }
    offsets.push_back(o);
  }
  if (index < 0 || index >= int(offsets.size())) {
    err = QStringLiteral("The DCX file has no page %1 (it has %2).").arg(index + 1).arg(offsets.size());
    return false;
  }
  // A page ends where the next page (by position) begins, the last one at the end of the file.
  auto pageBytes = [&](size_t i) {
    uint32_t end = uint32_t(n);
    for (uint32_t o : offsets)
      if (o > offsets[i] && o < end) end = o;
    return file.mid(qsizetype(offsets[i]), qsizetype(end - offsets[i]));
  };
  QByteArray pages;
  std::vector<uint64_t> at;
  const uint64_t table = 4 + 4 * uint64_t(offsets.size()) + 4;
  for (size_t i = 0; i < offsets.size(); ++i) {
    at.push_back(table + uint64_t(pages.size()));
    pages.append(int(i) == index ? page : pageBytes(i));
  }
  if (table + uint64_t(pages.size()) > 0xFFFFFFFFull) {
    err = QStringLiteral("The DCX file would grow beyond 4 GB.");
    return false;
  }
  out.clear();
  PutLe32(out, Le32(d));
  for (uint64_t o : at) PutLe32(out, uint32_t(o));
  PutLe32(out, 0);
  out.append(pages);
  return true;
}

}  // namespace ieio

using namespace ieio;

bool TImageEnIO::ReplaceFilePage(const QString& path, int index) {
  error_.clear();
  if (IEBitmap()->IsEmpty()) return fail(path, QStringLiteral("There is no picture to save."));
  const TIOFileType type = FindFileFormat(path);
  if (type == ioTIFF) return ReplaceFileTIFF(path, index);
  if (type != ioGIF && type != ioDCX)
    return fail(path, QStringLiteral("Only TIFF, GIF and DCX files hold several pictures that can be replaced one by one."));
  constexpr qint64 kMaxFile = 4LL << 30;
  QByteArray old;
  QString err;
  try {
    if (!vcl::ReadRegularFile(path, kMaxFile, &old, &err)) return fail(path, QStringLiteral("Cannot open the file: %1").arg(err));
  } catch (const std::bad_alloc&) {
    return fail(path, QStringLiteral("The file is too large to be read."));
  }
  vcl::TTempTarget target(path);
  if (!target.Valid()) return fail(path, target.CreateError());
  QByteArray spliced;
  try {
    // The format's own writer encodes the picture as a file of its own; its
    // bytes are then taken into the old file.
    {
      vcl::TFileSink out(target.TempPath());
      WriteJob job{*IEBitmap(), params_, out, QString(), path};
      const bool ok = type == ioGIF ? WriteGIF(job) : WritePCX(job);
      if (!out.Close() || !ok) return fail(path, out.Ok() ? job.err : WriteErrorText(out.Error()));
    }
    QByteArray single;
    if (!vcl::ReadRegularFile(target.TempPath(), kMaxFile, &single, &err))
      return fail(path, QStringLiteral("The new picture could not be read back: %1").arg(err));
    const bool ok = type == ioGIF ? SpliceGIFFrame(old, index, single, spliced, err)
                                  : SpliceDCXPage(old, index, single, spliced, err);
    if (!ok) return fail(path, err);
  } catch (const std::bad_alloc&) {
    return fail(path, QStringLiteral("Not enough memory to write the picture."));
  }
  vcl::TFileSink out(target.TempPath());
  out.Write(spliced);
  if (!out.Close()) return fail(path, WriteErrorText(out.Error()));
  if (!target.Commit(&err)) return fail(path, QStringLiteral("Writing failed: %1").arg(err));
  return true;
}
