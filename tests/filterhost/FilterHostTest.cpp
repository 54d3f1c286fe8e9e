// The filter host with real modules: the test plug-ins (tests/plugins) are
// loaded like filters, by path and entry name, and run over a small picture.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cfenv>
#include <cstring>
#include <filesystem>

#include "filterhost/FilterHost.h"
#include "filterhost/HandleTable.h"
#include "filterhost/HostFiles.h"
#include "plugins/TestPlugin.h"

using namespace filterhost;
using testplugin::RecorderState;

namespace {

// The full path under the test plug-in folder, also used by Run to tell whether the wanted module
// is already loaded.
std::string pluginPath(const std::string& module) { return std::string(MERVALO_TEST_PLUGINS) + "/" + module + ".so"; }

// A filter of a test module, as the plug-in list would give it.
std::unique_ptr<TPIPLManager> filterOf(const std::string& module, const std::string& entry) {
  // The host needs the file and the entry name; the entry is stored under wx86, the name property
  // is for display.
  auto m = std::make_unique<TPIPLManager>();
  m->SetPluginName(pluginPath(module));
  m->AddStringProperty(FourCC("name"), module);
  m->AddPropertyEx(FourCC("wx86"), entry);
  return m;
}

// Keeps a test module loaded so that its state can be read between runs.
class TModule {
public:
  // dlopen counts its users and hands every caller the same loaded module. State set through this
  // handle is therefore the state the host's run sees, and it stays readable after the host has
  // let go of the module.
  explicit TModule(const std::string& module) : h_(dlopen(pluginPath(module).c_str(), RTLD_NOW)) {}
  ~TModule() {
    if (h_) dlclose(h_);
  }
  template <class F>
  F* Symbol(const char* name) const {
    // F is a function type, so the result can be called at once. It is null when the module or the
    // symbol was not found.
    return h_ ? reinterpret_cast<F*>(dlsym(h_, name)) : nullptr;
  }

private:
  void* h_;
};

// 6 x 4 pixels, every byte different, alpha 200.
TBitmap32 picture() {
  TBitmap32 b(6, 4);
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      uint8_t* p = b.Pixel(x, y);
      // The byte order in memory is blue, green, red, alpha, so index 2 is red in the checks
      // below.
      p[0] = uint8_t(10 * x + 1);      // blue
      p[1] = uint8_t(20 * y + 2 + x);  // green
      p[2] = uint8_t(100 + 3 * x + y);  // red
      p[3] = 200;
    }
  return b;
}

// The host reads the source from InBuffer, a copy, and writes its result through the pointer
// Buffer into work_. Assigning to work_ later keeps that pointer valid, because the object itself
// stays where it is.
class FilterHost : public ::testing::Test {
protected:
  void SetUp() override {
    work_ = picture();
    host_.Buffer = &work_;
    host_.InBuffer = work_;
  }
  // Loads module's entry and runs it; the filter stays for later runs.
  bool Run(const std::string& module, const std::string& entry) {
    // The filter is reloaded only when the module or entry differs. A repeated run thus keeps the
    // same manager with its PluginData, which the tests of consecutive runs rely on.
    if (!filter_ || filter_->PluginName() != pluginPath(module) || filter_->Entrypoint() != entry) {
      filter_ = filterOf(module, entry);
      EXPECT_TRUE(host_.LoadPlugin(*filter_)) << module << " " << entry;
    }
    // The result is true for a finished run and false for a cancelled one; errors leave as
    // EPluginError.
    return host_.ExecuteFilter();
  }
  // The text of the error a run ends with ("" when it ends without one).
  std::string RunError(const std::string& module, const std::string& entry) {
    // A cancelled run also gives an empty text, since it returns false without throwing.
    try {
      Run(module, entry);
    } catch (const EPluginError& e) {
      return e.what();
    }
    return {};
  }
  TBitmap32 work_;
  TPSFilterHost host_;
  std::unique_ptr<TPIPLManager> filter_;
};

