/*
 * Replaces files in one step, routes log lines and converts paths to and from UTF-8.
 * WriteFileAtomic picks an unused name beside the target, writes, flushes and closes that file,
 * and only then renames it over the target. The log sink is one function object shared by the
 * whole process.
 */
#include "filterhost/HostFiles.h"

#include <atomic>
#include <cstdio>
#include <iostream>
#include <random>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace filterhost {

namespace fs = std::filesystem;

namespace {

TLogSink& sink() {
  static TLogSink s;
  return s;
}

FILE* openNew(const fs::path& p) {
#ifdef _WIN32
  return _wfopen(p.c_str(), L"wb");
#else
  return std::fopen(p.c_str(), "wb");
#endif
}

// The data on the disk before the rename, so that a crash leaves the old
// file or the new one, never an empty one.
bool flushToDisk(FILE* f) {
  // fflush only hands the C library's buffer to the system; the call below pushes it on to the
  // disk.
  if (std::fflush(f) != 0) return false;
#ifdef _WIN32
  return _commit(_fileno(f)) == 0;
#else
  return ::fsync(fileno(f)) == 0;
#endif
}

bool replace(const fs::path& from, const fs::path& to) {
#ifdef _WIN32
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
  return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

// A name beside the target that no other writer uses at the same moment.
fs::path tempBeside(const fs::path& target) {
  static std::atomic<unsigned> counter{0};
  std::random_device rd;
  for (int attempt = 0; attempt < 16; ++attempt) {
    fs::path p = target;
    p += ".tmp" + std::to_string(rd()) + "-" + std::to_string(counter++);
    std::error_code ec;
    if (!fs::exists(p, ec)) return p;
  }
  return {};
}

}  // namespace

bool WriteFileAtomic(const fs::path& target, std::string_view data, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why + ": " + PathToUtf8(target);
    return false;
  };
  std::error_code ec;
  // The error code is not looked at, since a folder that is still missing makes openNew fail
  // below.
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  const fs::path temp = tempBeside(target);
  if (temp.empty()) return fail("no temporary name free");
  FILE* f = openNew(temp);
  if (!f) return fail("cannot create a temporary file");
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  // Flush and close stand left of && so that both run even after a short write; the file must be
  // closed before it is renamed or removed.
  ok = flushToDisk(f) && ok;
  ok = std::fclose(f) == 0 && ok;
  if (!ok || !replace(temp, target)) {
    fs::remove(temp, ec);
    return fail(ok ? "cannot replace the file" : "write failed");
  }
  return true;
}

void SetLogSink(TLogSink s) { sink() = std::move(s); }

void Log(const std::string& line) {
  if (sink()) sink()(line);
  else std::cerr << "filterhost: " << line << '\n';
}

std::string PathToUtf8(const fs::path& p) {
  // In C++20 u8string holds char8_t, a type of its own, so the bytes are copied one by one into a
  // plain string.
  const std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

fs::path PathFromUtf8(std::string_view utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

}  // namespace filterhost
