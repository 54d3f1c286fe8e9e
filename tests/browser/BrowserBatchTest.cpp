// The browser's batch runner: every file in order, Stop taking effect after
// the file at hand, a step's own end, and the report of the failures.
#include <gtest/gtest.h>

#include "browser/BrowserBatch.h"
#include "browser/thumbnail.h"
#include "vcl/Controls.h"

namespace {

using browser::TBatchStep;

TEST(BrowserBatch, StopEndsAfterTheCurrentFileAndFailuresAreReported) {
  vcl::TProgressBar bar;
  browser::TBrowserBatch batch(&bar);
  std::vector<bool> running;
  batch.OnRunning = [&](bool on) { running.push_back(on); };
  QStringList seen;
  const QStringList files = {"/p/a.jpg", "/p/b.jpg", "/p/c.jpg", "/p/d.jpg"};
  browser::TBatchReport r = batch.Run(files, [&](const QString& f, int i) -> TBatchStep {
    seen << f;
    if (i == 1) BrowserStop = true;  // pressed while b is written: b still ends
    return i == 0 ? TBatchStep::Fail("read-only") : TBatchStep{};
  });
  EXPECT_EQ(seen, QStringList({"/p/a.jpg", "/p/b.jpg"}));
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.done, 1);
  EXPECT_EQ(r.failures, QStringList({"a.jpg: read-only"}));
  EXPECT_EQ(browser::TBrowserBatch::FailureText(r, "Nicht kopiert:"), "Nicht kopiert:\n1 von 4 geändert\na.jpg: read-only");
  EXPECT_EQ(bar.Position(), 0);
  EXPECT_EQ(running, std::vector<bool>({true, false}));

  // A new run starts with Stop cleared; a step may end the run itself.
  seen.clear();
  r = batch.Run(files, [&](const QString& f, int i) -> TBatchStep {
    seen << f;
    return i == 2 ? TBatchStep{TBatchStep::Abort, QString()} : TBatchStep{TBatchStep::Skipped, QString()};
  });
  EXPECT_EQ(seen.size(), 3);
  EXPECT_TRUE(r.aborted);
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(r.skipped, 2);
  EXPECT_TRUE(browser::TBrowserBatch::FailureText(r, "x").isEmpty());
}

}  // namespace