// Three runs of one loaded filter: a normal one that makes parameters, one with ExecuteLastFilter
// that reuses them, and a normal one that replaces them. Selector 1, the parameters call, is
// missing only from the second.
TEST_F(FilterHost, RunsTheSelectorsInOrderAndExecuteLastSkipsTheParameters) {
  TModule mod("Recorder");
  auto* state = mod.Symbol<RecorderState*()>("RecorderStateOf")();
  *state = RecorderState{};
  ASSERT_TRUE(Run("Recorder", "RecorderMain"));
  ASSERT_EQ(std::vector<int16_t>(state->selectors, state->selectors + state->count), (std::vector<int16_t>{1, 2, 3, 5}));
  // The handle is kept to prove later that the second run passes this very one and that the third
  // frees it.
  const psapi::Handle saved = host_.Parameters();
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(state->parameters[0], nullptr) << "a fresh run starts without parameters";
  EXPECT_EQ(state->parameters[1], saved);
  EXPECT_EQ(state->parameterValue, 0x5eed);

  *state = RecorderState{};
  host_.ExecuteLastFilter = true;
  ASSERT_TRUE(Run("Recorder", "RecorderMain"));
  EXPECT_EQ(std::vector<int16_t>(state->selectors, state->selectors + state->count), (std::vector<int16_t>{2, 3, 5}));
  EXPECT_EQ(state->parameters[0], saved) << "the same handle, not a copy";
  EXPECT_EQ(state->parameterValue, 0x5eed);
  EXPECT_EQ(host_.Parameters(), saved);
  EXPECT_EQ(state->dataSlot, 7) << "the filter's data slot lives on between runs";
  EXPECT_EQ(filter_->PluginData, 7);

  // A normal run again frees the old parameters before asking anew.
  host_.ExecuteLastFilter = false;
  ASSERT_TRUE(Run("Recorder", "RecorderMain"));
  EXPECT_FALSE(PluginMemory().Valid(reinterpret_cast<uintptr_t>(saved)));
  EXPECT_EQ(work_, picture()) << "a filter that asked for nothing changed nothing";
}

TEST_F(FilterHost, TheRecordCarriesTheHostsChoices) {
  TModule mod("Recorder");
  auto* state = mod.Symbol<RecorderState*()>("RecorderStateOf")();
  *state = RecorderState{};
  host_.ForeColor = 0x0000ff;  // red, in the low byte
  host_.BackColor = 0x102030;
  host_.HostHandle = 0x1234;
  // The rounding mode is made unusual first, so that both the switch to nearest for the plug-in
  // and the return to the caller's mode can be seen.
  std::fesetround(FE_DOWNWARD);
  ASSERT_TRUE(Run("Recorder", "RecorderMain"));
  EXPECT_EQ(std::fegetround(), FE_DOWNWARD) << "the host's rounding is back";
  // The mode belongs to the whole thread and would otherwise stay in force for the tests that
  // follow.
  std::fesetround(FE_TONEAREST);
  EXPECT_EQ(state->rounding, FE_TONEAREST) << "plug-ins run rounding to nearest";

  const psapi::FilterRecord& f = state->snapshot;
  EXPECT_EQ(f.imageSize.h, 6);
  EXPECT_EQ(f.imageSize.v, 4);
  EXPECT_EQ(f.wholeSize.h, 6);
  // Three planes only: the picture's alpha is not offered to the plug-in.
  EXPECT_EQ(f.planes, 3);
  EXPECT_EQ(f.filterRect.bottom, 4);
  EXPECT_EQ(f.filterRect.right, 6);
  EXPECT_EQ(f.imageMode, 3);
  EXPECT_EQ(f.hostSig, FourCC("ORBL"));
  // The resolution is fixed point with 16 fraction bits: 0x480000 / 65536 = 72.
  EXPECT_EQ(f.imageHRes, 0x480000);
  EXPECT_EQ(f.imageVRes, 0x480000);
  EXPECT_EQ(f.filterCase, 2);
  EXPECT_EQ(f.dummyPlaneValue, -1);
  EXPECT_TRUE(f.cannotUndo);
  EXPECT_FALSE(f.haveMask);
  EXPECT_FALSE(f.autoMask);
  EXPECT_FALSE(f.supportsDummyChannels || f.supportsAlternateLayouts || f.supportsAbsolute || f.wantsAbsolute ||
               f.supportsPadding || f.isFloating);
  EXPECT_EQ(f.depth, 8);
  EXPECT_EQ(f.inNonLayerPlanes, 3);
  EXPECT_EQ(f.outNonLayerPlanes, 3);
  EXPECT_EQ(f.absNonLayerPlanes, 3);
  EXPECT_EQ(f.inLayerPlanes, 0);
  EXPECT_EQ(f.inTileHeight, 4);
  EXPECT_EQ(f.maskTileWidth, 6);
  EXPECT_EQ(f.maxSpace, PhysicalMemoryClamped());
  EXPECT_GT(f.maxSpace, 0);
  EXPECT_EQ(f.bufferSpace, 0);
  EXPECT_EQ(f.foreColor[0], 255);
  EXPECT_EQ(f.foreColor[1], 0);
  // Colours are split from the low byte up, so 0x102030 gives 0x30, 0x20, 0x10.
  EXPECT_EQ(f.backColor[0], 0x30);
  EXPECT_EQ(f.backColor[2], 0x10);
  const intptr_t hwnd = static_cast<psapi::PlatformData*>(f.platformData)->hwnd;
  EXPECT_EQ(hwnd, 0x1234);
  // Pointer fields of the packed record are compared as values, never bound to references.
  ASSERT_TRUE(f.bufferProcs != nullptr);
  EXPECT_EQ(f.bufferProcs->bufferProcsVersion, 2);
  EXPECT_EQ(f.bufferProcs->numBufferProcs, 5);
  EXPECT_EQ(f.handleProcs->handleProcsVersion, 1);
  EXPECT_EQ(f.handleProcs->numHandleProcs, 7);
  EXPECT_EQ(f.propertyProcs->propertyProcsVersion, 1);
  EXPECT_EQ(f.propertyProcs->numPropertyProcs, 2);
  EXPECT_TRUE(f.sSPBasic != nullptr && f.errorString != nullptr);
  EXPECT_TRUE(f.abortProc && f.progressProc && f.advanceState && f.displayPixels && f.colorServices);
  EXPECT_TRUE(f.hostProc == nullptr);
}

