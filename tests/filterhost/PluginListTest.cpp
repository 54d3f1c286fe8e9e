// Listing plug-ins: modules written by the synthetic writer into a scratch
// folder, listed by the real folder walk and written to a real list file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "MervaloTest.h"
#include "SyntheticModule.h"
#include "filterhost/HostFiles.h"
#include "filterhost/PluginList.h"

namespace fs = std::filesystem;
using namespace filterhost;
using synthetic::Bytes;
using synthetic::FilterPipl;
using synthetic::ModuleWriter;

namespace {

// Lists plug-in filters from module files written into a scratch folder and compares the result
// with expected "category|name" lines. Filter writes a one-filter module below dir_, Lines loads
// the folder into a fresh list with sub-folders included, and log_ gathers what the host code logs
// meanwhile. Modules must be on disk before a list is loaded, because the list reflects the folder
// as it was during the walk. Later tests go through Read_Plugins, which also writes the lines to a
// file, and check that file, a failed write and the release of data slots.
class PluginList : public mvtest::MervaloTest {
protected:
  void SetUp() override {
    MervaloTest::SetUp();
    dir_ = fs::path(TempPath("Plug-Ins").toStdString());
    fs::create_directories(dir_);
    SetLogSink([this](const std::string& line) { log_.push_back(line); });
  }
  void TearDown() override {
    // The sink set in SetUp captures this fixture, so it must be gone before the fixture and its
    // log_ are destroyed.
    SetLogSink(nullptr);
    MervaloTest::TearDown();
  }
  // A module with one filter at dir/rel.
  void Filter(const std::string& rel, const std::string& category, const std::string& name, bool x64 = false) {
    ModuleWriter::Save(dir_ / rel, ModuleWriter(x64).Add("PIPL", 16000, FilterPipl(category, name)).Build());
  }
  std::vector<std::string> Lines() {
    TPSPluginList list;
    list.LoadFromDir(dir_, true);
    return list.ListLines();
  }
  static std::string ReadFile(const fs::path& p) {
    // Binary mode keeps line ends as stored, so the comparison sees the bytes that were really
    // written.
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir_;
  std::vector<std::string> log_;
};

using TextLines = std::vector<std::string>;

TEST_F(PluginList, AModuleWithTwoPropertyListsGivesTwoFilters) {
  ModuleWriter::Save(dir_ / "two.8bf", ModuleWriter()
                                           .Add("PIPL", 16000, FilterPipl("Blur", "Soft"))
                                           .Add("PIPL", 16001, FilterPipl("Blur", "Hard", "HardMain"))
                                           .WithNumberedType(16)
                                           .Build());
  TPSPluginList list;
  list.LoadFromDir(dir_, true);
  // Soft is stored first under 16000, yet Hard comes out first because the names are sorted. The
  // items follow the same order, so item 0 carries HardMain. The extra parentheses keep the commas
  // inside the braces from splitting the macro's arguments.
  EXPECT_EQ(list.ListLines(), (TextLines{"Blur|Hard", "Blur|Soft"}));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(0).Entrypoint(), "HardMain");
  EXPECT_EQ(list.Items(1).Entrypoint(), "PluginMain");
  // The expected path starts from the canonical folder, since the scratch path itself may run
  // through a link.
  EXPECT_EQ(list.Items(0).PluginName(), PathToUtf8(fs::canonical(dir_) / "two.8bf"));
  EXPECT_EQ(list.Items(0).PluginData, 0);
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // log.
  EXPECT_TRUE(log_.empty()) << log_.front();
}

TEST_F(PluginList, SortsByCategoryThenNameOrdinally) {
  struct Case {
    TextLines in, out;
  };
  // The order is by byte value, category first: Z (0x5a) comes before a (0x61), and for the equal
  // category A the name B (0x42) comes before b (0x62).
  const Case cases[] = {
      {{"B|x", "A|y", "A|b"}, {"A|b", "A|y", "B|x"}},
      {{"alpha|a", "Zeta|z"}, {"Zeta|z", "alpha|a"}},  // upper case before lower case
      {{"A|b", "A|B", "a|A"}, {"A|B", "A|b", "a|A"}},
  };
  for (const Case& c : cases) {
    // Cases differ in their number of files: without this, m2.8bf of the first case would still be
    // listed in the second, which writes only m0 and m1.
    fs::remove_all(dir_);
    for (size_t i = 0; i < c.in.size(); ++i) {
      const auto bar = c.in[i].find('|');
      Filter("m" + std::to_string(i) + ".8bf", c.in[i].substr(0, bar), c.in[i].substr(bar + 1));
    }
    EXPECT_EQ(Lines(), c.out);
  }
}

TEST_F(PluginList, WalksSubFoldersButNotDottedOnesAndOnlyModuleFiles) {
  Filter("top.8bf", "A", "top");
  Filter("Sub/Deeper/deep.8BF", "A", "deep");  // extension without case
  Filter(".hidden/secret.8bf", "A", "secret");
  Filter("Sub/.cache/cached.8bf", "A", "cached");
  Filter("Sub/notaplugin.dll", "A", "dll");
  fs::create_directories(dir_ / "Folder.8bf");  // a folder is no module
  EXPECT_EQ(Lines(), (TextLines{"A|deep", "A|top"}));

  // With false as second argument the walk stays in the top folder, so deep.8BF drops out.
  TPSPluginList flat;
  flat.LoadFromDir(dir_, false);
  EXPECT_EQ(flat.ListLines(), (TextLines{"A|top"}));
}

TEST_F(PluginList, EqualPairsKeepTheOrderOfTheWalk) {
  // Written in the reverse of the expected order, so the order of creation cannot produce the
  // result. A plain sort of the path texts would not either: it puts a/z.8bf between a.8bf and
  // b.8bf.
  Filter("b.8bf", "Same", "Filter");
  Filter("a.8bf", "Same", "Filter");
  Filter("a/z.8bf", "Same", "Filter");  // sub-folders after the folder's own files
  TPSPluginList list;
  list.LoadFromDir(dir_, true);
  ASSERT_EQ(list.Count(), 3);
  const fs::path root = fs::canonical(dir_);
  EXPECT_EQ(list.Items(0).PluginName(), PathToUtf8(root / "a.8bf"));
  EXPECT_EQ(list.Items(1).PluginName(), PathToUtf8(root / "b.8bf"));
  EXPECT_EQ(list.Items(2).PluginName(), PathToUtf8(root / "a" / "z.8bf"));
}

TEST_F(PluginList, LinksAreFollowedOnlyInsideTheFolder) {
  const fs::path outside = fs::path(TempPath("elsewhere").toStdString());
  // This module is sound, so only its place outside dir_ can keep it off the list.
  ModuleWriter::Save(outside / "out.8bf", ModuleWriter().Add("PIPL", 1, FilterPipl("X", "outside")).Build());
  Filter("real/in.8bf", "X", "inside");
  fs::create_symlink(outside / "out.8bf", dir_ / "linked.8bf");
  fs::create_directory_symlink(outside, dir_ / "linkedFolder");
  // A walk that followed this link without noticing the repeat would go round through
  // real/loop/real/loop.
  fs::create_directory_symlink(dir_, dir_ / "real" / "loop");  // back up to the top
  fs::create_symlink(dir_ / "real" / "in.8bf", dir_ / "alias.8bf");
  // The alias is a second path to one module inside the folder: listed as found.
  EXPECT_EQ(Lines(), (TextLines{"X|inside", "X|inside"}));
  // Only a lower bound: two links lead outside, and the test leaves open what else is logged about
  // the loop.
  EXPECT_GE(log_.size(), 2u);
}

TEST_F(PluginList, OldModulesGiveOneFilterPerCompletePair) {
  // Category and name pair up by resource id: the two texts under id 1 make a filter, while the
  // category under id 2 has no name beside it and gives none.
  ModuleWriter::Save(dir_ / "old.8bf", ModuleWriter()
                                           .Add("PIMI", 1, synthetic::OldText("Old Category"))
                                           .Add("_8BFM", 1, synthetic::OldText("Old Filter"))
                                           .Add("PIMI", 2, synthetic::OldText("Lonely"))
                                           .Build());
  TPSPluginList list;
  list.LoadFromDir(dir_, true);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.ListLines(), (TextLines{"Old Category|Old Filter"}));
  // The pair stores only two texts, so this entry point is supplied by the reader.
  EXPECT_EQ(list.Items(0).Entrypoint(), "ENTRYPOINT1");
  EXPECT_EQ(list.Items(0).PluginData, 0);
}

