/*
 * Isolates each test by pointing the environment variables for the program, config, runtime and
 * data folders into a temporary directory, and restores them afterwards. The path cache has to be
 * reset after each of these changes, or old folders would stay in use. Dialog requests reach a
 * responder that answers from a script, and addresses meant for the desktop are recorded instead
 * of opened. Separate helpers pump the event loop and run a function in a forked child under a
 * memory cap, reading its outcome from the exit status.
 */
#include "MervaloTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include "platform/Paths.h"
#include "platform/Process.h"

#include <QFile>
#include <csignal>
#include <new>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mvtest {

DialogScript::DialogScript() {
  vcl::SetDialogResponder([this](const vcl::TDialogRequest& rq) { return respond(rq); });
}

DialogScript::~DialogScript() { vcl::SetDialogResponder(nullptr); }

void DialogScript::Answer(int modalResult, const QString& value) {
  queue_.push_back([modalResult, value](const vcl::TDialogRequest&) {
    vcl::TDialogAnswer a;
    a.result = modalResult;
    a.value = value;
    // The value also goes in as the one chosen file, so the same call can answer text and file
    // dialogs.
    if (!value.isEmpty()) a.files = QStringList{value};
    return a;
  });
}

void DialogScript::Handle(std::function<vcl::TDialogAnswer(const vcl::TDialogRequest&)> fn) {
  queue_.push_back(std::move(fn));
}

void DialogScript::AnswerAllWith(int modalResult) {
  hasDefault_ = true;
  default_ = modalResult;
}

QStringList DialogScript::Texts() const {
  QStringList out;
  for (const auto& r : requests_) out << r.text;
  return out;
}

vcl::TDialogAnswer DialogScript::respond(const vcl::TDialogRequest& rq) {
  requests_.push_back(rq);
  if (!queue_.empty()) {
    // The handler leaves the queue before it runs, so a dialog opened from inside it gets the next
    // entry.
    auto fn = std::move(queue_.front());
    queue_.pop_front();
    return fn(rq);
  }
  if (!hasDefault_)
    ADD_FAILURE() << "unexpected dialog (kind " << rq.kind << "): " << rq.caption.toStdString() << " / "
                  << rq.text.toStdString();
  vcl::TDialogAnswer a;
  // An unexpected dialog fails the test but is still answered with cancel, so the calling code can
  // go on.
  a.result = hasDefault_ ? default_ : vcl::mrCancel;
  return a;
}

void MervaloTest::SetUp() {
  root_ = std::make_unique<QTemporaryDir>();
  ASSERT_TRUE(root_->isValid());
  oldHome_ = qgetenv("MERVALO_HOME");
  oldConfig_ = qgetenv("XDG_CONFIG_HOME");
  oldRuntime_ = qgetenv("XDG_RUNTIME_DIR");
  oldData_ = qgetenv("XDG_DATA_HOME");
  const QString r = root_->path();
  for (const char* d : {"home", "config", "runtime", "data", "scratch"}) QDir().mkpath(r + "/" + d);
  qputenv("MERVALO_HOME", (r + "/home").toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", (r + "/config").toLocal8Bit());
  qputenv("XDG_RUNTIME_DIR", (r + "/runtime").toLocal8Bit());
  qputenv("XDG_DATA_HOME", (r + "/data").toLocal8Bit());
  platform::ResetPathCache();
  dialogs_ = std::make_unique<DialogScript>();
  opened_.clear();
  platform::SetShellOpenHandler([this](const QUrl& url) {
    opened_ << url.toString();
    return true;
  });
}

void MervaloTest::TearDown() {
  dialogs_.reset();
  // The handler set in SetUp points to this fixture and must be replaced before the fixture is
  // destroyed.
  RefuseShellOpen();
  auto restore = [](const char* name, const QByteArray& v) {
    // Null means the variable was not set before; an empty but set one is put back as empty.
    if (v.isNull()) qunsetenv(name);
    else qputenv(name, v);
  };
  restore("MERVALO_HOME", oldHome_);
  restore("XDG_CONFIG_HOME", oldConfig_);
  restore("XDG_RUNTIME_DIR", oldRuntime_);
  restore("XDG_DATA_HOME", oldData_);
  platform::ResetPathCache();
  root_.reset();
}

QString MervaloTest::ProgramDir() const { return platform::ProgramFolder(); }

QString MervaloTest::TempPath(const QString& name) const { return root_->path() + "/scratch/" + name; }

bool MervaloTest::WriteDummyProgram(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write("#!/bin/sh\n") < 0) return false;
  f.close();
  return f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

void RefuseShellOpen() {
  platform::SetShellOpenHandler([](const QUrl& url) {
    ADD_FAILURE() << "a test asked the desktop to open " << url.toString().toStdString();
    return false;
  });
}

void ProcessEvents(int ms) {
  QElapsedTimer t;
  t.start();
  // The loop body runs before the time check, so 0 ms still handles one round of events.
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  } while (t.elapsed() < ms);
}

bool CapIsEnforced() {
#if defined(__SANITIZE_ADDRESS__)
  return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return false;
#else
  return true;
#endif
#else
  return true;
#endif
}

namespace {
long long addressSpaceNow() {
  QFile f(QStringLiteral("/proc/self/statm"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  // The first field is the total size in pages, hence the multiplication by the page size.
  return f.readLine().split(' ').value(0).toLongLong() * sysconf(_SC_PAGESIZE);
}
}  // namespace

TCappedRun RunWithMemoryCap(long long capBytes, const std::function<bool()>& fn, int timeoutSeconds) {
  TCappedRun run;
  const long long base = addressSpaceNow();
  const pid_t pid = fork();
  if (pid < 0) {
    run.what = "fork failed";
    return run;
  }
  if (pid == 0) {
    if (CapIsEnforced()) {
      struct rlimit lim;
      // The limit covers the whole address space, so the size before the fork is added: with 500
      // MB in use and a cap of 100 MB it is 600 MB.
      lim.rlim_cur = lim.rlim_max = rlim_t(base + capBytes);
      setrlimit(RLIMIT_AS, &lim);
    }
    // SIGALRM kills a child that hangs, and the parent reports that as a timeout.
    alarm(unsigned(timeoutSeconds));
    int code;
    try {
      code = fn() ? 0 : 1;
    } catch (const std::bad_alloc&) {
      code = 3;
    } catch (...) {
      code = 4;
    }
    // Skips exit handlers and static destructors, which belong to the parent's copy of the
    // program.
    _exit(code);
  }
  int status = 0;
  // A signal can interrupt the wait, which is then repeated.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) {
    const int code = WEXITSTATUS(status);
    run.finished = code == 0 || code == 1;
    run.result = code == 0;
    run.outOfMemory = code == 3;
    run.what = code == 0 ? "returned true" : code == 1 ? "returned false" : code == 3 ? "ran out of memory" : "threw";
  } else if (WIFSIGNALED(status)) {
    run.what = WTERMSIG(status) == SIGALRM ? "hung (timed out)" : "killed by signal " + std::to_string(WTERMSIG(status));
  }
  return run;
}

}  // namespace mvtest
