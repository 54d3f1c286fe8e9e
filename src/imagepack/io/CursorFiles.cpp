/*
 * Turns the bytes of a still cursor, an icon or an animated RIFF cursor into decoded pictures with
 * hot spots, a step order and step durations. ReadCursorFile loads the bytes and ReadCursorData
 * branches on the leading tag; both branches decode their pictures through readCursorFrame. The
 * helpers write through error without testing it, so ReadCursorData gives them a string to write
 * to first.
 */
#include "imagepack/io/CursorFiles.h"

#include <QBuffer>
#include <QImageReader>

#include "imagepack/io/Codecs.h"
#include "vcl/AtomicFile.h"

namespace ieio {

namespace {

// A jiffy is a sixtieth of a second.
int jiffiesToMs(uint32_t j) { return int(std::min<uint32_t>(j, 60u * 60u) * 1000u / 60u); }

// One cursor or icon file: its first picture and, for a cursor, the hot spot of its directory entry.
bool readCursorFrame(const QByteArray& data, TCursorFrame& frame, QString* error) {
  const auto* d = reinterpret_cast<const uint8_t*>(data.constData());
  const qsizetype n = data.size();
  // The 6-byte header and one 16-byte directory entry must be there before any field is read. The
  // comma expression stores the text and returns false.
  if (n < 6 + 16) return *error = QStringLiteral("cursor file too short"), false;
  const int type = Le16(d + 2), count = Le16(d + 4);
  if (Le16(d) != 0 || (type != 1 && type != 2)) return *error = QStringLiteral("not a cursor or icon"), false;
  if (count < 1 || count > kMaxCursorFrames || 6 + qsizetype(count) * 16 > n)
    return *error = QStringLiteral("bad picture count"), false;
  // Every picture the directory names must lie inside the file.
  for (int i = 0; i < count; ++i) {
    const uint8_t* e = d + 6 + i * 16;
    // 64-bit values keep offset + size from wrapping when both 32-bit fields are large.
    const qint64 size = Le32(e + 8), offset = Le32(e + 12);
    if (size <= 0 || offset < 6 + qint64(count) * 16 || offset + size > n)
      return *error = QStringLiteral("picture outside the file"), false;
  }
  const uint8_t* first = d + 6;
  // A side of 256 does not fit the directory's byte and is stored as 0.
  const int w = first[0] ? first[0] : 256, h = first[1] ? first[1] : 256;
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, type == 2 ? "cur" : "ico");
  // Asking for the size first refuses a large picture before it is decoded; the size may be
  // unknown here, so the decoded image is checked again.
  const QSize stored = reader.size();
  if (stored.isValid() && (stored.width() > kMaxCursorSide || stored.height() > kMaxCursorSide))
    return *error = QStringLiteral("cursor larger than 256 x 256"), false;
  QImage img = reader.read();
  if (img.isNull()) return *error = QStringLiteral("cursor picture does not decode: ") + reader.errorString(), false;
  if (img.width() > kMaxCursorSide || img.height() > kMaxCursorSide)
    return *error = QStringLiteral("cursor larger than 256 x 256"), false;
  frame.picture = img.convertToFormat(QImage::Format_ARGB32);
  // Only cursors keep a hot spot in these fields. It is clamped to the directory's size: x 40 in a
  // width of 32 becomes 31.
  frame.hotSpot = type == 2 ? QPoint(std::min<int>(Le16(first + 4), w - 1), std::min<int>(Le16(first + 6), h - 1))
                            : QPoint(0, 0);
  // The decoded picture can be smaller than its directory entry says, so a clamped spot may still
  // lie outside it.
  if (frame.hotSpot.x() >= img.width() || frame.hotSpot.y() >= img.height()) frame.hotSpot = QPoint(0, 0);
  return true;
}

// Holds positions only, so it is meaningful just with the byte array it was made from.
struct TChunk {
  QByteArray id;
  qsizetype start, size;  // the chunk's data in the file
};

// The chunks between from and to; false when one runs past the end.
bool chunks(const QByteArray& data, qsizetype from, qsizetype to, std::vector<TChunk>& out, QString* error) {
  const auto* d = reinterpret_cast<const uint8_t*>(data.constData());
  qsizetype at = from;
  while (at + 8 <= to) {
    const qsizetype size = Le32(d + at + 4);
    if (size > to - at - 8) return *error = QStringLiteral("chunk runs past the end of the file"), false;
    out.push_back({data.mid(at, 4), at + 8, size});
    if (out.size() > 4 * kMaxCursorFrames + 16) return *error = QStringLiteral("too many chunks"), false;
    // Chunks are padded to even length: a size of 5 advances 8 + 5 + 1 = 14 bytes.
    at += 8 + size + (size & 1);
  }
  return true;
}

bool readAnimated(const QByteArray& data, TCursorFile& out, QString* error) {
  const auto* d = reinterpret_cast<const uint8_t*>(data.constData());
  if (data.size() < 12 || data.mid(8, 4) != "ACON") return *error = QStringLiteral("not an animated cursor"), false;
  // The RIFF size leaves out the first 8 bytes but counts the "ACON" tag, hence chunks from 12 to
  // 8 + riff.
  const qsizetype riff = Le32(d + 4);
  if (riff < 4 || riff > data.size() - 8) return *error = QStringLiteral("RIFF size beyond the file"), false;
  std::vector<TChunk> top;
  if (!chunks(data, 12, 8 + riff, top, error)) return false;
  int frames = -1, steps = -1, rate = 0;
  std::vector<uint32_t> rates, sequence;
  std::vector<TChunk> icons;
  for (const TChunk& c : top) {
    const uint8_t* p = d + c.start;
    if (c.id == "anih") {
      if (c.size < 36) return *error = QStringLiteral("short animation header"), false;
      // Capping before the cast keeps huge counts from turning negative, yet leaves them large
      // enough for the limits below to refuse.
      frames = int(std::min<uint32_t>(Le32(p + 4), 1u << 20));
      steps = int(std::min<uint32_t>(Le32(p + 8), 1u << 20));
      rate = int(std::min<uint32_t>(Le32(p + 28), 3600));
    } else if (c.id == "rate" || c.id == "seq ") {
      if (c.size / 4 > kMaxCursorFrames * 16) return *error = QStringLiteral("too many steps"), false;
      std::vector<uint32_t>& v = c.id == "rate" ? rates : sequence;
      for (qsizetype i = 0; i + 4 <= c.size; i += 4) v.push_back(Le32(p + i));
    } else if (c.id == "LIST" && c.size >= 4 && data.mid(c.start, 4) == "fram") {
      std::vector<TChunk> inner;
      if (!chunks(data, c.start + 4, c.start + c.size, inner, error)) return false;
      for (const TChunk& i : inner)
        if (i.id == "icon") icons.push_back(i);
    }
  }
  if (frames < 1) return *error = QStringLiteral("no animation header"), false;
  if (frames > kMaxCursorFrames) return *error = QStringLiteral("more than 256 frames"), false;
  if (int(icons.size()) < frames) return *error = QStringLiteral("fewer frames than the header names"), false;
  // A header without a step count plays each frame once.
  if (steps < 1) steps = frames;
  if (steps > kMaxCursorFrames * 16) return *error = QStringLiteral("too many steps"), false;
  if (!sequence.empty() && int(sequence.size()) < steps) return *error = QStringLiteral("short step order"), false;
  for (int s = 0; s < int(sequence.size()) && s < steps; ++s)
    if (sequence[size_t(s)] >= uint32_t(frames)) return *error = QStringLiteral("step names a missing frame"), false;
  // A frame that fails after this reset leaves out holding the frames decoded before it.
  out = TCursorFile();
  for (int i = 0; i < frames; ++i) {
    TCursorFrame f;
    if (!readCursorFrame(data.mid(icons[size_t(i)].start, icons[size_t(i)].size), f, error)) return false;
    out.frames.push_back(std::move(f));
  }
  for (int s = 0; s < steps; ++s) {
    // Without a stored order the frames repeat: 5 steps over 3 frames give 0, 1, 2, 0, 1.
    out.sequence.push_back(sequence.empty() ? s % frames : int(sequence[size_t(s)]));
    // Steps beyond the rate list use the header's rate. 10 jiffies give 166 ms; 0 is raised to 16.
    const uint32_t j = size_t(s) < rates.size() ? rates[size_t(s)] : uint32_t(rate);
    out.durationsMs.push_back(std::max(jiffiesToMs(j), 16));
  }
  return true;
}

}  // namespace

bool ReadCursorData(const QByteArray& data, TCursorFile& out, QString* error) {
  QString ignored;
  if (!error) error = &ignored;
  if (data.startsWith("RIFF")) return readAnimated(data, out, error);
  TCursorFrame f;
  if (!readCursorFrame(data, f, error)) return false;
  out = TCursorFile();
  out.frames.push_back(std::move(f));
  // A still cursor is one step of duration 0, a value animated files cannot yield.
  out.sequence = {0};
  out.durationsMs = {0};
  return true;
}

bool ReadCursorFile(const QString& path, TCursorFile& out, QString* error) {
  QByteArray data;
  if (!vcl::ReadRegularFile(path, kMaxCursorFileBytes, &data, error)) return false;
  return ReadCursorData(data, out, error);
}

}  // namespace ieio
