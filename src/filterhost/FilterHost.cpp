/*
 * Runs a filter plug-in over Buffer by calling its entry point one selector at a time.
 * ExecuteFilter fills the parameter record, then sends parameters, prepare, start, a continue for
 * each round in which a rectangle is still requested, and finish. Between the calls AdvanceState
 * copies the requested pixels from InBuffer into blocks the plug-in works on, and writeBack
 * carries finished output into Buffer. Callbacks find the running host through g_host, which is
 * set just for the length of a run. A module must be loaded first, and InBuffer and Mask must
 * match Buffer in size; a cancel or failure puts the source picture back.
 */
#include "filterhost/FilterHost.h"

#include <algorithm>
#include <cfenv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>

#include "filterhost/HandleTable.h"
#include "filterhost/HostFiles.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace filterhost {

using namespace psapi;

namespace {

struct TErrorText {
  int code;
  const char* text;
};
// Result codes and the texts the user would be given for them.
constexpr TErrorText kErrorTexts[] = {
    {-30901, "A requested property could not be found."},
    {-30900, "The plug-in requires services not provided by this host."},
    {-30101, "The plug-in does not support the current color mode."},
    {-30100, "The plug-in received an erroneous parameter block."},
    {-111, "Attempted to operate on a free block; GetHandleSize failson baseText or substitutionText "
           "[WhichZone failed (applied to free block)]"},
    {-109, "GetHandleSize fails on baseText or substitutionText; NIL master pointer [handle was NIL in "
           "HandleZone or other]"},
    {-108, "Ran out of memory [not enough room in heap zone]"},
    {-50, "Error in user parameter list"},
    {-46, "Volume is locked through software"},
    {-45, "File is locked"},
    {-43, "File not found; Folder not found; Edition container not found; Target not found"},
    {-39, "End of file; no additional data in the format"},
    {-36, "I/O error"},
    {-34, "Disk full"},
    {-23, "Requested read/write permission doesn't match driver's open permission, or Attempt to open RAM "
          "serial Driver failed"},
    {-20, "Driver can't respond to Write call"},
    {-19, "Driver can't respond to Read call"},
};

constexpr int kMaxSide = 32767;  // the record's coordinates are 16 bits
// Upper bound for the dummy planes prepare accepts on either side of the real ones.
constexpr int kMaxDummyPlanes = 8;
// 72 in 16.16 fixed point: 72 * 65536 = 4718592.
constexpr Fixed kDpi72 = 72 << 16;

// Positive results count as cancels too: they give an empty error text, and ExecuteFilter returns
// false instead of throwing.
bool isCancel(int code) { return code == userCanceledErr || code > 0; }

// The callbacks get no context: they reach the one host that runs.
TPSFilterHost* g_host = nullptr;

// Puts the previous host back on destruction, also when an exception leaves the run, so a run
// started from inside another one's callback hands control back to the outer host.
struct TCurrentHost {
  explicit TCurrentHost(TPSFilterHost* h) : old(g_host) { g_host = h; }
  ~TCurrentHost() { g_host = old; }
  TPSFilterHost* old;
};

// Plug-ins are built with every floating-point exception masked and
// rounding to nearest; the host's own settings come back on every way out.
struct TFloatEnvironment {
  TFloatEnvironment() {
    // Saving must come before the rounding mode is set, or the caller's own mode would be lost.
    // The call also clears the exception flags and stops floating-point errors from trapping.
    std::feholdexcept(&saved);
    std::fesetround(FE_TONEAREST);
  }
  // Restores the whole saved environment, so flags the plug-in raised are dropped and don't reach
  // the caller.
  ~TFloatEnvironment() { std::fesetenv(&saved); }
  std::fenv_t saved;
};

// Thrown by call and caught in ExecuteFilter. A type of its own keeps a cancel, which returns
// false, apart from errors, which are thrown on to the caller.
struct TCancelled {};

// The handles and buffer ids given to plug-ins are table ids cast to pointer types, not addresses;
// idOf and handleOf convert between the two, and a null handle stands for id 0.
THandleTable::Id idOf(const void* h) { return reinterpret_cast<THandleTable::Id>(h); }
template <class T>
T handleOf(THandleTable::Id id) {
  return reinterpret_cast<T>(id);
}

// Mixes a written value with the source by the selection: 255 keeps the
// result, 0 the source; rounded to nearest.
uint8_t mix(uint8_t result, uint8_t source, uint8_t m) { return uint8_t((result * m + source * (255 - m) + 127) / 255); }

// Planes 0, 1, 2 are red, green, blue: bytes 2, 1, 0 of a blue-first pixel.
int channelOf(int plane) { return 2 - plane; }

// ---- the callbacks handed to plug-ins; none lets an exception through ----

template <class F, class R>
R guarded(R failed, F&& f) {
  // An exception must not unwind through the plug-in's frames, so it becomes the failure value
  // here; the same value is returned when no host is running. R is deduced from that value, which
  // is why callers cast it to the callback's exact result type.
  try {
    return g_host ? f(*g_host) : failed;
  } catch (...) {
    return failed;
  }
}

// The handler gets the current state by reference and may change it. The answer stays in abort_,
// which call checks after the plug-in returns, so a plug-in that ignores the answer is still
// cancelled. Without a handler the answer is 0.
Boolean testAbort() {
  return guarded(Boolean(0), [](TPSFilterHost& h) {
    if (!h.OnTestAbort) return Boolean(0);
    bool abort = h.abort_;
    h.OnTestAbort(abort);
    h.abort_ = abort;
    return Boolean(abort);
  });
}

// ExecuteFilter calls this itself with (0, 1) and (1, 1) to mark the start and the end of the
// work. The zeros only give guarded a result type.
void progress(int32 done, int32 total) {
  guarded(0, [&](TPSFilterHost& h) {
    if (h.OnProgress) h.OnProgress(done, total);
    return 0;
  });
}

// Lets a plug-in fetch its next rectangles without returning from the selector it is in.
// ExecuteFilter calls the member function directly instead, where exceptions may travel.
OSErr advanceState() {
  return guarded(OSErr(paramErr), [](TPSFilterHost& h) {
    try {
      return h.AdvanceState();
    } catch (const std::bad_alloc&) {
      // A block the machine cannot give ends the run, as the plug-in is told.
      h.Fail(memFullErr, PluginErrorText(memFullErr));
      // Fail has kept the reason, so call throws it once the plug-in returns, whatever the plug-in
      // does with this code.
      return OSErr(memFullErr);
    }
  });
}

OSErr colorServices(ColorServicesInfo* info) {
  return guarded(OSErr(paramErr), [&](TPSFilterHost& h) {
    if (!info) return OSErr(paramErr);
    // The handler runs before the fixed fields are written, so its changes to the spaces and
    // reserved pointers are overwritten, while its colour components and gamut flags stay.
    if (h.OnColorServices) h.OnColorServices(*info);
    info->infoSize = int32(sizeof(ColorServicesInfo));
    info->sourceSpace = info->resultSpace = 0;  // RGB
    info->reservedSourceSpaceInfo = info->reservedResultSpaceInfo = nullptr;
    info->reserved = nullptr;
    return OSErr(noErr);
  });
}

OSErr displayPixels(const PSPixelMap* source, const VRect* srcRect, int32 dstRow, int32 dstCol, void* context) {
  return guarded(OSErr(paramErr), [&](TPSFilterHost& h) {
    // The event is raised before the arguments are checked, so a handler must be ready for null
    // pointers and rectangles outside the bounds.
    if (h.OnDisplayPixels) h.OnDisplayPixels(source, srcRect, dstRow, dstCol, context);
    if (!source || !srcRect || !source->baseAddr) return OSErr(paramErr);
    const VRect& r = *srcRect;
    const VRect& b = source->bounds;
    // Written as a negated "left < right and top < bottom", so empty and inverted rectangles both
    // fail. Each pixel is read at bytes 0 to 2, hence at least 3 column bytes.
    if (!(r.left < r.right && r.top < r.bottom) || r.left < b.left || r.top < b.top || r.right > b.right ||
        r.bottom > b.bottom || source->colBytes < 3 || source->rowBytes < 0)
      return OSErr(paramErr);
    const int w = r.right - r.left, hgt = r.bottom - r.top;
    // Multiplied in 64 bits: 40000 by 40000 pixels at 4 bytes are 6400000000, which would wrap in
    // 32 bits and slip under the limit.
    if (uint64_t(w) * uint64_t(hgt) * 4 > uint64_t(h.MaxSpace())) return OSErr(memFullErr);
#ifdef _WIN32
    // Three interleaved bytes per pixel, red first, into a blue-first 32-bit copy.
    TBitmap32 copy(w, hgt);
    for (int y = 0; y < hgt; ++y) {
      // Rows count from the top of the source's bounds, not of the requested rectangle; the offset
      // is 64-bit because row times stride can exceed 32 bits.
      const uint8_t* row = static_cast<const uint8_t*>(source->baseAddr) + int64_t(r.top - b.top + y) * source->rowBytes;
      for (int x = 0; x < w; ++x) {
        const uint8_t* p = row + int64_t(r.left - b.left + x) * source->colBytes;
        uint8_t* d = copy.Pixel(x, y);
        d[0] = p[2];
        d[1] = p[1];
        d[2] = p[0];
        d[3] = 255;
      }
    }
    if (context) {
      BITMAPINFO bi{};
      bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
      bi.bmiHeader.biWidth = w;
      bi.bmiHeader.biHeight = -hgt;  // top down
      bi.bmiHeader.biPlanes = 1;
      bi.bmiHeader.biBitCount = 32;
      bi.bmiHeader.biCompression = BI_RGB;
      // The Windows call takes the column before the row, the reverse of this callback's order.
      SetDIBitsToDevice(static_cast<HDC>(context), dstCol, dstRow, DWORD(w), DWORD(hgt), 0, 0, 0, UINT(hgt),
                        copy.pixels.data(), &bi, DIB_RGB_COLORS);
    }
#endif
    // Natively there is no device context to draw on: the event is all.
    return OSErr(noErr);
  });
}

// Buffer procs.
OSErr bufferAllocate(int32 size, BufferID* id) {
  // Past this check the id is set to null first, so a refused size or a full memory leaves the
  // plug-in with null and not with a stale id.
  if (!id) return paramErr;
  *id = nullptr;
  if (size <= 0) return nilHandleErr;
  const auto h = PluginMemory().New(size);
  if (!h) return memFullErr;
  *id = handleOf<BufferID>(h);
  return noErr;
}
Ptr bufferLock(BufferID id, Boolean) { return id ? reinterpret_cast<Ptr>(PluginMemory().Lock(idOf(id))) : nullptr; }
void bufferUnlock(BufferID id) { PluginMemory().Unlock(idOf(id)); }
void bufferFree(BufferID id) { PluginMemory().Dispose(idOf(id)); }
// The limit is a 64-bit number, so it is clamped to what the int32 result can hold.
int32 bufferSpace() { return int32(std::min<uint64_t>(PluginMemory().Limit(), INT32_MAX)); }

// Handle procs.
Handle handleNew(int32 size) { return handleOf<Handle>(PluginMemory().New(size)); }
// Locks still held are released first, so a handle the plug-in left locked can go too. The host
// calls this for parameters_ even when it is null, so the table has to accept id 0 here.
void handleDispose(Handle h) {
  THandleTable& t = PluginMemory();
  while (t.LockCount(idOf(h)) > 0) t.Unlock(idOf(h));
  t.Dispose(idOf(h));
}
int32 handleGetSize(Handle h) { return int32(std::min<int64_t>(PluginMemory().Size(idOf(h)), INT32_MAX)); }
OSErr handleSetSize(Handle h, int32 size) {
  // Checked first, so that an unknown handle is told apart from a lack of memory.
  if (!PluginMemory().Valid(idOf(h))) return nilHandleErr;
  return PluginMemory().SetSize(idOf(h), size) ? OSErr(noErr) : OSErr(memFullErr);
}
Ptr handleLock(Handle h, Boolean) { return h ? reinterpret_cast<Ptr>(PluginMemory().Lock(idOf(h))) : nullptr; }
void handleUnlock(Handle h) { PluginMemory().Unlock(idOf(h)); }
void handleRecoverSpace(int32) {}

// Property procs.
OSErr getProperty(OSType signature, OSType key, int32 index, intptr_t* simple, Handle* complex) {
  return guarded(OSErr(errPlugInHostInsufficient), [&](TPSFilterHost& h) {
    if (!h.OnGetProperty) return OSErr(errPlugInHostInsufficient);
    // The handler works on local copies seeded with the plug-in's values, so either pointer may be
    // null, and a value the handler leaves alone comes back unchanged with noErr.
    intptr_t s = simple ? *simple : 0;
    Handle c = complex ? *complex : nullptr;
    h.OnGetProperty(signature, key, index, s, c);
    if (simple) *simple = s;
    if (complex) *complex = c;
    return OSErr(noErr);
  });
}
OSErr setProperty(OSType signature, OSType key, int32 index, intptr_t simple, Handle complex) {
  return guarded(OSErr(errPlugInHostInsufficient), [&](TPSFilterHost& h) {
    // Without a handler the plug-in is told that the host lacks the service, the same answer
    // getProperty gives.
    if (!h.OnSetProperty) return OSErr(errPlugInHostInsufficient);
    h.OnSetProperty(signature, key, index, simple, complex);
    return OSErr(noErr);
  });
}

// Basic suite: this host offers no suites. Blocks are real blocks: a plug-in
// given "success" and no block would write through a null pointer.
SPErr acquireSuite(const char*, int32, const void** suite) {
  // Cleared even though the call fails, so a plug-in that ignores the result finds null and not an
  // old pointer.
  if (suite) *suite = nullptr;
  return errPlugInHostInsufficient;
}
SPErr releaseSuite(const char*, int32) { return 0; }
// A null string equals nothing, not even another null.
Boolean isEqual(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }
// A size of 0 still gets one byte, since calloc(1, 0) may return null and would look like a
// failure. The block comes zeroed, and sizes above the memory limit are refused.
SPErr allocateBlock(size_t size, void** block) {
  if (!block) return paramErr;
  *block = size <= size_t(PluginMemory().Limit()) ? std::calloc(1, std::max<size_t>(size, 1)) : nullptr;
  return *block ? 0 : memFullErr;
}
// Counterpart of the calloc and realloc used here; blocks of the handle table must not come this
// way. Null is allowed.
SPErr freeBlock(void* block) {
  std::free(block);
  return 0;
}
// On failure the new pointer is null, but the old block stays valid and still has to be freed.
// Size 0 is raised to 1 because realloc with 0 may free the block. Bytes added by growth are not
// zeroed.
SPErr reallocateBlock(void* block, size_t size, void** newBlock) {
  if (!newBlock) return paramErr;
  *newBlock = size <= size_t(PluginMemory().Limit()) ? std::realloc(block, std::max<size_t>(size, 1)) : nullptr;
  return *newBlock ? 0 : memFullErr;
}
SPErr undefinedProc() { return 0; }

// The tables are filled by position, so the functions must stand in the order of the struct's
// fields. Every host shares them: they hold no host state, and callbacks that need a host look it
// up in g_host.
BufferProcs kBufferProcs = {kCurrentBufferProcsVersion, kCurrentBufferProcsCount, bufferAllocate, bufferLock,
                            bufferUnlock, bufferFree, bufferSpace};
HandleProcs kHandleProcs = {kCurrentHandleProcsVersion, kCurrentHandleProcsCount, handleNew, handleDispose,
                            handleGetSize, handleSetSize, handleLock, handleUnlock, handleRecoverSpace};
PropertyProcs kPropertyProcs = {kCurrentPropertyProcsVersion, kCurrentPropertyProcsCount, getProperty, setProperty};
SPBasicSuite kBasicSuite = {acquireSuite, releaseSuite, isEqual, allocateBlock, freeBlock, reallocateBlock,
                            undefinedProc};

// The lowest byte goes first: 0x00332211 becomes 0x11, 0x22, 0x33, 0.
void setColor(FilterColor& c, uint32_t bgr) {
  c[0] = uint8_t(bgr);
  c[1] = uint8_t(bgr >> 8);
  c[2] = uint8_t(bgr >> 16);
  c[3] = 0;
}

}  // namespace