// The recorder asks for two bands one after the other. If the second pointer lies exactly two rows
// behind the first, both point into one block and nothing was copied again.
TEST_F(FilterHost, ARequestInsideTheBufferedBlockIsServedWithoutACopy) {
  TModule mod("Recorder");
  auto* state = mod.Symbol<RecorderState*()>("RecorderStateOf")();
  *state = RecorderState{};
  // The flag is set after the reset, which would clear it.
  state->flags = testplugin::kBands;
  ASSERT_TRUE(Run("Recorder", "RecorderMain"));
  EXPECT_EQ(state->inRowBytes, 3 * 6);
  ASSERT_NE(state->inData[0], nullptr);
  // A row has 6 pixels of 3 bytes, 18 in all, so the second band begins 36 bytes further on.
  EXPECT_EQ(state->inData[1], static_cast<const uint8_t*>(state->inData[0]) + 2 * 18);
}

TEST_F(FilterHost, PlaneOneOnlyGivesTheGreenBytes) {
  TModule mod("GreenPlane");
  ASSERT_TRUE(Run("GreenPlane", "GreenMain"));
  int32_t rowBytes = 0, columnBytes = 0;
  const uint8_t* seen = mod.Symbol<const uint8_t*(int32_t*, int32_t*)>("GreenSeen")(&rowBytes, &columnBytes);
  // One plane is packed without gaps: one byte per pixel and six per row, not every third byte of
  // a wider row.
  EXPECT_EQ(rowBytes, 6);
  EXPECT_EQ(columnBytes, 1);
  const TBitmap32 src = picture();
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) ASSERT_EQ(seen[y * 6 + x], src.Pixel(x, y)[1]) << x << "," << y;
}

