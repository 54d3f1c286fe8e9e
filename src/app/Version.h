/*
 * Keeps the version string and the application title as shared inline constants.
 */
#pragma once
// The program's identity.
#include <QString>

namespace app {
inline const QString kVersion = QStringLiteral("7.09.00");
inline const QString kApplicationTitle = QStringLiteral("Mervalo7");
}