// An empty string means there is nothing to show: -128 and any positive code give one, -108 gives
// its text from the table, and an unlisted negative code the general text.
std::string PluginErrorText(int code) {
  if (code == noErr || isCancel(code)) return {};
  for (const TErrorText& e : kErrorTexts)
    if (e.code == code) return e.text;
  return "Unknown plug-in error.";
}

// The same limit goes to the table behind PluginMemory(), which the callbacks allocate from, so
// that the host's own blocks and the plug-in's are measured alike.
TPSFilterHost::TPSFilterHost() : maxSpace_(PhysicalMemoryClamped()) { PluginMemory().SetLimit(uint64_t(maxSpace_)); }

TPSFilterHost::~TPSFilterHost() {
  handleDispose(parameters_);
  UnloadPlugin();
}

// Both limits must change together: prepare checks maxSpace_, the allocation callbacks check the
// table's. A negative value becomes 0, after which every non-empty block is refused.
void TPSFilterHost::SetMaxSpace(int32_t bytes) {
  maxSpace_ = std::max<int32_t>(bytes, 0);
  PluginMemory().SetLimit(uint64_t(maxSpace_));
}

bool TPSFilterHost::LoadPlugin(TPIPLManager& manager) {
  // The old module goes first, so after a failed load entry_ is null and ExecuteFilter reports a
  // missing module instead of running the previous one.
  UnloadPlugin();
  // Just the address is kept: the manager must outlive its use here, as every selector call
  // reaches its PluginData.
  manager_ = &manager;
  std::string error;
  module_ = LoadPluginModule(manager.PluginName(), manager.Entrypoint(), &error);
  if (!module_) {
    Log(error);
    return false;
  }
  entry_ = module_->Entry();
  return true;
}