// The filter asks for the whole picture at once, so exactly one change of 6 x 4 pixels is
// announced. The colour bytes are inverted, while the fourth byte stays 200.
TEST_F(FilterHost, AWholePictureOutputIsWrittenBackOnceWithAlphaKept) {
  std::vector<std::array<int, 4>> writes;
  host_.DisplayOutput = true;
  // The events are set before the run and write into local vectors that outlive it.
  host_.OnBufferChanged = [&](int x, int y, int w, int h) { writes.push_back({x, y, w, h}); };
  std::vector<std::pair<int, int>> progress;
  host_.OnProgress = [&](int32_t done, int32_t total) { progress.push_back({done, total}); };
  ASSERT_TRUE(Run("Invert", "PluginMain"));
  EXPECT_EQ(writes, (std::vector<std::array<int, 4>>{{0, 0, 6, 4}}));
  EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}}));
  // The source is built anew because work_ now holds the result.
  const TBitmap32 src = picture();
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x)
      for (int c = 0; c < 4; ++c)
        ASSERT_EQ(work_.Pixel(x, y)[c], c == 3 ? 200 : 255 - src.Pixel(x, y)[c]) << x << "," << y << " byte " << c;
}

TEST_F(FilterHost, AutoMaskMixesTheResultWithTheSourceByTheSelection) {
  // Black picture: the inverted value is 255, so the result shows the mix.
  work_ = TBitmap32(3, 1);
  // InBuffer must follow work_, or the host would still read the 6 x 4 picture of SetUp.
  host_.InBuffer = work_;
  // One byte per pixel. The source is 0 and the result 255, so each mixed value equals its mask:
  // 255 * 128 / 255 = 128.
  const std::vector<uint8_t> mask = {0, 128, 255};
  // The host keeps only a pointer, so the vector has to live as long as runs use it.
  host_.Mask = &mask;
  ASSERT_TRUE(Run("Invert", "PluginMain"));
  EXPECT_EQ(work_.Pixel(0, 0)[2], 0) << "unselected keeps the source";
  EXPECT_EQ(work_.Pixel(1, 0)[2], 128) << "half selected, rounded";
  EXPECT_EQ(work_.Pixel(2, 0)[1], 255) << "selected takes the result";

  // A filter that writes outside the selection says so in its filter case
  // table: the host then leaves its output as it is.
  TFICITable fici{};
  // The constant is a bit position, so it is shifted into a flag.
  fici[2].flags1 = 1 << psapi::PIFilterWritesOutsideSelectionBit;
  filter_->AddFICIProperty(FourCC("fici"), fici);
  // The first run left its mix in work_; the second starts from the source again.
  work_ = host_.InBuffer;
  ASSERT_TRUE(host_.ExecuteFilter());
  // This pixel has mask 0 and stayed 0 in the first run; now the plug-in's 255 stands unmixed.
  EXPECT_EQ(work_.Pixel(0, 0)[0], 255);
}

// The code -128 and the positive code 1 both count as a cancel: ExecuteFilter returns false
// instead of throwing, and the same cleanup follows as after a cancelled dialog.
TEST_F(FilterHost, ACancelInTheDialogLeavesThePictureAndFreesTheParameters) {
  // The count is taken before the first run, so a handle left behind in any round makes a later
  // comparison fail.
  const size_t handles = PluginMemory().Count();
  struct Case {
    const char* module;
    const char* entry;
    int16_t code;
  };
  for (const Case& c : {Case{"Cancel", "CancelMain", 0}, Case{"ErrorCode", "ErrorMain", -128},
                        Case{"ErrorCode", "ErrorMain", 1}}) {
    TModule mod(c.module);
    // Code 0 marks the module whose entry cancels by itself and needs no code set.
    if (c.code) mod.Symbol<void(int16_t)>("SetErrorCode")(c.code);
    // The byte is 1 in the source. Setting 99 makes the restore visible; an untouched buffer would
    // otherwise look just like a restored one.
    work_.Pixel(0, 0)[0] = 99;  // the working picture differs from the source
    EXPECT_FALSE(Run(c.module, c.entry)) << c.module << " " << c.code;
    EXPECT_EQ(work_, picture()) << "Buffer is the source again";
    EXPECT_EQ(host_.Parameters(), nullptr);
    EXPECT_EQ(PluginMemory().Count(), handles) << "the parameters made before the cancel are freed";
  }
}

