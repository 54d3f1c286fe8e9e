// Hostile modules: cut, damaged and randomly changed versions of sound
// synthetic modules. Each must give its filters or none, with one log line
// saying why, and never crash, hang or allocate wildly. (These tests also
// run in the AddressSanitizer build.)
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "SyntheticModule.h"
#include "filterhost/HostFiles.h"
#include "filterhost/PluginList.h"

using namespace filterhost;
namespace syn = synthetic;

namespace {

// Feeds modules from memory to ReadPluginInfo and counts the filters that come out, with the log
// lines caught in log_. The tests start from sound modules, whose Layout tells where headers,
// directories and data lie, and then cut them or overwrite single fields at those offsets. The
// cut, damage and budget tests expect no filters and exactly one log line, even when an earlier
// resource was still readable. The last test makes random changes and checks only that reading
// ends and that texts stay within their limits.
class PluginReader : public ::testing::Test {
protected:
  void SetUp() override {
    SetLogSink([this](const std::string& line) { log_.push_back(line); });
  }
  void TearDown() override { SetLogSink(nullptr); }
  // The filters one module in memory gives.
  int Filters(const syn::Bytes& module, TPSPluginList* out = nullptr) {
    TPSPluginList own;
    // Without a list from the caller the filters go into a local one that ends with this call. The
    // returned count is that of the whole list, so a caller's list should start empty.
    TPSPluginList& list = out ? *out : own;
    TMemorySource src(module);
    list.ReadPluginInfo(src, "module.8bf");
    return list.Count();
  }
  std::vector<std::string> log_;
};

// Two filters rather than one, so that damage to the second can show whether the first is dropped
// as well. The offsets of the built parts go to where if it is given.
syn::Bytes sound(syn::Layout* where = nullptr, bool x64 = false) {
  return syn::ModuleWriter(x64)
      .Add("PIPL", 16000, syn::FilterPipl("Blur", "Soft"))
      .Add("PIPL", 16001, syn::FilterPipl("Blur", "Hard"))
      .Build(where);
}

TEST_F(PluginReader, ASoundModuleGivesItsFilters) {
  EXPECT_EQ(Filters(sound()), 2);
  EXPECT_EQ(Filters(sound(nullptr, true)), 2);
  EXPECT_TRUE(log_.empty());
}

TEST_F(PluginReader, AModuleCutAnywhereBeforeItsLastResourceGivesNothing) {
  syn::Layout L;
  const syn::Bytes good = sound(&L);
  // The end of the last resource's data. Bytes after this point are not needed by either filter,
  // so cuts are tried only below it.
  const size_t needed = L.data.back() + syn::FilterPipl("Blur", "Hard").size();
  // Starts at 0, so an empty module is covered too. In the last rounds the first filter is still
  // whole, yet the result must be none.
  for (size_t cut = 0; cut < needed; ++cut) {
    log_.clear();
    const syn::Bytes part(good.begin(), good.begin() + cut);
    ASSERT_EQ(Filters(part), 0) << "cut at " << cut;
    ASSERT_EQ(log_.size(), 1u) << "cut at " << cut;
  }
}

TEST_F(PluginReader, DamagedModulesGiveNothingAndSayWhy) {
  syn::Layout L;
  const syn::Bytes good = sound(&L);
  const size_t rsrc = L.resources;
  // In a resource directory the top bit marks an offset as leading to a sub-directory, or a name
  // as text instead of a number. The loop cases set it to send the walk back to a directory it
  // came from.
  constexpr uint32_t hi = 0x80000000u;
  struct Case {
    const char* what;
    std::function<void(syn::Bytes&)> damage;
  };
  // Offsets follow the PE layout. In a 32-bit module the data directories start 96 bytes into the
  // optional header, 8 bytes each, so the resource entry, the third, is at 96 + 16 and its size at
  // 96 + 20. A resource directory has a 16-byte head with its entry counts at 12 and 14, so its
  // first entry has its name at 16 and its target at 20. In a property list the count is at 6 and
  // the first property at 10, with its length 12 bytes further on.
  const Case cases[] = {
      {"PE header offset past the end", [](syn::Bytes& b) { syn::put32(b, 0x3c, 0xfffffff0u); }},
      {"no PE signature", [&](syn::Bytes& b) { b[L.peHeader] = 'X'; }},
      {"another machine", [&](syn::Bytes& b) { syn::put16(b, L.peHeader + 4, 0xaa64); }},
      {"64-bit header in a 32-bit module", [&](syn::Bytes& b) { syn::put16(b, L.optionalHeader, 0x20b); }},
      {"no sections", [&](syn::Bytes& b) { syn::put16(b, L.peHeader + 6, 0); }},
      {"a thousand sections", [&](syn::Bytes& b) { syn::put16(b, L.peHeader + 6, 1000); }},
      {"section data past the end", [&](syn::Bytes& b) { syn::put32(b, L.sectionTable + 20, 0xfffff000u); }},
      {"resource directory outside the section", [&](syn::Bytes& b) { syn::put32(b, L.optionalHeader + 96 + 16, 0x9000); }},
      {"resource directory larger than its section",
       [&](syn::Bytes& b) { syn::put32(b, L.optionalHeader + 96 + 20, 0x7fffffffu); }},
      {"5000 entries in the root", [&](syn::Bytes& b) { syn::put16(b, rsrc + 12, 5000); }},
      {"type name past the directory", [&](syn::Bytes& b) { syn::put32(b, rsrc + 16, hi | 0x7ffff0u); }},
      {"type name of 65535 characters",
       [&](syn::Bytes& b) { syn::put16(b, rsrc + (syn::get32(b, rsrc + 16) & ~hi), 0xffff); }},
      {"names directory past the block", [&](syn::Bytes& b) { syn::put32(b, rsrc + 20, hi | 0x7ffff0u); }},
      {"type pointing back at the root (loop)", [&](syn::Bytes& b) { syn::put32(b, rsrc + 20, hi | 0); }},
      {"language pointing back at the names (loop)",
       [&](syn::Bytes& b) { syn::put32(b, L.languageDirectories[0] + 20, hi | uint32_t(L.typeDirectory - rsrc)); }},
      {"type entry that is data, not a directory", [&](syn::Bytes& b) { syn::put32(b, rsrc + 20, 16); }},
      {"resource without a language", [&](syn::Bytes& b) { syn::put16(b, L.languageDirectories[1] + 14, 0); }},
      {"data entry past the block", [&](syn::Bytes& b) { syn::put32(b, L.languageDirectories[0] + 20, 0x7ffffff0u); }},
      {"data address past the end", [&](syn::Bytes& b) { syn::put32(b, L.dataEntries[1], 0xffffff00u); }},
      {"data size of 2 GiB", [&](syn::Bytes& b) { syn::put32(b, L.dataEntries[1] + 4, 0x7fffffffu); }},
      {"data size past the section", [&](syn::Bytes& b) { syn::put32(b, L.dataEntries[1] + 4, 0x100000u); }},
      {"property list of one byte", [&](syn::Bytes& b) { syn::put32(b, L.dataEntries[1] + 4, 1); }},
      {"property count of 2^31", [&](syn::Bytes& b) { syn::put32(b, L.data[1] + 6, 0x80000000u); }},
      {"property count one too many", [&](syn::Bytes& b) { syn::put32(b, L.data[1] + 6, syn::get32(b, L.data[1] + 6) + 1); }},
      {"property length past its resource", [&](syn::Bytes& b) { syn::put32(b, L.data[1] + 10 + 12, 0x1000); }},
      {"property length of 4 GiB", [&](syn::Bytes& b) { syn::put32(b, L.data[0] + 10 + 12, 0xffffffffu); }},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that only one kind of damage is present at a time.
    syn::Bytes b = good;
    c.damage(b);
    log_.clear();
    EXPECT_EQ(Filters(b), 0) << c.what;
    // Must stop on failure, since front() below needs a line to read.
    ASSERT_EQ(log_.size(), 1u) << c.what;
    EXPECT_NE(log_.front().find("module.8bf: "), std::string::npos) << log_.front();
  }
}

TEST_F(PluginReader, ResourcesReadPerModuleAreBudgeted) {
  // A hundred names share one resource of a megabyte: reading them all
  // would take a hundred megabytes from a file of one.
  syn::ModuleWriter w;
  // The 64 bytes left free make room for the headers and the name, so the whole resource stays
  // within the limit for one and only the sum can be too much.
  w.Add("PIPL", 1, syn::Pipl({{"name", syn::PStr("big")}, {"data", syn::Bytes(TPEModule::kMaxResource - 64, 0)}}));
  for (uint32_t id = 2; id <= 100; ++id) w.Add("PIPL", id, syn::FilterPipl("A", "small"));
  syn::Layout L;
  syn::Bytes b = w.Build(&L);
  TPSPluginList whole;
  // Before the change all hundred filters are read, which shows that the number of resources is
  // not what gets the module refused.
  ASSERT_EQ(Filters(b, &whole), 100);
  // The first 8 bytes of a data entry are its address and size. Copying them makes each other id
  // point at the big resource, while the file does not grow.
  for (size_t i = 1; i < L.dataEntries.size(); ++i)
    std::copy_n(b.begin() + L.dataEntries[0], 8, b.begin() + L.dataEntries[i]);
  log_.clear();
  EXPECT_EQ(Filters(b), 0);
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_.front().find("resources of more than"), std::string::npos) << log_.front();
}

