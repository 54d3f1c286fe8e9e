#pragma once
// How the companion effect programs read their command line: a token of
// their own, then the visual style's name, which arrives as two arguments
// when it has two words (exactly three arguments: the last two are joined
// with one blank). "Windows" stands for "Lavender Classico".
#include <QString>
#include <QStringList>

namespace companions {

inline constexpr const char* kDefaultStyle = "Lavender Classico";

// The style the arguments (without the program's name) name; empty when
// they name none (fewer than two arguments).
QString StyleFromArguments(const QStringList& args);

}  // namespace companions