// Known codes have texts of their own, and an unknown one such as -7777 gets the general text. For
// 0 and -128, success and cancel, the text is empty.
TEST_F(FilterHost, ErrorCodesRaiseTheirTexts) {
  struct Case {
    int16_t code;
    const char* text;
  };
  const Case cases[] = {
      {-43, "File not found; Folder not found; Edition container not found; Target not found"},
      {-7777, "Unknown plug-in error."},
      {-30900, "The plug-in requires services not provided by this host."},
      {-108, "Ran out of memory [not enough room in heap zone]"},
  };
  TModule mod("ErrorCode");
  for (const Case& c : cases) {
    mod.Symbol<void(int16_t)>("SetErrorCode")(c.code);
    // The source has 104 here (100 + 3 + 1), so the comparison after the error proves that the
    // picture was put back.
    work_.Pixel(1, 1)[2] = 0;
    EXPECT_EQ(RunError("ErrorCode", "ErrorMain"), c.text) << c.code;
    EXPECT_EQ(work_, picture());
  }
  EXPECT_EQ(PluginErrorText(0), "");
  EXPECT_EQ(PluginErrorText(-128), "");
}

TEST_F(FilterHost, BadRectanglesEndTheRunAndOverhangsAreClipped) {
  // Neither a rectangle outside the picture nor a bad plane range may reach the pixels: the run
  // ends with an error and the source is in place again.
  for (const char* entry : {"OutsideMain", "PlanesMain"}) {
    const std::string error = RunError("BadRect", entry);
    EXPECT_NE(error.find("bad picture data"), std::string::npos) << entry << ": " << error;
    EXPECT_EQ(work_, picture()) << entry;
  }
  // Reaching past the right and bottom edge: the block is the plug-in's to
  // fill, but only the part on the picture is written back.
  ASSERT_TRUE(Run("BadRect", "OverhangMain"));
  const TBitmap32 src = picture();
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) {
      // The block starts at (3, 2), so of its area only columns 3 to 5 and rows 2 to 3 lie on the
      // picture and take the value 7.
      const bool inside = y >= 2 && x >= 3;
      for (int c = 0; c < 3; ++c) ASSERT_EQ(work_.Pixel(x, y)[c], inside ? 7 : src.Pixel(x, y)[c]) << x << "," << y;
    }
}

TEST_F(FilterHost, AMissingModuleOrEntryFailsTheRun) {
  struct Case {
    std::string path, entry;
  };
  // A file that does not exist, a symbol the module lacks and an empty entry name all make
  // LoadPlugin return false.
  for (const Case& c : {Case{pluginPath("Nowhere"), "PluginMain"}, Case{pluginPath("Invert"), "NoSuchEntry"},
                        Case{pluginPath("Invert"), ""}}) {
    TPIPLManager m;
    m.SetPluginName(c.path);
    m.AddPropertyEx(FourCC("wx86"), c.entry);
    EXPECT_FALSE(host_.LoadPlugin(m)) << c.path << " " << c.entry;
    // The text is chosen when the run fails, so the language can change between two runs without
    // loading again.
    for (bool german : {false, true}) {
      host_.German = german;
      try {
        host_.ExecuteFilter();
        // Reached only when nothing was thrown, which would otherwise pass unnoticed.
        ADD_FAILURE() << "a run without a module succeeded";
      } catch (const EPluginError& e) {
        EXPECT_EQ(std::string(e.what()), german ? "Plugin-Modul oder Einsprungpunkt nicht gefunden"
                                                : "Plug-in module or entry point not found");
      }
    }
    EXPECT_EQ(work_, picture());
  }
}

TEST_F(FilterHost, TheAbortQuestionAndPropertiesAnswerThroughTheEvents) {
  TModule mod("Recorder");
  auto* state = mod.Symbol<RecorderState*()>("RecorderStateOf")();
  *state = RecorderState{};
  state->flags = testplugin::kAskAbort | testplugin::kProperty;
  ASSERT_TRUE(Run("Recorder", "RecorderMain"));
  // Without handlers the host answers for itself: go on, and property not available.
  EXPECT_EQ(state->abortAnswer, 0) << "no event: never stop";
  EXPECT_EQ(state->propertyResult, psapi::errPlugInHostInsufficient);

  host_.OnTestAbort = [](bool& abort) { abort = true; };
  host_.OnGetProperty = [](psapi::OSType sig, psapi::OSType key, int32_t, intptr_t& simple, psapi::Handle&) {
    // The answer goes out through the reference. Any other key is left unanswered.
    if (sig == FourCC("8BIM") && key == FourCC("numL")) simple = 42;
  };
  // Only the counter goes back to zero. Resetting the whole state would clear the flags, and the
  // recorder would ask nothing.
  state->count = 0;
  EXPECT_FALSE(Run("Recorder", "RecorderMain")) << "a stop asked for cancels";
  EXPECT_EQ(state->abortAnswer, 1);
  EXPECT_EQ(state->propertyResult, psapi::noErr);
  EXPECT_EQ(state->propertyValue, 42);
  // The stop is asked for during Start, so no later selector may follow it.
  EXPECT_EQ(state->selectors[state->count - 1], psapi::filterSelectorStart) << "nothing after the stop";
  EXPECT_EQ(work_, picture());
}

