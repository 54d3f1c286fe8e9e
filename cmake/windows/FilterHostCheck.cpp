// Lists the filters below a folder and, given an index, runs that filter
// on a small grey picture (64 in every channel), as the host programs will.
#include <cstdio>
#include <cwchar>

#include "filterhost/FilterHost.h"
#include "filterhost/HandleTable.h"
#include "filterhost/HostFiles.h"
#include "filterhost/PluginList.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fputs("usage: filterhost_check FOLDER LISTFILE [INDEX]\n", stderr);
    return 2;
  }
  filterhost::TPSPluginList list;
  list.SetDataRelease(filterhost::ReleasePluginData);
  std::string error;
  const bool ok = filterhost::Read_Plugins(list, argv[1], argv[2], &error);
  for (const std::string& line : list.ListLines()) std::printf("%s\n", line.c_str());
  if (!ok) std::fprintf(stderr, "%s\n", error.c_str());
  if (argc < 4) return ok ? 0 : 1;

  const int index = int(std::wcstol(argv[3], nullptr, 10));
  if (index < 0 || index >= list.Count()) return 1;
  filterhost::TBitmap32 picture(4, 4);
  for (auto& byte : picture.pixels) byte = 64;
  filterhost::TPSFilterHost host;
  host.Buffer = &picture;
  host.InBuffer = picture;
  host.LoadPlugin(list.Items(index));
  try {
    if (!host.ExecuteFilter()) return 1;
  } catch (const filterhost::EPluginError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::printf("first pixel %d %d %d\n", picture.pixels[0], picture.pixels[1], picture.pixels[2]);
  return 0;
}
