/*
 * Works through a list of ffmpeg tasks one at a time, driven by Qt signals rather than by a loop.
 * Start hands over to startNext, which launches a QProcess; its end or its failure to start leads
 * to taskEnded, which records the result and calls startNext again. current_ ties progress,
 * results and callbacks to the task in hand, and stopping_ makes the next startNext end the run.
 * The signals and timers need a running event loop, which RunAndWait supplies itself.
 */
#include "video/EncoderRunner.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace video {

namespace {
constexpr int kErrorLinesKept = 8;
constexpr qsizetype kLineBufferLimit = 1 << 16;  // a line longer than this is not ffmpeg's
}  // namespace

// The timers escalate a stop in two steps: with StopGraceMs at 3000, terminate comes 3 s after
// Stop and kill 3 s after that.
TEncoderRunner::TEncoderRunner(QObject* parent) : QObject(parent) {
  terminateTimer_ = new QTimer(this);
  terminateTimer_->setSingleShot(true);
  connect(terminateTimer_, &QTimer::timeout, this, [this] {
    if (process_ && process_->state() != QProcess::NotRunning) {
      process_->terminate();
      killTimer_->start(StopGraceMs);
    }
  });
  killTimer_ = new QTimer(this);
  killTimer_->setSingleShot(true);
  connect(killTimer_, &QTimer::timeout, this, [this] {
    if (process_ && process_->state() != QProcess::NotRunning) process_->kill();
  });
}

// Callbacks and signals are cut first, so that the process ending during the wait cannot call into
// an object being destroyed.
TEncoderRunner::~TEncoderRunner() {
  OnProgress = nullptr;
  OnTaskEnd = nullptr;
  OnFinished = nullptr;
  OnLog = nullptr;
  if (process_) {
    process_->disconnect(this);
    if (process_->state() != QProcess::NotRunning) {
      process_->kill();
      process_->waitForFinished(3000);
    }
  }
}

QStringList TEncoderRunner::Arguments(const TEncoderTask& task, bool neverOverwrite) {
  QStringList a{QStringLiteral("-hide_banner"), QStringLiteral("-nostats"), QStringLiteral("-progress"),
                QStringLiteral("pipe:1")};
  if (neverOverwrite) a << QStringLiteral("-n");
  // ffmpeg applies options to the next file named, so the input options must precede the video's
  // -i. Paths are added whole, which keeps blanks in file names intact.
  a << TokeniseOptions(task.inputOptions) << QStringLiteral("-i") << task.input;
  for (const QString& extra : task.extraInputs) a << QStringLiteral("-i") << extra;
  a << TokeniseOptions(task.outputOptions) << task.outputName;
  return a;
}

bool TEncoderRunner::AllSucceeded() const {
  // A stopped run has fewer results than tasks; an empty list counts as success.
  if (results_.size() != tasks_.size()) return false;
  for (const TTaskResult& r : results_)
    if (!r.ok) return false;
  return true;
}

void TEncoderRunner::log(const QString& line) {
  if (OnLog) OnLog(line);
}

void TEncoderRunner::Start(const std::vector<TEncoderTask>& tasks) {
  if (running_) return;
  tasks_ = tasks;
  results_.clear();
  current_ = -1;
  stopping_ = false;
  running_ = true;
  startNext();
}

void TEncoderRunner::startNext() {
  ++current_;
  if (stopping_ || current_ >= int(tasks_.size())) {
    // Cleared before the callback, so that OnFinished can already start a new run.
    running_ = false;
    if (OnFinished) OnFinished();
    return;
  }
  const TEncoderTask& t = tasks_[size_t(current_)];
  lastErrors_.clear();
  outBuffer_.clear();
  errBuffer_.clear();
  // Must be read before the launch: taskEnded deletes a failed output only if it was not there
  // beforehand.
  outputExisted_ = QFileInfo::exists(t.outputName);
  auto* p = new QProcess(this);
  process_ = p;
  connect(p, &QProcess::readyReadStandardOutput, this, &TEncoderRunner::readProgress);
  connect(p, &QProcess::readyReadStandardError, this, &TEncoderRunner::readErrors);
  connect(p, &QProcess::errorOccurred, this, [this, p](QProcess::ProcessError e) {
    // Other errors are left to the finished signal, which QProcess does not emit after
    // FailedToStart.
    if (e != QProcess::FailedToStart || process_ != p) return;
    taskEnded(false, Program + QStringLiteral(": not found"));
  });
  connect(p, &QProcess::finished, this, [this, p](int code, QProcess::ExitStatus status) {
    if (process_ != p) return;
    // Fetches the remaining output; a last line without a newline stays in errBuffer_ and is added
    // by hand.
    readErrors();
    if (!errBuffer_.isEmpty()) lastErrors_ << QString::fromUtf8(errBuffer_).trimmed();
    // A stopped task fails even with exit code 0, since "q" lets ffmpeg end normally with a
    // shortened output.
    const bool ok = status == QProcess::NormalExit && code == 0 && !stopping_;
    QString error;
    if (!ok) error = stopping_ ? QStringLiteral("***converting has stopped !")
                     : lastErrors_.isEmpty() ? QStringLiteral("ffmpeg ended with code %1").arg(code)
                                             : lastErrors_.last();
    taskEnded(ok, error);
  });
  log(Program + QLatin1Char(' ') + Arguments(t, NeverOverwrite).join(QLatin1Char(' ')));
  p->start(Program, Arguments(t, NeverOverwrite));
}

