/*
 * Puts a map in memory in front of the desktop keyring: a read looks there first and adds what the
 * keyring returns, a write fills it before the keyring is tried. The flags memoryOnly and
 * keyringDead both cut the keyring off for reads and writes. Keyring jobs answer by signal, so
 * runJob waits for them in a local event loop.
 */
#include "tools/SecretStore.h"

#include <QEventLoop>
#include <QHash>
#include <QLoggingCategory>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace tools {

namespace {
Q_LOGGING_CATEGORY(lcSecret, "mervalo.secret")

const QString kService = QStringLiteral("Mervalo");

QHash<QString, QString>& memory() {
  static QHash<QString, QString> m;
  return m;
}
bool& memoryOnly() {
  // Read once, at the first call; the variable counts when it is set, even if empty.
  static bool m = qEnvironmentVariableIsSet("MERVALO_NO_KEYRING");
  return m;
}
bool& keyringDead() {
  // Once the keyring failed to answer, the rest of the run does not wait for it again.
  static bool d = false;
  return d;
}

// Runs a keyring job to its end; a keyring that does not answer within the
// limit counts as absent.
bool runJob(QKeychain::Job& job) {
  QEventLoop loop;
  bool finished = false;
  QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
    finished = true;
    loop.quit();
  });
  QTimer::singleShot(3000, &loop, &QEventLoop::quit);
  job.start();
  // If the job finished inside start, its quit came before the loop ran and would be lost, so the
  // loop is skipped.
  if (!finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (!finished) {
    keyringDead() = true;
    qCWarning(lcSecret) << "the desktop keyring does not answer; secrets stay in memory";
    return false;
  }
  return job.error() == QKeychain::NoError;
}
}  // namespace

std::optional<QString> ReadSecret(const QString& name) {
  if (memory().contains(name)) return memory().value(name);
  if (memoryOnly() || keyringDead()) return std::nullopt;
  QKeychain::ReadPasswordJob job(kService);
  // The job lives on the stack and must not delete itself.
  job.setAutoDelete(false);
  job.setKey(name);
  if (!runJob(job)) {
    // A missing entry is normal, and after a timeout the error is still NoError and runJob has
    // already warned.
    if (job.error() != QKeychain::EntryNotFound && job.error() != QKeychain::NoError)
      qCInfo(lcSecret) << "keyring read failed:" << job.errorString();
    return std::nullopt;
  }
  memory().insert(name, job.textData());
  return job.textData();
}

bool WriteSecret(const QString& name, const QString& value) {
  memory().insert(name, value);
  if (memoryOnly() || keyringDead()) return false;
  QKeychain::WritePasswordJob job(kService);
  job.setAutoDelete(false);
  job.setKey(name);
  job.setTextData(value);
  if (!runJob(job)) {
    qCInfo(lcSecret) << "keyring write failed:" << job.errorString() << "- kept in memory only";
    return false;
  }
  return true;
}

namespace testing {
void UseMemoryOnly(bool on) { memoryOnly() = on; }
void ForgetMemorySecrets() { memory().clear(); }
}  // namespace testing

}  // namespace tools
