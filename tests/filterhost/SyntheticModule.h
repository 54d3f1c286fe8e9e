#pragma once
// Small Windows modules written byte by byte for the tests: DOS header, PE
// header (32 or 64 bit), one ".rsrc" section and a resource tree of named
// types. No outside tool and no real plug-in is involved. The writer also
// says where each structure lies, so tests can cut or damage the file there.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace synthetic {

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& b, size_t at, uint32_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
inline void put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}
inline uint32_t get32(const Bytes& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
inline void add32(Bytes& b, uint32_t v) {
  b.resize(b.size() + 4);
  put32(b, b.size() - 4, v);
}
// A four-character code as a little-endian number: its characters reversed.
inline void addCode(Bytes& b, const char* code) {
  for (int i = 3; i >= 0; --i) b.push_back(uint8_t(code[i]));
}

// Property data in the stored forms.
inline Bytes PStr(const std::string& s) {
  Bytes b{uint8_t(s.size())};
  b.insert(b.end(), s.begin(), s.end());
  return b;
}
inline Bytes CStr(const std::string& s) {
  Bytes b(s.begin(), s.end());
  b.push_back(0);
  return b;
}
inline Bytes Int32(uint32_t v) {
  Bytes b(4);
  put32(b, 0, v);
  return b;
}
inline Bytes Code(const char* code) {
  Bytes b;
  addCode(b, code);
  return b;
}

struct Prop {
  const char* key;
  Bytes data;
};

// A "PIPL" resource: 2 bytes, version, count, then the properties padded to 4.
inline Bytes Pipl(const std::vector<Prop>& props, uint32_t version = 0) {
  Bytes b{1, 0};
  add32(b, version);
  add32(b, uint32_t(props.size()));
  for (const Prop& p : props) {
    addCode(b, "8BIM");
    addCode(b, p.key);
    add32(b, 0);
    add32(b, uint32_t(p.data.size()));
    b.insert(b.end(), p.data.begin(), p.data.end());
    b.resize(b.size() + (4 - p.data.size() % 4) % 4, 0);
  }
  return b;
}

// The usual filter: name, category, entry point and a few more.
inline Bytes FilterPipl(const std::string& category, const std::string& name, const std::string& entry = "PluginMain") {
  return Pipl({{"kind", Code("8BFM")},
               {"vers", Int32(0x00040000)},
               {"catg", PStr(category)},
               {"name", PStr(name)},
               {"wx86", CStr(entry)},
               {"mode", Int32(0x2000)}});
}

// Old-style text resources: 2 bytes, then a zero-terminated text.
inline Bytes OldText(const std::string& s) {
  Bytes b{0, 0};
  b.insert(b.end(), s.begin(), s.end());
  b.push_back(0);
  return b;
}

struct Resource {
  std::string type;  // a named type ("PIPL", "PIMI", "_8BFM", ...)
  uint32_t id = 0;
  std::string name;  // when not empty, the resource is named instead of numbered
  Bytes data;
};

// Where the writer put things (file offsets).
struct Layout {
  size_t peHeader = 0, optionalHeader = 0, sectionTable = 0, resources = 0;
  size_t typeDirectory = 0;                 // the first type's name directory
  std::vector<size_t> languageDirectories;  // per resource, in writing order
  std::vector<size_t> dataEntries;          // per resource
  std::vector<size_t> data;                 // per resource
  size_t end = 0;
};

class ModuleWriter {
public:
  static constexpr uint32_t kSectionRva = 0x1000, kFileAlign = 0x200;

  explicit ModuleWriter(bool x64 = false) : x64_(x64) {}
  ModuleWriter& Add(const std::string& type, uint32_t id, Bytes data) {
    res_.push_back({type, id, {}, std::move(data)});
    return *this;
  }
  ModuleWriter& AddNamed(const std::string& type, const std::string& name, Bytes data) {
    res_.push_back({type, 0, name, std::move(data)});
    return *this;
  }
  // A numbered resource type (like a version block) that readers pass over.
  ModuleWriter& WithNumberedType(uint32_t typeId) {
    numberedType_ = typeId;
    return *this;
  }

  Bytes Build(Layout* where = nullptr) const {
    Layout L;
    const uint32_t optSize = x64_ ? 240 : 224;
    L.peHeader = 64;
    L.optionalHeader = L.peHeader + 24;
    L.sectionTable = L.optionalHeader + optSize;
    L.resources = kFileAlign;
    const Bytes rsrc = resources(L);
    const uint32_t rawSize = uint32_t((rsrc.size() + kFileAlign - 1) / kFileAlign * kFileAlign);

    Bytes f(L.resources + rawSize, 0);
    f[0] = 'M';
    f[1] = 'Z';
    put32(f, 0x3c, uint32_t(L.peHeader));
    std::memcpy(&f[L.peHeader], "PE\0\0", 4);
    put16(f, L.peHeader + 4, x64_ ? 0x8664 : 0x014c);
    put16(f, L.peHeader + 6, 1);
    put16(f, L.peHeader + 20, optSize);
    put16(f, L.peHeader + 22, x64_ ? 0x2022 : 0x2102);
    const size_t o = L.optionalHeader;
    put16(f, o, x64_ ? 0x20b : 0x10b);
    put32(f, o + 32, 0x1000);  // section alignment
    put32(f, o + 36, kFileAlign);
    const size_t count = o + (x64_ ? 108 : 92);
    put32(f, count, 16);
    put32(f, count + 4 + 2 * 8, kSectionRva);
    put32(f, count + 4 + 2 * 8 + 4, uint32_t(rsrc.size()));
    const size_t s = L.sectionTable;
    std::memcpy(&f[s], ".rsrc\0\0\0", 8);
    put32(f, s + 8, uint32_t(rsrc.size()));
    put32(f, s + 12, kSectionRva);
    put32(f, s + 16, rawSize);
    put32(f, s + 20, uint32_t(L.resources));
    std::memcpy(&f[L.resources], rsrc.data(), rsrc.size());
    L.end = f.size();
    if (where) *where = L;
    return f;
  }

  static void Save(const std::filesystem::path& p, const Bytes& b) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  }

private:
  struct Type {
    std::string name;
    std::vector<size_t> members;  // indices into res_
  };

  // The resource section: directories first, then data entries, names and data.
  Bytes resources(Layout& L) const {
    std::vector<Type> types;
    for (size_t i = 0; i < res_.size(); ++i) {
      auto it = std::find_if(types.begin(), types.end(), [&](const Type& t) { return t.name == res_[i].type; });
      if (it == types.end()) types.push_back({res_[i].type, {i}});
      else it->members.push_back(i);
    }
    // Within a directory named entries come first, then ids ascending.
    for (Type& t : types)
      std::stable_sort(t.members.begin(), t.members.end(), [&](size_t a, size_t b) {
        const Resource &x = res_[a], &y = res_[b];
        if (x.name.empty() != y.name.empty()) return !x.name.empty();
        return x.name.empty() && x.id < y.id;
      });

    const size_t rootEntries = types.size() + (numberedType_ ? 1 : 0);
    size_t pos = 16 + 8 * rootEntries;
    std::vector<size_t> typeDir(types.size());
    for (size_t t = 0; t < types.size(); ++t) {
      typeDir[t] = pos;
      pos += 16 + 8 * types[t].members.size();
    }
    std::vector<size_t> langDir(res_.size()), dataEntry(res_.size()), nameAt(res_.size()), dataAt(res_.size());
    size_t numberedDir = 0;
    for (const Type& t : types)
      for (size_t i : t.members) {
        langDir[i] = pos;
        pos += 16 + 8;
      }
    if (numberedType_) {
      numberedDir = pos;  // an empty name directory
      pos += 16;
    }
    for (const Type& t : types)
      for (size_t i : t.members) {
        dataEntry[i] = pos;
        pos += 16;
      }
    std::vector<size_t> typeName(types.size());
    auto strSize = [](const std::string& s) { return 2 + 2 * s.size(); };
    for (size_t t = 0; t < types.size(); ++t) {
      typeName[t] = pos;
      pos += strSize(types[t].name);
    }
    for (size_t i = 0; i < res_.size(); ++i)
      if (!res_[i].name.empty()) {
        nameAt[i] = pos;
        pos += strSize(res_[i].name);
      }
    for (const Type& t : types)
      for (size_t i : t.members) {
        pos = (pos + 3) & ~size_t(3);
        dataAt[i] = pos;
        pos += res_[i].data.size();
      }

    Bytes r(pos, 0);
    auto dir = [&](size_t at, size_t named, size_t ids) {
      put16(r, at + 12, uint32_t(named));
      put16(r, at + 14, uint32_t(ids));
    };
    auto str = [&](size_t at, const std::string& s) {
      put16(r, at, uint32_t(s.size()));
      for (size_t k = 0; k < s.size(); ++k) put16(r, at + 2 + 2 * k, uint8_t(s[k]));
    };
    constexpr uint32_t hi = 0x80000000u;
    dir(0, types.size(), numberedType_ ? 1 : 0);
    for (size_t t = 0; t < types.size(); ++t) {
      put32(r, 16 + 8 * t, hi | uint32_t(typeName[t]));
      put32(r, 16 + 8 * t + 4, hi | uint32_t(typeDir[t]));
      str(typeName[t], types[t].name);
      size_t named = 0;
      for (size_t i : types[t].members) named += !res_[i].name.empty();
      dir(typeDir[t], named, types[t].members.size() - named);
      for (size_t k = 0; k < types[t].members.size(); ++k) {
        const size_t i = types[t].members[k];
        const size_t e = typeDir[t] + 16 + 8 * k;
        if (res_[i].name.empty()) put32(r, e, res_[i].id);
        else {
          put32(r, e, hi | uint32_t(nameAt[i]));
          str(nameAt[i], res_[i].name);
        }
        put32(r, e + 4, hi | uint32_t(langDir[i]));
        dir(langDir[i], 0, 1);
        put32(r, langDir[i] + 16, 0x409);
        put32(r, langDir[i] + 20, uint32_t(dataEntry[i]));
        put32(r, dataEntry[i], kSectionRva + uint32_t(dataAt[i]));
        put32(r, dataEntry[i] + 4, uint32_t(res_[i].data.size()));
        if (!res_[i].data.empty()) std::memcpy(&r[dataAt[i]], res_[i].data.data(), res_[i].data.size());
      }
    }
    if (numberedType_) {
      const size_t e = 16 + 8 * types.size();
      put32(r, e, numberedType_);
      put32(r, e + 4, hi | uint32_t(numberedDir));
    }
    L.typeDirectory = types.empty() ? 0 : L.resources + typeDir[0];
    for (const Type& t : types)
      for (size_t i : t.members) {
        L.languageDirectories.push_back(L.resources + langDir[i]);
        L.dataEntries.push_back(L.resources + dataEntry[i]);
        L.data.push_back(L.resources + dataAt[i]);
      }
    return r;
  }

  bool x64_;
  std::vector<Resource> res_;
  uint32_t numberedType_ = 0;
};

}  // namespace synthetic
