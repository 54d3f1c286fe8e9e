#pragma once
// File services of the plug-in host code. This folder builds natively and
// as Windows code (mingw-w64) for the host programs, so it uses the C++
// library only: no Qt, and a system call only behind an #ifdef for both.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace filterhost {

// Writes data to a temporary file in the target's folder, flushes it to the
// disk and renames it over the target. Any failure leaves the old file as it
// was and removes the temporary file; the reason goes to *error.
bool WriteFileAtomic(const std::filesystem::path& target, std::string_view data, std::string* error = nullptr);

// Why a module was left out of a scan, and the like: one line per event.
// The default sink writes to standard error; a program (or a test) may route
// the lines elsewhere. Not thread-safe: set it before the first scan.
using TLogSink = std::function<void(const std::string&)>;
void SetLogSink(TLogSink sink);
void Log(const std::string& line);

// A path as UTF-8 text (for log lines and list files) and back.
std::string PathToUtf8(const std::filesystem::path& p);
std::filesystem::path PathFromUtf8(std::string_view utf8);

}  // namespace filterhost