void TPSFilterHost::UnloadPlugin() {
  // The entry point lies inside the module, so the pointer is cleared before the module goes.
  entry_ = nullptr;
  module_.reset();
}

// The first failure wins, so later ones that merely follow from it don't hide the cause. Nothing
// is thrown here, because a plug-in may be on the stack; call or ExecuteFilter throws later.
void TPSFilterHost::Fail(int code, const std::string& text) {
  if (!failCode_) {
    failCode_ = code;
    failText_ = text;
  }
}

void TPSFilterHost::fillRecord() {
  const int w = Buffer->width, h = Buffer->height;
  // Everything not set below stays zero, so all rectangles start empty and a plug-in that requests
  // nothing gets no continue call.
  record_ = psapi::FilterRecord{};
  record_.abortProc = testAbort;
  record_.progressProc = progress;
  record_.advanceState = advanceState;
  record_.displayPixels = displayPixels;
  record_.colorServices = colorServices;
  record_.parameters = nullptr;
  // Height comes first, as in Point. The casts to int16 lose nothing because ExecuteFilter has
  // refused sides above 32767.
  record_.imageSize = record_.wholeSize = {int16(h), int16(w)};
  record_.planes = 3;
  record_.filterRect = {0, 0, int16(h), int16(w)};
  record_.maxSpace = maxSpace_;
  record_.bufferSpace = 0;
  record_.isFloating = false;
  record_.haveMask = Mask != nullptr;
  // FilterCase counts from 1, the table from 0; a number outside the table means no flags. With
  // flags1 = 8, (8 >> 3) & 1 = 1: the filter writes outside the selection, and autoMask below
  // stays off even with a mask.
  const TFICITable fici = manager_ ? manager_->FICI() : TFICITable{};
  const bool writesOutside = FilterCase >= 1 && FilterCase <= kFilterCases &&
                             (fici[size_t(FilterCase - 1)].flags1 >> PIFilterWritesOutsideSelectionBit) & 1;
  record_.autoMask = Mask != nullptr && !writesOutside;
  setColor(record_.backColor, BackColor);
  setColor(record_.foreColor, ForeColor);
  record_.hostSig = FourCC("ORBL");
  record_.imageMode = plugInModeRGBColor;
  record_.imageHRes = record_.imageVRes = kDpi72;
  platform_.hwnd = HostHandle;
  record_.platformData = &platform_;
  record_.bufferProcs = &kBufferProcs;
  record_.handleProcs = &kHandleProcs;
  record_.propertyProcs = &kPropertyProcs;
  record_.sSPBasic = &kBasicSuite;
  record_.filterCase = filterCaseFlatImageWithSelection;
  record_.dummyPlaneValue = -1;
  record_.cannotUndo = true;
  record_.inNonLayerPlanes = record_.outNonLayerPlanes = record_.absNonLayerPlanes = 3;
  // The whole picture is declared as a single tile.
  record_.inTileHeight = record_.outTileHeight = record_.absTileHeight = record_.maskTileHeight = int16(h);
  record_.inTileWidth = record_.outTileWidth = record_.absTileWidth = record_.maskTileWidth = int16(w);
  // A zero length byte makes the error text empty at the start of each run.
  std::memset(errorString_, 0, sizeof errorString_);
  record_.errorString = &errorString_;
  record_.depth = 8;
  record_.descriptorParameters = DescriptorParams;
}