TEST_F(PluginList, MissingCategoryOrNameReadsEmptyAndSortsFirst) {
  Filter("a.8bf", "A", "named");
  ModuleWriter::Save(dir_ / "b.8bf", ModuleWriter().Add("PIPL", 1, synthetic::Pipl({{"wx86", synthetic::CStr("Main")}})).Build());
  ModuleWriter::Save(dir_ / "c.8bf",
                     ModuleWriter().Add("PIPL", 1, synthetic::Pipl({{"name", synthetic::PStr("only name")}})).Build());
  // Empty text sorts before any other. Both b.8bf and c.8bf have an empty category, so the name
  // decides between them, and a.8bf moves from first file to last line.
  EXPECT_EQ(Lines(), (TextLines{"|", "|only name", "A|named"}));
}

TEST_F(PluginList, SixtyFourBitModulesListTheSameWithTheirMachineType) {
  Filter("x86.8bf", "Blur", "Soft");
  // This module names an entry point for both machines, so the check for Main64 below shows that
  // the module's own machine type picks the property.
  ModuleWriter::Save(dir_ / "x64.8bf",
                     ModuleWriter(true)
                         .Add("PIPL", 16000,
                              synthetic::Pipl({{"catg", synthetic::PStr("Blur")},
                                               {"name", synthetic::PStr("Wide")},
                                               {"wx86", synthetic::CStr("Main32")},
                                               {"8664", synthetic::CStr("Main64")}}))
                         .Build());
  TPSPluginList list;
  list.LoadFromDir(dir_, true);
  ASSERT_EQ(list.ListLines(), (TextLines{"Blur|Soft", "Blur|Wide"}));
  EXPECT_EQ(list.Items(0).Machine, TMachine::i386);
  EXPECT_EQ(list.Items(1).Machine, TMachine::x86_64);
  EXPECT_EQ(list.Items(1).Entrypoint(), "Main64");
  EXPECT_STREQ(MachineName(list.Items(1).Machine), "x86-64");
  EXPECT_STREQ(MachineName(list.Items(0).Machine), "i386");
}

