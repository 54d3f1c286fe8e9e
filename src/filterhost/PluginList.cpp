/*
 * Collects filters from module files into FList and renders them as list lines. LoadFromDir walks
 * the folders through scanFolder, which hands each accepted file to ReadPluginInfo; both overloads
 * end in readModule, which turns a module's resources into one TPIPLManager per filter. A module's
 * filters reach FList only after all of them were read, so a fault in one drops them all. Sorting
 * and clearing change what an index refers to, so indices hold only until then.
 */
#include "filterhost/PluginList.h"

#include <algorithm>
#include <map>
#include <optional>

#include "filterhost/HostFiles.h"

namespace filterhost {

namespace fs = std::filesystem;

namespace {

std::string lowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return s;
}

// A file named just ".8bf" does not count, because std::filesystem sees a leading dot as part of
// the name and not as an extension.
bool isModuleName(const fs::path& p) { return lowerAscii(PathToUtf8(p.extension())) == ".8bf"; }

// True when target (canonical) lies in root (canonical) or is root itself.
bool inside(const fs::path& root, const fs::path& target) {
  // For root /p, the target /p/sub/a gives "sub/a" and /pq gives "../pq", where a plain prefix
  // test would accept both. The root itself gives ".", and paths with no common root give an empty
  // result.
  const fs::path rel = target.lexically_relative(root);
  return !rel.empty() && *rel.begin() != "..";
}

// The zero-terminated text from 2 bytes into an old-style resource.
std::string oldStyleText(const std::vector<uint8_t>& data) {
  // Text without a terminating zero runs to the end of the resource.
  if (data.size() <= 2) return {};
  const auto end = std::find(data.begin() + 2, data.end(), uint8_t(0));
  return std::string(data.begin() + 2, end);
}

// Bytes are compared unsigned, so those from 0x80 up, which make up non-ASCII UTF-8 characters,
// are not mistaken for blanks.
std::string trimmed(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && uint8_t(s[a]) <= ' ') ++a;
  while (b > a && uint8_t(s[b - 1]) <= ' ') --b;
  return s.substr(a, b - a);
}

// Trimming comes first, so line breaks at the ends vanish and only inner ones turn into blanks.
// The category " Blur|Fast\n" becomes "Blur/Fast"; in a name the bar stays.
std::string lineField(const std::string& s, bool category) {
  std::string t = trimmed(s);
  for (char& c : t) {
    if (uint8_t(c) < ' ' || c == 0x7f) c = ' ';
    else if (category && c == '|') c = '/';
  }
  return t;
}

}  // namespace

TPSPluginList::~TPSPluginList() { Clear(); }

// The handles are released while the filters that hold them still exist; a PluginData of 0 means
// there is nothing to release.
void TPSPluginList::Clear() {
  for (auto& f : FList)
    if (f->PluginData != 0 && release_) release_(f->PluginData);
  FList.clear();
}

// Adds to what the list already holds. A folder that cannot be resolved adds nothing, but the sort
// still runs over the present entries.
void TPSPluginList::LoadFromDir(const fs::path& dir, bool recurse, bool sort) {
  std::error_code ec;
  // Link targets are made canonical before inside compares them with the root, so the root must be
  // canonical too.
  const fs::path root = fs::canonical(dir, ec);
  if (!ec && fs::is_directory(root, ec)) {
    std::vector<fs::path> visited;
    // Starting at kMaxDepth makes scanFolder return after the files of this one folder, which is
    // how recursion is turned off.
    scanFolder(root, root, recurse ? 0 : kMaxDepth, visited);
  }
  if (sort) Sort();
}

void TPSPluginList::scanFolder(const fs::path& dir, const fs::path& root, int depth, std::vector<fs::path>& visited) {
  // A link inside the folder may lead back up to a folder already scanned.
  if (std::find(visited.begin(), visited.end(), dir) != visited.end()) return;
  // Noted before descending, so a link back to this folder is recognised while its sub-folders are
  // still being scanned.
  visited.push_back(dir);

  std::error_code ec;
  std::vector<fs::directory_entry> entries;
  for (fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
       it.increment(ec))
    entries.push_back(*it);
  // The file system's order differs between machines; the list's indices
  // must not, so the walk goes by name.
  std::sort(entries.begin(), entries.end(),
            [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path().filename() < b.path().filename(); });

  // Where an entry leads: itself, or for a link its target when that stays
  // inside the scanned folder (nothing otherwise).
  auto resolve = [&](const fs::directory_entry& e) -> std::optional<fs::path> {
    std::error_code lec;
    if (!e.is_symlink(lec)) return e.path();
    const fs::path target = fs::canonical(e.path(), lec);
    if (lec || !inside(root, target)) {
      Log(PathToUtf8(e.path()) + ": link leads outside the plug-in folder, skipped");
      return std::nullopt;
    }
    return target;
  };

  for (const auto& e : entries) {
    if (!isModuleName(e.path())) continue;
    const auto real = resolve(e);
    std::error_code fec;
    if (!real || !fs::is_regular_file(*real, fec)) continue;
    if (fs::file_size(*real, fec) > kMaxModuleSize) {
      Log(PathToUtf8(e.path()) + ": larger than " + std::to_string(kMaxModuleSize >> 20) + " MiB, skipped");
      continue;
    }
    // Type and size were checked on the link's target, but the module keeps the path under which
    // it was found.
    ReadPluginInfo(e.path());
  }
  if (depth >= kMaxDepth) return;
  for (const auto& e : entries) {
    if (PathToUtf8(e.path().filename()).starts_with(".")) continue;
    std::error_code dec;
    if (!e.is_directory(dec)) continue;
    // Descending by the resolved path lets visited recognise a folder that is reached both
    // directly and through a link.
    if (const auto real = resolve(e)) scanFolder(*real, root, depth + 1, visited);
  }
}