void TPSFilterHost::freeBlocks() {
  // last_ points at out_, so the three are reset together. The swap below gives the mask's memory
  // back, which clear() need not do.
  in_ = Block{};
  out_ = Block{};
  last_ = Pending{};
  std::vector<uint8_t>().swap(maskData_);
}

void TPSFilterHost::restore() {
  // InBuffer is never written to during a run, so copying it back undoes all partial output.
  if (Buffer) Buffer->pixels = InBuffer.pixels;
}

void TPSFilterHost::call(int16_t selector) {
  int16 result = 0;
  // The slot lives in the manager, so what the plug-in stores there is found again at the next
  // selector. Without a manager a local slot lasts for this one call.
  intptr_t* data = manager_ ? &manager_->PluginData : nullptr;
  intptr_t spare = 0;
  entry_(selector, selector == filterSelectorAbout ? static_cast<void*>(&about_) : &record_, data ? data : &spare,
         &result);
  // The host's own failure is looked at first: a plug-in told paramErr often returns a code of its
  // own, which would hide the real reason.
  if (failCode_) throw EPluginError(failCode_, failText_);
  if (isCancel(result)) throw TCancelled{};
  if (result != noErr) throw EPluginError(result, PluginErrorText(result));
  // Finish is left out: the output is complete by then, so a late abort no longer discards it.
  if (selector >= filterSelectorParameters && selector <= filterSelectorContinue && abort_) throw TCancelled{};
}