TEST_F(PluginList, LinesCarryWindowsTextsAsUtf8AndCannotBeCut) {
  struct Case {
    std::string category, name, line;
  };
  // Byte e9 becomes the two bytes c3 a9, and 80, the euro sign, becomes three. A bar in the name
  // may stay: cutting A/B|x|y at its first bar still gives A/B and x|y.
  const Case cases[] = {
      {"Verfremdung", "Caf\xe9 \x80", "Verfremdung|Caf\xc3\xa9 \xe2\x82\xac"},
      {"A|B", "x|y", "A/B|x|y"},              // a bar in the category would move the cut
      {"  Blur ", " Two\r\nLines\t", "Blur|Two  Lines"},  // trimmed; breaks inside become blanks
  };
  for (const Case& c : cases) {
    fs::remove_all(dir_);
    Filter("m.8bf", c.category, c.name);
    EXPECT_EQ(Lines(), TextLines{c.line}) << c.name;
  }
}

TEST_F(PluginList, TheListFileHasOneLinePerFilterAndReplacesTheOldOneWhole) {
  const fs::path file = fs::path(ProgramDir().toStdString()) / "MVPlugins.mvf";
  Filter("b.8bf", "B", "x");
  Filter("a.8bf", "A", "y");
  TPSPluginList list;
  std::string error;
  ASSERT_TRUE(Read_Plugins(list, dir_, file, &error)) << error;
  // Lines are in sorted order, not in the order of writing, and the last one ends with a line
  // break too.
  EXPECT_EQ(ReadFile(file), "A|y\nB|x\n");
  EXPECT_EQ(list.Count(), 2);

  // Reading again starts from an empty list.
  ASSERT_TRUE(Read_Plugins(list, dir_, file, &error)) << error;
  // Still two, not four: the filters of the first reading are dropped.
  EXPECT_EQ(list.Count(), 2);

  // An empty folder and a missing one both give an empty file.
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  ASSERT_TRUE(Read_Plugins(list, dir_, file, &error)) << error;
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(fs::file_size(file), 0u);
  fs::remove_all(dir_);
  // A missing folder counts as a folder without plug-ins, not as an error.
  ASSERT_TRUE(Read_Plugins(list, dir_, file, &error)) << error;
  EXPECT_EQ(fs::file_size(file), 0u);
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(PluginList, AFailedWriteLeavesWhatWasThereAndNoTemporaryFile) {
  Filter("a.8bf", "A", "y");
  // A folder in the list file's place: the rename over it must fail.
  const fs::path blocked = fs::path(TempPath("out").toStdString()) / "MVPlugins.mvf";
  // The folder keep makes the target non-empty and shows afterwards that its content was not
  // touched.
  fs::create_directories(blocked / "keep");
  TPSPluginList list;
  std::string error;
  EXPECT_FALSE(Read_Plugins(list, dir_, blocked, &error));
  EXPECT_NE(error.find("MVPlugins.mvf"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory(blocked / "keep"));
  // The blocked folder is the single entry expected here; a temporary file left beside it would
  // make the count two.
  EXPECT_EQ(std::distance(fs::directory_iterator(blocked.parent_path()), fs::directory_iterator()), 1);
  EXPECT_EQ(list.Count(), 1) << "the list is built even when its file cannot be written";
}

TEST_F(PluginList, FreesThePluginDataSlotsThroughTheHostsRelease) {
  // Being static, the vector can be used by the lambda below without a capture. It also outlives a
  // run of the test, so it is cleared first in case the test is repeated in one process.
  static std::vector<intptr_t> released;
  released.clear();
  Filter("a.8bf", "A", "a");
  Filter("b.8bf", "B", "b");
  {
    TPSPluginList list;
    list.SetDataRelease([](intptr_t h) { released.push_back(h); });
    list.LoadFromDir(dir_, true);
    // Item 1 is B|b after sorting. Item 0 keeps its 0, and the check after the block expects 42
    // alone, so an empty slot must not reach the release function. The inner block ends the list's
    // life before that check.
    list.Items(1).PluginData = 42;
  }
  EXPECT_EQ(released, (std::vector<intptr_t>{42}));
}

}  // namespace
