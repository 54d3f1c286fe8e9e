#pragma once
// Loading the code of one filter module and finding its entry point. The
// native build loads shared objects (the test plug-ins) with dlopen; the
// Windows build loads .8bf modules with LoadLibraryW. Both look the entry
// up by the name the filter's property list gives.
#include <memory>
#include <string>

#include "filterhost/FilterApi.h"

namespace filterhost {

class IPluginModule {
public:
  virtual ~IPluginModule() = default;  // unloads the module
  virtual psapi::PluginEntryProc Entry() const = 0;
};

// nullptr (and *error) when the module cannot be loaded or has no such entry.
std::unique_ptr<IPluginModule> LoadPluginModule(const std::string& pathUtf8, const std::string& entryName,
                                                std::string* error = nullptr);

}  // namespace filterhost
