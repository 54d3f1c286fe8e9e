#pragma once
// Secrets of the user (the picture scrambling key and the like) live in the
// desktop keyring, never in a settings file. Where no keyring answers, a
// secret is kept only in memory while the program runs.
#include <QString>
#include <optional>

namespace tools {

// The stored secret, or nothing when the keyring has none or does not answer.
std::optional<QString> ReadSecret(const QString& name);
// True when the keyring took it; the in-memory copy is kept either way.
bool WriteSecret(const QString& name, const QString& value);

namespace testing {
// Tests run without a desktop session: keep secrets in memory only.
void UseMemoryOnly(bool on);
void ForgetMemorySecrets();
}  // namespace testing

}  // namespace tools