void TEncoderRunner::readProgress() {
  if (!process_) return;
  outBuffer_ += process_->readAllStandardOutput();
  int nl;
  // Data arrives in arbitrary chunks, so an incomplete line waits in the buffer.
  // "out_time_us=1500000" reports 1.5 s; a value that is not a number is skipped.
  while ((nl = int(outBuffer_.indexOf('\n'))) >= 0) {
    const QByteArray line = outBuffer_.left(nl).trimmed();
    outBuffer_.remove(0, nl + 1);
    if (line.startsWith("out_time_us=") && OnProgress) {
      bool ok = false;
      const long long us = line.mid(12).toLongLong(&ok);
      if (ok) OnProgress(current_, std::max(0LL, us), tasks_[size_t(current_)].lengthUs);
    }
  }
  if (outBuffer_.size() > kLineBufferLimit) outBuffer_.clear();
}

void TEncoderRunner::readErrors() {
  if (!process_) return;
  errBuffer_ += process_->readAllStandardError();
  int nl;
  while ((nl = int(errBuffer_.indexOf('\n'))) >= 0) {
    const QString line = QString::fromUtf8(errBuffer_.left(nl)).trimmed();
    errBuffer_.remove(0, nl + 1);
    if (line.isEmpty()) continue;
    lastErrors_ << line;
    if (lastErrors_.size() > kErrorLinesKept) lastErrors_.removeFirst();
  }
  if (errBuffer_.size() > kLineBufferLimit) errBuffer_.clear();
}

void TEncoderRunner::taskEnded(bool ok, const QString& error) {
  // A countdown left from Stop must not hit a later process.
  terminateTimer_->stop();
  killTimer_->stop();
  TTaskResult r;
  r.output = tasks_[size_t(current_)].outputName;
  r.ok = ok;
  r.stopped = stopping_;
  r.error = error;
  // An output this task began but did not finish is no video.
  if (!ok && !outputExisted_ && QFileInfo::exists(r.output)) QFile::remove(r.output);
  results_.push_back(r);
  log(ok ? QStringLiteral("OK: ") + r.output : QStringLiteral("***") + r.output + QStringLiteral(": ") + error);
  // Deleted later because this runs inside the process's own signal.
  if (process_) process_->deleteLater();
  process_ = nullptr;
  if (OnTaskEnd) OnTaskEnd(current_, r);
  // Without the program no later task can run either.
  if (error.endsWith(QLatin1String(": not found"))) stopping_ = true;
  startNext();
}

void TEncoderRunner::Stop() {
  if (!running_) return;
  stopping_ = true;
  // Between tasks there is no process, and the flag alone ends the run.
  if (process_ && process_->state() != QProcess::NotRunning) {
    process_->write("q");
    process_->closeWriteChannel();
    terminateTimer_->start(StopGraceMs);
  }
}

void TEncoderRunner::RunAndWait(const std::vector<TEncoderTask>& tasks) {
  QEventLoop loop;
  const auto finished = OnFinished;
  OnFinished = [&loop, finished] {
    if (finished) finished();
    loop.quit();
  };
  Start(tasks);
  // Without tasks the run is over before Start returns, and quitting a loop not yet entered has no
  // effect, so exec would wait forever.
  if (running_) loop.exec();
  OnFinished = finished;
}

}  // namespace video
