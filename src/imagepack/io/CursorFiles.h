#pragma once
// Pointer files: Windows cursors (.cur, also icons .ico) and animated
// cursors (.ani, a RIFF file of cursor frames with their rates and order).
// Both are hostile input: every count and size is checked against the file
// before anything is allocated, at most 256 frames of at most 256 x 256
// pixels are taken, and a damaged file is refused with a reason; nothing of
// it is used then.
#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>
#include <vector>

namespace ieio {

constexpr int kMaxCursorFrames = 256;
constexpr int kMaxCursorSide = 256;
constexpr qint64 kMaxCursorFileBytes = 16 * 1024 * 1024;

struct TCursorFrame {
  QImage picture;  // 32-bit with alpha
  QPoint hotSpot;
};

struct TCursorFile {
  std::vector<TCursorFrame> frames;
  // The order the frames are shown in (indices into frames) and how long
  // each step stays, in milliseconds; one step for a still cursor.
  std::vector<int> sequence;
  std::vector<int> durationsMs;
  bool Animated() const { return sequence.size() > 1; }
};

// By content: "RIFF" is an animated cursor, anything else a cursor or icon.
bool ReadCursorData(const QByteArray& data, TCursorFile& out, QString* error);
// A regular file of at most kMaxCursorFileBytes.
bool ReadCursorFile(const QString& path, TCursorFile& out, QString* error);

}  // namespace ieio
