#pragma once
// The host side of the filter plug-in interface for one filter at a time:
// loads the filter's module, fills the filter record with this host's
// choices, calls the entry point with the selectors in order (parameters,
// prepare, start, continue while the plug-in asks for data, finish), serves
// its requests for picture data and writes the filtered pixels back into a
// 32-bit working picture.
//
// Every request of a plug-in is hostile: rectangles are clipped to the
// picture, planes, rates and block sizes checked before a block is made,
// handles capped by the memory limit. A request that cannot be served ends
// the run with EPluginError and the working picture as it was; nothing is
// ever written outside a buffer. One thread; one run at a time in the
// process (the callbacks find their host through one "current host").
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "filterhost/FilterApi.h"
#include "filterhost/PluginModule.h"
#include "filterhost/PluginProperties.h"

namespace filterhost {

// A 32-bit picture: blue, green, red, alpha bytes per pixel, rows top down.
struct TBitmap32 {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;

  TBitmap32() = default;
  TBitmap32(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h) * 4, 0) {}
  uint8_t* Pixel(int x, int y) { return pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 4; }
  const uint8_t* Pixel(int x, int y) const { return pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 4; }
  bool operator==(const TBitmap32&) const = default;
};

// A plug-in error: the text of the interface's result code.
class EPluginError : public std::runtime_error {
public:
  EPluginError(int code, const std::string& text) : std::runtime_error(text), code_(code) {}
  int Code() const { return code_; }

private:
  int code_;
};

// The text for a result code ("Unknown plug-in error." for codes we do not
// know); empty for success and for the codes that mean "cancelled".
std::string PluginErrorText(int code);
// Codes raised by the host itself, not by a plug-in.
constexpr int kErrModuleNotFound = -30000;
constexpr int kErrBadRequest = -30001;
constexpr int kErrPictureTooLarge = -30002;

struct TRect16 {
  int16_t top = 0, left = 0, bottom = 0, right = 0;
  bool Empty() const { return !(left < right && top < bottom); }
};

class TPSFilterHost {
public:
  TPSFilterHost();
  ~TPSFilterHost();
  TPSFilterHost(const TPSFilterHost&) = delete;
  TPSFilterHost& operator=(const TPSFilterHost&) = delete;

  // Loads the filter's module and finds the entry point its property list
  // names; false when either is missing (a later run then fails).
  bool LoadPlugin(TPIPLManager& manager);
  void UnloadPlugin();
  bool Loaded() const { return entry_ != nullptr; }

  // One run over Buffer (InBuffer must hold the same picture). True on
  // success, false when the plug-in or the user cancelled (Buffer is then the
  // source again); EPluginError for an error (Buffer likewise restored).
  bool ExecuteFilter();
  void ExecuteAbout();

  // The saved parameters as a file, and back.
  bool SaveParameters(const std::filesystem::path& file, std::string* error = nullptr) const;
  bool LoadParameters(const std::filesystem::path& file, std::string* error = nullptr);

  // The working picture (receives the result) and the source as it was.
  TBitmap32* Buffer = nullptr;
  TBitmap32 InBuffer;
  // Selection: one byte per pixel of Buffer, 255 = selected; nullptr = none.
  const std::vector<uint8_t>* Mask = nullptr;

  bool DisplayOutput = false;       // OnBufferChanged after every write-back
  bool ExecuteLastFilter = false;   // saved parameters, no parameters selector
  int FilterCase = 3;               // which 'fici' entry decides autoMask
  uint32_t ForeColor = 0, BackColor = 0;  // red in the low byte; 0 = black
  intptr_t HostHandle = 0;          // window handle given to the plug-in
  void* DescriptorParams = nullptr;
  bool German = false;              // language of the host's own error texts

  std::function<void()> OnAdvanceState;
  std::function<void(int32_t done, int32_t total)> OnProgress;
  std::function<void(bool& abort)> OnTestAbort;
  std::function<void(psapi::ColorServicesInfo& info)> OnColorServices;
  std::function<void(const psapi::PSPixelMap* source, const psapi::VRect* srcRect, int32_t dstRow, int32_t dstCol,
                     void* platformContext)>
      OnDisplayPixels;
  std::function<void(psapi::OSType signature, psapi::OSType key, int32_t index, intptr_t& simple,
                     psapi::Handle& complex)>
      OnGetProperty;
  std::function<void(psapi::OSType signature, psapi::OSType key, int32_t index, intptr_t simple,
                     psapi::Handle complex)>
      OnSetProperty;
  // The part of Buffer just written (x, y, width, height), with DisplayOutput.
  std::function<void(int x, int y, int w, int h)> OnBufferChanged;

  TPIPLManager* Manager() const { return manager_; }
  psapi::FilterRecord& FilterRecord() { return record_; }
  psapi::AboutRecord& AboutRecord() { return about_; }
  psapi::Handle Parameters() const { return parameters_; }
  // Memory the plug-in is told it has and may allocate (maxSpace, space()).
  int32_t MaxSpace() const { return maxSpace_; }
  void SetMaxSpace(int32_t bytes);

  // The callbacks' side; public for the callback functions only.
  struct Block {
    std::vector<uint8_t> data;
    TRect16 rect;  // what was requested (and is laid out in data)
    int16_t lo = 0, hi = -1, pre = 0, post = 0;
    int step = 1;
    int rowBytes = 0;
    bool valid = false;
  };
  struct Pending {  // the output block still to be written back
    const Block* block = nullptr;
    TRect16 rect;
    bool valid = false;
  };
  psapi::OSErr AdvanceState();
  void Fail(int code, const std::string& text);  // ends the run after the current call
  bool abort_ = false;

private:
  void fillRecord();
  void freeBlocks();
  void call(int16_t selector);
  void restore();
  bool prepare(Block& block, const TRect16& r, int16_t lo, int16_t hi, int16_t pre, int16_t post, int step,
               void*& data, int32_t& rowBytes, const char* what);
  void writeBack();
  std::string text(const char* german, const char* english) const { return German ? german : english; }

  TPIPLManager* manager_ = nullptr;
  std::unique_ptr<IPluginModule> module_;
  psapi::PluginEntryProc entry_ = nullptr;
  psapi::FilterRecord record_{};
  psapi::AboutRecord about_{};
  psapi::PlatformData platform_{};
  psapi::Str255 errorString_{};
  psapi::Handle parameters_ = nullptr;
  Block in_, out_;
  Pending last_;
  std::vector<uint8_t> maskData_;
  int32_t maxSpace_;
  int failCode_ = 0;
  std::string failText_;
};

}  // namespace filterhost
