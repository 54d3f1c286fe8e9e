#pragma once
// Runs the converter's encoder tasks with the ffmpeg program, one at a time:
// program and argument list through QProcess, never a shell. ffmpeg reports
// its progress on stdout ("-progress pipe:1"), never overwrites a file ("-n")
// and reads "q" on stdin to end cleanly. A task succeeds when ffmpeg exits
// with 0; otherwise its last error lines say why. An output that a failed or
// stopped task began is removed; nothing else is.
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QStringList>
#include <functional>
#include <vector>

#include "video/EncoderOptions.h"

class QTimer;

namespace video {

struct TTaskResult {
  QString output;
  bool ok = false;
  bool stopped = false;
  QString error;  // ffmpeg's last error line, or why it did not run
};

class TEncoderRunner : public QObject {
  Q_OBJECT
public:
  explicit TEncoderRunner(QObject* parent = nullptr);
  ~TEncoderRunner() override;

  // The program run ("ffmpeg", found on PATH).
  QString Program = QStringLiteral("ffmpeg");
  // Seconds between "q" and terminate, and between terminate and kill.
  int StopGraceMs = 3000;
  // ffmpeg is told never to overwrite an output ("-n"); a caller whose option
  // texts say "-y" themselves (and write to a fresh name) turns this off.
  bool NeverOverwrite = true;

  // The argument list of a task: the fixed options, the video's input
  // options and -i, the further inputs, the output options, the output.
  static QStringList Arguments(const TEncoderTask& task, bool neverOverwrite = true);

  void Start(const std::vector<TEncoderTask>& tasks);
  void Stop();
  bool Running() const { return running_; }
  int CurrentTask() const { return current_; }
  const std::vector<TTaskResult>& Results() const { return results_; }
  bool AllSucceeded() const;
  // Starts the tasks and waits for the end, the interface kept alive.
  void RunAndWait(const std::vector<TEncoderTask>& tasks);

  std::function<void(int task, long long doneUs, long long totalUs)> OnProgress;
  std::function<void(int task, const TTaskResult& result)> OnTaskEnd;
  std::function<void()> OnFinished;
  std::function<void(const QString& line)> OnLog;

private:
  void startNext();
  void readProgress();
  void readErrors();
  void taskEnded(bool ok, const QString& error);
  void log(const QString& line);

  std::vector<TEncoderTask> tasks_;
  std::vector<TTaskResult> results_;
  QPointer<QProcess> process_;
  QTimer *terminateTimer_ = nullptr, *killTimer_ = nullptr;
  QStringList lastErrors_;
  QByteArray outBuffer_, errBuffer_;
  int current_ = -1;
  bool running_ = false, stopping_ = false, outputExisted_ = false;
};

}  // namespace video