TEST_F(FilterHost, ColourServicesAndShownPixelsReachTheEvents) {
  TModule mod("Recorder");
  auto* state = mod.Symbol<RecorderState*()>("RecorderStateOf")();
  *state = RecorderState{};
  state->flags = testplugin::kColor | testplugin::kDisplay;
  int colorCalls = 0;
  std::vector<std::pair<int32_t, int32_t>> shown;
  // The counter grows only when the third component is 3, so it shows that the plug-in's values
  // arrived and not just that a call was made.
  host_.OnColorServices = [&](psapi::ColorServicesInfo& info) { colorCalls += info.colorComponents[2] == 3; };
  host_.OnDisplayPixels = [&](const psapi::PSPixelMap*, const psapi::VRect*, int32_t row, int32_t col, void*) {
    shown.push_back({row, col});
  };
  ASSERT_TRUE(Run("Recorder", "RecorderMain"));
  EXPECT_EQ(colorCalls, 1);
  EXPECT_EQ(state->colorResult, psapi::noErr);
  EXPECT_EQ(state->colorInfo.infoSize, int32_t(sizeof(psapi::ColorServicesInfo)));
  EXPECT_EQ(state->colorInfo.sourceSpace, 0);
  EXPECT_EQ(state->colorInfo.resultSpace, 0);
  EXPECT_EQ(state->colorInfo.colorComponents[3], 4) << "the components are the plug-in's";
  EXPECT_EQ(shown, (std::vector<std::pair<int32_t, int32_t>>{{10, 20}, {10, 20}}));
  EXPECT_EQ(state->displayResult, psapi::noErr);
  EXPECT_EQ(state->displayOutsideResult, psapi::paramErr) << "a rectangle outside the pixel map is refused";
}

// The parameters of one host are saved and read by a second one, which never asked the plug-in for
// any. The value 0x5eed can therefore reach the plug-in only through the file.
TEST_F(FilterHost, ParametersGoToAFileAndBack) {
  TModule mod("Recorder");
  auto* state = mod.Symbol<RecorderState*()>("RecorderStateOf")();
  *state = RecorderState{};
  ASSERT_TRUE(Run("Recorder", "RecorderMain"));
  // The process id keeps test runs at the same time from sharing a file.
  const auto file = std::filesystem::temp_directory_path() / ("mv_params_" + std::to_string(::getpid()));
  std::string error;
  ASSERT_TRUE(host_.SaveParameters(file, &error)) << error;
  EXPECT_EQ(std::filesystem::file_size(file), 8u);

  TPSFilterHost other;
  TBitmap32 pic = picture();
  other.Buffer = &pic;
  other.InBuffer = pic;
  ASSERT_TRUE(other.LoadParameters(file, &error)) << error;
  // A normal run would ask the plug-in for new parameters, and the loaded ones would not be
  // tested.
  other.ExecuteLastFilter = true;
  ASSERT_TRUE(other.LoadPlugin(*filter_));
  *state = RecorderState{};
  ASSERT_TRUE(other.ExecuteFilter());
  EXPECT_EQ(state->parameterValue, 0x5eed);
  // A missing file is reported by the return value, not by an exception.
  EXPECT_FALSE(other.LoadParameters(file.string() + ".missing", &error));
  std::filesystem::remove(file);
}

