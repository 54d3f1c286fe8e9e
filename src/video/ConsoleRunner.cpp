// The console runner: a child program's merged output read in chunks and cut
// into lines that survive the chunk borders.
#include "video/ConsoleRunner.h"

#include <QDir>
#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>

#include "platform/Process.h"

namespace video {

// Decoding waits for the whole line: pending_ keeps raw bytes between calls, so a multi-byte
// character split over two chunks is still decoded in one piece.
void TLineSplitter::Feed(const QByteArray& bytes, const std::function<void(const QString&)>& line) {
  for (const char c : bytes) {
    if (c == '\r' || c == '\n') {
      // CRLF gives an empty second line, which is not handed on.
      if (!pending_.isEmpty()) line(QString::fromLocal8Bit(pending_));
      pending_.clear();
    } else if (static_cast<unsigned char>(c) > 31) {
      pending_ += c;
    }
  }
}

void TLineSplitter::Finish(const std::function<void(const QString&)>& line) {
  if (!pending_.isEmpty()) line(QString::fromLocal8Bit(pending_));
  pending_.clear();
}

int DurationSeconds(const QString& line, QString* clock) {
  const int at = int(line.indexOf(QLatin1String("Duration")));
  if (at < 0) return -1;
  // ffmpeg writes "Duration: HH:MM:SS.ff": the clock starts ten characters on.
  const QString hms = line.mid(at + 10, 8);
  // In "Duration: 00:01:30.50" the eight characters are 00:01:30, which gives 90. "Duration: N/A"
  // does not match and yields -1.
  static const QRegularExpression form(QStringLiteral("^([0-9]{2}):([0-9]{2}):([0-9]{2})$"));
  const QRegularExpressionMatch m = form.match(hms);
  if (!m.hasMatch()) return -1;
  if (clock) *clock = hms;
  return m.captured(1).toInt() * 3600 + m.captured(2).toInt() * 60 + m.captured(3).toInt();
}

TConsoleRunner::TConsoleRunner(QObject* parent) : QObject(parent) {}

TConsoleRunner::~TConsoleRunner() {
  if (process_) {
    // The child is killed and given up to two seconds to end before QObject deletes it with its
    // parent.
    process_->kill();
    process_->waitForFinished(2000);
  }
}

QString TConsoleRunner::FfmpegProgram() {
  const QString found = platform::FindProgram(QStringLiteral("ffmpeg"));
  return found.isEmpty() ? QStringLiteral("ffmpeg") : found;
}

QString TConsoleRunner::CommandLine(const QString& program, const QStringList& arguments) {
  QStringList parts{program};
  for (const QString& a : arguments) {
    // The quoting serves the shown text alone, since Run passes the list to QProcess without a
    // shell. An empty argument becomes a pair of quotes so that it stays visible.
    const bool plain = !a.isEmpty() && !a.contains(QRegularExpression(QStringLiteral("[\\s\"'\\\\$`|&;<>()*?]")));
    parts << (plain ? a : QLatin1Char('"') + QString(a).replace(QLatin1Char('"'), QLatin1String("\\\"")) + QLatin1Char('"'));
  }
  return parts.join(QLatin1Char(' '));
}

void TConsoleRunner::line(const QString& text, const QString& mode) {
  if (mode == QLatin1String("Play")) {
    if (PlayLine) PlayLine(text);
    QString clock;
    const int seconds = DurationSeconds(text, &clock);
    if (seconds >= 0) {
      MeasuredSeconds = seconds;
      if (PlayLine) {
        PlayLine(clock);
        PlayLine(QString::number(seconds));
      }
    }
  } else if (mode == QLatin1String("all")) {
    if (LogLine) LogLine(text);
    if (Step) Step();
  }
}

bool TConsoleRunner::Run(const QStringList& arguments, const QString& folder, const QString& mode) {
  Output.clear();
  ExitCode = -1;
  MeasuredSeconds = -1;
  Stopped = false;
  if (process_) return false;  // one run at a time
  auto* p = new QProcess(this);
  process_ = p;
  p->setProcessChannelMode(QProcess::MergedChannels);
  p->setInputChannelMode(QProcess::ManagedInputChannel);
  if (!folder.isEmpty()) {
    QDir().mkpath(folder);
    p->setWorkingDirectory(folder);
  }
  TLineSplitter splitter;
  QEventLoop wait;
  auto read = [&] {
    const QByteArray chunk = p->readAll();
    if (chunk.isEmpty()) return;
    Output += QString::fromLocal8Bit(chunk);
    splitter.Feed(chunk, [&](const QString& l) { line(l, mode); });
  };
  bool started = true;
  // The loop object is the context of the three connections, so they end with this call; their
  // lambdas hold references to its local variables.
  connect(p, &QProcess::readyRead, &wait, read);
  connect(p, &QProcess::finished, &wait, [&] { wait.quit(); });
  connect(p, &QProcess::errorOccurred, &wait, [&](QProcess::ProcessError e) {
    if (e == QProcess::FailedToStart) {
      started = false;
      wait.quit();
    }
  });
  p->start(Program, arguments);
  p->closeWriteChannel();  // ffmpeg would otherwise wait for keys on its input
  // A failed start can be reported from within start(), and a quit() before exec() has no effect.
  // Without this test the loop could then wait for ever.
  if (started && p->state() != QProcess::NotRunning) wait.exec();
  if (started) {
    // Takes up bytes that arrived after the last readyRead, before Finish hands on a last line
    // without a line end.
    read();
    splitter.Finish([&](const QString& l) { line(l, mode); });
    if (p->exitStatus() == QProcess::NormalExit && !Stopped) ExitCode = p->exitCode();
  }
  process_ = nullptr;
  p->deleteLater();
  return started;
}

void TConsoleRunner::Stop() {
  if (!process_) return;
  Stopped = true;
  process_->terminate();
  QPointer<QProcess> p = process_;
  // A child that ignores terminate(), as console programs on Windows do, is killed after two
  // seconds. The captured pointer ties this to the stopped process, so a run started meanwhile is
  // left alone.
  QTimer::singleShot(2000, this, [p] {
    if (p && p->state() != QProcess::NotRunning) p->kill();
  });
}

}  // namespace video
