#pragma once
// Runs a console program (the ffmpeg program for the video creator's audio)
// with an explicit argument list, stdout and stderr merged, and reads its
// output as it comes while the interface stays alive. Lines end at LF, CR or
// CRLF; a line split over two reads is still one line. Stop ends the child.
//
// Modes: "Play" hands every line to PlayLine and reads the input's length
// from a "Duration" line (HH:MM:SS, fractions dropped), handing the eight
// characters and the seconds on as two more lines; "all" hands every line to
// LogLine and calls Step after it; any other mode only collects the output.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

namespace video {

// Splits a byte stream into lines at LF, CR and CRLF; bytes below 32 other
// than those are dropped, empty lines are not handed on.
class TLineSplitter {
public:
  void Feed(const QByteArray& bytes, const std::function<void(const QString&)>& line);
  // The text after the last line end, as a line of its own.
  void Finish(const std::function<void(const QString&)>& line);

private:
  QByteArray pending_;
};

// The seconds of a "Duration: HH:MM:SS" line; -1 when the line holds none.
int DurationSeconds(const QString& line, QString* clock = nullptr);

class TConsoleRunner : public QObject {
  Q_OBJECT
public:
  explicit TConsoleRunner(QObject* parent = nullptr);
  ~TConsoleRunner() override;

  // The program run: an ffmpeg shipped in the program folder, else the one on PATH.
  QString Program = FfmpegProgram();
  static QString FfmpegProgram();

  std::function<void(const QString& line)> PlayLine, LogLine;
  std::function<void()> Step;

  // Runs the program in the folder and returns when it has ended (events are
  // processed meanwhile). False when it could not be started.
  bool Run(const QStringList& arguments, const QString& folder, const QString& mode);
  void Stop();
  bool Running() const { return process_ != nullptr; }

  // Of the last run: every byte as text, ffmpeg's exit code (-1 when it did
  // not end normally), the length of the last "Duration" line (-1 none).
  QString Output;
  int ExitCode = -1;
  int MeasuredSeconds = -1;
  bool Stopped = false;

  // The command line as the log shows it: each argument quoted where it needs it.
  static QString CommandLine(const QString& program, const QStringList& arguments);

private:
  void line(const QString& text, const QString& mode);
  QPointer<QProcess> process_;
};

}  // namespace video
