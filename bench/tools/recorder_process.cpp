// One desktop recording as a process of its own: `recorder_process N file`
// takes N + 1 interval ticks of the real screen (the first is left out, as in
// the recorder), with the cursor, into an AVI through the ffmpeg child. Ticks
// follow each other at once; the recorder's timer is not part of the cost.
#include <QDir>
#include <QGuiApplication>

#include "video/DesktopRecorder.h"

namespace {
class TNoInput : public recorder::IInputSource {
public:
  bool ButtonPressedSinceLastCheck() override { return false; }
  bool EscPressedSinceLastCheck() override { return false; }
};
}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 3) return 2;
  const int frames = QString::fromLocal8Bit(argv[1]).toInt();
  auto screen = recorder::MakeX11Screen();
  TNoInput input;
  recorder::TFfmpegAviSink sink(QDir::tempPath());
  recorder::TRecording rec(*screen, input, sink, QString::fromLocal8Bit(argv[2]), false, true);
  for (int i = 0; i <= frames; ++i)
    if (rec.Tick() != recorder::TRecording::Continue) return 1;
  QString error;
  return rec.Finish(&error) && rec.FramesWritten() == frames ? 0 : 1;
}
