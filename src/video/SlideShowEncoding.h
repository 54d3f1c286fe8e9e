#pragma once
// The two ffmpeg passes of the slide-show video as option texts: the first
// turns the frame files (and the prepared audio) into a temporary video, the
// second turns that into the chosen file. Texts, not lists, so the log shows
// them as they are built; video::TokeniseOptions makes the argument lists.
// Pure: no file is touched.
#include <QSize>
#include <QString>

namespace slideencode {

struct TEncodeSettings {
  int framesPerPicture = 8;   // F
  int transitionFrames = 3;   // T
  bool transitions = false;
  double pictureTime = 5;     // t, seconds
  QString extension;          // of the chosen file, lower case with the dot: ".mp4"
  bool audio = false;         // an audio file goes in
  int channels = 0;           // 0 "without", 1 "Mono", 2 "Stereo"
  int sampleRate = 0;         // 0 "Auto", 1 8000, 2 11025, 3 22050, 4 44100
  QString bitRate = QStringLiteral("1024");  // the video-bitrate box, kbit/s
  QSize frame{1280, 720};
  int quality = 2;            // 0 low .. 3 high: crf 45, 35, 28, 18
  int preset = 2;             // veryfast, fast, medium, slow
  int processors = 1;
  int videoStream = 0, audioStream = 0;  // of the frame sequence and of the audio
  QString aacEncoder = QStringLiteral("aac");
};

// The first pass's input rate: (F + T - 1) / t with transitions, else F / t,
// the shortest decimal with a point.
QString FrameRate(const TEncodeSettings& s);
// "-y -r <rate> -f image2 "
QString FirstPassInputOptions(const TEncodeSettings& s);
QString FirstPassOutputOptions(const TEncodeSettings& s);
QString SecondPassOutputOptions(const TEncodeSettings& s);
// The frame sequence's pattern in the work folder.
QString FramePattern(const QString& workFolder);
// The target audio length: S / F * t + 0.5 rounded, ties to even (S = the last frame number).
long long AudioTarget(int lastFrame, int F, double t);

}  // namespace slideencode