// Random damage over sound modules of every kind: bit flips, 32-bit fields
// overwritten with small and huge values, and cuts, from a fixed seed.
TEST_F(PluginReader, FuzzedModulesNeverCrash) {
  const std::vector<syn::Bytes> samples = {
      sound(),
      sound(nullptr, true),
      syn::ModuleWriter()
          .Add("PIMI", 1, syn::OldText("Cat"))
          .Add("_8BFM", 1, syn::OldText("Old"))
          .Add("PIMI", 2, syn::OldText("Cat2"))
          .Add("_8BFM", 2, syn::OldText("Old2"))
          .AddNamed("PIPX", "NAMED", {1, 2, 3})
          .WithNumberedType(16)
          .Build(),
  };
  // The fixed seed gives the same numbers on each run, so a failure can be repeated.
  std::mt19937 rng(20240611);
  // Limits of signed and unsigned fields, plus values with the top bit set: in a directory entry,
  // 0x80000000 leads back to the root.
  const uint32_t nasty[] = {0, 1, 0x7fffffffu, 0x80000000u, 0xffffffffu, 0x80000010u, 0x1000, 0xfff0};
  int listed = 0;
  for (const syn::Bytes& good : samples) {
    for (int round = 0; round < 3000; ++round) {
      syn::Bytes b = good;
      const int changes = 1 + int(rng() % 4);
      for (int k = 0; k < changes; ++k) {
        switch (rng() % 3) {
          case 0: b[rng() % b.size()] ^= uint8_t(1u << (rng() % 8)); break;
          case 1:
            // An earlier cut may have left fewer than 4 bytes, and the modulo would then divide by
            // zero. Offsets are multiples of 4 that fit: with 10 bytes left they are 0 or 4.
            if (b.size() >= 4) syn::put32(b, (rng() % (b.size() / 4)) * 4, nasty[rng() % std::size(nasty)]);
            break;
          // Keeps at least one byte, so the modulo by b.size() in a later change stays valid.
          case 2: b.resize(rng() % b.size() + 1); break;
        }
      }
      TPSPluginList list;
      TMemorySource src(b);
      list.ReadPluginInfo(src, "fuzz.8bf");
      for (int i = 0; i < list.Count(); ++i) {
        // A one-byte length allows 255 characters, and a Windows-1252 character takes at most 3
        // bytes in UTF-8.
        EXPECT_LE(list.Items(i).Name().size(), 255u * 3);
        EXPECT_LE(list.Items(i).Entrypoint().size(), size_t(TPEModule::kMaxResource));
      }
      // Counts modules, not filters: the comparison adds 1 for a list with any content.
      listed += list.Count() > 0;
    }
  }
  // If each changed module were refused, the checks in the inner loop would never run and the test
  // would prove little.
  EXPECT_GT(listed, 0) << "some changes leave a module readable";
}

}  // namespace
