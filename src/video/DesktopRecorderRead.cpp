// A recording read back: its frames through the shared video decoder,
// bounded in count.
#include "video/DesktopRecorder.h"

#include "video/VideoDecoder.h"

namespace recorder {

// An empty string from Open means success. Frames decoded before an error stay in the result
// beside that error, and a maxFrames of 0 or less yields an empty list.
TAviFrames ReadVideoFrames(const QString& file, QSize fit, int maxFrames) {
  TAviFrames r;
  video::TFrameDecoder d;
  r.error = d.Open(file);
  if (!r.error.isEmpty()) return r;
  bool end = false;
  while (!end && r.frames.size() < maxFrames) {
    QImage img = d.Next(fit, &r.error, &end);
    if (!r.error.isEmpty()) break;
    if (!img.isNull()) r.frames << img;
  }
  return r;
}

QImage ReadVideoFrame(const QString& file, int index, QString* error) {
  video::TFrameDecoder d;
  QString why = d.Open(file);
  bool end = false;
  for (int i = 0; why.isEmpty() && !end; ++i) {
    QImage img = d.Next(QSize(), &why, &end);
    if (i == index && !img.isNull()) return img;
  }
  // The index counts from 0 but the message from 1, so a missing index 4 is reported as frame 5.
  if (error) *error = why.isEmpty() ? QStringLiteral("%1: there is no frame %2").arg(file).arg(index + 1) : why;
  return QImage();
}

}  // namespace recorder
