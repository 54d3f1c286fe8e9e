// Lists the filters below a folder, as the host programs will: links the
// whole listing path of the core into a Windows program.
#include <cstdio>

#include "filterhost/HostFiles.h"
#include "filterhost/PluginList.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fputs("usage: filterhost_linkcheck FOLDER LISTFILE\n", stderr);
    return 2;
  }
  filterhost::TPSPluginList list;
  std::string error;
  const bool ok = filterhost::Read_Plugins(list, argv[1], argv[2], &error);
  for (const std::string& line : list.ListLines()) std::printf("%s\n", line.c_str());
  if (!ok) std::fprintf(stderr, "%s\n", error.c_str());
  return ok ? 0 : 1;
}