bool TPSPluginList::ReadPluginInfo(const fs::path& module) {
  TFileSource src(module);
  if (!src.IsOpen()) {
    Log(PathToUtf8(module) + ": cannot be opened");
    return false;
  }
  return readModule(src, PathToUtf8(module));
}

bool TPSPluginList::ReadPluginInfo(TByteSource& src, const std::string& path) { return readModule(src, path); }

bool TPSPluginList::readModule(TByteSource& src, const std::string& path) {
  TPEModule pe;
  auto skip = [&](const std::string& why) {
    Log(path + ": " + why + ", skipped");
    return false;
  };
  if (!pe.Open(src)) return skip(pe.Error());
  std::vector<std::unique_ptr<TPIPLManager>> found;
  // The returned pointer stays valid while found grows, because each filter is a heap object of
  // its own.
  auto add = [&] {
    found.push_back(std::make_unique<TPIPLManager>());
    found.back()->SetPluginName(path);
    found.back()->Machine = pe.Machine();
    return found.back().get();
  };

  // The property lists: one filter per "PIPL" resource.
  const auto pipls = pe.FindResources(u"PIPL");
  if (!pipls) return skip(pe.Error());
  for (const TResourceRef& r : *pipls) {
    const auto data = pe.ReadResource(r);
    if (!data) return skip(pe.Error());
    // The property list begins after the first 2 bytes of the resource. The filter is added before
    // it is loaded, but a failure discards found as a whole.
    if (data->size() < 2 || !add()->LoadPropertyList(std::span<const uint8_t>(*data).subspan(2)))
      return skip("property list of PIPL resource " + std::to_string(r.id) + " is damaged");
  }

  // Old modules: "PIMI" n with "_8BFM" n for n = 1, 2, ... as long as both exist.
  if (pipls->empty()) {
    const auto infos = pe.FindResources(u"PIMI");
    // The second search is left out when the first failed, so pe.Error() still holds the first
    // reason.
    const auto filters = infos ? pe.FindResources(u"_8BFM") : std::nullopt;
    if (!infos || !filters) return skip(pe.Error());
    auto byId = [](const std::vector<TResourceRef>& refs) {
      // The map points into the lists, which must outlive it. Where an id occurs twice, emplace
      // keeps the first.
      std::map<uint32_t, const TResourceRef*> m;
      for (const auto& r : refs)
        if (!r.named) m.emplace(r.id, &r);
      return m;
    };
    const auto infoIds = byId(*infos), filterIds = byId(*filters);
    // Numbering ends at the first gap: with ids 1, 2 and 4 in both lists, two filters are added.
    for (uint32_t n = 1; infoIds.count(n) && filterIds.count(n); ++n) {
      const auto info = pe.ReadResource(*infoIds.at(n));
      const auto filter = info ? pe.ReadResource(*filterIds.at(n)) : std::nullopt;
      if (!info || !filter) return skip(pe.Error());
      TPIPLManager* m = add();
      // The name comes from the "_8BFM" resource and the category from "PIMI" with the same
      // number.
      m->AddStringProperty(FourCC("name"), oldStyleText(*filter));
      m->AddStringProperty(FourCC("catg"), oldStyleText(*info));
      m->AddPropertyEx(FourCC("wx86"), "ENTRYPOINT" + std::to_string(n));
    }
  }

  if (found.empty()) return skip("no PIPL resource and no PIMI/_8BFM pair");
  for (auto& f : found) FList.push_back(std::move(f));
  return true;
}

// A filter without a category compares as an empty string and so comes first.
void TPSPluginList::Sort() {
  std::stable_sort(FList.begin(), FList.end(), [](const auto& a, const auto& b) {
    const std::string ca = a->PropertyAsString(FourCC("catg")), cb = b->PropertyAsString(FourCC("catg"));
    if (ca != cb) return ca < cb;
    return a->PropertyAsString(FourCC("name")) < b->PropertyAsString(FourCC("name"));
  });
}

std::vector<std::string> TPSPluginList::ListLines() const {
  std::vector<std::string> lines;
  for (const auto& f : FList) lines.push_back(ListLine(*f));
  return lines;
}

std::string ListLine(const TPIPLManager& filter) { return lineField(filter.Category(), true) + "|" + lineField(filter.Name(), false); }

// Clearing first makes line i of the new file match index i of the list; filters left from an
// earlier run would shift the lines.
bool Read_Plugins(TPSPluginList& list, const fs::path& dir, const fs::path& listFile, std::string* error) {
  list.Clear();
  list.LoadFromDir(dir, true);
  std::string text;
  for (const std::string& line : list.ListLines()) text += line + "\n";
  return WriteFileAtomic(listFile, text, error);
}

}  // namespace filterhost