bool TPSFilterHost::ExecuteFilter() {
  // Four bytes per pixel with no row padding; later code computes addresses from width and height
  // alone.
  if (!Buffer || Buffer->width <= 0 || Buffer->height <= 0 ||
      Buffer->pixels.size() != size_t(Buffer->width) * size_t(Buffer->height) * 4)
    throw EPluginError(kErrBadRequest, text("Kein Bild für das Plugin", "No picture for the plug-in"));
  if (Buffer->width > kMaxSide || Buffer->height > kMaxSide)
    throw EPluginError(kErrPictureTooLarge, text("Das Bild ist für Plugins zu groß (höchstens 32767 Pixel je Seite)",
                                                 "The picture is too large for plug-ins (at most 32767 pixels a side)"));
  if (InBuffer.width != Buffer->width || InBuffer.height != Buffer->height || InBuffer.pixels.size() != Buffer->pixels.size() ||
      (Mask && Mask->size() != size_t(Buffer->width) * size_t(Buffer->height)))
    throw EPluginError(kErrBadRequest, text("Quellbild und Maske passen nicht zum Bild",
                                            "Source picture and mask do not fit the picture"));
  if (!entry_)
    throw EPluginError(kErrModuleNotFound, text("Plugin-Modul oder Einsprungpunkt nicht gefunden",
                                                "Plug-in module or entry point not found"));

  // Both guards stand outside the try block, so they still hold while the handlers below dispose
  // of the parameters, and end on return as well as on a throw.
  TFloatEnvironment fenv;
  TCurrentHost current(this);
  freeBlocks();
  abort_ = false;
  failCode_ = 0;
  failText_.clear();
  fillRecord();
  // The plug-in may have put a new handle in the record, so the old and the new one can differ.
  // The comparison keeps a shared handle from being disposed of twice.
  auto dropParameters = [&] {
    if (record_.parameters != parameters_) handleDispose(record_.parameters);
    handleDispose(parameters_);
    parameters_ = record_.parameters = nullptr;
  };
  try {
    // Repeating the last filter hands over the kept handle and skips the parameters call;
    // otherwise the old settings go and the plug-in makes new ones.
    if (ExecuteLastFilter) {
      record_.parameters = parameters_;
    } else {
      handleDispose(parameters_);
      parameters_ = nullptr;
      call(filterSelectorParameters);
    }
    call(filterSelectorPrepare);
    call(filterSelectorStart);
    progress(0, 1);
    // The plug-in ends the loop by emptying all three rectangles; while one of them holds pixels,
    // its data is prepared and another continue follows.
    while (!TRect16{record_.inRect.top, record_.inRect.left, record_.inRect.bottom, record_.inRect.right}.Empty() ||
           !TRect16{record_.outRect.top, record_.outRect.left, record_.outRect.bottom, record_.outRect.right}.Empty() ||
           !TRect16{record_.maskRect.top, record_.maskRect.left, record_.maskRect.bottom, record_.maskRect.right}.Empty()) {
      AdvanceState();
      // AdvanceState's result can be ignored because Fail has kept the reason. Stopping here keeps
      // the plug-in from working on buffers that were not prepared.
      if (failCode_) throw EPluginError(failCode_, failText_);
      call(filterSelectorContinue);
    }
    // Output is normally written when the next output rectangle is requested; the last one has no
    // successor and is written here, before finish.
    writeBack();
    progress(1, 1);
    call(filterSelectorFinish);
  } catch (const TCancelled&) {
    restore();
    dropParameters();
    freeBlocks();
    return false;
  } catch (...) {
    restore();
    dropParameters();
    freeBlocks();
    throw;
  }
  // The handle outlives the run: a later run with ExecuteLastFilter uses it, and SaveParameters
  // writes it to a file.
  parameters_ = record_.parameters;
  freeBlocks();
  return true;
}

