// The inverting test filter as the mingw-w64 linker and resource compiler
// made it: a real Windows module, listed by the module reader. Runs when the
// Windows build has made one (CTest names it in MERVALO_WINDOWS_MODULE).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "filterhost/PluginList.h"

using namespace filterhost;

namespace {

TEST(WindowsModule, IsListedWithItsMachineTypeAndEntry) {
  const char* module = std::getenv("MERVALO_WINDOWS_MODULE");
  const char* machine = std::getenv("MERVALO_WINDOWS_MACHINE");
  if (!module || !machine) GTEST_SKIP() << "no Windows build of the test filter";
  TPSPluginList list;
  ASSERT_TRUE(list.ReadPluginInfo(std::filesystem::path(module)));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.ListLines(), std::vector<std::string>{"Mervalo Test|Invert"});
  EXPECT_EQ(list.Items(0).Machine, std::string(machine) == "x86_64" ? TMachine::x86_64 : TMachine::i386);
  EXPECT_EQ(list.Items(0).Entrypoint(), "PluginMain");
  EXPECT_EQ(list.Items(0).Kind(), FourCC("8BFM"));
}

}  // namespace
