#pragma once
// Test support: every test gets a fresh program folder, config folder and
// runtime folder, and a dialog seam that fails the test on any unexpected
// message box or dialog unless the test has scripted an answer.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "vcl/Dialogs.h"

namespace mvtest {

// Answers for the dialog seam, in order, and a record of every request.
class DialogScript {
public:
  DialogScript();
  ~DialogScript();
  // Queues an answer for the next request.
  void Answer(int modalResult, const QString& value = QString());
  // Queues a handler for the next request (e.g. to fill in a modal dialog).
  void Handle(std::function<vcl::TDialogAnswer(const vcl::TDialogRequest&)> fn);
  // Every later request gets this answer when the queue is empty (default: fail the test).
  void AnswerAllWith(int modalResult);
  const std::vector<vcl::TDialogRequest>& Requests() const { return requests_; }
  QStringList Texts() const;  // the texts of all requests so far
  int Pending() const { return int(queue_.size()); }

private:
  vcl::TDialogAnswer respond(const vcl::TDialogRequest& rq);
  std::deque<std::function<vcl::TDialogAnswer(const vcl::TDialogRequest&)>> queue_;
  std::vector<vcl::TDialogRequest> requests_;
  bool hasDefault_ = false;
  int default_ = vcl::mrCancel;
};

// Base fixture: fresh MERVALO_HOME, XDG_CONFIG_HOME, XDG_RUNTIME_DIR and a dialog script.
class MervaloTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  QString ProgramDir() const;  // with trailing '/'
  QString TempPath(const QString& name) const;  // a path in a scratch folder of this test
  DialogScript& Dialogs() { return *dialogs_; }
  // A program of the set that does nothing, at path (for commands that look
  // for one before they start it); false when it could not be written.
  static bool WriteDummyProgram(const QString& path);
  // What was handed to the desktop to open (files as file:// addresses); the
  // desktop itself is never asked in a test.
  const QStringList& Opened() const { return opened_; }

private:
  std::unique_ptr<QTemporaryDir> root_;
  std::unique_ptr<DialogScript> dialogs_;
  QStringList opened_;
  QByteArray oldHome_, oldConfig_, oldRuntime_, oldData_;
};

// Outside a test fixture nothing may reach the desktop: opening fails the test.
void RefuseShellOpen();

// Processes pending events for ms milliseconds.
void ProcessEvents(int ms = 0);

// Runs fn in a child process whose address space may grow by at most
// capBytes: "bounded memory" as a test can see it. The child's outcome:
struct TCappedRun {
  bool finished = false;     // fn returned (neither crashed nor was killed)
  bool result = false;       // what fn returned
  bool outOfMemory = false;  // an allocation beyond the cap failed
  std::string what;          // how it ended, for the test's message
};
// Sanitizer builds reserve their shadow memory up front, so there the cap
// cannot be seen: the run then only tells how fn ended (CapIsEnforced false).
TCappedRun RunWithMemoryCap(long long capBytes, const std::function<bool()>& fn, int timeoutSeconds = 60);
bool CapIsEnforced();

}  // namespace mvtest
