#pragma once
// The loop of the browser's batch tools over the selection list: progress
// on the browser's bar, Stop (BrowserStop) taking effect after the current
// file, the interface kept alive between files, and one report at the end of
// every file that failed and why. What a tool does to one file is its own.
#include <QString>
#include <QStringList>
#include <functional>

namespace vcl {
class TProgressBar;
}

namespace browser {

struct TBatchReport {
  int total = 0;          // files of the run
  int done = 0;           // files the step handled (written, renamed, ...)
  int skipped = 0;        // files the step left alone on purpose
  QStringList failures;   // "file: why"
  bool stopped = false;   // Stop ended the loop early
  bool aborted = false;   // the step ended the loop (its own question)
};

// What one file gave: done, skipped, failed (with the reason), or the end of the run.
struct TBatchStep {
  enum TKind { Done, Skipped, Failed, Abort } kind = Done;
  QString why;
  static TBatchStep Fail(const QString& why) { return {Failed, why}; }
};

class TBrowserBatch {
public:
  explicit TBrowserBatch(vcl::TProgressBar* progress = nullptr) : progress_(progress) {}
  // Told true when the run starts and false when it ends (the browser keeps
  // its batch buttons disabled meanwhile).
  std::function<void(bool running)> OnRunning;
  // Runs step over the files in order; the bar's maximum is the count.
  TBatchReport Run(const QStringList& files, const std::function<TBatchStep(const QString& file, int index)>& step);
  // The message of the failures ("" when none): a title line, "n von m
  // geändert", then one line a file.
  static QString FailureText(const TBatchReport& r, const QString& title);

private:
  vcl::TProgressBar* progress_;
};

}  // namespace browser