// Needs no picture and sends a single selector. The result is not looked at, and without a loaded
// module nothing happens.
void TPSFilterHost::ExecuteAbout() {
  if (!entry_) return;
  TFloatEnvironment fenv;
  TCurrentHost current(this);
  about_ = psapi::AboutRecord{};
  platform_.hwnd = HostHandle;
  about_.platformData = &platform_;
  about_.sSPBasic = &kBasicSuite;
  failCode_ = 0;
  int16 result = 0;
  intptr_t spare = 0;
  entry_(filterSelectorAbout, &about_, manager_ ? &manager_->PluginData : &spare, &result);
}

// Gives the address and stride for a requested rectangle, from the block already held if it covers
// the request, otherwise from a new one filled from InBuffer. Serves input and output alike; an
// output block therefore starts as the source, and pixels the plug-in leaves untouched keep their
// source value.
bool TPSFilterHost::prepare(Block& b, const TRect16& r, int16_t lo, int16_t hi, int16_t pre, int16_t post, int step,
                            void*& data, int32_t& rowBytes, const char* what) {
  auto bad = [&](const std::string& why) {
    Fail(kErrBadRequest, text("Das Plugin verlangt ungültige Bilddaten: ", "The plug-in asked for bad picture data: ") +
                             what + ": " + why);
    return false;
  };
  if (lo < 0 || hi < lo || hi > 2) return bad("planes " + std::to_string(lo) + ".." + std::to_string(hi));
  if (pre < 0 || post < 0 || pre > kMaxDummyPlanes || post > kMaxDummyPlanes) return bad("dummy planes");
  if (step < 1) return bad("sampling rate");
  // Rectangles count in sampled pixels: pixel (c, r) is source pixel (c * step, r * step).
  const int w = (Buffer->width + step - 1) / step, h = (Buffer->height + step - 1) / step;
  // Clipped to the sampled picture, whose size is rounded up: width 101 at step 4 gives 26
  // columns, the last being source column 25 * 4 = 100.
  const int top = std::max<int>(r.top, 0), left = std::max<int>(r.left, 0);
  const int bottom = std::min<int>(r.bottom, h), right = std::min<int>(r.right, w);
  if (top >= bottom || left >= right) return bad("rectangle outside the picture");
  const int planes = hi - lo + 1;
  // The memory check uses the full, unclipped request, since that is what gets allocated; the
  // product is taken in 64 bits.
  const int rw = r.right - r.left, rh = r.bottom - r.top;
  if (uint64_t(planes) * uint64_t(rw) * uint64_t(rh) > uint64_t(maxSpace_)) return bad("block larger than the memory");

  // Inside the block already buffered with the same layout: no copy.
  if (b.valid && b.lo == lo && b.hi == hi && b.pre == pre && b.post == post && b.step == step && r.top >= b.rect.top &&
      r.left >= b.rect.left && r.bottom <= b.rect.bottom && r.right <= b.rect.right) {
    // The stride stays that of the larger block: with rows of 300 bytes and 3 planes, a request
    // starting 10 rows down and 20 columns in begins at 10 * 300 + 20 * 3 = 3060. An output block
    // reused this way still holds what the plug-in wrote.
    data = b.data.data() + size_t(r.top - b.rect.top) * size_t(b.rowBytes) + size_t(r.left - b.rect.left) * size_t(planes);
    rowBytes = b.rowBytes;
    return true;
  }
  // A new block laid out for the whole request (the plug-in may touch all
  // of it); the part inside the picture comes from the source.
  b.valid = true;
  b.rect = r;
  b.lo = lo, b.hi = hi, b.pre = pre, b.post = post, b.step = step;
  b.rowBytes = planes * rw;
  // Zeroed first, so the parts of the request beyond the picture's edge read as 0.
  b.data.assign(size_t(planes) * size_t(rw) * size_t(rh), 0);
  for (int y = top; y < bottom; ++y) {
    uint8_t* dst = b.data.data() + size_t(y - r.top) * size_t(b.rowBytes) + size_t(left - r.left) * size_t(planes);
    for (int x = left; x < right; ++x, dst += planes) {
      const uint8_t* src = InBuffer.Pixel(x * step, y * step);
      for (int p = 0; p < planes; ++p) dst[p] = src[channelOf(lo + p)];
    }
  }
  data = b.data.data();
  rowBytes = b.rowBytes;
  return true;
}

