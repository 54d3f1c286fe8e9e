// The plug-in host programs' Windows build (MV_PlugHost32.exe,
// MV_PlugHost64.exe, run under Wine by the main program): the same tokens,
// list files and exit codes as the Linux build, over the portable host core
// without Qt. The picture comes from and goes back to the clipboard store's
// picture.png, read and written through the Windows imaging component; the
// store folder and the program folder come in the environment as Windows
// paths (MERVALO_STORE_WIN, MERVALO_HOME_WIN; without the latter the
// program's own folder). A plain window, a thin strip above the bottom of
// the screen, is the parent a plug-in's dialog needs.
#ifdef _WIN32

#include <windows.h>
#include <wincodec.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "filterhost/FilterHost.h"
#include "filterhost/HandleTable.h"
#include "filterhost/HostFiles.h"
#include "filterhost/PluginList.h"
#include "plughost/PlugHostCommand.h"

#ifndef MERVALO_HOST_BITS
#error "MERVALO_HOST_BITS (32 or 64) names the host being built"
#endif

namespace fs = std::filesystem;
using namespace plughost;

namespace {

constexpr bool kHost64 = MERVALO_HOST_BITS == 64;
constexpr filterhost::TMachine kOwnMachine = kHost64 ? filterhost::TMachine::x86_64 : filterhost::TMachine::i386;
// Pictures larger than this are refused before anything is allocated.
constexpr UINT kMaxSide = 30000;
constexpr unsigned long long kMaxPixels = 1ull << 28;

void say(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
}

std::wstring environment(const wchar_t* name) {
  const DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
  if (n == 0) return {};
  std::wstring v(n, L'\0');
  v.resize(GetEnvironmentVariableW(name, v.data(), n));
  return v;
}

fs::path programFolder() {
  const std::wstring home = environment(L"MERVALO_HOME_WIN");
  if (!home.empty()) return fs::path(home);
  std::wstring exe(MAX_PATH, L'\0');
  exe.resize(GetModuleFileNameW(nullptr, exe.data(), DWORD(exe.size())));
  return fs::path(exe).parent_path();
}

fs::path storeFile() {
  const std::wstring store = environment(L"MERVALO_STORE_WIN");
  return store.empty() ? fs::path() : fs::path(store) / L"picture.png";
}

void clearStore() {
  const fs::path f = storeFile();
  if (!f.empty()) DeleteFileW(f.c_str());
}

// COM objects released on every way out.
template <class T>
struct TRef {
  T* p = nullptr;
  ~TRef() {
    if (p) p->Release();
  }
  T** operator&() { return &p; }
  T* operator->() const { return p; }
};

IWICImagingFactory* factory() {
  static IWICImagingFactory* f = [] {
    IWICImagingFactory* made = nullptr;
    CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                     reinterpret_cast<void**>(&made));
    return made;
  }();
  return f;
}

bool readPicture(const fs::path& file, filterhost::TBitmap32& out, std::string* error) {
  IWICImagingFactory* f = factory();
  if (!f) return *error = "no imaging component", false;
  TRef<IWICBitmapDecoder> decoder;
  TRef<IWICBitmapFrameDecode> frame;
  TRef<IWICFormatConverter> converter;
  UINT w = 0, h = 0;
  if (FAILED(f->CreateDecoderFromFilename(file.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                          &decoder)) ||
      FAILED(decoder->GetFrame(0, &frame)) || FAILED(frame->GetSize(&w, &h)))
    return *error = "the store's picture cannot be read", false;
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide || 1ull * w * h > kMaxPixels)
    return *error = "the store's picture is too large", false;
  if (FAILED(f->CreateFormatConverter(&converter)) ||
      FAILED(converter->Initialize(frame.p, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0,
                                   WICBitmapPaletteTypeCustom)))
    return *error = "the store's picture cannot be converted", false;
  filterhost::TBitmap32 pic{int(w), int(h)};
  if (FAILED(converter->CopyPixels(nullptr, w * 4, UINT(pic.pixels.size()), pic.pixels.data())))
    return *error = "the store's picture cannot be decoded", false;
  out = std::move(pic);
  return true;
}

// Written to a file beside the store's picture and renamed over it.
bool writePicture(const fs::path& file, const filterhost::TBitmap32& pic, std::string* error) {
  IWICImagingFactory* f = factory();
  if (!f) return *error = "no imaging component", false;
  const fs::path temp = file.wstring() + L".host.tmp";
  bool ok = false;
  {
    TRef<IWICStream> stream;
    TRef<IWICBitmapEncoder> encoder;
    TRef<IWICBitmapFrameEncode> frame;
    TRef<IPropertyBag2> props;
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    const UINT stride = UINT(pic.width) * 4;
    ok = SUCCEEDED(f->CreateStream(&stream)) && SUCCEEDED(stream->InitializeFromFilename(temp.c_str(), GENERIC_WRITE)) &&
         SUCCEEDED(f->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
         SUCCEEDED(encoder->Initialize(stream.p, WICBitmapEncoderNoCache)) &&
         SUCCEEDED(encoder->CreateNewFrame(&frame, &props)) && SUCCEEDED(frame->Initialize(props.p)) &&
         SUCCEEDED(frame->SetSize(UINT(pic.width), UINT(pic.height))) && SUCCEEDED(frame->SetPixelFormat(&format)) &&
         IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA) &&
         SUCCEEDED(frame->WritePixels(UINT(pic.height), stride, UINT(pic.pixels.size()),
                                      const_cast<BYTE*>(pic.pixels.data()))) &&
         SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
  }
  if (ok) ok = MoveFileExW(temp.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  if (!ok) {
    DeleteFileW(temp.c_str());
    *error = "the result cannot be written to the store";
  }
  return ok;
}

// The strip a plug-in's dialog takes as its parent.
HWND makeStrip() {
  static const wchar_t* kClass = L"MervaloPlugHostStrip";
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kClass;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_HIGHLIGHT + 1);
  RegisterClassW(&wc);
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  HWND strip = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClass, L"Plugin Progress", WS_POPUP, 2, h - 30 - 16,
                               w > 8 ? w - 4 : 100, 16, nullptr, nullptr, wc.hInstance, nullptr);
  if (strip) ShowWindow(strip, SW_SHOWNOACTIVATE);
  return strip;
}

