#pragma once
// The program's identity.
#include <QString>

namespace platform {
inline const QString kVersion = QStringLiteral("7.09.00");
inline const QString kApplicationTitle = QStringLiteral("Mervalo7");
}  // namespace platform