psapi::OSErr TPSFilterHost::AdvanceState() {
  if (OnAdvanceState) OnAdvanceState();
  psapi::FilterRecord& f = record_;
  const TRect16 inRect{f.inRect.top, f.inRect.left, f.inRect.bottom, f.inRect.right};
  const TRect16 outRect{f.outRect.top, f.outRect.left, f.outRect.bottom, f.outRect.right};
  const TRect16 maskRect{f.maskRect.top, f.maskRect.left, f.maskRect.bottom, f.maskRect.right};
  // Refused before any block is touched; the message reaches the caller through Fail.
  if (f.inputRate < 0 || f.maskRate < 0) {
    Fail(kErrBadRequest, text("Das Plugin verlangt eine negative Abtastrate", "The plug-in asked for a negative sampling rate"));
    return paramErr;
  }
  if (!inRect.Empty()) {
    // The fraction is dropped: a rate of 2.5 gives step 2, and anything below 1 gives step 1.
    const int step = std::max(1, int(f.inputRate >> 16));
    void* data = nullptr;
    int32_t rowBytes = 0;
    if (!prepare(in_, inRect, f.inLoPlane, f.inHiPlane, f.inPreDummyPlanes, f.inPostDummyPlanes, step, data, rowBytes, "inRect"))
      return paramErr;
    f.inData = data;
    f.inRowBytes = rowBytes;
    f.inColumnBytes = in_.hi - in_.lo + 1;
    f.inPlaneBytes = 1;
  }
  if (!outRect.Empty()) {
    // Must come before prepare, which may overwrite out_ and with it the output still waiting to
    // be written.
    writeBack();
    void* data = nullptr;
    int32_t rowBytes = 0;
    if (!prepare(out_, outRect, f.outLoPlane, f.outHiPlane, f.outPreDummyPlanes, f.outPostDummyPlanes, 1, data, rowBytes,
                 "outRect"))
      return paramErr;
    f.outData = data;
    f.outRowBytes = rowBytes;
    f.outColumnBytes = out_.hi - out_.lo + 1;
    f.outPlaneBytes = 1;
    // Remembers the requested rectangle and not the block's, since a reused block can be larger
    // than what was asked for this time.
    last_ = {&out_, outRect, true};
  }
  if (!maskRect.Empty() && f.haveMask && Mask) {
    const int m = std::max(1, int(f.maskRate >> 16));
    const int rw = maskRect.right - maskRect.left, rh = maskRect.bottom - maskRect.top;
    if (uint64_t(rw) * uint64_t(rh) > uint64_t(maxSpace_)) {
      Fail(kErrBadRequest, text("Das Plugin verlangt eine zu große Maske", "The plug-in asked for too large a mask"));
      return paramErr;
    }
    // Positions beyond the picture stay 0, which means not selected.
    maskData_.assign(size_t(rw) * size_t(rh), 0);
    for (int y = std::max<int>(maskRect.top, 0); y < maskRect.bottom; ++y) {
      // Mask coordinates are sampled ones, so the limit is tested after multiplying by the step.
      // At step 2 and width 100, mask position row 3, column 5 reads byte 3 * 2 * 100 + 5 * 2 =
      // 610.
      if (int64_t(y) * m >= Buffer->height) break;
      for (int x = std::max<int>(maskRect.left, 0); x < maskRect.right && int64_t(x) * m < Buffer->width; ++x)
        maskData_[size_t(y - maskRect.top) * size_t(rw) + size_t(x - maskRect.left)] =
            (*Mask)[size_t(y) * size_t(m) * size_t(Buffer->width) + size_t(x) * size_t(m)];
    }
    f.maskData = maskData_.data();
    f.maskRowBytes = rw;
  }
  return noErr;
}