std::string utf8(const std::wstring& w) {
  if (w.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

// The list lines: sorted for the 32-bit host; in the order found, a
// nameless plug-in called by its path, for the 64-bit one.
std::vector<std::string> listLines(const filterhost::TPSPluginList& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.Count(); ++i) {
    std::string line = filterhost::ListLine(list.Items(i));
    if (kHost64 && line.back() == '|') line += list.Items(i).PluginName();
    lines.push_back(line);
  }
  return lines;
}

int list(filterhost::TPSPluginList& plugins, const fs::path& folder) {
  std::string error;
  if (!kHost64) {
    if (filterhost::Read_Plugins(plugins, folder / L"Plug-Ins", folder / L"MVPlugins.mvf", &error)) return exDone;
    say("MVPlugins.mvf: " + error);
    return exFailed;
  }
  plugins.LoadFromDir(folder / L"Plug-Ins", true, false);
  std::string text;
  for (const std::string& line : listLines(plugins)) text += line + "\n";
  if (filterhost::WriteFileAtomic(fs::current_path() / L"PspiItems.mvf", text, &error)) return kHost64ListExit;
  say("PspiItems.mvf: " + error);
  return exFailed;
}

int run(filterhost::TPSPluginList& plugins, int index) {
  if (index < 0 || index >= plugins.Count()) {
    say(std::string(kInvalidIndexText) + ": " + std::to_string(index));
    return exFailed;
  }
  filterhost::TPIPLManager& filter = plugins.Items(index);
  if (filter.Machine != kOwnMachine) {
    say(filter.PluginName() + ": " + filterhost::MachineName(filter.Machine) + ", this host runs " +
        filterhost::MachineName(kOwnMachine));
    return exOtherMachine;
  }
  const fs::path store = storeFile();
  std::string error;
  filterhost::TBitmap32 picture;
  if (store.empty() || !readPicture(store, picture, &error)) {
    say(store.empty() ? "MERVALO_STORE_WIN is not set" : error);
    clearStore();
    return exFailed;
  }
  filterhost::TPSFilterHost host;
  host.Buffer = &picture;
  host.InBuffer = picture;
  host.DisplayOutput = false;
  host.FilterCase = 3;
  HWND strip = makeStrip();
  host.HostHandle = reinterpret_cast<intptr_t>(strip);
  int code = exFailed;
  if (!host.LoadPlugin(filter)) {
    say(filter.PluginName() + ": module or entry point not found");
  } else {
    try {
      code = host.ExecuteFilter() ? exDone : exCancelled;
    } catch (const filterhost::EPluginError& e) {
      say(e.what());
    }
    host.UnloadPlugin();
  }
  host.Buffer = nullptr;
  if (strip) DestroyWindow(strip);
  if (code == exDone && !writePicture(store, picture, &error)) {
    say(error);
    code = exFailed;
  }
  // A cancel or an error leaves no picture: the caller takes that as "nothing done".
  if (code != exDone) clearStore();
  return code;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(utf8(argv[i]));
  const TCommand cmd = ParseCommandLine(args);
  if (cmd.mode == TMode::Refused) {
    say(kRefusedText);
    return exRefused;
  }
  if (cmd.mode == TMode::Run && cmd.badIndex) {
    say(kInvalidIndexText);
    return exFailed;
  }
  filterhost::SetLogSink([](const std::string& line) { say(line); });
  const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  filterhost::TPSPluginList plugins;
  plugins.SetDataRelease(filterhost::ReleasePluginData);
  const fs::path folder = programFolder();
  int code;
  if (cmd.mode == TMode::List) {
    code = list(plugins, folder);
  } else {
    plugins.LoadFromDir(folder / L"Plug-Ins", true, !kHost64);
    if (cmd.mode == TMode::Run) {
      code = run(plugins, cmd.index);
    } else {
      // The test token: the list on standard output, and a run when an index is given.
      for (const std::string& line : listLines(plugins)) std::printf("%s\n", line.c_str());
      code = cmd.index >= 0 ? run(plugins, cmd.index) : exDone;
    }
  }
  if (com) CoUninitialize();
  return code;
}

#endif  // _WIN32
