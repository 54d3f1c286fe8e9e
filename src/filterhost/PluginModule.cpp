/*
 * Loads a module into the process, looks up its entry point by name and hands both back as one
 * object. That object owns the library handle and gives it up in its destructor, so the pointer
 * from Entry must not be called once the object is gone.
 */
#include "filterhost/PluginModule.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "filterhost/HostFiles.h"

namespace filterhost {

namespace {

#ifdef _WIN32
class TWindowsModule final : public IPluginModule {
public:
  TWindowsModule(HMODULE m, psapi::PluginEntryProc e) : module_(m), entry_(e) {}
  ~TWindowsModule() override { FreeLibrary(module_); }
  psapi::PluginEntryProc Entry() const override { return entry_; }

private:
  HMODULE module_;
  psapi::PluginEntryProc entry_;
};
#else
class TSharedObject final : public IPluginModule {
public:
  TSharedObject(void* h, psapi::PluginEntryProc e) : handle_(h), entry_(e) {}
  ~TSharedObject() override { dlclose(handle_); }
  psapi::PluginEntryProc Entry() const override { return entry_; }

private:
  void* handle_;
  psapi::PluginEntryProc entry_;
};
#endif

}  // namespace

std::unique_ptr<IPluginModule> LoadPluginModule(const std::string& pathUtf8, const std::string& entryName,
                                                std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<IPluginModule> {
    if (error) *error = pathUtf8 + ": " + why;
    return nullptr;
  };
  // Checked before loading, so a filter without an entry name runs none of the module's start-up
  // code.
  if (entryName.empty()) return fail("no entry point named");
#ifdef _WIN32
  // A missing file or drive must not stop the run with a system dialog.
  const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE m = LoadLibraryW(PathFromUtf8(pathUtf8).c_str());
  SetErrorMode(oldMode);
  if (!m) return fail("cannot be loaded (error " + std::to_string(GetLastError()) + ")");
  auto entry = reinterpret_cast<psapi::PluginEntryProc>(reinterpret_cast<void*>(GetProcAddress(m, entryName.c_str())));
  if (!entry) {
    // No object owns the handle yet, so this path has to free it itself.
    FreeLibrary(m);
    return fail("has no entry point " + entryName);
  }
  return std::make_unique<TWindowsModule>(m, entry);
#else
  // RTLD_NOW makes unresolved functions fail here instead of at their first call during a filter
  // run; RTLD_LOCAL keeps the module's symbols from serving libraries loaded later.
  void* h = dlopen(pathUtf8.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    // dlerror may return null, and its text lasts only until a later dl call, so fail copies it
    // into a string at once.
    const char* why = dlerror();
    return fail(why ? why : "cannot be loaded");
  }
  auto entry = reinterpret_cast<psapi::PluginEntryProc>(dlsym(h, entryName.c_str()));
  if (!entry) {
    dlclose(h);
    return fail("has no entry point " + entryName);
  }
  return std::make_unique<TSharedObject>(h, entry);
#endif
}

}  // namespace filterhost