// The memory services as a plug-in sees them, through the record's tables.
TEST_F(FilterHost, HandlesAndBuffersAreZeroFilledIdsWithinTheLimit) {
  TModule mod("Recorder");
  auto* state = mod.Symbol<RecorderState*()>("RecorderStateOf")();
  *state = RecorderState{};
  ASSERT_TRUE(Run("Recorder", "RecorderMain"));
  // The tables are used after the run has ended. The recorder's copy of the record holds pointers
  // to them, and host_ is still alive.
  const psapi::HandleProcs& hp = *state->snapshot.handleProcs;
  const psapi::BufferProcs& bp = *state->snapshot.bufferProcs;

  psapi::Handle h = hp.newProc(10);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(h) & 1, 1u) << "ids are odd: never an aligned pointer";
  EXPECT_EQ(hp.getSizeProc(h), 10);
  char* p = hp.lockProc(h, false);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::count(p, p + 10, 0), 10);
  std::memcpy(p, "abcdefghij", 10);
  EXPECT_EQ(PluginMemory().LockCount(reinterpret_cast<uintptr_t>(h)), 1);
  // The block grows while it is locked. The pointer from before is not used again; a second lock
  // fetches the current one, because the contents may have moved.
  EXPECT_EQ(hp.setSizeProc(h, 20), psapi::noErr);
  p = hp.lockProc(h, false);
  EXPECT_EQ(std::string(p, 12), std::string("abcdefghij\0\0", 12)) << "contents kept, the rest zero";
  hp.disposeProc(h);  // still locked twice: unlocked, then freed
  EXPECT_EQ(hp.getSizeProc(h), 0);
  EXPECT_EQ(hp.lockProc(h, false), nullptr) << "a freed id is refused";
  hp.disposeProc(nullptr);
  // The made-up id is odd like a real one, so being odd is not enough to be accepted.
  hp.unlockProc(reinterpret_cast<psapi::Handle>(uintptr_t(0x12345)));  // made up: ignored
  EXPECT_EQ(hp.newProc(-1), nullptr);

  psapi::BufferID b = nullptr;
  // A buffer of size 0 is refused with an error, and a handle of negative size with null.
  EXPECT_EQ(bp.allocateProc(0, &b), psapi::nilHandleErr);
  host_.SetMaxSpace(1000);
  EXPECT_EQ(bp.spaceProc(), 1000);
  // 2000 is more than the limit of 1000 by itself; the output id stays null.
  EXPECT_EQ(bp.allocateProc(2000, &b), psapi::memFullErr);
  EXPECT_EQ(b, nullptr);
  ASSERT_EQ(bp.allocateProc(500, &b), psapi::noErr);
  EXPECT_NE(bp.lockProc(b, true), nullptr);
  // Handles and buffers draw on one limit: 500 already in use plus 600 makes 1100, over 1000. Once
  // the buffer is freed below, the same request fits.
  EXPECT_EQ(hp.newProc(600), nullptr) << "all blocks together stay within the limit";
  bp.unlockProc(b);
  bp.freeProc(b);
  EXPECT_NE(h = hp.newProc(600), nullptr);
  hp.disposeProc(h);

  const psapi::SPBasicSuite& sp = *state->snapshot.sSPBasic;
  // The pointer starts out non-null, so the null check after the refused call proves that the host
  // cleared it.
  const void* suite = &sp;
  EXPECT_EQ(sp.AcquireSuite("PS Channel Ports Suite", 1, &suite), psapi::errPlugInHostInsufficient);
  EXPECT_EQ(suite, nullptr);
  void* block = nullptr;
  // ASSERT, since the block is freed next and must have been made.
  ASSERT_EQ(sp.AllocateBlock(64, &block), 0);
  ASSERT_NE(block, nullptr) << "a block reported as made is there";
  EXPECT_EQ(sp.FreeBlock(block), 0);
  EXPECT_TRUE(sp.IsEqual("abc", "abc"));
  EXPECT_FALSE(sp.IsEqual("abc", "abd"));
}

TEST(PhysicalMemory, FitsTheInterfacesThirtyTwoBits) {
  const int32_t m = PhysicalMemoryClamped();
  // Memory sizes can exceed the 32-bit field. Cut off instead of clamped, 3 GB would turn negative
  // and 4 GB would become 0; both fail here.
  EXPECT_GT(m, 0);
  EXPECT_LE(m, INT32_MAX);
}

}  // namespace
