/*
 * Runs a caller's step over a list of files, one after another, and adds up the outcomes in a
 * report. Pending events are handled before each file, which is where a stop request can arrive;
 * the step itself can end the run with Abort. FailureText then turns the report into a message.
 */
#include "browser/BrowserBatch.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "browser/thumbnail.h"
#include "vcl/Controls.h"

namespace browser {

namespace {
constexpr int kReportLines = 20;  // a longer list is cut, with the count left
}

TBatchReport TBrowserBatch::Run(const QStringList& files,
                                const std::function<TBatchStep(const QString& file, int index)>& step) {
  TBatchReport r;
  r.total = int(files.size());
  BrowserStop = false;
  if (OnRunning) OnRunning(true);
  if (progress_) {
    // At least 1, because a Qt progress bar with the range 0..0 shows a busy indicator.
    progress_->setMaximum(std::max(1, int(files.size())));
    progress_->SetPosition(0);
  }
  for (int i = 0; i < files.size(); ++i) {
    QCoreApplication::processEvents();
    if (BrowserStop) {
      r.stopped = true;
      break;
    }
    const TBatchStep s = step(files[i], i);
    if (s.kind == TBatchStep::Done) ++r.done;
    else if (s.kind == TBatchStep::Skipped) ++r.skipped;
    else if (s.kind == TBatchStep::Failed) r.failures << QFileInfo(files[i]).fileName() + QStringLiteral(": ") + s.why;
    if (progress_) progress_->SetPosition(i + 1);
    // An aborting file enters none of the three tallies, though the bar has already moved past it.
    if (s.kind == TBatchStep::Abort) {
      r.aborted = true;
      break;
    }
  }
  if (progress_) progress_->SetPosition(0);
  if (OnRunning) OnRunning(false);
  return r;
}

QString TBrowserBatch::FailureText(const TBatchReport& r, const QString& title) {
  if (r.failures.isEmpty()) return QString();
  QStringList lines = r.failures.mid(0, kReportLines);
  // With 25 failures, 20 are listed and the last line reports 5 more.
  if (r.failures.size() > kReportLines) lines << QStringLiteral("... (%1 weitere)").arg(r.failures.size() - kReportLines);
  return title + QStringLiteral("\n%1 von %2 geändert\n").arg(r.done).arg(r.total) + lines.join(QLatin1Char('\n'));
}

}  // namespace browser
