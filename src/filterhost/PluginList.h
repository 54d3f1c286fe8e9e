#pragma once
// The filters of every ".8bf" module below a folder, sorted, and the list
// file MVPlugins.mvf that the main program and the host programs share: one
// line "category|name" per filter, line i being plug-in index i.
//
// Modules are read as data (PEResources.h): listing runs no plug-in code.
// A module that cannot be read is left out without a message and logged
// once with its reason.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "filterhost/PluginProperties.h"

namespace filterhost {

class TPSPluginList {
public:
  static constexpr uint64_t kMaxModuleSize = 256ull << 20;  // larger files are skipped
  static constexpr int kMaxDepth = 32;                      // folder levels below the scanned one

  TPSPluginList() = default;
  TPSPluginList(const TPSPluginList&) = delete;
  TPSPluginList& operator=(const TPSPluginList&) = delete;
  ~TPSPluginList();

  // Adds the filters of every ".8bf" file (extension without case) below
  // dir, then sorts. Files of a folder come before its sub-folders, both by
  // name; folders whose names begin with "." are skipped, and a symbolic
  // link counts only when it leads to a place inside dir. Without sort the
  // filters stay in the order they were found.
  void LoadFromDir(const std::filesystem::path& dir, bool recurse, bool sort = true);
  // Adds the filters of one module (no sort); false when it gave none.
  bool ReadPluginInfo(const std::filesystem::path& module);
  // Reads a module from memory (the fuzz tests use this); path names it.
  bool ReadPluginInfo(TByteSource& src, const std::string& path);
  // By category, then name: ordinal comparison of the stored bytes, so upper
  // case sorts before lower case. Equal pairs keep the order they were read in.
  void Sort();
  void Clear();
  // Appends one filter as it stands (no sort).
  void Add(std::unique_ptr<TPIPLManager> filter) { FList.push_back(std::move(filter)); }

  int Count() const { return int(FList.size()); }
  TPIPLManager& Items(int i) { return *FList.at(size_t(i)); }
  const TPIPLManager& Items(int i) const { return *FList.at(size_t(i)); }

  // The lines of the list file, in list order.
  std::vector<std::string> ListLines() const;

  // What frees a filter's PluginData when the list goes (the filter host
  // owns those handles); without one the slots are left alone.
  using TDataRelease = void (*)(intptr_t);
  void SetDataRelease(TDataRelease release) { release_ = release; }

private:
  void scanFolder(const std::filesystem::path& dir, const std::filesystem::path& root, int depth,
                  std::vector<std::filesystem::path>& visited);
  bool readModule(TByteSource& src, const std::string& path);

  std::vector<std::unique_ptr<TPIPLManager>> FList;
  TDataRelease release_ = nullptr;
};

// One line of the list file: category and name trimmed of surrounding
// blanks, control characters (line breaks) as blanks, and a "|" in the
// category as "/" (readers cut the line at the first "|").
std::string ListLine(const TPIPLManager& filter);

// Builds list from dir (with sub-folders) and writes the list file at
// listFile, replacing the old file only after a complete write. False (and
// *error) when the file could not be written; the list is built either way.
bool Read_Plugins(TPSPluginList& list, const std::filesystem::path& dir, const std::filesystem::path& listFile,
                  std::string* error = nullptr);

}  // namespace filterhost