void TPSFilterHost::writeBack() {
  if (!last_.valid) return;
  // Cleared at once, so the same output is written a single time although both AdvanceState and
  // the end of the run call this.
  last_.valid = false;
  const Block& b = *last_.block;
  const TRect16& r = last_.rect;
  const int planes = b.hi - b.lo + 1;
  // The plug-in may ask for a rectangle reaching over the edge; just the part inside the picture
  // is copied.
  const int top = std::max<int>(r.top, 0), left = std::max<int>(r.left, 0);
  const int bottom = std::min<int>(r.bottom, Buffer->height), right = std::min<int>(r.right, Buffer->width);
  // Read from the record and not from what fillRecord computed, so a plug-in that clears autoMask
  // during the run gets its output through unmixed.
  const bool masked = record_.autoMask && Mask;
  for (int y = top; y < bottom; ++y) {
    const uint8_t* src = b.data.data() + size_t(y - b.rect.top) * size_t(b.rowBytes) + size_t(left - b.rect.left) * size_t(planes);
    for (int x = left; x < right; ++x, src += planes) {
      uint8_t* dst = Buffer->Pixel(x, y);
      const uint8_t* orig = InBuffer.Pixel(x, y);
      const uint8_t m = masked ? (*Mask)[size_t(y) * size_t(Buffer->width) + size_t(x)] : 255;
      for (int p = 0; p < planes; ++p) {
        const int c = channelOf(b.lo + p);
        // Mixing is against the source picture, not Buffer's current content, so writing a pixel
        // twice doesn't blend twice. With result 200, source 100 and mask 128: (25600 + 12700 +
        // 127) / 255 = 150.
        dst[c] = masked ? mix(src[p], orig[c], m) : src[p];
      }
    }
  }
  if (DisplayOutput && OnBufferChanged && top < bottom && left < right) OnBufferChanged(left, top, right - left, bottom - top);
}

bool TPSFilterHost::SaveParameters(const std::filesystem::path& file, std::string* error) const {
  THandleTable& t = PluginMemory();
  const auto id = idOf(parameters_);
  // Without a successful run or a loaded file there is no valid handle, and nothing is written.
  if (!t.Valid(id)) {
    if (error) *error = "no parameters";
    return false;
  }
  // The lock is held just while the bytes are copied, so it is released before the file is
  // written.
  const uint8_t* p = t.Lock(id);
  const std::string data(reinterpret_cast<const char*>(p), size_t(t.Size(id)));
  t.Unlock(id);
  return WriteFileAtomic(file, data, error);
}

bool TPSFilterHost::LoadParameters(const std::filesystem::path& file, std::string* error) {
  std::error_code ec;
  // A directory or missing file must not reach file_size; the check below then refuses it,
  // together with files larger than the memory limit.
  const auto size = std::filesystem::is_regular_file(file, ec) ? std::filesystem::file_size(file, ec) : 0;
  if (ec || !std::filesystem::is_regular_file(file, ec) || size > uint64_t(maxSpace_)) {
    if (error) *error = "not a parameters file: " + PathToUtf8(file);
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Fewer or more bytes than the size taken earlier mean the file changed or could not be read
  // through.
  if (in.bad() || data.size() != size) {
    if (error) *error = "cannot read " + PathToUtf8(file);
    return false;
  }
  const auto id = PluginMemory().New(int64_t(data.size()));
  if (!id) {
    if (error) *error = "no memory for the parameters";
    return false;
  }
  if (!data.empty()) std::memcpy(PluginMemory().Lock(id), data.data(), data.size());
  PluginMemory().Unlock(id);
  // The old settings go only after the new ones are complete, so every failure above leaves the
  // previous handle in use.
  handleDispose(parameters_);
  parameters_ = handleOf<Handle>(id);
  return true;
}

}  // namespace filterhost
